/*
 * Shows a text in a modal window and reports whether the user accepted it. The function
 * wndTextDisplay() supplies the opened window; the caller then calls init(), which sets the title
 * and buttons, has loadeditfield() fill the field line by line, and waits in ShowModal(). The
 * button handlers only set a flag and close, and init() turns the flags into its result. Lines of
 * the text may start with a tag that selects their style.
 */
#include "app/wndTextDisplay.h"

#include <string>
#include <vector>

#include "platform/core/Text.h"
#include "platform/ui/Application.h"

namespace {

constexpr double kPlainSize = 10;
constexpr double kHeadingSize = 12;

// Works in one pass from left to right and steps over each replacement, so inserted text is not
// searched again. The search string must not be empty: it would match at every position and the
// loop would not end.
std::string ReplaceBytes(std::string text, const std::string& find, const std::string& replacement) {
  std::string::size_type at = 0;
  while ((at = text.find(find, at)) != std::string::npos) {
    text.replace(at, find.size(), replacement);
    at += replacement.size();
  }
  return text;
}

// Every line end (CR LF, LF CR, CR alone) becomes one LF.
std::string NormalizeLineEnds(const std::string& text) {
  // The pairs must go before the single CR. Were CR replaced first, "a\r\nb" would become "a\n\nb"
  // and gain an empty line.
  std::string result = ReplaceBytes(text, "\r\n", "\n");
  result = ReplaceBytes(result, "\n\r", "\n");
  return ReplaceBytes(result, "\r", "\n");
}

// Returns at least one line, even for an empty text. A final LF yields an empty last line:
// "a\nb\n" gives "a", "b" and "".
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  for (;;) {
    const std::string::size_type end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace

wndTextDisplay::wndTextDisplay()
    : platform::Window(platform::WindowKind::MovableModal), EditField1(*this), OKCancelButtonGroup1(*this) {
  SetTitle("wndDisplay");
  SetBounds(Left(), Top(), 763, 435);
  SetMinWidth(64);
  SetMinHeight(64);
  SetResizable(true);
  // Only the buttons end it; the window manager's close request presses the Cancel button when it
  // is shown.
  SetCloseButton(false);
  SetMinimizeButton(false);
  SetMaximizeButton(false);

  EditField1.SetName("EditField1");
  EditField1.SetBounds(14, 21, 735, 365);
  EditField1.SetMultiline(true);
  // Styled, because loadeditfield gives single lines their own size and weight.
  EditField1.SetStyled(true);
  EditField1.SetBorder(true);
  EditField1.SetScrollbarVertical(true);
  EditField1.SetTextFont("Geneva");
  EditField1.SetTextSize(kPlainSize);
  EditField1.SetTextColor(platform::RGB(0, 0, 0));
  EditField1.SetLockLeft(true);
  EditField1.SetLockTop(true);
  EditField1.SetLockRight(true);
  EditField1.SetLockBottom(true);
  EditField1.OnKeyDown = [this](const std::string& key) { return EditField1_KeyDown(key); };

  OKCancelButtonGroup1.SetName("OKCancelButtonGroup1");
  OKCancelButtonGroup1.SetBounds(564, 398, 179, 22);
  OKCancelButtonGroup1.SetLockRight(true);
  OKCancelButtonGroup1.SetLockBottom(true);
  OKCancelButtonGroup1.OnOKButonPressed = [this] { OKCancelButtonGroup1_OKButonPressed(); };
  OKCancelButtonGroup1.OnCancelButtonPressed = [this] { OKCancelButtonGroup1_CancelButtonPressed(); };
}

wndTextDisplay::~wndTextDisplay() = default;

void wndTextDisplay::Event_Open() {
  EditField1.SetReadOnly(true);
  platform::Window::Event_Open();
}

bool wndTextDisplay::EditField1_KeyDown(const std::string& /*key*/) {
  // The text is for reading: keys neither type nor move the caret; the mouse scrolls and selects.
  return true;
}

void wndTextDisplay::OKCancelButtonGroup1_OKButonPressed() {
  okPressed_ = true;
  Close();
}

void wndTextDisplay::OKCancelButtonGroup1_CancelButtonPressed() {
  canceled = true;
  Close();
}

bool wndTextDisplay::init(const std::string& text, const std::string& title, const std::string& okCaption,
                          const std::string& cancelCaption) {
  // With an empty text the title, buttons and field stay as they are, but the window is still
  // shown.
  if (!text.empty()) {
    SetTitle(title);
    // An empty caption means that the button is not wanted, so it is hidden.
    OKCancelButtonGroup1.CancelButton.SetVisible(!cancelCaption.empty());
    OKCancelButtonGroup1.OKButton.SetVisible(!okCaption.empty());
    OKCancelButtonGroup1.SetCaptions(okCaption, cancelCaption);
    loadeditfield(text);
  }
  // The flags are read only after this returns, when a button handler has had its chance to set
  // them.
  ShowModal();
  // Only OK accepts: a window that ended any other way (the window manager closing it) does not.
  return okPressed_ && !canceled;
}

void wndTextDisplay::loadeditfield(const std::string& text) {
  const std::vector<std::string> lines = SplitLines(NormalizeLineEnds(text));
  const size_t count = lines.size();
  for (size_t i = 0; i < count; ++i) {
    std::string line = lines[i];
    // Tags match in either case: "<B>Total" gives the tag "<b>" and the line "Total". Any line
    // starting with "<" loses its first three characters, and with a tag other than these two it
    // is shown plain.
    const std::string tag = platform::LowerText(platform::Left(line, 3));
    if (!tag.empty() && tag[0] == '<') line = platform::Mid(line, 4);
    // The length before appending is where the new line begins. After "Total\n" it is 6, so a
    // following "abc" is selected from 6 for 3 characters, without its line end.
    const int32_t start = platform::Len(EditField1.Text());
    EditField1.AppendText(line + "\n");
    EditField1.SetSelStart(start);
    EditField1.SetSelLength(platform::Len(line));
    if (tag == "<b>") {
      // Appended text takes the style of the line before; a bold line is body text made bold.
      EditField1.SetSelTextSize(kPlainSize);
      EditField1.SetSelBold(true);
    } else if (tag == "<h>") {
      EditField1.SetSelTextSize(kHeadingSize);
      EditField1.SetSelBold(true);
    } else {
      // Set explicitly, or a plain line after a heading would stay large and bold.
      EditField1.SetSelTextSize(kPlainSize);
      EditField1.SetSelBold(false);
    }
    platform::YieldToEventLoop();
  }
  // The loop leaves the last line selected; this drops the selection and returns the view to the
  // top.
  EditField1.SetSelStart(1);
  EditField1.SetSelLength(0);
  EditField1.SetScrollPosition(0);
  UpdateNow();
}

wndTextDisplayPtr wndTextDisplay() {
  wndTextDisplayPtr window = platform::SharedWindow<class wndTextDisplay>();
  // The window is opened here, before the caller reaches init() and its modal wait.
  platform::OpenWindow(window);
  return window;
}
