// Painting of the clip list's rows: the real handlers draw each row into a picture, which is then
// sampled; and the text lines that painter and tests share.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "model/SpotClass.h"
#include "model/TitleSettingsClass.h"
#include "platform/core/Color.h"
#include "platform/core/Graphics.h"
#include "platform/core/Picture.h"
#include "project_window/ClipRowText.h"
#include "project_window/ProjectWindowFixture.h"
#include "services/Globals.h"
#include "services/Prefs.h"
#include "support/ListBoxDriver.h"
#include "support/UiScript.h"

namespace {

// Renders single rows of the clip list into an off-screen picture and judges them by counting
// pixels of known colours in small rectangles. Tests set up clips and refill the list, then
// Paint() runs the background handler and the text handler in that order, and CountColour()
// samples the result through Near(). Colours, track names and a preference are process-wide, so
// the fixture saves and restores them around each test. The last test needs no painting: it checks
// the strings that ClipRowLines() builds for a row.
const bool installed = tessatest::InstallUnscriptedDialogCheck();

constexpr int32_t kW = 320;  // cell width handed to the painter
const platform::Color kGrey = platform::RGB(128, 128, 128);
const platform::Color kOrange = platform::RGB(255, 140, 20);
const platform::Color kSlate = platform::RGB(100, 130, 160);
const platform::Color kRed = platform::RGB(255, 0, 0);
const platform::Color kWhite = platform::RGB(255, 255, 255);
const platform::Color kBlack = platform::RGB(0, 0, 0);

// Compares channel by channel, so a colour matches only if red, green and blue are each within the
// tolerance; 0 demands an exact match. The slack lets smoothed text edges count.
bool Near(const platform::Color& a, const platform::Color& b, int tolerance = 12) {
  return std::abs(a.Red - b.Red) <= tolerance && std::abs(a.Green - b.Green) <= tolerance &&
         std::abs(a.Blue - b.Blue) <= tolerance;
}

// Pixels of that colour in the rectangle (x, y, w, h).
int CountColour(const platform::Picture& p, int x, int y, int w, int h, const platform::Color& c,
                int tol = 12) {
  // The right and lower edges are exclusive: x 89 with w 4 reads columns 89 to 92.
  int n = 0;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i)
      if (Near(p.Pixel(i, j), c, tol)) ++n;
  return n;
}

class ClipListPaintTest : public pwtest::ProjectWindowFixture {
 protected:
  void SetUp() override {
    ProjectWindowFixture::SetUp();
    savedColours = Globals::goodusercolors;
    savedNames = Globals::TrackNames;
    savedPref = Prefs::prefShowOrigFilename;
    // One colour gives all rows the same background, so a test need not care which row it paints.
    Globals::goodusercolors = {kGrey};
    Globals::TrackNames = {"Music", "Narration", "Effects 1", "Effects 2"};
  }
  void TearDown() override {
    // Restored before the base class takes the window down, so that later tests find the globals
    // as they were.
    Globals::goodusercolors = savedColours;
    Globals::TrackNames = savedNames;
    Prefs::prefShowOrigFilename = savedPref;
    ProjectWindowFixture::TearDown();
  }

  // The row as the list paints it: background, then content.
  platform::PicturePtr Paint(int32_t row, int32_t column = 0) {
    // The picture is exactly one cell in size, so the coordinates in the tests are relative to the
    // row's top left corner.
    auto pic = std::make_shared<platform::Picture>(kW, w->LBLibRowHeight);
    platform::Graphics& g = pic->Graphics();
    g.SetTextSize(10);
    // The background has to come first, since it fills the cell and would cover the content.
    EXPECT_FALSE(w->lbLibSpots_CellBackgroundPaint(g, row, column));
    EXPECT_FALSE(w->lbLibSpots_CellTextPaint(g, row, column, 0, 0));
    return pic;
  }

  std::vector<platform::Color> savedColours;
  std::vector<std::string> savedNames;
  bool savedPref = true;
};

