// The clip commands of the project window on real offscreen windows: clipboard across two windows,
// duplicate, delete, show toggle, selection commands, sort, rotate, edit mode, speed, rejoin, fit to
// audio, silence, title cards, chapter markers, replace media, and the menus' binding and enabling.
// Every change is undone and redone against a whole-project snapshot.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/MenuBar1.h"
#include "app/Toolbar1.h"
#include "editors/wndEditor.h"
#include "model/UndoEngineClass.h"
#include "platform/core/FolderItem.h"
#include "platform/core/Keyboard.h"
#include "platform/core/Picture.h"
#include "platform/core/System.h"
#include "platform/ui/Application.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/MenuItem.h"
#include "project_window/ProjectWindowFixture.h"
#include "project_window/ccSearch.h"
#include "services/Globals.h"
#include "services/Language.h"
#include "services/Prefs.h"
#include "services/wndInput.h"
#include "support/FileTestHelpers.h"
#include "support/ListBoxDriver.h"
#include "support/MediaFixtures.h"
#include "support/MenuDriver.h"
#include "support/TestEnvironment.h"
#include "support/UiScript.h"
#include "support/app/ProjectSnapshot.h"

namespace fs = std::filesystem;
using platform::DialogButton;
using platform::Interaction;

namespace {

// The preference number under which the capture folder is stored. The rotate test points it at a
// temporary folder and empties it again at the end, so that the setting does not reach later
// tests.
constexpr int32_t kPrefCaptureFolder = 33;

// Runs each command on a real window and gives the tests a short way to list clips, select rows,
// choose menu items and check one undo step. The list, the library and the reel come from the base
// class.
class ClipCommands : public pwtest::ProjectWindowFixture {
 protected:
  void SetUp() override {
    pwtest::ProjectWindowFixture::SetUp();
    // The clipboard and the track names are global, shared by all project windows, so a clip
    // copied in an earlier test would otherwise still be there to paste. The order of the names
    // matters: position 1 is narration, which the silence test picks by number.
    Globals::SpotClipBoard.clear();
    Globals::TrackNames = {Language::LNG_TRACK_MUSIC(), Language::LNG_TRACK_NARRATION(),
                           Language::LNG_TRACK_SFX1(), Language::LNG_TRACK_SFX2()};
    platform::Keyboard::ReleaseAll();
    // The edit commands act on the list that last had the focus. Without this line Select Checked,
    // for one, returns false and does nothing.
    w->focuscontrol = list;
  }
  void TearDown() override {
    script.Verify();
    platform::Keyboard::ReleaseAll();
    pwtest::ProjectWindowFixture::TearDown();
  }

  // Clips a..(a+n-1) listed, every one checked.
  void Rows(const std::vector<std::string>& ids) {
    for (const std::string& id : ids) NewClip(id);
    w->UpdateSpotLibraryListbox();
  }
  void Select(const std::vector<int32_t>& rows) {
    // Setting the index to -1 clears the old selection first; SetSelected then adds rows one at a
    // time. An empty vector therefore leaves nothing selected.
    list->SetListIndex(-1);
    for (int32_t row : rows) list->SetSelected(row, true);
  }
  // Chooses a menu item of the project window as the user does: after the enabling pass, and only
  // when it is enabled.
  bool ClickMenuItem(const std::string& name) {
    platform::MenuItemPtr item = MenuBar1::Instance().FindItem(name);
    return item && tessatest::ClickMenuItem(*w, *item);
  }
  // After the command: the project as it was before comes back on Undo, and as it was after on Redo.
  void ExpectUndoRedo(const std::string& before, const std::string& tag) {
    // The state after the command is taken before Undo, because Redo must lead back to exactly
    // this. On return the project is in its redone state, and its clips may be clones: look a clip
    // up again by its ID instead of using a pointer taken earlier.
    const std::string after = tessatest::DescribeProject(*w);
    ASSERT_TRUE(w->undo->undoavailable());
    EXPECT_EQ(w->undo->undomenutext(), Language::LNG_UNDO() + " " + tag);
    w->_EditUndo_Action();
    tessatest::ExpectSameProject(before, tessatest::DescribeProject(*w));
    w->_EditRedo_Action();
    tessatest::ExpectSameProject(after, tessatest::DescribeProject(*w));
  }
  std::string Snapshot() { return tessatest::DescribeProject(*w); }
  std::string RowTitle(int32_t row) { return w->lb2spot(list, row)->spottitle; }

