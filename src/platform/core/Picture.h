#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Object.h"

namespace platform {

class Graphics;
class Picture;
using PicturePtr = std::shared_ptr<Picture>;

// A picture held in memory: width x height pixels that can be drawn into through Graphics(), read
// and written pixel by pixel, drawn onto other graphics, loaded from and saved to image files.
//
// Copies share their pixels until one of them is changed (copy-on-write), so a Clone() of a large
// picture costs nothing until it is drawn into. A new picture is white.
//
// Depths 1, 2, 4, 8, 16, 24 and 32 are accepted. Depth 1 pictures hold black and white only:
// whatever is drawn or set into them ends up as the nearer of the two. Other depths are kept as
// 24-bit colour and only remember the depth they were made with.
//
// How the picture is drawn onto other graphics: with Transparent() 1 its pure white pixels are left
// out; with a Mask() the mask's black pixels are opaque, white ones see-through and greys partly so.
class Picture : public Object {
 public:
  // Throws std::invalid_argument for a size below 1 x 1, above the limit or an unknown depth, and
  // std::bad_alloc when the memory cannot be had. NewPicture() is the form that returns nullptr.
  Picture(int32_t width, int32_t height, int32_t depth = 32);
  Picture(const Picture& other);
  Picture& operator=(const Picture& other);
  ~Picture();

  int32_t Width() const;
  int32_t Height() const;
  int32_t Depth() const;

  // 0: every pixel is drawn; 1: white pixels are not drawn.
  int32_t Transparent() const;
  void SetTransparent(int32_t mode);

  // The picture's mask, made on first use (all black: everything opaque) and kept with the picture.
  PicturePtr Mask();
  bool HasMask() const;

  // The drawing surface of this picture; the same object on every call, so its settings persist.
  platform::Graphics& Graphics();

  // One pixel; outside the picture Pixel gives black and SetPixel does nothing.
  Color Pixel(int32_t x, int32_t y) const;
  void SetPixel(int32_t x, int32_t y, const Color& c);

  // Bulk access to every pixel at once, for codecs that move whole pictures: pixel (x, y) is the
  // 3-byte red, green, blue triple at rgb + x * xStride + y * yStride (xStride 3 and yStride
  // 3 * Width() when packed row by row; xStride 3 * Height() and yStride 3 column by column).
  // Values read and written are the same as through Pixel and SetPixel.
  void ReadPixels(uint8_t* rgb, int64_t xStride, int64_t yStride) const;
  void WritePixels(const uint8_t* rgb, int64_t xStride, int64_t yStride);
  // A new picture of width x height holding the pixels at rgb, laid out as WritePixels reads them;
  // nullptr when it cannot be made (size, depth or memory). Same as NewPicture then WritePixels,
  // without painting it white first.
  static PicturePtr FromPixels(int32_t width, int32_t height, int32_t depth, const uint8_t* rgb,
                               int64_t xStride, int64_t yStride);

  // An independent copy (pixels, depth, transparency and mask) that shares memory until changed.
  PicturePtr Clone() const;

  // A copy turned clockwise by quarter turns (any integer; taken modulo 4).
  PicturePtr Rotated(int32_t quarterTurnsClockwise) const;
  // A copy resized to width x height with smooth scaling; nullptr for a size below 1 x 1.
  PicturePtr Scaled(int32_t width, int32_t height) const;

  // Reads an image file (PNG, JPEG, GIF, BMP and whatever else the image readers know).
  // nullptr when the file is missing or is not a picture. Transparency in the file becomes the mask.
  static PicturePtr Open(const std::string& path);
  // Same from the bytes of an image file held in memory.
  static PicturePtr FromBytes(const void* data, int64_t size);

  // Writes the pixels to an image file in the format named ("JPEG" or "JPG", "PNG", "BMP"; any
  // case). quality 0..100 (JPEG). The target is replaced only once the whole file is written.
  // False when the format is unknown or the file cannot be written.
  bool Save(const std::string& path, const std::string& format, int32_t quality = 90) const;
  // The bytes of the image file that Save would write; empty on failure.
  std::vector<uint8_t> ToBytes(const std::string& format, int32_t quality = 90) const;

  // Largest side and largest pixel count a picture may have.
  static constexpr int32_t kMaxSide = 32767;
  static constexpr int64_t kMaxPixels = int64_t(1) << 27;

  // The platform's own access to the Qt side (detail/PictureInternals.h); not for subsystem code.
  struct Impl;
  Impl& Internals() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

// A new picture, white, or nullptr when it cannot be made (size, depth or memory).
PicturePtr NewPicture(int32_t width, int32_t height, int32_t depth = 32);

}  // namespace platform