TEST_F(ClipListPaintTest, BackgroundTakesTheUserColoursInTurn) {
  for (int i = 0; i < 6; ++i) NewClip(std::to_string(i));
  w->UpdateSpotLibraryListbox();
  Globals::SetDefaultUserColors();
  // With two colours the row number modulo 2 picks the colour: rows 0, 2 and 4 are white, rows 1,
  // 3 and 5 pale blue.
  Globals::goodusercolors = {platform::RGB(255, 255, 255), platform::RGB(237, 243, 253)};
  for (int32_t row = 0; row < 6; ++row) {
    SCOPED_TRACE(row);
    auto pic = Paint(row);
    // Two pixels in from the right edge and near the foot of the row, a spot clear of icon and
    // text.
    EXPECT_EQ(pic->Pixel(kW - 2, 58), Globals::goodusercolors[static_cast<size_t>(row % 2)]);
  }
  // With a single colour row 3 must fall back to index 0 instead of running past the end.
  Globals::goodusercolors = {platform::RGB(230, 250, 230)};
  EXPECT_EQ(Paint(3)->Pixel(kW - 2, 58), platform::RGB(230, 250, 230));

  // In the list as shown, a selected row shows the list's highlight, not its colour.
  list->SetListIndex(1);
  platform::PicturePtr shown = tessatest::GrabList(*list);
  ASSERT_NE(shown, nullptr);
  const int32_t x = list->Width() - 30;
  // Rows are 60 pixels high, so y 165 lies in row 2, which is not selected, and y 105 in row 1,
  // which is. Tolerance 0 keeps a similar highlight from passing as the user colour.
  EXPECT_TRUE(Near(shown->Pixel(x, 2 * 60 + 45), platform::RGB(230, 250, 230), 0));
  EXPECT_FALSE(Near(shown->Pixel(x, 1 * 60 + 45), platform::RGB(230, 250, 230), 0));
}

TEST_F(ClipListPaintTest, VideoOverRunMarks) {
  // A checked run of three video-over clips, then a normal clip; an unchecked row inside a second
  // run leaves a gap.
  struct Row {
    int32_t editmode;
    bool show;
    bool bar, cap, dot;
  };
  // Rows 0 to 2 form a run, capped at row 0, and row 3 gets the dot that ends it. Row 4 starts a
  // second run; unchecked row 5 draws nothing, yet row 6 has no cap because the run continues
  // across the gap. Row 7 ends it with a dot.
  const std::vector<Row> rows = {
      {1, true, true, true, false},  {1, true, true, false, false}, {1, true, true, false, false},
      {0, true, false, false, true}, {1, true, true, true, false},  {1, false, false, false, false},
      {1, true, true, false, false}, {0, true, false, false, true},
  };
  for (size_t i = 0; i < rows.size(); ++i)
    NewClip(std::to_string(i), SpotClass::kMovie, 5, rows[i].show)->editmode = rows[i].editmode;
  // The edit modes must be set before the refill, which works out the marks for the run.
  w->UpdateSpotLibraryListbox();
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    auto pic = Paint(static_cast<int32_t>(i));
    EXPECT_EQ(CountColour(*pic, 89, 30, 4, 1, kOrange) > 0, rows[i].bar) << "bar at x 90";
    // A cap needs orange at x 88 and none at x 84 to 86, so a cap reaching too far left fails as
    // well.
    EXPECT_EQ(CountColour(*pic, 84, 0, 3, 2, kOrange) == 0 && CountColour(*pic, 88, 0, 1, 2, kOrange) > 0,
              rows[i].cap)
        << "cap from x 88 to 92 at the top";
    // Bar and cap also put orange into this area, so it counts as a dot only on a row without a
    // bar.
    EXPECT_EQ(CountColour(*pic, 88, 1, 6, 4, kOrange) > 0 && !rows[i].bar, rows[i].dot) << "dot at (88, 0)";
  }
}

