#pragma once
// Test helpers around pictures and drawing surfaces that need Qt underneath: image files with
// alpha, whole-picture checks and a Graphics made over a painter as the UI library makes one for a
// control's paint event.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Graphics.h"
#include "platform/core/Picture.h"

namespace tessatest {

// Colours the pixel checks of the picture and drawing tests use.
inline const platform::Color kWhite{255, 255, 255};
inline const platform::Color kBlack{0, 0, 0};
inline const platform::Color kRed{255, 0, 0};
inline const platform::Color kGreen{0, 255, 0};
inline const platform::Color kBlue{0, 0, 255};
inline const platform::Color kYellow{255, 255, 0};

// True when each component of `a` is within `tolerance` of `b`'s (lossy formats, smoothing).
inline bool Near(const platform::Color& a, const platform::Color& b, int tolerance) {
  return std::abs(a.Red - b.Red) <= tolerance && std::abs(a.Green - b.Green) <= tolerance &&
         std::abs(a.Blue - b.Blue) <= tolerance;
}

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
