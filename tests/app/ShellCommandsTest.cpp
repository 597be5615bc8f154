// The application's commands beside the File ones: the Viewer options, the user's guide, the menu
// bar's module accessors, Select All and Clear on a focused text field, keys that no front window
// serves, the no-project window, and the frame rates the preferences set at start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/ApplicationWindow.h"
#include "app/MenuBar1.h"
#include "app/wndTextDisplay.h"
#include "model/FileTypes.h"
#include "model/ReelClass.h"
#include "model/SpotClass.h"
#include "platform/core/FolderItem.h"
#include "platform/core/Launch.h"
#include "platform/core/SpecialFolder.h"
#include "platform/ui/EditField.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/MenuItem.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"
#include "services/Language.h"
#include "services/OKCancelButtonGroup.h"
#include "services/Prefs.h"
#include "support/MenuDriver.h"
#include "support/TestEnvironment.h"
#include "support/UiScript.h"

namespace {

const bool installed = tessatest::InstallUnscriptedDialogCheck();

std::string PrefFilePath() {
  return platform::PreferencesFolder()->AbsolutePath() + "/Tessaplay Preferences";
}

// A plain document window with one text field, as any window that serves no project command.
class FieldWindow : public platform::Window {
 public:
  FieldWindow() : Field(*this) {
    SetTitle("Field");
    Field.SetName("Field");
    Field.SetBounds(10, 10, 200, 22);
  }
  platform::EditField Field;
};

class ShellCommandsTest : public testing::Test {
 protected:
  void SetUp() override {
    Reset();
    FileTypes::_Initialize();
    app_ = std::make_unique<App>();
    app_->SetVersion(0, 1, 0);
    app_->SetMenuBar(&MenuBar1::Instance());
    _ApplicationAddMenuHandlers(*app_);
    // The agreement of this version accepted; no start-up project unless a test asks.
    Prefs::SaveAppPref(20, "0001");
    Prefs::SaveAppPref(Prefs::kPrefStartupProject, 0);
  }

  void Start() {
    Prefs::SavePrefFile();
    Prefs::apppref = nullptr;
    app_->Open();
  }

  void TearDown() override {
    ApplicationWindow::Follow(false);
    for (const std::shared_ptr<wndProject>& w :
         std::vector<std::shared_ptr<wndProject>>(Globals::OpenProjects)) {
      if (w && !w->IsClosed()) {
        w->SetProjectDirty(false);
        w->Close();
      }
    }
    app_.reset();
    Reset();
    platform::SetLaunchHandler(nullptr);
  }

  static void Reset() {
    Globals::OpenProjects.clear();
    Globals::RecentFiles.clear();
    Globals::defaultFPS = 30;
    Globals::outFPS = 30;
    Globals::DisplayTimeInFrames = false;
    Prefs::apppref = nullptr;
    std::error_code ignored;
    std::filesystem::remove(PrefFilePath(), ignored);
  }

  std::unique_ptr<App> app_;
};

TEST_F(ShellCommandsTest, ViewerTogglesInvertTheirCheckAndStoreIt) {
  Start();
  struct Case {
    const char* item;
    int32_t key;
    bool (App::*handler)();
    bool startsChecked;
  };
  for (const Case c : {Case{"mnuViewerLoop", 1, &App::_mnuViewerLoop_Action, false},
                       Case{"mnuViewerStartAtBegining", 13, &App::_mnuViewerStartAtBegining_Action, true},
                       Case{"mnuViewerAutoPlay", 0, &App::_mnuViewerAutoPlay_Action, true},
                       Case{"mnuViewerLocate", 11, &App::_mnuViewerLocate_Action, true}}) {
    SCOPED_TRACE(c.item);
    platform::MenuItemPtr item = MenuBar1::Instance().FindItem(c.item);
    ASSERT_EQ(item->Checked(), c.startsChecked);
    // Chosen from the menu bar as the user does (the handler answers false: nobody else serves it).
    item->Choose();
    EXPECT_EQ(item->Checked(), !c.startsChecked);
    EXPECT_EQ(Prefs::GetAppPrefBool(c.key, c.startsChecked), !c.startsChecked);
    EXPECT_FALSE(((*app_).*c.handler)());
    EXPECT_EQ(item->Checked(), c.startsChecked);
    EXPECT_EQ(Prefs::GetAppPrefBool(c.key, !c.startsChecked), c.startsChecked);
  }
}

TEST_F(ShellCommandsTest, HelpOpensTheGuideBesideTheProgramWithTheDesktopOpener) {
  Start();
  struct Request {
    std::string program;
    std::vector<std::string> arguments;
  };
  std::vector<Request> requests;
  platform::SetLaunchHandler([&](const std::string& program, const std::vector<std::string>& arguments) {
    requests.push_back({program, arguments});
    return true;
  });
  const std::string guide =
      platform::SpecialFolder::ApplicationFolder()->AbsolutePath() + "/" + Language::LNG_HELPFILE();
  ASSERT_FALSE(std::filesystem::exists(guide)) << "the test program's folder holds no guide";

  // Absent: nothing, no message (a message would fail the test).
  MenuBar1::Instance().FindItem("mnuHelpHelp")->Choose();
  EXPECT_TRUE(requests.empty());

  std::ofstream(guide) << "%PDF-1.4\n";
  MenuBar1::Instance().FindItem("mnuHelpHelp")->Choose();
  std::filesystem::remove(guide);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].program, "xdg-open");
  EXPECT_EQ(requests[0].arguments, std::vector<std::string>{guide}) << "the path alone, no shell";
}

