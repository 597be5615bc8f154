#pragma once
// A surface the program paints itself. Each repaint draws the Backdrop picture (at its own size, at
// the top left corner) over the parent's background, then raises Paint with a Graphics as large as
// the control. Refresh / RefreshRect ask for a repaint from the event loop; UpdateNow repaints at
// once (Paint runs before it returns).
//
// Mouse: MouseDown(x, y) returns true to follow the click, which then raises MouseDrag while the
// button is held and MouseUp when it is let go; MouseMove reports moves with no button down;
// DoubleClick follows the MouseDown of a second quick click. A click never falls through to the
// window. Coordinates are relative to the control. MouseEnter / MouseExit come from the Control
// base. With AcceptFocus on, the canvas takes the keyboard focus on a click or Tab and receives
// KeyDown (return true when handled).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Picture.h"
#include "platform/ui/Control.h"

namespace platform {

class Graphics;

class Canvas : public Control {
 public:
  explicit Canvas(platform::Window& owner);
  explicit Canvas(ContainerControl& container);
  ~Canvas() override;

  PicturePtr Backdrop() const;
  void SetBackdrop(const PicturePtr& picture);

  bool AcceptFocus() const;
  void SetAcceptFocus(bool value);
  // Kept for the program's settings. Every repaint starts from the parent's background, so a paint
  // event always finds the area erased whatever this says.
  bool EraseBackground() const;
  void SetEraseBackground(bool value);

  using Control::Refresh;
  void Refresh(bool eraseBackground);
  void RefreshRect(int32_t x, int32_t y, int32_t width, int32_t height, bool eraseBackground = true);
  void UpdateNow();

  virtual void Event_Paint(Graphics& g);
  virtual bool Event_MouseDown(int32_t x, int32_t y);
  virtual void Event_MouseDrag(int32_t x, int32_t y);
  virtual void Event_MouseUp(int32_t x, int32_t y);
  virtual void Event_MouseMove(int32_t x, int32_t y);
  virtual void Event_DoubleClick(int32_t x, int32_t y);
  virtual bool Event_KeyDown(const std::string& key);

  std::function<void(Graphics& g)> OnPaint;
  std::function<bool(int32_t x, int32_t y)> OnMouseDown;
  std::function<void(int32_t x, int32_t y)> OnMouseDrag;
  std::function<void(int32_t x, int32_t y)> OnMouseUp;
  std::function<void(int32_t x, int32_t y)> OnMouseMove;
  std::function<void(int32_t x, int32_t y)> OnDoubleClick;
  std::function<bool(const std::string& key)> OnKeyDown;

  struct State;

 private:
  class Widget;
  void SetUp();
  std::unique_ptr<State> d_;
};

}  // namespace platform
