#pragma once
// Acting on a window as the window manager would, for tests that do not see Qt themselves.
namespace platform {
class Window;
}

namespace tessatest {

// The window manager asks the window to close (its close box, Alt+F4): the window's own rules
// decide what happens. Runs synchronously.
void RequestCloseFromWindowManager(platform::Window& window);

// Whether the window manager is told to show the window's close box.
bool ShowsCloseBox(platform::Window& window);

}  // namespace tessatest
