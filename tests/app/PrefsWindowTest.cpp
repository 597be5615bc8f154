// The preferences window: what it shows for what is stored, what OK, the close box, Ctrl+W and
// Cancel store, the colour tiles and Reset, and the frame settings the Preferences command applies.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/wndPrefs.h"
#include "platform/core/Keyboard.h"
#include "platform/core/SpecialFolder.h"
#include "platform/ui/Interaction.h"
#include "services/Globals.h"
#include "services/Prefs.h"
#include "support/TextFit.h"
#include "support/UiScript.h"
#include "support/WindowDriver.h"

namespace {

// Runs the preferences window through the application's own command and checks what reaches the
// store, the file on disk and the program-wide settings in Globals. Each test begins with an empty
// store and no file. RunPreferences then opens the modal window and hands it to a callback that
// plays the user and has to end by closing it. The checks that follow read the store back, mostly
// with a fallback that differs from the expected value, so that a missing entry cannot pass for a
// stored one.
const bool installed = tessatest::InstallUnscriptedDialogCheck();

using platform::DialogRequest;
using platform::Interaction;

std::string PrefFilePath() {
  return platform::PreferencesFolder()->AbsolutePath() + "/Tessaplay Preferences";
}

class PrefsWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    // The error_code overload keeps a file that is not there from throwing; the result does not
    // matter.
    std::error_code ignored;
    std::filesystem::remove(PrefFilePath(), ignored);
    // An empty dictionary means nothing is stored, so every read answers the fallback its caller
    // passes.
    Prefs::apppref = std::make_shared<platform::Dictionary>();
    // Globals outlive a test. Without these resets, colours picked or rates set by one test would
    // show up in the next.
    Globals::SetDefaultUserColors();
    Globals::outFPS = Globals::defaultFPS = 30;
    Globals::DisplayTimeInFrames = false;
    app_ = std::make_unique<App>();
  }
  void TearDown() override {
    // The application is destroyed while the store is still in place; only then are the store and
    // its file dropped.
    app_.reset();
    Prefs::apppref = nullptr;
    std::error_code ignored;
    std::filesystem::remove(PrefFilePath(), ignored);
  }

  // Runs the Preferences command; `act` plays the user inside the modal window.
  void RunPreferences(const std::function<void(wndPrefs&)>& act) {
    // The answer has to be registered before the command runs, because the modal window is up only
    // during that call. This is also why capturing act by reference is enough.
    tessatest::DialogScript script;
    Interaction::AnswerWindow([&](const DialogRequest& request) {
      auto* window = dynamic_cast<wndPrefs*>(request.ModalWindow);
      // A fatal assertion leaves only this lambda: act is skipped, but the checks after
      // RunPreferences still run.
      ASSERT_NE(window, nullptr);
      act(*window);
    });
    app_->_mnuPreferences_Action();
  }

  std::unique_ptr<App> app_;
};

