#pragma once
// A filled rectangle with a border, drawn inside its bounds (a colour tile, a frame). RoundRectangle
// rounds its corners with quarter ovals OvalWidth x OvalHeight. Clicks reach MouseDown; returning
// true from it asks for the MouseDrag and MouseUp of the same click.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/Color.h"
#include "platform/ui/Control.h"

namespace platform {

class Rectangle : public Control {
 public:
  explicit Rectangle(platform::Window& owner);
  explicit Rectangle(ContainerControl& container);
  ~Rectangle() override;

  // White at first.
  Color FillColor() const;
  void SetFillColor(const Color& color);
  // Black at first.
  Color BorderColor() const;
  void SetBorderColor(const Color& color);
  // Pixels; 1 at first, 0 for no border.
  int32_t BorderWidth() const;
  void SetBorderWidth(int32_t pixels);

  // Coordinates relative to the control.
  virtual bool Event_MouseDown(int32_t x, int32_t y);
  virtual void Event_MouseDrag(int32_t x, int32_t y);
  virtual void Event_MouseUp(int32_t x, int32_t y);
  std::function<bool(int32_t x, int32_t y)> OnMouseDown;
  std::function<void(int32_t x, int32_t y)> OnMouseDrag;
  std::function<void(int32_t x, int32_t y)> OnMouseUp;

  struct State;

 protected:
  State& RectangleState() const { return *d_; }

 private:
  class Widget;
  void SetUp();
  std::unique_ptr<State> d_;
};

class RoundRectangle : public Rectangle {
 public:
  explicit RoundRectangle(platform::Window& owner);
  explicit RoundRectangle(ContainerControl& container);
  ~RoundRectangle() override;

  // 8 x 8 at first.
  int32_t OvalWidth() const;
  void SetOvalWidth(int32_t pixels);
  int32_t OvalHeight() const;
  void SetOvalHeight(int32_t pixels);
};

}  // namespace platform
