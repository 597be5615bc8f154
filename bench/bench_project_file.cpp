// Saving and opening a project of 2,000 clips with posters (84 x 63, the clip list's size) in a real
// project window, offscreen: the save writes the whole file through a temporary file; the open reads
// it, binds every clip to its media file and fills the clip list. Target: each under 50 ms.
//
// Anchors in the same run: reading the file into memory; reading it and decoding every atom
// (posters included), which is what an open cannot do without; writing the same bytes to a
// temporary file, syncing and renaming it over the target, which is what a save cannot do without
// (the file replaced is let go of after the timing, as a save lets go of it on a thread of its own).
//
// A save must reach the disk, so it waits for fsync; how long that wait takes is the disk's and the
// machine's, not the save's. The save and the writing anchor report the wait apart (sync_ms) and
// their wall time without it (without_sync_ms), beside the CPU time.
//
// The open also reports its peak memory: the highest resident size while opening above what the
// program held just before (with freed memory given back first), against the posters' pixels as
// pictures hold them (4 bytes a pixel). Target: peak under 1.5 times the posters' pixels.
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "model/FileTypes.h"
#include "model/ProjectFileReader.h"
#include "model/ReelClass.h"
#include "model/SpotClass.h"
#include "model/TitleSettingsClass.h"
#include "platform/core/FolderItem.h"
#include "platform/core/Picture.h"
#include "platform/ui/Application.h"
#include "platform/ui/Interaction.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"

namespace {

// Wall time spent syncing files since the program started, in nanoseconds (any thread may sync).
std::atomic<int64_t> syncNanos{0};

// The C library's own `name`.
template <typename Function>
Function Real(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// Calls `real`, adding the wall time the call takes to syncNanos.
template <typename... Args>
int TimedSync(int (*real)(Args...), Args... args) {
  if (!real) return -1;
  const auto start = std::chrono::steady_clock::now();
  const int result = real(args...);
  syncNanos +=
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
  return result;
}

}  // namespace

// Every fsync, fdatasync (the preferences are saved through Qt's safe files) and sync_file_range of
// the program comes here (the program's definitions go before the C library's).
extern "C" int fsync(int fd) {
  static const auto real = Real<int (*)(int)>("fsync");
  return TimedSync(real, fd);
}
extern "C" int fdatasync(int fd) {
  static const auto real = Real<int (*)(int)>("fdatasync");
  return TimedSync(real, fd);
}
extern "C" int sync_file_range(int fd, off64_t offset, off64_t count, unsigned int flags) {
  static const auto real = Real<int (*)(int, off64_t, off64_t, unsigned int)>("sync_file_range");
  return TimedSync(real, fd, offset, count, flags);
}

namespace {

constexpr int32_t kClips = 2000;
constexpr int32_t kPosterWidth = 84;
constexpr int32_t kPosterHeight = 63;

// Times the runs of `run` in wall time, with and without the fsync calls inside them, and reports
// both per run as the counters sync_ms and without_sync_ms.
class SyncTimer {
 public:
  template <typename Run>
  bool Time(Run&& run) {
    const int64_t syncBefore = syncNanos;
    const auto start = std::chrono::steady_clock::now();
    const bool done = run();
    wall_ += std::chrono::steady_clock::now() - start;
    sync_ += std::chrono::nanoseconds(syncNanos - syncBefore);
    ++runs_;
    return done;
  }
  void Report(benchmark::State& state) const {
    if (runs_ == 0) return;
    const auto ms = [this](std::chrono::steady_clock::duration d) {
      return std::chrono::duration<double, std::milli>(d).count() / runs_;
    };
    state.counters["sync_ms"] = ms(sync_);
    state.counters["without_sync_ms"] = ms(wall_ - sync_);
  }

