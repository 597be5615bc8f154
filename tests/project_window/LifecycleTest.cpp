// The project window's life: the save question on close, what closing releases, the keys the window
// answers itself, and the preview it drops.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "capture/wndVO.h"
#include "platform/core/FolderItem.h"
#include "platform/core/Keyboard.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListBox.h"
#include "project_window/ProjectWindowFixture.h"
#include "services/Globals.h"
#include "services/Language.h"
#include "support/FileTestHelpers.h"
#include "support/ListBoxDriver.h"
#include "support/TestEnvironment.h"
#include "support/UiScript.h"

namespace {

// Nothing reads this constant. It exists so that its initialiser runs before main, which puts the
// dialog check in place before any test here can open a window.
const bool installed = tessatest::InstallUnscriptedDialogCheck();

using platform::DialogButton;
using platform::DialogKind;
using platform::Interaction;

class LifecycleTest : public pwtest::ProjectWindowFixture {
 protected:
  // The keys go up first because the modifier state is global: the key test ends with a modifier
  // still held, and the next test would inherit it. The base class then closes the window if it is
  // still open, clearing the dirty mark beforehand so that no save question appears.
  void TearDown() override {
    platform::Keyboard::ReleaseAll();
    pwtest::ProjectWindowFixture::TearDown();
  }
  // NewClip only enters the clip in the project, so the list has to be refreshed before it shows a
  // row. That single row is what the save test counts after an abandoned close.
  void MakeDirty() {
    NewClip("a");
    w->UpdateSpotLibraryListbox();
    w->SetProjectDirty(true);
  }
};

// No answer is queued, because a project without changes has to close without asking anything.
TEST_F(LifecycleTest, CleanProjectClosesWithoutAQuestion) {
  tessatest::DialogScript script;
  EXPECT_TRUE(w->Close());
  EXPECT_TRUE(w->IsClosed());
}

TEST_F(LifecycleTest, SaveQuestionAnswers) {
  struct Case {
    std::string what;
    DialogButton answer;
    bool staysOpen;
  };
  for (const Case& c :
       {Case{"cancel", DialogButton::Cancel, true}, Case{"don't save", DialogButton::Alternate, false}}) {
    SCOPED_TRACE(c.what);
    // Each case gets a window of its own, since one of the answers closes it. The fixture's window
    // stays untouched and is closed in TearDown.
    auto window = wndProject::NewProjectWindow();
    window->SetProjectDirty(true);
    tessatest::DialogScript script;
    Interaction::AnswerMessage(c.answer, Language::LNG_SAVEDIRTYPROJECT1());
    // Close answers whether the window really closed: false after Cancel, true after the alternate
    // button. The IsClosed check below confirms that the result and the state agree.
    EXPECT_EQ(window->Close(), !c.staysOpen);
    script.Verify();
    const platform::DialogRequest question = Interaction::History().at(0);
    EXPECT_EQ(question.Icon, 3);
    EXPECT_EQ(question.Explanation, Language::LNG_SAVEDIRTYPROJECT2());
    EXPECT_EQ(question.ActionCaption, Language::LNG_SAVE());
    EXPECT_EQ(question.AlternateCaption, Language::LNG_DONTSAVE());
    EXPECT_FALSE(question.CancelCaption.empty());
    EXPECT_EQ(question.Parent, window.get()) << "a sheet of the project window";
    EXPECT_EQ(window->IsClosed(), !c.staysOpen);
    if (c.staysOpen) {
      EXPECT_TRUE(window->ProjectDirty);
      EXPECT_TRUE(window->Modified());
      // Cancelling left the dirty mark set, so a second Close would ask again with no answer
      // queued. Clearing the mark first lets the window go quietly.
      window->SetProjectDirty(false);
      window->Close();
    }
  }
}

// Choosing Save for a project never saved asks where; abandoning that dialog keeps the window open
// with its changes, and saving closes it.
TEST_F(LifecycleTest, SaveFromTheQuestion) {
  MakeDirty();
  {
    tessatest::DialogScript script;
    Interaction::AnswerMessage(DialogButton::Action, Language::LNG_SAVEDIRTYPROJECT1());
    // Two answers are queued because choosing Save here leads to a second dialog. Cancelling that
    // one has to count as cancelling the whole close, not as leaving without saving.
    Interaction::Answer({DialogKind::SaveFile, "", {DialogButton::Cancel, {}, {}, {}}, nullptr});
    EXPECT_FALSE(w->Close());
    script.Verify();
  }
  EXPECT_FALSE(w->IsClosed());
  EXPECT_TRUE(w->ProjectDirty);
  // The clip's row is still there, so the abandoned close stopped before releasing the project's
  // contents.
  EXPECT_EQ(list->ListCount(), 1);

  // A save that fails keeps the window open too.
  const std::string folder = tessatest::MakeTempFolder("pw-save");
  {
    tessatest::DialogScript script;
    Interaction::AnswerMessage(DialogButton::Action, Language::LNG_SAVEDIRTYPROJECT1());
    // The parent folder is never created, so the file cannot be written. The third answer
    // dismisses the error message that follows.
    Interaction::AnswerSave(folder + "/missing folder/Saved.tpj");
    Interaction::AnswerMessage(DialogButton::Action, "Write Error");
    EXPECT_FALSE(w->Close());
    script.Verify();
  }
  EXPECT_FALSE(w->IsClosed());
  EXPECT_TRUE(w->ProjectDirty);

  // The same window is used for the third attempt, which also shows that the abandoned and the
  // failed save left it able to save normally.
  const std::string path = folder + "/Saved.tpj";
  {
    tessatest::DialogScript script;
    Interaction::AnswerMessage(DialogButton::Action, Language::LNG_SAVEDIRTYPROJECT1());
    Interaction::AnswerSave(path);
    EXPECT_TRUE(w->Close());
    script.Verify();
  }
  EXPECT_TRUE(w->IsClosed());
  auto saved = platform::FolderItem::FromPath(path);
  ASSERT_NE(saved, nullptr);
  EXPECT_TRUE(saved->Exists());
}

TEST_F(LifecycleTest, ClosingReleasesTheProject) {
  NewClip("a");
  w->UpdateSpotLibraryListbox();
  w->focuscontrol = list;
  auto other = wndProject::NewProjectWindow();
  // The drag source and focuscontrol are plain pointers to a control and do not keep it alive. If
  // closing left them set, they would dangle once the window is freed.
  Globals::glb_dragsource = list;
  // The fixture's shared pointer keeps the window object alive after Close, so its emptied members
  // can still be read below.
  w->Close();
  EXPECT_EQ(Globals::glb_dragsource, nullptr) << "this window's list was the drag source";
  EXPECT_EQ(w->focuscontrol, nullptr);
  EXPECT_TRUE(w->CurLibID.empty());
  EXPECT_TRUE(w->CurReelID.empty());
  EXPECT_TRUE(w->libs.empty());
  EXPECT_TRUE(w->reels.empty());
  EXPECT_TRUE(w->PreviewSoundTrack.empty());
  EXPECT_EQ(w->spots, nullptr);

  // The drag source now belongs to a window that stays open while a third one closes. Closing may
  // clear the global only when it points to the closing window's own list.
  Globals::glb_dragsource = other->lbLibSpots.get();
  auto third = wndProject::NewProjectWindow();
  third->Close();
  EXPECT_EQ(Globals::glb_dragsource, other->lbLibSpots.get()) << "another window's drag source stays";
  // The global outlives this test, so it is reset by hand before its window goes.
  Globals::glb_dragsource = nullptr;
  other->Close();
}

TEST_F(LifecycleTest, ClosingLeavesTheListOfOpenProjects) {
  // Counts are taken relative to this starting size, so projects already in the list do not upset
  // the test.
  const size_t before = Globals::OpenProjects.size();
  auto first = wndProject::NewProjectWindow();
  first->OpenProject(nullptr);
  auto second = wndProject::NewProjectWindow();
  second->OpenProject(nullptr);
  ASSERT_EQ(Globals::OpenProjects.size(), before + 2);
  EXPECT_EQ(second->myindex, static_cast<int32_t>(before + 1));
  first->Close();
  EXPECT_EQ(Globals::OpenProjects.size(), before + 1);
  // The index is a zero-based place in the list and moves down when an earlier project leaves.
  // Starting from an empty list, the second project goes from 1 to 0 when the first closes.
  EXPECT_EQ(second->myindex, static_cast<int32_t>(before));
  second->Close();
  EXPECT_EQ(Globals::OpenProjects.size(), before);
}

TEST_F(LifecycleTest, ClosingDeletesThePreviewFiles) {
  const std::string folder = tessatest::MakeTempFolder("pw-preview");
  // The contents are not real movies; only the files' existence matters here.
  tessatest::WriteFileBytes(folder + "/preview.mov", "movie");
  tessatest::WriteFileBytes(folder + "/aux.mov", "sound");
  w->PreviewTempFile = platform::FolderItem::FromPath(folder + "/preview.mov");
  w->AuxAudioFile = platform::FolderItem::FromPath(folder + "/aux.mov");
  w->LiveSndTrackID = {2};
  w->LiveSndClipVol = {0.5};
  w->ClearPreview();
  EXPECT_FALSE(platform::FolderItem::FromPath(folder + "/preview.mov")->Exists());
  EXPECT_FALSE(platform::FolderItem::FromPath(folder + "/aux.mov")->Exists());
  EXPECT_EQ(w->PreviewTempFile, nullptr);
  EXPECT_NE(w->AuxAudioFile, nullptr) << "the property keeps its value";
  EXPECT_TRUE(w->LiveSndTrackID.empty());
  EXPECT_TRUE(w->LiveSndClipVol.empty());
  // On this second call PreviewTempFile is null, while AuxAudioFile still names a file that is
  // already gone. Both states have to be tolerated.
  w->ClearPreview();  // nothing left to delete: no harm
  EXPECT_EQ(w->PreviewMovie, nullptr);
}

TEST_F(LifecycleTest, KeysTheWindowAnswers) {
  // "t" before the clip list ever had the focus: not taken.
  EXPECT_FALSE(w->Event_KeyDown("t"));
  // The handler is called directly in place of a real focus change. It records the list in
  // focuscontrol, and from then on "t" is taken while "x" still is not.
  w->lbLibSpots_GotFocus();
  EXPECT_EQ(w->focuscontrol, list);
  EXPECT_TRUE(w->Event_KeyDown("t"));
  EXPECT_FALSE(w->Event_KeyDown("x"));

  // With a narration window open every key is taken, and the take keys reach it.
  auto vo = platform::NewWindow<wndVO>();
  vo->src = w.get();
  w->OpenNarWIndow = vo;
  // Seven keys are taken, but the two counts below add up to four, so a key can be taken without
  // counting as a take in or a take out.
  for (const char* key : {"i", "S", "o", "g", " ", "x", "t"}) EXPECT_TRUE(w->Event_KeyDown(key)) << key;
  EXPECT_EQ(vo->TakeInCount(), 2);
  EXPECT_EQ(vo->TakeOutCount(), 2);
  platform::Keyboard::SetModifierState(true, false, false);
  EXPECT_TRUE(w->Event_KeyDown("w"));
  EXPECT_FALSE(w->IsClosed()) << "Command-w is taken by the narration window";

  // A selection made by code leaves the narration window open; the user's own click closes it.
  platform::Keyboard::SetModifierState(false, false, false);
  NewClip("1");
  NewClip("2");
  w->UpdateSpotLibraryListbox();
  list->SetListIndex(0);
  EXPECT_FALSE(vo->IsClosed());
  int32_t x = 0, y = 0;
  tessatest::ListCellPoint(*list, 1, 0, x, y);
  // Row 1 is clicked because code has already selected row 0, so the click really changes the
  // selection.
  tessatest::ListClick(*list, x + 40, y);
  EXPECT_EQ(list->ListIndex(), 1);
  EXPECT_TRUE(vo->IsClosed());
  // The field would otherwise still hold the closed narration window. It is emptied so that the
  // keys below are answered by the project window itself.
  w->OpenNarWIndow = nullptr;
  platform::Keyboard::SetModifierState(true, false, false);

  // Command-w closes the window, asking first when there are changes.
  w->SetProjectDirty(true);
  {
    tessatest::DialogScript script;
    Interaction::AnswerMessage(DialogButton::Cancel, Language::LNG_SAVEDIRTYPROJECT1());
    EXPECT_FALSE(w->Event_KeyDown("w"));
  }
  EXPECT_FALSE(w->IsClosed());
  w->SetProjectDirty(false);
  // The result is false here as well as after the cancelled close above, so it does not tell
  // whether the window closed; only IsClosed does. The capital letter works like the small one.
  EXPECT_FALSE(w->Event_KeyDown("W"));
  EXPECT_TRUE(w->IsClosed());
}

}  // namespace
