#pragma once
// Acting on a window as the window manager and the desktop would, for tests that do not see Qt
// themselves.
#include <cstdint>

namespace platform {
class Control;
class PopupMenu;
class Window;
}  // namespace platform

namespace tessatest {

// The window manager asks the window to close (its close box, Alt+F4): the window's own rules
// decide what happens. Runs synchronously.
void RequestCloseFromWindowManager(platform::Window& window);

// Whether the window manager is told to show the window's close box.
bool ShowsCloseBox(platform::Window& window);

// A click with the mouse in the middle of the control, delivered as the desktop delivers it: the
// control takes the keyboard when its focus rules let a click give it.
void ClickControl(platform::Control& control);

// The user chooses a popup's row with the mouse: the press opens the list (and gives the popup the
// keyboard when its focus rules let a click give it), the row is picked and the list closes.
void ChoosePopupRow(platform::PopupMenu& popup, int32_t row);

}  // namespace tessatest
