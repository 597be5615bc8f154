// Real-time playback in the movie player, played for 10 s in a window through the silent output, as
// on a machine without a sound device: a composition of two 1080p H.264 layers (the second boxed
// into a quarter of the frame and blended over the first) with AAC sound at 30 and at 60 frames per
// second, and one 4K layer at 30 and at 60. Counters: frames presented, dropped (never shown) and
// late (shown after their time had gone by; these count apart from the dropped ones) (the goal is
// none dropped and none late; at 4K60 at least 90 % presented; the first frame is on screen before
// the play and is not counted), the largest distance between the sound and the time the frame on
// screen covers, taken at every tick of the player (under one frame, frame_ms), the run's wall time
// (real time: about 10 s), the CPU time the whole program spent on it, and its resident memory at
// the end of the play and at its peak during it (the window shows frames at 960 x 540). One more
// case plays the 1080p composition backwards from its end. Two more play one layer of 10-bit HEVC in
// BT.2020 with HLG, at 1080p30 and 4K30, which every picture is tone-mapped to SDR BT.709 for (no
// drops at 1080p; the share of frames presented at 4K).
//
// Anchor in the same run: ffmpeg making the same pictures (the same overlay and blend; the 4K clip
// decoded to RGB; the HLG clips tone-mapped by zscale and tonemap) as fast as it can, with its frames per
// second (the headroom over real time) and its CPU time for the same 10 s of movie.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchSupport.h"
#include "platform/core/Clock.h"
#include "platform/media/MovieFile.h"
#include "platform/media/MoviePlaybackEngine.h"
#include "platform/ui/Application.h"
#include "platform/ui/MoviePlayer.h"
#include "platform/ui/Window.h"

namespace {

constexpr int kSeconds = 10;

enum Kind { kTwo1080pLayers = 0, kOne4KLayer = 1, kOne1080pHlgLayer = 2, kOne4KHlgLayer = 3 };

bool Hlg(int kind) {
  return kind == kOne1080pHlgLayer || kind == kOne4KHlgLayer;
}

std::string KindName(int kind) {
  switch (kind) {
    case kOne4KLayer:
      return "one 4K layer";
    case kOne1080pHlgLayer:
      return "one 1080p 10-bit BT.2020 HLG layer";
    case kOne4KHlgLayer:
      return "one 4K 10-bit BT.2020 HLG layer";
    default:
      return "two 1080p layers";
  }
}

// The clips of each kind and frame rate, made on first use in a private folder: 10 s of H.264
// moving test patterns, the first with AAC sound.
class Fixture {
 public:
  Fixture() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tessaplay-bench-player-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    folder_ = pattern;
  }
  ~Fixture() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // The clip under (with sound) and, for two layers, the clip over it.
  std::pair<std::string, std::string> Clips(int kind, int fps) {
    const std::string name = std::to_string(kind) + "-" + std::to_string(fps);
    const std::string under = folder_ + "/" + name + "-under.mp4";
    const std::string over = kind != kTwo1080pLayers ? "" : folder_ + "/" + name + "-over.mp4";
    if (!std::filesystem::exists(under)) {
      const std::string size = kind == kOne4KLayer || kind == kOne4KHlgLayer ? "3840x2160" : "1920x1080";
      const std::string secs = std::to_string(kSeconds);
      const std::string video = "=size=" + size + ":rate=" + std::to_string(fps) + ":duration=" + secs;
      std::vector<std::string> codec = {"-c:v", "libx264", "-preset",  "veryfast",
                                        "-crf", "20",      "-pix_fmt", "yuv420p"};
      if (Hlg(kind))
        codec = {"-c:v",        "libx265",      "-preset",          "ultrafast", "-crf",
                 "20",          "-x265-params", "log-level=0",      "-pix_fmt",  "yuv420p10le",
                 "-colorspace", "bt2020nc",     "-color_primaries", "bt2020",    "-color_trc",
                 "arib-std-b67"};
      std::vector<std::string> command = {tessabench::FfmpegCommand(),
                                          "-hide_banner",
                                          "-nostdin",
                                          "-loglevel",
                                          "error",
                                          "-f",
                                          "lavfi",
                                          "-i",
                                          "testsrc2" + video,
                                          "-f",
                                          "lavfi",
                                          "-i",
                                          "sine=frequency=440:sample_rate=48000:duration=" + secs};
      command.insert(command.end(), codec.begin(), codec.end());
      command.insert(command.end(), {"-c:a", "aac", "-ac", "2", "-y", under});
      if (!tessabench::RunProgram(command) ||
          (!over.empty() &&
           !tessabench::RunProgram({tessabench::FfmpegCommand(), "-hide_banner", "-nostdin", "-loglevel",
                                    "error", "-f", "lavfi", "-i", "testsrc" + video, "-c:v", "libx264",
                                    "-preset", "veryfast", "-crf", "20", "-pix_fmt", "yuv420p", "-y", over})))
        throw std::runtime_error("ffmpeg could not make the clips");
    }
    return {under, over};
  }

  platform::EditableMoviePtr Composition(int kind, int fps) {
    using namespace platform;
    const auto [underPath, overPath] = Clips(kind, fps);
    EditableMoviePtr movie = OpenMovieFile(underPath);
    if (!movie || overPath.empty()) return movie;
    EditableMoviePtr over = OpenMovieFile(overPath);
    if (!over) return nullptr;
    movie->VideoTrack(1)->SetLayer(1);
    QTVideoTrackPtr top = movie->NewVideoTrack(1920, 1080);
    top->InsertVideoTrackSegment(over->VideoTrack(1), 0, kSeconds, 0);
    top->SetTrackMatrix(960, 0, 960, 540);
    top->SetGraphicsMode(kGraphicsModeBlend, RGB(160, 160, 160));
    return movie;
  }

