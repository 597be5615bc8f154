#pragma once
// The window-system calls the interface makes directly: the small control size, the grow box
// (resizable frame) and the modified mark of a window. Thin wrappers over the platform's windows and
// controls.
#include <cstdint>

namespace platform {
class Control;
class Window;
}  // namespace platform

namespace CarbonDeclares {

// Control sizes as the callers number them.
constexpr int32_t kControlSizeNormal = 0;
constexpr int32_t kControlSizeSmall = 1;
constexpr int32_t kControlSizeLarge = 2;
constexpr int32_t kControlSizeMini = 3;

// Sets the control's text size for the given control size (normal is the system size; small 11,
// large 13, mini 9 points). Any other size leaves the control as it is.
void SetControlSize(platform::Control& control, int32_t size);
// Lets the user resize the window (show) or not.
void SetWindowGrowTab(platform::Window& window, bool show);
// The window's "unsaved changes" mark.
void SetWindowDirty(platform::Window& window, bool dirty);

}  // namespace CarbonDeclares
