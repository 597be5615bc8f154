/*
 * Drives two list boxes in a shown window, partly by direct calls and partly by simulated mouse
 * and key input, then compares event logs, row texts, selections and painted pixels with expected
 * values. The fixture opens the window and runs the event loop before the test body, and its
 * helpers turn row numbers into points in the list. For drags, a replaceable performer receives
 * the drag item in the middle of the simulated mouse movement; tests keep a copy and hand it to a
 * drop helper, or drop it from inside the performer. Many handlers capture test locals by
 * reference, so the order in which handlers are replaced and state is reset matters.
 */
#include "platform/ui/ListBox.h"

#include <gtest/gtest.h>

#include <functional>

#include <algorithm>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/FileType.h"
#include "platform/core/FolderItem.h"
#include "platform/core/Graphics.h"
#include "platform/core/Picture.h"
#include "platform/ui/Application.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/Window.h"
#include "support/ListBoxDriver.h"
#include "support/TestEnvironment.h"
#include "support/UiScript.h"

namespace {

using platform::Color;
using platform::DragItem;
using platform::ListBox;
using tessatest::kCommand;
using tessatest::kShift;

// Both lists are constructed with the window as owner before the constructor body runs, so the
// body can already set their bounds. They stand side by side without overlapping: the first spans
// x 10 to 310, the second 320 to 600.
class ListWindow : public platform::Window {
 public:
  ListWindow() {
    SetBounds(60, 60, 620, 420);
    list.SetBounds(10, 10, 300, 300);
    other.SetBounds(320, 10, 280, 300);
  }
  ListBox list{*this};
  ListBox other{*this};
};

// Google Test builds a new fixture object for each test, so rows, handlers and accepted drop types
// do not carry over from one test to the next.
class ListBoxTest : public testing::Test {
 protected:
  void SetUp() override {
    window->Show();
    platform::YieldToEventLoop();
  }
  void TearDown() override {
    // The performer is set through a free function and not on the window, so it would outlast the
    // fixture. Clearing it here keeps a callback that refers to a finished test's locals from
    // being called later.
    platform::SetDragPerformerForTesting(nullptr);
    window->Close();
    platform::YieldToEventLoop();
  }
  // Appends to whatever is there and numbers from r0 on each call, so a test that refills a list
  // first deletes its rows to keep text and index in step.
  void Fill(ListBox& target, int32_t count) {
    for (int32_t i = 0; i < count; ++i) target.AddRow("r" + std::to_string(i));
  }
  std::vector<std::string> Texts(ListBox& target) {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < target.ListCount(); ++i) texts.push_back(target.Cell(i, 0));
    return texts;
  }
  // Walks the rows from the top, so the result is in ascending row order whatever order the rows
  // were selected in.
  std::vector<int32_t> SelectedRows(ListBox& target) {
    std::vector<int32_t> rows;
    for (int32_t i = 0; i < target.ListCount(); ++i)
      if (target.Selected(i)) rows.push_back(i);
    return rows;
  }
  // The cell point lies at the left of the cell, where a check-box column has its box. The default
  // dx of 40 moves the click past the box onto the text; a dx of 0 hits the box itself.
  void Click(ListBox& target, int32_t row, int32_t column = 0, int32_t modifiers = 0, int32_t dx = 40) {
    int32_t x = 0, y = 0;
    tessatest::ListCellPoint(target, row, column, x, y);
    tessatest::ListClick(target, x + dx, y, modifiers);
  }
  // Presses on a row and moves far enough to start a drag; returns what the drag carried.
  DragItem DragFrom(ListBox& target, int32_t row, bool* started = nullptr) {
    DragItem captured;
    bool ran = false;
    // The performer runs while the simulated mouse moves, so these references to locals are still
    // valid. The item is copied because the caller uses it after the drag is over.
    platform::SetDragPerformerForTesting([&](DragItem& item) {
      captured = item;
      ran = true;
    });
    int32_t x = 0, y = 0;
    tessatest::ListCellPoint(target, row, 0, x, y);
    tessatest::ListPress(target, x + 40, y);
    // Thirty pixels down with the button held is what turns the press into a drag. If the list
    // starts none, the performer does not run, `ran` stays false and the caller gets an empty
    // item.
    tessatest::ListMove(target, x + 40, y + 30, true);
    tessatest::ListRelease(target, x + 40, y + 30);
    platform::SetDragPerformerForTesting(nullptr);
    if (started) *started = ran;
    return captured;
  }
  // The list point on the boundary above `row` (where a drop inserts before it).
  void BoundaryPoint(ListBox& target, int32_t row, int32_t& x, int32_t& y) {
    tessatest::ListCellPoint(target, row, 0, x, y);
    // The cell point is at the row's vertical middle, so half a row height up is its top edge.
    // With a height of 18 the point moves up by 9.
    y -= target.RowHeight() / 2;
    x += 40;
  }

  // Must stay declared before the two references: members are initialised in declaration order,
  // and the references bind to lists inside this window.
  std::shared_ptr<ListWindow> window = std::make_shared<ListWindow>();
  ListBox& list = window->list;
  ListBox& other = window->other;
};

// ---- rows, cells and tags

