// Opening a movie file: the first open probes the file with FFmpeg, a second open of the same,
// unchanged file takes the cached probe result and costs no probe ("probes/open" counter). Probing
// a WAV file reads little more than its header, whose few fields say everything (target: about
// 2.5 ms, where reading stream information the general way took 10 ms).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "platform/core/FolderItem.h"
#include "platform/media/MediaProbe.h"
#include "platform/media/MovieFile.h"

namespace {

// A 2-second MJPEG movie with stereo sound and a 2-second WAV file, made once in a private
// temporary folder removed at exit.
class Fixture {
 public:
  Fixture() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tessaplay-bench-probe-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    folder_ = pattern;
    path_ = folder_ + "/movie.mov";
    wavPath_ = folder_ + "/sound.wav";
    const char* ffmpeg = std::getenv("TESSAPLAY_FFMPEG");
    const std::string program = ffmpeg && *ffmpeg ? ffmpeg : "ffmpeg";
    if (!tessabench::RunProgram({program,
                                 "-hide_banner",
                                 "-nostdin",
                                 "-loglevel",
                                 "error",
                                 "-f",
                                 "lavfi",
                                 "-i",
                                 "testsrc=size=320x240:rate=25:duration=2",
                                 "-f",
                                 "lavfi",
                                 "-i",
                                 "sine=frequency=440:sample_rate=44100:duration=2",
                                 "-ac",
                                 "2",
                                 "-c:v",
                                 "mjpeg",
                                 "-c:a",
                                 "pcm_s16le",
                                 "-y",
                                 path_}) ||
        !tessabench::RunProgram({program, "-hide_banner", "-nostdin", "-loglevel", "error", "-f", "lavfi",
                                 "-i", "sine=frequency=440:sample_rate=44100:duration=2", "-ac", "2", "-c:a",
                                 "pcm_s16le", "-y", wavPath_}))
      throw std::runtime_error("ffmpeg could not make the fixtures");
  }
  ~Fixture() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  platform::FolderItemPtr File() const { return platform::FolderItem::FromPath(path_); }
  const std::string& WavPath() const { return wavPath_; }

 private:
  std::string folder_;
  std::string path_;
  std::string wavPath_;
};

Fixture& SharedFixture() {
  static Fixture fixture;
  return fixture;
}

void BM_OpenMovieFirstTime(benchmark::State& state) {
  const auto file = SharedFixture().File();
  const int64_t before = platform::ProbeCountForTesting();
  for (auto _ : state) {
    platform::ClearProbeCache();  // every open is a first open
    benchmark::DoNotOptimize(platform::OpenAsMovie(file));
  }
  state.counters["probes/open"] = static_cast<double>(platform::ProbeCountForTesting() - before) /
                                  static_cast<double>(state.iterations());
}
BENCHMARK(BM_OpenMovieFirstTime)->Unit(benchmark::kMicrosecond);

void BM_OpenMovieAgain(benchmark::State& state) {
  const auto file = SharedFixture().File();
  platform::ClearProbeCache();
  if (!platform::OpenAsMovie(file)) state.SkipWithError("the movie does not open");
  const int64_t before = platform::ProbeCountForTesting();
  for (auto _ : state) benchmark::DoNotOptimize(platform::OpenAsMovie(file));
  state.counters["probes/open"] = static_cast<double>(platform::ProbeCountForTesting() - before) /
                                  static_cast<double>(state.iterations());
}
BENCHMARK(BM_OpenMovieAgain)->Unit(benchmark::kMicrosecond);

void BM_ProbeWav(benchmark::State& state) {
  const std::string& path = SharedFixture().WavPath();
  for (auto _ : state) {
    platform::ClearProbeCache();
    if (!platform::ProbeMedia(path)) state.SkipWithError("the WAV file does not probe");
  }
}
BENCHMARK(BM_ProbeWav)->Unit(benchmark::kMicrosecond);

}  // namespace
