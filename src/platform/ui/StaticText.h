#pragma once
// A text shown on a window: one line, or several lines wrapped at the control's width. The text
// is plain (no markup, "&" shows as itself). Clicks reach MouseDown; returning true from it asks
// for the MouseUp of the same click.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/TextAlignment.h"

namespace platform {

class StaticText : public Control {
 public:
  explicit StaticText(platform::Window& owner);
  explicit StaticText(ContainerControl& container);
  ~StaticText() override;

  std::string Text() const;
  void SetText(const std::string& text);

  TextAlignment Alignment() const;
  void SetAlignment(TextAlignment alignment);

  Color TextColor() const;
  void SetTextColor(const Color& color);

  // Wraps the text at the control's width (the framework's "several lines").
  bool Multiline() const;
  void SetMultiline(bool value);

  // Coordinates relative to the control.
  virtual bool Event_MouseDown(int32_t x, int32_t y);
  virtual void Event_MouseUp(int32_t x, int32_t y);
  std::function<bool(int32_t x, int32_t y)> OnMouseDown;
  std::function<void(int32_t x, int32_t y)> OnMouseUp;

 private:
  struct State;
  class Widget;
  void SetUp();
  void ApplyAlignment();
  std::unique_ptr<State> d_;
};

// The framework's newer name for a static text.
using Label = StaticText;

}  // namespace platform
