// The automatic-titles window on real project windows: when its row reaches the project, what marks
// the project changed, the title editor on the shared settings, several windows on one project, the
// project closing around it, and the program built before and after a choice.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/MenuBar1.h"
#include "model/SpotClass.h"
#include "model/TitleSettingsClass.h"
#include "platform/core/FolderItem.h"
#include "platform/core/Picture.h"
#include "platform/media/MovieRenderer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/MenuItem.h"
#include "project_window/ProjectWindowFixture.h"
#include "services/Language.h"
#include "support/ColourToneClips.h"
#include "support/UiScript.h"
#include "support/WindowDriver.h"
#include "titles/wndAutoTitle.h"
#include "titles/wndTitleSmall.h"

namespace {

// The call runs during static initialisation, before gtest starts the first test; the constant
// only gives it a place to run. The unnamed namespace lets several test files define the same name
// without a link clash.
const bool installed = tessatest::InstallUnscriptedDialogCheck();

using platform::DialogButton;
using platform::DialogRequest;
using platform::Interaction;

// The project window w comes from the base fixture. Tests pick a row in the window that Open
// returns, close it, and read the result from w->AutoTitleField and w->ProjectDirty.
class AutoTitleTest : public pwtest::ProjectWindowFixture {
 protected:
  // The window the menu command opened last.
  std::shared_ptr<wndAutoTitle> Open() {
    w->_mnuAutoTitle_Action();
    // Walks back from the end of the application's list, so with two title windows open the newer
    // one is found. The parent is not compared: a window opened later for another project would be
    // returned instead.
    for (int32_t i = platform::App().WindowCount() - 1; i >= 0; --i)
      if (auto a = std::dynamic_pointer_cast<wndAutoTitle>(platform::App().WindowAt(i))) return a;
    return nullptr;
  }
  tessatest::DialogScript script;
};

TEST_F(AutoTitleTest, OpeningMarksTheProjectAndClosingWritesOnlyAChange) {
  w->AutoTitleField = 2;
  auto a = Open();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Title(), "Automatic Titles");
  EXPECT_EQ(a->popAutoTitlesField1.Text(), "Chapter Marker");
  EXPECT_TRUE(w->ProjectDirty) << "the command marks the project at once";
  // Clears the mark made by opening, so the check after Close can only see a mark made by closing.
  w->SetProjectDirty(false);  // as a save would
  a->Close();
  EXPECT_EQ(w->AutoTitleField, 2);
  EXPECT_FALSE(w->ProjectDirty) << "an unchanged row changes nothing";

  a = Open();
  a->popAutoTitlesField1.SetListIndex(3);
  EXPECT_EQ(w->AutoTitleField, 2) << "the project keeps its field while the window is open";
  w->SetProjectDirty(false);
  // Closes by the window manager's path instead of Close(), which shows that the row is written on
  // that path as well.
  tessatest::RequestCloseFromWindowManager(*a);
  EXPECT_TRUE(a->IsClosed());
  EXPECT_EQ(w->AutoTitleField, 3);
  EXPECT_TRUE(w->ProjectDirty) << "a save made while the window was open does not lose the choice";
}

TEST_F(AutoTitleTest, TheMenuItemsFollowAudioOnlyModeAndAlwaysForMenuText) {
  for (bool audioOnly : {false, true}) {
    w->AudioOnlyMode = audioOnly;
    // The mode is set directly on the field, so the menu has to be updated by hand before its
    // items are read.
    MenuBar1::Instance().UpdateEnabling(w.get());
    EXPECT_EQ(MenuBar1::Instance().FindItem("mnuAutoTitle")->Enabled(), !audioOnly);
    EXPECT_TRUE(MenuBar1::Instance().FindItem("mnuMenuText")->Enabled());
  }
}

TEST_F(AutoTitleTest, AFieldOutsideTheRowsIsKeptUnlessARowIsPicked) {
  // 7 has no row, so the list opens on -1. Closing must leave the 7 alone and not write that -1.
  w->AutoTitleField = 7;
  auto a = Open();
  EXPECT_EQ(a->popAutoTitlesField1.ListIndex(), -1);
  a->Close();
  EXPECT_EQ(w->AutoTitleField, 7);
  a = Open();
  // Row 0 is a real choice and must be told apart from -1, no choice: the field goes from 7 to 0.
  a->popAutoTitlesField1.SetListIndex(0);
  a->Close();
  EXPECT_EQ(w->AutoTitleField, 0);
}

