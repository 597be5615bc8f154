// The title windows' own work: the menu text list rebuilt over 5,000 clips, and the title editor's
// Preview click up to the first frame the player shows, for a 10-second scrolling-credits title at
// the player's size.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "model/ReelClass.h"
#include "model/SpotClass.h"
#include "model/TitleSettingsClass.h"
#include "platform/media/MoviePlaybackEngine.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"
#include "titles/wndMenuText.h"
#include "titles/wndTitleSmall.h"

namespace {

void BM_MenuTextRefresh5000(benchmark::State& state) {
  tessabench::StartOffscreenApplication();
  auto w = wndProject::NewProjectWindow();
  ReelClassPtr library = w->GetDefaultLib();
  w->libs.push_back(library);
  w->CurLibID = library->id;
  for (int i = 0; i < 5000; ++i) {
    auto clip = std::make_shared<SpotClass>();
    clip->ID = "c" + std::to_string(i);
    clip->mediatype = SpotClass::kMovie;
    clip->spottitle = "Clip number " + std::to_string(i);
    // Clips 0, 3, 6 and so on get a chapter name, 1,667 of the 5,000; the others have an empty
    // one.
    clip->chapmarker = i % 3 == 0 ? "Chapter " + std::to_string(i) : "";
    clip->filename = clip->ID + ".mov";
    clip->keywords = "holiday, beach";
    clip->length = 3.5 + i % 60;
    // Clips 0, 4, 8 and so on are not shown, 1,250 in all; 417 of them, the multiples of 12, also
    // have a chapter name.
    clip->show = i % 4 != 0;
    // The clip is stored under its ID, and the library lists that same ID, so the two must match.
    w->spots->SetValue(clip->ID, clip);
    library->spotid.push_back(clip->ID);
  }
  w->UpdateSpotLibraryListbox();
  auto m = platform::NewWindow<wndMenuText>();
  // A raw pointer that does not keep the project alive: w must outlive m, hence m is closed first
  // below.
  m->src = w.get();
  m->Open();
  m->LoadSettingString("");
  m->changing = false;
  for (auto _ : state) {
    m->RefreshListbox();
    benchmark::DoNotOptimize(m->lb.ListCount());
  }
  m->Close();
  w->SetProjectDirty(false);
  w->Close();
}
BENCHMARK(BM_MenuTextRefresh5000)->Unit(benchmark::kMillisecond);

void BM_PreviewToFirstFrameCredits10s(benchmark::State& state) {
  tessabench::StartOffscreenApplication();
  auto editor = platform::NewWindow<wndTitleSmall>();
  editor->Open();
  editor->mts = std::make_shared<TitleSettingsClass>();
  editor->popStyle.SetListIndex(2);
  editor->popSize.SetListIndex(4);
  editor->efTitleLen.SetText("10");
  editor->EditField1.SetText(
      "Directed by\nSomeone\n\nMusic by\nSomeone Else\n\nCamera\nA Third Person\n\nThe End");
  for (auto _ : state) {
    // The handler is called directly, so no event-loop wait is timed.
    editor->btnPreview_Action();
    // Asking for the frame at time 0 inside the timed part counts the making of the first picture
    // too.
    benchmark::DoNotOptimize(editor->MoviePlayer1.Engine().FrameAt(0.0));
    // Stopping the player is left out of the timing, yet done each round so the next preview
    // starts from a stopped player.
    state.PauseTiming();
    editor->MoviePlayer1.Stop();
    state.ResumeTiming();
  }
  editor->Close();
}
BENCHMARK(BM_PreviewToFirstFrameCredits10s)->Unit(benchmark::kMillisecond);

}  // namespace
