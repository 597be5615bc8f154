#pragma once
// A thin rule across the middle of its bounds: horizontal when the control is at least as wide as
// it is high, vertical otherwise.
#include "platform/ui/Control.h"

namespace platform {

class Separator : public Control {
 public:
  explicit Separator(platform::Window& owner);
  explicit Separator(ContainerControl& container);
  ~Separator() override;

  bool IsVertical() const;

 private:
  class Widget;
  void SetUp();
};

}  // namespace platform
