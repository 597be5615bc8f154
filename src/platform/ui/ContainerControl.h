#pragma once
// A control that holds controls of its own (constructed with this container as their parent) and
// raises its own events. Its children open before it; it follows its own edge locks and passes
// its resizes on to its children's locks.
#include "platform/ui/Control.h"

#include <vector>

namespace platform {

class ContainerControl : public Control {
 public:
  explicit ContainerControl(platform::Window& owner);
  explicit ContainerControl(ContainerControl& container);
  ~ContainerControl() override;

  // The controls placed directly in this container, in creation order.
  const std::vector<Control*>& Controls() const;

  virtual void Event_Resized();
  std::function<void()> OnResized;

  struct ContainerImpl;
  ContainerImpl& ContainerPrivate() const;

 private:
  std::unique_ptr<ContainerImpl> container_;
};

}  // namespace platform
