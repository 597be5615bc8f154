#pragma once
// A push button with a caption. The default button answers Return and Enter, the cancel button
// Escape and Ctrl+. (when the focused control and the window's KeyDown let the key through).
// Push() presses it from code: Action is raised exactly as for a click.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Control.h"

namespace platform {

class PushButton : public Control {
 public:
  explicit PushButton(platform::Window& owner);
  explicit PushButton(ContainerControl& container);
  ~PushButton() override;

  // The caption; "&" marks the keyboard mnemonic, as in "&OK".
  std::string Caption() const;
  void SetCaption(const std::string& caption);

  bool Default() const;
  void SetDefault(bool value);
  bool Cancel() const;
  void SetCancel(bool value);

  // Presses the button: raises Action (also when the button is disabled).
  void Push();

  virtual void Event_Action();
  std::function<void()> OnAction;

 private:
  struct State;
  void SetUp();
  void UpdateRoles();
  std::unique_ptr<State> d_;
};

}  // namespace platform
