// Mouse, keys and check boxes of the clip list, on a real project window: the edit corner, the
// cursor bands, double clicks by kind, the key table (with the whole-row swap) and check-box
// changes undone and redone against the whole project.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/wndEditor.h"
#include "model/SpotClass.h"
#include "model/UndoEngineClass.h"
#include "model/UndoableEventClass.h"
#include "platform/core/Keyboard.h"
#include "platform/core/System.h"
#include "platform/ui/Interaction.h"
#include "project_window/ProjectWindowFixture.h"
#include "services/Language.h"
#include "support/ListBoxDriver.h"
#include "support/UiScript.h"
#include "support/app/ProjectSnapshot.h"
#include "titles/wndTitleSmall.h"

namespace {

const bool installed = tessatest::InstallUnscriptedDialogCheck();

using Ids = std::vector<std::string>;
using platform::Keyboard;

// Answers the next modal window, which must be a clip editor, with its Cancel button.
void CancelNextEditor(int32_t& opened) {
  // The answer waits until a modal window opens. ASSERT_NE leaves only this lambda, so with a
  // wrong window `opened` stays 0 and the caller's own count fails too. `opened` is held by
  // reference and must live until the window has been answered.
  platform::Interaction::AnswerWindow([&opened](const platform::DialogRequest& request) {
    auto* editor = dynamic_cast<wndEditor*>(request.ModalWindow);
    ASSERT_NE(editor, nullptr);
    ++opened;
    editor->btnCancel.Push();
  });
}

// The tests either call the window's handlers directly, to pin exact coordinates and return
// values, or drive the list with clicks and keys, to prove that input reaches those handlers.
class ClipListInputTest : public pwtest::ProjectWindowFixture {
 protected:
  void SetUp() override {
    ProjectWindowFixture::SetUp();
    Keyboard::ReleaseAll();
  }
  void TearDown() override {
    Keyboard::ReleaseAll();
    ProjectWindowFixture::TearDown();
  }
  // Four clips: movie "m" checked, title card "t" unchecked, silence "s" checked, sound "a" checked.
  void FourClips() {
    // "t" is the only unchecked clip, so its box shows whether the checks moved along with the
    // rows.
    NewClip("m", SpotClass::kMovie, 5, true);
    NewClip("t", SpotClass::kTitle, 3, false);
    NewClip("s", SpotClass::kSilence, 2, true);
    NewClip("a", SpotClass::kSound, 4, true);
    w->UpdateSpotLibraryListbox();
    w->SetProjectDirty(false);
  }
  // A fresh list of the four clips with the current row (-1 none) and the search term set.
  void SetUpCase(int32_t current, const std::string& search) {
    w->undo->reset();
    w->SearchTerm.clear();
    for (const char* id : {"m", "t", "s", "a"}) {
      auto clip = w->ID2Spot(id);
      // An earlier case may have deleted a clip, as backspace does with "m"; it is made again
      // under the same ID.
      if (!clip) NewClip(id);
    }
    // Written after the missing clips are made, so it fixes the order and also takes out a
    // duplicate that an earlier case added.
    library->spotid = {"m", "t", "s", "a"};
    // Kind and check are set again on every clip, because a remade one has only NewClip's defaults
    // and a toggle case leaves its change behind.
    w->ID2Spot("m")->mediatype = SpotClass::kMovie;
    w->ID2Spot("t")->mediatype = SpotClass::kTitle;
    w->ID2Spot("s")->mediatype = SpotClass::kSilence;
    w->ID2Spot("a")->mediatype = SpotClass::kSound;
    w->ID2Spot("m")->show = true;
    w->ID2Spot("t")->show = false;
    w->ID2Spot("s")->show = true;
    w->ID2Spot("a")->show = true;
    w->UpdateSpotLibraryListbox();
    list->SetListIndex(current);
    // The term is set only after the list is rebuilt, so all four rows stay listed while the term
    // is in force.
    w->SearchTerm = search;
    w->SetProjectDirty(false);
  }
  // Undo then redo the last step, checking the whole project each way.
  void ExpectUndoRedo(const std::string& before, const std::string& after) {
    ASSERT_TRUE(w->undo->undoexecute());
    tessatest::ExpectSameProject(before, tessatest::DescribeProject(*w));
    ASSERT_TRUE(w->undo->redoexecute());
    tessatest::ExpectSameProject(after, tessatest::DescribeProject(*w));
  }
};

TEST_F(ClipListInputTest, EditCornerOfTheCurrentRow) {
  FourClips();
  list->SetListIndex(0);
  const int32_t width = list->Width();
  struct Case {
    int32_t row, x, y;
    bool opens;
  };
  // The corner takes x above width - 30 and y below 30, both limits excluded. So width - 29 with y
  // 29 opens the editor, while x at width - 30 or y at 30 does not. The last case hits the corner
  // of row 1, which is not the current row.
  const std::vector<Case> cases = {
      {0, width - 30, 29, false}, {0, width - 29, 30, false}, {0, width - 30, 30, false},
      {0, width - 29, 29, true},  {0, 5, 5, false},           {1, width - 29, 29, false},
  };
  const std::string before = tessatest::DescribeProject(*w);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
    const int32_t beeps = platform::BeepCount();
    int32_t opened = 0;
    // An answer is queued only where the editor should open, so in the other cases `opened` has
    // nothing that could raise it.
    if (c.opens) CancelNextEditor(opened);
    // The handler returns false even when it opened the editor.
    EXPECT_FALSE(w->lbLibSpots_CellClick(c.row, 0, c.x, c.y));
    // The clip editor opens (and is cancelled, which changes nothing).
    EXPECT_EQ(opened, c.opens ? 1 : 0);
    EXPECT_EQ(platform::BeepCount(), beeps);
    EXPECT_FALSE(w->Editing);
  }
  tessatest::ExpectSameProject(before, tessatest::DescribeProject(*w));
  EXPECT_EQ(list->ListIndex(), 0);
}

