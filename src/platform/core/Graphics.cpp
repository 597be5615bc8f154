/*
 * Draws text, lines, shapes and pictures through QPainter, either onto a picture's image or
 * through a painter lent by the caller, and maps Mac font names to installed families. Setters
 * store state in Impl, which the drawing calls read when they run. Measuring and drawing share one
 * font and one line layout, so measured sizes agree with what is drawn. A picture's painter starts
 * at the first call that needs it and runs until End(); a lent one is saved by MakeGraphics and
 * restored by the destructor.
 */
#include "platform/core/Graphics.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPainterPath>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "platform/core/Picture.h"
#include "platform/core/detail/NativeGraphics.h"
#include "platform/core/detail/PictureInternals.h"

namespace platform {

namespace {

// ---- fonts

enum class FontKind { Sans, Serif, Mono };

struct FontAlias {
  const char* name;
  FontKind kind;
};

// Font names that documents and settings of the Mac carry, and the kind of installed font that
// stands in for each. Matched without regard to case.
constexpr FontAlias kFontAliases[] = {
    {"System", FontKind::Sans},
    {"SmallSystem", FontKind::Sans},
    {"Application", FontKind::Sans},
    {"Lucida Grande", FontKind::Sans},
    {"Lucida Sans", FontKind::Sans},
    {"Geneva", FontKind::Sans},
    {"Helvetica", FontKind::Sans},
    {"Helvetica Neue", FontKind::Sans},
    {"Arial", FontKind::Sans},
    {"Arial Black", FontKind::Sans},
    {"Verdana", FontKind::Sans},
    {"Tahoma", FontKind::Sans},
    {"Trebuchet MS", FontKind::Sans},
    {"Chicago", FontKind::Sans},
    {"Charcoal", FontKind::Sans},
    {"Gill Sans", FontKind::Sans},
    {"Futura", FontKind::Sans},
    {"Optima", FontKind::Sans},
    {"Times", FontKind::Serif},
    {"Times New Roman", FontKind::Serif},
    {"Georgia", FontKind::Serif},
    {"New York", FontKind::Serif},
    {"Palatino", FontKind::Serif},
    {"Baskerville", FontKind::Serif},
    {"Big Caslon", FontKind::Serif},
    {"Cochin", FontKind::Serif},
    {"Didot", FontKind::Serif},
    {"Hoefler Text", FontKind::Serif},
    {"American Typewriter", FontKind::Serif},
    {"Courier", FontKind::Mono},
    {"Courier New", FontKind::Mono},
    {"Monaco", FontKind::Mono},
    {"Menlo", FontKind::Mono},
    {"Andale Mono", FontKind::Mono},
};

// Installed families in the system's order, and by lower-case name. Read once the font database
// is available (it needs the GUI application).
struct InstalledFonts {
  QStringList families;
  QHash<QString, QString> byLowerName;
};

// The lists are filled on the first call made while a QGuiApplication exists; earlier calls return
// them empty and a later one tries again. After that they are not read anew, so fonts installed
// while the program runs do not appear.
const InstalledFonts& Installed() {
  static std::mutex mutex;
  static InstalledFonts fonts;
  static bool loaded = false;
  std::lock_guard<std::mutex> lock(mutex);
  if (!loaded && QGuiApplication::instance()) {
    fonts.families = QFontDatabase::families();
    for (const QString& family : fonts.families) fonts.byLowerName.insert(family.toLower(), family);
    loaded = true;
  }
  return fonts;
}

QString FirstInstalled(std::initializer_list<const char*> names) {
  const InstalledFonts& fonts = Installed();
  for (const char* name : names) {
    auto it = fonts.byLowerName.find(QString::fromLatin1(name).toLower());
    if (it != fonts.byLowerName.end()) return it.value();
  }
  return {};
}

QString SansFamily() {
  QString family = FirstInstalled({"DejaVu Sans", "Liberation Sans", "Noto Sans", "FreeSans"});
  return family.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::GeneralFont).family() : family;
}

// Sans has no list here and drops through to SansFamily(), as does Serif when none of its
// candidates is installed. Mono first asks for the system's fixed-width font, to keep columns
// aligned.
QString FamilyFor(FontKind kind) {
  QString family;
  if (kind == FontKind::Serif)
    family = FirstInstalled({"DejaVu Serif", "Liberation Serif", "Noto Serif", "FreeSerif"});
  else if (kind == FontKind::Mono)
    family = FirstInstalled({"DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono", "FreeMono"});
  if (family.isEmpty() && kind == FontKind::Mono)
    family = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
  return family.isEmpty() ? SansFamily() : family;
}

// MapFontName turns SmallSystem into an ordinary family name, so the small size has to be taken
// from the name as it was set.
int32_t DefaultTextSize(const std::string& fontName) {
  return QString::fromStdString(fontName).trimmed().compare("SmallSystem", Qt::CaseInsensitive) == 0 ? 11
                                                                                                     : 12;
}

// ---- text layout

QStringList SplitLineEnds(const QString& text) {
  QString normalised = text;
  // Pairs go first: replacing a lone CR before them would turn CR LF into two line ends and put an
  // empty line between the two real ones.
  normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return normalised.split(QLatin1Char('\n'));
}

// The lines that DrawString draws: one per line end, and with a wrap width, broken between words
// (at single spaces) so that each fits, except a word that is wider on its own.
QStringList LayoutLines(const QString& text, int32_t wrapWidth, const QFontMetricsF& metrics) {
  QStringList lines;
  for (const QString& paragraph : SplitLineEnds(text)) {
    if (wrapWidth <= 0) {
      lines << paragraph;
      continue;
    }
    QString current;
    // Tells an empty first word from no word yet. With a leading space the first word is empty,
    // and testing current for emptiness instead would lose that space.
    bool started = false;
    for (const QString& word : paragraph.split(QLatin1Char(' '))) {
      const QString candidate = started ? current + QLatin1Char(' ') + word : word;
      // With characters 10 wide and wrapWidth 70, "one two three" gives "one", then "one two" at
      // exactly 70, which still fits; adding "three" would make 130, so "one two" is stored and
      // "three" opens the next line without the space between them.
      if (!started || metrics.horizontalAdvance(candidate) <= wrapWidth) {
        current = candidate;
        started = true;
      } else {
        lines << current;
        current = word;
      }
    }
    // Stores the paragraph's last line even when it is empty, so an empty text counts as one line
    // and blank lines keep their height.
    lines << current;
  }
  return lines;
}

}  // namespace

