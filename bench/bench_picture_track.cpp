// Adding distinct frames to a picture track, as a crawl title does for every frame: each picture is
// compressed as it is added. Reports the bytes kept per frame.
#include <benchmark/benchmark.h>

#include "platform/core/Graphics.h"
#include "platform/core/Picture.h"
#include "platform/media/Movie.h"

namespace {

using namespace platform;

void BM_AddDistinctTitleFrames(benchmark::State& state) {
  PicturePtr frame = NewPicture(640, 480, 32);
  Graphics& g = frame->Graphics();
  int64_t frames = 0, bytes = 0;
  for (auto _ : state) {
    auto movie = EditableMovie::New();
    QTPictureMovieTrackMBS track;
    track.CreateTrack(movie, 640, 480);
    for (int i = 0; i < 30; ++i) {
      g.SetForeColor(RGB(0, 0, 40));
      g.FillRect(0, 0, 640, 480);
      g.SetForeColor(RGB(255, 255, 255));
      // Eight lines of glyph-sized marks scrolling up, standing in for text (no fonts needed here).
      for (int line = 0; line < 8; ++line)
        for (int ch = 0; ch < 26; ++ch)
          if (ch % 7 != 3)
            g.FillRect(120 + ch * 15 + (ch * line) % 4, 440 - i * 4 + line * 40 - ch % 3, 9 + ch % 4, 16);
      track.AddPicture(frame);
    }
    track.CloseTrack();
    frames += 30;
    bytes += movie->Track(1)->FirstMedia()->StoredBytes();
  }
  state.counters["bytes_per_frame"] = frames ? static_cast<double>(bytes) / frames : 0;
  state.SetItemsProcessed(frames);
}
BENCHMARK(BM_AddDistinctTitleFrames)->Unit(benchmark::kMillisecond);

}  // namespace
