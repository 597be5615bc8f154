// Documents that are no files: a FIFO named on the command line or picked with Open is refused with
// "File Read Error" at once, without waiting for a writer, and leaves no project behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/MenuBar1.h"
#include "model/FileTypes.h"
#include "platform/core/FolderItem.h"
#include "platform/core/SpecialFolder.h"
#include "platform/ui/Interaction.h"
#include "project_window/wndProject.h"
#include "services/Globals.h"
#include "services/Prefs.h"
#include "support/FifoGuard.h"
#include "support/TestEnvironment.h"
#include "support/UiScript.h"

namespace {

const bool installed = tessatest::InstallUnscriptedDialogCheck();

class HostileDocumentsTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModuleState();
    FileTypes::_Initialize();
    // An earlier run accepted the agreement and starts with nothing open.
    Prefs::SaveAppPref(20, std::string("0001"));
    Prefs::SaveAppPref(23, 0);
    Prefs::SavePrefFile();
    Prefs::apppref = nullptr;
    app_ = std::make_unique<App>();
    app_->SetVersion(0, 1, 0);
    app_->SetMenuBar(&MenuBar1::Instance());
    _ApplicationAddMenuHandlers(*app_);
    folder_ = tessatest::MakeTempFolder("hostiledocs");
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
    std::filesystem::remove(platform::PreferencesFolder()->AbsolutePath() + "/Tessaplay Preferences",
                            ignored);
  }

  std::unique_ptr<App> app_;
  std::string folder_;
};

TEST_F(HostileDocumentsTest, AFifoAsTheProjectFileCannotBeRead) {
  const std::string path = folder_ + "/Project.tpj";
  tessatest::FifoGuard fifo(path);
  {
    tessatest::DialogScript script;
    // Named on the command line: delivered once the application has opened.
    platform::Interaction::AnswerMessage(platform::DialogButton::Action, "File Read Error");
    app_->AddArguments({path});
    app_->Open();
    script.Verify();
    // Picked again, as Open and Open Recent deliver it.
    platform::Interaction::AnswerMessage(platform::DialogButton::Action, "File Read Error");
    app_->Event_OpenDocument(platform::FolderItem::FromPath(path));
  }
  EXPECT_FALSE(fifo.Released()) << "opening waited for a writer";
  EXPECT_TRUE(Globals::OpenProjects.empty());
  EXPECT_TRUE(Globals::RecentFiles.empty());
}

}  // namespace