// ---- Graphics::Impl

QPainter& Graphics::Impl::Painter() {
  // A lent painter wins over an own one; without it, picture must be set, as its image is what the
  // own painter opens on.
  if (external) return *external;
  if (!own) {
    own = std::make_unique<QPainter>();
    own->begin(&picture->image);
  }
  return *own;
}

// The painter has to end before MakeMonochrome works on the image it was painting. A later drawing
// call then starts a fresh one.
void Graphics::Impl::End() {
  if (!own) return;
  own->end();
  own.reset();
  if (Monochrome()) detail::MakeMonochrome(picture->image);
}

// Builds the font on first use and keeps it, which is why the text setters have to call
// FontChanged().
const QFont& Graphics::Impl::Font() const {
  if (!font) {
    font = std::make_unique<QFont>(
        QString::fromStdString(fontFamily.empty() ? MapFontName(fontName) : fontFamily));
    // A size in pixels does not vary with the resolution of the device. Qt needs it above zero, so
    // size 0 becomes 11 or 12 here.
    font->setPixelSize(textSize > 0 ? textSize : DefaultTextSize(fontName));
    font->setBold(bold);
    font->setItalic(italic);
    font->setUnderline(underline);
    if (Monochrome()) font->setStyleStrategy(QFont::NoAntialias);
  }
  return *font;
}

