/*
 * Shows debug messages in a floating window, newest at the top. The function DW fetches the shared
 * window and shows it, so a caller can write DW()->say(value); say turns the value into text,
 * evens out its line ends and puts it ahead of the earlier text.
 */
#include "app/DW.h"

#include <string>

#include "platform/ui/Application.h"

namespace {

// The field's line end is "\n"; a CR (alone or before LF) becomes one.
std::string CarriageReturnsAsLineEnds(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      // Skips the LF of a CR LF pair, so "a\r\nb" gives one line end, not two.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

DW::DW() : platform::Window(platform::WindowKind::Floating), EditField1(*this) {
  SetTitle("Debug Window (DW)");
  SetBounds(Left(), Top(), 300, 300);
  SetResizable(true);
  SetMinWidth(64);
  SetMinHeight(64);
  SetCloseButton(true);
  SetMinimizeButton(true);
  SetMaximizeButton(true);

  EditField1.SetName("EditField1");
  EditField1.SetBounds(8, 18, 279, 250);
  EditField1.SetMultiline(true);
  EditField1.SetStyled(false);
  EditField1.SetBorder(true);
  EditField1.SetScrollbarVertical(true);
  EditField1.SetTextSize(12);
  EditField1.SetTextColor(platform::RGB(0, 0, 0));
  EditField1.SetLockLeft(true);
  EditField1.SetLockTop(true);
  EditField1.SetLockRight(true);
  EditField1.SetLockBottom(true);
}

DW::~DW() = default;

void DW::say(const platform::Variant& value) {
  EditField1.SetText(CarriageReturnsAsLineEnds(value.StringValue() + "\r") + EditField1.Text());
  EditField1.Refresh();
}

void DW::clear() {
  EditField1.SetText("");
}

// The function hides the class of the same name, so the type has to be written as class DW.
std::shared_ptr<class DW> DW() {
  std::shared_ptr<class DW> window = platform::SharedWindow<class DW>();
  window->Show();
  return window;
}
