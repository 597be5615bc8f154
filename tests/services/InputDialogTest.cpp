// The input dialog and the OK/Cancel button group.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/Interaction.h"
#include "platform/ui/Window.h"
#include "services/Language.h"
#include "services/OKCancelButtonGroup.h"
#include "services/wndInput.h"
#include "support/MenuDriver.h"
#include "support/UiScript.h"
#include "support/WindowDriver.h"

namespace {

using platform::DialogRequest;
using platform::Interaction;

// The user types `text` (when given) and ends the dialog by `keys` ("" clicks OK).
void AnswerInput(const std::string* text, const std::string& keys, std::string* shownText = nullptr,
                 std::string* shownPrompt = nullptr) {
  // The lambda copies its captures because it runs later, inside init, when `keys` (a temporary in
  // these calls) is already gone. The pointers are copied but not what they point to, so the
  // caller's strings must live until init returns.
  Interaction::AnswerWindow([=](const DialogRequest& request) {
    // The word `class` is needed because a function also called wndInput hides the type's name.
    auto* w = dynamic_cast<class wndInput*>(request.ModalWindow);
    ASSERT_NE(w, nullptr);
    // The field is read before it is typed into, so the test gets what the dialog showed on
    // opening.
    if (shownText) *shownText = w->EditField1.Text();
    if (shownPrompt) *shownPrompt = w->StaticText1.Text();
    if (text) w->EditField1.SetText(*text);
    if (keys.empty()) {
      w->PushButton1.Push();
    } else {
      // Focus goes to the field first, so the keys start from where a user would be typing.
      w->EditField1.SetFocus();
      tessatest::PressKeys(*w, keys);
    }
  });
}

TEST(InputDialog, KeepsTheLastEntryBetweenRequests) {
  tessatest::DialogScript script;
  const std::string typed = "1.5";
  std::string shown, prompt;
  AnswerInput(&typed, "", &shown);
  EXPECT_EQ(wndInput()->init("Speed", "Enter a speed"), "1.5");
  EXPECT_EQ(shown, "") << "the first request shows an empty field";
  EXPECT_FALSE(wndInput()->IsClosed()) << "OK hides the shared window";

  AnswerInput(nullptr, "Return", &shown, &prompt);
  EXPECT_EQ(wndInput()->init("Speed again", "Between 0.1 and 10"), "1.5") << "Return acts as OK";
  EXPECT_EQ(shown, "1.5") << "the field still shows the previous entry";
  EXPECT_EQ(prompt, "Between 0.1 and 10");
  EXPECT_EQ(wndInput()->Title(), "Speed again");

  // An empty string is not the same as nullptr here: it clears the field, while nullptr would
  // leave "1.5" standing.
  const std::string empty;
  AnswerInput(&empty, "");
  EXPECT_EQ(wndInput()->init("Speed", "Enter a speed"), "");
}

TEST(InputDialog, HasNoCloseBoxAndTheWindowManagerCannotCloseIt) {
  tessatest::DialogScript script;
  EXPECT_FALSE(tessatest::ShowsCloseBox(*wndInput()));
  EXPECT_FALSE(wndInput()->CloseButton());
  EXPECT_TRUE(wndInput()->MinimizeButton());
  EXPECT_FALSE(wndInput()->MaximizeButton());

  bool openAfterRequest = false;
  // Capturing by reference works because the handler runs within init below, while the locals
  // still exist.
  Interaction::AnswerWindow([&](const DialogRequest& request) {
    auto* w = dynamic_cast<class wndInput*>(request.ModalWindow);
    ASSERT_NE(w, nullptr);
    w->EditField1.SetText("2.5");
    tessatest::RequestCloseFromWindowManager(*w);
    // This must be read before the push, since OK hides the window and would make the result
    // false.
    openAfterRequest = w->Visible() && !w->IsClosed();
    w->PushButton1.Push();
  });
  EXPECT_EQ(wndInput()->init("Speed", "Enter a speed"), "2.5");
  EXPECT_TRUE(openAfterRequest) << "the close request is refused";

  std::string shown;
  AnswerInput(nullptr, "", &shown);
  EXPECT_EQ(wndInput()->init("Speed", "Enter a speed"), "2.5");
  EXPECT_EQ(shown, "2.5") << "the shared window keeps its last entry";
}

class GroupWindow : public platform::Window {
 public:
  // The base window is already built when the group receives *this. The two handlers capture this
  // pointer, so the counters they raise belong to this one window.
  GroupWindow() : group(*this) {
    SetBounds(50, 50, 300, 100);
    group.SetBounds(100, 60, 179, 22);
    group.OnOKButonPressed = [this] { ++okPresses; };
    group.OnCancelButtonPressed = [this] { ++cancelPresses; };
  }
  OKCancelButtonGroup group;
  int okPresses = 0;
  int cancelPresses = 0;
};

TEST(OKCancelButtonGroup, LayoutAndLocalisedCaptionsOnOpen) {
  auto w = platform::NewWindow<GroupWindow>();
  w->group.SetCaptions("Go", "Stop");  // before opening: replaced when the group opens
  EXPECT_EQ(w->group.Width(), 179);
  EXPECT_EQ(w->group.Height(), 22);
  EXPECT_EQ(w->group.CancelButton.Left(), 0);
  EXPECT_EQ(w->group.OKButton.Left(), 92);
  EXPECT_TRUE(w->group.OKButton.Default());
  EXPECT_TRUE(w->group.CancelButton.Cancel());
  w->Show();
  EXPECT_EQ(w->group.OKButton.Caption(), Language::LNG_OK());
  EXPECT_EQ(w->group.CancelButton.Caption(), Language::LNG_CANCEL());
  // Captions set after opening stay, unlike the pair set before Show.
  w->group.SetCaptions("Accept", "Decline");
  EXPECT_EQ(w->group.OKButton.Caption(), "Accept");
  EXPECT_EQ(w->group.CancelButton.Caption(), "Decline");
  w->group.SetOKButtonEnabled(false);
  w->group.SetCancelButtonEnabled(false);
  EXPECT_FALSE(w->group.OKButton.Enabled());
  EXPECT_FALSE(w->group.CancelButton.Enabled());
  w->Close();
}

TEST(OKCancelButtonGroup, EachPressRaisesExactlyOneEvent) {
  struct Case {
    const char* keys;  // nullptr: click
    bool ok;
  };
  for (const Case& c : {Case{nullptr, true}, Case{nullptr, false}, Case{"Return", true},
                        Case{"Escape", false}, Case{"Cmd+.", false}}) {
    // A fresh window for each case starts both counters at 0, so no press carries over.
    auto w = platform::NewWindow<GroupWindow>();
    w->Show();
    if (!c.keys)
      (c.ok ? w->group.OKButton : w->group.CancelButton).Push();
    else
      tessatest::PressKeys(*w, c.keys);
    const std::string what = c.keys ? c.keys : (c.ok ? "OK click" : "Cancel click");
    // Both counters are compared, so a press that raised both events, or one twice, fails. Return
    // must give 1 and 0, Escape 0 and 1.
    EXPECT_EQ(w->okPresses, c.ok ? 1 : 0) << what;
    EXPECT_EQ(w->cancelPresses, c.ok ? 0 : 1) << what;
    EXPECT_TRUE(w->Visible()) << "the group neither hides nor closes its window";
    w->Close();
  }
}

}  // namespace