TEST_F(ListBoxTest, RowsCellsAndTagsFollowInsertionsAndRemovals) {
  list.SetColumnCount(3);
  list.AddRow("a0", "a1", "a2");
  list.AddRow("b0");
  // LastIndex is where the latest row went, not the count less one: inserting at 1 below answers 1
  // although there are then three rows.
  EXPECT_EQ(list.LastIndex(), 1);
  list.InsertRow(1, "mid");
  EXPECT_EQ(list.LastIndex(), 1);
  list.InsertRow(99, "end");  // past the end: appended
  // Three rows exist at this point (a0, mid, b0), so the request for 99 lands at index 3. A
  // negative index is clamped the other way, to 0.
  EXPECT_EQ(list.LastIndex(), 3);
  list.InsertRow(-5, "first");
  EXPECT_EQ(list.LastIndex(), 0);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"first", "a0", "mid", "b0", "end"}));
  EXPECT_EQ(list.Cell(1, 2), "a2");
  EXPECT_EQ(list.List(2), "mid");

  list.SetCellTag(1, 0, std::string("12345"));
  list.SetRowTag(1, 7);
  list.SetCellCheck(1, 0, true);
  list.SetCellBold(1, 1, true);
  // Removing "first" moves a0 from index 1 to 0. Its tags, check mark and bold cell must move
  // along, and the new row 1 must not show the check mark that was set under that index.
  list.RemoveRow(0);
  EXPECT_EQ(list.CellTag(0, 0).StringValue(), "12345");
  EXPECT_EQ(list.RowTag(0).IntegerValue(), 7);
  EXPECT_TRUE(list.CellCheck(0, 0));
  EXPECT_TRUE(list.CellBold(0, 1));
  EXPECT_FALSE(list.CellCheck(1, 0));

  // Outside the rows: empty values, writes ignored.
  EXPECT_EQ(list.Cell(99, 0), "");
  EXPECT_TRUE(list.CellTag(-1, 0).IsNull());
  list.SetCell(99, 0, "x");
  list.SetCellCheck(-1, 0, true);
  list.RemoveRow(99);
  // Five rows were added and one removed; the out-of-range writes and removal must neither create
  // nor delete a row.
  EXPECT_EQ(list.ListCount(), 4);

  list.DeleteAllRows();
  EXPECT_EQ(list.ListCount(), 0);
  EXPECT_EQ(list.LastIndex(), -1);
  EXPECT_EQ(list.ListIndex(), -1);
}

TEST_F(ListBoxTest, ColumnWidthsShareTheListWidthAsWritten) {
  // Each share is a part of what remains after the fixed columns. "2*,*" splits the space 2 to 1,
  // and "20,*,60" gives the middle column everything except 80 pixels.
  struct Case {
    std::string widths;
    int32_t columns;
    std::vector<double> expectedShares;  // negative: fixed pixels (the absolute value)
  };
  const Case cases[] = {
      {"20,*,60", 3, {-20, 1.0, -60}}, {"*", 1, {1.0}}, {"", 2, {0.5, 0.5}}, {"2*,*", 2, {2.0 / 3, 1.0 / 3}},
      {"30", 3, {-30, 0.5, 0.5}},  // columns without an entry share what is left
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("widths \"" + c.widths + "\"");
    list.SetColumnCount(c.columns);
    list.SetColumnWidths(c.widths);
    // The usable width depends on frame and scroll bar, so it is summed from the actual columns
    // instead of being written as a constant. With a total of 290, "30" over three columns leaves
    // 260, hence 130 for each of the other two.
    int32_t total = 0, fixed = 0;
    for (int32_t i = 0; i < c.columns; ++i) total += list.ColumnWidthActual(i);
    for (double share : c.expectedShares)
      if (share < 0) fixed += static_cast<int32_t>(-share);
    EXPECT_GT(total, 250);  // the whole list width, less frame and scroll bar
    EXPECT_LE(total, 300);
    for (int32_t i = 0; i < c.columns; ++i) {
      const double share = c.expectedShares[i];
      if (share < 0)
        EXPECT_EQ(list.ColumnWidthActual(i), static_cast<int32_t>(-share));
      else
        EXPECT_NEAR(list.ColumnWidthActual(i), (total - fixed) * share, 1.0);
    }
  }
  list.SetColumnCount(3);
  list.SetColumnWidths("20%,40%,40%");
  const int32_t total = list.ColumnWidthActual(0) + list.ColumnWidthActual(1) + list.ColumnWidthActual(2);
  // Percentages are taken of the whole width, and the wider tolerance allows for rounding in
  // several columns at once.
  EXPECT_NEAR(list.ColumnWidthActual(0), total * 0.2, 2.0);
  EXPECT_NEAR(list.ColumnWidthActual(1), total * 0.4, 2.0);
}

// ---- selection

TEST_F(ListBoxTest, SelectionFromCodeRaisesChangeOnlyWhenItChanges) {
  Fill(list, 6);
  int32_t changes = 0;
  list.OnChange = [&] { ++changes; };
  list.SetListIndex(2);
  EXPECT_EQ(changes, 1);
  list.SetListIndex(2);  // already so
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(list.SelCount(), 1);

  // Single selection: selecting another row replaces it.
  list.SetSelected(4, true);
  EXPECT_EQ(SelectedRows(list), (std::vector<int32_t>{4}));
  EXPECT_EQ(changes, 2);

  list.SetSelectionType(ListBox::SelectionMultiple);
  list.SetSelected(1, true);
  list.SetSelected(5, true);
  EXPECT_EQ(SelectedRows(list), (std::vector<int32_t>{1, 4, 5}));
  EXPECT_EQ(list.ListIndex(), 1);  // the first selected row
  EXPECT_EQ(list.SelCount(), 3);
  // Each of the two SetSelected calls raises its own event, taking the count from 2 to 4.
  EXPECT_EQ(changes, 4);

  list.RemoveRow(0);  // not selected: the selection moves up with its rows, no change event
  EXPECT_EQ(SelectedRows(list), (std::vector<int32_t>{0, 3, 4}));
  EXPECT_EQ(changes, 4);
  // Row 0 is selected now, since the selection was {0, 3, 4}. Its removal is a real change of
  // selection, and the remaining rows move up to {2, 3}, which makes 2 the first selected row.
  list.RemoveRow(0);  // selected
  EXPECT_EQ(list.SelCount(), 2);
  EXPECT_EQ(list.ListIndex(), 2);
  EXPECT_EQ(changes, 5);

  // An index of -1 clears the whole selection, and dropping two rows at once still raises one
  // event.
  list.SetListIndex(-1);
  EXPECT_EQ(list.SelCount(), 0);
  EXPECT_EQ(list.ListIndex(), -1);
  EXPECT_EQ(changes, 6);
}