 private:
  std::chrono::steady_clock::duration wall_{};
  std::chrono::steady_clock::duration sync_{};
  int runs_ = 0;
};

// Gives freed memory back and starts a new peak; the resident size from which the peak is counted.
int64_t StartPeak() {
  tessabench::StartPeak();
  return tessabench::StatusBytes("VmRSS");
}

// A private home for the preferences and documents the program writes, and the offscreen platform.
const std::string& BenchFolder() {
  static const std::string folder = [] {
    const std::string made = tessabench::StartOffscreenApplication();
    FileTypes::_Initialize();
    // Nobody answers dialogs here; a request is answered with Cancel.
    platform::Interaction::BeginScript();
    return made;
  }();
  return folder;
}

platform::PicturePtr PosterFor(int32_t i) {
  platform::PicturePtr poster = platform::NewPicture(kPosterWidth, kPosterHeight, 32);
  for (int32_t x = 0; x < kPosterWidth; ++x)
    for (int32_t y = 0; y < kPosterHeight; ++y)
      poster->SetPixel(x, y, platform::Color{uint8_t(x * 3), uint8_t(y * 4), uint8_t(i)});
  return poster;
}

// A project of picture clips (bound to one existing picture file) and title cards, each with its
// own poster, all in one library.
std::shared_ptr<wndProject> MakeProject() {
  const std::string media = BenchFolder() + "/still.png";
  static const bool written = PosterFor(7)->Save(media, "PNG");
  (void)written;
  std::shared_ptr<wndProject> w = wndProject::NewProjectWindow();
  w->OpenProject(nullptr);
  const std::string info = platform::FolderItem::FromPath(media)->GetSaveInfo();
  for (int32_t i = 0; i < kClips; ++i) {
    auto clip = std::make_shared<SpotClass>();
    clip->ID = std::to_string(100000 + i);
    clip->spottitle = "Clip " + std::to_string(i);
    clip->keywords = "bench";
    if (i % 4 == 3) {
      clip->mediatype = SpotClass::kTitle;
      clip->titles = std::make_shared<TitleSettingsClass>();
    } else {
      clip->mediatype = SpotClass::kPicture;
      clip->path = info;
      clip->filename = "still.png";
      clip->width = 84;
      clip->height = 63;
      clip->moviespecs = "84X63";
      clip->length = 4.0;
    }
    clip->posterpic = PosterFor(i);
    w->spots->SetValue(clip->ID, clip);
    w->libs[0]->spotid.push_back(clip->ID);
  }
  w->UpdateSpotLibraryListbox();
  return w;
}

// A project is saved without a dialog once its file exists.
void SaveTo(wndProject& w, const std::string& path) {
  platform::FolderItemPtr file = platform::FolderItem::FromPath(path);
  if (!file->Exists()) file->CreateBinaryFile()->Close();
  w.projectsaveinfo = file->GetSaveInfo();
}

void Dispose(const std::shared_ptr<wndProject>& w) {
  w->SetProjectDirty(false);
  w->Close();
  platform::YieldToEventLoop();
}

void BM_SaveProject(benchmark::State& state) {
  std::shared_ptr<wndProject> w = MakeProject();
  SaveTo(*w, BenchFolder() + "/Save.tpj");
  SyncTimer timer;
  for (auto _ : state) {
    w->SetProjectDirty(true);
    if (!timer.Time([&] { return w->SaveProject(false); })) state.SkipWithError("the save failed");
  }
  timer.Report(state);
  state.SetLabel(
      std::to_string(platform::FolderItem::FromPath(BenchFolder() + "/Save.tpj")->Length() / 1024) + " KB");
  Dispose(w);
}
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond)->Iterations(5);

// The project file that the open benchmarks read, written once.
const std::string& OpenFile() {
  static const std::string path = [] {
    const std::string file = BenchFolder() + "/Open.tpj";
    std::shared_ptr<wndProject> source = MakeProject();
    SaveTo(*source, file);
    const bool saved = source->SaveProject(false);
    Dispose(source);
    return saved ? file : std::string();
  }();
  return path;
}

// Opens the file in a new window; false when it did not give the whole project.
bool OpenOnce(benchmark::State& state, const std::string& path, int64_t* peak) {
  state.PauseTiming();
  std::shared_ptr<wndProject> w = wndProject::NewProjectWindow();
  const int64_t before = peak ? StartPeak() : 0;
  state.ResumeTiming();
  w->OpenProject(platform::FolderItem::FromPath(path));
  state.PauseTiming();
  if (peak) *peak = std::max(*peak, tessabench::StatusBytes("VmHWM") - before);
  const bool opened = !w->IsClosed() && w->spots && w->spots->Count() == kClips;
  Dispose(w);
  state.ResumeTiming();
  return opened;
}

void BM_OpenProject(benchmark::State& state) {
  const std::string& path = OpenFile();
  if (path.empty()) {
    state.SkipWithError("the project could not be written");
    return;
  }
  for (auto _ : state) {
    if (!OpenOnce(state, path, nullptr)) {
      state.SkipWithError("the open failed");
      break;
    }
  }
}
BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond)->Iterations(5);

