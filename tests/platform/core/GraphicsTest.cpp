/*
 * Checks 2D drawing by painting on small in-memory pictures and reading pixels back, and checks
 * text measures and font-name mapping by their returned values. Pen, colour and font settings
 * belong to the Graphics of one picture, so a test makes a new picture when it needs the defaults
 * again. The pixel checks lean on two of those defaults: a new picture is white and the fore
 * colour starts black, so white stands for untouched. The last test sends the same kind of calls
 * to a control's painter, where coordinates are shifted and the background is not white.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/Graphics.h"
#include "platform/core/Picture.h"
#include "support/PictureFixtures.h"

using platform::Color;
using platform::Graphics;
using platform::NewPicture;
using platform::PicturePtr;
using platform::RGB;

namespace {

using tessatest::kBlack;
using tessatest::kBlue;
using tessatest::kGreen;
using tessatest::kRed;
using tessatest::kWhite;
using tessatest::kYellow;
using tessatest::Near;

// Rows (top..bottom, inclusive) that hold any pixel other than white; -1, -1 when none.
std::pair<int, int> InkedRows(const PicturePtr& pic) {
  int top = -1, bottom = -1;
  for (int y = 0; y < pic->Height(); ++y)
    for (int x = 0; x < pic->Width(); ++x)
      if (pic->Pixel(x, y) != kWhite) {
        // Rows are scanned downwards, so the first hit fixes the top and each later hit can only
        // keep or lower the bottom edge.
        if (top < 0) top = y;
        bottom = y;
      }
  return {top, bottom};
}

// Matches the exact colour, so a pixel blended at a smoothed edge is not counted. That lets tests
// compare the result with an area worked out by hand.
int CountColour(const PicturePtr& pic, const Color& c) {
  int n = 0;
  for (int y = 0; y < pic->Height(); ++y)
    for (int x = 0; x < pic->Width(); ++x) n += pic->Pixel(x, y) == c;
  return n;
}

}  // namespace

TEST(Graphics, StartsWithTheFrameworkDefaultsAndKeepsSettingsPerPicture) {
  PicturePtr pic = NewPicture(30, 20);
  Graphics& g = pic->Graphics();
  EXPECT_EQ(g.Width(), 30);
  EXPECT_EQ(g.Height(), 20);
  EXPECT_EQ(g.ForeColor(), kBlack);
  EXPECT_EQ(g.TextFont(), "System");
  EXPECT_EQ(g.TextSize(), 0);
  EXPECT_EQ(g.PenWidth(), 1);
  EXPECT_EQ(g.PenHeight(), 1);
  EXPECT_FALSE(g.Bold());
  g.SetForeColor(kRed);
  g.SetTextFont("Geneva");
  g.SetBold(true);
  // Must be the same object on each call; with a fresh one, settings made through g would be lost
  // to the next caller.
  EXPECT_EQ(&pic->Graphics(), &g);
  EXPECT_EQ(pic->Graphics().ForeColor(), kRed);
  EXPECT_EQ(pic->Graphics().TextFont(), "Geneva");
  EXPECT_TRUE(pic->Graphics().Bold());
}

TEST(Graphics, FilledShapesPaintInsideOnly) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*draw)(Graphics&);
    int insideX, insideY, outsideX, outsideY;
  };
  // FillRect(5, 5, 10, 8) covers columns 5 to 14 and rows 5 to 12, so (5, 5) is its first pixel
  // and (15, 13) lies just past the opposite corner. For the two round shapes the outside probe
  // sits in a corner that the curve cuts off.
  const Case cases[] = {
      {"FillRect", [](Graphics& g) { g.FillRect(5, 5, 10, 8); }, 5, 5, 15, 13},
      {"FillOval", [](Graphics& g) { g.FillOval(0, 0, 20, 20); }, 10, 10, 1, 1},
      {"FillRoundRect", [](Graphics& g) { g.FillRoundRect(0, 0, 20, 20, 12, 12); }, 1, 10, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The third colour has three different channel values, so mixed-up channels would show.
    for (const Color& colour : {kRed, kGreen, RGB(195, 205, 148)}) {
      PicturePtr pic = NewPicture(20, 20);
      pic->Graphics().SetForeColor(colour);
      c.draw(pic->Graphics());
      EXPECT_EQ(pic->Pixel(c.insideX, c.insideY), colour);
      EXPECT_EQ(pic->Pixel(c.outsideX, c.outsideY), kWhite);
    }
  }
  PicturePtr rect = NewPicture(20, 20);
  rect->Graphics().FillRect(5, 5, 10, 8);
  EXPECT_EQ(CountColour(rect, kBlack), 80);  // exactly the rectangle, no smoothed edge
}

TEST(Graphics, FramesLieInsideTheirRectangleAtPenSize) {
  PicturePtr pic = NewPicture(20, 20);
  Graphics& g = pic->Graphics();
  // Width and height differ so that swapping the two pen sizes would fail the probes.
  g.SetPenWidth(2);
  g.SetPenHeight(3);
  g.DrawRect(2, 2, 10, 12);
  // The frame spans columns 2 to 11 and rows 2 to 13. Its sides fill columns 2-3 and 10-11, its
  // bars rows 2-4 and 11-13. The white probes sit right next to the ink, such as (4, 8) inside the
  // left side and (12, 8) outside the right one.
  const struct {
    int x, y;
    Color expected;
  } probes[] = {{2, 2, kBlack},  {3, 8, kBlack},  {4, 8, kWhite},  {11, 8, kBlack}, {10, 8, kBlack},
                {9, 8, kWhite},  {7, 4, kBlack},  {7, 5, kWhite},  {7, 13, kBlack}, {7, 11, kBlack},
                {7, 10, kWhite}, {12, 8, kWhite}, {7, 14, kWhite}, {1, 1, kWhite}};
  for (const auto& p : probes) EXPECT_EQ(pic->Pixel(p.x, p.y), p.expected) << p.x << "," << p.y;

  // Ovals and rounded rectangles: the rim is drawn, the middle and the corners are not.
  for (int shape = 0; shape < 2; ++shape) {
    PicturePtr o = NewPicture(30, 30);
    o->Graphics().SetPenWidth(3);
    o->Graphics().SetPenHeight(3);
    if (shape == 0) o->Graphics().DrawOval(0, 0, 30, 30);
    if (shape == 1) o->Graphics().DrawRoundRect(0, 0, 30, 30, 10, 10);
    EXPECT_EQ(o->Pixel(15, 15), kWhite) << shape;
    // Row 1 lies within the 3-pixel rim and row 5 already past it, so the pair bounds the rim's
    // thickness.
    EXPECT_EQ(o->Pixel(15, 1), kBlack) << shape;
    EXPECT_EQ(o->Pixel(1, 15), kBlack) << shape;
    EXPECT_EQ(o->Pixel(0, 0), kWhite) << shape;
    EXPECT_EQ(o->Pixel(15, 5), kWhite) << shape;
  }
}

TEST(Graphics, LinesAreDrawnWithARectangularPen) {
  // A horizontal line covers both end points and hangs the pen below them.
  PicturePtr pic = NewPicture(20, 10);
  Graphics& g = pic->Graphics();
  g.SetPenHeight(2);
  g.DrawLine(2, 3, 8, 3);
  // Columns 2 to 8 inclusive make 7, and the pen fills rows 3 and 4, which gives 14 pixels.
  EXPECT_EQ(CountColour(pic, kBlack), 7 * 2);
  EXPECT_EQ(pic->Pixel(2, 3), kBlack);
  EXPECT_EQ(pic->Pixel(8, 4), kBlack);
  EXPECT_EQ(pic->Pixel(9, 3), kWhite);
  EXPECT_EQ(pic->Pixel(2, 2), kWhite);

  // A slanted line with a pen 4 wide and 1 high: both ends are stamped, every row is reached and
  // each row is at least the pen's width.
  PicturePtr slash = NewPicture(60, 50);
  Graphics& s = slash->Graphics();
  s.SetForeColor(kRed);
  s.SetPenWidth(4);
  s.DrawLine(45, 10, 20, 40);
  // The pen extends to the right of each end point: columns 45 to 48 at the start and 20 to 23 at
  // the finish.
  for (int x = 45; x < 49; ++x) EXPECT_EQ(slash->Pixel(x, 10), kRed);
  for (int x = 20; x < 24; ++x) EXPECT_EQ(slash->Pixel(x, 40), kRed);
  for (int y = 10; y <= 40; ++y) {
    int inRow = 0;
    for (int x = 0; x < 60; ++x) inRow += slash->Pixel(x, y) == kRed;
    EXPECT_GE(inRow, 4) << y;
  }
  // With a pen 1 high, no ink may go above the first end point's row or below the last one's.
  EXPECT_EQ(InkedRows(slash), std::make_pair(10, 40));

  // A pen of width 0 draws nothing.
  PicturePtr none = NewPicture(10, 10);
  // The height stays at 1, so a zero in one dimension is enough to suppress both the line and the
  // frame.
  none->Graphics().SetPenWidth(0);
  none->Graphics().DrawLine(0, 0, 9, 9);
  none->Graphics().DrawRect(0, 0, 10, 10);
  EXPECT_EQ(CountColour(none, kWhite), 100);
}

TEST(Graphics, ClearRectPaintsTheBackground) {
  PicturePtr pic = NewPicture(10, 10);
  Graphics& g = pic->Graphics();
  g.SetForeColor(kBlue);
  g.FillRect(0, 0, 10, 10);
  // Clears columns and rows 2 to 4 although the fore colour is still blue; (5, 5) is the first
  // pixel beyond and must stay blue.
  g.ClearRect(2, 2, 3, 3);
  EXPECT_EQ(pic->Pixel(3, 3), kWhite);
  EXPECT_EQ(pic->Pixel(5, 5), kBlue);
  EXPECT_EQ(CountColour(pic, kWhite), 9);
}

TEST(Graphics, DrawStringPutsTheBaselineAtY) {
  for (int32_t size : {12, 20, 36}) {
    SCOPED_TRACE(size);
    PicturePtr pic = NewPicture(100, 100);
    Graphics& g = pic->Graphics();
    g.SetTextSize(size);
    const int baseline = 60;
    g.DrawString("H", 10, baseline);
    const auto [top, bottom] = InkedRows(pic);
    // Stops here when there is no ink, since the -1 results would make the distances below
    // meaningless.
    ASSERT_GE(top, 0) << "nothing drawn";
    // "H" stands on the baseline: ink reaches the row just above it and nothing lies below it.
    EXPECT_EQ(bottom, baseline - 1);
    // Its height is about the cap height of the size in pixels.
    EXPECT_GE(baseline - top, size / 2);
    // As the ink ends on the row above the baseline, this difference is the number of rows the
    // letter takes: 10 to 20 for size 20.
    EXPECT_LE(baseline - top, size);
    EXPECT_LE(g.TextAscent(), g.TextHeight());
    EXPECT_GE(g.TextHeight(), size);
    // Integer arithmetic, so the limits are 19, 31 and 55 for sizes 12, 20 and 36.
    EXPECT_LE(g.TextHeight(), size * 3 / 2 + 1);
  }
}

TEST(Graphics, TextMeasuresFollowTheText) {
  PicturePtr pic = NewPicture(10, 10);
  Graphics& g = pic->Graphics();
  EXPECT_EQ(g.StringWidth(""), 0.0);
  double last = 0;
  // Each string begins with the one before it, so the width has to grow at every step, also across
  // spaces.
  for (const char* text : {"i", "il", "ilW", "ilW ilW", "ilW ilW ilW ilW"}) {
    const double w = g.StringWidth(text);
    EXPECT_GT(w, last) << text;
    last = w;
  }
  const double plain = g.StringWidth("Tessaplay");
  g.SetTextSize(24);
  // Twice the default size should come out about twice as wide; the factor 1.5 leaves room for
  // widths that do not scale exactly.
  EXPECT_GT(g.StringWidth("Tessaplay"), plain * 1.5);
  g.SetTextSize(0);  // the system size
  EXPECT_DOUBLE_EQ(g.StringWidth("Tessaplay"), plain);
  // Size 0 and size 12 measure alike, so 0 acts as 12 for this font.
  g.SetTextSize(12);
  EXPECT_DOUBLE_EQ(g.StringWidth("Tessaplay"), plain);
  // The size is still 12 here, so only the weight can account for a wider result.
  g.SetBold(true);
  EXPECT_GT(g.StringWidth("Tessaplay"), plain);
}

TEST(Graphics, WrappingBreaksBetweenWordsAndLineEndsBreakAlways) {
  PicturePtr pic = NewPicture(200, 200);
  Graphics& g = pic->Graphics();
  g.SetTextSize(12);
  const double line = g.TextHeight();
  EXPECT_DOUBLE_EQ(g.StringHeight("O", 9999), line);
  const double word = g.StringWidth("word");
  const int32_t narrow = static_cast<int32_t>(word * 2.5);  // two words and a space fit, not three
  struct Case {
    const char* text;
    int32_t wrap;
    int lines;
  };
  // A wrap width of 0 turns wrapping off, but line ends still break. "\r\n" counts as one break,
  // so the third text has 4 lines and not 5. A word wider than the wrap width stays whole on one
  // line, and empty text still takes the height of one line.
  const Case cases[] = {
      {"word word word word", 0, 1},  {"word word word word", narrow, 2}, {"word\rword\nword\r\nword", 0, 4},
      {"word word\rword", narrow, 2}, {"extraordinarily", 5, 1},          {"", 0, 1},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(g.StringHeight(c.text, c.wrap), c.lines * line) << c.text;

  g.DrawString("word word word word", 0, 20, narrow);
  const auto [top, bottom] = InkedRows(pic);
  EXPECT_LT(top, 20);
  // "word" has no descenders, so a single line would end near row 19. With a line height of 14,
  // for example, the bottom must fall in rows 22 to 35: two lines end near row 33, while a third
  // would reach about 47.
  EXPECT_GE(bottom, 20 + static_cast<int>(line) - 12);  // a second line was drawn below
  EXPECT_LT(bottom, 20 + static_cast<int>(line) * 2 - 12);
}

TEST(Graphics, MacFontNamesMapToInstalledFonts) {
  const std::vector<std::string> installed = platform::FontList();
  auto has = [&](const std::string& family) {
    return std::find(installed.begin(), installed.end(), family) != installed.end();
  };
  ASSERT_TRUE(has("DejaVu Sans")) << "the tests expect fonts-dejavu-core";
  // The serif font is optional: without it, serif names are expected to fall back to the sans
  // family.
  const std::string serif = has("DejaVu Serif") ? "DejaVu Serif" : "DejaVu Sans";
  struct Case {
    const char* name;
    std::string family;
  };
  // Lower-case entries show that matching ignores case; the empty and the unknown name both end up
  // at the sans family.
  const Case cases[] = {
      {"System", "DejaVu Sans"},
      {"SmallSystem", "DejaVu Sans"},
      {"Lucida Grande", "DejaVu Sans"},
      {"Geneva", "DejaVu Sans"},
      {"Helvetica", "DejaVu Sans"},
      {"arial", "DejaVu Sans"},
      {"", "DejaVu Sans"},
      {"Times", serif},
      {"Georgia", serif},
      {"American Typewriter", serif},
      {"Courier", "DejaVu Sans Mono"},
      {"Monaco", "DejaVu Sans Mono"},
      {"DejaVu Sans Mono", "DejaVu Sans Mono"},
      {"dejavu sans mono", "DejaVu Sans Mono"},
      {"No Such Typeface 42", "DejaVu Sans"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::MapFontName(c.name), c.family) << c.name;

  EXPECT_EQ(platform::FontCount(), static_cast<int32_t>(installed.size()));
  // Valid indexes run from 0 to FontCount() - 1, and others give an empty name. Calling front()
  // needs a non-empty list, which the ASSERT above guarantees.
  EXPECT_EQ(platform::Font(0), installed.front());
  EXPECT_EQ(platform::Font(-1), "");
  EXPECT_EQ(platform::Font(platform::FontCount()), "");

  // A fixed-width name draws with equal advances; a sans name does not.
  PicturePtr pic = NewPicture(10, 10);
  Graphics& g = pic->Graphics();
  g.SetTextFont("Monaco");
  EXPECT_DOUBLE_EQ(g.StringWidth("iiii"), g.StringWidth("WWWW"));
  g.SetTextFont("Geneva");
  EXPECT_LT(g.StringWidth("iiii"), g.StringWidth("WWWW"));
}

TEST(Graphics, DrawPictureAtNaturalSizeAndScaled) {
  // Four different colours, so a flipped or rotated copy cannot pass.
  PicturePtr quad = NewPicture(2, 2);
  quad->SetPixel(0, 0, kRed);
  quad->SetPixel(1, 0, kGreen);
  quad->SetPixel(0, 1, kBlue);
  quad->SetPixel(1, 1, kYellow);

  PicturePtr natural = NewPicture(10, 10);
  natural->Graphics().DrawPicture(quad, 3, 4);
  EXPECT_EQ(natural->Pixel(3, 4), kRed);
  EXPECT_EQ(natural->Pixel(4, 5), kYellow);
  EXPECT_EQ(natural->Pixel(2, 4), kWhite);
  EXPECT_EQ(natural->Pixel(5, 4), kWhite);

  PicturePtr scaled = NewPicture(60, 60);
  scaled->Graphics().DrawPicture(quad, 10, 10, 40, 40);
  // Each source pixel becomes a 20 by 20 block, with seams at 30. The coloured probes stay near
  // the outer corners, away from any blending at the seams, while columns 9 and 50 are the first
  // ones outside the target.
  const struct {
    int x, y;
    Color expected;
  } probes[] = {{12, 12, kRed},    {47, 12, kGreen}, {12, 47, kBlue},
                {47, 47, kYellow}, {9, 30, kWhite},  {50, 30, kWhite}};
  for (const auto& p : probes) EXPECT_TRUE(Near(scaled->Pixel(p.x, p.y), p.expected, 3)) << p.x << "," << p.y;

  // Part of the source: its right column stretched over the whole target.
  PicturePtr part = NewPicture(20, 20);
  // The last four arguments select the source area: x 1, y 0, 1 wide, 2 high. Green then fills the
  // upper half and yellow the lower, with the seam at row 10.
  part->Graphics().DrawPicture(quad, 0, 0, 20, 20, 1, 0, 1, 2);
  EXPECT_TRUE(Near(part->Pixel(10, 2), kGreen, 3));
  EXPECT_TRUE(Near(part->Pixel(10, 17), kYellow, 3));

  // A missing picture draws nothing.
  PicturePtr empty = NewPicture(4, 4);
  empty->Graphics().DrawPicture(PicturePtr(), 0, 0);
  EXPECT_EQ(CountColour(empty, kWhite), 16);
}

TEST(Graphics, PixelAccessThroughGraphics) {
  PicturePtr pic = NewPicture(5, 5);
  Graphics& g = pic->Graphics();
  g.SetPixel(1, 2, kRed);
  // Comes out black: setting a red pixel leaves the fore colour alone.
  g.FillRect(3, 3, 1, 1);
  EXPECT_EQ(g.Pixel(1, 2), kRed);
  EXPECT_EQ(pic->Pixel(1, 2), kRed);
  EXPECT_EQ(g.Pixel(3, 3), kBlack);
  g.SetPixel(9, 9, kRed);  // outside: ignored
  // Reading outside gives black, even though untouched pixels inside are white.
  EXPECT_EQ(g.Pixel(9, 9), kBlack);
}

TEST(Graphics, OverAControlPainterDrawsInItsCoordinatesAndRestoresIt) {
  const Color background = RGB(237, 243, 253);
  const tessatest::NativePaint painted =
      tessatest::PaintThroughPainter(40, 30, background, 10, 5, [&](Graphics& g) {
        // The 40 by 30 surface is entered at offset (10, 5), which leaves 30 by 25. Local (0, 0)
        // is surface (10, 5).
        EXPECT_EQ(g.Width(), 30);
        EXPECT_EQ(g.Height(), 25);
        g.SetForeColor(kRed);
        g.FillRect(0, 0, 4, 4);
        EXPECT_EQ(g.Pixel(1, 1), kRed);
        // Has to bring back the control's own background, not white; checked below at surface (11,
        // 6).
        g.ClearRect(1, 1, 1, 1);
        g.SetPenWidth(3);  // settings stay with the Graphics, not the painter
        // A line with equal end points still stamps the pen once: local columns 20 to 22, so
        // surface columns 30 to 32 on row 25.
        g.DrawLine(20, 20, 20, 20);
      });
  ASSERT_NE(painted.surface, nullptr);
  EXPECT_TRUE(painted.painterRestored);
  EXPECT_EQ(painted.surface->Pixel(10, 5), kRed);
  EXPECT_EQ(painted.surface->Pixel(11, 6), background);
  EXPECT_EQ(painted.surface->Pixel(9, 5), background);
  EXPECT_EQ(painted.surface->Pixel(32, 25), kRed);
}
