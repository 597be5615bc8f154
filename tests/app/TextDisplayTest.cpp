// The text display window: line markup and styling, buttons and the answer of init.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/wndTextDisplay.h"
#include "platform/core/Text.h"
#include "platform/ui/Interaction.h"
#include "services/Language.h"
#include "support/UiScript.h"
#include "support/WindowDriver.h"

namespace {

// Feeds marked-up text to the text display window and reads back the styled field, then opens it
// modally through init to see which buttons show and what closing it answers. Lines turns the
// field into one record per line for the markup tests. Answer registers a callback that copies the
// open window's state into a Seen and then presses a button, so it has to be called before init,
// which returns only once the window has closed.
const bool installed = tessatest::InstallUnscriptedDialogCheck();

using platform::DialogRequest;
using platform::Interaction;

// An empty line has no character to take a style from and keeps bold false and size 0.
struct LineStyle {
  std::string text;
  bool bold;
  double size;
};

// Each line of the field with the style of its first character.
std::vector<LineStyle> Lines(class wndTextDisplay& w) {
  platform::EditField& field = w.EditField1;
  std::vector<LineStyle> lines;
  const std::string text = field.Text();
  int32_t start = 0;
  for (const std::string& line : platform::Split(text, "\n")) {
    LineStyle style{line, false, 0};
    if (!line.empty()) {
      // The style can be read only through the selection, so each line is selected in turn and the
      // field's selection is left changed.
      field.SetSelStart(start);
      field.SetSelLength(platform::Len(line));
      style.bold = field.SelBold();
      style.size = field.SelTextSize();
    }
    lines.push_back(style);
    // The extra one is the line end that Split removed: "Heading" has 7 characters, so the next
    // line starts at 8.
    start += platform::Len(line) + 1;
  }
  return lines;
}

TEST(TextDisplay, LineMarkupSetsStyles) {
  // This calls a function that hands out a window. It hides the class of the same name, which is
  // why the type is written with the class keyword elsewhere.
  auto w = wndTextDisplay();
  EXPECT_TRUE(w->EditField1.ReadOnly()) << "the window opened at once";
  // Tags count only at the start of a line and in either case. An unknown one such as <x> is
  // removed without styling, and the unclosed "<b" leaves an empty line.
  w->loadeditfield("<h>Heading\r<B>Strong\n<x>Plain\nA <b> in the middle\r\n<b\rtail");
  const std::vector<LineStyle> lines = Lines(*w);
  struct Expected {
    std::string text;
    bool bold;
    double size;
  };
  // Six lines go in and seven come out, because "tail" is given a line end and Split then yields
  // an empty last entry.
  const std::vector<Expected> expected = {
      {"Heading", true, 12}, {"Strong", true, 10}, {"Plain", false, 10}, {"A <b> in the middle", false, 10},
      {"", false, 0},        {"tail", false, 10},  {"", false, 0}};
  ASSERT_EQ(lines.size(), expected.size()) << w->EditField1.Text();
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(lines[i].text, expected[i].text) << i;
    EXPECT_EQ(lines[i].bold, expected[i].bold) << i;
    // Size 0 is only the placeholder for an empty line, so it is not compared.
    if (!expected[i].text.empty()) {
      EXPECT_EQ(lines[i].size, expected[i].size) << i;
    }
  }
  w->Close();
}

TEST(TextDisplay, LineEndsOfEveryKindMakeOneLine) {
  auto w = wndTextDisplay();
  // Both "\r\n" and "\n\r" count as one line end. The end after "four" opens an empty line that
  // gets its own end, hence the two at the close.
  w->loadeditfield("one\r\ntwo\n\rthree\rfour\n");
  EXPECT_EQ(w->EditField1.Text(), "one\ntwo\nthree\nfour\n\n") << "a final line end gives an empty last line";
  EXPECT_EQ(w->EditField1.SelStart(), 1);
  EXPECT_EQ(w->EditField1.SelLength(), 0);
  EXPECT_EQ(w->EditField1.ScrollPosition(), 0);
  w->Close();
}

TEST(TextDisplay, KeysNeverReachTheField) {
  auto w = wndTextDisplay();
  // True marks the key as handled, for a letter as well as for control characters.
  for (const std::string& key : {std::string("a"), std::string(1, char(8)), std::string(1, char(28))})
    EXPECT_TRUE(w->EditField1_KeyDown(key));
  w->Close();
}

// Holds copies, because the window is already closing by the time the test looks at them.
struct Seen {
  std::string title;
  bool okVisible = false, cancelVisible = false;
  std::string okCaption, cancelCaption, text;
};

