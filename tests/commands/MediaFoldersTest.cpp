// The capture and render folders, with scripted folder dialogs, and the scaled JPEG copies of
// pictures written into the capture folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/core/FolderItem.h"
#include "platform/core/Picture.h"
#include "platform/core/SpecialFolder.h"
#include "platform/core/System.h"
#include "platform/ui/Interaction.h"
#include "project_window/ProjectWindowFixture.h"
#include "services/Language.h"
#include "services/Prefs.h"
#include "support/FileTestHelpers.h"
#include "support/TestEnvironment.h"
#include "support/UiScript.h"

namespace {

// The call sits in the initialiser of a namespace-scope constant so that it runs once at program
// start, before the tests. The value itself is not needed.
const bool installed = tessatest::InstallUnscriptedDialogCheck();

namespace fs = std::filesystem;
// Number of the application preference that holds the capture folder in save-info form. An empty
// string means that no folder has been remembered yet.
constexpr int32_t kPrefCaptureFolder = 33;

// The preference and RenderFolderSaveInfo both hold this form, so they are compared with it and
// not with a plain path.
std::string Info(const std::string& path) {
  return platform::FolderItem::FromPath(path)->GetSaveInfo();
}

// Folder dialogs are answered in advance with AnswerFolder, and the history of Interaction tells
// afterwards whether one was shown and with which message and start folder. The capture folder
// lives in a preference shared by all project windows, the render folder in the window itself.
class MediaFolders : public pwtest::ProjectWindowFixture {
 protected:
  void SetUp() override {
    pwtest::ProjectWindowFixture::SetUp();
    // Each test starts as on first use. Without this a folder remembered by an earlier test would
    // be returned and the default would not be made.
    Prefs::SaveAppPref(kPrefCaptureFolder, "");
    folder = tessatest::MakeTempFolder("folders");
    documents = platform::DocumentsFolder()->AbsolutePath();
  }
  void TearDown() override {
    // The script is checked before the base class tears down its part, so the check covers the
    // dialogs of the test body.
    script.Verify();
    pwtest::ProjectWindowFixture::TearDown();
  }
  // Creates the folder below the temporary one, or accepts it if it is there already, and returns
  // its absolute path.
  std::string Made(const std::string& name) {
    const std::string path = folder + "/" + name;
    fs::create_directories(path);
    return path;
  }
  static std::string CapturePref() { return Prefs::GetAppPrefStr(kPrefCaptureFolder, ""); }
  // Call this only after a dialog has been shown: back() on an empty history is undefined.
  static platform::DialogRequest LastDialog() { return platform::Interaction::History().back(); }

