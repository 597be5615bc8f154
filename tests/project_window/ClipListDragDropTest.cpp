// Drag and drop on the clip list across two real project windows: the "lvpd" items a row drag
// carries, copies dropped on another window (appended, or with Option at the row under the mouse),
// drops back on the own list, refusals under a search term, unknown windows, dropped folders
// imported in the preference's order, and the drag source cleared however a drag ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/MenuBar1.h"
#include "model/SpotClass.h"
#include "model/UndoEngineClass.h"
#include "model/UndoableEventClass.h"
#include "platform/core/FolderItem.h"
#include "platform/core/Keyboard.h"
#include "platform/core/Text.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/Interaction.h"
#include "project_window/ProjectWindowFixture.h"
#include "services/Globals.h"
#include "services/Language.h"
#include "services/Prefs.h"
#include "support/FileTestHelpers.h"
#include "support/ListBoxDriver.h"
#include "support/MediaFixtures.h"
#include "support/MenuDriver.h"
#include "support/TestEnvironment.h"
#include "support/UiScript.h"
#include "support/app/ProjectSnapshot.h"

namespace {

// Initialised at namespace scope, so the installer runs before the first test of this file starts.
const bool installed = tessatest::InstallUnscriptedDialogCheck();

using Ids = std::vector<std::string>;
using platform::DragItem;
using platform::Keyboard;

// Gives every test two open windows. `w` lists clips "10" to "14", so row n holds the clip with ID
// 10 + n, and `other` lists "1" and "2". Tests start a row drag with DragRows and do the drop
// inside its callback, while the drag is still running.
class ClipListDragDropTest : public pwtest::ProjectWindowFixture {
 protected:
  // The base fixture goes first because it supplies `w`, `list` and `library`. Keys are released
  // so that a modifier left down by an earlier test cannot change how a drag starts.
  void SetUp() override {
    ProjectWindowFixture::SetUp();
    Keyboard::ReleaseAll();
    for (const char* id : {"10", "11", "12", "13", "14"}) NewClip(id);
    // Rows 3 and 4 get one odd property each, so a drag of rows 1, 3 and 4 covers a plain clip, an
    // unchecked one and the buffer clip.
    w->ID2Spot("13")->show = false;
    w->ID2Spot("14")->useasbufer = true;
    w->UpdateSpotLibraryListbox();
    // The dirty mark is cleared last, after all the setup changes, so a later ProjectDirty can be
    // put down to the drag alone.
    w->SetProjectDirty(false);

    // The second project is put together by hand: its default library has to be in `libs` and be
    // the current one before the list is filled from it.
    other = wndProject::NewProjectWindow();
    otherLib = other->GetDefaultLib();
    other->libs.push_back(otherLib);
    other->CurLibID = otherLib->id;
    for (const char* id : {"1", "2"}) {
      auto clip = std::make_shared<SpotClass>();
      clip->ID = id;
      // A clip is entered twice, in `spots` under its ID and in the library's `spotid`, which
      // gives the row order.
      other->spots->SetValue(id, clip);
      otherLib->spotid.push_back(id);
    }
    other->UpdateSpotLibraryListbox();
    other->SetProjectDirty(false);
  }
  // The performer, the key state and the drag source are global and would carry over into the next
  // test. `other` is marked unchanged before Close, so it closes as a project with nothing to
  // save.
  void TearDown() override {
    platform::SetDragPerformerForTesting(nullptr);
    Keyboard::ReleaseAll();
    Globals::glb_dragsource = nullptr;
    if (other && !other->IsClosed()) {
      other->SetProjectDirty(false);
      other->Close();
    }
    ProjectWindowFixture::TearDown();
  }

