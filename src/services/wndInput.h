#pragma once
// Asks the user for one line of text: a title, a prompt, a field and an OK button, shown modally.
// It has no Cancel: the answer is whatever the field holds when OK is pressed. One shared window
// serves every request and OK only hides it, so the field still shows the previous entry the next
// time (the caller that rejects an entry asks again with it still in place).
#include <memory>
#include <string>

#include "platform/ui/EditField.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/StaticText.h"
#include "platform/ui/Window.h"

class wndInput : public platform::Window {
 public:
  wndInput();
  ~wndInput() override;

  platform::EditField EditField1;
  platform::StaticText StaticText1;
  platform::PushButton PushButton1;

  // Sets the title and the prompt, shows the window modally and answers the field's text.
  std::string init(const std::string& title, const std::string& prompt);
  void PushButton1_Action();
};

using wndInputPtr = std::shared_ptr<wndInput>;

// The one shared input window, made (hidden) on first use.
wndInputPtr wndInput();