TEST_F(ClipListPaintTest, SilencePillOfflineAndBuffer) {
  auto silence = NewClip("s", SpotClass::kSilence);
  silence->spottitle = "Quiet";
  silence->chapmarker = "Intro";
  auto movie = NewClip("m");
  // Label and file name are equal, so the row shows the name once.
  movie->spottitle = movie->filename = "clip.mov";
  movie->offline = true;
  movie->chapmarker = "A chapter marker much too long to fit into the room left of the pill by far";
  auto sound = NewClip("a", SpotClass::kSound);
  sound->offline = true;
  auto buffer = NewClip("b");
  buffer->useasbufer = true;
  w->UpdateSpotLibraryListbox();

  auto pic = Paint(0);
  EXPECT_GT(CountColour(*pic, 28, 20, 10, 12, kRed), 10) << "the red slash across the icon";
  EXPECT_GT(CountColour(*pic, kW - 12, 25, 4, 10, kSlate), 20) << "the pill";
  // Covers x 313 to 319, the gap between the pill and the cell's right edge.
  EXPECT_EQ(CountColour(*pic, kW - 7, 20, 7, 20, kSlate, 12), 0) << "ends 7 px before the right edge";
  EXPECT_EQ(CountColour(*pic, 0, 0, kW, 22, kSlate, 12), 0) << "starts at y 23";
  EXPECT_EQ(CountColour(*pic, 0, 38, kW, 22, kSlate, 12), 0) << "ends at y 37";

  pic = Paint(1);
  // The long marker is shortened: its pill stays right of the text lines.
  int leftmost = kW;
  // Scans from the left along y 30, halfway down the pill, and stops at its first slate pixel.
  for (int x = 0; x < kW; ++x)
    if (Near(pic->Pixel(x, 30), kSlate, 6)) {
      leftmost = x;
      break;
    }
  const ClipRowText text = ClipRowLines(*movie, true);
  // Serves only to measure text; its size does not matter, but font and size must match the
  // painter's for the widths to compare.
  platform::Picture probe(10, 10);
  probe.Graphics().SetTextFont("Lucida Grande");
  probe.Graphics().SetTextSize(11);
  const double lines =
      std::max(probe.Graphics().StringWidth(text.line2), probe.Graphics().StringWidth(text.line3));
  EXPECT_LT(leftmost, kW);
  EXPECT_GE(leftmost, 100 + static_cast<int>(lines)) << "a long marker is shortened in the middle";
  EXPECT_GT(CountColour(*pic, 5, 20, 90, 16, kWhite, 30), 10) << "OFFLINE in white on a movie";

  pic = Paint(2);
  EXPECT_GT(CountColour(*pic, 5, 20, 90, 16, kBlack, 30), 10) << "OFFLINE in black on a sound";
  EXPECT_EQ(CountColour(*pic, 5, 20, 90, 16, kWhite, 30), 0);

  pic = Paint(3);
  EXPECT_GT(CountColour(*pic, 12, 20, 70, 16, kRed, 30), 10) << "the buffer label in red";
}

TEST_F(ClipListPaintTest, SelectedRowsDrawTheirLinesInWhite) {
  auto a = NewClip("a");
  a->spottitle = "A";
  a->moviespecs = "H.264 640x480";
  NewClip("b");
  auto title = NewClip("t", SpotClass::kTitle);
  // Without title settings a title card has no text lines, and there would be no running time to
  // look for.
  title->titles = std::make_shared<TitleSettingsClass>();
  w->UpdateSpotLibraryListbox();
  // A title card's running time is black, or white on a selected row.
  EXPECT_GT(CountColour(*Paint(2), 100, 17, 150, 12, kBlack, 30), 10);
  list->SetSelected(2, true);
  EXPECT_EQ(CountColour(*Paint(2), 100, 17, 150, 12, kBlack, 30), 0);
  EXPECT_GT(CountColour(*Paint(2), 100, 17, 150, 12, kWhite, 30), 10);
  list->SetListIndex(-1);
  auto plain = Paint(0);
  EXPECT_EQ(CountColour(*plain, 100, 17, 150, 36, kWhite, 30), 0);
  EXPECT_GT(CountColour(*plain, 100, 17, 150, 36, platform::RGB(100, 100, 100), 30), 10);
  list->SetSelected(0, true);
  auto selected = Paint(0);
  EXPECT_GT(CountColour(*selected, 100, 17, 150, 36, kWhite, 30), 10);
  // Nothing is drawn for another column or a row without a clip.
  auto other = Paint(0, 1);
  // Tolerance 0 over the whole cell, 320 by 60 pixels, means that a single drawn pixel fails the
  // check.
  EXPECT_EQ(CountColour(*other, 0, 0, kW, 60, kGrey, 0), kW * 60);
  // Only rows 0 to 2 exist, so row 7 has no clip behind it.
  auto none = Paint(7);
  EXPECT_EQ(CountColour(*none, 0, 0, kW, 60, kGrey, 0), kW * 60);
}