TEST_F(PrefsWindowTest, NothingStoredShowsTheProgramsDefaultsAndOKStoresThem) {
  RunPreferences([](wndPrefs& w) {
    EXPECT_EQ(w.Title(), "Preferences");
    EXPECT_EQ(w.TabPanel1.Value(), 0);
    EXPECT_EQ(w.TabPanel1.Caption(2), "Import");
    EXPECT_TRUE(w.chkShowToolbar.Value());
    EXPECT_TRUE(w.chkShowOrigFilename.Value());
    EXPECT_TRUE(w.chkRevealSavedFiles.Value());
    EXPECT_FALSE(w.chkTrimExtensions.Value()) << "the import's default";
    EXPECT_FALSE(w.chkAutoChapters.Value());
    EXPECT_FALSE(w.chkTimeDisplayFrames.Value());
    EXPECT_FALSE(w.chkTimebase25.Value());
    EXPECT_TRUE(w.chkNewProject.Value()) << "start-up's default";
    EXPECT_FALSE(w.chkLastProject.Value());
    EXPECT_EQ(w.efThumnailOffset.Text(), "0");
    EXPECT_EQ(w.popImportSort.Text(), "Date");
    EXPECT_EQ(w.StaticText1.Text(), "Color 1");
    EXPECT_EQ(w.chkUsercolor1.Caption(), "Color 2");
    EXPECT_EQ(w.chkUsercolor2.Caption(), "Color 3");
    EXPECT_FALSE(w.chkNarLiveLogging.Visible());
    EXPECT_FALSE(w.chkEditWindowDrawer.Visible());
    w.OKCancelButtonGroup1.OKButton.Push();
  });
  // OK without a change stores what the program already does.
  EXPECT_EQ(Prefs::GetAppPrefInt(Prefs::kPrefStartupProject, -1), Prefs::kDefaultStartupProject);
  // The fallback is the opposite of the default false, so this fails if OK stored nothing.
  EXPECT_EQ(Prefs::GetAppPrefBool(Prefs::kPrefAutoChapterTrimExtensions, true),
            Prefs::kDefaultAutoChapterTrimExtensions);
  // Key 24 holds the index of the import sort, where 2 is Date, and key 22 holds the thumbnail
  // offset as text.
  EXPECT_EQ(Prefs::GetAppPrefInt(24, -1), 2);
  EXPECT_EQ(Prefs::GetAppPrefStr(22, "x"), "0");
  EXPECT_TRUE(std::filesystem::exists(PrefFilePath()));
}

// Every page shows its texts whole, none running into another.
TEST_F(PrefsWindowTest, EveryPageShowsItsTextsWhole) {
  RunPreferences([](wndPrefs& w) {
    // ADD_FAILURE does not stop the loop, so one run reports the cut texts of all three pages.
    for (int32_t page = 0; page < 3; ++page) {
      w.TabPanel1.SetValue(page);
      for (const std::string& cut : tessatest::CutTexts(w)) ADD_FAILURE() << "page " << page << ": " << cut;
    }
    w.OKCancelButtonGroup1.CancelButton.Push();
  });
}

