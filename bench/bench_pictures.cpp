// The interface pictures: a call of an accessor whose picture is cached (the clip list and the
// level meter call them on every paint; target under 100 ns), and reading and preparing all 65
// pictures from the compiled-in resources (target under 50 ms).
#include <benchmark/benchmark.h>

#include "app/ProjectPictures.h"
#include "bench/BenchSupport.h"
#include "platform/core/ResourceFork.h"

namespace {

using Accessor = platform::PicturePtr (*)();

// Every picture accessor: 46 shown pictures (which read their masks) and the 19 masks.
const Accessor kAll[] = {
    music_32,
    pause_16,
    play_in_out_16,
    Poster_16,
    InPoint_16,
    OutPoint_16,
    play_16,
    srch_16,
    confg_16,
    microphone_32x32,
    foldr_16,
    music_24,
    microphone_24x241,
    video_24x242,
    stillcamera_24x24,
    effects_32x32,
    loop_16x16,
    effects_24x24,
    mixer_32x32,
    exp_32,
    videocam_32x32,
    close_16,
    splay_24,
    volume_off24x24,
    pan_16x16_wh_bk,
    editvideo_24x24_whbk,
    record_32,
    firewire24,
    save_32,
    editvideo_16x16,
    volume_24x24,
    color_24x24,
    preview7,
    titlecard_32x32,
    Titlecard_32x32_cln,
    fast,
    slow,
    Align22L,
    Align22C,
    Align22R,
    about_icon,
    warning_14,
    vumeter_bright2,
    vumeter_dark2,
    cut_16a,
    wiz_16,
    microphone_32x32_mask,
    video_32x32_mask,
    mic_satin_24x24_mask,
    video_24x24_mask,
    stillcamera_24x24_mask,
    effects_24x24_mask,
    effects_32x32_mask,
    mixer_32x32_mask,
    exp_32_mask,
    videocam_32x32_mask,
    close_16_mask,
    splay_24_mask,
    volume_off24x24_mask,
    save_32_mask,
    volume_24x24_mask,
    fast_mask,
    slow_mask,
    about_mask,
    warning_14_mask,
};
static_assert(sizeof kAll / sizeof kAll[0] == 65);

void BM_CachedAccessor(benchmark::State& state) {
  tessabench::StartOffscreenApplication();
  ReleaseProjectPictures();
  if (!effects_24x24()) state.SkipWithError("no picture");
  for (auto _ : state) benchmark::DoNotOptimize(effects_24x24());
  ReleaseProjectPictures();
}
BENCHMARK(BM_CachedAccessor);

void BM_ReadAndPrepareAll(benchmark::State& state) {
  tessabench::StartOffscreenApplication();
  platform::ResourceFork::Application();  // the resources registered once, outside the timing
  for (auto _ : state) {
    for (Accessor accessor : kAll) benchmark::DoNotOptimize(accessor());
    state.PauseTiming();
    ReleaseProjectPictures();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 65);
}
BENCHMARK(BM_ReadAndPrepareAll)->Unit(benchmark::kMillisecond);

}  // namespace
