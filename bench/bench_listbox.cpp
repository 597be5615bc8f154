// The list box with a project-sized list: adding 5,000 rows as a project refill does, and repainting
// a window of rows (the clip list shows about 40 at a time) with both paint events bound, as the
// project window's clip list paints its rows.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "platform/core/Color.h"
#include "platform/core/Graphics.h"
#include "platform/ui/Application.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Window.h"

namespace {

// Both benchmarks build a window holding one list box and fill it through the same row-adding
// helper. The first times clearing and refilling the list; the second fills it once, binds the
// paint handlers and times forced repaints. In each, showing the window and yielding to the event
// loop come before the timed loop, so that start-up work stays out of the figures.
constexpr int32_t kRows = 5000;
constexpr int32_t kVisibleRows = 40;
constexpr int32_t kRowHeight = 20;

class ListWindow : public platform::Window {
 public:
  ListWindow() {
    SetBounds(40, 40, 420, kVisibleRows * kRowHeight + 20);
    list.SetBounds(0, 0, 420, kVisibleRows * kRowHeight + 2);  // the frame takes a pixel each side
    list.SetDefaultRowHeight(kRowHeight);
    list.SetColumnType(0, platform::ListBox::TypeCheckbox);
    list.SetSelectionType(platform::ListBox::SelectionMultiple);
  }
  platform::ListBox list{*this};
};

// Expects an empty list, because the loop counter doubles as the index of the row just added. Two
// rows in three are checked: 0, 3 and 6 stay clear, while 1, 2, 4 and 5 are set.
void AddRows(platform::ListBox& list) {
  for (int32_t i = 0; i < kRows; ++i) {
    list.AddRow(std::string());
    list.SetCellTag(i, 0, std::to_string(1000000 + i));
    list.SetCellCheck(i, 0, i % 3 != 0);
  }
}

void BM_ListBoxAddRows(benchmark::State& state) {
  tessabench::StartOffscreenApplication();
  auto window = std::make_shared<ListWindow>();
  window->Show();
  platform::YieldToEventLoop();
  for (auto _ : state) {
    // Clearing is part of the measured time. The first pass finds no rows, and later ones discard
    // the 5,000 from the pass before.
    window->list.DeleteAllRows();
    AddRows(window->list);
    benchmark::DoNotOptimize(window->list.ListCount());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
  window->Close();
  platform::YieldToEventLoop();
}
BENCHMARK(BM_ListBoxAddRows)->Unit(benchmark::kMillisecond);

// state.range(0): 0 repaints the same rows, 1 scrolls by a page before each repaint.
void BM_ListBoxRepaintVisibleRows(benchmark::State& state) {
  tessabench::StartOffscreenApplication();
  auto window = std::make_shared<ListWindow>();
  platform::ListBox& list = window->list;
  AddRows(list);
  // Selects 715 rows (0, 7, 14 up to 4998), so a page of 40 holds five or six of them. This relies
  // on the multiple selection type set by the window.
  for (int32_t i = 0; i < kRows; i += 7) list.SetSelected(i, true);
  int64_t cells = 0;
  list.OnCellBackgroundPaint = [&](platform::Graphics& g, int32_t row, int32_t) {
    g.SetForeColor(row % 2 ? platform::Color{237, 243, 253} : platform::Color{255, 255, 255});
    g.FillRect(0, 0, g.Width(), g.Height());
    return false;
  };
  list.OnCellTextPaint = [&](platform::Graphics& g, int32_t row, int32_t, int32_t, int32_t) {
    ++cells;
    g.SetTextFont("Lucida Grande");
    g.SetBold(true);
    g.SetTextSize(12);
    g.DrawString("Clip " + std::to_string(row), 100, 15);
    g.SetBold(false);
    g.SetTextSize(11);
    g.SetForeColor(platform::Color{100, 100, 100});
    g.DrawString("0:12.5 (4.2 MB)", 100, 27);
    g.FillRoundRect(g.Width() - 60, 4, 50, 12, 7, 7);
    return false;
  };
  window->Show();
  platform::YieldToEventLoop();
  const bool scroll = state.range(0) != 0;
  int32_t position = 0;
  for (auto _ : state) {
    if (scroll) {
      // Wraps at 4,960, so a full page always follows the position: it runs 40, 80 up to 4920,
      // then returns to 0.
      position = (position + kVisibleRows) % (kRows - kVisibleRows);
      list.SetScrollPosition(position);
    }
    // Without scrolling, nothing else in the loop changes the list, so this request is what gives
    // UpdateNow cells to draw.
    list.InvalidateCell(-1, -1);
    window->UpdateNow();
  }
  state.counters["cells_per_repaint"] =
      benchmark::Counter(static_cast<double>(cells) / std::max<int64_t>(1, state.iterations()));
  window->Close();
  platform::YieldToEventLoop();
}
BENCHMARK(BM_ListBoxRepaintVisibleRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
