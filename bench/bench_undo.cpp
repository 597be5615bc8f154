// Undo snapshots of a project of 2,000 clips: the full snapshot every command that adds, removes or
// sorts clips takes before it runs (target: well under 20 ms, so a command never waits on it; the
// clones share their posters, so no picture is copied), and a full undo and redo, which rebuild the
// clip list twice.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "model/ReelClass.h"
#include "model/SpotClass.h"
#include "model/UndoEngineClass.h"
#include "model/UndoableEventClass.h"
#include "platform/core/Dictionary.h"
#include "platform/core/Picture.h"
#include "platform/ui/Application.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"

namespace {

constexpr int32_t kClips = 2000;

// A project window holding kClips listed clips, each with a poster of the list's size.
std::shared_ptr<wndProject> ProjectOfClips() {
  tessabench::StartOffscreenApplication();
  std::shared_ptr<wndProject> w = wndProject::NewProjectWindow();
  ReelClassPtr library = w->GetDefaultLib();
  w->libs.push_back(library);
  w->CurLibID = library->id;
  for (int32_t i = 0; i < kClips; ++i) {
    auto clip = std::make_shared<SpotClass>();
    clip->ID = std::to_string(1000000 + i);
    clip->spottitle = "Clip " + std::to_string(i);
    clip->path = "/home/user/Movies/clip" + std::to_string(i) + ".mov";
    clip->filename = "clip" + std::to_string(i) + ".mov";
    clip->keywords = "holiday beach";
    clip->width = 640;
    clip->height = 480;
    clip->length = 4.0;
    clip->posterpic = std::make_shared<platform::Picture>(84, 63);
    w->spots->SetValue(clip->ID, clip);
    library->spotid.push_back(clip->ID);
  }
  w->UpdateSpotLibraryListbox();
  for (int32_t row = 0; row < kClips; row += 9) w->lbLibSpots->SetSelected(row, true);
  return w;
}

void CloseProject(const std::shared_ptr<wndProject>& w) {
  w->SetProjectDirty(false);
  w->Close();
  platform::YieldToEventLoop();
}

void BM_UndoSaveFull(benchmark::State& state) {
  std::shared_ptr<wndProject> w = ProjectOfClips();
  for (auto _ : state) {
    std::shared_ptr<UndoableEventClass> event = w->UndoSaveFull("Sort", false);
    benchmark::DoNotOptimize(event->data.size());
  }
  state.SetItemsProcessed(state.iterations() * kClips);
  CloseProject(w);
}
BENCHMARK(BM_UndoSaveFull)->Unit(benchmark::kMillisecond);

// One undo and one redo of a full snapshot: each replaces every clip and rebuilds the list.
void BM_UndoRedoFull(benchmark::State& state) {
  std::shared_ptr<wndProject> w = ProjectOfClips();
  w->UndoSaveFull("Sort", true);
  for (auto _ : state) {
    w->undo->undoexecute();
    w->undo->redoexecute();
  }
  CloseProject(w);
}
BENCHMARK(BM_UndoRedoFull)->Unit(benchmark::kMillisecond);

}  // namespace