TEST_F(ShellCommandsTest, AccessorsAnswerTheirItemsOfTheApplicationMenuBar) {
  // Before the application has a menu bar every accessor answers none.
  app_->SetMenuBar(nullptr);
  EXPECT_EQ(FileMenu(), nullptr);
  EXPECT_EQ(mnuTrackSilence(0), nullptr);
  EXPECT_EQ(mnuTrackSilence::Make(), nullptr) << "no group to install into";
  app_->SetMenuBar(&MenuBar1::Instance());
  Start();

  MenuBar1& bar = MenuBar1::Instance();
  struct Case {
    platform::MenuItemPtr (*accessor)();
    const char* name;
  };
  for (const Case c :
       {Case{FileMenu, "FileMenu"}, Case{mnuRecordNarration, "mnuRecordNarration"},
        Case{mnuCreateAnimationSequence, "mnuCreateAnimationSequence"}, Case{mnuEditCut, "mnuEditCut"},
        Case{mnuEditCopy, "mnuEditCopy"}, Case{mnuEditPaste, "mnuEditPaste"},
        Case{mnuEditDuplicate, "mnuEditDuplicate"}, Case{mnuSpeed, "mnuSpeed"},
        Case{mnuMovieSettings, "mnuMovieSettings"}, Case{mnuViewerAutoPlay, "mnuViewerAutoPlay"},
        Case{mnuViewerLocate, "mnuViewerLocate"}, Case{mnuViewerLoop, "mnuViewerLoop"},
        Case{mnuViewerStartAtBegining, "mnuViewerStartAtBegining"}, Case{mnuWindow, "mnuWindow"},
        Case{mnuHelp, "mnuHelp"}}) {
    SCOPED_TRACE(c.name);
    platform::MenuItemPtr item = c.accessor();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item, bar.FindItem(c.name));
  }
  ASSERT_NE(mnuAbout(), nullptr);
  EXPECT_EQ(std::static_pointer_cast<platform::MenuItem>(mnuAbout()), bar.FindItem("mnuAbout"));
  for (int32_t i = 0; i <= 3; ++i) {
    SCOPED_TRACE(i);
    platform::MenuItemPtr member = mnuTrackSilence(i);
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->Index(), i);
    EXPECT_EQ(member->Text(), Globals::TrackNames[static_cast<size_t>(i)]);
    EXPECT_EQ(member->Parent(), bar.FindItem("mnuInsertSilence").get());
  }
  EXPECT_EQ(mnuTrackSilence(4), nullptr);
  // The accessors look up on every call: an item put in place later is found.
  platform::MenuItemPtr silence = bar.FindItem("mnuInsertSilence");
  std::shared_ptr<class mnuTrackSilence> fifth = mnuTrackSilence::Make();
  ASSERT_NE(fifth, nullptr);
  EXPECT_EQ(fifth->Index(), 4);
  EXPECT_EQ(fifth->Text(), "Untitled");
  EXPECT_EQ(mnuTrackSilence(4), fifth);
  silence->Remove(fifth);
  EXPECT_EQ(mnuTrackSilence(4), nullptr);
}

