/*
 * Covers the conversions between a three-channel colour and its other forms: clamped integers, a
 * packed 24-bit number and hexadecimal text.
 */
#include <gtest/gtest.h>

#include "platform/core/Color.h"

using platform::Color;

TEST(Color, RGBClampsEachChannel) {
  EXPECT_EQ(platform::RGB(-5, 128, 300), (Color{0, 128, 255}));
  EXPECT_EQ(platform::RGB(0, 0, 0), Color{});
  EXPECT_EQ(platform::RGB(INT32_MIN, INT32_MAX, 255), (Color{0, 255, 255}));
}

TEST(Color, IntegerPackingRoundTripsAndUsesRRGGBB) {
  // Red takes the highest of the three bytes and blue the lowest.
  EXPECT_EQ(platform::Color2IntegerMBS(Color{0x12, 0x34, 0x56}), 0x123456);
  EXPECT_EQ(platform::Integer2ColorMBS(0x00FF8001), (Color{0xFF, 0x80, 0x01}));
  // The high byte is not part of the colour.
  EXPECT_EQ(platform::Integer2ColorMBS(static_cast<int32_t>(0xFF000000u | 0x0A0B0C)),
            (Color{0x0A, 0x0B, 0x0C}));
  // The steps 15, 17 and 51 all divide 255, so each channel is tried at both ends, 0 and 255.
  for (int32_t r = 0; r < 256; r += 15) {
    for (int32_t g = 0; g < 256; g += 17) {
      for (int32_t b = 0; b < 256; b += 51) {
        const Color c = platform::RGB(r, g, b);
        ASSERT_EQ(platform::Integer2ColorMBS(platform::Color2IntegerMBS(c)), c) << r << "," << g << "," << b;
      }
    }
  }
}

TEST(Color, HexText) {
  EXPECT_EQ(platform::ColorToHex(Color{0xAB, 0x01, 0xFF}), "AB01FF");
  struct Case {
    const char* text;
    bool ok;
    Color color;
  };
  // Exactly six digits of either case are wanted, with "#", "&h" or "0x" allowed in front; five or
  // seven digits fail.
  const Case cases[] = {
      {"AB01FF", true, {0xAB, 0x01, 0xFF}},
      {"#ab01ff", true, {0xAB, 0x01, 0xFF}},
      {"&hAB01FF", true, {0xAB, 0x01, 0xFF}},
      {"0x000000", true, {0, 0, 0}},
      {"0a0b0c", true, {0x0A, 0x0B, 0x0C}},
      {"", false, {}},
      {"AB01F", false, {}},
      {"AB01FFF", false, {}},
      {"GG0000", false, {}},
      {"&xAB01FF", false, {}},
  };
  for (const auto& c : cases) {
    // The starting colour 1, 2, 3 shows whether a refused text left the output alone.
    Color out{1, 2, 3};
    EXPECT_EQ(platform::HexToColor(c.text, out), c.ok) << c.text;
    EXPECT_EQ(out, c.ok ? c.color : (Color{1, 2, 3})) << c.text;
  }
}