TEST_F(ListBoxTest, ClicksSelectOneRowOrSeveralWithModifiers) {
  Fill(list, 8);
  list.SetSelectionType(ListBox::SelectionMultiple);
  Click(list, 1);
  Click(list, 3, 0, kCommand);
  Click(list, 5, 0, kCommand);
  EXPECT_EQ(SelectedRows(list), (std::vector<int32_t>{1, 3, 5}));
  Click(list, 3, 0, kCommand);  // toggles off
  EXPECT_EQ(SelectedRows(list), (std::vector<int32_t>{1, 5}));
  // The plain click drops {1, 5} and also makes row 2 the anchor, which the Shift click then
  // extends to row 6.
  Click(list, 2);
  Click(list, 6, 0, kShift);  // a range from the last click
  EXPECT_EQ(SelectedRows(list), (std::vector<int32_t>{2, 3, 4, 5, 6}));

  // A plain click on one of several selected rows keeps them until the button goes up (so that all
  // of them can be dragged), then selects that row alone.
  int32_t x = 0, y = 0;
  tessatest::ListCellPoint(list, 4, 0, x, y);
  tessatest::ListPress(list, x + 40, y);
  EXPECT_EQ(list.SelCount(), 5);
  tessatest::ListRelease(list, x + 40, y);
  EXPECT_EQ(SelectedRows(list), (std::vector<int32_t>{4}));

  // Below the last row: nothing selected.
  tessatest::ListClick(list, x + 40, 290);
  // The list is 300 high, so y = 290 lies below the eight rows as long as a row is under about 36
  // pixels high.
  EXPECT_EQ(list.SelCount(), 0);
}

TEST_F(ListBoxTest, MouseDownAndCellClickComeBeforeTheSelectionAndCanClaimTheClick) {
  // A true result from a handler claims the click. A claim by MouseDown skips CellClick and the
  // selection but brings a MouseUp; a claim by CellClick skips only the selection. MouseUp is not
  // raised when MouseDown returned false.
  struct Case {
    bool mouseDownClaims;
    bool cellClickClaims;
    std::vector<std::string> expectedLog;
    int32_t expectedListIndex;
  };
  const Case cases[] = {
      {false, false, {"MouseDown", "CellClick 3 0 old=1", "Change 3"}, 3},
      {false, true, {"MouseDown", "CellClick 3 0 old=1"}, 1},
      {true, false, {"MouseDown", "MouseUp"}, 1},
  };
  Fill(list, 6);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mouseDownClaims << c.cellClickClaims);
    // The previous pass left a handler that refers to its own `log`, which no longer exists. Going
    // back to row 1 from row 3 raises a change, so the handler has to be removed before the index
    // is reset.
    list.OnChange = nullptr;
    list.SetListIndex(1);
    std::vector<std::string> log;
    list.OnMouseDown = [&](int32_t, int32_t) {
      log.push_back("MouseDown");
      return c.mouseDownClaims;
    };
    list.OnMouseUp = [&](int32_t, int32_t) { log.push_back("MouseUp"); };
    list.OnCellClick = [&](int32_t row, int32_t column, int32_t x, int32_t y) {
      // The point is relative to the clicked cell, not to the list: for row 3 a list-relative y
      // would lie beyond one row height.
      EXPECT_GE(x, 0);
      EXPECT_GE(y, 0);
      EXPECT_LT(y, list.RowHeight());
      // The current index is logged to prove the order: it still reads 1 here, although the click
      // is on row 3.
      log.push_back("CellClick " + std::to_string(row) + " " + std::to_string(column) +
                    " old=" + std::to_string(list.ListIndex()));
      return c.cellClickClaims;
    };
    list.OnChange = [&] { log.push_back("Change " + std::to_string(list.ListIndex())); };
    Click(list, 3);
    EXPECT_EQ(log, c.expectedLog);
    EXPECT_EQ(list.ListIndex(), c.expectedListIndex);
  }
}

TEST_F(ListBoxTest, CheckBoxClickRaisesCellActionWithoutSelecting) {
  Fill(list, 4);
  list.SetColumnType(0, ListBox::TypeCheckbox);
  list.SetListIndex(0);
  std::vector<std::string> log;
  list.OnCellAction = [&](int32_t row, int32_t column) {
    // The check state is read inside the event, so the log proves that the cell has already been
    // toggled when the handler runs: "on" for the first click, "off" for the second.
    log.push_back("CellAction " + std::to_string(row) + " " + std::to_string(column) + " " +
                  (list.CellCheck(row, column) ? "on" : "off"));
  };
  list.OnChange = [&] { log.push_back("Change"); };

  Click(list, 2, 0, 0, /*dx=*/0);  // on the check box
  Click(list, 2, 0, 0, /*dx=*/0);
  EXPECT_EQ(log, (std::vector<std::string>{"CellAction 2 0 on", "CellAction 2 0 off"}));
  // Two clicks on the box in row 2 left the selection on row 0, and no Change was logged.
  EXPECT_EQ(list.ListIndex(), 0);

  log.clear();
  Click(list, 2, 0, 0, /*dx=*/60);  // beside it: an ordinary click
  EXPECT_EQ(log, (std::vector<std::string>{"Change"}));
  EXPECT_FALSE(list.CellCheck(2, 0));

  log.clear();
  list.SetCellCheck(3, 0, true);  // from code: no CellAction
  EXPECT_TRUE(list.CellCheck(3, 0));
  EXPECT_TRUE(log.empty());
}

TEST_F(ListBoxTest, DoubleClickFollowsTheSelectingClick) {
  Fill(list, 4);
  std::vector<std::string> log;
  list.OnChange = [&] { log.push_back("Change " + std::to_string(list.ListIndex())); };
  list.OnDoubleClick = [&] { log.push_back("DoubleClick " + std::to_string(list.ListIndex())); };
  int32_t x = 0, y = 0;
  tessatest::ListCellPoint(list, 2, 0, x, y);
  tessatest::ListClick(list, x + 40, y);
  // Row 2 is already selected by the first click, so the double click adds no second Change.
  tessatest::ListClick(list, x + 40, y, 0, /*doubleClick=*/true);
  EXPECT_EQ(log, (std::vector<std::string>{"Change 2", "DoubleClick 2"}));
}