QColor Graphics::Impl::DrawColor(const Color& c) const {
  QRgb rgb = qRgb(c.Red, c.Green, c.Blue);
  if (Monochrome()) rgb = detail::ToMonochrome(rgb);
  return QColor(rgb);
}

// ---- Graphics

namespace {

QPaintDevice* MetricsDevice(Graphics::Impl& g) {
  if (g.picture) return &g.picture->image;
  return g.external ? g.external->device() : nullptr;
}

QFontMetricsF Metrics(Graphics::Impl& g) {
  QPaintDevice* device = MetricsDevice(g);
  return device ? QFontMetricsF(g.Font(), device) : QFontMetricsF(g.Font());
}

// Prepares the painter for filling in the current colour: no outline, smoothing only for curves.
QPainter& FillPainter(Graphics::Impl& g, bool curved) {
  QPainter& p = g.Painter();
  // Hint, pen and brush are set on every call because DrawString leaves the same painter with a
  // text pen and no brush. Smoothing blends edge pixels into in-between shades, so it stays off on
  // a monochrome surface.
  p.setRenderHint(QPainter::Antialiasing, curved && !g.Monochrome());
  p.setPen(Qt::NoPen);
  p.setBrush(g.DrawColor(g.fore));
  return p;
}

// The ring between a shape and the same shape inset by the pen, as QuickDraw frames it.
void FillFrame(Graphics::Impl& g, const QPainterPath& outer, const QPainterPath& inner) {
  QPainterPath ring = outer;
  ring.addPath(inner);
  // A point inside both shapes is enclosed twice and left out by the odd-even rule. With an empty
  // inner path the whole outer shape is filled.
  ring.setFillRule(Qt::OddEvenFill);
  FillPainter(g, true).drawPath(ring);
}

QPainterPath RoundRectPath(double x, double y, double w, double h, double arcW, double arcH) {
  QPainterPath path;
  // Arcs are whole oval sizes and Qt wants radii, hence the halves. Insetting can make an arc
  // negative, for example 4 with a pen of 3 gives -2, and the clamp then leaves square corners.
  path.addRoundedRect(QRectF(x, y, w, h), std::max(0.0, arcW / 2), std::max(0.0, arcH / 2));
  return path;
}

QPainterPath OvalPath(double x, double y, double w, double h) {
  QPainterPath path;
  path.addEllipse(QRectF(x, y, w, h));
  return path;
}

}  // namespace

