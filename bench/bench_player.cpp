// Real-time playback in the movie player: a composition of two 1080p H.264 layers at 30 frames per
// second (the second boxed into a quarter of the frame and blended over the first) with AAC sound,
// played for 10 s in a window through the silent output, as on a machine without a sound device.
// Counters: frames presented and dropped (the goal is none dropped), the largest distance between
// the picture on screen and the sound, and the whole run's wall time (real time: about 10 s).
// The second case plays the same composition backwards from its end.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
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

// Two 10 s 1080p H.264 clips at 30 fps, the first with AAC sound.
class Fixture {
 public:
  Fixture() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tessaplay-bench-player-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    folder_ = pattern;
    const std::string secs = std::to_string(kSeconds);
    under_ = folder_ + "/under.mp4";
    over_ = folder_ + "/over.mp4";
    if (!tessabench::RunProgram({tessabench::FfmpegCommand(),
                                 "-hide_banner",
                                 "-nostdin",
                                 "-loglevel",
                                 "error",
                                 "-f",
                                 "lavfi",
                                 "-i",
                                 "testsrc2=size=1920x1080:rate=30:duration=" + secs,
                                 "-f",
                                 "lavfi",
                                 "-i",
                                 "sine=frequency=440:sample_rate=48000:duration=" + secs,
                                 "-c:v",
                                 "libx264",
                                 "-preset",
                                 "veryfast",
                                 "-crf",
                                 "20",
                                 "-pix_fmt",
                                 "yuv420p",
                                 "-c:a",
                                 "aac",
                                 "-ac",
                                 "2",
                                 "-y",
                                 under_}) ||
        !tessabench::RunProgram({tessabench::FfmpegCommand(), "-hide_banner", "-nostdin", "-loglevel",
                                 "error", "-f", "lavfi", "-i",
                                 "testsrc=size=1920x1080:rate=30:duration=" + secs, "-c:v", "libx264",
                                 "-preset", "veryfast", "-crf", "20", "-pix_fmt", "yuv420p", "-y", over_}))
      throw std::runtime_error("ffmpeg could not make the clips");
  }
  ~Fixture() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  platform::EditableMoviePtr Composition() const {
    using namespace platform;
    EditableMoviePtr movie = OpenMovieFile(under_);
    EditableMoviePtr over = OpenMovieFile(over_);
    if (!movie || !over) return nullptr;
    movie->VideoTrack(1)->SetLayer(1);
    QTVideoTrackPtr top = movie->NewVideoTrack(1920, 1080);
    top->InsertVideoTrackSegment(over->VideoTrack(1), 0, kSeconds, 0);
    top->SetTrackMatrix(960, 0, 960, 540);
    top->SetGraphicsMode(kGraphicsModeBlend, RGB(160, 160, 160));
    return movie;
  }

 private:
  std::string folder_, under_, over_;
};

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

// state.range(0): 1 plays forwards from the start, -1 backwards from the end.
void BM_PlayTwo1080pLayersInRealTime(benchmark::State& state) {
  tessabench::StartOffscreenApplication();
  static Fixture fixture;
  for (auto _ : state) {
    auto window = std::make_shared<PlayerWindow>();
    window->Show();
    window->player.Engine().UseSilentOutput();
    window->player.SetMovie(fixture.Composition());
    if (state.range(0) < 0) {
      window->player.SetPosition(kSeconds);
      window->player.SetRate(-1.0);
    }
    double start = platform::Microseconds();
    window->player.Play();
    while (!window->stopped && platform::Microseconds() - start < (kSeconds + 5) * 1e6)
      platform::YieldToEventLoop();
    double wall = (platform::Microseconds() - start) / 1e6;
    state.counters["presented"] = static_cast<double>(window->player.PresentedFrames());
    state.counters["dropped"] = static_cast<double>(window->player.DroppedFrames());
    state.counters["max_av_offset_ms"] = window->player.Engine().MaxPictureSoundOffset() * 1000;
    state.counters["wall_s"] = wall;
    window->player.SetMovie(nullptr);
    window->Close();
  }
}
BENCHMARK(BM_PlayTwo1080pLayersInRealTime)
    ->Arg(1)
    ->Arg(-1)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
