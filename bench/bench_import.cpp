// Media intake speed and memory:
//  - BM_Import100Files: File > Import's road (folder walk, then a clip of each file with its probe,
//    description, orientation and poster, under a progress window) over 100 generated files
//    (movies, sounds, pictures). The counter "x_ffprobe" is the import's time divided by the summed
//    time of `ffprobe -v error -show_format -show_streams` on the same files (100 process start-ups,
//    an anchor rather than a fair floor). "x_floor" is the import's time divided by the in-process
//    floor "floor_s": the probe and the first poster of the same files, done as the import does them
//    but without any window, one file after another on one thread; the target is <= 1.3. The import
//    reads its files ahead on the media workers, so its time can fall below that floor: "x_floor_cpu"
//    compares the work instead, the process's CPU time of an import ("import_cpu_s", every thread)
//    over the floor's ("floor_cpu_s").
//  - BM_ImportIntoProject/N: the same 100 files imported into a shown project window that already
//    holds N clips (0, 1,000, 5,000), with its progress window closed so that the project window is
//    in front and each new clip runs its menu enabling too. "ms_per_file" is the import's time per
//    file; the cost of a file must not grow with the project: the three stay within 1.5 x.
//  - BM_ImportLargeFile/kind/busy: one large file imported as File > Import does after its dialog,
//    under its progress window, into a shown project window: kind 0 is a 2-hour 1080p H.264 + AAC MP4
//    whose index (moov, 6 MB) is at its end, kind 1 a 4K HEVC movie; busy 0 runs on a quiet machine,
//    16 beside sixteen threads that spin for the whole run. Ten runs each. "clip_runs" is the share of
//    runs that gave the clip, of the file's own length (target 1: a file is never refused for being
//    slow); "stall_ms" is the longest time between two turns of the event loop over the ten runs (a
//    1 ms timer notes each turn; target < 100 ms), "stall_cpu_ms" the most CPU time the GUI thread
//    itself spent between two turns (what remains of a stall when the machine is shared with more
//    runnable threads than it has cores, and the scheduler alone keeps the GUI thread waiting);
//    "import_s" is an import's time. The files are made
//    with ffmpeg at the start (the 2-hour one by repeating a 10 s piece, at a low bitrate) and removed
//    at exit.
//  - BM_PictureTestHugeSparsePng: IsPictureFileMBS on a 2 GiB sparse file that starts like a PNG;
//    "peak_rss_MB" is how much the call raised the process's peak memory. Targets: well under
//    0.1 s per call, less than 64 MB.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchSupport.h"
#include "model/ReelClass.h"
#include "model/SpotClass.h"
#include "platform/core/FolderItem.h"
#include "platform/core/Picture.h"
#include "platform/media/MediaProbe.h"
#include "platform/media/Movie.h"
#include "platform/media/MovieFile.h"
#include "platform/ui/Application.h"
#include "platform/ui/Timer.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"
#include "services/wndProgress.h"

namespace {

namespace fs = std::filesystem;

std::string Tool(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  return value && *value ? value : fallback;
}

// 100 distinct files: 40 movies, 30 sounds, 30 pictures, each made by ffmpeg with its own colour or
// tone so no two are alike.
class Fixture {
 public:
  Fixture() {
    tessabench::StartOffscreenApplication();
    std::string pattern = "/tmp/tessaplay-bench-import-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    folder_ = pattern;
    const std::string ffmpeg = Tool("TESSAPLAY_FFMPEG", "ffmpeg");
    for (int i = 0; i < 100; ++i) {
      char colour[16];
      std::snprintf(colour, sizeof colour, "0x%02X%02X%02X", (i * 37) % 256, (i * 91) % 256, (i * 53) % 256);
      const std::string tone =
          "sine=frequency=" + std::to_string(200 + 10 * i) + ":sample_rate=44100:duration=2";
      std::vector<std::string> args = {ffmpeg, "-hide_banner", "-nostdin", "-loglevel", "error", "-y"};
      std::string path;
      if (i % 10 < 4) {
        path = folder_ + "/movie" + std::to_string(i) + ".mov";
        args.insert(args.end(),
                    {"-f", "lavfi", "-i", std::string("color=c=") + colour + ":s=320x240:r=25:d=2", "-f",
                     "lavfi", "-i", tone, "-ac", "2", "-c:v", "mjpeg", "-c:a", "pcm_s16le", "-shortest"});
      } else if (i % 10 < 7) {
        path = folder_ + "/sound" + std::to_string(i) + ".aiff";
        args.insert(args.end(), {"-f", "lavfi", "-i", tone});
      } else {
        path = folder_ + "/picture" + std::to_string(i) + ".png";
        args.insert(args.end(), {"-f", "lavfi", "-i", std::string("color=c=") + colour + ":s=640x480:d=1",
                                 "-frames:v", "1"});
      }
      args.push_back(path);
      if (!tessabench::RunProgram(args, true)) throw std::runtime_error("ffmpeg could not make " + path);
      files_.push_back(path);
    }
  }
  ~Fixture() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  const std::string& Folder() const { return folder_; }
  const std::vector<std::string>& Files() const { return files_; }

