/*
 * Checks pictures by comparing the pixels they hold with those that known inputs must give, after
 * creation, bulk access, saving and loading, rotation, scaling, cloning, masking and drawing. Two
 * helpers build most inputs: one paints four coloured quadrants, whose middles survive lossy
 * coding, and the other gives the pixels of a small picture distinct colours, so that a misplaced
 * pixel shows. Comparison is exact where no loss is allowed and goes through Near with a tolerance
 * where encoding, scaling or blending may shift a colour. Refused input shows as null, false or an
 * empty result, except in the constructor, which throws.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Graphics.h"
#include "platform/core/Picture.h"
#include "platform/core/PictureFileInfo.h"
#include "support/FifoGuard.h"
#include "support/FileTestHelpers.h"
#include "support/PictureFixtures.h"
#include "support/TestEnvironment.h"

using platform::Color;
using platform::NewPicture;
using platform::Picture;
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

// The channels go through std::to_string, so failure messages show them as decimal numbers, such
// as (255,0,0).
std::string Describe(const Color& c) {
  return "(" + std::to_string(c.Red) + "," + std::to_string(c.Green) + "," + std::to_string(c.Blue) + ")";
}

// A picture whose four quadrants are red, green, blue and yellow (top left, top right, bottom left,
// bottom right), big enough that JPEG keeps the middle of each quadrant close to its colour.
PicturePtr Quadrants(int32_t width, int32_t height) {
  PicturePtr pic = NewPicture(width, height);
  platform::Graphics& g = pic->Graphics();
  const Color colours[4] = {kRed, kGreen, kBlue, kYellow};
  for (int q = 0; q < 4; ++q) {
    g.SetForeColor(colours[q]);
    // q % 2 picks the column and q / 2 the row: in a 64 x 48 picture q = 3 starts at (32, 24). An
    // odd side would leave its last column or row white, so callers pass even sizes.
    g.FillRect((q % 2) * width / 2, (q / 2) * height / 2, width / 2, height / 2);
  }
  return pic;
}

// A small picture whose every pixel has its own colour, so that any reordering shows.
PicturePtr Numbered(int32_t width, int32_t height) {
  PicturePtr pic = NewPicture(width, height);
  // Red encodes x and green encodes y. Red is 250 at x = 6 and would pass 255 at x = 7, so neither
  // side may be longer than 7 if the colours are to stay distinct.
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) pic->SetPixel(x, y, RGB(10 + 40 * x, 10 + 40 * y, 200));
  return pic;
}

}  // namespace

TEST(Picture, NewPictureIsWhiteAndKeepsItsSizeAndDepth) {
  for (int32_t depth : {1, 24, 32}) {
    PicturePtr pic = NewPicture(7, 3, depth);
    ASSERT_NE(pic, nullptr) << depth;
    EXPECT_EQ(pic->Width(), 7);
    EXPECT_EQ(pic->Height(), 3);
    EXPECT_EQ(pic->Depth(), depth);
    EXPECT_EQ(pic->Transparent(), 0);
    EXPECT_FALSE(pic->HasMask());
    EXPECT_EQ(pic->Pixel(0, 0), kWhite);
    // The far corner shows that the white fill reaches the last pixel of the last row at each
    // depth.
    EXPECT_EQ(pic->Pixel(6, 2), kWhite);
  }
}

TEST(Picture, PicturesThatCannotBeMadeAreNull) {
  struct Case {
    int32_t width, height, depth;
  };
  // Zero and negative sides, unsupported depths and overlong sides are all refused. The last case
  // multiplies out to 900 million pixels, which at four bytes each is 3.6 billion bytes, more than
  // a signed 32-bit count can hold.
  const Case cases[] = {{0, 5, 32}, {5, 0, 32},     {-1, 5, 32},    {5, 5, 7},
                        {5, 5, 0},  {40000, 1, 32}, {1, 40000, 32}, {30000, 30000, 32}};
  for (const Case& c : cases) {
    EXPECT_EQ(NewPicture(c.width, c.height, c.depth), nullptr)
        << c.width << "x" << c.height << "@" << c.depth;
    // The constructor keeps the same limits but has no null to return, so it reports a refusal by
    // throwing.
    EXPECT_ANY_THROW(Picture(c.width, c.height, c.depth));
  }
}

TEST(Picture, PixelsOutsideThePictureReadBlackAndIgnoreWrites) {
  PicturePtr pic = NewPicture(2, 2);
  // With plain offset arithmetic and no range check, x = 2 in a picture two pixels wide could land
  // on (0, 1). That is why all four pixels are checked afterwards and not just the nearest one.
  pic->SetPixel(-1, 0, kRed);
  pic->SetPixel(2, 0, kRed);
  pic->SetPixel(0, 2, kRed);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(pic->Pixel(x, y), kWhite);
  EXPECT_EQ(pic->Pixel(-1, 0), kBlack);
  EXPECT_EQ(pic->Pixel(0, 5), kBlack);
}

// Pixels in and out in bulk are the same as one at a time, packed row by row or column by column,
// and change only the picture written to; a picture made from them holds the same.
TEST(Picture, BulkPixelsAreTheSameAsPixelByPixel) {
  struct Case {
    const char* name;
    int32_t depth;
    bool columns;  // pixels stored column by column
    int32_t w, h;
  };
  const Case cases[] = {{"packed", 32, false, 5, 3},        {"column by column", 32, true, 5, 3},
                        {"black and white", 1, true, 5, 3}, {"poster, column by column", 32, true, 84, 63},
                        {"one column", 32, true, 1, 7},     {"one row", 32, false, 9, 1}};
  for (const Case& c : cases) {
    const int32_t w = c.w, h = c.h;
    std::vector<uint8_t> rgb(3 * w * h);
    // The cast keeps the low byte, so i = 7 gives 270 - 256 = 14. As 37 is odd, the values repeat
    // only after 256 bytes, and swapped channels or pixels show up as differences.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 37 + 11);
    // Gives the byte offset of a pixel in the packed buffer. In the 5 x 3 cases (1, 2) is at 3 *
    // (1 * 3 + 2) = 15 by columns and at 3 * (2 * 5 + 1) = 33 by rows.
    auto at = [&](int32_t x, int32_t y) { return 3 * (c.columns ? x * h + y : y * w + x); };
    // The strides are the byte steps to the next x and the next y, and x * xStride + y * yStride
    // must equal at(x, y). By columns with h = 3 they are 9 and 3, so (1, 2) is again at 9 + 6 =
    // 15.
    const int64_t xStride = c.columns ? 3 * h : 3;
    const int64_t yStride = c.columns ? 3 : 3 * w;
    PicturePtr pic = NewPicture(w, h, c.depth);
    // The clone has to be taken before the bulk write: only then would a write into pixels still
    // shared with a copy be noticed.
    PicturePtr original = pic->Clone();
    pic->WritePixels(rgb.data(), xStride, yStride);
    // This picture is the reference instead of the raw bytes, because at depth 1 a stored colour
    // becomes black or white and no longer equals what was written.
    PicturePtr bySetPixel = NewPicture(w, h, c.depth);
    for (int32_t x = 0; x < w; ++x)
      for (int32_t y = 0; y < h; ++y) {
        const uint8_t* p = rgb.data() + at(x, y);
        bySetPixel->SetPixel(x, y, Color{p[0], p[1], p[2]});
      }
    std::vector<uint8_t> back(rgb.size(), 0);
    pic->ReadPixels(back.data(), xStride, yStride);
    PicturePtr made = Picture::FromPixels(w, h, c.depth, rgb.data(), xStride, yStride);
    ASSERT_NE(made, nullptr) << c.name;
    EXPECT_EQ(made->Depth(), c.depth) << c.name;
    for (int32_t x = 0; x < w; ++x)
      for (int32_t y = 0; y < h; ++y) {
        const Color expected = bySetPixel->Pixel(x, y);
        EXPECT_EQ(pic->Pixel(x, y), expected) << c.name << " " << x << "," << y;
        EXPECT_EQ(made->Pixel(x, y), expected) << c.name << " " << x << "," << y;
        const uint8_t* p = back.data() + at(x, y);
        EXPECT_EQ((Color{p[0], p[1], p[2]}), expected) << c.name << " " << x << "," << y;
        EXPECT_EQ(original->Pixel(x, y), kWhite) << c.name;  // the copy made before is untouched
      }
  }
}

TEST(Picture, FromPixelsRefusesWhatNewPictureRefuses) {
  // Twelve bytes are enough for 2 x 2 pixels and no more. The case wider than kMaxSide therefore
  // also needs the size to be refused before any pixel is read.
  const std::vector<uint8_t> rgb(3 * 4, 0);
  EXPECT_EQ(Picture::FromPixels(2, 2, 32, nullptr, 3, 6), nullptr);
  EXPECT_EQ(Picture::FromPixels(0, 2, 32, rgb.data(), 3, 6), nullptr);
  EXPECT_EQ(Picture::FromPixels(2, 2, 7, rgb.data(), 3, 6), nullptr);
  EXPECT_EQ(Picture::FromPixels(Picture::kMaxSide + 1, 1, 32, rgb.data(), 3, 6), nullptr);
}

TEST(Picture, FileRoundTripKeepsThePixels) {
  struct Case {
    const char* format;
    const char* extension;
    // Zero marks a lossless format and also turns on the exact checks at the end of the loop.
    int tolerance;
    const char* name;
  };
  // A name need not be UTF-8: "café" in Latin-1 is saved and opened under its own bytes.
  const Case cases[] = {{"PNG", "png", 0, "round"},
                        {"JPEG", "jpg", 12, "round"},
                        {"jpg", "jpeg", 12, "round"},
                        {"PNG", "png", 0, "caf\xE9"}};
  const std::string folder = tessatest::MakeTempFolder("picture-files");
  PicturePtr original = Quadrants(64, 48);
  original->SetPixel(0, 0, RGB(12, 34, 56));  // a lone pixel only a lossless format keeps
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + c.name);
    const std::string path = folder + "/" + c.name + "." + c.extension;
    ASSERT_TRUE(original->Save(path, c.format, 95));
    ASSERT_TRUE(std::filesystem::is_regular_file(path));
    PicturePtr back = Picture::Open(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Width(), 64);
    EXPECT_EQ(back->Height(), 48);
    EXPECT_FALSE(back->HasMask());
    // The probes are the centres of the 32 x 24 quadrants, as far as possible from the edges where
    // JPEG mixes neighbouring colours.
    const struct {
      int x, y;
      Color colour;
    } probes[] = {{16, 12, kRed}, {48, 12, kGreen}, {16, 36, kBlue}, {48, 36, kYellow}};
    for (const auto& p : probes)
      EXPECT_TRUE(Near(back->Pixel(p.x, p.y), p.colour, c.tolerance))
          << p.x << "," << p.y << " " << Describe(back->Pixel(p.x, p.y));
    if (c.tolerance == 0) {
      EXPECT_EQ(back->Pixel(0, 0), RGB(12, 34, 56));
      // (31, 23) is the last red pixel and (32, 24) the first yellow one, so a shift by a single
      // pixel in either direction fails here.
      EXPECT_EQ(back->Pixel(31, 23), kRed);  // next to the edges of three other colours
      EXPECT_EQ(back->Pixel(32, 24), kYellow);
    }
  }
}

TEST(Picture, BytesRoundTrip) {
  PicturePtr original = Numbered(4, 3);
  const std::vector<uint8_t> png = original->ToBytes("png");
  ASSERT_FALSE(png.empty());
  PicturePtr back = Picture::FromBytes(png.data(), static_cast<int64_t>(png.size()));
  ASSERT_NE(back, nullptr);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(back->Pixel(x, y), original->Pixel(x, y));
  EXPECT_TRUE(original->ToBytes("no-such-format").empty());
  // Ten bytes hold the 8-byte PNG signature and two bytes more: enough to recognise the format,
  // too few to learn the size of the picture.
  EXPECT_EQ(Picture::FromBytes(png.data(), 10), nullptr);  // truncated
  EXPECT_EQ(Picture::FromBytes(nullptr, 0), nullptr);
}

TEST(Picture, OpenGivesNullForWhatIsNoPicture) {
  const std::string folder = tessatest::MakeTempFolder("picture-open");
  // The extension claims a picture but the contents are plain text, so the name alone must not
  // decide.
  tessatest::WriteFileBytes(folder + "/notes.png", "this is not a picture at all");
  EXPECT_EQ(Picture::Open(folder + "/notes.png"), nullptr);
  EXPECT_EQ(Picture::Open(folder + "/missing.png"), nullptr);
  EXPECT_EQ(Picture::Open(folder), nullptr);
  EXPECT_EQ(Picture::Open(""), nullptr);
  // A pipe named like a picture is neither opened nor waited on.
  tessatest::FifoGuard fifo(folder + "/pipe.png", std::chrono::seconds(2));
  EXPECT_EQ(Picture::Open(folder + "/pipe.png"), nullptr);
  EXPECT_FALSE(platform::ReadPictureFileInfo(folder + "/pipe.png").IsPicture);
  // Checked after both calls, so that it covers Open as well as ReadPictureFileInfo. Opening a
  // FIFO for reading normally blocks until a writer comes.
  EXPECT_FALSE(fifo.Released());
}

TEST(Picture, FailedSaveLeavesTheTargetAlone) {
  const std::string folder = tessatest::MakeTempFolder("picture-save");
  const std::string path = folder + "/keep.png";
  PicturePtr first = Quadrants(8, 8);
  ASSERT_TRUE(first->Save(path, "PNG"));
  // A size of its own lets the width read back tell which of the two pictures is in the file.
  PicturePtr other = NewPicture(3, 3);
  EXPECT_FALSE(other->Save(path, "NOT-A-FORMAT"));
  EXPECT_FALSE(other->Save(folder + "/no/such/folder/x.png", "PNG"));
  PicturePtr back = Picture::Open(path);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Width(), 8);
  EXPECT_EQ(back->Pixel(0, 0), kRed);
  // A successful save replaces it.
  ASSERT_TRUE(other->Save(path, "png"));
  EXPECT_EQ(Picture::Open(path)->Width(), 3);
}

TEST(Picture, RotatedTurnsClockwiseByQuarterTurns) {
  const int32_t w = 3, h = 2;
  PicturePtr original = Numbered(w, h);
  for (int32_t turns : {0, 1, 2, 3, 4, 5, -1}) {
    SCOPED_TRACE(turns);
    PicturePtr r = original->Rotated(turns);
    // In C++ the remainder takes the sign of the dividend: -1 % 4 is -1, and adding 4 before the
    // second remainder makes it 3. One turn back is thus expected to equal three turns forward,
    // and 5 turns to equal 1.
    const int t = ((turns % 4) + 4) % 4;
    ASSERT_EQ(r->Width(), t % 2 ? h : w);
    ASSERT_EQ(r->Height(), t % 2 ? w : h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // Where the source pixel (x, y) lands after t clockwise quarter turns.
        int rx = x, ry = y;
        // The comma operator puts both assignments under the if. For the 3 x 2 source the top left
        // pixel (0, 0) goes to (1, 0), the top right of the 2 x 3 result.
        if (t == 1) rx = h - 1 - y, ry = x;
        if (t == 2) rx = w - 1 - x, ry = h - 1 - y;
        // Here the top right pixel (2, 0) goes to (0, 0), as three clockwise turns are one turn
        // the other way.
        if (t == 3) rx = y, ry = w - 1 - x;
        EXPECT_EQ(r->Pixel(rx, ry), original->Pixel(x, y)) << x << "," << y;
      }
    }
  }
}

TEST(Picture, ScaledResizesSmoothly) {
  PicturePtr scaled = Quadrants(4, 4)->Scaled(40, 20);
  ASSERT_NE(scaled, nullptr);
  EXPECT_EQ(scaled->Width(), 40);
  EXPECT_EQ(scaled->Height(), 20);
  // Each source pixel grows to 10 x 5, so (5, 3) is near the middle of the top left one. The
  // probes keep away from x = 20 and y = 10, where smoothing blends the quadrants.
  EXPECT_TRUE(Near(scaled->Pixel(5, 3), kRed, 8));
  EXPECT_TRUE(Near(scaled->Pixel(35, 3), kGreen, 8));
  EXPECT_TRUE(Near(scaled->Pixel(5, 17), kBlue, 8));
  EXPECT_TRUE(Near(scaled->Pixel(35, 17), kYellow, 8));
  EXPECT_EQ(Quadrants(4, 4)->Scaled(0, 5), nullptr);
}

TEST(Picture, CloneSharesUntilChanged) {
  PicturePtr original = Quadrants(10, 10);
  original->SetTransparent(1);
  // Asking for the mask gives the picture one. A fresh mask is black, that is opaque, whereas a
  // fresh picture is white; the check of the original's mask at (1, 1) below relies on this.
  original->Mask()->SetPixel(0, 0, kWhite);
  PicturePtr copy = original->Clone();
  EXPECT_EQ(copy->Transparent(), 1);
  ASSERT_TRUE(copy->HasMask());
  EXPECT_EQ(copy->Mask()->Pixel(0, 0), kWhite);

  // The copy is changed by three routes, drawing, SetPixel and its mask, and each must separate it
  // from the original before writing. A route that skipped this would alter the original's pixels
  // checked below.
  copy->Graphics().SetForeColor(kBlack);
  copy->Graphics().FillRect(0, 0, 10, 10);
  copy->SetPixel(9, 9, kGreen);
  copy->Mask()->SetPixel(1, 1, kWhite);
  EXPECT_EQ(copy->Pixel(5, 5), kBlack);
  EXPECT_EQ(original->Pixel(1, 1), kRed);
  EXPECT_EQ(original->Pixel(9, 9), kYellow);
  EXPECT_EQ(original->Mask()->Pixel(1, 1), kBlack);

  // Drawing into the original after the copy was taken leaves the copy as it was.
  original->Graphics().SetForeColor(kBlue);
  original->Graphics().FillRect(0, 0, 3, 3);
  EXPECT_EQ(copy->Pixel(1, 1), kBlack);
  EXPECT_EQ(original->Pixel(1, 1), kBlue);
}

TEST(Picture, DepthOnePicturesHoldBlackAndWhiteOnly) {
  PicturePtr pic = NewPicture(20, 10, 1);
  struct Case {
    Color set, expected;
  };
  // Brightness decides: pure red counts as dark and becomes black, while yellow counts as light
  // and becomes white.
  const Case cases[] = {
      {RGB(90, 90, 90), kBlack}, {RGB(200, 200, 200), kWhite}, {kRed, kBlack}, {kYellow, kWhite}};
  for (const Case& c : cases) {
    pic->SetPixel(0, 0, c.set);
    EXPECT_EQ(pic->Pixel(0, 0), c.expected) << Describe(c.set);
  }
  // Drawing: colours and smoothed edges all end as black or white.
  platform::Graphics& g = pic->Graphics();
  g.SetForeColor(kRed);
  g.FillOval(0, 0, 10, 10);
  g.SetForeColor(kYellow);
  g.FillRect(10, 0, 5, 10);
  g.DrawPicture(*Quadrants(4, 4), 15, 0, 5, 10);
  g.SetForeColor(kBlack);
  g.DrawString("Hi", 0, 9);
  // These two probes show that the shapes were drawn at all; the sweep over the whole picture then
  // finds any in-between colour left by scaling or by smoothed text.
  EXPECT_EQ(pic->Pixel(5, 5), kBlack);
  EXPECT_EQ(pic->Pixel(12, 5), kWhite);
  EXPECT_TRUE(tessatest::IsBlackAndWhiteOnly(*pic));
}

TEST(Picture, TransparentAndMaskDecideWhatIsDrawn) {
  // Source: left column white, right column red; 2 x 1 scaled up for easy probing.
  auto source = [] {
    // A new picture is white, so only the right pixel has to be set.
    PicturePtr pic = NewPicture(2, 1);
    pic->SetPixel(1, 0, kRed);
    return pic;
  };
  struct Case {
    const char* name;
    int32_t transparent;
    Color maskLeft, maskRight;  // white mask pixels see through; black opaque
    // When false, Mask() is never called, so the picture is drawn without having a mask at all.
    bool useMask;
    Color left, right;  // what shows over a blue background
  };
  const Color half = RGB(128, 128, 128);
  // White transparency and the mask each hide pixels on their own: in the fourth case the mask is
  // opaque, yet the white pixel still lets blue through. A grey mask value of 128 lets 128/255 of
  // the background show, which leaves red at 127 and brings blue to 128.
  const Case cases[] = {
      {"opaque", 0, {}, {}, false, kWhite, kRed},
      {"white transparent", 1, {}, {}, false, kBlue, kRed},
      {"mask hides right", 0, kBlack, kWhite, true, kWhite, kBlue},
      {"mask and transparency", 1, kBlack, kBlack, true, kBlue, kRed},
      {"grey mask blends", 0, kBlack, half, true, kWhite, RGB(127, 0, 128)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PicturePtr pic = source();
    pic->SetTransparent(c.transparent);
    if (c.useMask) {
      pic->Mask()->SetPixel(0, 0, c.maskLeft);
      pic->Mask()->SetPixel(1, 0, c.maskRight);
    }
    PicturePtr canvas = NewPicture(20, 10);
    canvas->Graphics().SetForeColor(kBlue);
    canvas->Graphics().FillRect(0, 0, 20, 10);
    canvas->Graphics().DrawPicture(pic, 0, 0, 20, 10);
    // The source is drawn ten times as wide, so x = 2 and x = 17 are well inside their source
    // pixels and clear of the blend around x = 10.
    EXPECT_TRUE(Near(canvas->Pixel(2, 5), c.left, 2)) << Describe(canvas->Pixel(2, 5));
    EXPECT_TRUE(Near(canvas->Pixel(17, 5), c.right, 2)) << Describe(canvas->Pixel(17, 5));
  }
}

TEST(Picture, ChangingTheMaskAfterADrawShowsInTheNextDraw) {
  PicturePtr pic = NewPicture(4, 4);
  pic->Graphics().SetForeColor(kRed);
  pic->Graphics().FillRect(0, 0, 4, 4);
  PicturePtr canvas = NewPicture(4, 4);
  // This first draw is part of the test: anything kept from it for later draws must not outlive
  // the change of the mask.
  canvas->Graphics().DrawPicture(pic, 0, 0);
  EXPECT_EQ(canvas->Pixel(1, 1), kRed);
  // As the resource accessors do: paint a mask picture into the picture's mask.
  PicturePtr maskArt = NewPicture(4, 4);  // white: all see-through
  pic->Mask()->Graphics().DrawPicture(maskArt, 0, 0);
  // Without clearing, the red of the first draw would remain beneath the picture, which is now
  // wholly see-through, and the last check would fail.
  canvas->Graphics().ClearRect(0, 0, 4, 4);
  canvas->Graphics().DrawPicture(pic, 0, 0);
  EXPECT_EQ(canvas->Pixel(1, 1), kWhite);
}

TEST(Picture, AlphaInAFileBecomesTheMask) {
  const std::string path = tessatest::MakeTempFolder("picture-alpha") + "/icon.png";
  // A mask runs opposite to alpha: alpha 255 is expected as black and alpha 0 as white. The colour
  // stored under the transparent pixel is not checked.
  ASSERT_TRUE(tessatest::WriteAlphaPng(path, {{kRed, 255}, {kBlue, 0}}));
  PicturePtr pic = Picture::Open(path);
  ASSERT_NE(pic, nullptr);
  ASSERT_TRUE(pic->HasMask());
  EXPECT_EQ(pic->Pixel(0, 0), kRed);
  EXPECT_EQ(pic->Mask()->Pixel(0, 0), kBlack);
  EXPECT_EQ(pic->Mask()->Pixel(1, 0), kWhite);
  PicturePtr canvas = NewPicture(2, 1);
  canvas->Graphics().SetForeColor(kGreen);
  canvas->Graphics().FillRect(0, 0, 2, 1);
  canvas->Graphics().DrawPicture(pic, 0, 0);
  EXPECT_EQ(canvas->Pixel(0, 0), kRed);
  EXPECT_EQ(canvas->Pixel(1, 0), kGreen);
}

TEST(Picture, DrawingAPictureIntoItselfUsesTheOldPixels) {
  PicturePtr pic = Quadrants(4, 4);
  // The first four numbers are the target rectangle and the last four the source. The checks also
  // want the source block still red and the yellow quadrant below untouched.
  pic->Graphics().DrawPicture(pic, 2, 0, 2, 2, 0, 0, 2, 2);  // copy red over green
  EXPECT_EQ(pic->Pixel(3, 1), kRed);
  EXPECT_EQ(pic->Pixel(1, 1), kRed);
  EXPECT_EQ(pic->Pixel(3, 3), kYellow);
}
