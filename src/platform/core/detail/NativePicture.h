#pragma once
// Qt-side access to a Picture, for the platform libraries (widgets showing pictures, decoders
// producing them). Not for subsystem code.

#include <QImage>
#include <QPainter>
#include <QRect>

#include <cstdint>

#include "platform/core/Picture.h"

namespace platform::detail {

// The picture's pixels (Format_RGB32), drawing through its Graphics ended. Changes through the
// reference change the picture; keep the size and format. Valid until the picture is drawn into.
QImage& NativeImage(Picture& picture);
// A copy sharing the pixels (cheap until either side changes).
QImage NativeImage(const Picture& picture);
// The pixels as the picture is drawn: with its Transparent mode and Mask applied as alpha
// (Format_ARGB32_Premultiplied), or the plain opaque image when neither applies.
QImage NativeDrawableImage(const Picture& picture);
// A new picture holding a copy of the image (any format). Alpha in the image becomes the picture's
// mask over a white background; depth 1 reduces the pixels to black and white. nullptr for a null
// image or one beyond the picture size limits.
PicturePtr PictureFromImage(const QImage& image, int32_t depth = 32);

// Draws the image into `target`, scaled smoothly (the one scaling every view of a picture uses).
void DrawScaled(QPainter& painter, const QRect& target, const QImage& image);
// The picture scaled to width x height as DrawScaled draws it: drawn 1:1 it gives the same pixels as
// DrawScaled into a target of that size. Safe on any thread. nullptr when it cannot be made.
PicturePtr ScaledPicture(const Picture& picture, int32_t width, int32_t height);

}  // namespace platform::detail
