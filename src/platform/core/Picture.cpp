#include "platform/core/Picture.h"
#include "platform/core/PictureFileInfo.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QImageWriter>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "platform/core/AtomicFile.h"
#include "platform/core/Graphics.h"
#include "platform/core/detail/NativePath.h"
#include "platform/core/detail/NativePicture.h"
#include "platform/core/detail/PictureInternals.h"

namespace platform {

namespace {

bool ValidDepth(int32_t depth) {
  switch (depth) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      return true;
    default:
      return false;
  }
}

bool ValidSize(int64_t width, int64_t height) {
  return width >= 1 && height >= 1 && width <= Picture::kMaxSide && height <= Picture::kMaxSide &&
         width * height <= Picture::kMaxPixels;
}

// Grey level of a mask pixel turned into opacity: black 255, white 0.
int MaskOpacity(QRgb m) {
  return 255 - (qRed(m) * 299 + qGreen(m) * 587 + qBlue(m) * 114) / 1000;
}

// The writer's name for a format the caller names; empty when no writer knows it.
QByteArray WriterFormat(const std::string& format) {
  QByteArray name = QByteArray::fromStdString(format).trimmed().toLower();
  if (name == "jpg") name = "jpeg";
  if (name.isEmpty() || !QImageWriter::supportedImageFormats().contains(name)) return {};
  return name;
}

bool WriteImage(const QImage& image, QIODevice* device, const QByteArray& format, int32_t quality) {
  QImageWriter writer(device, format);
  if (format == "jpeg") writer.setQuality(std::clamp<int32_t>(quality, 0, 100));
  return writer.write(image);
}

// Bulk pixel access walks the picture row by row, whatever order the caller's pixels are in, and
// asks for the rows a little ahead: pictures moved in bulk are often cold (posters by the thousand
// when a project is saved or opened), and walking them down their columns defeats the processor's
// own prefetching.
constexpr int kRowsAhead = 2;

// Whether bulk pixels may be moved as four-byte words on every row but the last: true for pixels
// packed row by row or column by column, where the byte after a pixel's three is the first of a
// pixel that comes later in the walk (on the next row at the latest). Moving whole words halves the
// work of a poster.
bool WholeWordsFit(int width, int height, int64_t xStride, int64_t yStride) {
  if constexpr (std::endian::native != std::endian::little) return false;
  return (xStride == 3 && yStride == 3 * int64_t(width)) || (xStride == 3 * int64_t(height) && yStride == 3);
}

void PrefetchRow(const uchar* row, qsizetype bytes, bool forWriting) {
  constexpr qsizetype kCacheLine = 64;
  for (qsizetype at = 0; at < bytes; at += kCacheLine) {
    if (forWriting)
      __builtin_prefetch(row + at, 1);
    else
      __builtin_prefetch(row + at, 0);
  }
}

// A picture from what an image reader produced: opaque pixels, with any alpha made into the mask.
PicturePtr PictureFromDecoded(const QImage& decoded) {
  if (decoded.isNull() || !ValidSize(decoded.width(), decoded.height())) return nullptr;
  // A 1-bit file is a depth-1 picture only when its two colours are black and white.
  bool mono = decoded.depth() == 1 && !decoded.hasAlphaChannel();
  for (QRgb entry : decoded.colorTable())
    mono = mono && ((entry & 0xffffff) == 0 || (entry & 0xffffff) == 0xffffff);
  return detail::PictureFromImage(decoded, mono ? 1 : 32);
}

}  // namespace

// ---- Picture::Impl

void Picture::Impl::EndPainting() {
  if (graphics) graphics->Internals().End();
}

QImage Picture::Impl::DrawableImage() {
  EndPainting();
  if (transparent == 0 && !mask) return image;
  QImage maskImage;
  if (mask) maskImage = mask->Internals().Image();
  const qint64 maskKey = mask ? maskImage.cacheKey() : -1;
  if (!composited.isNull() && compositedKey == image.cacheKey() && compositedMaskKey == maskKey &&
      compositedTransparent == transparent)
    return composited;

  QImage out(image.size(), QImage::Format_ARGB32);
  const bool maskUsable = !maskImage.isNull() && maskImage.size() == image.size();
  for (int y = 0; y < image.height(); ++y) {
    const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    const auto* m = maskUsable ? reinterpret_cast<const QRgb*>(maskImage.constScanLine(y)) : nullptr;
    auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = src[x];
      int alpha = 255;
      if (transparent != 0 && qRed(p) == 255 && qGreen(p) == 255 && qBlue(p) == 255) alpha = 0;
      if (m) alpha = alpha * MaskOpacity(m[x]) / 255;
      dst[x] = qRgba(qRed(p), qGreen(p), qBlue(p), alpha);
    }
  }
  composited = out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  compositedKey = image.cacheKey();
  compositedMaskKey = maskKey;
  compositedTransparent = transparent;
  return composited;
}

