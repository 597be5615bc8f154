#pragma once
// A progress bar from 0 to Maximum. Maximum 0 shows an indeterminate (busy) bar. Value keeps what
// was set (negative values become 0); a value beyond Maximum shows a full bar.
#include <cstdint>
#include <memory>

#include "platform/ui/Control.h"

namespace platform {

class ProgressBar : public Control {
 public:
  explicit ProgressBar(platform::Window& owner);
  explicit ProgressBar(ContainerControl& container);
  ~ProgressBar() override;

  int32_t Maximum() const;
  void SetMaximum(int32_t value);
  int32_t Value() const;
  void SetValue(int32_t value);

 private:
  struct State;
  void SetUp();
  void Apply();
  std::unique_ptr<State> d_;
};

}  // namespace platform
