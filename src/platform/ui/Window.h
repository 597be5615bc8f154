#pragma once
// A top-level window of the application. Windows are always owned through std::shared_ptr
// (WindowPtr). A subclass builds its controls in its constructor (controls are usually members) or
// in an overridden CreateControls(), and binds its handlers there.
//
// Life cycle:
// - Construction registers the window (creation order) and gives it its Handle().
// - Opening runs once: every control's Event_Open (creation order), then the window's Event_Open.
//   It happens when the window is first shown (Show, SetVisible(true), ShowModal, ShowModalWithin)
//   or earlier, explicitly, through platform::OpenWindow(ptr) / Open(). An open, visible window is
//   kept alive by the application until it is closed.
// - Close() asks Event_CancelClose(false) (true keeps the window), then raises Event_Close, hides
//   the window, removes it from the registry and releases the application's reference later, from
//   the event loop: a window is never deleted inside its own handler. A window that is busy (a
//   BusyGuard is alive on it) defers the close until the guard ends.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Object.h"
#include "platform/ui/MenuHandlers.h"

namespace platform {

class Control;
class MenuBar;
class Window;
using WindowPtr = std::shared_ptr<Window>;

enum class WindowKind {
  Document,      // ordinary resizable window with a menu bar
  MovableModal,  // application-modal dialog with a title bar
  Sheet,         // window-modal dialog attached to its parent (ShowModalWithin)
  Drawer,        // window-modal panel attached to the side of its parent (ShowModalWithin)
  Floating,      // palette that stays above the document windows
  PlainModal     // application-modal box without decorations
};

// Menu handlers bound by item name come from MenuHandlers.
class Window : public std::enable_shared_from_this<Window>, public MenuHandlers, public Object {
 public:
  // The census counts a window's shared owners.
  int32_t ObjectReferences() const override;
  explicit Window(WindowKind kind = WindowKind::Document);
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  WindowKind Kind() const;
  // Changing the kind is allowed until the window is first shown.
  void SetKind(WindowKind kind);

  std::string Title() const;
  void SetTitle(const std::string& title);

  // Position of the content area on the screen and its size (without frame and menu bar). Wherever
  // the program puts or grows a window, it lands with its frame whole on the screen it lands on.
  int32_t Left() const;
  void SetLeft(int32_t left);
  int32_t Top() const;
  void SetTop(int32_t top);
  int32_t Width() const;
  void SetWidth(int32_t width);
  int32_t Height() const;
  void SetHeight(int32_t height);
  void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);
  // Places the window in the middle of the main screen's available area.
  void CenterOnScreen();

  int32_t MinWidth() const;
  void SetMinWidth(int32_t value);
  int32_t MinHeight() const;
  void SetMinHeight(int32_t value);
  // 0 = no limit.
  int32_t MaxWidth() const;
  void SetMaxWidth(int32_t value);
  int32_t MaxHeight() const;
  void SetMaxHeight(int32_t value);

  bool Resizable() const;
  void SetResizable(bool value);

  // The boxes of the title bar, passed to the window manager as hints: close box, minimise box and
  // zoom (maximise) box. By default a document window has all three, every other kind only a close
  // box. A close request from the window manager to a window without a close box is refused; when the
  // window has a visible, enabled cancel button (PushButton::Cancel) that button is pressed instead.
  // Close() from the program always closes.
  bool CloseButton() const;
  void SetCloseButton(bool value);
  bool MinimizeButton() const;
  void SetMinimizeButton(bool value);
  bool MaximizeButton() const;
  void SetMaximizeButton(bool value);

  // The "document has unsaved changes" mark shown in the title bar.
  bool Modified() const;
  void SetModified(bool value);

  bool Visible() const;
  void SetVisible(bool value);
  void Show();
  void Hide();
  // See the life cycle above. Returns false when the close was refused or deferred.
  bool Close();
  // Shows the window application-modal and returns once it has been closed or hidden. A window the
  // program has not placed comes up over the window in front.
  void ShowModal();
  // Shows the window as a sheet (or drawer) of `parent` and returns once it has been closed or hidden.
  // A drawer opens at the side of `parent` that has room on the screen; when neither has, `parent`
  // moves over. Minimised with `parent`, the window stays minimised until `parent` comes back.
  void ShowModalWithin(Window& parent);
  // Runs opening now if it has not run yet (see the life cycle above).
  void Open();
  bool IsOpened() const;
  // True once Close() went through; a closed window never shows again.
  bool IsClosed() const;
  bool IsModal() const;
  // Brings the window to the front and gives it the keyboard.
  void Activate();