  // Drags the selected rows of `from` by pressing on `row` and moving; `drop` gets the drag.
  void DragRows(wndProject& from, int32_t row, const std::function<void(DragItem&)>& drop,
                bool option = false) {
    // The performer takes the place of the real drag and runs inside the ListMove call below. It
    // keeps a copy of the item for checks after the drag, then releases all keys, so a drop that
    // needs Option has to press it again in its own callback.
    platform::SetDragPerformerForTesting([&](DragItem& item) {
      captured = item;
      Keyboard::ReleaseAll();
      drop(item);
    });
    // Option is given both as keyboard state here and as the modifier of the press, so code
    // reading either one sees it held.
    if (option) Keyboard::SetModifierState(false, true, false);
    int32_t x = 0, y = 0;
    tessatest::ListCellPoint(*from.lbLibSpots, row, 0, x, y);
    // The cell point itself lies on the check box, so the press is 40 pixels to its right, where
    // it grabs the row and toggles nothing.
    tessatest::ListPress(*from.lbLibSpots, x + 40, y, option ? tessatest::kOption : tessatest::kNoModifier);
    tessatest::ListMove(*from.lbLibSpots, x + 40, y + 30, true);
    tessatest::ListRelease(*from.lbLibSpots, x + 40, y + 30);
    // The performer holds references to this call's parameters, so it must be gone before the
    // function returns.
    platform::SetDragPerformerForTesting(nullptr);
    Keyboard::ReleaseAll();
  }
  // Setting the index to -1 first drops the old selection, and the rows are then added one by one.
  // Callers of DragRows press on one of the rows selected here.
  void SelectRows(const std::vector<int32_t>& rows) {
    list->SetListIndex(-1);
    for (int32_t r : rows) list->SetSelected(r, true);
  }
  // Column 0 of each row carries the clip ID as its cell tag, so this reads the order the list
  // shows, not the one the library stores.
  Ids OtherRows() const {
    Ids ids;
    for (int32_t r = 0; r < other->lbLibSpots->ListCount(); ++r)
      ids.push_back(other->lbLibSpots->CellTag(r, 0).StringValue());
    return ids;
  }