TEST_F(PrefsWindowTest, StoredValuesLoadAndTheWaysOfClosingStoreAsTheySay) {
  // Each case is a full session: store is run after a fresh SetUp, act inside the window, and
  // check once the command has returned.
  struct Case {
    const char* what;
    std::function<void()> store;         // what is stored before the window opens
    std::function<void(wndPrefs&)> act;  // the user's doing, ending with a way of closing
    std::function<void()> check;         // what the store holds afterwards
  };
  const Case cases[] = {
      {"last project checked; checking new clears it; OK stores 1",
       [] { Prefs::SaveAppPref(Prefs::kPrefStartupProject, 2); },
       [](wndPrefs& w) {
         // The start-up value is 2 for the last project, 1 for a new one and 0 for neither. The
         // two boxes exclude each other, so checking one has to clear the other.
         EXPECT_TRUE(w.chkLastProject.Value());
         EXPECT_FALSE(w.chkNewProject.Value());
         w.chkNewProject.SetValue(true);
         EXPECT_FALSE(w.chkLastProject.Value());
         w.OKCancelButtonGroup1.OKButton.Push();
       },
       [] { EXPECT_EQ(Prefs::GetAppPrefInt(Prefs::kPrefStartupProject, -1), 1); }},
      {"clearing the checked box stores 0", [] { Prefs::SaveAppPref(Prefs::kPrefStartupProject, 1); },
       [](wndPrefs& w) {
         // Clearing the checked box does not check the other one; with both clear, OK writes 0.
         w.chkNewProject.SetValue(false);
         w.OKCancelButtonGroup1.OKButton.Push();
       },
       [] { EXPECT_EQ(Prefs::GetAppPrefInt(Prefs::kPrefStartupProject, -1), 0); }},
      {"a start-up value out of range shows both clear",
       [] { Prefs::SaveAppPref(Prefs::kPrefStartupProject, 7); },
       [](wndPrefs& w) {
         // The value 7 matches neither box. OK writes what the boxes show, so the stored 7 becomes
         // 0.
         EXPECT_FALSE(w.chkNewProject.Value());
         EXPECT_FALSE(w.chkLastProject.Value());
         w.OKCancelButtonGroup1.OKButton.Push();
       },
       [] { EXPECT_EQ(Prefs::GetAppPrefInt(Prefs::kPrefStartupProject, -1), 0); }},
      {"a sort out of range shows Date", [] { Prefs::SaveAppPref(24, 9); },
       [](wndPrefs& w) {
         // Index 9 has no entry, so the popup falls back to Date and OK replaces the 9 with 2.
         EXPECT_EQ(w.popImportSort.Text(), "Date");
         w.OKCancelButtonGroup1.OKButton.Push();
       },
       [] { EXPECT_EQ(Prefs::GetAppPrefInt(24, -1), 2); }},
      {"hidden boxes keep what is stored",
       [] {
         // The two values differ, so a window writing one fixed value for both hidden boxes would
         // fail on one of them.
         Prefs::SaveAppPref(26, false);
         Prefs::SaveAppPref(32, true);
       },
       [](wndPrefs& w) { w.OKCancelButtonGroup1.OKButton.Push(); },
       [] {
         // Read as text with an empty fallback, a stored false can be told from an entry that is
         // missing.
         EXPECT_EQ(Prefs::GetAppPrefStr(26, ""), "false");
         EXPECT_EQ(Prefs::GetAppPrefStr(32, ""), "true");
       }},
      {"an emptied offset is stored empty", [] {},
       [](wndPrefs& w) {
         // An empty text is a value of its own: the check reads with the fallback "x", which would
         // come back if the entry had not been written.
         w.efThumnailOffset.SetText("");
         w.OKCancelButtonGroup1.OKButton.Push();
       },
       [] { EXPECT_EQ(Prefs::GetAppPrefStr(22, "x"), ""); }},
      {"the close box stores as OK does", [] {},
       [](wndPrefs& w) {
         w.chkShowToolbar.SetValue(false);
         tessatest::RequestCloseFromWindowManager(w);
       },
       [] { EXPECT_EQ(Prefs::GetAppPrefStr(10, ""), "false"); }},
      {"Ctrl+W stores as OK does", [] {},
       [](wndPrefs& w) {
         w.chkAutoChapters.SetValue(true);
         // The modifier state is global to the process, so it is cleared again after the key;
         // otherwise later cases would run with Ctrl held down.
         platform::Keyboard::SetModifierState(true, false, false, false);
         w.Event_KeyDown("w");
         platform::Keyboard::SetModifierState(false, false, false, false);
       },
       [] { EXPECT_EQ(Prefs::GetAppPrefStr(19, ""), "true"); }},
      {"Cancel stores nothing and writes no file", [] {},
       [](wndPrefs& w) {
         w.chkShowToolbar.SetValue(false);
         w.OKCancelButtonGroup1.CancelButton.Push();
       },
       [] {
         // The fallback "unset" coming back proves that key 10 has no entry at all, not merely an
         // unchanged one.
         EXPECT_EQ(Prefs::GetAppPrefStr(10, "unset"), "unset");
         EXPECT_FALSE(std::filesystem::exists(PrefFilePath()));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The framework runs the fixture once for the whole table, so each case restarts it by hand.
    // The first pass tears down the framework's own SetUp, and the last SetUp is matched by the
    // framework's TearDown.
    TearDown();
    SetUp();
    // This has to follow SetUp, which replaces the store and would discard the values.
    c.store();
    RunPreferences(c.act);
    c.check();
  }
}

TEST_F(PrefsWindowTest, OpeningAgainAfterOKShowsTheValuesJustStored) {
  RunPreferences([](wndPrefs& w) {
    // Every value set here differs from its default, so a second window that merely showed
    // defaults would fail.
    w.chkLastProject.SetValue(true);
    w.chkTrimExtensions.SetValue(true);
    w.efThumnailOffset.SetText("1.5");
    w.popImportSort.SetListIndex(3);
    w.chkTimebase25.SetValue(true);
    w.OKCancelButtonGroup1.OKButton.Push();
  });
  // Dropping the store in memory forces a read from disk; otherwise the second window could pass
  // without the file holding anything.
  Prefs::apppref = nullptr;
  Prefs::OpenAppPrefFile();  // what the file holds, read afresh
  RunPreferences([](wndPrefs& w) {
    EXPECT_TRUE(w.chkLastProject.Value());
    EXPECT_FALSE(w.chkNewProject.Value());
    EXPECT_TRUE(w.chkTrimExtensions.Value());
    EXPECT_EQ(w.efThumnailOffset.Text(), "1.5");
    EXPECT_EQ(w.popImportSort.Text(), "File Size");
    EXPECT_TRUE(w.chkTimebase25.Value());
    w.OKCancelButtonGroup1.CancelButton.Push();
  });
}

TEST_F(PrefsWindowTest, ColourTilesAndResetActAtOnceAndCancelTakesThemBack) {
  const platform::Color picked{1, 2, 3};
  RunPreferences([&](wndPrefs& w) {
    // Tiles count from one and colours from zero: Rectangle2 shows usercolor1, and Rectangle1
    // shows usercolor0.
    EXPECT_EQ(w.Rectangle2.FillColor(), (platform::Color{237, 243, 253}));
    // The answer is queued first because the colour dialog opens inside the mouse handler.
    Interaction::AnswerColor(picked);
    w.Rectangle2_MouseDown(3, 3);
    EXPECT_EQ(Globals::usercolor1, picked);
    EXPECT_EQ(w.Rectangle2.FillColor(), picked);
    Interaction::AnswerColor(platform::Color{9, 9, 9}, false);  // dismissed: the colour stays
    w.Rectangle1_MouseDown(3, 3);
    EXPECT_EQ(Globals::usercolor0, (platform::Color{255, 255, 255}));
    w.chkUsercolor1.SetValue(false);
    EXPECT_FALSE(Globals::usercolorchecked[1]);
    // Flag 1 has just been cleared and flag 2 is off by default, so of the three colours only
    // colour 0 remains in the list.
    ASSERT_EQ(Globals::goodusercolors.size(), 1u) << "colour 0 alone";
    w.OKCancelButtonGroup1.OKButton.Push();
  });
  EXPECT_EQ(Globals::usercolor1, picked);

  // The fixture is not restarted here: the second window must find the picked colour and the
  // cleared flag, so that Cancel has something other than the defaults to restore.
  RunPreferences([&](wndPrefs& w) {
    w.PushButton1.Push();  // Reset
    // Reset shows in the tiles and boxes before the window closes, so the checks after Cancel
    // prove a real undo.
    EXPECT_EQ(w.Rectangle2.FillColor(), (platform::Color{237, 243, 253}));
    EXPECT_TRUE(w.chkUsercolor1.Value());
    EXPECT_FALSE(w.chkUsercolor2.Value());
    w.OKCancelButtonGroup1.CancelButton.Push();
  });
  // Cancel puts back the colours and flags the window found.
  EXPECT_EQ(Globals::usercolor1, picked);
  EXPECT_FALSE(Globals::usercolorchecked[1]);
  EXPECT_EQ(Globals::goodusercolors.size(), 1u);
}

TEST_F(PrefsWindowTest, FrameSettingsFollowTheWindowWhicheverWayItCloses) {
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "Cancel" : "OK");
    TearDown();
    SetUp();
    // SetUp leaves DisplayTimeInFrames false, so storing true in the Cancel round shows that the
    // command applies the store even when the window is cancelled.
    Prefs::SaveAppPref(Prefs::kPrefTimeDisplayFrames, cancel);
    RunPreferences([&](wndPrefs& w) {
      // Both rounds tick the 25 fps box; only OK may turn it into a rate of 25, while Cancel
      // leaves 30.
      w.chkTimebase25.SetValue(true);
      if (cancel)
        w.OKCancelButtonGroup1.CancelButton.Push();
      else
        w.OKCancelButtonGroup1.OKButton.Push();
    });
    // OK stored 25 fps; Cancel stored nothing, and the rates follow the store as the window left it.
    const int32_t rate = cancel ? 30 : 25;
    EXPECT_EQ(Globals::outFPS, rate);
    EXPECT_EQ(Globals::defaultFPS, rate);
    EXPECT_EQ(Globals::DisplayTimeInFrames, cancel);
  }
}

}  // namespace
