// Rendering consecutive 1080p frames of two H.264 layers: one full frame, the other boxed into a
// quarter of the frame, cut by a clip mask and blended over it. The "frames/s" counter is the
// figure to compare with real-time playback (60 or more), "cpu_ms/frame" the CPU time of all the
// program's threads per frame. A second case renders one 4K layer (goal: 120 frames/s or more).
// Another steps back and forth over a few frames, which the frame cache answers.
//
// Anchors in the same run: ffmpeg's filter graph making the same two-layer pictures (the layer
// scaled into its box, blended and masked, overlaid; RGB out), and ffmpeg decoding the 4K clip to
// RGB, each as fast as it can, with the same counters. Goal: the renderer's frames/s at least
// ffmpeg's.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "platform/core/Graphics.h"
#include "platform/core/Picture.h"
#include "platform/media/FrameDecoder.h"
#include "platform/media/MediaProbe.h"
#include "platform/media/MovieFile.h"
#include "platform/media/MovieRenderer.h"

namespace {

constexpr double kFrameRate = 30;
constexpr int kSeconds = 6;

// Two 1080p H.264 clips (moving test patterns), made once in a private temporary folder.
class Fixture {
 public:
  Fixture() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tessaplay-bench-renderer-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    folder_ = pattern;
    under_ = Make("testsrc2", "under.mp4");
    over_ = Make("testsrc", "over.mp4");
    const char* ffmpeg = std::getenv("TESSAPLAY_FFMPEG");
    sound_ = folder_ + "/sound.m4a";
    if (!tessabench::RunProgram({ffmpeg && *ffmpeg ? ffmpeg : "ffmpeg", "-hide_banner", "-nostdin",
                                 "-loglevel", "error", "-f", "lavfi", "-i",
                                 "sine=frequency=440:sample_rate=44100:duration=" + std::to_string(kSeconds),
                                 "-ac", "2", "-c:a", "aac", "-y", sound_}))
      throw std::runtime_error("ffmpeg could not make " + sound_);
  }
  ~Fixture() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  const std::string& Under() const { return under_; }
  const std::string& Over() const { return over_; }
  // A 4K clip, made on first use.
  const std::string& UltraHd() {
    if (ultraHd_.empty()) ultraHd_ = Make("testsrc2", "uhd.mp4", "3840x2160");
    return ultraHd_;
  }

  // Two sound tracks of AAC at 44.1 kHz: one as it is, one at speed 1.5 (resampled).
  platform::EditableMoviePtr Sound() const {
    using namespace platform;
    EditableMoviePtr movie = OpenMovieFile(sound_);
    EditableMoviePtr other = OpenMovieFile(sound_);
    if (!movie || !other) return nullptr;
    other->ScaleMovieSegment(0, kSeconds, kSeconds / 1.5);
    movie->NewSoundTrack()->InsertSoundTrackSegment(other->SoundTrack(1), 0, kSeconds / 1.5, 0);
    return movie;
  }

  // The full-frame clip with the other laid over it: boxed, masked and blended.
  platform::EditableMoviePtr Composition() const {
    using namespace platform;
    EditableMoviePtr movie = OpenMovieFile(under_);
    EditableMoviePtr over = OpenMovieFile(over_);
    if (!movie || !over) return nullptr;
    movie->Track(1)->SetLayer(1);
    QTVideoTrackPtr top = movie->NewVideoTrack(1920, 1080);
    top->InsertVideoTrackSegment(over->VideoTrack(1), 0, kSeconds, 0);
    top->SetTrackMatrix(960, 0, 960, 540);
    PicturePtr mask = NewPicture(1920, 1080, 1);
    mask->Graphics().SetForeColor(RGB(0, 0, 0));
    mask->Graphics().FillRect(100, 100, 1720, 880);
    top->SetTrackClipMask(mask);
    top->SetGraphicsMode(kGraphicsModeBlend, RGB(160, 160, 160));
    return movie;
  }

 private:
  std::string Make(const std::string& source, const std::string& name,
                   const std::string& size = "1920x1080") {
    const std::string path = folder_ + "/" + name;
    const char* ffmpeg = std::getenv("TESSAPLAY_FFMPEG");
    if (!tessabench::RunProgram(
            {ffmpeg && *ffmpeg ? ffmpeg : "ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-f",
             "lavfi", "-i", source + "=size=" + size + ":rate=30:duration=" + std::to_string(kSeconds),
             "-c:v", "libx264", "-preset", "veryfast", "-crf", "20", "-pix_fmt", "yuv420p", "-y", path}))
      throw std::runtime_error("ffmpeg could not make " + path);
    return path;
  }

  std::string folder_;
  std::string under_, over_, sound_, ultraHd_;
};

Fixture& SharedFixture() {
  static Fixture fixture;
  return fixture;
}

// Renders the movie's frames in turn (from the start again at its end), as an export does.
void RenderConsecutiveFrames(benchmark::State& state, const platform::MoviePtr& movie) {
  platform::MovieRenderer renderer(movie);
  const int frames = static_cast<int>(kSeconds * kFrameRate);
  int i = 0;
  if (!renderer.FrameAt(0)) state.SkipWithError("no frame");
  const double cpu = tessabench::ProcessCpuSeconds();
  for (auto _ : state) {
    benchmark::DoNotOptimize(renderer.FrameAt((i % frames) / kFrameRate));
    ++i;
  }
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["cpu_ms/frame"] = (tessabench::ProcessCpuSeconds() - cpu) * 1000 /
                                   std::max<double>(1, static_cast<double>(state.iterations()));
}