TEST_F(ShellCommandsTest, SelectAllAndClearServeOnlyAFocusedTextField) {
  Start();
  MenuBar1& bar = MenuBar1::Instance();
  platform::MenuItemPtr selectAll = bar.FindItem("EditSelectAll");
  platform::MenuItemPtr clear = bar.FindItem("EditClear");

  // No window: both disabled.
  platform::EnableMenuItems();
  EXPECT_FALSE(selectAll->Enabled());
  EXPECT_FALSE(clear->Enabled());

  auto window = platform::NewWindow<FieldWindow>();
  window->Show();
  window->Field.SetText("hello world");
  window->Field.SetSelStart(2);
  window->Field.SetSelLength(0);
  window->Field.SetFocus();
  ASSERT_EQ(app_->FrontWindow().get(), window.get());
  ASSERT_EQ(window->Focus(), &window->Field);

  ASSERT_TRUE(tessatest::ClickMenuItem(*window, *selectAll));
  EXPECT_EQ(window->Field.SelStart(), 0);
  EXPECT_EQ(window->Field.SelLength(), 11);
  window->Field.SetSelStart(5);
  window->Field.SetSelLength(6);
  ASSERT_TRUE(tessatest::ClickMenuItem(*window, *clear));
  EXPECT_EQ(window->Field.Text(), "hello");

  // Read-only: Select All still serves, Clear does not.
  window->Field.SetReadOnly(true);
  platform::EnableMenuItems();
  EXPECT_TRUE(selectAll->Enabled());
  EXPECT_FALSE(clear->Enabled());
  window->Close();
}

TEST_F(ShellCommandsTest, ShiftIReachesAFrontWindowThatDoesNotServeInvertSelection) {
  Prefs::SaveAppPref(Prefs::kPrefStartupProject, 1);
  Start();
  ASSERT_EQ(Globals::OpenProjects.size(), 1u);
  std::shared_ptr<wndProject> project = Globals::OpenProjects.front();
  // Two clips, both rows selected.
  for (const char* id : {"1", "2"}) {
    auto clip = std::make_shared<SpotClass>();
    clip->ID = id;
    clip->mediatype = SpotClass::kSilence;
    clip->spottitle = std::string("clip ") + id;
    project->spots->SetValue(id, clip);
    project->libs.front()->spotid.push_back(id);
  }
  project->UpdateSpotLibraryListbox();
  ASSERT_EQ(project->lbLibSpots->ListCount(), 2);
  project->lbLibSpots->SetSelected(0, true);
  project->lbLibSpots->SetSelected(1, true);

  auto window = platform::NewWindow<FieldWindow>();
  window->Show();
  window->Field.SetFocus();
  tessatest::PressKeys(*window, "Shift+I");
  EXPECT_EQ(window->Field.Text(), "I");
  EXPECT_TRUE(project->lbLibSpots->Selected(0));
  EXPECT_TRUE(project->lbLibSpots->Selected(1));
  platform::EnableMenuItems();
  EXPECT_FALSE(MenuBar1::Instance().FindItem("mnuEditInvertSelection")->Enabled());
  window->Close();
}

TEST_F(ShellCommandsTest, ReadingThePreferencesSetsBothFrameRates) {
  Prefs::SaveAppPref(Prefs::kPrefTimeBase25, true);
  Prefs::SaveAppPref(Prefs::kPrefTimeDisplayFrames, true);
  Start();
  EXPECT_EQ(Globals::defaultFPS, 25);
  EXPECT_EQ(Globals::outFPS, 25) << "time displays count what the movies count";
  EXPECT_TRUE(Globals::DisplayTimeInFrames);
  EXPECT_EQ(Globals::FormatTotalTime(1.0 + 24.0 / 25.0, 7, false).substr(0, 6), "01:24 ");
}

