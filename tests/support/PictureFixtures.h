#pragma once
// Test helpers around pictures and drawing surfaces that need Qt underneath: image files with
// alpha, whole-picture checks and a Graphics made over a painter as the UI library makes one for a
// control's paint event.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Graphics.h"
#include "platform/core/Picture.h"

namespace tessatest {

// True when Qt can find the file, compiled-in resources (":/...") included.
bool FileExistsForQt(const std::string& path);

struct AlphaPixel {
  platform::Color colour;
  int alpha;  // 0 see-through .. 255 opaque
};
// A PNG file one pixel high with these pixels, alpha included.
bool WriteAlphaPng(const std::string& path, const std::vector<AlphaPixel>& pixels);

// True when every stored pixel of the picture is pure black or pure white.
bool IsBlackAndWhiteOnly(const platform::Picture& picture);

// Paints through a Graphics made over a painter on a width x height surface filled with
// `background`, the painter moved by (dx, dy) first (as a list cell's painter is). Returns the
// surface, and in painterRestored whether the painter's pen and brush were as before afterwards.
struct NativePaint {
  platform::PicturePtr surface;
  bool painterRestored = false;
};
NativePaint PaintThroughPainter(int32_t width, int32_t height, const platform::Color& background, int32_t dx,
                                int32_t dy, const std::function<void(platform::Graphics&)>& paint);

}  // namespace tessatest