TEST_F(ListBoxTest, KeysReachKeyDownFirstAndOtherwiseMoveTheSelection) {
  Fill(list, 5);
  list.SetListIndex(2);
  std::vector<int> codes;
  bool consume = false;
  // The code is recorded before the result is returned, so consumed keys are logged too. The cast
  // keeps it non-negative where char is signed.
  list.OnKeyDown = [&](const std::string& key) {
    codes.push_back(static_cast<unsigned char>(key[0]));
    return consume;
  };
  tessatest::ListType(list, tessatest::ListKey::Down);
  EXPECT_EQ(list.ListIndex(), 3);
  tessatest::ListType(list, tessatest::ListKey::Up);
  tessatest::ListType(list, tessatest::ListKey::Up);
  // The index goes 2, 3, 2, 1 with Down, Up, Up. The next Down is consumed by the handler and
  // leaves it at 1.
  EXPECT_EQ(list.ListIndex(), 1);
  consume = true;
  tessatest::ListType(list, tessatest::ListKey::Down);
  EXPECT_EQ(list.ListIndex(), 1);
  tessatest::ListType(list, tessatest::ListKey::Character, 's');
  tessatest::ListType(list, tessatest::ListKey::Return);
  // Arrow keys arrive as the control codes 31 (down) and 30 (up), Return as 13, and a typed letter
  // as itself.
  EXPECT_EQ(codes, (std::vector<int>{31, 30, 30, 31, 's', 13}));
}

TEST_F(ListBoxTest, ContextualMenuIsBuiltByTheOwnerAndItsChoiceDispatchedByName) {
  tessatest::DialogScript script;
  Fill(list, 4);
  list.SetListIndex(0);
  std::vector<std::string> log;
  bool dealtWith = false;
  // The point is in list coordinates, as RowFromXY expects. The log shows that the click has
  // already moved the selection from row 0 to row 2 before the menu is built, so a handler may
  // rely on the current row.
  list.OnConstructContextualMenu = [&](platform::MenuItem& base, int32_t x, int32_t y) {
    log.push_back("construct row " + std::to_string(list.RowFromXY(x, y)) + ", current " +
                  std::to_string(list.ListIndex()));
    base.Append(std::make_shared<platform::MenuItem>("mnuEditCopy", "Copy"));
    auto reveal = std::make_shared<platform::MenuItem>("mnuLB_RevealInFinder", "Reveal In Finder");
    reveal->SetCommandKey("R");
    base.Append(reveal);
    return dealtWith;
  };
  list.OnContextualMenuAction = [&](platform::MenuItem& item) { log.push_back("action " + item.Name()); };
  // Dispatch goes by the item's name, first to the window's handler and then to the list's own
  // event. The handler's true result does not hold back the second one.
  window->AddMenuHandler("mnuLB_RevealInFinder", [&] {
    log.push_back("window handler");
    return true;
  });
  // The answer is queued before the click because the menu is shown and answered during it. It is
  // matched by the item's visible text, while the handlers see its name.
  platform::Interaction::AnswerMenu("Reveal In Finder");
  int32_t x = 0, y = 0;
  tessatest::ListCellPoint(list, 2, 0, x, y);
  tessatest::ListContextClick(list, x + 40, y);
  EXPECT_EQ(log, (std::vector<std::string>{"construct row 2, current 2", "window handler",
                                           "action mnuLB_RevealInFinder"}));
  ASSERT_FALSE(platform::Interaction::History().empty());
  EXPECT_EQ(platform::Interaction::History().back().Items.size(), 2u);

  // A handler that deals with the request itself: no menu shows (an unscripted one would fail).
  log.clear();
  // The handler holds this flag by reference, so the same closure now returns true. It still
  // appends its items, but no menu follows and no action is logged.
  dealtWith = true;
  tessatest::ListContextClick(list, x + 40, y);
  EXPECT_EQ(log, (std::vector<std::string>{"construct row 2, current 2"}));
}

// ---- geometry

TEST_F(ListBoxTest, RowFromXYFollowsScrollingAndTheHeading) {
  Fill(list, 100);
  list.SetHasHeading(true);
  list.SetHeading(0, "Name");
  int32_t x = 0, y = 0;
  tessatest::ListCellPoint(list, 0, 0, x, y);
  EXPECT_EQ(list.RowFromXY(x, y), 0);
  // A y of 3 falls within the heading, which belongs to no row and so answers -1.
  EXPECT_EQ(list.RowFromXY(x, 3), -1);  // on the heading
  EXPECT_EQ(list.ColumnFromXY(x, y), 0);

  list.SetScrollPosition(10);
  EXPECT_EQ(list.ScrollPosition(), 10);
  // With row 10 scrolled to the top, points and row numbers must both include the scroll offset;
  // one row height further down is row 11.
  tessatest::ListCellPoint(list, 10, 0, x, y);
  EXPECT_EQ(list.RowFromXY(x, y), 10);
  EXPECT_EQ(list.RowFromXY(x, y + list.RowHeight()), 11);

  list.SetScrollPosition(1000);  // clamped: the last row shows at the bottom
  const int32_t last = list.ScrollPosition();
  // The limit depends on how many rows fit. The bounds say that fewer than 20 of the 100 rows are
  // in view, without fixing the row height.
  EXPECT_LT(last, 100);
  EXPECT_GT(last, 80);
  list.SetScrollPosition(-4);
  EXPECT_EQ(list.ScrollPosition(), 0);

  list.DeleteAllRows();
  Fill(list, 3);
  tessatest::ListCellPoint(list, 2, 0, x, y);
  EXPECT_EQ(list.RowFromXY(x, y + list.RowHeight()), -1);  // below the last row
}

