#pragma once
// Horizontal alignment of the text of a static text or an edit field, numbered as the framework
// numbers it (Default follows the writing direction, which is left for our texts).
#include <cstdint>

namespace platform {

enum class TextAlignment : int32_t { Default = 0, Left = 1, Center = 2, Right = 3 };

}  // namespace platform