TEST_F(ShellCommandsTest, NoProjectWindowFollowsTheOpenProjects) {
  ApplicationWindow::Follow(true);
  Start();
  ApplicationWindow::Update();  // as the program does after start-up
  std::shared_ptr<ApplicationWindow> keeper = ApplicationWindow::Instance();
  ASSERT_NE(keeper, nullptr);
  EXPECT_TRUE(keeper->Visible()) << "start-up opened no project";

  MenuBar1::Instance().FindItem("FileNew")->Choose();
  ASSERT_EQ(Globals::OpenProjects.size(), 1u);
  EXPECT_FALSE(keeper->Visible()) << "a project opened";

  std::shared_ptr<wndProject> project = Globals::OpenProjects.front();
  project->SetProjectDirty(false);
  project->Close();
  EXPECT_TRUE(Globals::OpenProjects.empty());
  ASSERT_NE(ApplicationWindow::Instance(), nullptr);
  EXPECT_TRUE(ApplicationWindow::Instance()->Visible()) << "the list became empty";
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Declining the agreement (the Decline button, Esc or the close box all press Cancel) quits at
// start-up; the quit that follows writes nothing. Quitting closes every window of the process, so
// each case runs in a child process that reports by its exit code.
TEST_F(ShellCommandsTest, DecliningTheAgreementLeavesThePreferencesFileAsItWas) {
  struct Case {
    const char* what;
    bool fileBefore;
  };
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const Case c : {Case{"first run", false}, Case{"upgrade", true}}) {
    SCOPED_TRACE(c.what);
    Reset();
    std::string before;
    if (c.fileBefore) {
      Prefs::SaveAppPref(20, "0000");  // an older version's agreement
      Prefs::SaveAppPref(17, "123456Y");
      Prefs::SaveAppPref(Prefs::kPrefStartupProject, 1);
      Prefs::SavePrefFile();
      before = FileBytes(PrefFilePath());
      ASSERT_FALSE(before.empty());
    }
    Prefs::apppref = nullptr;
    EXPECT_EXIT(
        {
          platform::Interaction::BeginScript();
          platform::Interaction::AnswerWindow([](const platform::DialogRequest& request) {
            if (auto* window = dynamic_cast<class wndTextDisplay*>(request.ModalWindow))
              window->OKCancelButtonGroup1.CancelButton.Push();
          });
          app_->Open();
          app_->Event_Close();  // as the event loop's end raises it
          const bool exists = std::filesystem::exists(PrefFilePath());
          const bool same = c.fileBefore ? exists && FileBytes(PrefFilePath()) == before : !exists;
          std::_Exit(app_->Quitting() && same && Globals::OpenProjects.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
  }
}

}  // namespace

namespace {

// What the user tries inside a modal window: the menu bar's commands of other windows and of the
// application. Returns what was refused and what ran.
struct ModalTry {
  bool preferencesClickable = true;
  bool newProjectClickable = true;
  size_t projectsAfterKeys = 0;
  bool selectAllWorks = false;
};

}  // namespace

TEST_F(ShellCommandsTest, WhileAModalWindowIsUpOnlyItsOwnCommandsRun) {
  Start();
  MenuBar1& bar = MenuBar1::Instance();
  platform::MenuItemPtr preferences = bar.FindItem("mnuPreferences");
  platform::MenuItemPtr newProject = bar.FindItem("FileNew");
  platform::MenuItemPtr selectAll = bar.FindItem("EditSelectAll");
  platform::MenuItemPtr about = bar.FindItem("mnuAbout");
  ASSERT_TRUE(preferences && newProject && selectAll && about);
  auto front = platform::NewWindow<FieldWindow>();
  front->Show();
  const size_t projectsBefore = Globals::OpenProjects.size();

  // Each modal window the menus open, tried from its own menu bar and keys; it then closes by its
  // own means (Cancel, or the close box for the about box).
  struct Case {
    std::string what;
    platform::MenuItemPtr opener;
  };
  for (const Case& c : std::vector<Case>{{"Preferences", preferences}, {"About", about}}) {
    SCOPED_TRACE(c.what);
    ModalTry seen;
    tessatest::DialogScript script;
    platform::Interaction::AnswerWindow([&](const platform::DialogRequest& request) {
      platform::Window* modal = request.ModalWindow;
      ASSERT_NE(modal, nullptr);
      seen.preferencesClickable = tessatest::ClickMenuItem(*modal, *preferences);
      seen.newProjectClickable = tessatest::ClickMenuItem(*modal, *newProject);
      tessatest::PressKeys(*modal, "Cmd+N");
      seen.projectsAfterKeys = Globals::OpenProjects.size();
      // A text field of the modal window still takes Select All from the menu.
      for (platform::Control* control : modal->AllControls())
        if (auto* field = dynamic_cast<platform::EditField*>(control); field && field->Visible()) {
          field->SetText("42");
          field->SetFocus();
          seen.selectAllWorks = tessatest::ClickMenuItem(*modal, *selectAll) && field->SelLength() == 2;
          break;
        }
      modal->Close();
    });
    ASSERT_TRUE(tessatest::ClickMenuItem(*front, *c.opener));
    EXPECT_FALSE(seen.preferencesClickable) << "a second Preferences window would open";
    EXPECT_FALSE(seen.newProjectClickable) << "a project window would open";
    EXPECT_EQ(seen.projectsAfterKeys, projectsBefore) << "Ctrl+N opened a project window";
    if (c.what == "Preferences") {
      EXPECT_TRUE(seen.selectAllWorks);
    }
  }
  // Once the modal window is gone the commands are back.
  platform::EnableMenuItems();
  EXPECT_TRUE(preferences->Enabled());
  EXPECT_TRUE(newProject->Enabled());
  front->Close();
}