TEST_F(ListBoxTest, DefaultRowHeightIsKeptOrFollowsTheText) {
  const int32_t automatic = list.RowHeight();
  EXPECT_GE(automatic, 14);
  list.SetDefaultRowHeight(60);
  EXPECT_EQ(list.RowHeight(), 60);
  // A value of -1 hands the height back to the text, so the larger text size set next can raise it
  // above the first measured height.
  list.SetDefaultRowHeight(-1);
  list.SetTextSize(24);
  EXPECT_GT(list.RowHeight(), automatic);
}

// ---- painting

bool IsRed(const Color& c) {
  // Limits instead of an exact match leave room for small colour shifts between painting and
  // reading the pixel.
  return c.Red > 200 && c.Green < 60 && c.Blue < 60;
}
bool IsDark(const Color& c) {
  // The sum can reach 765, so softened edges of black text still count: a grey of 90 sums to 270
  // and is dark, one of 110 sums to 330 and is not.
  return c.Red + c.Green + c.Blue < 300;
}

TEST_F(ListBoxTest, BackgroundPaintResultDecidesOverTheSelectionHighlight) {
  Fill(list, 4);
  list.SetListIndex(1);
  for (bool handled : {false, true}) {
    SCOPED_TRACE(handled ? "handled" : "not handled");
    std::vector<std::pair<int32_t, int32_t>> sizes;
    // The graphics object covers just the cell, so filling from 0, 0 over its width and height
    // paints that cell alone. The handler paints red in both passes and only its result differs.
    list.OnCellBackgroundPaint = [&](platform::Graphics& g, int32_t row, int32_t) {
      sizes.emplace_back(g.Width(), g.Height());
      g.SetForeColor(Color{255, 0, 0});
      g.FillRect(0, 0, g.Width(), g.Height());
      return handled;
    };
    platform::PicturePtr shot = tessatest::GrabList(list);
    ASSERT_TRUE(shot);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes[0].first, list.ColumnWidthActual(0));
    EXPECT_EQ(sizes[0].second, list.RowHeight());
    int32_t x = 0, y = 0;
    tessatest::ListCellPoint(list, 0, 0, x, y);
    // Sampling 150 pixels into the cell stays clear of the short row text, so the pixel shows
    // background.
    EXPECT_TRUE(IsRed(shot->Pixel(x + 150, y)));  // an unselected row: the owner's colour
    tessatest::ListCellPoint(list, 1, 0, x, y);
    // When the handler returned false, the list puts its highlight over the red; when it returned
    // true, the red stays. In neither case may the selected row look plain white.
    const Color selected = shot->Pixel(x + 150, y);
    EXPECT_EQ(IsRed(selected), handled);  // the selected row: highlight unless the owner took over
    EXPECT_NE(selected, (Color{255, 255, 255}));
  }
}

TEST_F(ListBoxTest, TextPaintGetsTheCellAndItsResultDecidesOverTheCellText) {
  list.SetColumnCount(2);
  list.SetColumnType(0, ListBox::TypeCheckbox);
  list.AddRow("WWWWWW", "WWWWWW");
  // Each call repaints the list and so runs the text handler again for both cells, which matters
  // for the call count checked further down.
  auto darkPixels = [&](int32_t column) {
    platform::PicturePtr shot = tessatest::GrabList(list);
    int32_t x = 0, y = 0;
    tessatest::ListCellPoint(list, 0, column, x, y);
    const int32_t left = x - 3, width = list.ColumnWidthActual(column);
    int32_t dark = 0;
    // Starting 20 pixels in skips the check box, whose outline would otherwise count as text. The
    // other edges are drawn in slightly so that cell borders stay out too: a row 18 high is
    // scanned from y - 8 up to, but not including, y + 8.
    for (int32_t px = left + 20; px < left + width - 2; ++px)
      for (int32_t py = y - list.RowHeight() / 2 + 1; py < y + list.RowHeight() / 2 - 1; ++py)
        if (IsDark(shot->Pixel(px, py))) ++dark;
    return dark;
  };
  EXPECT_GT(darkPixels(0), 10);  // the list's own text
  EXPECT_GT(darkPixels(1), 10);

  std::vector<std::string> calls;
  list.OnCellTextPaint = [&](platform::Graphics& g, int32_t row, int32_t column, int32_t x, int32_t y) {
    calls.push_back(std::to_string(row) + "," + std::to_string(column) + " w=" + std::to_string(g.Width()));
    EXPECT_GT(x, 0);
    EXPECT_GT(y, 0);
    EXPECT_LT(y, g.Height());
    // A text size of 0 stands for the list's own setting, so the handler starts from the list's
    // font and not from a size someone else left behind.
    EXPECT_EQ(g.TextSize(), 0);  // the list's own settings
    return column == 1;
  };
  EXPECT_GT(darkPixels(0), 10);
  // Has to come before the next darkPixels call, which repaints and adds two more entries. An
  // assertion is needed because the entries are indexed below.
  ASSERT_EQ(calls.size(), 2u);  // one call per cell and repaint
  EXPECT_EQ(darkPixels(1), 0);
  // The check-box column hands over only the area right of its box.
  EXPECT_LT(std::stoi(calls[0].substr(calls[0].find("w=") + 2)), list.ColumnWidthActual(0));
  EXPECT_EQ(calls[1], "0,1 w=" + std::to_string(list.ColumnWidthActual(1)));
}

TEST_F(ListBoxTest, AFailingPaintHandlerIsReportedOnceThenTheListDrawsOnItsOwn) {
  tessatest::DialogScript script;
  platform::Interaction::AnswerMessage(platform::DialogButton::Action, "broken painter");
  Fill(list, 3);
  int32_t calls = 0;
  list.OnCellTextPaint = [&](platform::Graphics&, int32_t, int32_t, int32_t, int32_t) -> bool {
    ++calls;
    throw std::runtime_error("broken painter");
  };
  // The count belongs to the application object and may already be above zero from earlier tests,
  // so only the increase is compared.
  const int32_t failures = platform::App().FailureCount();
  ASSERT_TRUE(tessatest::GrabList(list));
  ASSERT_TRUE(tessatest::GrabList(list));
  // Three rows and two repaints would make six calls. One call shows that the handler is dropped
  // at its first exception, already for the remaining rows of the same repaint.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(platform::App().FailureCount(), failures + 1);
}