  tessatest::DialogScript script;
};

TEST_F(ClipCommands, CopyInOneWindowPastesIndependentCopiesInAnother) {
  Rows({"a", "b", "c"});
  // Marks one source clip as the buffer clip, so that the check below can tell a cleared mark from
  // one that was never set.
  w->ID2Spot("b")->useasbufer = true;
  Select({0, 1});
  w->_mnuEditCopy_Action();
  ASSERT_EQ(Globals::SpotClipBoard.size(), 2u);

  // The second window is set up by hand: it needs a library in its list, that library's ID as the
  // current one, and a focused list for the paste to go to.
  auto other = wndProject::NewProjectWindow();
  auto lib = other->GetDefaultLib();
  other->libs.push_back(lib);
  other->CurLibID = lib->id;
  other->focuscontrol = other->lbLibSpots.get();
  const std::string before = tessatest::DescribeProject(*other);
  other->_mnuEditPaste_Action();
  other->_mnuEditPaste_Action();
  ASSERT_EQ(other->lbLibSpots->ListCount(), 4);
  std::vector<std::string> ids;
  for (int32_t row = 0; row < 4; ++row) {
    SpotClassPtr clip = other->lb2spot(other->lbLibSpots.get(), row);
    ASSERT_TRUE(clip);
    ids.push_back(clip->ID);
    EXPECT_FALSE(clip->useasbufer) << "a copy is never the buffer clip";
  }
  EXPECT_EQ(other->lb2spot(other->lbLibSpots.get(), 0)->length, w->ID2Spot("a")->length);
  // unique only finds equal neighbours, hence the sort. It returns the end of the range when no ID
  // occurs twice.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end()) << "every paste makes new IDs";
  EXPECT_EQ(lib->spotid.size(), 4u);
  EXPECT_TRUE(other->ProjectDirty);
  EXPECT_EQ(RowIDs(), (std::vector<std::string>{"a", "b", "c"})) << "the source is unchanged";
  // Two pastes made two steps, so it takes two undos to get back to the empty project.
  other->_EditUndo_Action();
  other->_EditUndo_Action();
  tessatest::ExpectSameProject(before, tessatest::DescribeProject(*other));
  // Clears the changed mark so that closing has no unsaved change to ask about.
  other->SetProjectDirty(false);
  other->Close();
}

// Rows b and d are copied and c is selected, so the list becomes a, b, copy of b, copy of d, c, d.
// The first copy is at row 2 and c has moved from row 2 to row 4.
TEST_F(ClipCommands, PasteGoesBeforeTheFirstSelectedRowInClipboardOrder) {
  Rows({"a", "b", "c", "d"});
  Select({1, 3});
  w->_mnuEditCopy_Action();
  Select({2});
  const std::string before = Snapshot();
  w->_mnuEditPaste_Action();
  ASSERT_EQ(list->ListCount(), 6);
  EXPECT_EQ(w->lb2spot(list, 2)->length, w->ID2Spot("b")->length);
  EXPECT_EQ(list->CellTag(4, 0).StringValue(), "c") << "the selected row moves below the block";
  ExpectUndoRedo(before, Language::LNG_PASTE());
}

TEST_F(ClipCommands, CutTwoRowsThenPasteBringsThemBackAtTheEnd) {
  Rows({"a", "b", "c", "d", "e", "f", "g"});
  Select({1, 4});
  const std::string before = Snapshot();
  w->_mnuEditCut_Action();
  EXPECT_EQ(RowIDs(), (std::vector<std::string>{"a", "c", "d", "f", "g"}));
  ASSERT_EQ(Globals::SpotClipBoard.size(), 2u);
  // The clipboard holds the cut clips in row order and under their old IDs; new IDs are made when
  // they are pasted.
  EXPECT_EQ(Globals::SpotClipBoard[0]->ID, "b");
  EXPECT_EQ(Globals::SpotClipBoard[1]->ID, "e");
  EXPECT_EQ(list->ListIndex(), 1) << "the row now at the lowest deleted index";
  // A cut is recorded as a delete, so Undo carries the delete text and no text of its own.
  ExpectUndoRedo(before, Language::LNG_DELETE());

  // With no row selected there is nothing to paste in front of, so the two clips go after the five
  // that are left, to rows 5 and 6.
  list->SetListIndex(-1);
  w->_mnuEditPaste_Action();
  ASSERT_EQ(list->ListCount(), 7);
  EXPECT_EQ(w->lb2spot(list, 5)->spottitle, Globals::SpotClipBoard[0]->spottitle);
}

TEST_F(ClipCommands, DeletingTheLastRowsSelectsTheNewLastRow) {
  Rows({"a", "b", "c"});
  Select({1, 2});
  w->DeleteSelectedSpots(list, false);
  // The lowest deleted index was 1, but only row 0 is left, so the selection falls back to the
  // last row. Once the list is empty the index is -1.
  EXPECT_EQ(list->ListIndex(), 0);
  Select({0});
  w->DeleteSelectedSpots(list, false);
  EXPECT_EQ(list->ListIndex(), -1);
  EXPECT_EQ(list->ListCount(), 0);
}

TEST_F(ClipCommands, DeleteWithMediaAsksNamesTheFilesAndIsUndoable) {
  const std::string folder = tessatest::MakeTempFolder("trash");
  const std::string path = folder + "/take.mov";
  // The content does not matter: the test only looks at whether the file is still there.
  tessatest::WriteFileBytes(path, "not really a movie");
  Rows({"a", "b"});
  w->ID2Spot("a")->path = platform::FolderItem::FromPath(path)->GetSaveInfo();
  w->ID2Spot("b")->path = platform::FolderItem::FromPath(folder)->GetSaveInfo();  // a folder: not moved
  Select({0});
  // One clip goes on the clipboard so that the two answers can be told apart: declining leaves it
  // there, accepting empties the clipboard.
  w->_mnuEditCopy_Action();

  // Declined: nothing changes, the clipboard stays.
  Select({0, 1});
  Interaction::AnswerMessage(DialogButton::Cancel, Language::LNG_DELETEMEDIA());
  w->DeleteSelectedSpots(list, true);
  EXPECT_EQ(list->ListCount(), 2);
  EXPECT_EQ(Globals::SpotClipBoard.size(), 1u);
  EXPECT_NE(Interaction::History().back().Explanation.find(path), std::string::npos)
      << "the question names the file";

  const std::string before = Snapshot();
  Interaction::AnswerMessage(DialogButton::Action, Language::LNG_DELETEMEDIA());
  w->DeleteSelectedSpots(list, true);
  EXPECT_EQ(list->ListCount(), 0);
  EXPECT_TRUE(Globals::SpotClipBoard.empty());
  EXPECT_FALSE(fs::exists(path)) << "the regular file went to the Trash";
  EXPECT_TRUE(fs::exists(folder)) << "a folder is never moved";
  ExpectUndoRedo(before, Language::LNG_DELETE());
}

// Option-Delete in the clip list moves the media to the Trash; Undo brings the clips back offline,
// so Reconnect offers itself. A clip whose file stays (a folder, a title) comes back as it was.
TEST_F(ClipCommands, DeleteWithMediaThenUndoBringsTheClipsBackOffline) {
  const std::string folder = tessatest::MakeTempFolder("trash-undo");
  const std::string path = folder + "/take.mov";
  tessatest::WriteFileBytes(path, "not really a movie");
  Rows({"a", "b", "c"});
  w->ID2Spot("a")->path = platform::FolderItem::FromPath(path)->GetSaveInfo();
  w->ID2Spot("b")->path = platform::FolderItem::FromPath(folder)->GetSaveInfo();  // a folder: not moved
  w->ID2Spot("c")->mediatype = SpotClass::kTitle;
  // The keys pressed below include menu shortcuts, which need the application's menu bar. It is a
  // global setting, so it is taken away again at the end of the test.
  platform::App().SetMenuBar(&MenuBar1::Instance());
  auto reconnect = [&] {
    // An item's enabled state is only as fresh as the last enabling pass, so the pass has to run
    // before the state is read.
    MenuBar1::Instance().UpdateEnabling(w.get());
    return MenuBar1::Instance().FindItem("mnuFileReconnect")->Enabled();
  };
  EXPECT_FALSE(reconnect());
  Select({0, 1, 2});
  // Alt+Backspace is a key of the clip list, so the list must have the focus before it is pressed.
  list->SetFocus();
  Interaction::AnswerMessage(DialogButton::Action, Language::LNG_DELETEMEDIA());
  tessatest::PressKeys(*w, "Alt+Backspace");
  ASSERT_EQ(list->ListCount(), 0);
  EXPECT_FALSE(fs::exists(path)) << "the file went to the Trash";

  tessatest::PressKeys(*w, "Cmd+Z");
  ASSERT_EQ(list->ListCount(), 3);
  EXPECT_TRUE(w->ID2Spot("a")->offline) << "its file is in the Trash";
  EXPECT_FALSE(w->ID2Spot("b")->offline);
  EXPECT_FALSE(w->ID2Spot("c")->offline);
  EXPECT_TRUE(reconnect());
  // Redone and undone again, the clip still comes back offline.
  tessatest::PressKeys(*w, "Cmd+Shift+Z");
  EXPECT_EQ(list->ListCount(), 0);
  tessatest::PressKeys(*w, "Cmd+Z");
  ASSERT_EQ(list->ListCount(), 3);
  EXPECT_TRUE(w->ID2Spot("a")->offline);
  platform::App().SetMenuBar(nullptr);
}

// Rows 1 and 2 are selected, but only b is copied. The copy takes row 1 and pushes b down to row
// 2, giving four rows instead of five.
TEST_F(ClipCommands, DuplicateCopiesOnlyTheFirstSelectedRowAboveIt) {
  Rows({"a", "b", "c"});
  w->ID2Spot("b")->useasbufer = true;
  Select({1, 2});
  const std::string before = Snapshot();
  w->_mnuEditDuplicate_Action();
  ASSERT_EQ(list->ListCount(), 4);
  EXPECT_EQ(list->CellTag(2, 0).StringValue(), "b");
  SpotClassPtr copy = w->lb2spot(list, 1);
  EXPECT_NE(copy->ID, "b");
  EXPECT_FALSE(copy->useasbufer);
  EXPECT_EQ(library->spotid.size(), 4u);
  EXPECT_EQ(library->spotid[1], copy->ID) << "the library follows the rows";
  ExpectUndoRedo(before, Language::LNG_DUPLICATE());
}

TEST_F(ClipCommands, ClipboardCommandsRefuseWhileEditing) {
  Rows({"a", "b"});
  Select({0});
  w->_mnuEditCopy_Action();
  w->Editing = true;
  Select({1});
  // b is selected now, so a copy that went through would put b on the clipboard. That a is still
  // there shows the command stopped before it touched the clipboard.
  w->_mnuEditCopy_Action();
  EXPECT_EQ(Globals::SpotClipBoard[0]->ID, "a") << "copy does not empty the clipboard";
  w->_mnuEditCut_Action();
  w->_mnuEditPaste_Action();
  w->_mnuEditDuplicate_Action();
  EXPECT_EQ(RowIDs(), (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(w->undo->undoavailable());
  w->Editing = false;
}

// The first selected clip decides for all. a is shown, so every clip gets hidden, including b,
// which was hidden already; turning each one over by itself would have shown b.
TEST_F(ClipCommands, ShowToggleFollowsTheFirstSelectedClip) {
  Rows({"a", "b", "c"});
  w->ID2Spot("b")->show = false;
  w->UpdateSpotLibraryListbox();
  Select({0, 1, 2});
  const std::string before = Snapshot();
  w->SpotToggleShow(list);
  EXPECT_EQ(RowChecks(), (std::vector<bool>{false, false, false}));
  EXPECT_FALSE(w->ID2Spot("c")->show);
  ExpectUndoRedo(before, Language::LNG_EDIT());
}

TEST_F(ClipCommands, SelectionCommands) {
  Rows({"a", "b", "c"});
  w->ID2Spot("b")->show = false;
  w->UpdateSpotLibraryListbox();
  w->focuscontrol = nullptr;
  EXPECT_FALSE(w->_mnuEditSelectChecked_Action()) << "before the list ever had the focus";
  w->focuscontrol = list;
  // Selects the checked rows, a and c. The inversion that follows leaves just b, which is then the
  // only clip that Check Only Selected keeps checked.
  EXPECT_TRUE(w->_mnuEditSelectChecked_Action());
  EXPECT_EQ(list->SelCount(), 2);
  EXPECT_FALSE(list->Selected(1));
  w->_mnuEditInvertSelection_Action();
  EXPECT_EQ(list->SelCount(), 1);
  EXPECT_TRUE(list->Selected(1));

  // Check Only Selected is a list step tagged with its item text.
  w->SetProjectDirty(false);
  const std::string before = Snapshot();
  w->_mnuEditCheckSelected_Action();
  EXPECT_EQ(RowChecks(), (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(w->ID2Spot("b")->show);
  EXPECT_FALSE(w->ID2Spot("a")->show);
  EXPECT_TRUE(w->ProjectDirty);
  ExpectUndoRedo(before, MenuBar1::Instance().FindItem("mnuEditCheckSelected")->Text());
}

// Each key has an order of its own. Sizes compare as numbers: 0, 9, 10 gives c, a, b, whereas as
// text 10 would come before 9. For chapter markers the empty one of b comes first. Every case
// starts from the order the case before it left.
TEST_F(ClipCommands, SortByEachKeyKeepsCheckMarksAndIsUndoable) {
  struct Case {
    int32_t key;
    std::vector<std::string> order;
  };
  Rows({"a", "b", "c"});
  w->ID2Spot("a")->spottitle = "zebra";
  w->ID2Spot("b")->spottitle = "\"apple\"";
  w->ID2Spot("c")->spottitle = "mango";
  w->ID2Spot("a")->filesize = 9;
  w->ID2Spot("b")->filesize = 10;
  w->ID2Spot("c")->filesize = 0;
  w->ID2Spot("a")->chapmarker = "b";
  w->ID2Spot("c")->chapmarker = "a";
  w->ID2Spot("b")->show = false;
  w->UpdateSpotLibraryListbox();
  for (const Case& c : {Case{1, {"b", "c", "a"}}, Case{2, {"c", "a", "b"}}, Case{4, {"b", "c", "a"}}}) {
    SCOPED_TRACE(c.key);
    Select({0});
    const std::string before = Snapshot();
    w->Sort(list, c.key);
    EXPECT_EQ(RowIDs(), c.order);
    // The check marks must travel with their clips. Were they left at their old rows, the hidden b
    // would show up as checked.
    for (int32_t row = 0; row < 3; ++row) EXPECT_EQ(list->CellCheck(row, 0), w->lb2spot(list, row)->show);
    EXPECT_TRUE(list->Selected(0)) << "the same row positions stay selected";
    EXPECT_EQ(library->spotid, c.order);
    ExpectUndoRedo(
        before, Language::LNG_SORTBY() + " " + MenuBar1::Instance().FindItem("mnuSortChoice", c.key)->Text());
  }
}

TEST_F(ClipCommands, EditModeAndSpeed) {
  Rows({"a", "b"});
  w->SetSelectedEditMode(1);
  EXPECT_FALSE(w->undo->undoavailable()) << "nothing selected, nothing recorded";
  Select({1});
  std::string before = Snapshot();
  // The same call as above, now with a row selected: this time the mode is set and a step
  // recorded.
  w->SetSelectedEditMode(1);
  EXPECT_EQ(w->ID2Spot("b")->editmode, 1);
  EXPECT_EQ(w->ID2Spot("b")->EditModeIndication, 1) << "the video-over marks are redone";
  ExpectUndoRedo(before, Language::LNG_EDIT());

  // 5 % and 700 % bring the question back; 150 % is taken.
  before = Snapshot();
  int asked = 0;
  for (const char* entry : {"5", "700", "150"}) {
    // Three answers are queued, one for each time the question is asked. The entry is captured by
    // value because the loop is over by the time the answer runs; the counter is captured by
    // reference so that the test sees it grow.
    Interaction::AnswerWindow([entry, &asked](const platform::DialogRequest&) {
      ++asked;
      wndInput()->EditField1.SetText(entry);
      wndInput()->PushButton1_Action();
    });
  }
  w->_mnuSpeed_Action();
  // Three questions prove that both bad entries were refused and the third was taken; the
  // resulting speed alone would not show that the question came back.
  EXPECT_EQ(asked, 3);
  EXPECT_DOUBLE_EQ(w->ID2Spot("b")->speed, 1.5);
  EXPECT_DOUBLE_EQ(w->ID2Spot("a")->speed, 1.0);
  ExpectUndoRedo(before, Language::LNG_SPEED());
}

TEST_F(ClipCommands, RejoinMatchesPiecesOfOneFile) {
  const std::string file =
      platform::FolderItem::FromPath(tessatest::MediaFixturePath(tessatest::MediaFixture::SilentMov))
          ->GetSaveInfo();
  const std::string otherFile =
      platform::FolderItem::FromPath(tessatest::MediaFixturePath(tessatest::MediaFixture::FourFpsMov))
          ->GetSaveInfo();
  // The length of one frame in seconds. Pieces up to this far apart still count as joined, as the
  // first case shows.
  const double frame = 1.0 / Globals::outFPS;
  struct Piece {
    double in, len;
    std::string path;
  };
  struct Case {
    const char* name;
    std::vector<Piece> pieces;
    // The merged clip runs from the first in point to the last out point. With one-frame gaps the
    // third piece starts at 2 + 2 frames and lasts 1 s, so the length is 3 + 2 frames: the gaps
    // are taken in. In the last case the piece at 5 s ends the first run, and the pair at 5 s and
    // 6 s stays as it is although it abuts.
    int32_t rowsLeft;     // 0: no match
    double mergedLength;  // of row 0
  };
  const std::vector<Case> cases = {
      {"one-frame gaps", {{0, 1, file}, {1 + frame, 1, file}, {2 + 2 * frame, 1, file}}, 1, 3 + 2 * frame},
      {"abutting", {{0, 1, file}, {1, 1, file}, {2, 1, file}}, 1, 3},
      {"half a second apart", {{0, 1, file}, {1.5, 1, file}}, 0, 1},
      {"other files", {{0, 1, file}, {1, 1, otherFile}}, 0, 1},
      {"equal in points", {{0, 1, file}, {0, 1, file}}, 0, 1},
      {"first two match", {{0, 1, file}, {1, 1, file}, {5, 1, file}, {6, 1, file}}, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case needs an empty project, so the fixture is set up and taken down by hand round
    // each one.
    SetUp();
    std::vector<std::string> ids;
    for (size_t i = 0; i < c.pieces.size(); ++i) {
      SpotClassPtr clip = NewClip("p" + std::to_string(i));
      clip->intime = c.pieces[i].in;
      clip->length = c.pieces[i].len;
      clip->path = c.pieces[i].path;
      ids.push_back(clip->ID);
    }
    w->UpdateSpotLibraryListbox();
    Select({});
    for (int32_t row = 0; row < list->ListCount(); ++row) list->SetSelected(row, true);
    const std::string before = Snapshot();
    if (c.rowsLeft == 0) {
      Interaction::AnswerMessage(DialogButton::Action, "These clips do not appear to match.");
      ASSERT_TRUE(ClickMenuItem("mnuToolsRejoin"));
      tessatest::ExpectSameProject(before, Snapshot());
      // Nothing merged, yet the step is there; its replay gives back the same project.
      ExpectUndoRedo(before, Language::LNG_REJOINCLIPS());
    } else {
      Interaction::AnswerMessage(DialogButton::Action, "Do you want to rejoin these clips?");
      ASSERT_TRUE(ClickMenuItem("mnuToolsRejoin"));
      EXPECT_EQ(list->ListCount(), c.rowsLeft);
      EXPECT_NEAR(w->lb2spot(list, 0)->length, c.mergedLength, 1e-9);
      // The merge widens the first clip and removes the pieces joined to it from the project, not
      // just from the list.
      EXPECT_FALSE(w->spots->HasKey(ids[1]));
      ExpectUndoRedo(before, Language::LNG_REJOINCLIPS());
    }
    script.Verify();
    TearDown();
  }
}

TEST_F(ClipCommands, RejoinDeclinedOrOutOfRangeChangesNothing) {
  const std::string file =
      platform::FolderItem::FromPath(tessatest::MediaFixturePath(tessatest::MediaFixture::SilentMov))
          ->GetSaveInfo();
  Rows({"a", "b"});
  w->ID2Spot("a")->path = file;
  w->ID2Spot("a")->length = 1;
  w->ID2Spot("b")->path = file;
  w->ID2Spot("b")->intime = 1;
  Select({0, 1});
  const std::string before = Snapshot();
  Interaction::AnswerMessage(DialogButton::Alternate, "Do you want to rejoin these clips?");
  ASSERT_TRUE(ClickMenuItem("mnuToolsRejoin"));
  tessatest::ExpectSameProject(before, Snapshot());
  // Declined, the rejoin still leaves its step, which changes nothing either way.
  ExpectUndoRedo(before, Language::LNG_REJOINCLIPS());
  // A step is already recorded at this point, so asking whether Undo is available would prove
  // nothing; the number of steps does.
  const int32_t steps = w->undo->undocount();
  w->RejoinClips(list, 0, 2, false, false);  // past the last row
  EXPECT_EQ(list->ListCount(), 2);
  EXPECT_EQ(w->undo->undocount(), steps) << "a range outside the list records nothing";
}

// What counts is how long the sound plays, not its stored length. 60 s at normal speed shared by
// four pictures gives 15 s each; at double speed the sound plays for 30 s, so three pictures get
// 10 s each.
TEST_F(ClipCommands, FitToAudioSharesTheSoundsProgramLength) {
  struct Case {
    double length, speed;
    int32_t pictures;
    double each;
  };
  for (const Case& c : {Case{60, 1.0, 4, 15}, Case{60, 2.0, 3, 10}}) {
    SCOPED_TRACE(c.speed);
    SetUp();
    SpotClassPtr sound = NewClip("s", SpotClass::kSound, c.length);
    sound->speed = c.speed;
    for (int32_t i = 0; i < c.pictures; ++i) NewClip("p" + std::to_string(i), SpotClass::kPicture, 4);
    w->UpdateSpotLibraryListbox();
    // The sound is at row 0 and the pictures follow, so the loop includes the row numbered like
    // the picture count. The selection must begin with the sound and have no gaps.
    for (int32_t row = 0; row <= c.pictures; ++row) list->SetSelected(row, true);
    ASSERT_TRUE(w->SelectionOKForFitSelectionToAudio(list));
    const std::string before = Snapshot();
    w->_mnuToolsFitSlideshowToAudio_Action();
    for (int32_t row = 1; row <= c.pictures; ++row) EXPECT_DOUBLE_EQ(w->lb2spot(list, row)->length, c.each);
    ExpectUndoRedo(before, Language::LNG_FITSLIDESHOWTOAUDIO());
    TearDown();
  }
  // Selections that fail the test.
  SetUp();
  NewClip("p", SpotClass::kPicture);
  NewClip("s", SpotClass::kSound);
  NewClip("q", SpotClass::kPicture);
  NewClip("r", SpotClass::kPicture);
  w->UpdateSpotLibraryListbox();
  Select({0, 1});
  EXPECT_FALSE(w->SelectionOKForFitSelectionToAudio(list)) << "begins with a picture";
  Select({1, 3});
  EXPECT_FALSE(w->SelectionOKForFitSelectionToAudio(list)) << "a gap";
  // The same row that could serve as the sound is turned into a silence, so its type alone is the
  // reason for the refusal.
  w->ID2Spot("s")->mediatype = SpotClass::kSilence;
  Select({1, 2});
  EXPECT_FALSE(w->SelectionOKForFitSelectionToAudio(list)) << "a silence";
}

TEST_F(ClipCommands, SilenceTitleAndChapterMarkers) {
  Rows({"a", "b", "c"});
  w->ID2Spot("a")->chapmarker = "one";
  w->ID2Spot("b")->chapmarker = "two";
  w->ID2Spot("c")->chapmarker = "three";
  Select({2});
  std::string before = Snapshot();
  w->_mnuTrackSilence_Action(1);
  // The silence goes in at the selected row 2 and c moves down to row 3.
  SpotClassPtr silence = w->lb2spot(list, 2);
  EXPECT_EQ(silence->mediatype, SpotClass::kSilence);
  EXPECT_EQ(silence->tracknum, 1);
  EXPECT_EQ(silence->spottitle, "Silence Narration Track");
  EXPECT_TRUE(list->CellCheck(2, 0));
  ExpectUndoRedo(before, Language::LNG_INSERTSILENCE());

  Select({0});
  before = Snapshot();
  w->_mnuInsertTitle_Action();
  // Row 0 is selected, yet without a modifier key the title goes to the end of the list.
  SpotClassPtr title = w->lb2spot(list, list->ListCount() - 1);
  EXPECT_EQ(title->spottitle, "New Title");
  EXPECT_DOUBLE_EQ(title->length, 4.0);
  ExpectUndoRedo(before, Language::LNG_INSERTTITLE());
  // The second flag is the Option key. The keys are global state, so they are released right after
  // the command; otherwise later commands would run as if Option were still held.
  platform::Keyboard::SetModifierState(false, true, false);
  // A new title takes its length from the window's last title settings: 4 s above, 6 s once this
  // is set.
  w->LastTitleSettings->titlelen = 6.0;
  w->_mnuInsertTitle_Action();
  platform::Keyboard::ReleaseAll();
  EXPECT_EQ(w->lb2spot(list, 0)->mediatype, SpotClass::kTitle) << "Option puts it at the selected row";
  EXPECT_DOUBLE_EQ(w->lb2spot(list, 0)->length, 6.0);

  list->SetListIndex(-1);
  const int32_t steps = w->undo->undoavailable() ? 1 : 0;
  w->_mnuClearChapters_Action();
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(w->undo->undomenutext(), Language::LNG_UNDO() + " " + Language::LNG_INSERTTITLE())
      << "nothing selected: nothing recorded";
  // The rows are now the new title, a, b, the silence, c and the first title. Rows 1 and 3 are
  // therefore a and the silence, and b between them must keep its marker.
  Select({1, 3});
  before = Snapshot();
  w->_mnuClearChapters_Action();
  EXPECT_EQ(w->ID2Spot("a")->chapmarker, "");
  EXPECT_EQ(w->ID2Spot("b")->chapmarker, "two");
  ExpectUndoRedo(before, Language::LNG_CLEARCHAPTERS());
}

TEST_F(ClipCommands, RotateWritesATurnedCopyAndThumbnail) {
  const std::string folder = tessatest::MakeTempFolder("rotate");
  Prefs::SaveAppPref(kPrefCaptureFolder, platform::FolderItem::FromPath(folder)->GetSaveInfo());
  const std::string path = folder + "/shot.jpg";
  // The picture is wide with two different halves, so both the turn and its direction can be read
  // off the result: it becomes tall, and the half that ends up on top tells clockwise from
  // counterclockwise.
  platform::Picture pic(200, 100);
  for (int32_t y = 0; y < 100; ++y)
    for (int32_t x = 0; x < 200; ++x)
      pic.SetPixel(x, y, x < 100 ? platform::Color(255, 0, 0) : platform::Color(0, 0, 255));
  ASSERT_TRUE(platform::FolderItem::FromPath(path)->SaveAsJPEG(pic));
  w->outwidth = 720;
  w->outheight = 480;
  SpotClassPtr clip = NewClip("p", SpotClass::kPicture);
  clip->path = platform::FolderItem::FromPath(path)->GetSaveInfo();
  clip->filename = "shot.jpg";
  NewClip("m", SpotClass::kMovie);
  w->UpdateSpotLibraryListbox();

  Select({1});
  w->_mnuRotateCW_Action();
  // The selected clip is a movie, so the command has nothing to turn and must not leave an empty
  // step behind.
  EXPECT_FALSE(w->undo->undoavailable()) << "no picture selected";

  Select({0});
  const std::string before = Snapshot();
  w->_mnuRotateCW_Action();
  EXPECT_EQ(clip->rotation, 1);
  ASSERT_FALSE(clip->scaledpicturefile.empty());
  // The turned copy is a file of its own whose name ends in the rotation, here 1 for one quarter
  // turn clockwise.
  EXPECT_NE(clip->scaledpicturefile.find("r1.jpg"), std::string::npos);
  ASSERT_TRUE(clip->posterpic);
  EXPECT_GT(clip->posterpic->Height(), clip->posterpic->Width()) << "the thumbnail is turned";
  // Turned clockwise, the red left half is at the top.
  const platform::Color top = clip->posterpic->Pixel(clip->posterpic->Width() / 2, 2);
  EXPECT_GT(top.Red, 200);
  ExpectUndoRedo(before, Language::LNG_ROTATE());

  // Undo and redo put clones in place of the clip.
  w->RotateSelectedClipPics(3);
  EXPECT_EQ(w->ID2Spot("p")->rotation, 0);
  w->RotateSelectedClipPics(2);
  w->RotateSelectedClipPics(2);
  EXPECT_EQ(w->ID2Spot("p")->rotation, 0);
  Prefs::SaveAppPref(kPrefCaptureFolder, "");
}

TEST_F(ClipCommands, ANamedPipeIsNeverOpenedAsAPicture) {
  const std::string fifo = tessatest::MakeTempFolder("fifo") + "/pipe.jpg";
  // Opening a pipe to read waits until something opens it to write. Nothing does so here, so code
  // that tried would hang the test rather than fail it.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  SpotClassPtr clip = NewClip("p", SpotClass::kPicture);
  clip->path = platform::FolderItem::FromPath(fifo)->GetSaveInfo();
  w->UpdateSpotLibraryListbox();
  Select({0});
  w->RotateSelectedClipPics(1);  // would block reading the pipe
  // The rotation is still recorded although there is no picture to turn.
  EXPECT_EQ(w->ID2Spot("p")->rotation, 1);
  EXPECT_TRUE(w->ImportSpot(platform::FolderItem::FromPath(fifo), -1, nullptr, {}).empty());
}

TEST_F(ClipCommands, ReplaceMediaRereadsTheFileAndClampsTheTimes) {
  const std::string movie = tessatest::MediaFixturePath(tessatest::MediaFixture::SilentMov);
  Rows({"a", "b"});
  // The new file lasts 2 s. The in point of 1.5 fits and is kept, so the length of 100 has to come
  // down to 0.5 at most. Clip b ends at 0.5 + 1 = 1.5 s and needs no change.
  w->ID2Spot("a")->intime = 1.5;
  w->ID2Spot("a")->length = 100;
  // Set to a sound on purpose: the check for a movie below passes only if the type is read from
  // the new file.
  w->ID2Spot("a")->mediatype = SpotClass::kSound;
  w->ID2Spot("b")->intime = 0.5;
  w->ID2Spot("b")->length = 1;
  Select({0, 1});
  const std::string before = Snapshot();
  Interaction::AnswerOpen({movie});
  w->_mnuLB_ReplaceMedia_Action();
  EXPECT_EQ(Interaction::History().back().Message, "Select a new file...");
  for (const char* id : {"a", "b"}) {
    SpotClassPtr clip = w->ID2Spot(id);
    EXPECT_EQ(clip->mediatype, SpotClass::kMovie);
    EXPECT_EQ(clip->width, 160);
    EXPECT_EQ(clip->spottitle, platform::FolderItem::FromPath(movie)->DisplayName());
    EXPECT_FALSE(clip->offline);
    EXPECT_NEAR(clip->totallength, 2.0, 0.05);
    // The small allowance is for rounding when the two times are added.
    EXPECT_LE(clip->intime + clip->length, clip->totallength + 1e-9);
  }
  EXPECT_DOUBLE_EQ(w->ID2Spot("b")->intime, 0.5) << "times that fit are kept";
  EXPECT_DOUBLE_EQ(w->ID2Spot("b")->length, 1.0);
  EXPECT_DOUBLE_EQ(w->ID2Spot("a")->intime, 1.5);
  ExpectUndoRedo(before, Language::LNG_REPLACEMEDIA());

  // Cancel does nothing.
  Interaction::AnswerOpen({});
  const std::string after = Snapshot();
  w->ReplaceSelectedMedia(list);
  tessatest::ExpectSameProject(after, Snapshot());
}

// A title card or a silence given a file through the clip list's contextual menu stays what it
// is: only its file reference and label change.
TEST_F(ClipCommands, ReplaceMediaKeepsATitleCardOrASilence) {
  const std::string movie = tessatest::MediaFixturePath(tessatest::MediaFixture::SilentMov);
  for (const int32_t kind : {SpotClass::kTitle, SpotClass::kSilence}) {
    SCOPED_TRACE(kind);
    SetUp();
    Rows({"m", "k"});
    SpotClassPtr clip = w->ID2Spot("k");
    clip->mediatype = kind;
    // Values that differ from those of the new file, which is 160 wide and 2 s long, so that
    // anything taken over from it would show.
    clip->width = clip->height = 0;
    clip->intime = 0;
    clip->length = 7.5;
    clip->moviespecs.clear();
    w->UpdateSpotLibraryListbox();
    Select({1});
    const std::string before = Snapshot();
    // Both answers are queued in the order they are needed: first the choice in the contextual
    // menu, then the file dialog that this choice opens.
    Interaction::AnswerMenu(Language::LNG_REPLACEMEDIA());
    Interaction::AnswerOpen({movie});
    int32_t x = 0, y = 0;
    tessatest::ListCellPoint(*list, 1, 0, x, y);
    tessatest::ListContextClick(*list, x + 40, y);
    EXPECT_EQ(clip->mediatype, kind);
    EXPECT_DOUBLE_EQ(clip->intime, 0);
    EXPECT_DOUBLE_EQ(clip->length, 7.5);
    EXPECT_EQ(clip->width, 0);
    EXPECT_EQ(clip->moviespecs, "");
    EXPECT_EQ(clip->filename, platform::FolderItem::FromPath(movie)->Name());
    EXPECT_EQ(clip->spottitle, platform::FolderItem::FromPath(movie)->DisplayName());
    EXPECT_FALSE(clip->offline);
    EXPECT_EQ(w->ID2Spot("m")->filename, "") << "only the selected row";
    ExpectUndoRedo(before, Language::LNG_REPLACEMEDIA());
    script.Verify();
    TearDown();
  }
}

TEST_F(ClipCommands, MenuCommandsUnderASearchTermKeepHiddenClipsInPlace) {
  Rows({"a", "b", "c", "d", "e"});
  for (const char* id : {"b", "d", "e"}) w->ID2Spot(id)->keywords = "beach";
  w->SearchTerm = "beach";
  w->UpdateSpotLibraryListbox();
  ASSERT_EQ(RowIDs(), (std::vector<std::string>{"b", "d", "e"}));

  // Sort by label among the shown clips: the hidden ones keep their places in the library.
  w->ID2Spot("b")->spottitle = "z";
  w->ID2Spot("d")->spottitle = "y";
  w->ID2Spot("e")->spottitle = "x";
  // The shown clips hold places 1, 3 and 4 of the library. Sorted by label they come out as e, d,
  // b and are put back into just those places, so a stays at 0 and c at 2.
  w->Sort(list, 1);
  EXPECT_EQ(library->spotid, (std::vector<std::string>{"a", "e", "c", "d", "b"}));

  // Delete one shown clip and undo it under the same term.
  Select({1});
  const std::string before = Snapshot();
  // Row 1 of the filtered list is d, which is at place 3 of the library: rows and library places
  // differ while a search term is set.
  w->DeleteSelectedSpots(list, false);
  EXPECT_EQ(library->spotid, (std::vector<std::string>{"a", "e", "c", "b"}));
  ExpectUndoRedo(before, Language::LNG_DELETE());

  // Paste at the selected row: the hidden clips stay where they were.
  Select({0});
  w->_mnuEditCopy_Action();
  // The copy goes in front of e among the shown clips, which then fill places 1, 3 and 4 again.
  // Simply inserting it into the library before e would have pushed the hidden c from 2 to 3.
  w->_mnuEditPaste_Action();
  ASSERT_EQ(library->spotid.size(), 5u);
  EXPECT_EQ(library->spotid[0], "a");
  EXPECT_EQ(library->spotid[2], "c");
}

TEST_F(ClipCommands, TrimChecksTheSelectionBeforeAnythingOpens) {
  Rows({"m1", "m2", "pic", "m3"});
  w->ID2Spot("pic")->mediatype = SpotClass::kPicture;
  struct Case {
    std::vector<int32_t> rows;
    // What each selection should cause. One row, three rows or two rows with others between bring
    // the message; a movie beside a picture brings the message and a beep; two adjacent movies get
    // past these checks and beep only because their media can't be opened.
    bool message, beep;
  };
  // Two adjacent movies whose media do not open beep instead of opening the trim window.
  for (const Case& c : {Case{{0}, true, false}, Case{{0, 1, 3}, true, false}, Case{{0, 3}, true, false},
                        Case{{1, 2}, true, true}, Case{{0, 1}, false, true}}) {
    SCOPED_TRACE(c.rows.size());
    Select(c.rows);
    if (c.message) Interaction::AnswerMessage(DialogButton::Action, Language::LNG_SELECTADJACENTVIDEOCLIPS());
    const int32_t beeps = platform::BeepCount();
    w->_mnuTrim_Action();
    EXPECT_EQ(platform::BeepCount(), beeps + (c.beep ? 1 : 0));
    // Checked in every turn, so that a missing message is reported for its own case and does not
    // answer the next one.
    script.Verify();
  }
  w->ID2Spot("m2")->offline = true;
  Select({0, 1});
  const int32_t beeps = platform::BeepCount();
  w->_mnuTrim_Action();
  EXPECT_EQ(platform::BeepCount(), beeps + 1) << "an offline clip: a beep, no message";
}

class MenuEnabling : public ClipCommands {
 protected:
  // Runs the enabling pass and then finds the item. The pass also updates the toolbar, so a
  // button's state should be read only after a call to this.
  platform::MenuItemPtr Item(const std::string& name) {
    MenuBar1::Instance().UpdateEnabling(w.get());
    return MenuBar1::Instance().FindItem(name);
  }
};

TEST_F(MenuEnabling, EachBoundItemHasItsCommand) {
  for (const char* name : {"FileSave",
                           "FileSaveAs",
                           "mnuFileReconnect",
                           "mnuEditDuplicate",
                           "mnuEditCopy",
                           "mnuEditCut",
                           "mnuEditPaste",
                           "mnuEditSelectChecked",
                           "mnuLB_ReplaceMedia",
                           "mnuLB_FitSelectionToAudio",
                           "mnuToolsFitSlideshowToAudio",
                           "mnuEditModeNormal",
                           "mnuEditModeVideoOver",
                           "mnuRotateCW",
                           "mnuRotateCCW",
                           "mnuRotate180",
                           "mnuToolsRejoin",
                           "EditUndo",
                           "EditRedo",
                           "mnuTrackSilence",
                           "mnuBufferSet",
                           "mnuBufferClear",
                           "mnuSortChoice",
                           "mnuInsertTitle",
                           "mnuLB_RevealInFinder",
                           "mnuClearChapters",
                           "FileImport",
                           "mnuSpeed",
                           "mnuEditInvertSelection",
                           "mnuEditCheckSelected",
                           "mnuPreview",
                           "mnuFileExport",
                           "mnuExtractAudio",
                           "mnuMovieSettings",
                           "mnuExportXML",
                           "mnuAutoTitle",
                           "mnuMenuText",
                           "mnuTrim",
                           "mnuFileCapture",
                           "mnuCreateAnimationSequence"}) {
    // A name on the menu bar with no handler in the window would leave a command that does
    // nothing, so every name is looked up in the window itself.
    EXPECT_TRUE(w->HasMenuHandler(name)) << name;
  }
  Rows({"a"});
  Select({0});
  w->AudioOnlyMode = false;
  for (const char* name : {"mnuFileCapture", "mnuRecordNarration", "mnuCreateAnimationSequence"}) {
    EXPECT_TRUE(w->HasMenuHandler(name)) << name;
    EXPECT_TRUE(Item(name)->Enabled()) << name;
  }
  // The buttons are read after the loop above, whose calls to Item have run the enabling pass for
  // the selected clip.
  Toolbar1& bar = *w->Toolbar11;
  EXPECT_TRUE(bar.toolCapture->Enabled());
  EXPECT_TRUE(bar.toolVO->Enabled());
  EXPECT_TRUE(bar.toolPreview->Enabled());
  EXPECT_TRUE(bar.toolExport->Enabled());
}

// The Preview button follows the rows the list shows; the menu item stays enabled throughout.
TEST_F(MenuEnabling, PreviewButtonNeedsARowShown) {
  Toolbar1& bar = *w->Toolbar11;
  EXPECT_TRUE(Item("mnuPreview")->Enabled());
  EXPECT_FALSE(bar.toolPreview->Enabled()) << "an empty project";
  Rows({"a", "b"});
  w->ID2Spot("a")->keywords = "beach";
  // This call must come first in each pair: it runs the enabling pass that brings the button up to
  // date with the rows now listed.
  EXPECT_TRUE(Item("mnuPreview")->Enabled());
  EXPECT_TRUE(bar.toolPreview->Enabled());
  // Only a has a keyword, and it is another one, so the list becomes empty while the project still
  // holds two clips. The button goes by the list, not by the project.
  w->ccSearch1->EditField1->SetText("mountain");
  ASSERT_EQ(list->ListCount(), 0);
  EXPECT_TRUE(Item("mnuPreview")->Enabled());
  EXPECT_FALSE(bar.toolPreview->Enabled()) << "a search that shows no clip";
  w->ccSearch1->EditField1->SetText("beach");
  EXPECT_TRUE(Item("mnuPreview")->Enabled());
  EXPECT_TRUE(bar.toolPreview->Enabled());
  w->ccSearch1->EditField1->SetText("");
}

// Extract Audio chosen from the menu on a clip without a sound file to read says so and changes
// nothing.
TEST_F(MenuEnabling, ExtractAudioWithoutASoundFileSaysItCannot) {
  Rows({"silence", "title", "gone"});
  w->ID2Spot("silence")->mediatype = SpotClass::kSilence;
  w->ID2Spot("title")->mediatype = SpotClass::kTitle;
  // The folder exists but the file is never created, so this clip stands for one whose media has
  // gone.
  const std::string moved = tessatest::MakeTempFolder("moved") + "/moved.mov";
  w->ID2Spot("gone")->path = platform::FolderItem::FromPath(moved)->GetSaveInfo();
  const std::string before = tessatest::DescribeProject(*w);
  for (int32_t row : {0, 1, 2}) {
    SCOPED_TRACE(row);
    Select({row});
    Interaction::AnswerMessage(DialogButton::Action, Language::LNG_UNABLETOCOMPLETETASK());
    // The click succeeds, which means that the item is enabled for these clips; the refusal comes
    // from the command itself and not from the menu.
    ASSERT_TRUE(ClickMenuItem("mnuExtractAudio"));
    script.Verify();
    EXPECT_FALSE(w->undo->undoavailable());
  }
  tessatest::ExpectSameProject(before, tessatest::DescribeProject(*w));
}

TEST_F(MenuEnabling, SelectionDecidesTheClipItems) {
  Rows({"movie", "muxed", "pic1", "pic2", "sound", "silence", "title"});
  // The clip's type stays a movie. It is the format text that marks it as muxed and rules out
  // extracting the audio.
  w->ID2Spot("muxed")->moviespecs = "352X240 MPEG1 Muxed";
  w->ID2Spot("pic1")->mediatype = SpotClass::kPicture;
  w->ID2Spot("pic2")->mediatype = SpotClass::kPicture;
  w->ID2Spot("sound")->mediatype = SpotClass::kSound;
  w->ID2Spot("silence")->mediatype = SpotClass::kSilence;
  w->ID2Spot("title")->mediatype = SpotClass::kTitle;
  struct Case {
    std::vector<int32_t> rows;
    // What should be enabled for the selection. Rotate wants pictures only, so a movie together
    // with a picture turns it off. Setting the buffer wants one movie. Speed, chapter clearing and
    // inverting just need some clip to be selected.
    bool extractAudio, rotate, bufferSet, speed, invert;
  };
  // Extract Audio refuses only pictures and muxed movies, and wants exactly one clip.
  for (const Case& c :
       {Case{{}, false, false, false, false, false}, Case{{0}, true, false, true, true, true},
        Case{{1}, false, false, true, true, true}, Case{{2}, false, true, false, true, true},
        Case{{2, 3}, false, true, false, true, true}, Case{{0, 2}, false, false, false, true, true},
        Case{{4}, true, false, false, true, true}, Case{{5}, true, false, false, true, true},
        Case{{6}, true, false, false, true, true}, Case{{5, 6}, false, false, false, true, true}}) {
    SCOPED_TRACE(c.rows.empty() ? -1 : c.rows[0]);
    Select(c.rows);
    EXPECT_EQ(w->ExtractAudioAvailable(), c.extractAudio);
    EXPECT_EQ(Item("mnuExtractAudio")->Enabled(), c.extractAudio);
    EXPECT_EQ(Item("mnuRotate")->Enabled(), c.rotate);
    EXPECT_EQ(Item("mnuBufferSet")->Enabled(), c.bufferSet);
    EXPECT_EQ(Item("mnuSpeed")->Enabled(), c.speed);
    EXPECT_EQ(Item("mnuClearChapters")->Enabled(), c.speed);
    EXPECT_EQ(Item("mnuEditInvertSelection")->Enabled(), c.invert);
  }
  // Rows 2 and 4 are the first picture and the sound, with the second picture left out between
  // them.
  Select({4, 2});
  EXPECT_FALSE(Item("mnuToolsFitSlideshowToAudio")->Enabled()) << "a gap between the sound and the picture";
  w->ID2Spot("sound")->mediatype = SpotClass::kSound;
  // Swapping places 1 and 4 puts the sound right before the two pictures, at rows 1 to 3. The list
  // has to be rebuilt before rows are selected, since it still shows the old order.
  std::swap(library->spotid[1], library->spotid[4]);  // sound, pic1, pic2 in a row
  w->UpdateSpotLibraryListbox();
  Select({1, 2, 3});
  EXPECT_TRUE(Item("mnuToolsFitSlideshowToAudio")->Enabled());
  EXPECT_FALSE(Item("mnuFileReconnect")->Enabled());
  w->ID2Spot("pic1")->offline = true;
  EXPECT_TRUE(Item("mnuFileReconnect")->Enabled());
  EXPECT_TRUE(w->Toolbar11->toolMixer->Enabled());
  w->AudioOnlyMode = true;
  // Called only for the enabling pass, which updates the mixer button; the item it returns is not
  // needed.
  Item("FileSave");
  EXPECT_FALSE(w->Toolbar11->toolMixer->Enabled());
  w->AudioOnlyMode = false;

  w->Editing = true;
  // The project has a change to save, so it is the editing state alone that turns off Save in the
  // menu. The toolbar's Save button does not follow it.
  w->SetProjectDirty(true);
  Select({0});
  EXPECT_FALSE(Item("FileSave")->Enabled());
  EXPECT_FALSE(Item("mnuEditInvertSelection")->Enabled());
  EXPECT_TRUE(w->Toolbar11->toolSave->Enabled());
  w->Editing = false;
}

TEST_F(MenuEnabling, RefusedEditorRequestsBeepAndLeaveEditingClear) {
  Rows({"movie", "silence", "movie2"});
  w->ID2Spot("silence")->mediatype = SpotClass::kSilence;
  {
    // A movie opens the clip editor; a silence beeps.
    int32_t opened = 0;
    Interaction::AnswerWindow([&](const platform::DialogRequest& request) {
      auto* editor = dynamic_cast<wndEditor*>(request.ModalWindow);
      ASSERT_NE(editor, nullptr);
      EXPECT_TRUE(w->Editing);
      ++opened;
      // Cancel ends the modal window and lets EditMovie return. The Editing flag is set only while
      // the window is open and must be clear again afterwards, or the clipboard commands would go
      // on refusing.
      editor->btnCancel.Push();
    });
    const int32_t beeps = platform::BeepCount();
    w->EditMovie(nullptr, 0, 0.0);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(platform::BeepCount(), beeps);
    EXPECT_FALSE(w->Editing);
    // No window is answered here: a silence has nothing to edit, so the call beeps and returns
    // without ever leaving the flag set.
    w->EditMovie(nullptr, 1, 0.0);
    EXPECT_EQ(platform::BeepCount(), beeps + 1);
    EXPECT_FALSE(w->Editing);
  }
  // The two movies have the silence between them, so they are not adjacent and the trim is refused
  // with the message.
  Select({0, 2});
  Interaction::AnswerMessage(DialogButton::Action, Language::LNG_SELECTADJACENTVIDEOCLIPS());
  w->DoTrim(list);
  Select({0});
  w->ReelAddSpot();
  EXPECT_EQ(w->lbReelSpots->ListCount(), 1);
  // The reel refers to the clip by its own ID, so it holds the same clip as the library and not a
  // copy.
  EXPECT_EQ(reel->spotid, (std::vector<std::string>{"movie"}));
}

}  // namespace

namespace {

TEST(ProjectMixer, AProjectSavedWithTheMixerShownOpensWithItShown) {
  tessatest::DialogScript script;
  const std::string path = tessatest::MakeTempFolder("mixer") + "/mixed.tpj";
  auto w = wndProject::NewProjectWindow();
  w->OpenProject(nullptr);
  // Pressing the mixer button shows the mixer, as the flag confirms. The list's height is read
  // only after that, so it is the height with the mixer in place.
  w->Toolbar11_Action(*w->Toolbar11->toolMixer);
  ASSERT_TRUE(w->HasMixer);
  const int32_t listHeight = w->lbLibSpots->Height();
  Interaction::AnswerSave(path);
  ASSERT_TRUE(w->SaveProject(false));
  w->Close();

  auto opened = wndProject::NewProjectWindow();
  opened->OpenProject(platform::FolderItem::FromPath(path));
  EXPECT_TRUE(opened->HasMixer);
  EXPECT_TRUE(opened->mixgroup->Visible());
  // The same height proves that the mixer was laid out once on opening: the list has neither kept
  // its full height nor been shortened twice.
  EXPECT_EQ(opened->lbLibSpots->Height(), listHeight);
  opened->SetProjectDirty(false);
  opened->Close();
}

}  // namespace
