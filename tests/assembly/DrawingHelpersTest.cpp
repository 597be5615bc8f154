/*
 * Checks three drawing helpers of Globals: fitting a picture shape into a frame, filling a
 * graphics with a gradient, and wrapping text lines to a pixel width. The expected values fix the
 * rounding and the behaviour at exact limits, where a small change in the arithmetic would move a
 * picture or a line break.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Graphics.h"
#include "platform/core/Picture.h"
#include "services/Globals.h"

namespace {

// Without cover the picture lies inside the frame; with cover it fills the frame and may start at
// a negative offset. For 16:9 in 640 x 480 the fitted height is 640 / 1.778 = 360, with y = (480 -
// 360) / 2 = 60; covering gives a width of 480 x 1.778 = 853. Sizes and offsets are cut toward
// zero, so 1.85 gives 345 from 345.9 and y = 67 from 67.5.
TEST(FitRect, FitsInsideOrCoversTheFrame) {
  const struct {
    int32_t W, H;
    double aspect;
    bool cover;
    int32_t x, y, w, h;
  } cases[] = {
      {640, 480, 16.0 / 9, false, 0, 60, 640, 360},
      {640, 480, 16.0 / 9, true, -106, 0, 853, 480},  // -106.5 truncated toward zero
      {720, 480, 4.0 / 3, false, 40, 0, 640, 480},
      {720, 480, 4.0 / 3, true, 0, -30, 720, 540},
      {640, 480, 1.85, false, 0, 67, 640, 345},  // the letterbox's fitted picture
      {640, 480, 1.0, false, 80, 0, 480, 480},
      {640, 480, 1.0, true, 0, -80, 640, 640},
      {640, 480, 4.0 / 3, false, 0, 0, 640, 480},  // equal aspects fill the frame either way
      {640, 480, 4.0 / 3, true, 0, 0, 640, 480},
      {641, 481, 4.0 / 3, false, 0, 0, 641, 480},  // 481 x 4/3 = 641.33: the otherwise branch
  };
  for (const auto& c : cases) {
    // No expected value is 99, so an output that FitRect leaves unwritten shows up as a mismatch.
    int32_t x = 99, y = 99, w = 99, h = 99;
    Globals::FitRect(c.W, c.H, c.aspect, x, y, w, h, c.cover);
    EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), (std::vector<int32_t>{c.x, c.y, c.w, c.h}))
        << c.W << "x" << c.H << " aspect " << c.aspect << " cover " << c.cover;
  }
}

TEST(FitRect, ANonsenseAspectGivesWholeNumbersWithoutFault) {
  // There is nothing to compare: the test passes when the calls return. The values cover a
  // division by zero, a negative shape, a NaN and a result far beyond 32 bits; the last call adds
  // an empty frame.
  for (double aspect : {0.0, -1.0, std::nan(""), 1e300}) {
    int32_t x = 0, y = 0, w = 0, h = 0;
    Globals::FitRect(640, 480, aspect, x, y, w, h, false);
    Globals::FitRect(640, 480, aspect, x, y, w, h, true);
    Globals::FitRect(0, 0, aspect, x, y, w, h, false);
  }
}

TEST(FillGradient, CoversTheWholeGraphicsInTheColour) {
  Globals::FillGradient(nullptr, platform::Color(1, 2, 3));  // a nil graphics is left alone
  platform::PicturePtr picture = platform::NewPicture(37, 21, 32);
  platform::Graphics& g = picture->Graphics();
  g.SetForeColor(platform::Color(9, 9, 9));
  Globals::FillGradient(&g, platform::Color(10, 120, 230));
  // Fatal on the first wrong pixel, which avoids up to 777 failures for one fault.
  for (int32_t y = 0; y < 21; ++y)
    for (int32_t x = 0; x < 37; ++x)
      ASSERT_EQ(picture->Pixel(x, y), platform::Color(10, 120, 230)) << x << "," << y;
  // The caller's drawing colour must survive the fill.
  EXPECT_EQ(g.ForeColor(), platform::Color(9, 9, 9));
}

// Widths in a fixed-width font are whole multiples of one character, so the cases are written in
// characters; 12 and 4 characters come to whole pixels, which the equality cases need.
class WrapTextLines : public ::testing::Test {
 protected:
  void SetUp() override {
    picture = platform::NewPicture(10, 10, 32);
    g = &picture->Graphics();
    g->SetTextFont("Courier");
    g->SetTextSize(27);
    cw = g->StringWidth("a");
    // Narrow and wide text of ten characters, a space included, must measure the same. If not, the
    // fatal failure in SetUp keeps the test body from running on meaningless widths.
    ASSERT_EQ(g->StringWidth("aaaa bbbbb"), 10 * cw) << "a fixed-width font is needed";
  }
  int32_t Pixels(int32_t chars) const {
    // The wrap width is passed as a whole number. A fraction cut off here would make a line that
    // fits exactly seem too wide, so it is reported; EXPECT is used because a fatal assertion
    // cannot stand in a function that returns a value.
    const double px = chars * cw;
    EXPECT_EQ(px, std::floor(px)) << chars << " characters are no whole pixels";
    return static_cast<int32_t>(px);
  }
  platform::PicturePtr picture;
  platform::Graphics* g = nullptr;
  double cw = 0;
};

// Two limits differ by design of the cases: a whole line of exactly 12 characters stays, but a
// piece built word by word must stay below 12. So "aaaaa bbbbbb" is kept alone, yet with " cc"
// behind it breaks into "aaaaa" and "bbbbbb cc". A word wider than the limit is not split; it gets
// a line to itself.
TEST_F(WrapTextLines, BreaksBetweenWordsWithoutLeadingSpacesOrEmptyLines) {
  const struct {
    const char* what;
    std::vector<std::string> in;
    int32_t chars;
    std::vector<std::string> out;
  } cases[] = {
      {"three words", {"aaaa bbbb cccc"}, 12, {"aaaa bbbb", "cccc"}},
      {"a line exactly as wide stays whole", {"aaaaa bbbbbb"}, 12, {"aaaaa bbbbbb"}},
      {"a growing piece must stay narrower", {"aaaaa bbbbbb cc"}, 12, {"aaaaa", "bbbbbb cc"}},
      {"a fitting line is trimmed", {" aaaa "}, 12, {"aaaa"}},
      {"an over-wide first word", {"aaaaaaaa bb"}, 4, {"aaaaaaaa", "bb"}},
      {"an over-wide word inside", {"aa bbbbbbbbbbbbbb cc"}, 12, {"aa", "bbbbbbbbbbbbbb", "cc"}},
      {"two spaces stay inside a piece", {"aaaa  bbbb cccc"}, 12, {"aaaa  bbbb", "cccc"}},
      {"no piece starts at a double space", {"aaaaaaaaaaa  bb"}, 12, {"aaaaaaaaaaa", "bb"}},
      {"an empty line stays", {"", "aa"}, 4, {"", "aa"}},
      {"lines keep their order", {"aa", "bbbb cccc", "dd"}, 8, {"aa", "bbbb", "cccc", "dd"}},
      {"nothing in, nothing out", {}, 4, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Globals::WrapTextLines(c.in, *g, Pixels(c.chars)), c.out) << c.what;
}

}  // namespace
