#pragma once
// A slider. It lies horizontally when it is at least as wide as it is high, otherwise vertically;
// a vertical slider has its Minimum at the TOP and its Maximum at the bottom (keys and the wheel
// move the thumb in the direction they point). ValueChanged is raised whenever Value changes: while
// the user drags (only on release when LiveScroll is off), by keys, or from code; setting the value
// it already has raises nothing. Values are kept within Minimum..Maximum.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ui/Control.h"

namespace platform {

class Slider : public Control {
 public:
  explicit Slider(platform::Window& owner);
  explicit Slider(ContainerControl& container);
  ~Slider() override;

  int32_t Minimum() const;
  void SetMinimum(int32_t value);
  int32_t Maximum() const;
  void SetMaximum(int32_t value);
  int32_t Value() const;
  void SetValue(int32_t value);
  // Step of the arrow keys, and of a click in the track / Page Up and Down.
  int32_t LineStep() const;
  void SetLineStep(int32_t value);
  int32_t PageStep() const;
  void SetPageStep(int32_t value);
  // Report every move while dragging (true), or only the value where the thumb is let go.
  bool LiveScroll() const;
  void SetLiveScroll(bool value);

  // True when the slider currently lies vertically (see above).
  bool IsVertical() const;

  virtual void Event_ValueChanged();
  std::function<void()> OnValueChanged;

 private:
  struct State;
  class Widget;
  void SetUp();
  std::unique_ptr<State> d_;
};

}  // namespace platform