Graphics::Graphics(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// The lent painter must still be alive and active here. restore() pairs with the save() in
// MakeGraphics and undoes the pen, brush, font and hints set through this object.
Graphics::~Graphics() {
  if (impl_->external) impl_->external->restore();
  impl_->End();
}

Color Graphics::ForeColor() const {
  return impl_->fore;
}
void Graphics::SetForeColor(const Color& c) {
  impl_->fore = c;
}
std::string Graphics::TextFont() const {
  return impl_->fontName;
}
void Graphics::SetTextFont(const std::string& name) {
  impl_->fontName = name;
  impl_->fontFamily = MapFontName(name);
  impl_->FontChanged();
}
int32_t Graphics::TextSize() const {
  return impl_->textSize;
}
void Graphics::SetTextSize(int32_t points) {
  impl_->textSize = std::max<int32_t>(0, points);
  impl_->FontChanged();
}
bool Graphics::Bold() const {
  return impl_->bold;
}
void Graphics::SetBold(bool on) {
  impl_->bold = on;
  impl_->FontChanged();
}
bool Graphics::Italic() const {
  return impl_->italic;
}
void Graphics::SetItalic(bool on) {
  impl_->italic = on;
  impl_->FontChanged();
}
bool Graphics::Underline() const {
  return impl_->underline;
}
void Graphics::SetUnderline(bool on) {
  impl_->underline = on;
  impl_->FontChanged();
}
int32_t Graphics::PenWidth() const {
  return impl_->penWidth;
}
void Graphics::SetPenWidth(int32_t pixels) {
  // A pen of 0 in either direction makes lines and frames draw nothing; fills do not use it.
  impl_->penWidth = std::max<int32_t>(0, pixels);
}
int32_t Graphics::PenHeight() const {
  return impl_->penHeight;
}
void Graphics::SetPenHeight(int32_t pixels) {
  impl_->penHeight = std::max<int32_t>(0, pixels);
}

int32_t Graphics::Width() const {
  return impl_->picture ? impl_->picture->image.width() : impl_->width;
}
int32_t Graphics::Height() const {
  return impl_->picture ? impl_->picture->image.height() : impl_->height;
}

void Graphics::DrawString(const std::string& text, int32_t x, int32_t y, int32_t wrapWidth) {
  if (text.empty()) return;
  const QFont& font = impl_->Font();
  const QFontMetricsF metrics = Metrics(*impl_);
  const QStringList lines = LayoutLines(QString::fromStdString(text), wrapWidth, metrics);
  const int32_t lineHeight = TextHeight();
  QPainter& p = impl_->Painter();
  p.setRenderHint(QPainter::TextAntialiasing, !impl_->Monochrome());
  p.setFont(font);
  p.setPen(impl_->DrawColor(impl_->fore));
  p.setBrush(Qt::NoBrush);
  for (qsizetype i = 0; i < lines.size(); ++i) {
    // With a line height of 15 and y 20, the baselines lie at 20, 35 and 50. A blank line draws
    // nothing but still takes its step.
    if (!lines[i].isEmpty()) p.drawText(QPointF(x, y + static_cast<double>(lineHeight) * i), lines[i]);
  }
}

double Graphics::StringWidth(const std::string& text) const {
  return Metrics(*impl_).horizontalAdvance(QString::fromStdString(text));
}

double Graphics::StringHeight(const std::string& text, int32_t wrapWidth) const {
  const qsizetype lines = LayoutLines(QString::fromStdString(text), wrapWidth, Metrics(*impl_)).size();
  return static_cast<double>(lines) * TextHeight();
}

int32_t Graphics::TextHeight() const {
  return static_cast<int32_t>(std::ceil(Metrics(*impl_).lineSpacing()));
}

int32_t Graphics::TextAscent() const {
  return static_cast<int32_t>(std::ceil(Metrics(*impl_).ascent()));
}

void Graphics::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int32_t pw = impl_->penWidth, ph = impl_->penHeight;
  if (pw <= 0 || ph <= 0) return;
  QPainter& p = impl_->Painter();
  const QColor color = impl_->DrawColor(impl_->fore);
  // The pen rectangle is stamped at every point of the line; consecutive stamps along the major
  // axis are merged into one rectangle.
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  const bool xMajor = dx >= dy;
  // err weighs a step in x against a step in y, and one pass may take both. From (0,0) to (4,1)
  // with a 1 x 1 pen it starts at 3; x runs to 2 on row 0, then both move, so the rectangles are 3
  // x 1 at (0,0) and 2 x 1 at (3,1).
  int x = x1, y = y1, err = dx - dy;
  int runX0 = x, runY0 = y, runX1 = x, runY1 = y;
  auto flush = [&] {
    p.fillRect(QRect(std::min(runX0, runX1), std::min(runY0, runY1), std::abs(runX1 - runX0) + pw,
                     std::abs(runY1 - runY0) + ph),
               color);
  };
  while (x != x2 || y != y2) {
    const int e2 = 2 * err;
    if (e2 > -dy) {
      err -= dy;
      x += sx;
    }
    if (e2 < dx) {
      err += dx;
      y += sy;
    }
    // A step on the minor axis ends the run. It is flushed before the end point is updated, so the
    // rectangle stops at the last point of the old run.
    if ((xMajor && y != runY0) || (!xMajor && x != runX0)) {
      flush();
      runX0 = x;
      runY0 = y;
    }
    runX1 = x;
    runY1 = y;
  }
  // Draws the last run, which the loop leaves pending; for a line whose ends coincide it is the
  // only one, a single pen stamp.
  flush();
}

