/*
 * Turns the dialog errors that Interaction collects into failures of the running test.
 * DialogScript does this for the span of one script, and a listener does it around each test,
 * which also covers tests without a script. Both end script mode afterwards, so that no script
 * reaches into the next test.
 */
#include "support/UiScript.h"

#include <gtest/gtest.h>

#include "platform/ui/Interaction.h"
#include "platform/ui/detail/Native.h"

namespace tessatest {

namespace {

void ReportErrors() {
  for (const std::string& error : platform::Interaction::TakeErrors()) ADD_FAILURE() << error;
}

class UnscriptedDialogCheck : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override {
    // Drops a script or errors left from before this test, so that they aren't charged to it.
    platform::Interaction::EndScript();
    platform::Interaction::TakeErrors();
  }
  void OnTestEnd(const testing::TestInfo&) override {
    ReportErrors();
    platform::Interaction::EndScript();
  }
  void OnTestProgramEnd(const testing::UnitTest&) override {
    // Windows still kept by the application go while Qt is still there.
    platform::ReleaseAllWindows();
  }
};

}  // namespace

DialogScript::DialogScript() {
  platform::Interaction::BeginScript();
}

DialogScript::~DialogScript() {
  Verify();
  platform::Interaction::EndScript();
}

void DialogScript::Verify() {
  // The errors are taken out as they are reported, so the listener doesn't report them a second
  // time when the test ends.
  ReportErrors();
  const int32_t unused = platform::Interaction::PendingAnswers();
  if (unused > 0) ADD_FAILURE() << unused << " scripted dialog answer(s) never used";
}

bool InstallUnscriptedDialogCheck() {
  static bool installed = false;
  if (!installed) {
    installed = true;
    // The listener list takes ownership of the object. The static flag keeps a second call from
    // adding another listener, which would run the checks twice.
    testing::UnitTest::GetInstance()->listeners().Append(new UnscriptedDialogCheck);
  }
  return true;
}

}  // namespace tessatest
