// Build-time maker of Tessaplay's compiled-in pictures, shutter sound and program icons.
//
//   make_resources <drawings folder> <output folder>
//
// Reads <drawings folder>/pictures.txt (id, drawing, size, preparation), renders each SVG drawing
// at the size given and writes the pictures as <output>/PICT/<id>.png, a masked picture's mask
// beside it under its own id. Writes the shutter click <output>/snd/168.wav, the program's icon at
// 48 and 256 pixels under <output>/icon/, and <output>/art.qrc that lists everything for rcc.
//
// The pictures are stored without alpha, because the program's picture reader turns alpha into a
// mask: a transparent picture's see-through parts are pure white, a masked picture comes with a
// separate mask picture (black opaque, white see-through, greys for the anti-aliased edge).
// This program is linked with Qt SVG; the application itself is not.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

QImage Render(const QString& svgPath, int width, int height) {
  QSvgRenderer renderer(svgPath);
  if (!renderer.isValid()) return {};
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  renderer.setAspectRatioMode(Qt::KeepAspectRatio);
  renderer.render(&painter, QRectF(0, 0, width, height));
  painter.end();
  return image.convertToFormat(QImage::Format_ARGB32);
}

// The drawing laid on white. With seeThrough, pixels less than half covered become pure white
// (left out when drawn) and covered pixels that came out pure white are nudged off it, so that
// what the drawing shows stays shown.
QImage OnWhite(const QImage& drawing, bool seeThrough) {
  QImage out(drawing.size(), QImage::Format_RGB32);
  for (int y = 0; y < drawing.height(); ++y) {
    for (int x = 0; x < drawing.width(); ++x) {
      const QRgb p = drawing.pixel(x, y);
      const int a = qAlpha(p);
      auto over = [a](int c) { return (c * a + 255 * (255 - a)) / 255; };
      int r = over(qRed(p)), g = over(qGreen(p)), b = over(qBlue(p));
      if (seeThrough) {
        if (a < 128) {
          r = g = b = 255;
        } else if (r == 255 && g == 255 && b == 255) {
          r = g = b = 250;
        }
      }
      out.setPixel(x, y, qRgb(r, g, b));
    }
  }
  return out;
}

// Black where the drawing covers the pixel, white where it does not.
QImage MaskOf(const QImage& drawing) {
  QImage out(drawing.size(), QImage::Format_Grayscale8);
  for (int y = 0; y < drawing.height(); ++y)
    for (int x = 0; x < drawing.width(); ++x) {
      const int v = 255 - qAlpha(drawing.pixel(x, y));
      out.setPixel(x, y, qRgb(v, v, v));
    }
  return out;
}

// A camera shutter: two short bursts of decaying noise over a low knock, 0.2 s of 16-bit mono.
QByteArray ShutterWav() {
  const int rate = 22050;
  const int count = rate / 5;
  std::vector<int16_t> samples(count);
  uint32_t seed = 0x2545F491u;
  double low = 0;
  for (int i = 0; i < count; ++i) {
    const double t = double(i) / rate;
    seed = seed * 1664525u + 1013904223u;
    const double noise = double(int32_t(seed >> 8) - (1 << 23)) / double(1 << 23);
    low += 0.35 * (noise - low);  // soften the hiss a little
    double v = 0;
    for (double start : {0.0, 0.085}) {
      if (t < start) continue;
      const double u = t - start;
      v += 0.75 * low * std::exp(-u / 0.012) + 0.35 * std::sin(2 * M_PI * 170 * u) * std::exp(-u / 0.02);
    }
    const double fade = std::min(1.0, double(count - i) / (rate * 0.01));
    samples[i] = int16_t(std::lround(std::clamp(v * fade, -1.0, 1.0) * 30000));
  }
  QByteArray wav;
  auto u32 = [&wav](uint32_t v) {
    for (int k = 0; k < 4; ++k) wav.append(char((v >> (8 * k)) & 0xff));
  };
  auto u16 = [&wav](uint16_t v) {
    wav.append(char(v & 0xff));
    wav.append(char(v >> 8));
  };
  const uint32_t dataBytes = uint32_t(count * 2);
  wav.append("RIFF");
  u32(36 + dataBytes);
  wav.append("WAVEfmt ");
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  wav.append("data");
  u32(dataBytes);
  for (int16_t s : samples) u16(uint16_t(s));
  return wav;
}

bool Save(const QImage& image, const QString& path) {
  if (!image.save(path, "PNG")) {
    std::fprintf(stderr, "make_resources: cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_resources <drawings folder> <output folder>\n");
    return 2;
  }
  const QDir art(QString::fromLocal8Bit(argv[1]));
  QDir out(QString::fromLocal8Bit(argv[2]));
  out.mkpath(QStringLiteral("PICT"));
  out.mkpath(QStringLiteral("snd"));
  out.mkpath(QStringLiteral("icon"));

  QFile table(art.filePath(QStringLiteral("pictures.txt")));
  if (!table.open(QIODevice::ReadOnly | QIODevice::Text)) {
    std::fprintf(stderr, "make_resources: no pictures.txt in %s\n", argv[1]);
    return 1;
  }
  QStringList files;
  QTextStream lines(&table);
  while (!lines.atEnd()) {
    const QString line = lines.readLine().trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (f.size() < 5) {
      std::fprintf(stderr, "make_resources: bad line: %s\n", qPrintable(line));
      return 1;
    }
    const QString id = f[0], prep = f[4];
    const QImage drawing = Render(art.filePath(f[1] + QStringLiteral(".svg")), f[2].toInt(), f[3].toInt());
    if (drawing.isNull()) {
      std::fprintf(stderr, "make_resources: cannot render %s\n", qPrintable(f[1]));
      return 1;
    }
    const bool masked = prep.endsWith(QStringLiteral("masked"));
    if (masked && f.size() < 6) {
      std::fprintf(stderr, "make_resources: no mask id: %s\n", qPrintable(line));
      return 1;
    }
    const QString picture = QStringLiteral("PICT/") + id + QStringLiteral(".png");
    if (!Save(OnWhite(drawing, prep.startsWith(QStringLiteral("transparent"))), out.filePath(picture)))
      return 1;
    files << picture;
    if (masked) {
      const QString mask = QStringLiteral("PICT/") + f[5] + QStringLiteral(".png");
      if (!Save(MaskOf(drawing), out.filePath(mask))) return 1;
      files << mask;
    }
  }

  QFile wav(out.filePath(QStringLiteral("snd/168.wav")));
  if (!wav.open(QIODevice::WriteOnly) || wav.write(ShutterWav()) < 0) return 1;
  wav.close();
  files << QStringLiteral("snd/168.wav");

  for (int size : {48, 256}) {
    const QString icon = QStringLiteral("icon/tessaplay-%1.png").arg(size);
    if (!Save(Render(art.filePath(QStringLiteral("tessaplay.svg")), size, size), out.filePath(icon)))
      return 1;
    files << icon;
  }

  QFile qrc(out.filePath(QStringLiteral("art.qrc")));
  if (!qrc.open(QIODevice::WriteOnly | QIODevice::Text)) return 1;
  QTextStream q(&qrc);
  q << "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/tessaplay\">\n";
  for (const QString& file : files) q << "    <file>" << file << "</file>\n";
  q << "  </qresource>\n</RCC>\n";
  return 0;
}