// ---- Picture

Picture::Picture(int32_t width, int32_t height, int32_t depth) : impl_(std::make_unique<Impl>()) {
  if (!ValidSize(width, height) || !ValidDepth(depth))
    throw std::invalid_argument("picture size or depth out of range");
  impl_->image = QImage(width, height, QImage::Format_RGB32);
  if (impl_->image.isNull()) throw std::bad_alloc();
  impl_->image.fill(qRgb(255, 255, 255));
  impl_->depth = depth;
}

Picture::Picture(const Picture& other) : impl_(std::make_unique<Impl>()) {
  Impl& o = other.Internals();
  impl_->image = o.Image();
  impl_->depth = o.depth;
  impl_->transparent = o.transparent;
  if (o.mask) impl_->mask = o.mask->Clone();
}

Picture& Picture::operator=(const Picture& other) {
  if (this == &other) return *this;
  Impl& o = other.Internals();
  impl_->EndPainting();
  impl_->image = o.Image();
  impl_->depth = o.depth;
  impl_->transparent = o.transparent;
  impl_->mask = o.mask ? o.mask->Clone() : nullptr;
  impl_->composited = QImage();
  return *this;
}

Picture::~Picture() {
  // The graphics points into this picture; end its drawing before the image goes.
  if (impl_) impl_->graphics.reset();
}

int32_t Picture::Width() const {
  return impl_->image.width();
}
int32_t Picture::Height() const {
  return impl_->image.height();
}
int32_t Picture::Depth() const {
  return impl_->depth;
}
int32_t Picture::Transparent() const {
  return impl_->transparent;
}
void Picture::SetTransparent(int32_t mode) {
  impl_->transparent = mode;
}

PicturePtr Picture::Mask() {
  if (!impl_->mask) {
    impl_->mask = std::make_shared<Picture>(Width(), Height(), 32);
    impl_->mask->impl_->image.fill(qRgb(0, 0, 0));
  }
  return impl_->mask;
}

bool Picture::HasMask() const {
  return impl_->mask != nullptr;
}

platform::Graphics& Picture::Graphics() {
  if (!impl_->graphics) {
    auto g = std::make_unique<Graphics::Impl>();
    g->picture = impl_.get();
    g->width = Width();
    g->height = Height();
    g->fontFamily = MapFontName(g->fontName);
    impl_->graphics = std::make_unique<platform::Graphics>(std::move(g));
  }
  return *impl_->graphics;
}

Color Picture::Pixel(int32_t x, int32_t y) const {
  const QImage& image = impl_->image;  // the raster painter writes straight into these pixels
  if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return Color{};
  QRgb p = reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
  if (impl_->depth == 1) p = detail::ToMonochrome(p);
  return Color{static_cast<uint8_t>(qRed(p)), static_cast<uint8_t>(qGreen(p)),
               static_cast<uint8_t>(qBlue(p))};
}

void Picture::SetPixel(int32_t x, int32_t y, const Color& c) {
  QImage& image = impl_->image;
  if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return;
  QRgb p = qRgb(c.Red, c.Green, c.Blue);
  if (impl_->depth == 1) p = detail::ToMonochrome(p);
  reinterpret_cast<QRgb*>(image.scanLine(y))[x] = p;
}

void Picture::ReadPixels(uint8_t* rgb, int64_t xStride, int64_t yStride) const {
  const QImage& image = impl_->image;
  if (!rgb || image.isNull()) return;
  const uchar* bits = image.constBits();
  const qsizetype bytesPerLine = image.bytesPerLine();
  const int width = image.width();
  const int height = image.height();
  const bool words = WholeWordsFit(width, height, xStride, yStride);
  const auto copy = [&](auto toKept) {
    for (int y = 0; y < height; ++y) {
      if (y + kRowsAhead < height) PrefetchRow(bits + (y + kRowsAhead) * bytesPerLine, bytesPerLine, false);
      const auto* row = reinterpret_cast<const QRgb*>(bits + y * bytesPerLine);
      uint8_t* out = rgb + y * yStride;
      if (words && y + 1 < height) {
        for (int x = 0; x < width; ++x, out += xStride) {
          // Red, green, blue and a byte that a later pixel overwrites.
          const uint32_t word = __builtin_bswap32(toKept(row[x])) >> 8;
          std::memcpy(out, &word, 4);
        }
        continue;
      }
      for (int x = 0; x < width; ++x, out += xStride) {
        const QRgb p = toKept(row[x]);
        out[0] = static_cast<uint8_t>(p >> 16);
        out[1] = static_cast<uint8_t>(p >> 8);
        out[2] = static_cast<uint8_t>(p);
      }
    }
  };
  if (impl_->depth == 1)
    copy([](QRgb p) { return detail::ToMonochrome(p); });
  else
    copy([](QRgb p) { return p; });
}