// What is easily lost in a row: the kind caption on a selected row's highlight, the ends of a
// portrait poster, the margins of the OFFLINE stamp.
TEST_F(ClipListPaintTest, CaptionsPostersAndStampShowWhole) {
  auto title = NewClip("t", SpotClass::kTitle);
  title->titles = std::make_shared<TitleSettingsClass>();
  auto music = NewClip("m", SpotClass::kSound);
  music->tracknum = 0;
  auto portrait = NewClip("p", SpotClass::kPicture);
  const int32_t pw = w->PosterWidth;
  // A portrait picture's poster as the import makes it: the poster box's height, narrower.
  auto poster = std::make_shared<platform::Picture>(47, w->PosterHeight);
  poster->Graphics().SetForeColor(kSlate);
  poster->Graphics().FillRect(0, 0, 47, w->PosterHeight);
  poster->Graphics().SetForeColor(kRed);
  // One red line at the very top and one at the foot: cropping the poster at either end would lose
  // its red.
  poster->Graphics().FillRect(0, 0, 47, 1);
  poster->Graphics().FillRect(0, w->PosterHeight - 1, 47, 1);
  portrait->posterpic = poster;
  auto offline = NewClip("o");
  offline->offline = true;
  offline->posterpic = std::make_shared<platform::Picture>(80, 60);  // a 4:3 movie's
  // A slate poster keeps the white stamp distinct from what lies beneath it.
  offline->posterpic->Graphics().SetForeColor(kSlate);
  offline->posterpic->Graphics().FillRect(0, 0, 80, 60);
  w->UpdateSpotLibraryListbox();

  const platform::Color highlightText = list->SelectedTextColor();
  ASSERT_FALSE(Near(highlightText, platform::RGB(100, 100, 100), 30));
  for (int32_t row : {0, 1}) {
    SCOPED_TRACE(row == 0 ? "title card" : "music");
    list->SetSelected(row, true);
    EXPECT_GT(CountColour(*Paint(row), 0, 38, 72, 16, highlightText, 30), 10) << "caption on the highlight";
    // Deselected before the next pass, and the same area is counted again to show that the
    // highlight's text colour comes from the selection alone.
    list->SetSelected(row, false);
    EXPECT_EQ(CountColour(*Paint(row), 0, 38, 72, 16, highlightText, 30), 0);
  }

  auto pic = Paint(2);
  // A band of 4 rows and a wide tolerance allow for slight scaling or smoothing of the one-pixel
  // line.
  EXPECT_GT(CountColour(*pic, 0, 0, pw, 4, kRed, 40), 10) << "the poster's top shows";
  EXPECT_GT(CountColour(*pic, 0, w->LBLibRowHeight - 4, pw, 4, kRed, 40), 10) << "and its foot";

  // The stamp keeps 6 pixels from either side of the poster it marks.
  pic = Paint(3);
  // The 80 pixel poster is centred in the poster box, so its left edge is half the box width less
  // 40.
  const int32_t left = pw / 2 - 40;
  EXPECT_GT(CountColour(*pic, left, 15, 80, 25, kWhite, 30), 10) << "the stamp";
  EXPECT_EQ(CountColour(*pic, 0, 15, left + 6, 25, kWhite, 30), 0) << "a margin on the left";
  // Reads 12 columns: the last 6 of the poster and 6 beyond it.
  EXPECT_EQ(CountColour(*pic, left + 80 - 6, 15, 12, 25, kWhite, 30), 0) << "and on the right";
}