// ---- dragging rows and reordering

TEST_F(ListBoxTest, ReorderIsAskedBeforeTheRowsMoveAndCanBeRefused) {
  list.SetEnableDragReorder(true);
  list.SetSelectionType(ListBox::SelectionMultiple);
  Fill(list, 6);
  // The refused pass goes first because it leaves the rows untouched; the allowed pass can then
  // expect the same starting order.
  for (bool refuse : {true, false}) {
    SCOPED_TRACE(refuse ? "refused" : "allowed");
    list.SetListIndex(1);
    std::vector<std::string> seen;
    list.OnDragReorderRows = [&](int32_t position, int32_t parent) {
      // The order is copied inside the handler to prove that it is asked while the rows are still
      // in their old places.
      seen = Texts(list);
      // The position counts rows before anything is taken out. Dropping row 1 in front of row 4
      // reports 4, but once r1 has left its old place it ends up at index 3.
      EXPECT_EQ(position, 4);
      EXPECT_EQ(parent, -1);
      return refuse;
    };
    bool started = false;
    DragItem item = DragFrom(list, 1, &started);
    ASSERT_TRUE(started);
    int32_t x = 0, y = 0;
    BoundaryPoint(list, 4, x, y);
    // A refused reorder still counts as a drop the list has taken, so the result is true in both
    // passes.
    EXPECT_TRUE(list.SimulateDrop(item, x, y));
    EXPECT_EQ(seen, (std::vector<std::string>{"r0", "r1", "r2", "r3", "r4", "r5"}));
    if (refuse) {
      EXPECT_EQ(Texts(list), seen);
    } else {
      EXPECT_EQ(Texts(list), (std::vector<std::string>{"r0", "r2", "r3", "r1", "r4", "r5"}));
      EXPECT_EQ(list.ListIndex(), 3);  // the selection moves with its row
    }
  }

  // Several rows go together, in their order, selection kept.
  list.DeleteAllRows();
  Fill(list, 6);
  list.OnDragReorderRows = nullptr;
  list.SetSelected(0, true);
  list.SetSelected(2, true);
  // The press lands on one of two selected rows, which keeps both selected, so r0 travels along
  // with r2.
  DragItem item = DragFrom(list, 2);
  int32_t x = 0, y = 0;
  BoundaryPoint(list, 5, x, y);
  // One row height below the top edge of row 5 is its bottom edge, so the rows go to the end.
  // Taking out r0 and r2 leaves four rows, and the moved ones become rows 4 and 5.
  EXPECT_TRUE(list.SimulateDrop(item, x, y + list.RowHeight()));  // below the last row: the end
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"r1", "r3", "r4", "r5", "r0", "r2"}));
  EXPECT_EQ(SelectedRows(list), (std::vector<int32_t>{4, 5}));

  // A reorder drag is the list's own: another list does not take it.
  EXPECT_FALSE(other.SimulateDrop(item, 20, 20));
}

TEST_F(ListBoxTest, DraggedRowsCarryTheItemsTheOwnerMadeToAnotherList) {
  list.SetEnableDrag(true);
  list.SetSelectionType(ListBox::SelectionMultiple);
  Fill(list, 5);
  for (int32_t row : {1, 3, 4}) list.SetSelected(row, true);
  int32_t dragRow = -1;
  list.OnDragRow = [&](DragItem& drag, int32_t row) {
    dragRow = row;
    int32_t n = 0;
    for (int32_t i = 0; i < list.ListCount(); ++i) {
      if (!list.Selected(i)) continue;
      // A drag begins with one item, so a further one is added only from the second selected row
      // on: three rows need two calls and give three items. Data set afterwards goes to the item
      // added last.
      if (n++ > 0) drag.AddItem(0, 0, 0, 0);
      drag.SetPrivateRawData("lvpd", "17\t" + list.Cell(i, 0));
    }
    return true;
  };
  bool started = false;
  DragItem item = DragFrom(list, 3, &started);
  ASSERT_TRUE(started);
  // The event names only the row under the mouse; a handler that wants the whole selection has to
  // collect it itself, as this one does.
  EXPECT_EQ(dragRow, 3);
  EXPECT_EQ(list.SelCount(), 3);  // a drag keeps the selection
  EXPECT_EQ(item.ItemCount(), 3);

  other.AcceptRawDataDrop("lvpd");
  std::vector<std::string> received;
  other.OnDropObject = [&](DragItem& drop, int32_t) {
    // The drop arrives positioned on its first item, so that item is read before the first
    // NextItem. A plain while loop would skip it.
    do {
      received.push_back(drop.RawDataAvailable("lvpd") ? drop.RawData("lvpd") : "-");
    } while (drop.NextItem());
  };
  EXPECT_TRUE(tessatest::DesktopDrop(other, item, 30, 30));
  EXPECT_EQ(received, (std::vector<std::string>{"17\tr1", "17\tr3", "17\tr4"}));

  // Another running copy of the program cannot read the private flavour: the drop is refused.
  received.clear();
  EXPECT_FALSE(tessatest::DesktopDrop(other, item, 30, 30, /*fromOtherProcess=*/true));
  EXPECT_TRUE(received.empty());

  // A handler that refuses the drag: nothing is dragged.
  list.OnDragRow = [](DragItem&, int32_t) { return false; };
  DragFrom(list, 3, &started);
  // DragFrom overwrites the flag, so the true from the earlier drag cannot hide a drag that
  // started by mistake.
  EXPECT_FALSE(started);
}

