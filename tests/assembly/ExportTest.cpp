/*
 * Runs the project's export commands against real files in a folder made for the test, with
 * dialogs answered from a script. Answers are queued before the command that asks for them, and
 * Interaction::History afterwards tells what was asked. The tests cover the remembered export
 * folder, the size estimate, sound export to AIFF, refused targets and the menu and toolbar
 * routes. Where an export is cancelled or fails, they also check that the folder, existing files
 * and the project's dirty mark are as before.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/MenuBar1.h"
#include "app/Toolbar1.h"
#include "assembly/wndAspect.h"
#include "assembly/wndExport.h"
#include "model/ClipListFixture.h"
#include "model/UndoEngineClass.h"
#include "platform/core/FolderItem.h"
#include "platform/core/SpecialFolder.h"
#include "platform/core/System.h"
#include "platform/ui/Interaction.h"
#include "services/Language.h"
#include "services/Prefs.h"
#include "support/FileTestHelpers.h"
#include "support/MediaFixtures.h"
#include "support/MenuDriver.h"
#include "support/TextFit.h"
#include "support/UiScript.h"

namespace {

namespace fs = std::filesystem;
using platform::DialogButton;
using platform::DialogRequest;
using platform::Interaction;

// Adds a private folder to the clip list fixture. Its name holds the process ID and the test name,
// so tests running side by side do not meet in it.
class Export : public mdltest::ClipListFixture {
 protected:
  void SetUp() override {
    mdltest::ClipListFixture::SetUp();
    dir = fs::temp_directory_path() / ("tp-export-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same process ID may have left behind.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    // Entries can be removed only from a folder its owner may write to, so that right is restored
    // first in case a test took it away.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir);
    mdltest::ClipListFixture::TearDown();
  }
  // The files of the folder, hidden temporaries included.
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    // A directory iterator gives no fixed order, and the result is compared as a whole list.
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    // Windows and file dialogs are left out, and so is the question about replacing a file, which
    // belongs to the save dialog and is no report from the export.
    for (const DialogRequest& r : Interaction::History())
      if (r.Kind == platform::DialogKind::Message && r.Message.find("already exists") == std::string::npos)
        texts.push_back(r.Message);
    return texts;
  }
  fs::path dir;
};

// Preference 34 holds the export folder. An empty value and a folder that no longer exists both
// lead to the desktop, and the folder found is written back, so the preference is valid after the
// call.
TEST_F(Export, ExportFolderFallsBackToTheDesktop) {
  const std::string desktop = platform::DesktopFolder()->GetSaveInfo();
  const struct {
    const char* what;
    std::string stored;
    std::string expected;
  } cases[] = {
      {"fresh installation", "", desktop},
      {"a folder that is gone", (dir / "gone").string(), desktop},
      {"a folder that is there", dir.string(), platform::FolderItem::FromPath(dir.string())->GetSaveInfo()},
  };
  for (const auto& c : cases) {
    Prefs::SaveAppPref(34, c.stored);
    platform::FolderItemPtr folder = w->ExportFolder();
    ASSERT_NE(folder, nullptr) << c.what;
    EXPECT_EQ(folder->GetSaveInfo(), c.expected) << c.what;
    EXPECT_EQ(Prefs::GetAppPrefStr(34, "?"), c.expected) << c.what;
  }

  tessatest::DialogScript script;
  Interaction::AnswerFolder("");  // cancelled: the preference stays
  EXPECT_EQ(w->BrowseExportFolder(nullptr), nullptr);
  // The last round of the loop stored the third case's folder, and a cancelled choice must leave
  // exactly that.
  EXPECT_EQ(Prefs::GetAppPrefStr(34, "?"), cases[2].expected);
  fs::create_directories(dir / "other");
  Interaction::AnswerFolder((dir / "other").string());
  ASSERT_NE(w->BrowseExportFolder(nullptr), nullptr);
  EXPECT_EQ(Prefs::GetAppPrefStr(34, "?"),
            platform::FolderItem::FromPath((dir / "other").string())->GetSaveInfo());
}

TEST_F(Export, FileLengthCountsEveryNonSoundRowIn64Bits) {
  // Two such sizes make 6,442,450,944, above the 4,294,967,295 that 32 unsigned bits can hold.
  const int64_t big = int64_t{3} << 30;  // 3 GiB: the sum of two passes 32 bits
  AddClip("1")->filesize = big;
  AddClip("2", SpotClass::kMovie, false)->filesize = big;  // unchecked rows count too
  AddClip("3")->filesize = 100;
  AddClip("4", SpotClass::kPicture)->filesize = 7;
  AddClip("5", SpotClass::kSound)->filesize = 1000;
  AddClip("6", SpotClass::kSilence)->filesize = 1000;
  // A row whose ID matches no clip must be passed over.
  AddRow("no such clip");
  // With false the result is smaller than one of these clips, so their sizes do not enter into it.
  EXPECT_EQ(w->GetExportFileLength(false), 16384);
  // The 107 is 100 from clip 3 plus 7 from the picture; the sound and the silence, 1000 each, are
  // left out.
  EXPECT_EQ(w->GetExportFileLength(true), 2 * big + 107);
}

TEST_F(Export, AiffHoldsTheClipsSound) {
  const std::string source = tessatest::MediaFixturePath(tessatest::MediaFixture::MjpegMovStereo);
  // Copied under a name with two dots: the export must cut at the first one, giving "Interview"
  // and not "Interview.take2".
  fs::copy_file(source, dir / "Interview.take2.mov");
  platform::FolderItemPtr src = platform::FolderItem::FromPath((dir / "Interview.take2.mov").string());
  tessatest::DialogScript script;
  Interaction::AnswerFolder(dir.string());  // the render folder, asked once
  w->SetProjectDirty(false);
  platform::FolderItemPtr first = w->ExportSoundToAIFF(src, false);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Name(), "Interview.aiff");
  // Choosing the render folder and exporting counts as a change to the project.
  EXPECT_TRUE(w->ProjectDirty);
  tessatest::FfprobeReport report;
  ASSERT_TRUE(tessatest::RunFfprobe(first->AbsolutePath(), report));
  // Exactly one stream: the picture of the source must not come along.
  ASSERT_EQ(report.streams.size(), 1u);
  EXPECT_EQ(report.streams[0].codecName, "pcm_s16be");
  EXPECT_EQ(report.streams[0].channels, 2);
  EXPECT_NEAR(report.duration, 2.0, 0.05);

  // The name is taken now: the next free one, and the first file stays.
  const std::string before = tessatest::ReadFileBytes(first->AbsolutePath());
  platform::FolderItemPtr second = w->ExportSoundToAIFF(src, false);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Name(), "Interview-2.aiff");
  EXPECT_EQ(tessatest::ReadFileBytes(first->AbsolutePath()), before);

  // With the save dialog: the suggested name, the chosen file.
  Interaction::AnswerSave((dir / "chosen.aiff").string());
  platform::FolderItemPtr chosen = w->ExportSoundToAIFF(src, true);
  ASSERT_NE(chosen, nullptr);
  // The suggestion is the plain name although Interview.aiff already exists in the folder; the
  // numbering applies to exports without a dialog.
  EXPECT_EQ(Interaction::History().back().SuggestedName, "Interview.aiff");
  EXPECT_TRUE(fs::exists(dir / "chosen.aiff"));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(Export, AiffCancelsAndFailuresLeaveNothing) {
  const std::string source = tessatest::MediaFixturePath(tessatest::MediaFixture::MjpegMovStereo);
  platform::FolderItemPtr src = platform::FolderItem::FromPath(source);
  // Stands for a file the user agrees to replace; its three bytes must still be there when the
  // export fails halfway.
  tessatest::WriteFileBytes((dir / "old.aiff").string(), "old");
  fs::create_directories(dir / "locked");
  const struct {
    const char* what;
    fs::path target;      // empty: the dialog is cancelled
    std::string message;  // the one message expected, or none
    bool fullDisk;
  } cases[] = {
      {"save dialog cancelled", {}, "", false},
      {"the source itself", source, Language::LNG_WRITEERROR(), false},
      {"an unwritable folder", dir / "locked" / "x.aiff", Language::LNG_WRITEERROR(), false},
      {"a full disk", dir / "old.aiff", Language::LNG_UNABLETOCOMPLETETASK() + " : ", true},
  };
  // Without the write right no file can be created in this folder, while it can still be listed
  // and later removed.
  fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  for (const auto& c : cases) {
    // Permissions do not hold back the superuser: there the locked folder proves nothing.
    if (::geteuid() == 0 && c.target.parent_path() == dir / "locked") continue;
    tessatest::DialogScript script;
    Interaction::AnswerSave(c.target.string());
    if (!c.target.empty() && fs::exists(c.target))
      Interaction::AnswerMessage(DialogButton::Action, "already exists");  // the save dialog's question
    // Queued after the answer to the replace question, in the order the two messages come up.
    if (!c.message.empty()) Interaction::AnswerMessage(DialogButton::Action);
    w->SetProjectDirty(false);
    platform::FolderItemPtr result;
    if (c.fullDisk) {
      // The limit is held by this block alone, so the file checks after it run without it. Two
      // seconds of stereo sound do not fit into 4096 bytes, so writing stops partway as on a full
      // disk.
      tessatest::FileSizeLimit limit(4096);
      result = w->ExportSoundToAIFF(src, true);
    } else {
      result = w->ExportSoundToAIFF(src, true);
    }
    EXPECT_EQ(result, nullptr) << c.what;
    EXPECT_FALSE(w->ProjectDirty) << c.what;
    const std::vector<std::string> messages = Messages();
    if (c.message.empty()) {
      EXPECT_TRUE(messages.empty()) << c.what;
    } else {
      ASSERT_EQ(messages.size(), 1u) << c.what << ": " << (messages.empty() ? "" : messages.back());
      // Tests for a beginning, not for equality: the full-disk message goes on with more text
      // after the colon.
      EXPECT_EQ(messages[0].rfind(c.message, 0), 0u) << c.what << ": " << messages[0];
    }
    // The listing includes hidden names, so a temporary file left by a failed export would show
    // here.
    EXPECT_EQ(Listing(), (std::vector<std::string>{"locked", "old.aiff"})) << c.what;
    EXPECT_EQ(tessatest::ReadFileBytes((dir / "old.aiff").string()), "old") << c.what;
  }
}

TEST_F(Export, ExportTargetsThatAreTheProjectsOwnFilesAreRefused) {
  const std::string media = tessatest::MediaFixturePath(tessatest::MediaFixture::MjpegMovStereo);
  SpotClassPtr clip = AddClip("1");
  clip->path = platform::FolderItem::FromPath(media)->GetSaveInfo();
  clip->filename = "MjpegMovStereo.mov";
  // The test never creates p.tpj, so it has to be recognised by its path and not by being found on
  // disk.
  w->projectsaveinfo = platform::FolderItem::FromPath((dir / "p.tpj").string())->GetSaveInfo();
  tessatest::DialogScript script;
  for (const std::string& path : {media, (dir / "p.tpj").string()}) {
    Interaction::AnswerMessage(DialogButton::Action, Language::LNG_WRITEERROR());
    EXPECT_TRUE(w->RefuseExportTarget(platform::FolderItem::FromPath(path))) << path;
  }
  // No answer is queued for this one: an ordinary new file must pass without a message.
  EXPECT_FALSE(w->RefuseExportTarget(platform::FolderItem::FromPath((dir / "new.mov").string())));
}

TEST_F(Export, DialogCloseAndCancelledSaveExportNothing) {
  tessatest::DialogScript script;
  Interaction::AnswerWindow([](const DialogRequest& request) {
    auto* dialog = dynamic_cast<wndExport*>(request.ModalWindow);
    ASSERT_NE(dialog, nullptr);
    // The reference movie is the choice offered first.
    EXPECT_TRUE(dialog->radRef.Value());
    EXPECT_EQ(dialog->radConvSelf.Caption(), Language::LNG_CONVERTED_SELFCON());
    for (const std::string& cut : tessatest::CutTexts(*dialog)) ADD_FAILURE() << cut;
    // This button leaves the window without exporting, so no save answer is queued for the first
    // call.
    dialog->PushButton2.Push();
  });
  w->ExportMovie();
  w->ProjName = "Trip.2009";
  Interaction::AnswerWindow([](const DialogRequest& request) {
    dynamic_cast<wndExport*>(request.ModalWindow)->PushButton1.Push();
  });
  // An empty path stands for a cancelled save dialog.
  Interaction::AnswerSave("");
  w->ExportMovie();
  // The project name "Trip.2009" is cut at its dot before the movie ending is added.
  EXPECT_EQ(Interaction::History().back().SuggestedName, "Trip.mov");
  EXPECT_TRUE(Messages().empty());
}

TEST_F(Export, CommandsReachTheirOperations) {
  AddClip("1", SpotClass::kSound);
  AddClip("2");
  platform::ResetBeepCountForTesting();
  list->SetListIndex(0);
  w->_mnuBufferSet_Action();  // a sound clip cannot be the buffer
  // The refusal is a beep without a message.
  EXPECT_EQ(platform::BeepCount(), 1);
  list->SetListIndex(1);
  w->_mnuBufferSet_Action();
  EXPECT_EQ(w->GetBufferMovieSpot(), w->ID2Spot("2"));
  w->_mnuBufferClear_Action();
  EXPECT_EQ(w->GetBufferMovieSpot(), nullptr);

  // Unchecks both clips so that a preview has nothing to play and must end in the message.
  w->ID2Spot("2")->show = false;
  list->SetCellCheck(1, 0, false);
  list->SetCellCheck(0, 0, false);
  tessatest::DialogScript script;
  // The menu items and the tool buttons reach the same operations.
  Interaction::AnswerMessage(DialogButton::Action, Language::LNG_NOCLIPSCHECKED());
  ASSERT_TRUE(tessatest::ClickMenuItem(*w, *MenuBar1::Instance().FindItem("mnuPreview")));
  Interaction::AnswerMessage(DialogButton::Action, Language::LNG_NOCLIPSCHECKED());
  ASSERT_TRUE(tessatest::ClickToolButton(*w->Toolbar11, *w->Toolbar11->toolPreview));
  // One window answer for the menu item and one for the tool button; both open the same export
  // window.
  for (int i = 0; i < 2; ++i)
    Interaction::AnswerWindow([](const DialogRequest& request) {
      auto* dialog = dynamic_cast<wndExport*>(request.ModalWindow);
      ASSERT_NE(dialog, nullptr);
      dialog->PushButton2.Push();
    });
  ASSERT_TRUE(tessatest::ClickMenuItem(*w, *MenuBar1::Instance().FindItem("mnuFileExport")));
  ASSERT_TRUE(tessatest::ClickToolButton(*w->Toolbar11, *w->Toolbar11->toolExport));
  Interaction::AnswerWindow([](const DialogRequest& request) {
    auto* dialog = dynamic_cast<wndAspect*>(request.ModalWindow);
    ASSERT_NE(dialog, nullptr);
    dialog->OKCancelButtonGroup1.CancelButton.Push();
  });
  ASSERT_TRUE(tessatest::ClickMenuItem(*w, *MenuBar1::Instance().FindItem("mnuMovieSettings")));
  // Set even though the dialog was cancelled: it records that the user was asked, not that
  // anything was chosen.
  EXPECT_TRUE(w->AskedAspect);
}

TEST_F(Export, ExtractAudioImportsTheSoundAtTheRow) {
  const std::string source = tessatest::MediaFixturePath(tessatest::MediaFixture::MjpegMovStereo);
  SpotClassPtr movie = AddClip("1");
  movie->path = platform::FolderItem::FromPath(source)->GetSaveInfo();
  movie->filename = fs::path(source).filename().string();
  list->SetListIndex(0);
  tessatest::DialogScript script;
  Interaction::AnswerSave((dir / "voice.aiff").string());
  w->_mnuExtractAudio_Action();
  ASSERT_EQ(list->ListCount(), 2);
  // The sound takes the place of the selected row 0 and pushes the movie down to row 1, which is
  // why row 1 is selected for the second extraction.
  SpotClassPtr sound = w->lb2spot(list, 0);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->mediatype, SpotClass::kSound);
  EXPECT_EQ(sound->filename, "voice.aiff");
  // The import has to be recorded as a step the user can undo.
  EXPECT_TRUE(w->undo && w->undo->undoavailable());

  // A cancelled save: no file, no row, no message.
  Interaction::AnswerSave("");
  list->SetListIndex(1);
  w->_mnuExtractAudio_Action();
  EXPECT_EQ(list->ListCount(), 2);
  EXPECT_TRUE(Messages().empty());
}

}  // namespace
