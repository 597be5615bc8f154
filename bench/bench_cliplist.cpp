// The project window's clip list at project size: 5,000 clip rows of every kind (movies and pictures
// with posters, sounds, silences, title cards; chapter pills, video-over runs, offline and looping
// clips), painted by the window's own handlers.
//
// BM_ClipListScrollFrames scrolls through the whole list three rows per frame (a scroll-wheel notch)
// and repaints each frame; its counters give the mean and the slowest frame in milliseconds (the
// target: every frame under 16 ms). BM_ClipListSelectAllAndDragReorder selects all rows and drags
// them to the end of the list, with its undo step and the write-back when the drag ends (target:
// under 100 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "model/ReelClass.h"
#include "model/SpotClass.h"
#include "model/TitleSettingsClass.h"
#include "model/UndoEngineClass.h"
#include "platform/core/Color.h"
#include "platform/core/Graphics.h"
#include "platform/core/Picture.h"
#include "platform/ui/Application.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/ListBox.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"
#include "support/ListBoxDriver.h"

namespace {

constexpr int32_t kRows = 5000;

std::shared_ptr<wndProject> MakeProject() {
  tessabench::StartOffscreenApplication();
  Globals::SetDefaultUserColors();
  Globals::TrackNames = {"Music", "Narration", "Effects 1", "Effects 2"};
  auto w = wndProject::NewProjectWindow();
  w->SetBounds(40, 40, 420, 900);
  w->Resize();
  ReelClassPtr library = w->GetDefaultLib();
  w->libs.push_back(library);
  w->CurLibID = library->id;
  auto poster = std::make_shared<platform::Picture>(80, 60);
  poster->Graphics().SetForeColor(platform::Color{40, 90, 160});
  poster->Graphics().FillRect(0, 0, 80, 60);
  for (int32_t i = 0; i < kRows; ++i) {
    auto clip = std::make_shared<SpotClass>();
    clip->ID = std::to_string(1000000 + i);
    clip->mediatype = i % 5;
    clip->spottitle = "Clip number " + std::to_string(i);
    clip->filename = "clip_" + std::to_string(i) + ".mov";
    clip->length = 4.0 + i % 7;
    clip->speed = i % 11 == 0 ? 1.5 : 1.0;
    clip->filesize = 1024 * 1024 * (1 + i % 40);
    clip->moviespecs = i % 13 == 0 ? "MPEG1 Muxed" : "Photo JPEG, 640 x 480, Millions";
    clip->show = i % 9 != 0;
    clip->editmode = i % 6 < 2 ? 1 : 0;
    clip->tracknum = i % 4;
    clip->loops = i % 3 == 0;
    clip->offline = i % 17 == 0;
    if (i % 4 == 0) clip->chapmarker = "Chapter " + std::to_string(i) + ": the long way round the bay";
    if (clip->mediatype <= SpotClass::kPicture) clip->posterpic = poster;
    if (clip->mediatype == SpotClass::kTitle) {
      clip->titles = std::make_shared<TitleSettingsClass>();
      clip->titles->text = "Title\rcard " + std::to_string(i);
    }
    w->spots->SetValue(clip->ID, clip);
    library->spotid.push_back(clip->ID);
  }
  w->UpdateSpotLibraryListbox();
  w->Show();
  platform::YieldToEventLoop();
  return w;
}

void BM_ClipListScrollFrames(benchmark::State& state) {
  auto w = MakeProject();
  platform::ListBox& list = *w->lbLibSpots;
  list.SetListIndex(2);
  for (int32_t i = 0; i < kRows; i += 5) list.SetSelected(i, true);
  double slowest = 0, total = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    for (int32_t position = 0; position < kRows; position += 3) {
      const auto start = std::chrono::steady_clock::now();
      list.SetScrollPosition(position);
      list.InvalidateCell(-1, -1);
      w->UpdateNow();
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      slowest = std::max(slowest, ms);
      total += ms;
      ++frames;
    }
  }
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["mean_frame_ms"] = total / std::max<int64_t>(1, frames);
  state.counters["slowest_frame_ms"] = slowest;
  w->SetProjectDirty(false);
  w->Close();
  platform::YieldToEventLoop();
}
BENCHMARK(BM_ClipListScrollFrames)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ClipListSelectAllAndDragReorder(benchmark::State& state) {
  auto w = MakeProject();
  platform::ListBox& list = *w->lbLibSpots;
  list.SetScrollPosition(0);
  w->UpdateNow();
  int32_t x = 0, y = 0;
  tessatest::ListCellPoint(list, 0, 0, x, y);
  const int32_t endY = list.Height() - 3;  // below the last row shown: the rows go to the end
  for (auto _ : state) {
    state.PauseTiming();
    list.SetListIndex(-1);
    w->undo->reset();
    state.ResumeTiming();
    // Select all, then drag from the first row and drop on the list.
    for (int32_t i = 0; i < kRows; ++i) list.SetSelected(i, true);
    platform::SetDragPerformerForTesting(
        [&](platform::DragItem& item) { list.SimulateDrop(item, x + 40, endY); });
    tessatest::ListPress(list, x + 40, y);
    tessatest::ListMove(list, x + 40, y + 30, true);
    tessatest::ListRelease(list, x + 40, y + 30);
    platform::SetDragPerformerForTesting(nullptr);
    benchmark::DoNotOptimize(w->undo->undocount());
  }
  if (w->undo->undocount() != 1) state.SkipWithError("the drag recorded no undo step");
  w->SetProjectDirty(false);
  w->Close();
  platform::YieldToEventLoop();
}
BENCHMARK(BM_ClipListSelectAllAndDragReorder)->Unit(benchmark::kMillisecond);

}  // namespace