TEST_F(ListBoxTest, OwnRowsDroppedBackReorderThenReachDropObject) {
  // The clip list's set-up: rows dragged out and reordered, its own flavour accepted.
  list.SetEnableDrag(true);
  list.SetEnableDragReorder(true);
  list.AcceptRawDataDrop("lvpd");
  Fill(list, 4);
  list.SetListIndex(0);
  std::vector<std::string> log;
  // The list takes part twice in this drag: it moves its own rows and it also accepts the private
  // data that its own handler attaches here.
  list.OnDragRow = [&](DragItem& drag, int32_t) {
    drag.SetPrivateRawData("lvpd", "x");
    return true;
  };
  list.OnDragReorderRows = [&](int32_t position, int32_t) {
    // The top cell is logged in both handlers to show the order: it reads r0 while the reorder is
    // being asked, and r1 by the time DropObject runs, after r0 has moved in front of r2.
    log.push_back("reorder " + std::to_string(position) + " " + list.Cell(0, 0));
    return false;
  };
  list.OnDropObject = [&](DragItem& drop, int32_t) { log.push_back("drop " + list.Cell(0, 0)); };
  DragItem item = DragFrom(list, 0);
  int32_t x = 0, y = 0;
  BoundaryPoint(list, 2, x, y);
  EXPECT_TRUE(tessatest::DesktopDrop(list, item, x, y));
  EXPECT_EQ(log, (std::vector<std::string>{"reorder 2 r0", "drop r1"}));
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"r1", "r0", "r2", "r3"}));
}

