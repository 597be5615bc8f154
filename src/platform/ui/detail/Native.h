#pragma once
// Native (Qt) access for the platform's own UI code: the widgets behind windows and controls, and
// the conversions every control needs. Never included by subsystem code.
#include <QWidget>

#include <functional>
#include <string>

class QKeyEvent;

namespace platform {

class Control;
class ContainerControl;
class MenuBar;
class Window;

// The widget controls are placed on (child coordinates = the window's content coordinates).
QWidget* ContentWidget(Window& window);
QWidget* ContentWidget(ContainerControl& container);
// The top-level widget of a window (frame, menu bar and content).
QWidget* NativeWindow(Window& window);
// The widget a control attached; nullptr before AttachNativeWidget.
QWidget* NativeWidget(Control& control);
// A concrete control makes its widget and attaches it once, in its constructor. The base reparents
// it onto the parent's content widget and applies the stored geometry, visibility, enabling, help
// tag, font and locks.
void AttachNativeWidget(Control& control, QWidget* widget);

// The window / control owning a widget (searching up the parents), or nullptr.
Window* WindowFromWidget(const QWidget* widget);
Control* ControlFromWidget(const QWidget* widget);

// Puts `menuBar` (a QMenuBar made for this window, or nullptr to remove it) above the content.
void SetMenuBarWidget(Window& window, QWidget* menuBar);
// Called whenever a window needs its menu bar built (first shown, or SetMenuBar): the menu code
// registers it once and installs a widget with SetMenuBarWidget.
void SetMenuBarAttacher(std::function<void(Window&, MenuBar*)> attacher);

// The key text the KeyDown events take (see Window::Event_KeyDown); empty when the key has none
// (a lone modifier, a function key).
std::string KeyText(const QKeyEvent& event);

// Drops the application's references to shown and closed windows, so that windows nobody else
// holds go now (before Qt goes, at the end of the program or of a test program).
void ReleaseAllWindows();

// Dispatches an event handler through the application's exception boundary.
void RunEvent(const std::function<void()>& handler);

}  // namespace platform
