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
#include "bench/BenchExportClips.h"
#include "model/SpotClass.h"
#include "platform/core/FolderItem.h"
#include "platform/media/MovieFile.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"

namespace {

std::shared_ptr<wndProject> Project(const tessabench::ExportClips& clips) {
  auto w = wndProject::NewProjectWindow();
  for (int i = 0; i < tessabench::ExportClips::kCount; ++i) {
    auto clip = std::make_shared<SpotClass>();
    clip->ID = std::to_string(i + 1);
    clip->mediatype = SpotClass::kMovie;
    clip->path = platform::FolderItem::FromPath(clips.paths[size_t(i)])->GetSaveInfo();
    clip->filename = std::filesystem::path(clips.paths[size_t(i)]).filename().string();
    clip->length = 4.0;
    clip->width = 1280;
    clip->height = 720;
    w->spots->SetValue(clip->ID, clip);
    w->lbLibSpots->AddRow("");
    w->lbLibSpots->SetCellTag(w->lbLibSpots->LastIndex(), 0, clip->ID);
    w->lbLibSpots->SetCellCheck(w->lbLibSpots->LastIndex(), 0, true);
  }
  w->ProjName = "Program";
  return w;
}

void BM_ExportMovieAgainstFlatten(benchmark::State& state) {
  static tessabench::ExportClips clips("program-clips");
  const std::string ours = (clips.folder / "program.mov").string();
  const std::string direct = (clips.folder / "direct.mov").string();
  std::shared_ptr<wndProject> w = Project(clips);
  // The machine may be shared: the best of three rounds of each, taken in turn, is compared.
  double exportTime = 1e9, flattenTime = 1e9;
  for (auto _ : state) {
    for (int round = 0; round < 3; ++round) {
      std::filesystem::remove(ours);  // no replace question
      platform::Interaction::BeginScript();
      platform::Interaction::AnswerWindow([](const platform::DialogRequest& request) {
        auto* dialog = dynamic_cast<wndExport*>(request.ModalWindow);
        if (!dialog) return;
        dialog->radFulSelf.SetValue(true);
        dialog->PushButton1.Push();
      });
      platform::Interaction::AnswerSave(ours);
      exportTime = std::min(exportTime, tessabench::Seconds([&] { w->ExportMovie(); }));
      if (!platform::Interaction::Errors().empty() || !std::filesystem::exists(ours))
        state.SkipWithError("export failed");
      platform::Interaction::EndScript();
      flattenTime =
          std::min(flattenTime, tessabench::Seconds([&] {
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
  state.counters["ratio"] = flattenTime > 0 ? exportTime / flattenTime : 0;
}
BENCHMARK(BM_ExportMovieAgainstFlatten)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