  tessatest::DialogScript script;
  std::string folder;
  std::string documents;
};

TEST_F(MediaFolders, FirstUseMakesTheDefaultCaptureFolderWithoutADialog) {
  const std::string expected = documents + "/Tessaplay/" + Language::LNG_CAPTURE();
  // If the folder existed already, the test could not tell whether CaptureFolder had made it.
  ASSERT_FALSE(fs::exists(expected));
  platform::FolderItemPtr capture = w->CaptureFolder();
  ASSERT_NE(capture, nullptr);
  EXPECT_EQ(capture->AbsolutePath(), expected);
  EXPECT_TRUE(fs::is_directory(expected));
  // The default is stored just like a chosen folder, so the second call below finds it in the
  // preference.
  EXPECT_EQ(CapturePref(), capture->GetSaveInfo());
  EXPECT_TRUE(platform::Interaction::History().empty());
  // Remembered: the same folder again, still without a dialog.
  EXPECT_EQ(w->CaptureFolder()->AbsolutePath(), expected);
}

TEST_F(MediaFolders, DefaultCaptureFolderCarriesTheLocalisedName) {
  // Returning false leaves every other text at its default; only the name of the capture folder is
  // replaced. The name is looked up when the folder is made, so the replacement must be in place
  // before CaptureFolder runs.
  platform::System::SetLocalizedStrings([](const std::string& key, std::string& text) {
    if (key != "Language.LNG_CAPTURE") return false;
    text = "Aufnahme";
    return true;
  });
  platform::FolderItemPtr capture = w->CaptureFolder();
  // Removed before the first assertion, so a failure cannot carry the German name into later
  // tests.
  platform::System::SetLocalizedStrings(nullptr);
  ASSERT_NE(capture, nullptr);
  EXPECT_EQ(capture->AbsolutePath(), documents + "/Tessaplay/Aufnahme");
}

TEST_F(MediaFolders, UnusableCaptureFolderAsks) {
  const std::string gone = Made("gone");
  Prefs::SaveAppPref(kPrefCaptureFolder, Info(gone));
  // The folder goes after its save info was stored, which leaves a preference that points nowhere.
  // Unlike an empty preference, this brings up the dialog and does not fall back to the default
  // folder.
  fs::remove(gone);

  // Cancelled: nothing, and the stale preference stays.
  platform::Interaction::AnswerFolder("");
  EXPECT_EQ(w->CaptureFolder(), nullptr);
  EXPECT_EQ(LastDialog().Kind, platform::DialogKind::SelectFolder);
  EXPECT_EQ(LastDialog().Message, Language::LNG_SELECTCAPTUREFOLDER());
  // As the remembered folder is missing, the dialog opens in the documents folder.
  EXPECT_EQ(LastDialog().StartFolder, documents);
  // Cancelling does not erase the old value, so a folder that comes back, such as one on a
  // removable disk, is found again.
  EXPECT_EQ(CapturePref(), Info(folder + "/gone"));

  // Chosen: stored and returned.
  const std::string chosen = Made("chosen");
  platform::Interaction::AnswerFolder(chosen);
  ASSERT_NE(w->CaptureFolder(), nullptr);
  EXPECT_EQ(CapturePref(), Info(chosen));

  // A file where the folder should be asks too.
  tessatest::WriteFileBytes(folder + "/plain", "x");
  // Something does exist at this path, but it is a plain file. Checking for existence alone would
  // accept it.
  Prefs::SaveAppPref(kPrefCaptureFolder, Info(folder + "/plain"));
  platform::Interaction::AnswerFolder(chosen);
  EXPECT_EQ(w->CaptureFolder()->AbsolutePath(), chosen);
}

// Mode 0555 allows reading and entering the folder but not writing to it, so a folder that exists
// can still be unusable for captures. The mode is set back at the end so that the folder can be
// cleaned up.
TEST_F(MediaFolders, ReadOnlyCaptureFolderAsks) {
  if (::geteuid() == 0) GTEST_SKIP() << "every folder is writable for root";
  const std::string locked = Made("locked");
  ::chmod(locked.c_str(), 0555);
  Prefs::SaveAppPref(kPrefCaptureFolder, Info(locked));
  platform::Interaction::AnswerFolder("");
  EXPECT_EQ(w->CaptureFolder(), nullptr);
  ::chmod(locked.c_str(), 0755);
}

// BrowseCaptureFolder shows its dialog on each call, whatever is remembered. Cancelling returns
// null and leaves the preference alone; a start folder of null is accepted.
TEST_F(MediaFolders, BrowseStoresOnlyAChoice) {
  const std::string start = Made("start"), chosen = Made("picked");
  platform::Interaction::AnswerFolder("");
  EXPECT_EQ(w->BrowseCaptureFolder(platform::FolderItem::FromPath(start)), nullptr);
  EXPECT_EQ(LastDialog().StartFolder, start);
  EXPECT_EQ(CapturePref(), "");
  platform::Interaction::AnswerFolder(chosen);
  EXPECT_EQ(w->BrowseCaptureFolder(nullptr)->AbsolutePath(), chosen);
  EXPECT_EQ(CapturePref(), Info(chosen));
}

// Two windows show where each folder is kept: the render folders differ between them, while both
// get the same capture folder.
TEST_F(MediaFolders, RenderFolderIsAskedOncePerProjectAndCaptureIsShared) {
  auto other = wndProject::NewProjectWindow();
  const std::string one = Made("render1"), two = Made("render2");
  // Cleared here so that the check further down can tell whether choosing a render folder marks
  // the project as changed.
  w->SetProjectDirty(false);

  platform::Interaction::AnswerFolder("");
  EXPECT_EQ(w->RenderFolder(), nullptr);
  EXPECT_EQ(LastDialog().Message, Language::LNG_SELECTRENDERFOLDER());
  EXPECT_EQ(w->RenderFolderSaveInfo, "");

  platform::Interaction::AnswerFolder(one);
  EXPECT_EQ(w->RenderFolder()->AbsolutePath(), one);
  platform::Interaction::AnswerFolder(two);
  EXPECT_EQ(other->RenderFolder()->AbsolutePath(), two);
  // The size of the history is noted after both windows have their folder. If either of the next
  // two calls asked again, the size would grow.
  const size_t asked = platform::Interaction::History().size();
  EXPECT_EQ(w->RenderFolder()->AbsolutePath(), one) << "no second dialog";
  EXPECT_EQ(other->RenderFolder()->AbsolutePath(), two);
  EXPECT_EQ(platform::Interaction::History().size(), asked);
  EXPECT_FALSE(w->ProjectDirty) << "setting the render folder is no change of the project";

  EXPECT_EQ(w->CaptureFolder()->AbsolutePath(), other->CaptureFolder()->AbsolutePath());

  // Gone: asked again.
  fs::remove(one);
  // A remembered render folder is used only while it exists. After its removal the next call asks
  // once more and takes the new answer, here the folder the other window uses too.
  platform::Interaction::AnswerFolder(two);
  EXPECT_EQ(w->RenderFolder()->AbsolutePath(), two);
  // The second window was opened by this test, so the test closes it, with the changed flag
  // cleared first.
  other->SetProjectDirty(false);
  other->Close();
}

// A render folder that came with the project file is offered but not used silently, even though it
// exists. Only after the user has accepted it once in this window is it returned without a dialog.
TEST_F(MediaFolders, RenderFolderFromAProjectFileIsConfirmedOnce) {
  const std::string stored = Made("from_file");
  w->RenderFolderSaveInfo = Info(stored);  // as the project reader leaves it

  platform::Interaction::AnswerFolder("");
  EXPECT_EQ(w->RenderFolder(), nullptr) << "declined: not used";
  EXPECT_EQ(LastDialog().StartFolder, stored);
  // Declining keeps the stored value, so the next call can ask again and start from the same
  // folder.
  EXPECT_EQ(w->RenderFolderSaveInfo, Info(stored));

  platform::Interaction::AnswerFolder(stored);
  EXPECT_EQ(w->RenderFolder()->AbsolutePath(), stored);
  const size_t asked = platform::Interaction::History().size();
  EXPECT_EQ(w->RenderFolder()->AbsolutePath(), stored);
  EXPECT_EQ(platform::Interaction::History().size(), asked) << "confirmed once is enough";
}

// ---- Scaled copies --------------------------------------------------------------------------------

class ScaledCopies : public MediaFolders {
 protected:
  void SetUp() override {
    MediaFolders::SetUp();
    capture = Made("capture");
    // This has to follow the base SetUp, which empties the preference. The folder exists, so the
    // tests below reach it without a dialog.
    Prefs::SaveAppPref(kPrefCaptureFolder, Info(capture));
    // The white 4:3 picture stands out against the black bars, so its edges can be found by
    // colour.
    picture = platform::NewPicture(1600, 1200);  // white
  }
  // JPEG compression changes pixel values slightly, so black and white are accepted as ranges and
  // not as exact values.
  static bool Black(const platform::Color& c) { return c.Red < 40 && c.Green < 40 && c.Blue < 40; }
  static bool White(const platform::Color& c) { return c.Red > 215 && c.Green > 215 && c.Blue > 215; }
  std::string capture;
  platform::PicturePtr picture;
};

TEST_F(ScaledCopies, FittedOnBlackAndNamedBySizeAndTurn) {
  struct Case {
    // A width or height of 0 is replaced on its own, by 640 or 480: 0 x 576 becomes 640 x 576. The
    // name is built from the size actually used, and "r" with the number of quarter turns is added
    // only when there are some.
    int32_t width, height, turns;
    std::string name;
    int32_t fileWidth, fileHeight;
    int32_t pictureLeft, pictureRight;  // columns of the picture inside the frame
  };
  // For 720 x 480 the scale is the smaller of 720/1600 = 0.45 and 480/1200 = 0.4, so the picture
  // is 640 x 480 and starts at (720 - 640) / 2 = 40. Turned once it is 1200 x 1600, the scale is
  // 0.3, and 360 x 480 starts at column 180. At 640 x 576 it keeps 640 x 480, which leaves (576 -
  // 480) / 2 = 48 rows above and below.
  const Case cases[] = {
      {720, 480, 0, "tp_IMG_0042_720x480.jpg", 720, 480, 40, 680},
      {720, 480, 1, "tp_IMG_0042_720x480r1.jpg", 720, 480, 180, 540},
      {0, 0, 0, "tp_IMG_0042_640x480.jpg", 640, 480, 0, 640},
      {0, 576, 0, "tp_IMG_0042_640x576.jpg", 640, 576, 0, 640},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::FolderItemPtr file =
        w->CreateScaledPictureFile(picture, "IMG_0042.JPG", c.width, c.height, c.turns);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->AbsolutePath(), capture + "/" + c.name);
    platform::PicturePtr written = platform::Picture::Open(file->AbsolutePath());
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->Width(), c.fileWidth);
    EXPECT_EQ(written->Height(), c.fileHeight);
    const int32_t y = c.fileHeight / 2;
    // The samples lie 10 pixels away from each edge, where compression blurs the border less. When
    // the picture fills the whole width there are no side bars, and a column of -10 would lie
    // outside the image.
    if (c.pictureLeft > 0) {
      EXPECT_TRUE(Black(written->Pixel(c.pictureLeft - 10, y)));
      EXPECT_TRUE(Black(written->Pixel(c.pictureRight + 10, y)));
    }
    EXPECT_TRUE(White(written->Pixel(c.pictureLeft + 10, y)));
    EXPECT_TRUE(White(written->Pixel(c.pictureRight - 10, y)));
    if (c.fileHeight == 576) {
      EXPECT_TRUE(Black(written->Pixel(320, 10))) << "bars above and below";
    }
  }
}

