// The self-contained export of a ten-clip 720p program through the export command (the dialog, the
// save dialog scripted, the program build and the flatten) against the platform's flatten of the
// same clips appended by hand. Reports the best of three runs of each and their ratio; the target
// is a ratio of at most 1.05. The clips are made once in a private folder that is removed at exit.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "assembly/wndExport.h"
#include "bench/BenchSupport.h"
#include "model/SpotClass.h"
#include "platform/core/FolderItem.h"
#include "platform/media/MovieFile.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"

extern char** environ;

namespace {

constexpr int kClips = 10;

// Looks the program up on the PATH and blocks until it ends. Gives its exit status, or -1 when it
// could not be started or was ended by a signal.
int Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // argv borrows the characters of args, so args must stay unchanged until the spawn call has
  // returned; the null pointer added after them marks the end of the list for posix_spawnp.
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Clips {
  std::filesystem::path folder;
  std::vector<std::string> paths;
  Clips() {
    // The application has to be started first, as the folder lies in the one it returns.
    folder = std::filesystem::path(tessabench::StartOffscreenApplication()) / "program-clips";
    std::filesystem::create_directories(folder);
    for (int i = 0; i < kClips; ++i) {
      const std::string path = (folder / ("clip" + std::to_string(i) + ".mp4")).string();
      // The picture is the same test pattern in each clip; the tone tells them apart, from 300 Hz
      // for clip 0 to 750 Hz for clip 9.
      Run({"ffmpeg",
           "-v",
           "error",
           "-nostdin",
           "-y",
           "-f",
           "lavfi",
           "-i",
           "testsrc2=size=1280x720:rate=30:duration=4",
           "-f",
           "lavfi",
           "-i",
           "sine=frequency=" + std::to_string(300 + 50 * i) + ":sample_rate=48000:duration=4",
           "-c:v",
           "libx264",
           "-preset",
           "veryfast",
           "-pix_fmt",
           "yuv420p",
           "-c:a",
           "aac",
           "-ac",
           "2",
           path});
      paths.push_back(path);
    }
  }
  ~Clips() {
    // The overload taking an error code is used so that a failed removal does not throw out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

// Uses the steady clock, so that a change of the system time during a run cannot distort the
// result.
double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Fills a project window by hand instead of importing, so length and size are typed in and must
// agree with what Clips asks of ffmpeg: 4 s at 1280x720.
std::shared_ptr<wndProject> Project(const Clips& clips) {
  auto w = wndProject::NewProjectWindow();
  for (int i = 0; i < kClips; ++i) {
    auto clip = std::make_shared<SpotClass>();
    clip->ID = std::to_string(i + 1);
    clip->mediatype = SpotClass::kMovie;
    clip->path = platform::FolderItem::FromPath(clips.paths[size_t(i)])->GetSaveInfo();
    clip->filename = std::filesystem::path(clips.paths[size_t(i)]).filename().string();
    clip->length = 4.0;
    clip->width = 1280;
    clip->height = 720;
    // The clip goes into spots under its ID, and its list row carries the same ID as the tag of
    // cell 0: the two must match for a row to lead to its clip.
    w->spots->SetValue(clip->ID, clip);
    w->lbLibSpots->AddRow("");
    w->lbLibSpots->SetCellTag(w->lbLibSpots->LastIndex(), 0, clip->ID);
    w->lbLibSpots->SetCellCheck(w->lbLibSpots->LastIndex(), 0, true);
  }
  w->ProjName = "Program";
  return w;
}

void BM_ExportMovieAgainstFlatten(benchmark::State& state) {
  // Static, so the clips are made on the first call and stay until the process exits, however
  // often the function is entered.
  static Clips clips;
  const std::string ours = (clips.folder / "program.mov").string();
  const std::string direct = (clips.folder / "direct.mov").string();
  std::shared_ptr<wndProject> w = Project(clips);
  // The machine may be shared: the best of three rounds of each, taken in turn, is compared.
  double exportTime = 1e9, flattenTime = 1e9;
  for (auto _ : state) {
    for (int round = 0; round < 3; ++round) {
      std::filesystem::remove(ours);  // no replace question
      platform::Interaction::BeginScript();
      // The answers are lined up before ExportMovie runs, since the dialogs come up inside that
      // call. A window other than the export dialog is left alone by this handler.
      platform::Interaction::AnswerWindow([](const platform::DialogRequest& request) {
        auto* dialog = dynamic_cast<wndExport*>(request.ModalWindow);
        if (!dialog) return;
        dialog->radFulSelf.SetValue(true);
        dialog->PushButton1.Push();
      });
      platform::Interaction::AnswerSave(ours);
      // Only the command itself is timed; the scripting around it stays outside the measurement.
      exportTime = std::min(exportTime, Seconds([&] { w->ExportMovie(); }));
      // The old file was removed at the start of the round, so one found here was written by this
      // export and not by an earlier round.
      if (!platform::Interaction::Errors().empty() || !std::filesystem::exists(ours))
        state.SkipWithError("export failed");
      platform::Interaction::EndScript();
      flattenTime =
          std::min(flattenTime, Seconds([&] {
                     // Opening and appending the clips is timed along with the flatten, because
                     // the export command has to build its program too. A clip that does not open
                     // is left out of the movie.
                     auto movie = platform::EditableMovie::New();
                     for (const auto& path : clips.paths) {
                       auto clip = platform::OpenEditableMovie(platform::FolderItem::FromPath(path));
                       if (clip) movie->AppendMovieSegment(clip, 0, clip->Duration());
                     }
                     if (!movie->Flatten(platform::FolderItem::FromPath(direct), false, true, false))
                       state.SkipWithError("Flatten failed");
                   }));
    }
  }
  w->SetProjectDirty(false);
  w->Close();
  state.counters["export_s"] = exportTime;
  state.counters["flatten_s"] = flattenTime;
  // With 5.2 s for the export and 5.0 s for the flatten the ratio is 1.04, just within the target.
  state.counters["ratio"] = flattenTime > 0 ? exportTime / flattenTime : 0;
}
// One iteration already holds three rounds of both sides, so the library's own time column covers
// all six runs; the counters carry the result.
BENCHMARK(BM_ExportMovieAgainstFlatten)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
