// Odd media: files whose real header is followed by zeros up to 2 GiB (a pre-allocated recording,
// or one cut short by a crash, looks like this). BM_OddMedia/<kind> reads one such file the way an
// import does (wndProject::ReadSpotFromFile: picture test, picture or movie reading, probe, poster)
// and the way opening a project does (the movie open that probes the file). Counters: "seconds" for
// the two reads and "peak_rss_MB", how much they raised the process's peak memory. Targets: about a
// second at most, and memory that does not grow with the file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "platform/core/FolderItem.h"
#include "platform/media/MediaProbe.h"
#include "platform/media/MovieFile.h"
#include "project_window/wndProject.h"

namespace {

namespace fs = std::filesystem;

struct Kind {
  const char* name;
  const char* extension;
  std::vector<std::string> input;  // ffmpeg arguments before the output name
};

const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = {
      {"wav", "wav", {"-f", "lavfi", "-i", "sine=frequency=440:duration=0.2"}},
      {"mp3", "mp3", {"-f", "lavfi", "-i", "sine=frequency=440:duration=0.2", "-c:a", "libmp3lame"}},
      {"bmp", "bmp", {"-f", "lavfi", "-i", "color=c=red:s=320x240", "-frames:v", "1"}},
      {"png", "png", {"-f", "lavfi", "-i", "color=c=red:s=320x240", "-frames:v", "1"}},
      {"gif", "gif", {"-f", "lavfi", "-i", "color=c=red:s=320x240", "-frames:v", "1"}},
  };
  return kinds;
}

// The private folder of the files, removed at exit.
class Folder {
 public:
  Folder() {
    tessabench::StartOffscreenApplication();
    std::string pattern = "/tmp/tessaplay-bench-odd-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    path_ = pattern;
  }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// The file of one kind: ffmpeg's small file, extended with zeros to 2 GiB (sparse on disk).
std::string MakeFile(const Kind& kind) {
  static Folder folder;
  const std::string path = folder.Path() + "/odd." + kind.extension;
  std::vector<std::string> args = {
      tessabench::FfmpegCommand(), "-hide_banner", "-nostdin", "-loglevel", "error", "-y"};
  args.insert(args.end(), kind.input.begin(), kind.input.end());
  args.push_back(path);
  if (!tessabench::RunProgram(args, true)) throw std::runtime_error("ffmpeg could not make " + path);
  fs::resize_file(path, uintmax_t(1) << 31);
  return path;
}

using tessabench::PeakRssKb;
using tessabench::StartPeak;

void BM_OddMedia(benchmark::State& state) {
  const Kind& kind = Kinds()[static_cast<size_t>(state.range(0))];
  state.SetLabel(kind.name);
  const std::string path = MakeFile(kind);
  const auto file = platform::FolderItem::FromPath(path);
  auto w = wndProject::NewProjectWindow();
  double import = 0, open = 0;
  StartPeak();
  const int64_t before = PeakRssKb();
  for (auto _ : state) {
    platform::ClearProbeCache();
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(w->ReadSpotFromFile(file, nullptr));
    const auto read = std::chrono::steady_clock::now();
    platform::ClearProbeCache();
    benchmark::DoNotOptimize(platform::OpenAsMovie(file));
    import += std::chrono::duration<double>(read - start).count();
    open += std::chrono::duration<double>(std::chrono::steady_clock::now() - read).count();
  }
  state.counters["import_s"] = import / static_cast<double>(state.iterations());
  state.counters["open_s"] = open / static_cast<double>(state.iterations());
  state.counters["peak_rss_MB"] = static_cast<double>(PeakRssKb() - before) / 1024.0;
  w->Close();
  fs::remove(path);
}
BENCHMARK(BM_OddMedia)->DenseRange(0, 4)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