  void Refresh();
  // `eraseBackground` is accepted for the framework's callers; the whole window repaints either way.
  void Refresh(bool eraseBackground);
  // Repaints now, without waiting for the event loop.
  void UpdateNow();

  // Per-process serial number, unique for the lifetime of the process.
  int32_t Handle() const;

  // The control that has the keyboard, or nullptr.
  Control* Focus() const;
  // Tab moves the keyboard through these controls in this order (Shift-Tab back); controls not
  // named keep their places after the last one. Controls of other windows are passed over.
  void SetFocusOrder(const std::vector<Control*>& order);
  // The controls placed directly on this window, in creation order.
  const std::vector<Control*>& Controls() const;
  // All controls of this window, also those inside containers, in creation order.
  std::vector<Control*> AllControls() const;
  // The first control with this name (and index, for control arrays), or nullptr.
  Control* FindControl(const std::string& name, int32_t index = -1) const;

  // The menu bar this window shows; nullptr uses the application's for document windows.
  platform::MenuBar* MenuBar() const;
  void SetMenuBar(platform::MenuBar* bar);

  // Set while a long operation runs on this window (see BusyGuard); a close is then deferred.
  bool Busy() const;

  // Events: override in a subclass, or bind the matching On* member.
  virtual void Event_Open();
  virtual void Event_Close();
  // Returns true to keep the window open.
  virtual bool Event_CancelClose(bool appQuitting);
  virtual void Event_Activate();
  virtual void Event_Deactivate();
  virtual void Event_Resized();
  virtual void Event_Resizing();
  virtual void Event_Moved();
  // `key` is the character typed; arrows are Chr(28) left, Chr(29) right, Chr(30) up, Chr(31)
  // down; space Chr(32), return Chr(13), enter Chr(3), escape Chr(27), backspace Chr(8),
  // delete Chr(127), tab Chr(9). Returns true when handled.
  virtual bool Event_KeyDown(const std::string& key);
  // Returns true when handled. Coordinates are relative to the content area.
  virtual bool Event_MouseDown(int32_t x, int32_t y);
  virtual void Event_MouseUp(int32_t x, int32_t y);
  virtual void Event_EnableMenuItems();

  std::function<void()> OnOpen;
  std::function<void()> OnClose;
  std::function<bool(bool appQuitting)> OnCancelClose;
  std::function<void()> OnActivate;
  std::function<void()> OnDeactivate;
  std::function<void()> OnResized;
  std::function<void()> OnResizing;
  std::function<void()> OnMoved;
  std::function<bool(const std::string& key)> OnKeyDown;
  std::function<bool(int32_t x, int32_t y)> OnMouseDown;
  std::function<void(int32_t x, int32_t y)> OnMouseUp;
  std::function<void()> OnEnableMenuItems;

  // Called by NewWindow once the window is owned by a shared_ptr: a window that its constructor
  // showed is kept alive by the application from now on, like any shown window.
  void Adopted();

  struct Impl;
  Impl& Private() const;

 protected:
  // Called once before opening, for subclasses that prefer building controls outside the constructor.
  virtual void CreateControls();

 private:
  std::unique_ptr<Impl> impl_;
};

// Opens a window (its controls' and its own Event_Open) without showing it yet.
void OpenWindow(const WindowPtr& window);

// Makes a window; use this (or std::make_shared followed by Show) for windows that show themselves
// in their constructor, so that they stay alive while visible.
template <class T, class... Args>
std::shared_ptr<T> NewWindow(Args&&... args) {
  std::shared_ptr<T> window = std::make_shared<T>(std::forward<Args>(args)...);
  window->Adopted();
  return window;
}

// The one shared instance of a window class: made on first use, made anew after it closed.
// T must be default-constructible and derive from Window.
template <class T>
std::shared_ptr<T> SharedWindow() {
  static std::weak_ptr<T> instance;
  std::shared_ptr<T> current = instance.lock();
  if (!current || current->IsClosed()) {
    current = NewWindow<T>();
    instance = current;
  }
  return current;
}

}  // namespace platform