  // Seconds that ffprobe takes over all files, run one after another.
  double FfprobeSeconds() const {
    const std::string ffprobe = Tool("TESSAPLAY_FFPROBE", "ffprobe");
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& file : files_)
      if (!tessabench::RunProgram({ffprobe, "-v", "error", "-show_format", "-show_streams", file}, true))
        throw std::runtime_error("ffprobe failed on " + file);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

 private:
  std::string folder_;
  std::vector<std::string> files_;
};

Fixture& SharedFixture() {
  static Fixture fixture;
  return fixture;
}

std::shared_ptr<wndProject> NewProject() {
  auto w = wndProject::NewProjectWindow();
  ReelClassPtr library = w->GetDefaultLib();
  w->libs.push_back(library);
  w->CurLibID = library->id;
  ReelClassPtr reel = w->GetDefaultReel();
  w->reels.push_back(reel);
  w->CurReelID = reel->id;
  return w;
}

// CPU seconds of the whole process (every thread) so far.
double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Floor {
  double seconds = 0;
  double cpuSeconds = 0;
};

// The time that the import's own reading of the files takes, with no window: each file is probed
// (opened as a picture or a movie) and given its first poster, as a new clip is, from a cold probe
// cache. The best of three runs.
Floor FloorSeconds(const Fixture& fixture) {
  constexpr int32_t kPosterWidth = 84;
  constexpr int32_t kPosterHeight = 63;
  Floor best;
  for (int run = 0; run < 3; ++run) {
    platform::ClearProbeCache();
    int32_t read = 0;
    const double cpuStart = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& path : fixture.Files()) {
      const auto file = platform::FolderItem::FromPath(path);
      platform::PicturePtr poster;
      if (platform::IsPictureFileMBS(file)) {
        if (platform::PicturePtr picture = file->OpenAsPicture()) {
          poster = Globals::FrameToPoster(picture, kPosterWidth, kPosterHeight, 0, false);
          ++read;
        }
      } else if (platform::MoviePtr movie = platform::OpenAsMovie(file)) {
        ++read;
        if (movie->BaseMovieHeight() > 0)
          if (platform::PicturePtr frame = platform::MoviePictureMBS(movie, Globals::PosterTime(movie, 0)))
            poster = Globals::FrameToPoster(frame, kPosterWidth, kPosterHeight, 0, false);
      }
      benchmark::DoNotOptimize(poster);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpuSeconds = ProcessCpuSeconds() - cpuStart;
    if (read != static_cast<int32_t>(fixture.Files().size())) throw std::runtime_error("a file was not read");
    if (run == 0 || seconds < best.seconds) best = {seconds, cpuSeconds};
  }
  return best;
}

void BM_Import100Files(benchmark::State& state) {
  Fixture& fixture = SharedFixture();
  double ffprobe = fixture.FfprobeSeconds();
  const Floor floor = FloorSeconds(fixture);
  double imported = 0;
  double importedCpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    platform::ClearProbeCache();  // every file is read for the first time, as on a real import
    auto w = NewProject();
    state.ResumeTiming();
    const double cpuStart = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    auto progress = platform::NewWindow<class wndProgress>();
    w->ImportFolderitemArray(w->ExpandFolderItemArray({platform::FolderItem::FromPath(fixture.Folder())}, 2),
                             -1, progress);
    progress->progclose();
    imported += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    importedCpu += ProcessCpuSeconds() - cpuStart;
    state.PauseTiming();
    if (w->spots->Count() != 100) state.SkipWithError("not every file became a clip");
    w->SetProjectDirty(false);
    w->Close();
    state.ResumeTiming();
  }
  const double perImport = imported / static_cast<double>(state.iterations());
  state.counters["import_s"] = perImport;
  state.counters["ffprobe_sum_s"] = ffprobe;
  state.counters["x_ffprobe"] = perImport / ffprobe;
  const double perImportCpu = importedCpu / static_cast<double>(state.iterations());
  state.counters["floor_s"] = floor.seconds;
  state.counters["x_floor"] = perImport / floor.seconds;
  state.counters["import_cpu_s"] = perImportCpu;
  state.counters["floor_cpu_s"] = floor.cpuSeconds;
  state.counters["x_floor_cpu"] = perImportCpu / floor.cpuSeconds;
}
BENCHMARK(BM_Import100Files)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A shown project window whose library already holds `clips` clips (movies, sounds and pictures,
// most of them checked), as an opened project has them.
std::shared_ptr<wndProject> ProjectOfClips(int32_t clips) {
  auto w = NewProject();
  w->SetBounds(40, 40, 420, 900);
  w->Resize();
  ReelClassPtr library = w->libs.front();
  for (int32_t i = 0; i < clips; ++i) {
    auto clip = std::make_shared<SpotClass>();
    clip->ID = "bench" + std::to_string(i);
    clip->mediatype = i % 3 == 0 ? SpotClass::kSound : (i % 3 == 1 ? SpotClass::kMovie : SpotClass::kPicture);
    clip->spottitle = "Clip " + std::to_string(i);
    clip->filename = "clip" + std::to_string(i) + ".mov";
    clip->length = 2.0;
    clip->width = clip->mediatype == SpotClass::kSound ? 0 : 320;
    clip->height = clip->mediatype == SpotClass::kSound ? 0 : 240;
    clip->show = i % 9 != 0;
    w->spots->SetValue(clip->ID, clip);
    library->spotid.push_back(clip->ID);
  }
  w->UpdateSpotLibraryListbox();
  w->Show();
  platform::YieldToEventLoop();
  return w;
}

void BM_ImportIntoProject(benchmark::State& state) {
  Fixture& fixture = SharedFixture();
  const auto clips = static_cast<int32_t>(state.range(0));
  const auto files = platform::FolderItem::FromPath(fixture.Folder());
  double imported = 0;
  for (auto _ : state) {
    state.PauseTiming();
    platform::ClearProbeCache();
    auto w = ProjectOfClips(clips);
    const auto items = w->ExpandFolderItemArray({files}, 2);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    auto progress = platform::NewWindow<class wndProgress>();
    // The user closed the progress window: the import goes on with the project window in front, so
    // every new clip also runs the project window's menu enabling.
    progress->Show();
    progress->Close();
    platform::YieldToEventLoop();
    w->ImportFolderitemArray(items, -1, progress);
    progress->progclose();
    imported += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    if (w->spots->Count() != clips + 100) state.SkipWithError("not every file became a clip");
    w->SetProjectDirty(false);
    w->Close();
    platform::YieldToEventLoop();
    state.ResumeTiming();
  }
  state.counters["ms_per_file"] = 1000.0 * imported / static_cast<double>(state.iterations()) / 100.0;
}
BENCHMARK(BM_ImportIntoProject)
    ->Arg(0)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();

// The two large files of BM_ImportLargeFile, made once in a private folder removed at exit.
class LargeFiles {
 public:
  LargeFiles() {
    tessabench::StartOffscreenApplication();
    std::string pattern = "/tmp/tessaplay-bench-large-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    folder_ = pattern;
    const std::string ffmpeg = Tool("TESSAPLAY_FFMPEG", "ffmpeg");
    const std::vector<std::string> quiet = {ffmpeg, "-hide_banner", "-nostdin", "-loglevel", "error", "-y"};
    const auto run = [&](std::vector<std::string> args) {
      args.insert(args.begin(), quiet.begin(), quiet.end());
      if (!tessabench::RunProgram(args, true))
        throw std::runtime_error("ffmpeg could not make " + args.back());
    };
    // 720 copies of a 10 s piece: the mp4 muxer writes the index of 216,000 frames at the end.
    const std::string piece = folder_ + "/piece.mp4";
    run({"-f",        "lavfi",   "-i",      "testsrc2=size=1920x1080:rate=30:duration=10",
         "-f",        "lavfi",   "-i",      "sine=frequency=440:sample_rate=48000:duration=10",
         "-c:v",      "libx264", "-preset", "ultrafast",
         "-b:v",      "100k",    "-g",      "300",
         "-c:a",      "aac",     "-b:a",    "32k",
         "-shortest", piece});
    longPath_ = folder_ + "/two hours.mp4";
    run({"-stream_loop", "719", "-i", piece, "-c", "copy", longPath_});
    fs::remove(piece);
    hevcPath_ = folder_ + "/uhd.mp4";
    run({"-f", "lavfi", "-i", "testsrc2=size=3840x2160:rate=25:duration=2", "-c:v", "libx265", "-preset",
         "ultrafast", "-b:v", "2M", "-x265-params", "log-level=error", hevcPath_});
  }
  ~LargeFiles() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  const std::string& LongPath() const { return longPath_; }
  const std::string& HevcPath() const { return hevcPath_; }

 private:
  std::string folder_;
  std::string longPath_;
  std::string hevcPath_;
};

LargeFiles& SharedLargeFiles() {
  static LargeFiles files;
  return files;
}

// Threads that keep every core they get busy until the object goes.
class BusyThreads {
 public:
  explicit BusyThreads(int64_t count) {
    for (int64_t i = 0; i < count; ++i)
      threads_.emplace_back([this] {
        uint64_t x = 1;
        while (!stop_.load(std::memory_order_relaxed))
          for (int j = 0; j < 100000; ++j) x = x * 6364136223846793005u + 1442695040888963407u;
        benchmark::DoNotOptimize(x);
      });
  }
  ~BusyThreads() {
    stop_ = true;
    for (std::thread& thread : threads_) thread.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

void BM_ImportLargeFile(benchmark::State& state) {
  LargeFiles& files = SharedLargeFiles();
  const std::string& path = state.range(0) == 0 ? files.LongPath() : files.HevcPath();
  // ffmpeg's own pieces make the long one a few seconds longer than 7,200 s.
  const double expectedLength = state.range(0) == 0 ? 7200.0 : 2.0;
  const auto isTheClip = [&](const SpotClassPtr& clip) {
    return clip && std::abs(clip->length - expectedLength) < 0.01 * expectedLength;
  };
  // One import first, not counted: the process's first windows load fonts and caches, a cost of
  // the program's start rather than of an import.
  {
    auto w = ProjectOfClips(0);
    auto progress = platform::NewWindow<class wndProgress>();
    w->ImportFolderitemArray({platform::FolderItem::FromPath(path)}, -1, progress);
    progress->progclose();
    w->SetProjectDirty(false);
    w->Close();
    platform::YieldToEventLoop();
  }
  BusyThreads busy(state.range(1));
  using Clock = std::chrono::steady_clock;
  int32_t clips = 0;
  double worstStall = 0;
  double worstStallCpu = 0;
  const auto threadCpuSeconds = [] {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
  };
  double imported = 0;
  for (auto _ : state) {
    state.PauseTiming();
    platform::ClearProbeCache();  // the file is read for the first time, as on a real import
    auto w = ProjectOfClips(0);
    state.ResumeTiming();
    Clock::time_point lastTurn = Clock::now();
    double lastTurnCpu = threadCpuSeconds();
    const auto noteTurn = [&] {
      const Clock::time_point now = Clock::now();
      worstStall = std::max(worstStall, std::chrono::duration<double>(now - lastTurn).count());
      lastTurn = now;
      const double cpu = threadCpuSeconds();
      worstStallCpu = std::max(worstStallCpu, cpu - lastTurnCpu);
      lastTurnCpu = cpu;
    };
    platform::Timer turns;
    turns.OnAction = noteTurn;
    turns.SetPeriod(1);
    turns.SetRunMode(platform::Timer::Mode::Multiple);
    const Clock::time_point start = Clock::now();
    auto progress = platform::NewWindow<class wndProgress>();
    progress->Show();
    w->ImportFolderitemArray({platform::FolderItem::FromPath(path)}, -1, progress);
    progress->progclose();
    noteTurn();
    turns.SetRunMode(platform::Timer::Mode::Off);
    imported += std::chrono::duration<double>(Clock::now() - start).count();
    state.PauseTiming();
    const SpotClassPtr clip = w->spots->Count() == 1 ? w->lb2spot(w->lbLibSpots.get(), 0) : nullptr;
    if (isTheClip(clip)) ++clips;
    w->SetProjectDirty(false);
    w->Close();
    platform::YieldToEventLoop();
    state.ResumeTiming();
  }
  const auto runs = static_cast<double>(state.iterations());
  state.counters["clip_runs"] = clips / runs;
  state.counters["stall_ms"] = 1000.0 * worstStall;
  state.counters["stall_cpu_ms"] = 1000.0 * worstStallCpu;
  state.counters["import_s"] = imported / runs;
}
BENCHMARK(BM_ImportLargeFile)
    ->ArgsProduct({{0, 1}, {0, 16}})
    ->ArgNames({"kind", "busy"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->UseRealTime();

using tessabench::PeakRssKb;
using tessabench::StartPeak;

void BM_PictureTestHugeSparsePng(benchmark::State& state) {
  tessabench::StartOffscreenApplication();
  const std::string path = SharedFixture().Folder() + "/huge.png";
  {
    std::ifstream in(SharedFixture().Folder() + "/picture7.png", std::ios::binary);
    std::ofstream out(path, std::ios::binary);
    out << in.rdbuf();
  }
  fs::resize_file(path, (uintmax_t(1) << 31) + 4096);
  const auto file = platform::FolderItem::FromPath(path);
  StartPeak();
  const int64_t before = PeakRssKb();
  bool picture = true;
  for (auto _ : state) picture = picture && platform::IsPictureFileMBS(file);
  state.counters["peak_rss_MB"] = static_cast<double>(PeakRssKb() - before) / 1024.0;
  if (!picture) state.SkipWithError("not taken for a picture");
  fs::remove(path);
}
BENCHMARK(BM_PictureTestHugeSparsePng)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