void Graphics::DrawRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0 || impl_->penWidth <= 0 || impl_->penHeight <= 0) return;
  // A pen thicker than the rectangle is cut to its size, so the bars stay inside: width 3 with pen
  // 5 gives bars 3 wide.
  const int32_t pw = std::min(impl_->penWidth, width), ph = std::min(impl_->penHeight, height);
  QPainter& p = impl_->Painter();
  const QColor color = impl_->DrawColor(impl_->fore);
  p.fillRect(QRect(x, y, width, ph), color);
  p.fillRect(QRect(x, y + height - ph, width, ph), color);
  p.fillRect(QRect(x, y, pw, height), color);
  p.fillRect(QRect(x + width - pw, y, pw, height), color);
}

void Graphics::FillRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return;
  impl_->Painter().fillRect(QRect(x, y, width, height), impl_->DrawColor(impl_->fore));
}

void Graphics::DrawRoundRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t arcWidth,
                             int32_t arcHeight) {
  const int32_t pw = impl_->penWidth, ph = impl_->penHeight;
  if (width <= 0 || height <= 0 || pw <= 0 || ph <= 0) return;
  QPainterPath inner;
  // The inner shape loses the pen on each side: width 20, arc 10 and pen 2 give width 16 and arc
  // 6. When the pen leaves no room inside, inner stays empty and the shape is filled.
  if (width > 2 * pw && height > 2 * ph)
    inner =
        RoundRectPath(x + pw, y + ph, width - 2 * pw, height - 2 * ph, arcWidth - 2 * pw, arcHeight - 2 * ph);
  FillFrame(*impl_, RoundRectPath(x, y, width, height, arcWidth, arcHeight), inner);
}

void Graphics::FillRoundRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t arcWidth,
                             int32_t arcHeight) {
  if (width <= 0 || height <= 0) return;
  FillPainter(*impl_, true).drawPath(RoundRectPath(x, y, width, height, arcWidth, arcHeight));
}

void Graphics::DrawOval(int32_t x, int32_t y, int32_t width, int32_t height) {
  const int32_t pw = impl_->penWidth, ph = impl_->penHeight;
  if (width <= 0 || height <= 0 || pw <= 0 || ph <= 0) return;
  QPainterPath inner;
  if (width > 2 * pw && height > 2 * ph) inner = OvalPath(x + pw, y + ph, width - 2 * pw, height - 2 * ph);
  FillFrame(*impl_, OvalPath(x, y, width, height), inner);
}

void Graphics::FillOval(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return;
  FillPainter(*impl_, true).drawPath(OvalPath(x, y, width, height));
}

void Graphics::ClearRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return;
  impl_->Painter().fillRect(QRect(x, y, width, height), impl_->DrawColor(impl_->background));
}

void Graphics::DrawPicture(const Picture& picture, int32_t x, int32_t y) {
  DrawPicture(picture, x, y, -1, -1);
}

void Graphics::DrawPicture(const Picture& picture, int32_t x, int32_t y, int32_t width, int32_t height,
                           int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight) {
  // Each size is resolved on its own: for a picture 32 wide, width -1 with srcWidth 16 stretches
  // those 16 columns to 32.
  if (width < 0) width = picture.Width();
  if (height < 0) height = picture.Height();
  if (srcWidth < 0) srcWidth = picture.Width();
  if (srcHeight < 0) srcHeight = picture.Height();
  if (width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0) return;
  // Taken before the painter starts: drawing a picture into itself then works on a copy.
  const QImage source = picture.Internals().DrawableImage();
  QPainter& p = impl_->Painter();
  const bool stretched = width != srcWidth || height != srcHeight;
  p.setRenderHint(QPainter::SmoothPixmapTransform, stretched && !impl_->Monochrome());
  p.drawImage(QRect(x, y, width, height), source, QRect(srcX, srcY, srcWidth, srcHeight));
}

