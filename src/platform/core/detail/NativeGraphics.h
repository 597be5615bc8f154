#pragma once
// Making a Graphics over a painter that the UI library owns (a control's paint event, a list cell).

#include <QPainter>

#include <cstdint>
#include <memory>

#include "platform/core/Color.h"
#include "platform/core/Graphics.h"

namespace platform::detail {

// A Graphics drawing through `painter`, whose surface is width x height. The painter must stay
// active for the Graphics' life; the painter's state is saved here and restored when the Graphics
// is destroyed. ClearRect paints in `background`.
std::unique_ptr<Graphics> MakeGraphics(QPainter* painter, int32_t width, int32_t height,
                                       const Color& background = Color{255, 255, 255});

}  // namespace platform::detail