void Picture::WritePixels(const uint8_t* rgb, int64_t xStride, int64_t yStride) {
  QImage& image = impl_->image;
  if (!rgb || image.isNull()) return;
  // One detach for the whole picture.
  uchar* bits = image.bits();
  const qsizetype bytesPerLine = image.bytesPerLine();
  const int width = image.width();
  const int height = image.height();
  const bool words = WholeWordsFit(width, height, xStride, yStride);
  for (int y = 0; y < height; ++y) {
    if (y + kRowsAhead < height) PrefetchRow(bits + (y + kRowsAhead) * bytesPerLine, bytesPerLine, true);
    auto* row = reinterpret_cast<QRgb*>(bits + y * bytesPerLine);
    const uint8_t* in = rgb + y * yStride;
    if (words && y + 1 < height) {
      for (int x = 0; x < width; ++x, in += xStride) {
        // Red, green, blue and the first byte of a later pixel, which is dropped.
        uint32_t word;
        std::memcpy(&word, in, 4);
        row[x] = 0xff000000u | (__builtin_bswap32(word) >> 8);
      }
      continue;
    }
    for (int x = 0; x < width; ++x, in += xStride)
      row[x] = 0xff000000u | (uint32_t(in[0]) << 16) | (uint32_t(in[1]) << 8) | uint32_t(in[2]);
  }
  if (impl_->depth == 1) detail::MakeMonochrome(image);
}

PicturePtr Picture::FromPixels(int32_t width, int32_t height, int32_t depth, const uint8_t* rgb,
                               int64_t xStride, int64_t yStride) {
  if (!rgb || !ValidSize(width, height) || !ValidDepth(depth)) return nullptr;
  try {
    // Pixels never painted white: every one is written below.
    PicturePtr picture = detail::PictureFromImage(QImage(width, height, QImage::Format_RGB32), depth);
    if (!picture) return nullptr;
    picture->WritePixels(rgb, xStride, yStride);
    return picture;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

PicturePtr Picture::Clone() const {
  return std::make_shared<Picture>(*this);
}

PicturePtr Picture::Rotated(int32_t quarterTurnsClockwise) const {
  const int32_t turns = ((quarterTurnsClockwise % 4) + 4) % 4;
  PicturePtr result = Clone();
  if (turns == 0) return result;
  QTransform rotation;
  rotation.rotate(90.0 * turns);
  Impl& r = result->Internals();
  r.image = r.image.transformed(rotation).convertToFormat(QImage::Format_RGB32);
  if (r.mask) {
    QImage& m = r.mask->Internals().image;
    m = m.transformed(rotation).convertToFormat(QImage::Format_RGB32);
  }
  return result;
}

PicturePtr Picture::Scaled(int32_t width, int32_t height) const {
  if (!ValidSize(width, height)) return nullptr;
  PicturePtr result = Clone();
  Impl& r = result->Internals();
  const Qt::TransformationMode mode = impl_->depth == 1 ? Qt::FastTransformation : Qt::SmoothTransformation;
  r.image = r.image.scaled(width, height, Qt::IgnoreAspectRatio, mode).convertToFormat(QImage::Format_RGB32);
  if (r.image.isNull()) return nullptr;
  if (r.mask) {
    QImage& m = r.mask->Internals().image;
    m = m.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB32);
  }
  return result;
}

PicturePtr Picture::Open(const std::string& path) {
  QFile file;
  if (!detail::OpenLocalFileForReading(file, path)) return nullptr;
  // The format is what the content says, as the header check (ReadPictureFileInfo) decides it.
  QImageReader reader(&file);
  reader.setDecideFormatFromContent(true);
  // The pixels as stored: a clip's turn is its own setting, and the movie side decodes stills
  // without applying orientation tags either.
  reader.setAutoTransform(false);
  // The size the header gives is checked before any pixel is decoded: a header that claims more
  // than a picture may hold is not read on.
  const PictureFileInfo header = ReadPictureFileInfo(path);
  if (header.IsPicture && !ValidSize(header.Width, header.Height)) return nullptr;
  return PictureFromDecoded(reader.read());
}

PicturePtr Picture::FromBytes(const void* data, int64_t size) {
  if (!data || size <= 0 || size > std::numeric_limits<int>::max()) return nullptr;
  QByteArray bytes = QByteArray::fromRawData(static_cast<const char*>(data), static_cast<qsizetype>(size));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(false);
  return PictureFromDecoded(reader.read());
}

bool Picture::Save(const std::string& path, const std::string& format, int32_t quality) const {
  const QByteArray writerFormat = WriterFormat(format);
  if (writerFormat.isEmpty() || path.empty()) return false;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!WriteImage(impl_->Image(), &buffer, writerFormat, quality)) return false;
  // Written by its path bytes: the name need not be UTF-8.
  AtomicFile file(path);
  BinaryStreamPtr stream = file.Open() ? file.Stream() : nullptr;
  if (!stream) return false;
  stream->Write(bytes.toStdString());
  return file.Commit();
}

