#pragma once
// A control as it is drawn now, for tests that read what a window shows (a player's frame).
#include "platform/core/Picture.h"

namespace platform {
class Control;
}

namespace tessatest {

// nullptr when the control has no widget yet.
platform::PicturePtr GrabControl(platform::Control& control);

}  // namespace tessatest