void BM_ConsecutiveFramesOfTwoLayers(benchmark::State& state) {
  const auto movie = SharedFixture().Composition();
  if (!movie) {
    state.SkipWithError("the clips do not open");
    return;
  }
  RenderConsecutiveFrames(state, movie);
}
BENCHMARK(BM_ConsecutiveFramesOfTwoLayers)->Unit(benchmark::kMillisecond)->MinTime(5.0)->UseRealTime();

void BM_ConsecutiveFramesOfOne4KLayer(benchmark::State& state) {
  const auto movie = platform::OpenMovieFile(SharedFixture().UltraHd());
  if (!movie) {
    state.SkipWithError("the clip does not open");
    return;
  }
  RenderConsecutiveFrames(state, movie);
}
BENCHMARK(BM_ConsecutiveFramesOfOne4KLayer)->Unit(benchmark::kMillisecond)->MinTime(5.0)->UseRealTime();

// An ffmpeg command run as an anchor: frames/s and CPU time per frame of the whole run.
void RunAnchor(benchmark::State& state, const std::vector<std::string>& command) {
  const int frames = static_cast<int>(kSeconds * kFrameRate);
  double wall = 0, cpu = 0;
  tessabench::RunAnchorIterations(state, command, wall, cpu);
  state.counters["frames/s"] = frames / std::max(wall, 1e-9);
  state.counters["cpu_ms/frame"] = cpu * 1000 / frames;
}

void BM_Anchor_FfmpegOverlayGraphOfTwoLayers(benchmark::State& state) {
  // The clip over scaled into the right-hand quarter, blended at 160/255 over what it covers, shown
  // only inside its mask (a box 50 pixels in from its edges), overlaid on the clip under. All in
  // the clips' own YUV, the mask as the blended layer's alpha, as cheaply as ffmpeg does it; only
  // the finished frame is converted to RGB. (Planar RGB throughout costs about twice the CPU.)
  const std::string graph =
      "[1:v]scale=960:540[o];[0:v]split[u][c];[c]crop=960:540:960:0[uc];"
      "[o][uc]blend=all_mode=normal:all_opacity=0.6275,format=yuva420p[b];"
      "color=c=black:s=960x540:r=30:d=" +
      std::to_string(kSeconds) +
      ",format=gray,drawbox=x=50:y=50:w=860:h=440:c=white:t=fill,lut=c0='if(gt(val,127),255,0)'[m];"
      "[b][m]alphamerge[bm];[u][bm]overlay=960:0:format=yuv420,format=bgra[v]";
  RunAnchor(state, {tessabench::FfmpegCommand(), "-hide_banner", "-nostdin", "-loglevel", "error", "-i",
                    SharedFixture().Under(), "-i", SharedFixture().Over(), "-filter_complex", graph, "-map",
                    "[v]", "-f", "null", "-"});
}
BENCHMARK(BM_Anchor_FfmpegOverlayGraphOfTwoLayers)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();

void BM_Anchor_FfmpegDecodes4KToRgb(benchmark::State& state) {
  RunAnchor(state, {tessabench::FfmpegCommand(), "-hide_banner", "-nostdin", "-loglevel", "error", "-i",
                    SharedFixture().UltraHd(), "-map", "0:v", "-pix_fmt", "bgra", "-f", "null", "-"});
}
BENCHMARK(BM_Anchor_FfmpegDecodes4KToRgb)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// The decoder alone on one of the layers: the bound that read-ahead works against.
void BM_DecodeOneLayer(benchmark::State& state) {
  const auto info = platform::ProbeMedia(SharedFixture().Under());
  if (!info) {
    state.SkipWithError("the clip does not probe");
    return;
  }
  const int frames = static_cast<int>(kSeconds * kFrameRate);
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(platform::DecodeFrameAt(*info, 0, (i % frames) / kFrameRate));
    ++i;
  }
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeOneLayer)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// Mixing sound as a player asks for it: 1024-frame buffers at 48 kHz stereo. "realtime x" is how
// many seconds of sound are mixed per second.
void BM_MixTwoSoundTracks(benchmark::State& state) {
  const auto movie = SharedFixture().Sound();
  if (!movie) {
    state.SkipWithError("the sound does not open");
    return;
  }
  platform::MovieRenderer renderer(movie);
  std::vector<float> buffer(2 * 1024);
  const int64_t total = static_cast<int64_t>(kSeconds / 1.5 * 48000);
  int64_t at = 0;
  for (auto _ : state) {
    renderer.RenderAudio(static_cast<double>(at) / 48000, 48000, 2, 1024, buffer.data());
    at = (at + 1024) % total;
    benchmark::DoNotOptimize(buffer.data());
  }
  state.counters["realtime x"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1024 / 48000, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixTwoSoundTracks)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SteppingBackAndForth(benchmark::State& state) {
  const auto movie = SharedFixture().Composition();
  if (!movie) {
    state.SkipWithError("the clips do not open");
    return;
  }
  platform::MovieRenderer renderer(movie);
  for (int k = 0; k < 8; ++k) renderer.FrameAt(2.0 + k / kFrameRate);  // the first pass decodes
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(renderer.FrameAt(2.0 + (i % 8) / kFrameRate));
    ++i;
  }
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SteppingBackAndForth)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
