#pragma once
// A framed group with a caption that holds controls (made with the group box as their
// container; their positions are relative to the group box's top left corner). Radio buttons in
// one group box form one group. MouseEnter and MouseExit come from the Control base.
#include <memory>
#include <string>

#include "platform/ui/ContainerControl.h"

namespace platform {

class GroupBox : public ContainerControl {
 public:
  explicit GroupBox(platform::Window& owner);
  explicit GroupBox(ContainerControl& container);
  ~GroupBox() override;

  std::string Caption() const;
  void SetCaption(const std::string& caption);

 private:
  struct State;
  void SetUp();
  std::unique_ptr<State> d_;
};

}  // namespace platform
