#pragma once
// A project window with the capture window's world around it: the test clock and the timers' clock
// at 0, a fresh capture folder in preference 33, no stored grabber settings, and test devices that
// the test names. Run() moves both clocks on so the devices deliver what came due.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "capture/wndCaptureLarge.h"
#include "capture/wndCapturePrompt.h"
#include "model/SpotClass.h"
#include "platform/core/Clock.h"
#include "platform/core/FolderItem.h"
#include "platform/media/CaptureEngine.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Timer.h"
#include "project_window/ProjectWindowFixture.h"
#include "services/Prefs.h"
#include "support/TestEnvironment.h"
#include "support/UiScript.h"

namespace capturetest {

constexpr int32_t kPrefCaptureSettings = 14;
constexpr int32_t kPrefCaptureFolder = 33;

inline const platform::TestCaptureDevice kCamera{"Test Camera", true, "testsrc2=size=320x240:rate=30"};

class CaptureWindowFixture : public pwtest::ProjectWindowFixture {
 protected:
  void SetUp() override {
    pwtest::ProjectWindowFixture::SetUp();
    Now() = 0;
    platform::SetClockForTesting([] { return Now().load(); });
    platform::TimerClockForTesting::Install();
    folder = tessatest::MakeTempFolder("capture");
    Prefs::SaveAppPref(kPrefCaptureFolder, platform::FolderItem::FromPath(folder)->GetSaveInfo());
    Prefs::SaveAppPref(kPrefCaptureSettings, "");
  }
  void TearDown() override {
    if (auto c = wndCaptureLarge::OpenWindow()) c->Close();
    CloseOwnWindows();
    pwtest::ProjectWindowFixture::TearDown();
    platform::TimerClockForTesting::Uninstall();
    platform::ResetCaptureDevicesForTesting();
    platform::ResetClockForTesting();
    Prefs::SaveAppPref(kPrefCaptureFolder, "");
  }
  // Windows of the test's own that must be gone before the project window goes.
  virtual void CloseOwnWindows() {}

  // The test clock, in microseconds.
  static std::atomic<int64_t>& Now() {
    static std::atomic<int64_t> now{0};
    return now;
  }

  // Moves both clocks on in `step` ms steps, letting the devices deliver what came due.
  void Run(const std::shared_ptr<wndCaptureLarge>& c, int64_t ms, int64_t step = 10) {
    for (int64_t t = 0; t < ms; t += step) {
      Now() += step * 1000;
      if (c && c->q) c->q->SettleForTesting();
      platform::TimerClockForTesting::Advance(step);
    }
  }

  // Scripts the prompt: "-" chooses "Don't Save", any other text is typed as the name and saved.
  static void AnswerPrompt(const std::string& typed) {
    platform::Interaction::AnswerWindow([typed](const platform::DialogRequest& r) {
      auto* p = dynamic_cast<wndCapturePrompt*>(r.ModalWindow);
      ASSERT_NE(p, nullptr);
      if (typed == "-") {
        p->PushButton1.Push();
      } else {
        p->efFilename1.SetText(typed);
        p->PushButton2.Push();
      }
    });
  }

  SpotClassPtr LastClip() {
    if (list->ListCount() == 0) return nullptr;
    const std::string id = list->CellTag(list->ListCount() - 1, 0).StringValue();
    return w->spots->Value(id).ObjectValue<SpotClass>();
  }

  std::string folder;
  tessatest::DialogScript script;
};

}  // namespace capturetest