TEST_F(ClipListPaintTest, LineTexts) {
  SpotClass clip;
  clip.mediatype = SpotClass::kMovie;
  clip.spottitle = "Beach";
  clip.filename = "beach.mov";
  clip.length = 10;
  clip.filesize = 2048;
  clip.moviespecs = "MPEG1 Muxed";
  struct Case {
    std::string what;
    double speed;
    bool pref;
    std::string label;
    std::string speedPart;
    bool warning;
  };
  // Speed divides the length of 10 seconds: at 0.5 the row shows 20 seconds after "(50%) ", while
  // normal speed adds no prefix. Turning the preference off drops the file name in brackets.
  const std::vector<Case> cases = {
      {"normal speed", 1.0, true, "Beach (beach.mov)", "", true},
      {"faster", 1.5, true, "Beach (beach.mov)", "(150%) ", true},
      {"slower, no file names", 0.5, false, "Beach", "(50%) ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clip.speed = c.speed;
    const ClipRowText text = ClipRowLines(clip, c.pref);
    EXPECT_EQ(text.line1, c.label);
    EXPECT_EQ(text.line2, c.speedPart + Globals::FormatTotalTime(10 / c.speed, 1, false) + " (" +
                              Globals::FormatFilesize(2048) + ")");
    EXPECT_EQ(text.line3, clip.sdate());
    EXPECT_EQ(text.line4, "MPEG1 Muxed");
    EXPECT_EQ(text.warning, c.warning);
  }
  clip.speed = 1.0;
  clip.filesize = 0;  // never read: an offline clip's
  EXPECT_EQ(ClipRowLines(clip, true).line2, Globals::FormatTotalTime(10, 1, false)) << "no \"(bytes)\"";
  clip.filesize = 2048;
  clip.filename = "Beach";
  EXPECT_EQ(ClipRowLines(clip, true).line1, "Beach") << "a label equal to the file name";
  // The lower-case spelling must warn like "MPEG1 Muxed" above, so the match ignores case.
  for (const auto& [specs, warn] : std::vector<std::pair<std::string, bool>>{
           {"Protected AAC", true}, {"mpeg1 muxed", true}, {"AAC 44.1kHz", false}}) {
    clip.moviespecs = specs;
    EXPECT_EQ(ClipRowLines(clip, true).warning, warn) << specs;
  }

  SpotClass silence;
  silence.mediatype = SpotClass::kSilence;
  silence.spottitle = "Quiet";
  // Set to show that a silence leaves its fourth line empty even when the clip carries details.
  silence.moviespecs = "ignored";
  const ClipRowText s = ClipRowLines(silence, true);
  EXPECT_EQ(s.line1, "Quiet");
  EXPECT_TRUE(s.line2.empty() && s.line3.empty() && s.line4.empty());

  SpotClass title;
  title.mediatype = SpotClass::kTitle;
  EXPECT_TRUE(ClipRowLines(title, true).line1.empty()) << "no title settings: icon and caption only";
  title.titles = std::make_shared<TitleSettingsClass>();
  // Both kinds of line break are removed without a space in their place, which is why the words
  // run together in line1.
  title.titles->text = "Line one\rLine two\nthree";
  const ClipRowText t = ClipRowLines(title, true);
  EXPECT_EQ(t.line1, "Line oneLine twothree");
  // The time comes from the title settings, not from the clip's own length.
  EXPECT_EQ(t.line2, Globals::FormatTotalTime(title.titles->geteffectiveduration(), 1, false));
}

}  // namespace