// Return and the edit corner open the clip editor on a title card too (the double click has the
// title editor); pressed and clicked through the list as the user does.
TEST_F(ClipListInputTest, ReturnAndEditCornerOpenTheClipEditorOnATitleCard) {
  FourClips();
  const std::string before = tessatest::DescribeProject(*w);
  struct Case {
    std::string what;
    int32_t row;
    bool corner;  // else Return
    bool opens;
  };
  const std::vector<Case> cases = {
      {"Return on a title card", 1, false, true},
      {"edit corner of a title card", 1, true, true},
      {"Return on a movie", 0, false, true},
      {"Return on a silence beeps", 2, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Keyboard::ReleaseAll();
    list->SetListIndex(c.row);
    // Return is typed into the list as a key press, so the list is given the focus first.
    list->SetFocus();
    const int32_t beeps = platform::BeepCount();
    int32_t opened = 0;
    if (c.opens) CancelNextEditor(opened);
    if (c.corner) {
      int32_t x = 0, y = 0;
      tessatest::ListCellPoint(*list, c.row, 0, x, y);
      // Taking 3 off x and half a row off y leads back to the row's top left corner. From there
      // the click goes 10 pixels in from the right edge and 10 down, well inside the edit corner.
      tessatest::ListClick(*list, x - 3 + list->Width() - 10, y - list->RowHeight() / 2 + 10);
    } else {
      tessatest::ListType(*list, tessatest::ListKey::Return);
    }
    EXPECT_EQ(opened, c.opens ? 1 : 0);
    // A silence has no clip editor, so Return on it gives one beep and opens nothing.
    EXPECT_EQ(platform::BeepCount(), beeps + (c.opens ? 0 : 1));
    EXPECT_FALSE(w->Editing);
    EXPECT_EQ(list->ListIndex(), c.row);
  }
  tessatest::ExpectSameProject(before, tessatest::DescribeProject(*w));

  // OK writes what was edited into the card, which stays a title card of its length.
  SpotClassPtr card = w->ID2Spot("t");
  // `card` points at the live clip and shows the edited values after OK, while the clone keeps
  // those from before, so the two can be compared field by field.
  const SpotClassPtr was = card->clone();
  list->SetListIndex(1);
  platform::Interaction::AnswerWindow([](const platform::DialogRequest& request) {
    auto* editor = dynamic_cast<wndEditor*>(request.ModalWindow);
    ASSERT_NE(editor, nullptr);
    // Only the chapter marker is changed in the window, so any other field that differs afterwards
    // was altered by opening the editor or by OK.
    editor->efchapmarker.SetText("Intro");
    editor->btnOK.Push();
  });
  tessatest::ListType(*list, tessatest::ListKey::Return);
  EXPECT_FALSE(w->Editing);
  EXPECT_EQ(card->chapmarker, "Intro");
  EXPECT_EQ(card->mediatype, SpotClass::kTitle);
  EXPECT_DOUBLE_EQ(card->intime, was->intime);
  EXPECT_DOUBLE_EQ(card->length, was->length);
  EXPECT_DOUBLE_EQ(card->speed, was->speed);
  EXPECT_EQ(card->editmode, was->editmode);
  EXPECT_EQ(card->tracknum, was->tracknum);
  // OK marks the project as changed, unlike the cancelled editors above.
  EXPECT_TRUE(w->ProjectDirty);
}

TEST_F(ClipListInputTest, CursorBandsAtTheTopOfEveryRow) {
  // The splitter cursor covers the first 4 pixels of each 60 pixel row: 63 is 3 pixels into the
  // second row and counts, 64 is 4 pixels in and does not, and 121 is 1 pixel into the third.
  for (const auto& [y, splitter] : std::vector<std::pair<int32_t, bool>>{
           {0, true}, {3, true}, {4, false}, {59, false}, {60, true}, {63, true}, {64, false}, {121, true}}) {
    w->lbLibSpots_MouseMove(10, y);
    EXPECT_EQ(list->MouseCursor(),
              splitter ? platform::MouseCursor::SplitterVertical : platform::MouseCursor::Arrow)
        << y;
  }
}

TEST_F(ClipListInputTest, DoubleClicksByKind) {
  tessatest::DialogScript script;
  FourClips();
  const std::string before = tessatest::DescribeProject(*w);
  struct Case {
    std::string what;
    int32_t row;
    bool option;
    int32_t beeps;
    bool editor;
  };
  // The clip editor and the title editor open and are cancelled, Option shows the clip alone in the
  // viewer; none of them changes the project.
  const std::vector<Case> cases = {
      {"no current row", -1, false, 0, false},
      {"a movie opens the clip editor", 0, false, 0, true},
      {"a title card opens the title editor", 1, false, 0, false},
      {"a silence beeps", 2, false, 1, false},
      {"Option: the clip alone in the viewer", 0, true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    list->SetListIndex(c.row);
    // The double click handler gets no arguments, so Option can reach it only through the keyboard
    // state.
    Keyboard::SetModifierState(false, c.option, false);
    const int32_t beeps = platform::BeepCount();
    int32_t opened = 0;
    if (c.editor) CancelNextEditor(opened);
    // The title card opens another window class than the clip editor, so it needs its own answer;
    // CancelNextEditor would fail on it.
    if (c.row == 1 && !c.option)
      platform::Interaction::AnswerWindow([](const platform::DialogRequest& request) {
        auto* editor = dynamic_cast<wndTitleSmall*>(request.ModalWindow);
        ASSERT_NE(editor, nullptr);
        editor->OKCancelButtonGroup1_CancelButtonPressed();
      });
    w->lbLibSpots_DoubleClick();
    EXPECT_EQ(platform::BeepCount(), beeps + c.beeps);
    EXPECT_EQ(opened, c.editor ? 1 : 0);
    EXPECT_FALSE(w->Editing);
  }
  tessatest::ExpectSameProject(before, tessatest::DescribeProject(*w));

  // A double click with the mouse reaches the handler through the list.
  Keyboard::ReleaseAll();
  // The last case left Option down, and with it held the double click would go to the viewer
  // instead of opening the editor.
  int32_t x = 0, y = 0;
  tessatest::ListCellPoint(*list, 0, 0, x, y);
  const int32_t beeps = platform::BeepCount();
  int32_t opened = 0;
  CancelNextEditor(opened);
  // As with a real mouse, a single click comes first and the second one carries the double click
  // flag. Both land 40 pixels right of the cell point, clear of the check box.
  tessatest::ListClick(*list, x + 40, y);
  tessatest::ListClick(*list, x + 40, y, tessatest::kNoModifier, true);
  EXPECT_EQ(platform::BeepCount(), beeps);
  EXPECT_EQ(opened, 1);
}

TEST_F(ClipListInputTest, KeyTable) {
  struct Case {
    std::string what;
    int32_t current;  // -1: no row selected
    std::string search;
    std::string key;
    bool command, option;
    // True only for the three keys refused under a search term. Keys that do act, such as the
    // Option-arrow swaps, still return false.
    bool consumed;
    Ids rows;                  // afterwards
    std::vector<bool> checks;  // afterwards
    int32_t beeps;
    bool dirty;
    // Not tied to `dirty`: the right arrow marks the project as changed but adds no undo step.
    int32_t undoSteps;
  };
  const Ids start{"m", "t", "s", "a"};
  const std::vector<bool> startChecks{true, false, true, true};
  // The handler receives a key as a one-character string, so the arrows and Return are given by
  // their character codes.
  const std::string up(1, char(30)), down(1, char(31)), ret(1, char(13)), right(1, char(29));
  // Option-down on row 0 swaps "m" (checked) with "t" (unchecked), so the checks turn from true,
  // false, true, true into false, true, true, true. Option-up on row 2 swaps "s" with "t" and
  // gives true, true, false, true. On the first and last row there is no neighbour to swap with,
  // so nothing changes.
  const std::vector<Case> cases = {
      {"no row selected", -1, "", down, false, true, false, start, startChecks, 0, false, 0},
      {"search term: arrows refused", 0, "m", down, false, false, true, start, startChecks, 0, false, 0},
      {"search term: space refused", 0, "m", " ", false, false, true, start, startChecks, 0, false, 0},
      {"search term: Return refused", 0, "m", ret, false, false, true, start, startChecks, 0, false, 0},
      {"Option-up on the first row", 0, "", up, false, true, false, start, startChecks, 0, false, 0},
      {"Option-down on the last row", 3, "", down, false, true, false, start, startChecks, 0, false, 0},
      {"Option-down swaps whole rows",
       0,
       "",
       down,
       false,
       true,
       false,
       {"t", "m", "s", "a"},
       {false, true, true, true},
       0,
       true,
       1},
      {"Option-up swaps whole rows",
       2,
       "",
       up,
       false,
       true,
       false,
       {"m", "s", "t", "a"},
       {true, true, false, true},
       0,
       true,
       1},
      {"plain down is the list's", 0, "", down, false, false, false, start, startChecks, 0, false, 0},
      {"Command-S is no show toggle", 0, "", "S", true, false, false, start, startChecks, 0, false, 0},
      {"d without Command", 0, "", "d", false, false, false, start, startChecks, 0, false, 0},
      {"r without Command", 0, "", "r", false, false, false, start, startChecks, 0, false, 0},
      {"space without a preview", 0, "", " ", false, false, false, start, startChecks, 0, false, 0},
      {"enter is not in the table", 0, "", std::string(1, char(3)), false, false, false, start, startChecks,
       0, false, 0},
      // Return opens the clip editor; cancelled, it changes nothing.
      {"Return: the clip editor", 0, "", ret, false, false, false, start, startChecks, 0, false, 0},
      {"right arrow: add to reel", 0, "", right, false, false, false, start, startChecks, 0, true, 0},
      {"backspace: delete",
       0,
       "",
       std::string(1, char(8)),
       false,
       false,
       false,
       {"t", "s", "a"},
       {false, true, true},
       0,
       true,
       1},
      {"s: show toggle", 0, "", "s", false, false, false, start, {false, false, true, true}, 0, true, 1},
      // "*" stands for the copy's new clip ID.
      {"Command-d: duplicate",
       0,
       "",
       "d",
       true,
       false,
       false,
       {"*", "m", "t", "s", "a"},
       {true, true, false, true, true},
       0,
       true,
       1},
      {"Command-r: reveal", 0, "", "r", true, false, false, start, startChecks, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUpCase(c.current, c.search);
    // Made only for cases that show the search term message, and held by a pointer so that it
    // lives past the key press until Verify is called.
    std::unique_ptr<tessatest::DialogScript> script;
    if (c.consumed) {
      script = std::make_unique<tessatest::DialogScript>();
      platform::Interaction::AnswerMessage(platform::DialogButton::Action, Language::LNG_SEARCHTERMCLEAR());
    }
    // The handler is passed only the key, so Command and Option have to be in the keyboard state
    // before the call.
    Keyboard::SetModifierState(c.command, c.option, false);
    const int32_t beeps = platform::BeepCount();
    const int32_t steps = w->undo->undocount();
    int32_t opened = 0;
    // The case is recognised by its text, as the swap cases are further down by the word "swaps",
    // so renaming a case in the table has to be matched here.
    const bool opens = c.what == "Return: the clip editor";
    if (opens) CancelNextEditor(opened);
    EXPECT_EQ(w->lbLibSpots_KeyDown(c.key), c.consumed);
    EXPECT_EQ(opened, opens ? 1 : 0);
    Keyboard::ReleaseAll();
    if (script) script->Verify();
    w->SearchTerm.clear();
    Ids rows = RowIDs();
    // The copy's ID is new on every run, so that row is masked where the table has "*". The other
    // rows are compared as they are, and a missing or extra row still fails by length.
    for (size_t i = 0; i < rows.size() && i < c.rows.size(); ++i)
      if (c.rows[i] == "*") rows[i] = "*";
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(RowChecks(), c.checks);
    EXPECT_EQ(platform::BeepCount(), beeps + c.beeps);
    EXPECT_EQ(w->ProjectDirty, c.dirty);
    EXPECT_EQ(w->undo->undocount(), steps + c.undoSteps);
    if (c.undoSteps == 1 && c.what.find("swaps") != std::string::npos) {
      EXPECT_EQ(w->undo->getevent(w->undo->pos)->tag, Language::LNG_REORDER());
      EXPECT_EQ(library->spotid, c.rows) << "the library takes the swapped order at once";
    }
  }
}

TEST_F(ClipListInputTest, OptionArrowSwapUndoneAndRedoneWithTheListsOwnMove) {
  FourClips();
  list->SetListIndex(1);
  const std::string before = tessatest::DescribeProject(*w);
  Keyboard::SetModifierState(false, true, false);
  // The key goes through the list this time. The handler returns false for a swap, so the list
  // goes on to handle the arrow itself.
  tessatest::ListType(*list, tessatest::ListKey::Down, 0, tessatest::kOption);
  Keyboard::ReleaseAll();
  EXPECT_EQ(RowIDs(), (Ids{"m", "s", "t", "a"}));
  EXPECT_EQ(RowChecks(), (std::vector<bool>{true, true, false, true}));
  // "t" moved from row 1 to row 2, and the selection must move by that one row only, although both
  // the swap and the list act on the key.
  EXPECT_EQ(list->ListIndex(), 2) << "the selection follows the moved clip";
  EXPECT_TRUE(w->ProjectDirty);
  const std::string after = tessatest::DescribeProject(*w);
  ExpectUndoRedo(before, after);
}

// Clicks on the check boxes as the user makes them, plain and with Option held: undo gives back the
// whole project as it was before the click (every box, the selection), redo the state after it.
TEST_F(ClipListInputTest, CheckBoxClicksUndoneAndRedone) {
  struct Case {
    std::string what;
    int32_t row;
    bool option;
    std::vector<bool> checks;  // after the click
    int32_t undoType;
  };
  // A plain click changes one clip and is stored as a clip edit. An Option-click leaves only the
  // clicked row checked, whatever its box showed before, and is stored as a list step because it
  // changes several clips.
  const std::vector<Case> cases = {
      {"plain click unchecks row 0", 0, false, {false, false, true, true}, UndoableEventClass::kClipEdit},
      {"plain click checks row 1", 1, false, {true, true, true, true}, UndoableEventClass::kClipEdit},
      {"Option-click on the checked row 2", 2, true, {false, false, true, false}, UndoableEventClass::kList},
      {"Option-click on the unchecked row 1",
       1,
       true,
       {false, true, false, false},
       UndoableEventClass::kList},
  };
  const Ids ids = {"m", "t", "s", "a"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUpCase(-1, "");
    // Rows 0 and 3 are selected so that an Option-click has a selection to narrow down to the
    // clicked row, and undo has two rows to bring back.
    list->SetSelected(0, true);
    list->SetSelected(3, true);
    const std::string before = tessatest::DescribeProject(*w);
    int32_t x = 0, y = 0;
    // The cell point lies on the check box itself, so the click needs no offset.
    tessatest::ListCellPoint(*list, c.row, 0, x, y);
    if (c.option) Keyboard::SetModifierState(false, true, false);
    tessatest::ListClick(*list, x, y, c.option ? tessatest::kOption : tessatest::kNoModifier);
    Keyboard::ReleaseAll();
    EXPECT_EQ(RowChecks(), c.checks);
    // The boxes and the clips' own flags are checked separately, since a box could change without
    // its clip.
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(w->ID2Spot(ids[i])->show, c.checks[i]) << ids[i];
    if (c.option) {
      EXPECT_EQ(list->SelCount(), 1);
      EXPECT_TRUE(list->Selected(c.row));
    }
    EXPECT_TRUE(w->ProjectDirty);
    ASSERT_EQ(w->undo->undocount(), 1);
    EXPECT_EQ(w->undo->getevent(0)->type, c.undoType);
    EXPECT_EQ(w->undo->getevent(0)->tag, Language::LNG_EDIT());
    // The second snapshot is taken as the argument, before the call undoes anything, so it holds
    // the state right after the click.
    ExpectUndoRedo(before, tessatest::DescribeProject(*w));
  }
}

}  // namespace
