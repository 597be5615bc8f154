#pragma once
// The Cancel and OK buttons that the program's dialogs embed as one control (179 x 22): Cancel on
// the left, OK 12 pixels to its right. OK is the default button (Return, Enter), Cancel the cancel
// button (Escape, Command-period). A press raises OKButonPressed or CancelButtonPressed; the
// embedding window decides what follows (the group neither hides nor closes it). When the group
// opens, its captions become the localised OK and Cancel; SetCaptions changes them afterwards.
#include <functional>
#include <string>

#include "platform/ui/ContainerControl.h"
#include "platform/ui/PushButton.h"

class OKCancelButtonGroup : public platform::ContainerControl {
 public:
  explicit OKCancelButtonGroup(platform::Window& owner);
  explicit OKCancelButtonGroup(platform::ContainerControl& container);

  // Made first: OK comes first in the keyboard focus order.
  platform::PushButton OKButton;
  platform::PushButton CancelButton;

  void SetCaptions(const std::string& okCaption, const std::string& cancelCaption);
  void SetOKButtonEnabled(bool value);
  void SetCancelButtonEnabled(bool value);

  void Event_Open() override;
  void OKButton_Action();
  void CancelButton_Action();

  // Events, each raised once per press. The name "OKButonPressed" is the program's own.
  virtual void Event_CancelButtonPressed();
  virtual void Event_OKButonPressed();
  std::function<void()> OnCancelButtonPressed;
  std::function<void()> OnOKButonPressed;

 private:
  void CreateButtons();
};
