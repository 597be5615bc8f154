// The clip commands over a list of 5,000 clips with posters, each run with its undo step: a sort, a
// show toggle of every row, a cut of every row with its undo, a paste of 5,000 clips, a selection
// inversion. A command on the whole list should finish well inside 100 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "model/ReelClass.h"
#include "model/SpotClass.h"
#include "model/UndoEngineClass.h"
#include "platform/core/Dictionary.h"
#include "platform/core/Picture.h"
#include "platform/ui/Application.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"

namespace {

constexpr int32_t kClips = 5000;

std::shared_ptr<wndProject> ProjectOfClips() {
  tessabench::StartOffscreenApplication();
  std::shared_ptr<wndProject> w = wndProject::NewProjectWindow();
  ReelClassPtr library = w->GetDefaultLib();
  w->libs.push_back(library);
  w->CurLibID = library->id;
  auto poster = std::make_shared<platform::Picture>(84, 63);
  for (int32_t i = 0; i < kClips; ++i) {
    auto clip = std::make_shared<SpotClass>();
    clip->ID = std::to_string(1000000 + i);
    clip->spottitle = "Clip " + std::to_string((i * 7919) % kClips);
    clip->filename = "clip" + std::to_string(i) + ".mov";
    clip->mediatype = i % 5;
    clip->chapmarker = i % 10 == 0 ? "Chapter " + std::to_string(i) : "";
    clip->length = 4.0;
    clip->posterpic = poster;
    w->spots->SetValue(clip->ID, clip);
    library->spotid.push_back(clip->ID);
  }
  w->UpdateSpotLibraryListbox();
  w->focuscontrol = w->lbLibSpots.get();
  return w;
}

void SelectAll(wndProject& w) {
  for (int32_t row = 0; row < w.lbLibSpots->ListCount(); ++row) w.lbLibSpots->SetSelected(row, true);
}

void CloseProject(const std::shared_ptr<wndProject>& w) {
  w->SetProjectDirty(false);
  w->Close();
  platform::YieldToEventLoop();
}

void BM_SortByLabel(benchmark::State& state) {
  std::shared_ptr<wndProject> w = ProjectOfClips();
  for (auto _ : state) w->Sort(w->lbLibSpots.get(), (state.iterations() % 2) ? 1 : 5);
  CloseProject(w);
}
BENCHMARK(BM_SortByLabel)->Unit(benchmark::kMillisecond);

void BM_ShowToggleAll(benchmark::State& state) {
  std::shared_ptr<wndProject> w = ProjectOfClips();
  SelectAll(*w);
  for (auto _ : state) w->SpotToggleShow(w->lbLibSpots.get());
  CloseProject(w);
}
BENCHMARK(BM_ShowToggleAll)->Unit(benchmark::kMillisecond);

// A cut of every row, then its undo.
void BM_CutAllAndUndo(benchmark::State& state) {
  std::shared_ptr<wndProject> w = ProjectOfClips();
  for (auto _ : state) {
    SelectAll(*w);
    w->_mnuEditCut_Action();
    w->_EditUndo_Action();
  }
  CloseProject(w);
}
BENCHMARK(BM_CutAllAndUndo)->Unit(benchmark::kMillisecond);

// 5,000 clips pasted at the end of a list of 5,000, then taken back.
void BM_Paste5000AndUndo(benchmark::State& state) {
  std::shared_ptr<wndProject> w = ProjectOfClips();
  SelectAll(*w);
  w->_mnuEditCopy_Action();
  w->lbLibSpots->SetListIndex(-1);
  for (auto _ : state) {
    w->_mnuEditPaste_Action();
    w->_EditUndo_Action();
  }
  CloseProject(w);
}
BENCHMARK(BM_Paste5000AndUndo)->Unit(benchmark::kMillisecond);

// The paste alone, its undo step included.
void BM_Paste5000(benchmark::State& state) {
  std::shared_ptr<wndProject> w = ProjectOfClips();
  SelectAll(*w);
  w->_mnuEditCopy_Action();
  w->lbLibSpots->SetListIndex(-1);
  for (auto _ : state) {
    w->_mnuEditPaste_Action();
    state.PauseTiming();
    w->_EditUndo_Action();
    state.ResumeTiming();
  }
  CloseProject(w);
}
BENCHMARK(BM_Paste5000)->Unit(benchmark::kMillisecond);

void BM_InvertSelection(benchmark::State& state) {
  std::shared_ptr<wndProject> w = ProjectOfClips();
  for (auto _ : state) w->_mnuEditInvertSelection_Action();
  CloseProject(w);
}
BENCHMARK(BM_InvertSelection)->Unit(benchmark::kMillisecond);

}  // namespace