// Without a save info as last argument an existing file is taken to belong to another clip, so the
// root gets a number, here "-2" before the size. With the save info of the clip's own copy that
// file is overwritten.
TEST_F(ScaledCopies, SameRootFromTwoPlacesKeepsBothAndOwnCopyIsReplaced) {
  platform::FolderItemPtr first = w->CreateScaledPictureFile(picture, "IMG_0042.JPG", 720, 480, 0);
  platform::FolderItemPtr second = w->CreateScaledPictureFile(picture, "IMG_0042.JPG", 720, 480, 0);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->AbsolutePath(), second->AbsolutePath());
  EXPECT_EQ(second->Name(), "tp_IMG_0042-2_720x480.jpg");
  EXPECT_TRUE(first->Exists());

  // The clip's own copy is written again in place.
  platform::FolderItemPtr again = w->CreateScaledPictureFile(platform::NewPicture(100, 100), "IMG_0042.JPG",
                                                             720, 480, 0, first->GetSaveInfo());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->AbsolutePath(), first->AbsolutePath());
  // "-3" would be the next free name. Its absence confirms that the third call replaced the first
  // file and did not add another.
  EXPECT_FALSE(fs::exists(capture + "/tp_IMG_0042-3_720x480.jpg"));
}

TEST_F(ScaledCopies, NothingWrittenWithoutPictureOrFolder) {
  // The picture is tested before the folder is looked up, so the user is not asked for a folder
  // that would not be used.
  EXPECT_EQ(w->CreateScaledPictureFile(nullptr, "a.jpg", 720, 480, 0), nullptr);
  EXPECT_TRUE(platform::Interaction::History().empty()) << "no folder asked for without a picture";

  fs::remove(capture);
  // The capture folder has just been removed, so CreateScaledPictureFile has to ask, and the
  // cancelled dialog makes it return null.
  platform::Interaction::AnswerFolder("");
  EXPECT_EQ(w->CreateScaledPictureFile(picture, "a.jpg", 720, 480, 0), nullptr);
  EXPECT_FALSE(fs::exists(capture));
  // The capture folder was the only thing in the temporary folder, so after its removal anything
  // found here was written by the failed call.
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    ADD_FAILURE() << "written: " << entry.path();
}

}  // namespace
