#pragma once
// A radio button. The radio buttons placed directly in one window, or in one container (group box,
// tab panel page, container control), form one group: turning one on turns the others off.
// Action is raised when the button is turned on, by a click or from code; turning off raises none.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Control.h"

namespace platform {

class RadioButton : public Control {
 public:
  explicit RadioButton(platform::Window& owner);
  explicit RadioButton(ContainerControl& container);
  ~RadioButton() override;

  std::string Caption() const;
  void SetCaption(const std::string& caption);

  bool Value() const;
  // true turns the others of the group off; false leaves the group with no button on.
  void SetValue(bool on);

  virtual void Event_Action();
  std::function<void()> OnAction;

 private:
  struct State;
  void SetUp();
  std::unique_ptr<State> d_;
};

}  // namespace platform
