// Questions in the standard alert, the user agreement, and showing a file in the file manager.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/ProjectPictures.h"
#include "app/wndTextDisplay.h"
#include "platform/core/FileManager.h"
#include "platform/core/FolderItem.h"
#include "platform/ui/Application.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Window.h"
#include "services/Globals.h"
#include "services/Language.h"
#include "services/Prefs.h"
#include "services/PrefsTestSupport.h"
#include "support/FileTestHelpers.h"
#include "support/TestEnvironment.h"
#include "support/UiScript.h"

namespace {

using platform::DialogButton;
using platform::DialogRequest;
using platform::Interaction;

// Queues the user's answers first, then calls the Globals functions that put up a dialog or open
// the file manager, and checks what they return, which request was recorded and what reached the
// preferences. The answer has to be queued before the call, because the call returns only once its
// dialog is answered. The agreement and file manager tests build on PrefsTest, so each begins
// without a preferences file and leaves none behind.
TEST(UserChoice, AnswersWhichButtonClosedTheAlert) {
  struct Case {
    DialogButton button;
    int32_t expected;
  };
  for (const Case& c :
       {Case{DialogButton::Action, 1}, Case{DialogButton::Alternate, -1}, Case{DialogButton::Cancel, 0}}) {
    tessatest::DialogScript script;
    Interaction::AnswerMessage(c.button, "Save changes");
    EXPECT_EQ(
        Globals::UserChoice(3, "Save changes?", "They will be lost.", "Save", "Don't Save", true, nullptr),
        c.expected);
    const DialogRequest request = Interaction::History().back();
    EXPECT_EQ(request.Icon, 3);
    EXPECT_EQ(request.Explanation, "They will be lost.");
    EXPECT_EQ(request.ActionCaption, "Save");
    EXPECT_EQ(request.AlternateCaption, "Don't Save");
    EXPECT_FALSE(request.CancelCaption.empty()) << "the cancel button keeps the alert's own caption";
    EXPECT_EQ(request.Parent, nullptr) << "no parent: application-modal";
  }
}

TEST(UserChoice, HiddenButtonsAndParentWindow) {
  auto parent = platform::NewWindow<platform::Window>();
  tessatest::DialogScript script;
  Interaction::AnswerMessage(DialogButton::Action);
  EXPECT_EQ(Globals::UserChoice(1, "Delete media?", "", "OK", "", false, parent.get()), 1);
  const DialogRequest request = Interaction::History().back();
  // An empty caption is how the request says that a button is absent, so both checks compare with
  // the empty string.
  EXPECT_EQ(request.AlternateCaption, "") << "no alternate caption: no alternate button";
  EXPECT_EQ(request.CancelCaption, "") << "show cancel false: no cancel button";
  EXPECT_EQ(request.Parent, parent.get()) << "a sheet of its parent";
  parent->Close();
}

// The agreement window as the user sees it when ShowEULA shows it; `press` picks the button.
enum class Press { OK, Cancel };
// Only registers the answer; the lambda runs later, inside ShowEULA. It copies the two pointers,
// so the caller's title and captions must outlive that call. Either may be null when a test has no
// interest in it.
void AnswerAgreement(Press press, std::string* title = nullptr,
                     std::vector<std::string>* captions = nullptr) {
  Interaction::AnswerWindow([=](const DialogRequest& request) {
    auto* window = dynamic_cast<class wndTextDisplay*>(request.ModalWindow);
    // ASSERT_NE leaves only the lambda, not the test: with a different window no button is pushed
    // here.
    ASSERT_NE(window, nullptr);
    if (title) *title = window->Title();
    OKCancelButtonGroup& buttons = window->OKCancelButtonGroup1;
    // Only visible buttons are noted, OK before Cancel, so one comparison of the list checks both
    // which buttons are offered and what they are called.
    if (captions) {
      if (buttons.OKButton.Visible()) captions->push_back(buttons.OKButton.Caption());
      if (buttons.CancelButton.Visible()) captions->push_back(buttons.CancelButton.Caption());
    }
    (press == Press::OK ? buttons.OKButton : buttons.CancelButton).Push();
  });
}

class EULATest : public prefstest::PrefsTest {
 protected:
  void SetUp() override {
    prefstest::PrefsTest::SetUp();
    platform::App().SetVersion(2, 0, 3);
  }
};

TEST_F(EULATest, AcceptingStoresTheVersionAndWritesThePreferences) {
  tessatest::DialogScript script;
  std::string title;
  std::vector<std::string> captions;
  AnswerAgreement(Press::OK, &title, &captions);
  Globals::ShowEULA(true);
  EXPECT_FALSE(LicenseAgreement().empty()) << "the agreement text is compiled in";
  EXPECT_EQ(title, Language::LNG_LICENSEAGREEMENT());
  EXPECT_EQ(captions, (std::vector<std::string>{Language::LNG_ACCEPT(), Language::LNG_DECLINE()}));
  // Major and minor take two digits each and the third part is left out: 2.0.3 becomes "02" +
  // "00".
  EXPECT_EQ(Prefs::GetAppPrefStr(20, "0000"), "0200");
  EXPECT_TRUE(std::filesystem::exists(prefstest::PrefFilePath()));
  EXPECT_FALSE(platform::App().Quitting());
}

TEST_F(EULATest, VersionPartsOfThreeDigitsAreNotCut) {
  // 101 keeps its three digits and 7 is padded to "07", which gives "10107". Two digits are a
  // minimum width, not a limit.
  platform::App().SetVersion(101, 7, 0);
  tessatest::DialogScript script;
  AnswerAgreement(Press::OK);
  Globals::ShowEULA(true);
  EXPECT_EQ(Prefs::GetAppPrefStr(20, "0000"), "10107");
}

TEST_F(EULATest, ReadingOnlyStoresNothing) {
  tessatest::DialogScript script;
  AnswerAgreement(Press::OK);
  Globals::ShowEULA(false);
  // "0000" is the default handed in, so getting it back shows that key 20 holds no accepted
  // version, although OK was pressed.
  EXPECT_EQ(Prefs::GetAppPrefStr(20, "0000"), "0000");
  EXPECT_FALSE(std::filesystem::exists(prefstest::PrefFilePath()));
  EXPECT_FALSE(platform::App().Quitting());
}

// Declining quits the application, which closes every window of the test program: it runs in a
// child process, which reports by its exit code what it saw.
TEST_F(EULATest, DecliningQuitsAndStoresNothing) {
  // The threadsafe style starts the test program again for the child instead of only forking, so
  // the child does not inherit a half-copied set of threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Failed expectations inside the child would not reach the parent, so all four findings are
  // folded into the exit code: 0 only if the application is quitting, key 20 is unset, no file was
  // written and the script reports no error. std::_Exit ends the child at once, without running
  // destructors or exit handlers.
  EXPECT_EXIT(
      {
        Interaction::BeginScript();
        AnswerAgreement(Press::Cancel);
        Globals::ShowEULA(true);
        const bool quit = platform::App().Quitting();
        const bool stored = Prefs::GetAppPrefStr(20, "0000") != "0000";
        const bool written = std::filesystem::exists(prefstest::PrefFilePath());
        const bool unanswered = !Interaction::Errors().empty();
        std::_Exit(quit && !stored && !written && !unanswered ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// Puts a recorder in place of the real file manager. Tests read shown_ to see what was asked for
// and set delivered_ to choose what the file manager answers.
class RevealTest : public prefstest::PrefsTest {
 protected:
  void SetUp() override {
    prefstest::PrefsTest::SetUp();
    platform::SetFileManagerHandler([this](const std::string& path) {
      // The path is noted before the answer is given, so a refused request still counts as sent.
      shown_.push_back(path);
      return delivered_;
    });
    const std::string folder = tessatest::MakeTempFolder("reveal");
    file_ = platform::FolderItem::FromPath(folder + "/movie.mov");
    tessatest::WriteFileBytes(file_->AbsolutePath(), "x");
  }
  void TearDown() override {
    // The handler holds this fixture's address, so it has to be removed before the fixture is
    // destroyed.
    platform::SetFileManagerHandler(nullptr);
    prefstest::PrefsTest::TearDown();
  }

  std::vector<std::string> shown_;
  bool delivered_ = true;
  platform::FolderItemPtr file_;
};

TEST_F(RevealTest, PreferenceDecidesUnlessForced) {
  EXPECT_TRUE(Globals::RevealInFinder(file_, false)) << "preference 29 is on by default";
  Prefs::SaveAppPref(29, false);
  EXPECT_FALSE(Globals::RevealInFinder(file_, false));
  EXPECT_EQ(shown_.size(), 1u) << "switched off: nothing is asked";
  EXPECT_TRUE(Globals::RevealInFinder(file_, true));
  // Three calls, two requests: the unforced one with the preference on and the forced one with it
  // off.
  EXPECT_EQ(shown_, (std::vector<std::string>{file_->AbsolutePath(), file_->AbsolutePath()}));
}

TEST_F(RevealTest, AnswersFalseWhenNothingWasDelivered) {
  delivered_ = false;
  EXPECT_FALSE(Globals::RevealInFinder(file_, true));
  // Set back to true so that the next two answers of false can only come from the missing file and
  // the null item, not from the handler.
  delivered_ = true;
  EXPECT_FALSE(
      Globals::RevealInFinder(platform::FolderItem::FromPath(file_->AbsolutePath() + ".gone"), true));
  EXPECT_FALSE(Globals::RevealInFinder(nullptr, true));
  EXPECT_EQ(shown_.size(), 1u) << "a missing file is never sent";
}

}  // namespace