  std::shared_ptr<wndProject> other;
  ReelClassPtr otherLib;
  // Copy of the last drag's item, so that its contents can still be read once DragRows has
  // returned.
  DragItem captured;
};

TEST_F(ClipListDragDropTest, ARowDragCarriesOneItemPerSelectedRow) {
  SelectRows({1, 3, 4});
  platform::ListBox* sourceDuringDrag = nullptr;
  // The drag source is sampled inside the callback because it is null again by the time DragRows
  // returns.
  DragRows(*w, 3,
           [&](DragItem&) { sourceDuringDrag = static_cast<platform::ListBox*>(Globals::glb_dragsource); });
  EXPECT_EQ(sourceDuringDrag, list);
  ASSERT_EQ(captured.ItemCount(), 3);
  // Each item's payload is the source window's handle, a tab and the clip ID, so clip "11" travels
  // as the handle followed by "\t11". A drop uses the handle to find the window that owns the
  // clip.
  const std::string handle = platform::Str(static_cast<int64_t>(w->Handle()));
  // Rewind goes back to the first item and NextItem steps on by one, so the items are compared in
  // row order: rows 1, 3 and 4 are clips 11, 13 and 14.
  captured.Rewind();
  for (const char* id : {"11", "13", "14"}) {
    EXPECT_EQ(captured.RawData("lvpd"), handle + "\t" + id);
    EXPECT_FALSE(captured.FolderItemAvailable()) << "files only with Option";
    captured.NextItem();
  }
  EXPECT_FALSE(w->ProjectDirty) << "starting a drag changes nothing";
  EXPECT_EQ(Globals::glb_dragsource, nullptr) << "cleared when the drag ended outside every list";
}

TEST_F(ClipListDragDropTest, OptionDragCarriesTheMediaFiles) {
  const std::string path = tessatest::MediaFixturePath(tessatest::MediaFixture::Png);
  w->ID2Spot("11")->path = path;
  SelectRows({1});
  DragRows(
      *w, 1, [](DragItem&) {}, /*option=*/true);
  captured.Rewind();
  ASSERT_TRUE(captured.FolderItemAvailable());
  // Both sides go through FolderItem, so a different spelling of the same path does not fail the
  // test.
  EXPECT_EQ(captured.FolderItem()->AbsolutePath(), platform::FolderItem::FromPath(path)->AbsolutePath());
}

TEST_F(ClipListDragDropTest, CopiesDroppedOnAnotherWindow) {
  // The copies are named by the label of the clip they copy ("c" + its ID).
  for (const char* id : {"11", "13", "14"}) w->ID2Spot(id)->spottitle = std::string("c") + id;
  struct Case {
    std::string what;
    bool option;
    int32_t dropRow;  // the row under the mouse; -1 below the last row
    Ids rows;
  };
  // In the second case each copy goes in at row 1 and pushes the earlier ones down: c11 first,
  // then c13 above it, then c14 above both, which gives c14, c13, c11. The first case drops over
  // row 0 and still appends, since the row under the mouse counts only with Option.
  const std::vector<Case> cases = {
      {"appended without Option", false, 0, {"1", "2", "c11", "c13", "c14"}},
      {"Option over the second row: reversed at that row", true, 1, {"1", "c14", "c13", "c11", "2"}},
      {"Option below the last row: appended", true, -1, {"1", "2", "c11", "c13", "c14"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // With the history emptied, each case can expect exactly one undo step at index 0.
    other->undo->reset();
    other->AskedAspect = true;  // the movie settings question after a drop is not what this checks
    other->UpdateSpotLibraryListbox();
    // Row 0 starts out selected, so the check that only new rows are selected also proves that the
    // drop took the old selection away.
    other->lbLibSpots->SetListIndex(0);
    other->SetProjectDirty(false);
    // The snapshot comes after the list, selection and dirty mark are set, as undo has to lead
    // back to exactly this state.
    const std::string before = tessatest::DescribeProject(*other);
    SelectRows({1, 3, 4});
    int32_t x = 20, y = 0;
    if (c.dropRow >= 0) {
      tessatest::ListCellPoint(*other->lbLibSpots, c.dropRow, 0, x, y);
    } else {
      // Five pixels above the list's lower edge is empty space here, because two rows do not fill
      // the list.
      y = other->lbLibSpots->Height() - 5;
    }
    DragRows(*w, 3, [&](DragItem& item) {
      // DragRows has just released all keys, so this press makes Option held at the drop although
      // the drag began without it.
      if (c.option) Keyboard::SetModifierState(false, true, false);
      EXPECT_TRUE(tessatest::DesktopDrop(*other->lbLibSpots, item, x, y));
    });
    const Ids rows = OtherRows();
    // New IDs cannot be known beforehand, so copies are listed by title and the two old clips by
    // ID.
    Ids named;
    for (int32_t r = 0; r < static_cast<int32_t>(rows.size()); ++r) {
      const std::string& id = rows[static_cast<size_t>(r)];
      SpotClassPtr clip = other->ID2Spot(id);
      ASSERT_NE(clip, nullptr);
      const bool isCopy = id != "1" && id != "2";
      named.push_back(isCopy ? clip->spottitle : id);
      EXPECT_EQ(other->lbLibSpots->Selected(r), isCopy) << "only the new rows are selected";
      // The box has to agree with the clip's own flag, also for the copy of clip 13, which is
      // unchecked.
      EXPECT_EQ(other->lbLibSpots->CellCheck(r, 0), clip->show);
      if (!isCopy) continue;
      EXPECT_EQ(w->ID2Spot(id), nullptr) << "a new ID";
      EXPECT_FALSE(clip->useasbufer) << "a copy is never the buffer clip";
    }
    EXPECT_EQ(named, c.rows);
    EXPECT_EQ(otherLib->spotid, rows) << "written back";
    EXPECT_TRUE(other->ProjectDirty);
    EXPECT_FALSE(w->ProjectDirty);
    EXPECT_TRUE(w->ID2Spot("14")->useasbufer) << "the original keeps its mark";
    EXPECT_EQ(Globals::glb_dragsource, nullptr);
    // Three copied clips make one undo step, so a single undo removes them all.
    ASSERT_EQ(other->undo->undocount(), 1);
    EXPECT_EQ(other->undo->getevent(0)->tag, Language::LNG_IMPORTING());
    const std::string after = tessatest::DescribeProject(*other);
    ASSERT_TRUE(other->undo->undoexecute());
    tessatest::ExpectSameProject(before, tessatest::DescribeProject(*other));
    ASSERT_TRUE(other->undo->redoexecute());
    tessatest::ExpectSameProject(after, tessatest::DescribeProject(*other));
    // Leave the other project as it was for the next case.
    ASSERT_TRUE(other->undo->undoexecute());
  }
}

TEST_F(ClipListDragDropTest, RowsDroppedBackOnTheirListOnlyReorder) {
  SelectRows({0});
  int32_t x = 0, y = 0;
  tessatest::ListCellPoint(*list, 2, 0, x, y);
  // The cell point is halfway down the row, so half a row height more lands on the lower edge of
  // row 2. Clip "10" leaves row 0 and settles after "12", giving 11, 12, 10, 13, 14.
  y += list->RowHeight() / 2;  // the boundary below row 2
  DragRows(*w, 0, [&](DragItem& item) { EXPECT_TRUE(tessatest::DesktopDrop(*list, item, x + 40, y)); });
  EXPECT_EQ(RowIDs(), (Ids{"11", "12", "10", "13", "14"}));
  EXPECT_EQ(RowChecks(), (std::vector<bool>{true, true, true, false, true})) << "check boxes move with rows";
  // The item carries the same payload as a drag to another window, but on the own list it moves
  // the row and adds no clip.
  EXPECT_EQ(w->spots->Count(), 5);
  EXPECT_TRUE(w->ProjectDirty);
  EXPECT_EQ(library->spotid, RowIDs()) << "the library takes the new order once the drag ends";
  EXPECT_EQ(Globals::glb_dragsource, nullptr);
  ASSERT_EQ(w->undo->undocount(), 1);
  EXPECT_EQ(w->undo->getevent(0)->tag, Language::LNG_REORDER());
  const std::string after = tessatest::DescribeProject(*w);
  ASSERT_TRUE(w->undo->undoexecute());
  EXPECT_EQ(RowIDs(), (Ids{"10", "11", "12", "13", "14"}));
  ASSERT_TRUE(w->undo->redoexecute());
  tessatest::ExpectSameProject(after, tessatest::DescribeProject(*w));
}

TEST_F(ClipListDragDropTest, RefusalsUnderASearchTerm) {
  SelectRows({1});
  // Both snapshots are taken before the search terms are set and compared after they are cleared,
  // so the terms themselves cannot make a difference.
  const std::string mine = tessatest::DescribeProject(*w);
  const std::string theirs = tessatest::DescribeProject(*other);
  other->SearchTerm = "x";
  w->SearchTerm = "x";
  {
    tessatest::DialogScript script;
    // The answers stand in the order of the drops below: the other window refuses first with the
    // language string, then the own list with its own wording.
    platform::Interaction::AnswerMessage(platform::DialogButton::Action, Language::LNG_SEARCHTERMCLEAR());
    platform::Interaction::AnswerMessage(platform::DialogButton::Action, "Please clear search term");
    DragRows(*w, 1, [&](DragItem& item) {
      // A refused drop still returns true, so only the unchanged snapshots and the empty undo
      // histories show that nothing was added.
      EXPECT_TRUE(other->lbLibSpots->SimulateDrop(item, 20, 20));
      int32_t x = 0, y = 0;
      tessatest::ListCellPoint(*list, 3, 0, x, y);
      EXPECT_TRUE(list->SimulateDrop(item, x, y));
    });
  }
  other->SearchTerm.clear();
  w->SearchTerm.clear();
  tessatest::ExpectSameProject(mine, tessatest::DescribeProject(*w));
  tessatest::ExpectSameProject(theirs, tessatest::DescribeProject(*other));
  EXPECT_EQ(w->undo->undocount(), 0);
  EXPECT_EQ(other->undo->undocount(), 0);
  EXPECT_EQ(Globals::glb_dragsource, nullptr) << "the end of the drag clears it all the same";
}

TEST_F(ClipListDragDropTest, ItemsNamingNoOpenWindowOrClipAreSkipped) {
  // The item is built by hand, with no row drag behind it. The first payload names a handle no
  // window has, the second pairs the real handle of `w` with an unknown clip ID.
  DragItem item;
  item.SetPrivateRawData("lvpd", "-123456\t11");
  item.AddItem(0, 0, 0, 0);
  item.SetPrivateRawData("lvpd", platform::Str(static_cast<int64_t>(w->Handle())) + "\tnonesuch");
  item.AddItem(0, 0, 0, 0);
  item.SetPrivateRawData("lvpd", "");
  // AddItem moves on to a new item, so the drop has to be handed the item rewound to the first
  // one.
  item.Rewind();
  const std::string before = tessatest::DescribeProject(*other);
  EXPECT_TRUE(other->lbLibSpots->SimulateDrop(item, 20, 20));
  EXPECT_EQ(OtherRows(), (Ids{"1", "2"}));
  // Nothing was added: no undo step, no mark.
  EXPECT_FALSE(other->ProjectDirty);
  EXPECT_EQ(other->undo->undocount(), 0);
  tessatest::ExpectSameProject(before, tessatest::DescribeProject(*other));
}

TEST_F(ClipListDragDropTest, DroppedFolderImportsInThePreferencesOrderAfterADragEndedOutside) {
  // A row drag that ends outside every list leaves no drag source behind, so this file drop on the
  // same list is not mistaken for the list's own drag.
  SelectRows({0});
  DragRows(*w, 0, [](DragItem&) {});
  ASSERT_EQ(Globals::glb_dragsource, nullptr);

  const std::string folder = tessatest::MakeTempFolder("drop-folder");
  // "a.jpg" lies one folder deeper than the others and is still expected first, so the order by
  // name covers the whole tree and not each folder by itself.
  std::filesystem::create_directories(folder + "/inner");
  std::filesystem::copy_file(tessatest::MediaFixturePath(tessatest::MediaFixture::Png), folder + "/b.png");
  std::filesystem::copy_file(tessatest::MediaFixturePath(tessatest::MediaFixture::Jpeg),
                             folder + "/inner/a.jpg");
  std::filesystem::copy_file(tessatest::MediaFixturePath(tessatest::MediaFixture::Wav), folder + "/c.wav");
  Prefs::SaveAppPref(24, 1);  // by display name
  w->AskedAspect = true;      // the movie settings question after a drop is not what this checks
  const std::string before = tessatest::DescribeProject(*w);
  int32_t x = 0, y = 0;
  tessatest::ListCellPoint(*list, 0, 0, x, y);
  EXPECT_TRUE(tessatest::FileManagerDrop(*list, {folder}, x, y));
  // The preference is set to 2 once the drop is done, so the order by name does not outlast this
  // import.
  Prefs::SaveAppPref(24, 2);
  const Ids rows = RowIDs();
  // Five clips were there and three are added, giving eight. The new ones start at row 5 although
  // the drop was over row 0, because Option was not held.
  ASSERT_EQ(rows.size(), 8u);
  Ids names;
  for (size_t r = 5; r < rows.size(); ++r) names.push_back(w->ID2Spot(rows[r])->filename);
  EXPECT_EQ(names, (Ids{"a.jpg", "b.png", "c.wav"}));
  EXPECT_EQ(library->spotid, rows);
  EXPECT_EQ(w->undo->getevent(w->undo->pos)->tag, Language::LNG_IMPORTING());
  const std::string after = tessatest::DescribeProject(*w);
  ASSERT_TRUE(w->undo->undoexecute());
  tessatest::ExpectSameProject(before, tessatest::DescribeProject(*w));
  ASSERT_TRUE(w->undo->redoexecute());
  tessatest::ExpectSameProject(after, tessatest::DescribeProject(*w));
}

// Each case presses Esc first and then runs a whole import or copy. A job that took the old key
// press for a cancel would add fewer clips than `added`.
TEST_F(ClipListDragDropTest, ACancelPressedBeforeAJobDoesNotCancelIt) {
  const std::vector<std::string> files = {tessatest::MediaFixturePath(tessatest::MediaFixture::Png),
                                          tessatest::MediaFixturePath(tessatest::MediaFixture::Jpeg),
                                          tessatest::MediaFixturePath(tessatest::MediaFixture::Wav)};
  w->AskedAspect = other->AskedAspect = true;  // the movie settings question is not what this checks
  const struct {
    const char* what;
    std::function<void()> run;
    wndProject* target;
    int32_t added;
  } cases[] = {
      {"File > Import",
       [&] {
         platform::Interaction::AnswerOpen(files);
         EXPECT_TRUE(tessatest::ClickMenuItem(*w, *MenuBar1::Instance().FindItem("FileImport")));
       },
       w.get(), 3},
      {"files dropped on the list", [&] { EXPECT_TRUE(tessatest::FileManagerDrop(*list, files, 20, 5)); },
       w.get(), 3},
      {"two rows dragged to another window",
       [&] {
         SelectRows({0, 1});
         list->SetScrollPosition(0);  // the imports above scrolled to their rows
         DragRows(*w, 1, [&](DragItem& item) {
           EXPECT_TRUE(tessatest::DesktopDrop(*other->lbLibSpots, item, 20, other->lbLibSpots->Height() - 5));
         });
       },
       other.get(), 2},
  };
  for (const auto& c : cases) {
    tessatest::DialogScript script;
    // The count is read anew for each case because the first two share a list: `w` goes from 5 to
    // 8 to 11 rows, and `other` from 2 to 4.
    const int32_t before = c.target->lbLibSpots->ListCount();
    tessatest::PressKeys(*w, "Esc");  // long before: closing a menu, cancelling a dialog
    c.run();
    EXPECT_EQ(c.target->lbLibSpots->ListCount(), before + c.added) << c.what;
  }
}

}  // namespace
