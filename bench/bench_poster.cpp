// Taking a clip's poster as a project does when it binds a clip to its file: open the file as a
// movie (probe), take the frame at the thumbnail time and scale it to a poster. Nothing is cached
// between iterations (probe results, decoders), but the files are in the system's file cache.
//
// Target: the poster of a one-hour 1080p H.264 file with B-frames costs at most twice that of a
// ten-second one (the first frame is found without reading the file). Both files are made at
// start in a private temporary folder removed at exit: ten seconds encoded, then repeated 360
// times without re-encoding into the hour. "opens" counts how often the file was opened per
// poster, "frames" how many frames were decoded.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "platform/core/FolderItem.h"
#include "platform/core/Picture.h"
#include "platform/media/FrameDecoder.h"
#include "platform/media/MediaProbe.h"
#include "platform/media/Movie.h"
#include "platform/media/MovieFile.h"
#include "services/Globals.h"

namespace {

class Fixture {
 public:
  Fixture() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tessaplay-bench-poster-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    folder_ = pattern;
    tenSeconds_ = folder_ + "/ten-seconds.mp4";
    oneHour_ = folder_ + "/one-hour.mp4";
    const char* ffmpeg = std::getenv("TESSAPLAY_FFMPEG");
    const std::string program = ffmpeg && *ffmpeg ? ffmpeg : "ffmpeg";
    // B-frames (3, with reordering), a key frame every 2 seconds, a low bit rate.
    if (!tessabench::RunProgram({program,     "-hide_banner", "-nostdin",
                                 "-loglevel", "error",        "-f",
                                 "lavfi",     "-i",           "testsrc=size=1920x1080:rate=25:duration=10",
                                 "-c:v",      "libx264",      "-preset",
                                 "ultrafast", "-bf",          "3",
                                 "-g",        "50",           "-crf",
                                 "45",        "-pix_fmt",     "yuv420p",
                                 "-y",        tenSeconds_}) ||
        !tessabench::RunProgram({program, "-hide_banner", "-nostdin", "-loglevel", "error", "-stream_loop",
                                 "359", "-i", tenSeconds_, "-c", "copy", "-y", oneHour_}))
      throw std::runtime_error("ffmpeg could not make the movies");
  }
  ~Fixture() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  const std::string& TenSeconds() const { return tenSeconds_; }
  const std::string& OneHour() const { return oneHour_; }

 private:
  std::string folder_;
  std::string tenSeconds_;
  std::string oneHour_;
};

double g_lastPosterMs = 0;

Fixture& SharedFixture() {
  static Fixture fixture;
  return fixture;
}

// One poster as a project takes it, from a cold start: nothing probed or decoded before.
platform::PicturePtr TakePoster(const std::string& path) {
  platform::ClearProbeCache();
  platform::ResetFrameDecoders();
  const auto started = std::chrono::steady_clock::now();
  const platform::MoviePtr movie = platform::OpenAsMovie(platform::FolderItem::FromPath(path));
  if (!movie || movie->MovieHeight() != 1080) return nullptr;
  platform::PicturePtr poster = Globals::FrameToPoster(platform::MoviePictureMBS(movie, 0), 84, 63, 0, false);
  g_lastPosterMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  return poster;
}

void BM_Poster(benchmark::State& state) {
  const std::string& path = state.range(0) == 10 ? SharedFixture().TenSeconds() : SharedFixture().OneHour();
  const platform::FrameDecoderCounts before = platform::FrameDecoderCountsForTesting();
  for (auto _ : state) {
    // Closing what the last iteration opened is not part of taking this poster.
    state.PauseTiming();
    platform::ClearProbeCache();
    platform::ResetFrameDecoders();
    state.ResumeTiming();
    if (!TakePoster(path)) {
      state.SkipWithError("no poster");
      break;
    }
  }
  const platform::FrameDecoderCounts after = platform::FrameDecoderCountsForTesting();
  const double n = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["opens"] = static_cast<double>(after.fileOpens - before.fileOpens) / n;
  state.counters["frames"] = static_cast<double>(after.framesDecoded - before.framesDecoded) / n;
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}
BENCHMARK(BM_Poster)
    ->ArgName("seconds")
    ->Arg(10)
    ->Arg(3600)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The two files in turn, as a program meets them, each poster timed on its own: "ratio" is the
// median one-hour poster over the median ten-second one (target: at most 2).
void BM_PostersInTurn(benchmark::State& state) {
  std::vector<double> ten, hour;
  for (auto _ : state) {
    if (!TakePoster(SharedFixture().TenSeconds())) {
      state.SkipWithError("no poster");
      break;
    }
    ten.push_back(g_lastPosterMs);
    if (!TakePoster(SharedFixture().OneHour())) {
      state.SkipWithError("no poster");
      break;
    }
    hour.push_back(g_lastPosterMs);
  }
  if (ten.empty()) return;
  auto median = [](std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  };
  state.counters["ten_s_ms"] = median(ten);
  state.counters["hour_ms"] = median(hour);
  state.counters["ratio"] = median(hour) / median(ten);
}
BENCHMARK(BM_PostersInTurn)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