std::vector<uint8_t> Picture::ToBytes(const std::string& format, int32_t quality) const {
  const QByteArray writerFormat = WriterFormat(format);
  if (writerFormat.isEmpty()) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!WriteImage(impl_->Image(), &buffer, writerFormat, quality)) return {};
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

PicturePtr NewPicture(int32_t width, int32_t height, int32_t depth) {
  if (!ValidSize(width, height) || !ValidDepth(depth)) return nullptr;
  try {
    return std::make_shared<Picture>(width, height, depth);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// ---- native access

namespace detail {

QImage& NativeImage(Picture& picture) {
  return picture.Internals().Image();
}

QImage NativeImage(const Picture& picture) {
  return picture.Internals().Image();
}

QImage NativeDrawableImage(const Picture& picture) {
  return picture.Internals().DrawableImage();
}

PicturePtr PictureFromImage(const QImage& image, int32_t depth) {
  if (image.isNull() || !ValidSize(image.width(), image.height())) return nullptr;
  if (!ValidDepth(depth)) depth = 32;
  // Made small and then given the pixels, so that an RGB32 image is shared rather than copied.
  auto picture = std::make_shared<Picture>(1, 1, depth);
  Picture::Impl& p = picture->Internals();
  if (image.hasAlphaChannel()) {
    // Opaque colours over white, and the alpha as the mask (opaque black, see-through white).
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QImage rgb(argb.size(), QImage::Format_RGB32);
    QImage mask(argb.size(), QImage::Format_RGB32);
    if (rgb.isNull() || mask.isNull()) return nullptr;
    bool anyTransparent = false;
    for (int y = 0; y < argb.height(); ++y) {
      const auto* src = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
      auto* dst = reinterpret_cast<QRgb*>(rgb.scanLine(y));
      auto* m = reinterpret_cast<QRgb*>(mask.scanLine(y));
      for (int x = 0; x < argb.width(); ++x) {
        const int a = qAlpha(src[x]);
        auto over = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
        dst[x] = qRgb(over(qRed(src[x])), over(qGreen(src[x])), over(qBlue(src[x])));
        m[x] = qRgb(255 - a, 255 - a, 255 - a);
        anyTransparent = anyTransparent || a != 255;
      }
    }
    p.image = rgb;
    if (anyTransparent) picture->Mask()->Internals().image = mask;
  } else {
    p.image = image.convertToFormat(QImage::Format_RGB32);
    if (p.image.isNull()) return nullptr;
  }
  if (depth == 1) MakeMonochrome(p.image);
  return picture;
}

void DrawScaled(QPainter& painter, const QRect& target, const QImage& image) {
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter.drawImage(target, image);
  painter.restore();
}

PicturePtr ScaledPicture(const Picture& picture, int32_t width, int32_t height) {
  if (!ValidSize(width, height)) return nullptr;
  QImage scaled(width, height, QImage::Format_RGB32);
  if (scaled.isNull()) return nullptr;
  scaled.fill(Qt::black);
  {
    QPainter painter(&scaled);
    DrawScaled(painter, scaled.rect(), NativeImage(picture));
  }
  return PictureFromImage(scaled);
}

}  // namespace detail

}  // namespace platform
