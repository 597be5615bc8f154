// Start-up: from creating the application object to the start-up project window shown, offscreen,
// with a preferences file that asks for a new project and an agreement already accepted. The first
// run is cold (the menu bar, the file types and the fonts are made for the first time); the warm runs
// repeat it in the same process.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/App.h"
#include "app/MenuBar1.h"
#include "bench/BenchSupport.h"
#include "model/FileTypes.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"
#include "services/Prefs.h"

namespace {

void WriteStartupPrefs() {
  Prefs::apppref = nullptr;
  Prefs::SaveAppPref(20, "0001");  // the agreement of version 0.1 accepted
  Prefs::SaveAppPref(Prefs::kPrefStartupProject, 1);
  Prefs::SavePrefFile();
  Prefs::apppref = nullptr;
}

void CloseProjects() {
  for (const std::shared_ptr<wndProject>& w :
       std::vector<std::shared_ptr<wndProject>>(Globals::OpenProjects)) {
    w->SetProjectDirty(false);
    w->Close();
  }
  platform::YieldToEventLoop();
  Globals::OpenProjects.clear();
  Prefs::apppref = nullptr;
}

void StartUp(benchmark::State& state) {
  tessabench::StartOffscreenApplication();
  WriteStartupPrefs();
  for (auto _ : state) {
    auto app = std::make_unique<App>();
    FileTypes::_Initialize();
    app->SetVersion(0, 1, 0);
    app->SetMenuBar(&MenuBar1::Instance());
    _ApplicationAddMenuHandlers(*app);
    app->Open();
    if (Globals::OpenProjects.size() != 1 || !Globals::OpenProjects.front()->Visible())
      state.SkipWithError("no start-up project window");
    state.PauseTiming();
    CloseProjects();
    app.reset();
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(StartUp)->Name("StartUp/cold")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(StartUp)->Name("StartUp/warm")->Iterations(20)->Unit(benchmark::kMillisecond);