TEST_F(AutoTitleTest, SettingsEditTheSharedRecordOnlyAfterOK) {
  auto a = Open();
  // A copy of the text, because OK changes the shared record itself.
  const std::string text = w->AutoTitleSettings->text;
  // Cancel runs first, while the record still holds the original text; after the OK round it reads
  // "Edited" for good.
  for (bool ok : {false, true}) {
    w->SetProjectDirty(false);
    // The answer is set up before the button is pressed, because the editor is modal:
    // PushButton1_Action returns only after this function has ended it with OK or Cancel.
    Interaction::AnswerWindow([&](const DialogRequest& request) {
      auto* e = dynamic_cast<wndTitleSmall*>(request.ModalWindow);
      ASSERT_NE(e, nullptr);
      e->EditField1.SetText("Edited");
      if (ok)
        e->OKCancelButtonGroup1_OKButonPressed();
      else
        e->OKCancelButtonGroup1_CancelButtonPressed();
    });
    a->PushButton1_Action();
    EXPECT_EQ(w->AutoTitleSettings->text, ok ? "Edited" : text);
    EXPECT_EQ(w->ProjectDirty, ok);
    EXPECT_FALSE(a->IsClosed());
  }
  a->Close();
}

TEST_F(AutoTitleTest, TheWindowClosedLastDecides) {
  auto first = Open();
  auto second = Open();
  ASSERT_NE(first, second);
  first->popAutoTitlesField1.SetListIndex(1);
  second->popAutoTitlesField1.SetListIndex(3);
  // The second window writes 3, then the first writes 1 over it, so the order of closing decides
  // and not the order of opening.
  second->Close();
  first->Close();
  EXPECT_EQ(w->AutoTitleField, 1);
}

TEST_F(AutoTitleTest, TheProjectClosesItsWindowsBeforeItsSaveQuestion) {
  auto other = wndProject::NewProjectWindow();
  // Opened before w's own window, because Open returns the newest title window whatever its
  // project.
  other->_mnuAutoTitle_Action();
  auto a = Open();
  a->popAutoTitlesField1.SetListIndex(3);
  // With the mark cleared, only the row written during Close can make the project ask about
  // saving.
  w->SetProjectDirty(false);
  // The window's row reaches the project first, so the project asks to be saved; Cancel keeps it.
  Interaction::AnswerMessage(DialogButton::Cancel);
  // Cancel makes Close return false and w stays open, but its title window has already closed and
  // handed over row 3.
  EXPECT_FALSE(w->Close());
  EXPECT_TRUE(a->IsClosed());
  EXPECT_EQ(w->AutoTitleField, 3);
  int32_t othersOpen = 0;
  for (int32_t i = 0; i < platform::App().WindowCount(); ++i)
    if (auto x = std::dynamic_pointer_cast<wndAutoTitle>(platform::App().WindowAt(i)))
      if (!x->IsClosed() && x->getparent() == other.get()) ++othersOpen;
  EXPECT_EQ(othersOpen, 1) << "another project's window stays";
  // Clears the mark so that this close raises no save question, for which no answer is scripted.
  other->SetProjectDirty(false);
  other->Close();
  EXPECT_EQ(othersOpen, 1);
}

TEST_F(AutoTitleTest, AProgramBuiltAfterClosingShowsTheChosenField) {
  const std::string media = tessatest::ColourToneMovie("green", 160, 120, 4.0, 0);
  SpotClassPtr clip = NewClip("p", SpotClass::kMovie, 4.0);
  clip->path = platform::FolderItem::FromPath(media)->GetSaveInfo();
  clip->filename = "green.mov";
  // An empty label makes field 1 yield no title, so the first build shows the bare green clip.
  clip->spottitle = "";
  clip->keywords = "Keyword";
  clip->width = 160;
  clip->height = 120;
  w->UpdateSpotLibraryListbox();
  w->AutoTitleField = 1;  // the label, which is empty: no titles
  w->AutoTitleSettings->bcolor = platform::RGB(0, 0, 255);
  w->AutoTitleSettings->fcolor = platform::RGB(255, 0, 0);
  // The title lasts one second, so the frame taken at 0.5 falls in its middle.
  w->AutoTitleSettings->titlelen = 1.0;

  // The process id in the name keeps runs at the same time out of each other's folder.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("autotitle_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  auto topColour = [&](const std::string& name) {
    auto movie =
        w->MakeReelMovie(false, platform::FolderItem::FromPath((folder / name).string()), false, false, 0);
    // ASSERT_NE needs a function that returns void, so the check is an EXPECT followed by an early
    // return.
    EXPECT_NE(movie, nullptr);
    if (!movie) return platform::Color();
    platform::MovieRenderer renderer(movie);
    platform::PicturePtr frame = renderer.FrameAt(0.5);
    // Half-way across and two pixels below the top edge, where background is expected and not
    // lettering.
    return frame ? frame->Pixel(frame->Width() / 2, 2) : platform::Color();
  };
  auto a = Open();
  a->popAutoTitlesField1.SetListIndex(3);
  // Row 3 is picked but the window is still open, so the build uses field 1 and the pixel is the
  // clip's green.
  const platform::Color before = topColour("before.mov");
  EXPECT_GT(before.Green, 100) << "built before closing: the old field, no title";
  a->Close();
  const platform::Color after = topColour("after.mov");
  EXPECT_GT(after.Blue, 200) << "built after closing: the keyword title's background";
  // Low green rules out the clip itself; high blue alone would not.
  EXPECT_LT(after.Green, 60);
  std::filesystem::remove_all(folder);
}

}  // namespace
