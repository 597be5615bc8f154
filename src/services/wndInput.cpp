#include "services/wndInput.h"

#include "platform/ui/TextAlignment.h"

wndInput::wndInput()
    : platform::Window(platform::WindowKind::Document),
      EditField1(*this),
      StaticText1(*this),
      PushButton1(*this) {
  SetTitle("New Reel");
  SetBounds(Left(), Top(), 354, 132);
  SetResizable(false);
  // It cannot be cancelled: only OK ends it, so the field's text is always the answer.
  SetCloseButton(false);
  SetMinimizeButton(true);
  SetMaximizeButton(false);

  EditField1.SetName("EditField1");
  EditField1.SetBounds(20, 46, 314, 22);
  EditField1.SetBorder(true);
  EditField1.SetAlignment(platform::TextAlignment::Left);
  EditField1.SetTextFont("System");
  EditField1.SetTextSize(0);
  EditField1.SetTextColor(platform::RGB(0, 0, 0));

  StaticText1.SetName("StaticText1");
  StaticText1.SetBounds(20, 14, 284, 20);
  StaticText1.SetAlignment(platform::TextAlignment::Left);
  StaticText1.SetTextFont("System");
  StaticText1.SetTextSize(0);
  StaticText1.SetText("Prompt");

  PushButton1.SetName("PushButton1");
  PushButton1.SetBounds(254, 92, 80, 20);
  PushButton1.SetCaption("OK");
  PushButton1.SetDefault(true);
  PushButton1.OnAction = [this] { PushButton1_Action(); };
}

wndInput::~wndInput() = default;

std::string wndInput::init(const std::string& title, const std::string& prompt) {
  SetTitle(title);
  StaticText1.SetText(prompt);
  ShowModal();
  return EditField1.Text();
}

void wndInput::PushButton1_Action() {
  // Hidden, not closed: the shared window and its field's text stay for the next request.
  Hide();
}

wndInputPtr wndInput() {
  return platform::SharedWindow<class wndInput>();
}
