/*
 * Makes and checks pictures through Qt itself, for tests that need pixels with alpha, a test of
 * pure black and white, or a painter that already has its own state.
 */
#include "support/PictureFixtures.h"

#include <QFile>
#include <QImage>
#include <QPainter>

#include "platform/core/detail/NativeGraphics.h"
#include "platform/core/detail/NativePicture.h"

namespace tessatest {

bool FileExistsForQt(const std::string& path) {
  return QFile::exists(QString::fromStdString(path));
}

// Makes a picture one pixel high with a column for each entry. The format does not multiply
// colours by alpha, so a fully transparent pixel keeps its colour. An empty list makes a null
// image, and saving it returns false.
bool WriteAlphaPng(const std::string& path, const std::vector<AlphaPixel>& pixels) {
  QImage image(static_cast<int>(pixels.size()), 1, QImage::Format_ARGB32);
  for (size_t i = 0; i < pixels.size(); ++i) {
    const AlphaPixel& p = pixels[i];
    image.setPixel(static_cast<int>(i), 0, qRgba(p.colour.Red, p.colour.Green, p.colour.Blue, p.alpha));
  }
  return image.save(QString::fromStdString(path), "PNG");
}

bool IsBlackAndWhiteOnly(const platform::Picture& picture) {
  const QImage image = platform::detail::NativeImage(picture);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // Alpha is forced to opaque, so only the colour counts.
      const QRgb p = image.pixel(x, y) | 0xff000000u;
      if (p != qRgb(0, 0, 0) && p != qRgb(255, 255, 255)) return false;
    }
  }
  return true;
}

NativePaint PaintThroughPainter(int32_t width, int32_t height, const platform::Color& background, int32_t dx,
                                int32_t dy, const std::function<void(platform::Graphics&)>& paint) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(qRgb(background.Red, background.Green, background.Blue));
  NativePaint result;
  {
    QPainter painter(&image);
    painter.translate(dx, dy);
    const QPen pen(QColor(1, 2, 3));
    const QBrush brush(QColor(4, 5, 6));
    painter.setPen(pen);
    painter.setBrush(brush);
    {
      // The size is what remains right of and below the shifted origin: width 100 with dx 10
      // leaves 90.
      std::unique_ptr<platform::Graphics> g =
          platform::detail::MakeGraphics(&painter, width - dx, height - dy, background);
      paint(*g);
    }
    // Compared after the Graphics is destroyed, so whatever its destructor puts back counts too.
    result.painterRestored = painter.pen() == pen && painter.brush() == brush;
  }
  result.surface = platform::detail::PictureFromImage(image);
  return result;
}

}  // namespace tessatest
