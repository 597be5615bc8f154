/*
 * Each function passes one setting straight to the control or window it is given and keeps no
 * state, so the calls depend on no order.
 */
#include "services/CarbonDeclares.h"

#include "platform/ui/Control.h"
#include "platform/ui/Window.h"

namespace CarbonDeclares {

void SetControlSize(platform::Control& control, int32_t size) {
  // The numbers do not rise with the text size: 2 gives 13 points, 3 only 9.
  switch (size) {
    case kControlSizeNormal:
      control.SetTextSize(0);
      break;
    case kControlSizeSmall:
      control.SetTextSize(11);
      break;
    case kControlSizeLarge:
      control.SetTextSize(13);
      break;
    case kControlSizeMini:
      control.SetTextSize(9);
      break;
    default:
      break;
  }
}

void SetWindowGrowTab(platform::Window& window, bool show) {
  window.SetResizable(show);
}

void SetWindowDirty(platform::Window& window, bool dirty) {
  window.SetModified(dirty);
}

}  // namespace CarbonDeclares
