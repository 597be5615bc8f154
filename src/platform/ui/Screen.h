#pragma once
// The screens of the desktop: index 0 is the main screen. "Available" excludes panels and docks.
#include <cstdint>

namespace platform {

class Screen {
 public:
  static int32_t Count();
  // Out-of-range indexes answer for the main screen; without any screen all values are 0.
  static int32_t Left(int32_t index = 0);
  static int32_t Top(int32_t index = 0);
  static int32_t Width(int32_t index = 0);
  static int32_t Height(int32_t index = 0);
  static int32_t AvailableLeft(int32_t index = 0);
  static int32_t AvailableTop(int32_t index = 0);
  static int32_t AvailableWidth(int32_t index = 0);
  static int32_t AvailableHeight(int32_t index = 0);
};

}  // namespace platform