void Answer(bool ok, Seen* seen) {
  // Capturing by value copies the flag and the pointer, as the callback runs after Answer has
  // returned. The Seen it points to must therefore outlive the init call.
  Interaction::AnswerWindow([=](const DialogRequest& request) {
    auto* w = dynamic_cast<class wndTextDisplay*>(request.ModalWindow);
    ASSERT_NE(w, nullptr);
    OKCancelButtonGroup& group = w->OKCancelButtonGroup1;
    *seen = Seen{w->Title(),
                 group.OKButton.Visible(),
                 group.CancelButton.Visible(),
                 group.OKButton.Caption(),
                 group.CancelButton.Caption(),
                 w->EditField1.Text()};
    (ok ? group.OKButton : group.CancelButton).Push();
  });
}

TEST(TextDisplay, InitShowsTheCaptionedButtonsAndAnswersWhichClosedIt) {
  tessatest::DialogScript script;
  Seen seen;
  Answer(true, &seen);
  EXPECT_TRUE(wndTextDisplay()->init("Terms", "License Agreement", "Accept", "Decline"));
  EXPECT_EQ(seen.title, "License Agreement");
  EXPECT_TRUE(seen.okVisible && seen.cancelVisible);
  EXPECT_EQ(seen.okCaption, "Accept");
  EXPECT_EQ(seen.cancelCaption, "Decline");
  EXPECT_EQ(seen.text, "Terms\n");

  Answer(false, &seen);
  // Kept in a variable so that canceled and IsClosed can still be read after init has returned.
  auto second = wndTextDisplay();
  EXPECT_FALSE(second->init("Terms", "License Agreement", "Accept", "Decline"));
  EXPECT_TRUE(second->canceled);
  EXPECT_TRUE(second->IsClosed());
  EXPECT_EQ(seen.text, "Terms\n") << "each use is a fresh window";

  Answer(true, &seen);
  EXPECT_TRUE(wndTextDisplay()->init("Read me", "Agreement", "OK", ""));
  EXPECT_TRUE(seen.okVisible);
  EXPECT_FALSE(seen.cancelVisible) << "an empty cancel caption hides Cancel";

  Answer(false, &seen);
  EXPECT_FALSE(wndTextDisplay()->init("Read me", "Agreement", "", "Close"));
  EXPECT_FALSE(seen.okVisible) << "an empty OK caption hides OK";
  EXPECT_TRUE(seen.cancelVisible);
}

TEST(TextDisplay, EmptyTextShowsTheBareWindow) {
  tessatest::DialogScript script;
  Seen seen;
  Answer(true, &seen);
  // With no text, init applies none of its other arguments: the title and both captions stay at
  // their defaults, and Cancel shows although its caption is empty.
  EXPECT_TRUE(wndTextDisplay()->init("", "Ignored", "Accept", ""));
  EXPECT_EQ(seen.title, "wndDisplay");
  EXPECT_EQ(seen.text, "");
  EXPECT_TRUE(seen.okVisible && seen.cancelVisible);
  EXPECT_EQ(seen.okCaption, Language::LNG_OK());
  EXPECT_EQ(seen.cancelCaption, Language::LNG_CANCEL());
}

// No close box: the window manager's close request presses Cancel when it is shown, and is refused
// when only OK is.
TEST(TextDisplay, WindowManagersCloseRequestPressesTheShownCancel) {
  tessatest::DialogScript script;
  EXPECT_FALSE(tessatest::ShowsCloseBox(*wndTextDisplay()));
  bool stayedOpen = false;
  Interaction::AnswerWindow([&](const DialogRequest& request) {
    tessatest::RequestCloseFromWindowManager(*request.ModalWindow);
    stayedOpen = !request.ModalWindow->IsClosed();
  });
  auto declined = wndTextDisplay();
  EXPECT_FALSE(declined->init("Terms", "License Agreement", "Accept", "Decline"));
  EXPECT_FALSE(stayedOpen);
  EXPECT_TRUE(declined->canceled);

  Interaction::AnswerWindow([&](const DialogRequest& request) {
    auto* w = dynamic_cast<class wndTextDisplay*>(request.ModalWindow);
    ASSERT_NE(w, nullptr);
    // The refused request leaves the modal window running, so the callback has to press OK itself
    // for init to return.
    tessatest::RequestCloseFromWindowManager(*w);
    stayedOpen = !w->IsClosed() && w->Visible();
    w->OKCancelButtonGroup1.OKButton.Push();
  });
  EXPECT_TRUE(wndTextDisplay()->init("Read me", "Agreement", "OK", ""));
  EXPECT_TRUE(stayedOpen) << "without a shown Cancel the request is refused";
}

TEST(TextDisplay, WindowEndedWithoutAButtonIsNoAcceptance) {
  tessatest::DialogScript script;
  // Only a press of OK makes init answer true; closing the window directly leaves the answer
  // false.
  Interaction::AnswerWindow([](const DialogRequest& request) { request.ModalWindow->Close(); });
  EXPECT_FALSE(wndTextDisplay()->init("Terms", "License Agreement", "Accept", "Decline"));
}

}  // namespace