 private:
  std::string folder_;
};

Fixture& SharedFixture() {
  static Fixture fixture;
  return fixture;
}

class PlayerWindow : public platform::Window {
 public:
  PlayerWindow() : player(*this) {
    SetBounds(20, 20, 980, 560);
    player.SetBounds(10, 10, 960, 540 + 16);
    player.OnStop = [this] { stopped = true; };
  }
  platform::MoviePlayer player;
  bool stopped = false;
};

// state.range(0): the kind of composition; range(1): frames per second; range(2): 1 plays forwards
// from the start, -1 backwards from the end.
void BM_PlayInRealTime(benchmark::State& state) {
  tessabench::StartOffscreenApplication();
  const int kind = static_cast<int>(state.range(0)), fps = static_cast<int>(state.range(1));
  state.SetLabel(KindName(kind) + " at " + std::to_string(fps) + " fps" +
                 (state.range(2) < 0 ? ", backwards" : ""));
  for (auto _ : state) {
    auto movie = SharedFixture().Composition(kind, fps);
    if (!movie) {
      state.SkipWithError("the clips do not open");
      break;
    }
    auto window = std::make_shared<PlayerWindow>();
    window->Show();
    window->player.Engine().UseSilentOutput();
    window->player.SetMovie(movie);
    if (state.range(2) < 0) {
      window->player.SetPosition(kSeconds);
      window->player.SetRate(-1.0);
    }
    tessabench::StartPeak();
    const double cpu = tessabench::ProcessCpuSeconds();
    double start = platform::Microseconds();
    window->player.Play();
    while (!window->stopped && platform::Microseconds() - start < (kSeconds + 5) * 1e6)
      platform::YieldToEventLoop();
    double wall = (platform::Microseconds() - start) / 1e6;
    state.counters["cpu_s"] = tessabench::ProcessCpuSeconds() - cpu;
    state.counters["frames"] = kSeconds * fps;
    state.counters["presented"] = static_cast<double>(window->player.PresentedFrames());
    state.counters["dropped"] = static_cast<double>(window->player.DroppedFrames());
    state.counters["late"] = static_cast<double>(window->player.Engine().LateFrames());
    state.counters["max_av_offset_ms"] = window->player.Engine().MaxPictureSoundOffset() * 1000;
    state.counters["frame_ms"] = 1000.0 / fps;
    state.counters["wall_s"] = wall;
    state.counters["rss_mb"] = static_cast<double>(tessabench::StatusBytes("VmRSS")) / (1 << 20);
    state.counters["peak_rss_mb"] = static_cast<double>(tessabench::PeakRssKb()) / 1024;
    window->player.SetMovie(nullptr);
    window->Close();
  }
}
BENCHMARK(BM_PlayInRealTime)
    ->Args({kTwo1080pLayers, 30, 1})
    ->Args({kTwo1080pLayers, 30, -1})
    ->Args({kTwo1080pLayers, 60, 1})
    ->Args({kOne4KLayer, 30, 1})
    ->Args({kOne4KLayer, 60, 1})
    ->Args({kOne1080pHlgLayer, 30, 1})
    ->Args({kOne4KHlgLayer, 30, 1})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

// The anchor: ffmpeg making the same pictures as RGB as fast as it can.
void BM_Anchor_FfmpegMakesTheSamePictures(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0)), fps = static_cast<int>(state.range(1));
  state.SetLabel(KindName(kind) + " at " + std::to_string(fps) + " fps");
  const auto [under, over] = SharedFixture().Clips(kind, fps);
  std::vector<std::string> command = {
      tessabench::FfmpegCommand(), "-hide_banner", "-nostdin", "-loglevel", "error", "-i", under};
  if (!over.empty()) {
    command.insert(command.end(),
                   {"-i", over, "-filter_complex",
                    "[1:v]scale=960:540[o];[0:v]split[u][c];[c]crop=960:540:960:0[uc];"
                    "[o][uc]blend=all_mode=normal:all_opacity=0.6275[b];[u][b]overlay=960:0,format=bgra[v]",
                    "-map", "[v]"});
  } else if (Hlg(kind)) {
    command.insert(command.end(),
                   {"-map", "0:v", "-vf",
                    "zscale=t=linear:npl=100,format=gbrpf32le,zscale=p=709,tonemap=tonemap=mobius:"
                    "desat=0:peak=10,zscale=t=709:r=pc,format=gbrp,format=bgra"});
  } else {
    command.insert(command.end(), {"-map", "0:v", "-pix_fmt", "bgra"});
  }
  command.insert(command.end(), {"-f", "null", "-"});
  double wall = 0, cpu = 0;
  tessabench::RunAnchorIterations(state, command, wall, cpu);
  state.counters["frames/s"] = kSeconds * fps / std::max(wall, 1e-9);
  state.counters["cpu_s"] = cpu;
}
BENCHMARK(BM_Anchor_FfmpegMakesTheSamePictures)
    ->Args({kTwo1080pLayers, 30})
    ->Args({kTwo1080pLayers, 60})
    ->Args({kOne4KLayer, 30})
    ->Args({kOne4KLayer, 60})
    ->Args({kOne1080pHlgLayer, 30})
    ->Args({kOne4KHlgLayer, 30})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseManualTime();

}  // namespace