// The first open of a program that holds nothing else: freed memory is given back before each
// open, so every picture costs fresh pages and the peak counts all that the open holds.
void BM_OpenProjectPeakMemory(benchmark::State& state) {
  const std::string& path = OpenFile();
  if (path.empty()) {
    state.SkipWithError("the project could not be written");
    return;
  }
  int64_t peak = 0;
  for (auto _ : state) {
    if (!OpenOnce(state, path, &peak)) {
      state.SkipWithError("the open failed");
      break;
    }
  }
  const double posters = 4.0 * kPosterWidth * kPosterHeight * kClips;
  state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
  state.counters["posters_MB"] = posters / 1e6;
  state.counters["peak_ratio"] = static_cast<double>(peak) / posters;
}
BENCHMARK(BM_OpenProjectPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::string bytes(static_cast<size_t>(std::max<std::streamoff>(0, in.tellg())), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

void BM_OpenAnchor_ReadFile(benchmark::State& state) {
  const std::string& path = OpenFile();
  int64_t bytes = 0;
  for (auto _ : state) bytes = static_cast<int64_t>(ReadWhole(path).size());
  state.SetLabel(std::to_string(bytes / 1024) + " KB");
}
BENCHMARK(BM_OpenAnchor_ReadFile)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenAnchor_DecodeAtoms(benchmark::State& state) {
  const std::string& path = OpenFile();
  int64_t pictures = 0;
  for (auto _ : state) {
    const std::string bytes = ReadWhole(path);
    std::vector<ProjectFileReader::AtomPlace> atoms;
    if (ProjectFileReader::Scan(bytes, atoms) != ProjectFileReader::Result::Opened) {
      state.SkipWithError("the file did not scan");
      break;
    }
    pictures = 0;
    for (const auto& place : atoms) {
      const ProjectFileAtom atom = ProjectFileAtom::Decode(
          std::string_view(bytes.data() + place.offset, static_cast<size_t>(place.length)));
      pictures += atom.picture ? 1 : 0;
      benchmark::DoNotOptimize(atom.number);
    }
  }
  state.counters["pictures"] = static_cast<double>(pictures);
}
BENCHMARK(BM_OpenAnchor_DecodeAtoms)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SaveAnchor_WriteFile(benchmark::State& state) {
  const std::string bytes = ReadWhole(OpenFile());
  const std::string target = BenchFolder() + "/Anchor.tpj";
  const std::string temporary = target + ".tmp";
  SyncTimer timer;
  for (auto _ : state) {
    int replaced = -1;
    const bool written = timer.Time([&] {
      std::FILE* f = std::fopen(temporary.c_str(), "wb");
      if (!f) return false;
      const bool done = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() &&
                        std::fflush(f) == 0 && ::fsync(fileno(f)) == 0;
      // As a save does, the file replaced is let go of apart (here after the timing).
      replaced = ::open(target.c_str(), O_PATH | O_CLOEXEC);
      return std::fclose(f) == 0 && done && std::rename(temporary.c_str(), target.c_str()) == 0;
    });
    if (replaced >= 0) ::close(replaced);
    if (!written) {
      state.SkipWithError("the anchor file could not be written");
      break;
    }
  }
  timer.Report(state);
  std::remove(target.c_str());
  std::remove(temporary.c_str());
}
BENCHMARK(BM_SaveAnchor_WriteFile)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