void Graphics::DrawPicture(const PicturePtr& picture, int32_t x, int32_t y) {
  if (picture) DrawPicture(*picture, x, y);
}

void Graphics::DrawPicture(const PicturePtr& picture, int32_t x, int32_t y, int32_t width, int32_t height,
                           int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight) {
  if (picture) DrawPicture(*picture, x, y, width, height, srcX, srcY, srcWidth, srcHeight);
}

Color Graphics::Pixel(int32_t x, int32_t y) const {
  const QImage* image = nullptr;
  QPoint at(x, y);
  if (impl_->picture) {
    image = &impl_->picture->image;
  } else if (impl_->external && impl_->external->device() &&
             impl_->external->device()->devType() == QInternal::Image) {
    image = static_cast<const QImage*>(impl_->external->device());
    // The painter may be shifted or scaled, so the point is mapped to the image: with a shift of
    // (10,5), (2,3) reads (12,8).
    at = impl_->external->deviceTransform().map(at);
  }
  if (!image || !image->rect().contains(at)) return Color{};
  QRgb rgb = image->pixel(at);
  // A picture's image is made monochrome only in End(), so a pixel read before that is reduced
  // here.
  if (impl_->Monochrome()) rgb = detail::ToMonochrome(rgb);
  return Color{static_cast<uint8_t>(qRed(rgb)), static_cast<uint8_t>(qGreen(rgb)),
               static_cast<uint8_t>(qBlue(rgb))};
}

void Graphics::SetPixel(int32_t x, int32_t y, const Color& c) {
  if (impl_->picture) {
    QImage& image = impl_->picture->image;
    if (!image.rect().contains(x, y)) return;
    // This writes straight to memory, so the point must lie inside the image, as checked above,
    // and the image must hold 32 bits per pixel.
    reinterpret_cast<QRgb*>(image.scanLine(y))[x] = impl_->DrawColor(c).rgb();
    return;
  }
  impl_->Painter().fillRect(QRect(x, y, 1, 1), impl_->DrawColor(c));
}

// ---- fonts

std::string MapFontName(const std::string& name) {
  const QString wanted = QString::fromStdString(name).trimmed();
  for (const FontAlias& alias : kFontAliases) {
    if (wanted.compare(QLatin1String(alias.name), Qt::CaseInsensitive) == 0)
      return FamilyFor(alias.kind).toStdString();
  }
  const InstalledFonts& fonts = Installed();
  auto it = fonts.byLowerName.find(wanted.toLower());
  if (it != fonts.byLowerName.end()) return it.value().toStdString();
  return SansFamily().toStdString();
}

std::vector<std::string> FontList() {
  std::vector<std::string> result;
  for (const QString& family : Installed().families) result.push_back(family.toStdString());
  return result;
}

int32_t FontCount() {
  return static_cast<int32_t>(Installed().families.size());
}

std::string Font(int32_t index) {
  const QStringList& families = Installed().families;
  if (index < 0 || index >= families.size()) return {};
  return families[index].toStdString();
}

// ---- native graphics

namespace detail {

std::unique_ptr<Graphics> MakeGraphics(QPainter* painter, int32_t width, int32_t height,
                                       const Color& background) {
  auto impl = std::make_unique<Graphics::Impl>();
  impl->external = painter;
  impl->width = width;
  impl->height = height;
  impl->background = background;
  impl->fontFamily = MapFontName(impl->fontName);
  // The painter stays the caller's. This state is what the destructor goes back to, so it must be
  // saved before anything is drawn through the Graphics.
  painter->save();
  return std::make_unique<Graphics>(std::move(impl));
}

}  // namespace detail

}  // namespace platform
