#pragma once
// A check box with a caption. Action is raised whenever Value changes, by a click or from code.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Control.h"

namespace platform {

class CheckBox : public Control {
 public:
  explicit CheckBox(platform::Window& owner);
  explicit CheckBox(ContainerControl& container);
  ~CheckBox() override;

  std::string Caption() const;
  void SetCaption(const std::string& caption);

  bool Value() const;
  void SetValue(bool checked);

  virtual void Event_Action();
  std::function<void()> OnAction;

 private:
  struct State;
  void SetUp();
  std::unique_ptr<State> d_;
};

}  // namespace platform
