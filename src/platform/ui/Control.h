#pragma once
// Base of every control placed on a window or inside a container control. A concrete control makes
// its native widget in its constructor and attaches it (detail/Native.h AttachNativeWidget); the
// base then places it on its parent, applies position, size, visibility, enabling, help tag, font
// and edge locks, and raises the focus and mouse enter/exit events.
//
// Controls are owned by their window or container (usually as members of the subclass) and must
// not outlive it. Control arrays: several controls share one Name and differ by Index; the owning
// window binds one handler and receives the index.
//
// Event_Open runs once per control: when its window opens (before the window's own Event_Open), or,
// for a control made after its window opened, from the event loop right after construction.
// GotFocus/LostFocus and MouseEnter/MouseExit are raised by the base for every control (also when
// the focus sits in an inner widget of a composite control); subclasses do not raise them.
//
// Inside a control subclass the name Window means the member function Window(); write
// platform::Window for the class.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include "platform/core/Object.h"

namespace platform {

class ContainerControl;
class Window;

class Control : public Object {
 public:
  explicit Control(platform::Window& owner);
  explicit Control(ContainerControl& container);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  std::string Name() const;
  void SetName(const std::string& name);
  // Position in a control array; -1 when the control is not part of one.
  int32_t Index() const;
  void SetIndex(int32_t index);

  // Position relative to the parent's content area (window or container).
  int32_t Left() const;
  void SetLeft(int32_t left);
  int32_t Top() const;
  void SetTop(int32_t top);
  int32_t Width() const;
  void SetWidth(int32_t width);
  int32_t Height() const;
  void SetHeight(int32_t height);
  void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);

  bool Visible() const;
  void SetVisible(bool value);
  bool Enabled() const;
  void SetEnabled(bool value);
  // Tooltip text; empty for none.
  std::string HelpTag() const;
  void SetHelpTag(const std::string& text);

  // Font family ("System" or empty = the desktop's font; other names map as MapFontName does),
  // size in points at 72 dpi as in drawing (0 = default), styles. The widget's font gets a PIXEL
  // size equal to the points (its pointSize() then reads -1): read TextSize(), not the widget.
  std::string TextFont() const;
  void SetTextFont(const std::string& family);
  double TextSize() const;
  void SetTextSize(double points);
  bool Bold() const;
  void SetBold(bool value);
  bool Italic() const;
  void SetItalic(bool value);
  bool Underline() const;
  void SetUnderline(bool value);

  // Locked edges keep their distance to the matching edge of the parent when it resizes; locking
  // both left and right (or top and bottom) stretches the control.
  bool LockLeft() const;
  void SetLockLeft(bool value);
  bool LockTop() const;
  void SetLockTop(bool value);
  bool LockRight() const;
  void SetLockRight(bool value);
  bool LockBottom() const;
  void SetLockBottom(bool value);

  void SetFocus();
  bool HasFocus() const;
  // Whether a click with the mouse gives the control the keyboard focus, where its kind takes the
  // focus at all (on by default). Off, the click gives the keyboard to the window, as a click on its
  // background does, and the window's KeyDown sees the keys; Tab still reaches the control.
  bool ClickFocus() const;
  void SetClickFocus(bool value);
  void Refresh();

  // The window the control is on (through any containers).
  platform::Window* Window() const;
  // The container holding this control, or nullptr when it sits directly on the window.
  ContainerControl* Parent() const;

  // Runs Event_Open now if it has not run yet.
  void Open();
  bool IsOpened() const;

  virtual void Event_Open();
  virtual void Event_GotFocus();
  virtual void Event_LostFocus();
  virtual void Event_MouseEnter();
  virtual void Event_MouseExit();

  std::function<void()> OnOpen;
  std::function<void()> OnGotFocus;
  std::function<void()> OnLostFocus;
  std::function<void()> OnMouseEnter;
  std::function<void()> OnMouseExit;

  struct Impl;
  Impl& Private() const;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
