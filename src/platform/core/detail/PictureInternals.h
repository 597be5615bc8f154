#pragma once
// The private state of Picture and Graphics, shared by their two implementation files. Include
// only from platform code that needs the Qt side of a picture or a drawing surface.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Graphics.h"
#include "platform/core/Picture.h"

namespace platform {

namespace detail {
// Black or white, whichever is nearer by luminance: what a 1-bit picture keeps of a colour.
inline bool IsDark(QRgb rgb) {
  return qRed(rgb) * 299 + qGreen(rgb) * 587 + qBlue(rgb) * 114 < 128000;
}
inline QRgb ToMonochrome(QRgb rgb) {
  return IsDark(rgb) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
}
// Reduces every pixel of an RGB32 image to black or white.
inline void MakeMonochrome(QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) line[x] = ToMonochrome(line[x]);
  }
}
}  // namespace detail

struct Picture::Impl {
  // Always Format_RGB32; a depth-1 picture holds only black and white once drawing has ended.
  QImage image;
  int32_t depth = 32;
  int32_t transparent = 0;
  PicturePtr mask;
  // Made on the first call of Picture::Graphics and kept for the picture's life.
  std::unique_ptr<platform::Graphics> graphics;

  // What DrawableImage made last, and from what.
  QImage composited;
  qint64 compositedKey = -1;
  qint64 compositedMaskKey = -1;
  int32_t compositedTransparent = -1;

  // Finishes any drawing in progress through `graphics`, so that the pixels are final and the
  // image may be shared or copied without forcing a deep copy.
  void EndPainting();
  // The pixels, drawing ended; changes made through the reference are the picture's.
  QImage& Image() {
    EndPainting();
    return image;
  }
  // The pixels as they are drawn onto other surfaces: the plain image when every pixel is opaque,
  // else a premultiplied ARGB image whose alpha carries the transparency mode and the mask.
  QImage DrawableImage();
};

struct Graphics::Impl {
  // The surface: either a picture (this object is then that picture's Graphics) or a painter that
  // someone else owns and that outlives this object.
  Picture::Impl* picture = nullptr;
  QPainter* external = nullptr;
  std::unique_ptr<QPainter> own;  // active on picture->image while drawing goes on
  int32_t width = 0;
  int32_t height = 0;
  Color background = Color{255, 255, 255};

  Color fore = Color{0, 0, 0};
  std::string fontName = "System";
  std::string fontFamily;  // MapFontName(fontName), worked out when the name is set
  int32_t textSize = 0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  int32_t penWidth = 1;
  int32_t penHeight = 1;

  // The font of the settings above, made when first needed after a change.
  mutable std::unique_ptr<QFont> font;
  void FontChanged() { font.reset(); }

  // True when drawing into a 1-bit picture: colours become black or white, no smoothing.
  bool Monochrome() const { return picture && picture->depth == 1; }
  QPainter& Painter();
  void End();
  const QFont& Font() const;
  QColor DrawColor(const Color& c) const;
};

}  // namespace platform
