// The program's start: the start-up action of the preferences, the completed menu bar, the user
// agreement, opening a document that is open already, the File commands, and writing the
// preferences at quit. Each test makes its own application object, as main does, on a fresh
// preferences folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/wndTextDisplay.h"
#include "model/FileTypes.h"
#include "platform/core/FolderItem.h"
#include "platform/core/SpecialFolder.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/MenuItem.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"
#include "services/Language.h"
#include "services/OKCancelButtonGroup.h"
#include "services/Prefs.h"
#include "support/TestEnvironment.h"
#include "support/UiScript.h"

namespace {

const bool installed = tessatest::InstallUnscriptedDialogCheck();

using platform::DialogButton;
using platform::DialogKind;
using platform::DialogRequest;
using platform::Interaction;

constexpr int32_t kEULAVersion = 20;
constexpr int32_t kStartupProject = 23;

std::string PrefFilePath() {
  return platform::PreferencesFolder()->AbsolutePath() + "/Tessaplay Preferences";
}

// Names of a menu's items, in display order.
std::vector<std::string> ItemNames(const platform::MenuItem& menu) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < menu.Count(); ++i) names.push_back(menu.Item(i)->Name());
  return names;
}

class AppStartupTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModuleState();
    FileTypes::_Initialize();
    app_ = std::make_unique<App>();
    app_->SetVersion(0, 1, 0);
    app_->SetMenuBar(&MenuBar1::Instance());
    _ApplicationAddMenuHandlers(*app_);
  }

  void TearDown() override {
    for (const std::shared_ptr<wndProject>& w :
         std::vector<std::shared_ptr<wndProject>>(Globals::OpenProjects)) {
      if (w && !w->IsClosed()) {
        w->SetProjectDirty(false);
        w->Close();
      }
    }
    app_.reset();
    ResetModuleState();
  }

  static void ResetModuleState() {
    Globals::OpenProjects.clear();
    Globals::RecentFiles.clear();
    Prefs::apppref = nullptr;
    std::error_code ignored;
    std::filesystem::remove(PrefFilePath(), ignored);
  }

  // A preferences file holding these settings (and the agreement of this version accepted unless
  // the caller stores another), as an earlier run would have left it.
  static void WritePrefs(int32_t startup, const std::string& eulaVersion = "0001") {
    Prefs::apppref = nullptr;
    Prefs::SaveAppPref(kEULAVersion, eulaVersion);
    Prefs::SaveAppPref(kStartupProject, startup);
    Prefs::SavePrefFile();
    Prefs::apppref = nullptr;
  }

  std::unique_ptr<App> app_;
};

TEST_F(AppStartupTest, StartupActionOpensTheChosenProjects) {
  struct Case {
    int32_t startup;
    size_t windows;
  };
  // 2 with an empty recent-file list opens nothing and shows nothing; an unknown value is nothing.
  for (const Case c : {Case{1, 1}, Case{0, 0}, Case{2, 0}, Case{7, 0}}) {
    SCOPED_TRACE(c.startup);
    TearDown();
    SetUp();
    WritePrefs(c.startup);
    tessatest::DialogScript script;
    app_->Open();
    ASSERT_EQ(Globals::OpenProjects.size(), c.windows);
    if (c.windows == 1) {
      const std::shared_ptr<wndProject>& w = Globals::OpenProjects.front();
      EXPECT_TRUE(w->Visible());
      EXPECT_EQ(w->projectsaveinfo, "") << "untitled";
      EXPECT_FALSE(w->ProjectDirty);
      EXPECT_EQ(app_->FrontWindow().get(), w.get());
    }
  }
}

TEST_F(AppStartupTest, FreshInstallationShowsTheAgreementThenOpensANewProject) {
  tessatest::DialogScript script;
  std::string title;
  Interaction::AnswerWindow([&](const DialogRequest& request) {
    auto* window = dynamic_cast<class wndTextDisplay*>(request.ModalWindow);
    ASSERT_NE(window, nullptr);
    title = window->Title();
    window->OKCancelButtonGroup1.OKButton.Push();
  });
  app_->Open();
  script.Verify();
  EXPECT_FALSE(title.empty());
  EXPECT_EQ(Prefs::GetAppPrefStr(kEULAVersion, "0000"), "0001");
  EXPECT_TRUE(std::filesystem::exists(PrefFilePath())) << "accepting writes the preferences at once";
  EXPECT_EQ(Globals::OpenProjects.size(), 1u) << "the default start-up action";
}