TEST_F(ListBoxTest, ARowDragEndsWithDragEndWhereverItIsDropped) {
  list.SetEnableDrag(true);
  list.SetEnableDragReorder(true);
  list.AcceptRawDataDrop("lvpd");
  other.AcceptRawDataDrop("lvpd");
  Fill(list, 3);
  list.SetListIndex(0);
  std::vector<std::string> log;
  bool letGo = true;
  list.OnDragRow = [&](DragItem& drag, int32_t) {
    drag.SetPrivateRawData("lvpd", "x");
    return letGo;
  };
  list.OnDropObject = [&](DragItem&, int32_t) { log.push_back("own drop"); };
  other.OnDropObject = [&](DragItem&, int32_t) { log.push_back("other drop"); };
  list.OnDragEnd = [&] { log.push_back("end"); };

  struct Case {
    std::string where;
    // The drop runs as the drag performer, in the middle of the simulated mouse movement, so its
    // log entry comes before "end".
    std::function<void(DragItem&)> drop;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"dropped nowhere", [](DragItem&) {}, {"end"}},
      {"dropped on another list",
       [&](DragItem& item) { other.SimulateDrop(item, 20, 20); },
       {"other drop", "end"}},
      {"dropped back on its own list",
       [&](DragItem& item) { list.SimulateDrop(item, 20, 20); },
       {"own drop", "end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    log.clear();
    platform::SetDragPerformerForTesting(c.drop);
    int32_t x = 0, y = 0;
    tessatest::ListCellPoint(list, 0, 0, x, y);
    // The mouse sequence is written out here because DragFrom would replace the performer of this
    // case with its own.
    tessatest::ListPress(list, x + 40, y);
    tessatest::ListMove(list, x + 40, y + 30, true);
    tessatest::ListRelease(list, x + 40, y + 30);
    EXPECT_EQ(log, c.expected);
  }

  // A drag the owner refused never started, so it does not end either.
  log.clear();
  letGo = false;
  // Reordering is switched off as well, so that with the owner's refusal no kind of drag is left
  // to start.
  list.SetEnableDragReorder(false);
  DragFrom(list, 0);
  EXPECT_TRUE(log.empty());
}

TEST_F(ListBoxTest, ChangeTellsTheUsersSelectionFromCodes) {
  Fill(list, 3);
  std::vector<bool> fromUser;
  // The flag is meaningful only while the event runs, so it is stored from inside the handler.
  // Clicks and arrow keys give true, SetListIndex and SetSelected give false.
  list.OnChange = [&] { fromUser.push_back(list.ChangeFromUser()); };
  list.SetListIndex(0);
  Click(list, 1);
  tessatest::ListType(list, tessatest::ListKey::Down);
  list.SetSelected(0, true);
  EXPECT_EQ(fromUser, (std::vector<bool>{false, true, true, false}));
  EXPECT_FALSE(list.ChangeFromUser()) << "outside any event";
}

// ---- drops from outside

class ListBoxDropTest : public ListBoxTest {
 protected:
  // The base set-up runs first so that the window is already shown. The folder then holds three
  // files and one subfolder for the cases to choose from.
  void SetUp() override {
    ListBoxTest::SetUp();
    folder = tessatest::MakeTempFolder("listbox-drops");
    for (const char* name : {"clip.mov", "notes.txt", "project.TPJ"})
      std::ofstream(folder + "/" + name) << "data";
    // The extension is registered in lower case while the file on disk ends in .TPJ, so the
    // matching case below also proves that letter case is ignored.
    platform::RegisterFileType({"Tessaplay Project", ".tpj", "TPpj", "TPap"});
    platform::FolderItem::FromPath(folder + "/sub")->CreateAsFolder();
  }
  std::string folder;
};

TEST_F(ListBoxDropTest, FilesAreTakenByTheirType) {
  struct Case {
    std::string accepts;
    std::string file;
    bool taken;
  };
  const Case cases[] = {
      {"special/any", "clip.mov", true},
      {"special/any", "notes.txt", true},
      {"special/any", "sub", true},
      {"video/quicktime", "clip.mov", true},
      {"video/quicktime", "notes.txt", false},
      {"special/folder", "sub", true},
      {"special/folder", "clip.mov", false},
      {"Tessaplay Project;video/quicktime", "clip.mov", true},
      {"Tessaplay Project", "project.TPJ", true},
      {"Tessaplay Project", "clip.mov", false},
      {"", "clip.mov", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.accepts + " <- " + c.file);
    // All cases share one list, so types accepted for an earlier case have to be cleared. The case
    // with an empty string then leaves the list accepting nothing.
    other.NoDrops();
    if (!c.accepts.empty()) other.AcceptFileDrop(c.accepts);
    // Stays empty when the handler does not run, so the comparison below also shows that a refused
    // drop raises no event.
    std::string received;
    other.OnDropObject = [&](DragItem& drop, int32_t) {
      if (drop.FolderItemAvailable()) received = drop.FolderItem()->AbsolutePath();
    };
    const std::string path = folder + "/" + c.file;
    EXPECT_EQ(tessatest::FileManagerDrop(other, {path}, 20, 20), c.taken);
    EXPECT_EQ(received, c.taken ? path : "");
  }
}

TEST_F(ListBoxDropTest, SeveralFilesArriveAsItemsInOrderWithTheirDropPoint) {
  other.AcceptFileDrop("special/any");
  std::vector<std::string> names;
  // The row starts at -2 because -1 is a real answer of RowFromXY; a handler that did not run
  // cannot be mistaken for a drop outside the rows.
  int32_t dropTop = -1, rowUnder = -2, action = -1;
  other.OnDropObject = [&](DragItem& drop, int32_t dropAction) {
    action = dropAction;
    dropTop = drop.DropTop();
    // The drop point is in the list's own coordinates and can go straight to RowFromXY.
    rowUnder = other.RowFromXY(drop.DropLeft(), drop.DropTop());
    do names.push_back(drop.FolderItem()->Name());
    while (drop.NextItem());
  };
  Fill(other, 3);
  int32_t x = 0, y = 0;
  tessatest::ListCellPoint(other, 1, 0, x, y);
  EXPECT_TRUE(tessatest::FileManagerDrop(other, {folder + "/notes.txt", folder + "/clip.mov"}, x, y));
  EXPECT_EQ(names, (std::vector<std::string>{"notes.txt", "clip.mov"}));
  EXPECT_EQ(dropTop, y);
  EXPECT_EQ(rowUnder, 1);
  // Taken as a copy, never a move: a file manager must not remove the user's files afterwards.
  EXPECT_EQ(action, DragItem::DragActionCopy);
  names.clear();
  // A source that permits only a move is refused outright, since the list takes files only as
  // copies.
  EXPECT_FALSE(tessatest::FileManagerDrop(other, {folder + "/clip.mov"}, x, y, "", /*moveOnly=*/true));
  EXPECT_TRUE(names.empty());
}

TEST_F(ListBoxDropTest, TextAndPlainRawDataAreTakenWhenAccepted) {
  std::string text;
  other.OnDropObject = [&](DragItem& drop, int32_t) { text = drop.TextAvailable() ? drop.Text() : "(none)"; };
  // The same text is refused before AcceptTextDrop and taken after it, so the acceptance is what
  // decides.
  EXPECT_FALSE(tessatest::FileManagerDrop(other, {}, 20, 20, "hello"));
  other.AcceptTextDrop();
  EXPECT_TRUE(tessatest::FileManagerDrop(other, {}, 20, 20, "hello"));
  EXPECT_EQ(text, "hello");

  // Plain (not private) raw data may come from another copy of the program.
  other.AcceptRawDataDrop("abcd");
  DragItem item;
  // The length is given because the middle byte is zero; built from the literal alone, the string
  // would end after one byte. The comparison below then proves that data past a zero byte arrives.
  item.SetRawData("abcd", std::string("\x01\x00\x02", 3));
  std::string raw;
  other.OnDropObject = [&](DragItem& drop, int32_t) { raw = drop.RawData("abcd"); };
  EXPECT_TRUE(tessatest::DesktopDrop(other, item, 20, 20, /*fromOtherProcess=*/true));
  EXPECT_EQ(raw, std::string("\x01\x00\x02", 3));
}

// ---- many rows

TEST_F(ListBoxTest, FiveThousandRowsKeepTheirSelectionAndDraw) {
  list.SetSelectionType(ListBox::SelectionMultiple);
  list.SetColumnType(0, ListBox::TypeCheckbox);
  int32_t changes = 0;
  list.OnChange = [&] { ++changes; };
  for (int32_t i = 0; i < 5000; ++i) {
    list.AddRow("row " + std::to_string(i));
    list.SetCellTag(i, 0, std::to_string(i));
    // Ticking from code raises no Change, so the events counted below come from the selection
    // alone.
    list.SetCellCheck(i, 0, i % 3 == 0);
  }
  for (int32_t i = 1; i < 5000; i += 2) list.SetSelected(i, true);
  EXPECT_EQ(list.SelCount(), 2500);
  EXPECT_EQ(list.ListIndex(), 1);
  // One event for each of the 2500 odd rows: selecting in a loop is not gathered into a single
  // change.
  EXPECT_EQ(changes, 2500);
  list.RemoveRow(1);
  // Row 1 was the first selected row. Once it is gone, the old row 3 stands at index 2, still
  // selected and still carrying its tag "3".
  EXPECT_EQ(list.ListIndex(), 2);
  EXPECT_EQ(list.CellTag(2, 0).StringValue(), "3");

  int32_t painted = 0;
  list.OnCellTextPaint = [&](platform::Graphics&, int32_t row, int32_t, int32_t, int32_t) {
    ++painted;
    // Proves that rows far above the view are not even offered to the handler.
    EXPECT_GE(row, 4900);
    return false;
  };
  // With 4999 rows left, 4990 is too far down to fill the view, so the position is clamped and
  // rows before 4990 appear too, as the limit of 4900 allows.
  list.SetScrollPosition(4990);
  ASSERT_TRUE(tessatest::GrabList(list));
  EXPECT_GT(painted, 5);
  EXPECT_LT(painted, 40);  // only the rows in view are drawn
  int32_t x = 0, y = 0;
  // One row was removed, so the last index is 4998 and not 4999.
  tessatest::ListCellPoint(list, 4998, 0, x, y);
  EXPECT_EQ(list.RowFromXY(x, y), 4998);  // scrolled as far as the last row
}

}  // namespace
