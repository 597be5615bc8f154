// The about box's version line and emblem canvas, the object list's censuses and the debug window's
// messages.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/DW.h"
#include "app/MenuBar1.h"
#include "app/wndAbout.h"
#include "app/wndObjects.h"
#include "model/SpotClass.h"
#include "platform/core/System.h"
#include "platform/core/Variant.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/Timer.h"
#include "support/TextFit.h"
#include "support/UiScript.h"

namespace {

const bool installed = tessatest::InstallUnscriptedDialogCheck();

using platform::DialogRequest;
using platform::Interaction;

class AboutAndDebugWindowsTest : public testing::Test {
 protected:
  void SetUp() override {
    app_ = std::make_unique<App>();
    app_->SetMenuBar(&MenuBar1::Instance());
    _ApplicationAddMenuHandlers(*app_);
  }
  void TearDown() override { app_.reset(); }
  std::unique_ptr<App> app_;
};

// Rows of the object list marked new.
std::vector<std::string> NewRows(class wndObjects& w) {
  std::vector<std::string> rows;
  for (int32_t i = 0; i < w.ListBox1.ListCount(); ++i)
    if (w.ListBox1.Cell(i, 0).rfind("NEW ", 0) == 0) rows.push_back(w.ListBox1.Cell(i, 1));
  return rows;
}

TEST_F(AboutAndDebugWindowsTest, AboutBoxShowsTheVersionLineAndAnEmptyHomePage) {
  app_->SetVersion(2, 1, 0, platform::Stage::Final, 14);
  app_->SetShortVersion("2.1");
  EXPECT_EQ(wndAbout::VersionLine(), "Version2.1 Build 14") << "no blank after Version, one before Build";

  tessatest::DialogScript script;
  Interaction::AnswerWindow([](const DialogRequest& request) {
    auto* about = dynamic_cast<wndAbout*>(request.ModalWindow);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->StaticText2.Text(), "Version2.1 Build 14");
    EXPECT_EQ(about->StaticText1.Text(), "Tessaplay");
    EXPECT_EQ(about->statURL.Text(), "");
    // Named for the window manager; without a home page the link takes no room.
    EXPECT_EQ(about->Title(), "About Tessaplay");
    EXPECT_FALSE(about->statURL.Visible());
    EXPECT_EQ(about->Separator1.Top(), about->StaticText3.Top() + about->StaticText3.Height() + 5);
    EXPECT_EQ(about->Height(), 258 - (172 - about->Separator1.Top()));
    for (const std::string& cut : tessatest::CutTexts(*about)) ADD_FAILURE() << cut;
    EXPECT_EQ(about->Canvas1.Width(), 76);
    EXPECT_EQ(about->Canvas1.Height(), 72);
    about->Close();
  });
  MenuBar1::Instance().FindItem("mnuAbout")->Choose();
}

TEST_F(AboutAndDebugWindowsTest, CensusesMarkWhatIsNewSinceThePreviousOne) {
  std::shared_ptr<class wndObjects> w = wndObjects();
  ASSERT_TRUE(w->Visible());
  // The first census marks every row new and counts the whole memory in use as the change.
  ASSERT_GT(w->ListBox1.ListCount(), 0);
  EXPECT_EQ(static_cast<int32_t>(NewRows(*w).size()), w->ListBox1.ListCount());
  EXPECT_GT(w->oldmemused, 0);
  const std::string summary = w->EditField1.Text();
  EXPECT_NE(summary.find(" / " + std::to_string(w->ListBox1.ListCount()) + " Objects"), std::string::npos)
      << summary;

  // Nothing made between two censuses: no NEW row.
  w->update();
  EXPECT_TRUE(NewRows(*w).empty());

  // A clip made between two: one NEW row of its class, with the reference count column.
  auto clip = std::make_shared<SpotClass>();
  app_->_mnuToolsDump_Action();
  EXPECT_EQ(NewRows(*w), std::vector<std::string>{"SpotClass"});
  const std::string row = w->ListBox1.Cell(w->ListBox1.ListCount() - 1, 0);
  EXPECT_EQ(row.substr(0, 4), "NEW ");
  EXPECT_NE(row.find(")  " + std::to_string(clip->ObjectID())), std::string::npos) << row;
  EXPECT_EQ(w->ListBox1.Cell(w->ListBox1.ListCount() - 1, 2), "1");

  // The dump command reaches the shared window; an item of that name added by a test chooses it.
  auto item = std::make_shared<platform::MenuItem>("mnuToolsDump", "Dump");
  item->SetAutoEnable(true);
  MenuBar1::Instance().FindItem("mnuAssistants")->Append(item);
  w->update();
  auto another = std::make_shared<SpotClass>();
  item->Choose();
  EXPECT_EQ(NewRows(*w), std::vector<std::string>{"SpotClass"});
  MenuBar1::Instance().FindItem("mnuAssistants")->Remove(item);
  w->Close();
}

TEST_F(AboutAndDebugWindowsTest, ASecondCensusWhileOneRunsBeepsAndACloseWaits) {
  std::shared_ptr<class wndObjects> w = wndObjects();
  platform::ResetBeepCountForTesting();
  bool nested = false;
  // A timer fires while the census lets events run.
  platform::Timer tick;
  tick.SetPeriod(0);
  tick.OnAction = [&] {
    if (nested) return;
    nested = true;
    w->update();  // refused
    w->Close();   // deferred until the census ends
    EXPECT_FALSE(w->IsClosed());
  };
  tick.SetRunMode(platform::Timer::Mode::Single);
  w->update();
  EXPECT_TRUE(nested);
  EXPECT_EQ(platform::BeepCount(), 1);
  EXPECT_TRUE(w->IsClosed()) << "the close carried out when the census ended";
}

TEST_F(AboutAndDebugWindowsTest, DebugWindowPutsTheNewestMessageOnTop) {
  std::shared_ptr<class DW> dw = DW();
  EXPECT_EQ(dw->Title(), "Debug Window (DW)");
  EXPECT_EQ(DW(), dw) << "one shared instance";
  dw->say(platform::Variant(std::string("first")));
  dw->say(platform::Variant(int32_t{42}));
  dw->say(platform::Variant(std::string("third")));
  EXPECT_EQ(dw->EditField1.Text(), "third\n42\nfirst\n");
  dw->clear();
  EXPECT_EQ(dw->EditField1.Text(), "");
  dw->Close();
  EXPECT_NE(DW(), dw) << "a new window after the close";
  DW()->Close();
}

}  // namespace