TEST_F(AppStartupTest, AgreementOfThisVersionIsNotShownAgain) {
  WritePrefs(0, "0001");
  tessatest::DialogScript script;  // any dialog fails the test
  app_->Open();
  EXPECT_FALSE(app_->Quitting());
}

// Declining quits at once: no project opens and the stored version stays. Quitting closes every
// window of the program, so this runs in a child process that reports by its exit code.
TEST_F(AppStartupTest, DecliningTheAgreementStopsStartUp) {
  WritePrefs(1, "0000");
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Interaction::BeginScript();
        Interaction::AnswerWindow([](const DialogRequest& request) {
          if (auto* window = dynamic_cast<class wndTextDisplay*>(request.ModalWindow))
            window->OKCancelButtonGroup1.CancelButton.Push();
        });
        app_->Open();
        const bool ok = app_->Quitting() && Globals::OpenProjects.empty() &&
                        Prefs::GetAppPrefStr(kEULAVersion, "0000") == "0000" && Interaction::Errors().empty();
        std::_Exit(ok ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(AppStartupTest, MenuBarIsCompletedOnce) {
  WritePrefs(0);
  app_->Open();
  // A second application object in the same process takes the completed menu bar up again.
  app_ = std::make_unique<App>();
  app_->SetVersion(0, 1, 0);
  app_->SetMenuBar(&MenuBar1::Instance());
  app_->Open();

  MenuBar1& bar = MenuBar1::Instance();
  platform::MenuItemPtr file = bar.FindItem("FileMenu");
  ASSERT_NE(file, nullptr);
  const std::vector<std::string> names = ItemNames(*file);
  ASSERT_GE(names.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4),
            (std::vector<std::string>{"FileNew", "FileOpen", "mnuFIleRecent", "UntitledSeparator4"}));
  EXPECT_EQ(file->Item(2)->Text(), "Open Recent");
  EXPECT_EQ(file->FindItems("mnuFIleRecent").size(), 1u);
  ASSERT_EQ(Globals::mnuFIleRecent, file->Item(2));
  EXPECT_EQ(ItemNames(*Globals::mnuFIleRecent), (std::vector<std::string>{"", "mnuClearRecentFile"}));
  EXPECT_TRUE(Globals::mnuFIleRecent->Item(0)->IsSeparator());

  EXPECT_EQ(bar.FindItem("mnuMovieSettings")->Text(), Language::LNG_MOVIESETTINGS() + "...");
  EXPECT_EQ(bar.FindItem("mnuSpeed")->Text(), Language::LNG_SPEED() + "...");
  EXPECT_EQ(bar.FindItem("mnuAbout")->Text(), Language::LNG_ABOUT() + " Tessaplay...");

  const std::vector<platform::MenuItemPtr> silence = bar.FindItems("mnuTrackSilence");
  ASSERT_EQ(silence.size(), 4u);
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(silence[static_cast<size_t>(i)]->Index(), i);
    EXPECT_EQ(silence[static_cast<size_t>(i)]->Text(), Globals::TrackNames[static_cast<size_t>(i)]);
  }
  EXPECT_EQ(Globals::TrackNames[1], Language::LNG_TRACK_NARRATION());
}

TEST_F(AppStartupTest, ViewerChecksAndUserColoursComeFromThePreferences) {
  Prefs::SaveAppPref(0, false);  // autoplay
  Prefs::SaveAppPref(1, true);   // loop
  Prefs::SaveAppPref(16, "102030N");
  Prefs::SaveAppPref(18, "0A0B0CY");
  Prefs::SaveAppPref(kEULAVersion, "0001");
  Prefs::SaveAppPref(kStartupProject, 0);
  Prefs::SavePrefFile();
  Prefs::apppref = nullptr;
  app_->Open();
  MenuBar1& bar = MenuBar1::Instance();
  EXPECT_FALSE(bar.FindItem("mnuViewerAutoPlay")->Checked());
  EXPECT_TRUE(bar.FindItem("mnuViewerLoop")->Checked());
  EXPECT_TRUE(bar.FindItem("mnuViewerLocate")->Checked()) << "default";
  EXPECT_TRUE(bar.FindItem("mnuViewerStartAtBegining")->Checked()) << "default";
  EXPECT_EQ(Globals::usercolor0, (platform::Color{0x10, 0x20, 0x30}));
  EXPECT_EQ(Globals::usercolor2, (platform::Color{0x0A, 0x0B, 0x0C}));
  EXPECT_TRUE(Globals::usercolorchecked[2]);
  EXPECT_EQ(Globals::DarkGrey, (platform::Color{100, 100, 100}));
}

TEST_F(AppStartupTest, OpenDocumentBringsAnOpenProjectForwardAndReadsNothing) {
  WritePrefs(1);
  app_->Open();
  ASSERT_EQ(Globals::OpenProjects.size(), 1u);
  std::shared_ptr<wndProject> first = Globals::OpenProjects.front();
  const std::string path = tessatest::MakeTempFolder("startup") + "/Open.tpj";
  {
    tessatest::DialogScript script;
    Interaction::AnswerSave(path);
    ASSERT_TRUE(first->SaveProject(true));
  }
  // A second project in front of the first.
  MenuBar1::Instance().FindItem("FileNew")->Choose();  // its handler answers false
  ASSERT_EQ(Globals::OpenProjects.size(), 2u);
  EXPECT_NE(app_->FrontWindow().get(), first.get());

  const int32_t windows = app_->WindowCount();
  first->ProjName = "changed in memory";  // reading the file again would undo this
  app_->OpenDocument(platform::FolderItem::FromPath(path));
  EXPECT_EQ(Globals::OpenProjects.size(), 2u);
  EXPECT_EQ(app_->WindowCount(), windows);
  EXPECT_EQ(app_->FrontWindow().get(), first.get());
  EXPECT_EQ(first->ProjName, "changed in memory");
}

TEST_F(AppStartupTest, FileOpenOffersBothProjectKindsAndBringsAnOpenProjectForward) {
  WritePrefs(1);
  app_->Open();
  std::shared_ptr<wndProject> first = Globals::OpenProjects.front();
  const std::string path = tessatest::MakeTempFolder("startup") + "/Twice.tpj";
  tessatest::DialogScript script;
  Interaction::AnswerSave(path);
  ASSERT_TRUE(first->SaveProject(true));

  Interaction::AnswerOpen({});  // cancelled: nothing happens
  MenuBar1::Instance().FindItem("FileOpen")->Choose();
  EXPECT_EQ(Globals::OpenProjects.size(), 1u);
  const DialogRequest ask = Interaction::History().back();
  EXPECT_EQ(ask.Kind, DialogKind::OpenFile);
  EXPECT_EQ(ask.FilterDescription,
            FileTypes::Join(FileTypes::LumavineProject(), FileTypes::TessaplayProject()));
  // The dialog's file types read as words: both kinds together, then each by itself.
  EXPECT_EQ(platform::FileDialogFilters(ask),
            (std::vector<std::string>{"Lumavine Project or Tessaplay Project (*.lvp *.tpj)",
                                      "Lumavine Project (*.lvp)", "Tessaplay Project (*.tpj)"}));

  // Opening the project that is open, twice, with another project in front: one window, brought
  // forward, nothing read again.
  MenuBar1::Instance().FindItem("FileNew")->Choose();
  ASSERT_EQ(Globals::OpenProjects.size(), 2u);
  first->ProjName = "changed in memory";
  for (int32_t time = 0; time < 2; ++time) {
    Interaction::AnswerOpen({path});
    MenuBar1::Instance().FindItem("FileOpen")->Choose();
    ASSERT_EQ(Globals::OpenProjects.size(), 2u) << "no second window on one file";
    EXPECT_EQ(app_->FrontWindow().get(), first.get());
    EXPECT_EQ(first->ProjName, "changed in memory");
  }
}

TEST_F(AppStartupTest, CloseWritesUserColoursAndPreferences) {
  WritePrefs(0);
  app_->Open();
  std::filesystem::remove(PrefFilePath());
  Globals::usercolor1 = platform::Color{1, 2, 3};
  Globals::usercolorchecked[1] = false;
  app_->Event_Close();
  ASSERT_TRUE(std::filesystem::exists(PrefFilePath()));
  Prefs::apppref = nullptr;
  Prefs::OpenAppPrefFile();
  EXPECT_EQ(Prefs::GetAppPrefStr(17, ""), "010203N");
  EXPECT_EQ(Prefs::GetAppPrefInt(kStartupProject, -1), 0);
}

TEST_F(AppStartupTest, CloseBeforeThePreferencesWereReadWritesNothing) {
  app_->Event_Close();
  EXPECT_FALSE(std::filesystem::exists(PrefFilePath()));
}

}  // namespace
