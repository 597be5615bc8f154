// The renderer: which colours a composition shows at a time, and which tones it sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "MovieTestKit.h"
#include "platform/media/MediaProbe.h"
#include "platform/media/MovieFile.h"
#include "platform/media/MovieRenderer.h"
#include "platform/media/QTPictureMovieTrackMBS.h"
#include "platform/media/SoundDecoder.h"
#include "support/MediaFixtures.h"
#include "support/TestEnvironment.h"

namespace {

using namespace platform;
using movietest::Solid;
using tessatest::MediaFixture;

// ---- Building compositions

// A track of pictures, each `each` seconds, added as the movie's last track.
QTTrackPtr AddStills(const MoviePtr& movie, const std::vector<PicturePtr>& pictures, double each,
                     int32_t layer = 0) {
  QTPictureMovieTrackMBS track;
  // The track takes its size from the first picture, so the list must not be empty. Later pictures
  // may have another size, as the second one in FittedIn does, and keep to the track made here.
  if (!track.CreateTrack(movie, pictures.front()->Width(), pictures.front()->Height())) return nullptr;
  track.SetFrameDuration(each);
  for (const auto& p : pictures) track.AddPicture(p);
  track.CloseTrack();
  // Tracks are numbered from 1, so the count is also the number of the track just added. It is
  // returned so that callers can go on to set its box, mode or offset.
  QTTrackPtr t = movie->Track(movie->TrackCount());
  t->SetLayer(layer);
  return t;
}

// A single picture shown for the whole of `seconds`; the track is exactly w x h because AddStills
// sizes it by its first picture.
QTTrackPtr AddStill(const MoviePtr& movie, const Color& colour, int32_t w, int32_t h, double seconds,
                    int32_t layer = 0) {
  return AddStills(movie, {Solid(w, h, colour)}, seconds, layer);
}

// Four quadrants: red top left, green top right, blue bottom left, white bottom right.
PicturePtr Quadrants(int32_t w, int32_t h) {
  // White goes down first and the three coloured rectangles over it, so the bottom right quadrant
  // is simply what they leave.
  PicturePtr p = Solid(w, h, RGB(255, 255, 255));
  auto& g = p->Graphics();
  g.SetForeColor(RGB(255, 0, 0));
  g.FillRect(0, 0, w / 2, h / 2);
  g.SetForeColor(RGB(0, 255, 0));
  // The right half is w - w / 2 wide, not w / 2, so that an odd width leaves no uncovered column;
  // the lower half does the same with the height.
  g.FillRect(w / 2, 0, w - w / 2, h / 2);
  g.SetForeColor(RGB(0, 0, 255));
  g.FillRect(0, h / 2, w / 2, h - h / 2);
  return p;
}

// A 1-bit mask of w x h that shows the rectangle.
PicturePtr MaskShowing(int32_t w, int32_t h, int32_t x, int32_t y, int32_t mw, int32_t mh) {
  PicturePtr mask = NewPicture(w, h, 1);
  // Black is the colour that shows. CropMask relies on this: its frame comes out as large as the
  // black rectangle.
  mask->Graphics().SetForeColor(RGB(0, 0, 0));
  mask->Graphics().FillRect(x, y, mw, mh);
  return mask;
}

EditableMoviePtr FileMovie(MediaFixture fixture) {
  return OpenMovieFile(tessatest::MediaFixturePath(fixture));
}

// Red for 1 s, then green for 1 s, 160 x 120.
EditableMoviePtr RedGreen() {
  return FileMovie(MediaFixture::RedGreenMov);
}

// ---- Frames

struct Probe {
  // A pixel in the finished frame's coordinates, counted from the top left, and the colour
  // expected there.
  int32_t x, y;
  Color colour;
};

// The movie is given as a function, so it is built when its case runs and one case's edits stay
// out of the next. Probes sit well inside areas of one colour, except where an edge itself is
// tested.
struct FrameCase {
  const char* name;
  std::function<MoviePtr()> make;
  double seconds;
  int32_t width, height;  // expected frame size
  std::vector<Probe> probes;
};

// The tolerance is inclusive and applies to each channel on its own, so a pixel passes only if its
// worst channel does. Alpha is not compared.
bool Near(const Color& a, const Color& b, int tolerance) {
  return std::abs(a.Red - b.Red) <= tolerance && std::abs(a.Green - b.Green) <= tolerance &&
         std::abs(a.Blue - b.Blue) <= tolerance;
}

// Puts a colour in readable form for the failure messages.
std::string Text(const Color& c) {
  return "(" + std::to_string(c.Red) + "," + std::to_string(c.Green) + "," + std::to_string(c.Blue) + ")";
}

const Color kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255),
            kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kGrey = RGB(128, 128, 128);
// The clip's green is ffmpeg's colour "green".
const Color kClipGreen = RGB(0, 128, 0);

// Swapping the two seconds makes the join at 1.0 s visible: the cases just before it expect green,
// and the one exactly on it expects red.
MoviePtr Program() {
  // The green second of the clip, then its red second.
  auto program = EditableMovie::New();
  // After the source come the start and the length in seconds, so 1, 1 takes the clip from 1 s to
  // 2 s, its green part.
  program->AppendMovieSegment(RedGreen(), 1, 1);
  program->AppendMovieSegment(RedGreen(), 0, 1);
  return program;
}

// Four pictures of 1 s squeezed into 2 s. A probe at 1.25 s lies at 1.25 / 0.5 = 2.5 pictures, so
// in the third, blue; one at 0.5 s falls exactly on the start of the second, green.
MoviePtr ScaledStills() {
  auto movie = EditableMovie::New();
  AddStills(movie, {Solid(16, 16, kRed), Solid(16, 16, kGreen), Solid(16, 16, kBlue), Solid(16, 16, kWhite)},
            1);
  movie->ScaleMovieSegment(0, 4, 2);  // each picture now lasts 0.5 s
  return movie;
}

// Time is halved on the way back to the clip: 1.95 s shows what the clip has at 0.975 s, still
// red, and 2.05 s what it has at 1.025 s, already green.
MoviePtr ScaledClip() {
  auto movie = RedGreen();
  movie->ScaleMovieSegment(0, 2, 4);  // red 0 to 2 s, green 2 to 4 s
  return movie;
}

MoviePtr Offset() {
  auto movie = EditableMovie::New();
  // The offset is in movie units, 600 to the second, so 1500 / 600 = 2.5 s. Until then the movie
  // has nothing to show and the frame is black.
  AddStill(movie, kRed, 16, 16, 1)->SetTimeOffset(1500);  // from 2.5 s
  return movie;
}

// Red is added first and green second, over the same area, so the colour seen tells which track is
// in front. The lower layer number wins; with equal numbers the later track does.
MoviePtr Layers(int32_t firstLayer, int32_t secondLayer) {
  auto movie = EditableMovie::New();
  AddStill(movie, kRed, 16, 16, 2, firstLayer);
  AddStill(movie, kGreen, 16, 16, 2, secondLayer);
  return movie;
}

// The track matrix is given as x, y, width and height. The red box covers pixels 10 to 29 and
// leaves 30 to the blue behind it, which the probes at 10, 29 and 30 check on both edges.
MoviePtr Boxes() {
  auto movie = EditableMovie::New();
  AddStill(movie, kBlue, 64, 48, 2, 2);
  AddStill(movie, kRed, 16, 16, 2, 0)->SetTrackMatrix(10, 10, 20, 20);          // scaled up into its box
  // The quadrants are halved to 32 x 24 and placed at 32,24, so their middle lies at 48,36. The
  // four probes around that point must each find a different colour.
  AddStills(movie, {Quadrants(64, 48)}, 2, 1)->SetTrackMatrix(32, 24, 32, 24);  // scaled down
  // This track has the lowest layer number and would cover the whole frame in white if a box of no
  // size were drawn at all.
  AddStill(movie, kWhite, 64, 48, 2, -1)->SetTrackMatrix(0, 0, 0, 0);           // hidden
  return movie;
}

// The mask's rectangle, 32 x 24 at 16,12, is centred on the point where the quadrants meet and
// shows a 16 x 12 piece of each. The frame begins at the rectangle's corner, so its pixel 4,4 is
// the picture's 20,16, red.
MoviePtr CropMask(bool scaled) {
  auto movie = EditableMovie::New();
  QTTrackPtr t = AddStills(movie, {Quadrants(64, 48)}, 2);
  t->SetTrackClipMask(MaskShowing(64, 48, 16, 12, 32, 24));
  // The box is twice the track's size, and the mask grows with it: the visible part becomes 64 x
  // 48 instead of 32 x 24.
  if (scaled) t->SetTrackMatrix(0, 0, 128, 96);
  return movie;
}

// A card over the red second of the clip: black with a rectangle of `card` in its middle.
MoviePtr CardOverVideo(int32_t mode, const Color& card, const Color& operand) {
  auto movie = RedGreen();
  // The video goes back to layer 1 so that the card, added on layer 0, is the one drawn over it
  // and its mode has something to act on.
  movie->Track(1)->SetLayer(1);
  PicturePtr picture = Solid(160, 120, kBlack);
  picture->Graphics().SetForeColor(card);
  picture->Graphics().FillRect(40, 30, 80, 60);
  // The black surround takes part in the mode as well. Adding black leaves the video's red, while
  // blending it by 128 halves that red to about 128, so the probe at 10,10 checks the mode outside
  // the rectangle too.
  AddStills(movie, {picture}, 2, 0)->SetGraphicsMode(mode, operand);
  return movie;
}

// The video covers columns 20 to 139 over the full height, so it would show at the top and bottom
// if the bars were not in front of it. The grey still has a far higher layer number and shows only
// at the sides, as at columns 5 and 155.
MoviePtr Letterbox() {
  auto movie = RedGreen();
  movie->Track(1)->SetTrackMatrix(20, 0, 120, 120);  // narrower than the frame: the background shows
  AddStill(movie, kWhite, 160, 20, 2, 0);
  AddStill(movie, kWhite, 160, 20, 2, 0)->SetTrackMatrix(0, 100, 160, 20);
  AddStill(movie, kGrey, 160, 120, 2, 16000);
  return movie;
}

// The counterpart of FittedIn: a movie's 4:3 picture is stretched to the whole square, so the
// probes near the top and bottom edges are red, not black.
MoviePtr Stretched() {
  auto movie = RedGreen();
  movie->Track(1)->SetTrackDimensions(160, 160);  // a square track showing a 4:3 picture
  return movie;
}

// A square picture track whose second picture is 4:3, at the track's own size or made twice as wide.
MoviePtr FittedIn(bool widened) {
  // The first picture makes the track 160 x 160. The second is 40 rows shorter and sits in the
  // middle, leaving 20 black rows above and below, which the probes at rows 10 and 150 hit. The
  // case looks at 1.5 s because the second picture starts at 1 s.
  auto movie = EditableMovie::New();
  QTTrackPtr t = AddStills(movie, {Solid(160, 160, kBlue), Solid(160, 120, kRed)}, 1);
  // The track is widened after the pictures are in it. The black rows stay above and below, and
  // the red reaches from column 5 to column 315, so no black is added at the sides.
  if (widened) t->SetTrackDimensions(320, 160);
  return movie;
}

// Both extra tracks have media at the 1 s that is probed, so the red still showing means they were
// passed over when drawing, not merely empty at that time.
MoviePtr TextAndTimeCode() {
  auto movie = EditableMovie::New();
  AddStill(movie, kRed, 16, 16, 2, 1);
  QTTrackPtr text = movie->NewTrack(TrackKind::Text, "text", 16, 16);
  text->AppendMedia(Media::MakeTextSamples({{0, 2, "Title"}}), 0, 2);
  QTTrackPtr timeCode = movie->NewTrack(TrackKind::TimeCode, "tmcd", 16, 16);
  timeCode->AppendMedia(Media::MakeSilence(2), 0, 2);
  return movie;
}

MoviePtr CrossFade() {
  // Black into white over 10 steps of 0.1 s: step 5 is half way.
  auto movie = EditableMovie::New();
  QTVideoTrackPtr track = movie->NewVideoTrack(16, 16);
  // Ten steps make eleven pictures, the first one included, hence a length of 1.1 s. The probe at
  // 0.55 s falls in picture 5, where white weighs 5 / 10 and each channel is about 128; 1.05 s
  // falls in picture 10, pure white.
  track->AppendMedia(Media::MakeCrossFade(Solid(16, 16, kBlack), Solid(16, 16, kWhite), 10, 0.1), 0, 1.1);
  return movie;
}

const std::vector<FrameCase>& FrameCases() {
  // Built on the first call, when a test is already running, so the colour constants it copies
  // have been initialised by then.
  static const std::vector<FrameCase> cases = {
      {"segment before the boundary", Program, 0.5, 160, 120, {{80, 60, kClipGreen}}},
      {"last unit before the boundary", Program, 0.998, 160, 120, {{80, 60, kClipGreen}}},
      {"boundary belongs to the later segment", Program, 1.0, 160, 120, {{80, 60, kRed}}},
      {"the end shows the last frame", Program, 2.0, 160, 120, {{80, 60, kRed}}},
      {"past the end shows the last frame", Program, 9.0, 160, 120, {{80, 60, kRed}}},
      {"scaled stills, first", ScaledStills, 0.25, 16, 16, {{8, 8, kRed}}},
      {"scaled stills, second from its start", ScaledStills, 0.5, 16, 16, {{8, 8, kGreen}}},
      {"scaled stills, third", ScaledStills, 1.25, 16, 16, {{8, 8, kBlue}}},
      {"scaled stills, last", ScaledStills, 1.9, 16, 16, {{8, 8, kWhite}}},
      {"scaled clip, slowed red", ScaledClip, 1.95, 160, 120, {{80, 60, kRed}}},
      {"scaled clip, slowed green", ScaledClip, 2.05, 160, 120, {{80, 60, kClipGreen}}},
      {"before the time offset", Offset, 2.49, 16, 16, {{8, 8, kBlack}}},
      {"from the time offset", Offset, 2.5, 16, 16, {{8, 8, kRed}}},
      {"equal layers: the later track in front", [] { return Layers(1, 1); }, 1, 16, 16, {{8, 8, kGreen}}},
      {"lower layer in front", [] { return Layers(0, 1); }, 1, 16, 16, {{8, 8, kRed}}},
      {"boxes",
       Boxes,
       1,
       64,
       48,
       {{5, 5, kBlue},
        {10, 10, kRed},
        {29, 29, kRed},
        {30, 30, kBlue},
        {40, 28, kRed},
        {60, 28, kGreen},
        {40, 44, kBlue},
        {60, 44, kWhite}}},
      {"crop mask: the frame is what the mask shows",
       [] { return CropMask(false); },
       1,
       32,
       24,
       {{4, 4, kRed}, {28, 4, kGreen}, {4, 20, kBlue}, {28, 20, kWhite}}},
      {"crop mask in the track's pixels, scaled with its box",
       [] { return CropMask(true); },
       1,
       64,
       48,
       {{8, 8, kRed}, {56, 8, kGreen}, {8, 40, kBlue}, {56, 40, kWhite}}},
      {"addPin over video, white operand",
       [] { return CardOverVideo(kGraphicsModeAddPin, RGB(0, 0, 200), kWhite); },
       0.5,
       160,
       120,
       {{10, 10, kRed}, {80, 60, RGB(255, 0, 200)}}},
      {"addPin limits each channel by the operand",
       [] { return CardOverVideo(kGraphicsModeAddPin, RGB(0, 0, 200), kGrey); },
       0.5,
       160,
       120,
       {{10, 10, RGB(128, 0, 0)}, {80, 60, RGB(128, 0, 128)}}},
      {"blend by the operand",
       [] { return CardOverVideo(kGraphicsModeBlend, kWhite, kGrey); },
       0.5,
       160,
       120,
       {{10, 10, RGB(128, 0, 0)}, {80, 60, RGB(255, 128, 128)}}},
      {"other modes draw as copy",
       [] { return CardOverVideo(36, kWhite, kGrey); },
       0.5,
       160,
       120,
       {{10, 10, kBlack}, {80, 60, kWhite}}},
      {"letterbox bars over the video, background behind",
       Letterbox,
       0.5,
       160,
       120,
       {{80, 10, kWhite}, {80, 60, kRed}, {80, 110, kWhite}, {5, 60, kGrey}, {155, 60, kGrey}}},
      {"a quarter turn stands upright",
       [] { return FileMovie(MediaFixture::RotatedMov); },
       0.5,
       120,
       160,
       {{60, 30, kBlue}, {60, 130, kRed}}},
      {"pixel shape: 720 x 480 at 8:9 shows 640 x 480",
       [] { return FileMovie(MediaFixture::PixelAspectMov); },
       0.5,
       640,
       480,
       {{300, 240, kRed}, {340, 240, kBlue}}},
      {"text and time code draw nothing", TextAndTimeCode, 1, 16, 16, {{8, 8, kRed}}},
      {"cross-fade, first step", CrossFade, 0.05, 16, 16, {{8, 8, kBlack}}},
      {"cross-fade, half way", CrossFade, 0.55, 16, 16, {{8, 8, kGrey}}},
      {"cross-fade, last step", CrossFade, 1.05, 16, 16, {{8, 8, kWhite}}},
      {"a movie's picture fills a track of another shape",
       Stretched,
       0.5,
       160,
       160,
       {{80, 10, kRed}, {80, 80, kRed}, {80, 150, kRed}}},
      {"a picture of another size than its picture track is fitted in on black",
       [] { return FittedIn(false); },
       1.5,
       160,
       160,
       {{80, 10, kBlack}, {80, 80, kRed}, {80, 150, kBlack}, {5, 80, kRed}}},
      {"and the fitted picture stretches with its track",
       [] { return FittedIn(true); },
       1.5,
       320,
       160,
       {{160, 10, kBlack}, {160, 80, kRed}, {160, 150, kBlack}, {5, 80, kRed}, {315, 80, kRed}}},
  };
  return cases;
}

// Each case builds its movie, checks the frame size in every place that reports it, and then
// compares single pixels. The trace names the case that failed.
TEST(MovieRenderer, FramesShowTheCompositionAtEachTime) {
  for (const auto& c : FrameCases()) {
    SCOPED_TRACE(c.name);
    const MoviePtr movie = c.make();
    ASSERT_NE(movie, nullptr);
    MovieRenderer renderer(movie);
    // The renderer and the movie both report a size, and the frame below has one as well; the
    // three must agree, or a player would lay out its view for a frame of another shape.
    EXPECT_EQ(renderer.Width(), c.width);
    EXPECT_EQ(renderer.Height(), c.height);
    EXPECT_EQ(movie->BaseMovieWidth(), c.width);
    EXPECT_EQ(movie->BaseMovieHeight(), c.height);
    const PicturePtr frame = renderer.FrameAt(c.seconds);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Width(), c.width);
    EXPECT_EQ(frame->Height(), c.height);
    for (const auto& p : c.probes) {
      const Color got = frame->Pixel(p.x, p.y);
      // Decoded JPEG colours come within a few steps of the pure colour.
      EXPECT_TRUE(Near(got, p.colour, 12))
          << "at " << p.x << "," << p.y << ": " << Text(got) << " expected " << Text(p.colour);
    }
    // MoviePictureMBS draws the same frame.
    const PicturePtr poster = MoviePictureMBS(movie, c.seconds);
    ASSERT_NE(poster, nullptr);
    // No tolerance here: both pictures come from the same movie and time, so any decoding error is
    // the same in each.
    for (const auto& p : c.probes) EXPECT_EQ(poster->Pixel(p.x, p.y), frame->Pixel(p.x, p.y));
  }
}

// Pictures of random colours, so that every pixel of a drawn track tells where it came from.
PicturePtr Noise(int32_t w, int32_t h, unsigned seed) {
  // The standard fixes this generator's sequence, so a given seed makes the same picture on every
  // machine and a failure can be repeated. The low byte of each number becomes one channel, three
  // to a pixel with no padding between rows.
  std::mt19937 random(seed);
  std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
  for (auto& b : rgb) b = static_cast<uint8_t>(random());
  return Picture::FromPixels(w, h, 32, rgb.data(), 3, int64_t(w) * 3);
}

// Instead of fixed colours, the frames are checked against one another: the track copied, blended
// and hidden over the same background must agree at each pixel. This finds errors of one pixel at
// the edges of boxes and masks, which probes in flat areas would miss.
TEST(MovieRenderer, ScaledTracksAreMaskedAndBlendedPixelForPixel) {
  // A picture track of random colours over another, in boxes that scale it up, down, not at all,
  // by odd sizes, and with a picture of another shape fitted in on black.
  struct Case {
    // The box the upper track is drawn in, and whether its picture is narrower than the track.
    const char* name;
    int32_t x, y, width, height;
    bool fitted;
  };
  // The boxes stay inside the 100 x 80 picture below, for example 3 + 91 = 94 and 5 + 67 = 72, so
  // the frame size does not change between renders and pixels outside the box remain to be
  // checked.
  const Case cases[] = {{"scaled up", 3, 5, 91, 67, false},
                        {"scaled down", 10, 4, 37, 29, false},
                        {"nearly its size", 1, 2, 63, 47, false},
                        {"its own size", 20, 10, 64, 48, false},
                        {"fitted in on black", 5, 7, 85, 61, true}};
  const PicturePtr under = Noise(100, 80, 1);
  const PicturePtr mask = NewPicture(64, 48, 1);
  mask->Graphics().SetForeColor(RGB(0, 0, 0));
  mask->Graphics().FillRect(5, 3, 30, 20);
  // This second rectangle overlaps the first, and together they are not a rectangle. A mask
  // handled as a plain crop to its outer bounds would therefore show pixels that ought to be
  // hidden.
  mask->Graphics().FillRect(20, 15, 41, 30);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Builds a new movie on each call, with pictures from fixed seeds, so two frames differ only
    // by the arguments given here.
    auto render = [&](int32_t mode, const Color& operand, bool masked, bool shown) {
      auto movie = EditableMovie::New();
      AddStills(movie, {under}, 2, 1);
      QTTrackPtr t = AddStills(movie, {c.fitted ? Noise(50, 48, 2) : Noise(64, 48, 3)}, 2);
      // The mask is 64 x 48 in the track's own pixels, so the track with the narrower picture is
      // brought to that size before the mask is set.
      if (c.fitted) t->SetTrackDimensions(64, 48);
      t->SetTrackMatrix(c.x, c.y, c.width, c.height);
      if (masked) t->SetTrackClipMask(mask);
      t->SetGraphicsMode(mode, operand);
      // A disabled track is not drawn, which gives the background by itself as the reference.
      t->SetEnabled(shown);
      const PicturePtr frame = MovieRenderer(movie).FrameAt(1);
      // EXPECT rather than ASSERT, because ASSERT returns without a value and the lambda has to
      // return a picture. The check after the renders stops the test if one is missing.
      EXPECT_NE(frame, nullptr);
      return frame;
    };
    const PicturePtr alone = render(kGraphicsModeCopy, kBlack, false, false);
    const PicturePtr copied = render(kGraphicsModeCopy, kBlack, true, true);
    const PicturePtr opaque = render(kGraphicsModeBlend, kWhite, true, true);
    const PicturePtr clear = render(kGraphicsModeBlend, kBlack, true, true);
    // Three different weights, so that a channel weighed by another channel's value would show.
    const Color operand = RGB(160, 77, 231);
    // The unmasked blend supplies the value that the masked one must reach wherever the mask shows
    // the track.
    const PicturePtr blended = render(kGraphicsModeBlend, operand, false, true);
    const PicturePtr blendedMasked = render(kGraphicsModeBlend, operand, true, true);
    ASSERT_TRUE(alone && copied && opaque && clear && blended && blendedMasked);
    int32_t shown = 0, hidden = 0;
    for (int32_t y = 0; y < alone->Height(); ++y)
      for (int32_t x = 0; x < alone->Width(); ++x) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        const Color u = alone->Pixel(x, y);
        // The right and bottom edges are exclusive, so a box at x 3 with width 91 ends with column
        // 93.
        const bool inBox = x >= c.x && x < c.x + c.width && y >= c.y && y < c.y + c.height;
        if (!inBox) {
          // Outside the box no mode, operand or mask may change a pixel.
          for (const auto& f : {copied, opaque, clear, blended, blendedMasked}) ASSERT_EQ(f->Pixel(x, y), u);
          continue;
        }
        // Blending by white is a copy, by black leaves what is under, exactly.
        ASSERT_EQ(opaque->Pixel(x, y), copied->Pixel(x, y));
        ASSERT_EQ(clear->Pixel(x, y), u);
        // The mask shows the blend or hides it, nothing in between.
        const Color o = copied->Pixel(x, y);
        // Whether the mask shows a pixel is read from the copy, not worked out from the mask's
        // rectangles, since scaling decides where its edges fall. A shown pixel that happens to
        // equal the background counts as hidden; that does no harm, because blending two equal
        // values gives the same value again.
        const bool masksShow = o != u;
        ASSERT_EQ(blendedMasked->Pixel(x, y), masksShow ? blended->Pixel(x, y) : u);
        // Each channel the track's and what is under it weighed by the operand, rounded.
        auto mix = [](int over, int under, int w) { return (over * w + under * (255 - w) + 127) / 255; };
        if (masksShow) {
          // Adding 127 before dividing rounds to the nearest value. With 200 over 100 and weight
          // 160 the sum is 32000 + 9500 + 127 = 41627, and dividing by 255 gives 163, as the exact
          // 162.7 rounds.
          ASSERT_EQ(blended->Pixel(x, y),
                    RGB(mix(o.Red, u.Red, operand.Red), mix(o.Green, u.Green, operand.Green),
                        mix(o.Blue, u.Blue, operand.Blue)));
        }
        ++(masksShow ? shown : hidden);
      }
    // Both kinds of pixel must have occurred; otherwise the comparisons above could pass on a
    // track that was hidden entirely or never masked.
    EXPECT_GT(shown, 0);
    EXPECT_GT(hidden, 0);
  }
}

TEST(MovieRenderer, EveryQuarterTurnIsShownTheRightWayRound) {
  // The coded picture is red on the left, blue on the right; the probe result is given each turn.
  const auto probed = ProbeMedia(tessatest::MediaFixturePath(MediaFixture::RotatedMov));
  ASSERT_NE(probed, nullptr);
  // The turns run clockwise: at 90 the coded left edge, red, comes to the top, at 180 to the
  // right, and at 270 to the bottom. The quarter turns also swap width and height.
  struct Case {
    int32_t rotation;
    int32_t width, height;
    Probe first, second;
  } cases[] = {{0, 160, 120, {20, 60, kRed}, {140, 60, kBlue}},
               {90, 120, 160, {60, 20, kRed}, {60, 140, kBlue}},
               {180, 160, 120, {20, 60, kBlue}, {140, 60, kRed}},
               {270, 120, 160, {60, 20, kBlue}, {60, 140, kRed}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rotation);
    // The probe result is copied for each case, so the turn set for one does not carry over into
    // the next.
    auto info = std::make_shared<MediaInfo>(*probed);
    MediaStreamInfo& s = info->streams.at(0);
    // The turn and the shown size belong together and are changed as a pair. The coded width and
    // height stay as they are, since the file itself is the same in each case.
    s.rotation = c.rotation;
    s.displayWidth = c.width;
    s.displayHeight = c.height;
    auto movie = EditableMovie::New();
    // The track has the upright size, so a turned picture fills it without being stretched. The
    // media is the file's first stream, used from its start for 1 s.
    movie->NewVideoTrack(c.width, c.height)->AppendMedia(Media::MakeFileStream(info, 0), 0, 1);
    MovieRenderer renderer(movie);
    const PicturePtr frame = renderer.FrameAt(0.5);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Width(), c.width);
    for (const Probe& p : {c.first, c.second})
      EXPECT_TRUE(Near(frame->Pixel(p.x, p.y), p.colour, 12))
          << p.x << "," << p.y << ": " << Text(frame->Pixel(p.x, p.y));
  }
}

// For the turned file the shown size is the coded one with its sides swapped. For the other, the
// width is multiplied by the pixel shape: 720 x 8 / 9 = 640, with the height left at 480.
TEST(MovieRenderer, ProbeGivesTheShownSizeAndKeepsTheCodedOne) {
  const auto rotated = ProbeMedia(tessatest::MediaFixturePath(MediaFixture::RotatedMov));
  ASSERT_NE(rotated, nullptr);
  const MediaStreamInfo& r = rotated->streams.at(0);
  EXPECT_EQ(r.width, 160);
  EXPECT_EQ(r.height, 120);
  EXPECT_EQ(r.displayWidth, 120);
  EXPECT_EQ(r.displayHeight, 160);
  const auto shaped = ProbeMedia(tessatest::MediaFixturePath(MediaFixture::PixelAspectMov));
  ASSERT_NE(shaped, nullptr);
  const MediaStreamInfo& s = shaped->streams.at(0);
  EXPECT_EQ(s.width, 720);
  EXPECT_EQ(s.displayWidth, 640);
  EXPECT_EQ(s.displayHeight, 480);
  EXPECT_NEAR(s.pixelAspect, 8.0 / 9.0, 1e-9);
  // The track is as large as it is shown; its sample description keeps the coded size.
  const auto movie = FileMovie(MediaFixture::PixelAspectMov);
  ASSERT_NE(movie, nullptr);
  EXPECT_EQ(movie->Track(1)->Width(), 640);
  const auto description = GetTrackIndexMBS(movie, 1)->MediaVideoSampleDescription(1);
  ASSERT_NE(description, nullptr);
  EXPECT_EQ(description->Width(), 720);
  EXPECT_EQ(description->Height(), 480);
}

// Drawing from a snapshot lets a movie be edited while it is rendered. The price is that an edit
// to the tracks is not seen until Refresh is called.
TEST(MovieRenderer, WorksFromASnapshotUntilRefreshed) {
  auto movie = EditableMovie::New();
  AddStill(movie, kRed, 16, 16, 2, 0);
  QTTrackPtr green = AddStill(movie, kGreen, 16, 16, 2, 1);
  MovieRenderer renderer(movie);
  EXPECT_EQ(renderer.FrameAt(1)->Pixel(8, 8), kRed);
  // Red is on layer 0, so -1 brings green in front of it.
  green->SetLayer(-1);
  EXPECT_EQ(renderer.FrameAt(1)->Pixel(8, 8), kRed);  // the cached snapshot
  renderer.Refresh();
  EXPECT_EQ(renderer.FrameAt(1)->Pixel(8, 8), kGreen);
  // A frame handed out is the caller's to change; the cache keeps its own.
  PicturePtr frame = renderer.FrameAt(1);
  frame->SetPixel(8, 8, kBlue);
  // If the cache had handed out its own picture, the blue pixel written above would turn up here.
  EXPECT_EQ(renderer.FrameAt(1)->Pixel(8, 8), kGreen);
  renderer.SetFrameCacheBytes(0);  // nothing kept: every frame drawn again, the same
  EXPECT_EQ(renderer.FrameAt(1)->Pixel(8, 8), kGreen);
  EXPECT_EQ(renderer.FrameAt(0.5)->Pixel(8, 8), kGreen);
  // A box too large for any picture gives no frame rather than an enormous allocation.
  green->SetTrackMatrix(0, 0, 32767, 32767);
  // Without this call the huge box would not reach the renderer, and the old frame would still
  // come back. At four bytes a pixel, 32767 x 32767 would need about 4.3 GB.
  renderer.Refresh();
  EXPECT_EQ(renderer.FrameAt(1), nullptr);
  // No size, no frame.
  MovieRenderer empty(EditableMovie::New());
  EXPECT_EQ(empty.FrameAt(0), nullptr);
  EXPECT_EQ(MoviePictureMBS(nullptr, 0), nullptr);
}

// Stills do not count with their own rate: a picture lasting 1 s gives 30, not 1. When clips of 4
// and 25 frames a second are joined, the faster one decides, so none of its frames are skipped.
TEST(MovieRenderer, FrameRateIsTheHighestVideoRate) {
  EXPECT_DOUBLE_EQ(MovieRenderer(RedGreen()).FrameRate(), 25);
  auto stills = EditableMovie::New();
  AddStill(stills, kRed, 16, 16, 1);
  EXPECT_DOUBLE_EQ(MovieRenderer(stills).FrameRate(), 30);
  auto both = FileMovie(MediaFixture::FourFpsMov);
  both->AppendMovieSegment(RedGreen(), 0, 1);
  EXPECT_DOUBLE_EQ(MovieRenderer(both).FrameRate(), 25);
}

// ---- Sound

constexpr int32_t kRate = 48000;
// ffmpeg's sine source is 1/8 of full scale; the stereo fixture was made from it at -3 dB a channel.
constexpr double kSineAmplitude = 0.0884;  // the stereo WAV's 550 Hz, each channel
// The mono tone keeps the full 1/8. The stereo one is lower by 3 dB, a factor of about 0.707,
// which gives 0.0884.
constexpr double kMonoAmplitude = 0.125;   // the mono AIFF's 330 Hz

// Renders a stretch the way a player asks for it, one buffer after another. Two seconds at 48000
// are 96000 frames: 23 buffers of 4096 and a last one of 1792.
std::vector<float> Render(MovieRenderer& r, double from, double seconds, int32_t channels = 2,
                          int32_t buffer = 4096, int32_t rate = kRate) {
  const int64_t total = std::llround(seconds * rate);
  std::vector<float> out(size_t(total) * channels);
  for (int64_t at = 0; at < total; at += buffer) {
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(buffer, total - at));
    // The start time is worked out from the frame count each time. Adding up buffer lengths would
    // let rounding errors grow until neighbouring buffers no longer met exactly.
    r.RenderAudio(from + static_cast<double>(at) / rate, rate, channels, n, out.data() + at * channels);
  }
  return out;
}

// Amplitude of the tone at `frequency` in the left channel of [from, to) seconds (Goertzel).
double ToneAmplitude(const std::vector<float>& stereo, double from, double to, double frequency,
                     int32_t channels = 2) {
  // The window must not be empty, as the result is divided by its length, and it must lie within
  // the samples given.
  const int64_t a = std::llround(from * kRate), b = std::llround(to * kRate);
  const double w = 2 * M_PI * frequency / kRate;
  double re = 0, im = 0;
  for (int64_t i = a; i < b; ++i) {
    const double x = stereo[size_t(i * channels)];
    // Summing the products with a cosine and a sine finds the tone whatever its phase; other
    // frequencies largely cancel over a window of many periods.
    re += x * std::cos(w * static_cast<double>(i));
    im -= x * std::sin(w * static_cast<double>(i));
  }
  // Over N frames a sine of amplitude A sums to A x N / 2, so twice the sum divided by N gives A
  // back.
  return 2 * std::hypot(re, im) / static_cast<double>(b - a);
}

// A single sine of amplitude A gives A / sqrt(2), so the 0.0884 tone reads about 0.0625. Like
// ToneAmplitude, this looks at the left channel alone.
double Rms(const std::vector<float>& stereo, double from, double to, int32_t channels = 2) {
  const int64_t a = std::llround(from * kRate), b = std::llround(to * kRate);
  double sum = 0;
  for (int64_t i = a; i < b; ++i) sum += double(stereo[size_t(i * channels)]) * stereo[size_t(i * channels)];
  return std::sqrt(sum / static_cast<double>(b - a));
}

// Both file tones, 330 and 550, have the octave below and above them in this list, so sound played
// at half or double speed is recognised as another entry.
const double kCandidates[] = {165, 275, 330, 440, 550, 660, 880, 1100, 1320};

// Gives 0 if no candidate has any amplitude at all, as in pure silence. The samples must be
// stereo, because the channel count is left at its default.
double DominantTone(const std::vector<float>& stereo, double from, double to) {
  double best = 0, bestAmplitude = 0;
  for (double f : kCandidates) {
    const double a = ToneAmplitude(stereo, from, to, f);
    if (a > bestAmplitude) {
      bestAmplitude = a;
      best = f;
    }
  }
  return best;
}

struct Tone {
  double frequency;
  double amplitude;
};
// A stretch in which the sound is meant to be steady. Windows keep 50 ms or more away from most
// changes, so that the blur around a join does not count against a tone.
struct SoundWindow {
  double from, to;
  std::vector<Tone> tones;  // none: silence
};
struct SoundCase {
  const char* name;
  std::function<MoviePtr()> make;
  std::vector<SoundWindow> windows;
};

// 550 Hz stereo at 44.1 kHz, 2 s.
EditableMoviePtr Wav() {
  return FileMovie(MediaFixture::Wav);
}
// 330 Hz mono at 22.05 kHz, 2 s.
EditableMoviePtr Aiff() {
  return FileMovie(MediaFixture::MonoAiff);
}

// A volume of 256 is unity, so 512 doubles the level.
MoviePtr WithTrackVolume(int32_t volume) {
  auto movie = Wav();
  movie->Track(1)->SetVolume(volume);
  return movie;
}

const std::vector<SoundCase>& SoundCases() {
  // The expected levels are written as multiples of the WAV's own amplitude, which keeps the
  // volume arithmetic visible in the table.
  const double a = kSineAmplitude;
  static const std::vector<SoundCase> cases = {
      {"unity", [] { return WithTrackVolume(256); }, {{0.1, 0.9, {{550, a}}}, {1.1, 1.9, {{550, a}}}}},
      {"volume 512 doubles", [] { return WithTrackVolume(512); }, {{0.1, 1.9, {{550, 2 * a}}}}},
      {"volume 0 is silent", [] { return WithTrackVolume(0); }, {{0.1, 1.9, {}}}},
      {"movie volume multiplies",
       [] {
         auto movie = WithTrackVolume(512);
         // The two volumes multiply as fractions of 256: 512 / 256 x 64 / 256 = 0.5, hence the
         // expected a / 2.
         SetVolumeMBS(movie, 64);
         return movie;
       },
       {{0.1, 1.9, {{550, a / 2}}}}},
      {"empty span is silent",
       [] {
         auto movie = Wav();
         // The gap is inserted, not laid over the sound: what was at 0.5 s moves to 1.0 s and the
         // movie grows to 2.5 s. That is why there is still a tone between 2.05 and 2.45 s.
         movie->Track(1)->InsertEmptySegment(0.5, 0.5);
         return movie;
       },
       {{0.05, 0.45, {{550, a}}}, {0.55, 0.95, {}}, {1.05, 1.45, {{550, a}}}, {2.05, 2.45, {{550, a}}}}},
      {"speed 2 plays an octave higher in half the time",
       [] {
         auto movie = Wav();
         // Two seconds in one is speed 2, which turns 550 Hz into 1100. The second window lies
         // past the new end and must be silent.
         movie->ScaleMovieSegment(0, 2, 1);
         return movie;
       },
       {{0.1, 0.9, {{1100, a}}}, {1.1, 1.9, {}}}},
      {"half speed plays an octave lower",
       [] {
         auto movie = Wav();
         movie->ScaleMovieSegment(0, 2, 4);
         return movie;
       },
       {{0.2, 1.8, {{275, a}}}, {2.2, 3.8, {{275, a}}}}},
      {"two tracks mixed",
       [] {
         auto movie = Wav();
         auto aiff = Aiff();
         // The source's start and length come first and the place in the new track last, so the
         // whole AIFF starts together with the WAV. The two also differ in sample rate and channel
         // count.
         movie->NewSoundTrack()->InsertSoundTrackSegment(aiff->SoundTrack(1), 0, 2, 0);
         return movie;
       },
       {{0.1, 1.9, {{550, a}, {330, kMonoAmplitude}}}}},
      {"segments follow each other",
       [] {
         auto movie = EditableMovie::New();
         movie->AppendMovieSegment(Wav(), 0, 1);
         movie->AppendMovieSegment(Aiff(), 0, 1);
         return movie;
       },
       {{0.1, 0.95, {{550, a}}}, {1.05, 1.9, {{330, kMonoAmplitude}}}}},
  };
  return cases;
}

// Checks each window twice: the tones that should be there by their amplitude, and the total
// level, which would give away anything that should not.
TEST(MovieRenderer, SoundHasTheTonesAndLevelsOfEachWindow) {
  for (const auto& c : SoundCases()) {
    SCOPED_TRACE(c.name);
    const MoviePtr movie = c.make();
    ASSERT_NE(movie, nullptr);
    MovieRenderer renderer(movie);
    double end = 0;
    for (const auto& w : c.windows) end = std::max(end, w.to);
    // One run across all the windows, so the joins between segments are rendered as in ordinary
    // play.
    const std::vector<float> out = Render(renderer, 0, end + 0.05);
    for (const auto& w : c.windows) {
      SCOPED_TRACE(std::to_string(w.from) + " to " + std::to_string(w.to));
      const double rms = Rms(out, w.from, w.to);
      if (w.tones.empty()) {
        EXPECT_LT(rms, 1e-4);
        continue;
      }
      double power = 0;
      double loudest = 0, loudestFrequency = 0;
      for (const auto& t : w.tones) {
        EXPECT_NEAR(ToneAmplitude(out, w.from, w.to, t.frequency), t.amplitude, 0.1 * t.amplitude)
            << t.frequency;
        // Tones of different frequencies add by power, A x A / 2 each. For 0.0884 and 0.125 this
        // is 0.0039 + 0.0078 = 0.0117, a level of about 0.108.
        power += t.amplitude * t.amplitude / 2;
        if (t.amplitude > loudest) {
          loudest = t.amplitude;
          loudestFrequency = t.frequency;
        }
      }
      // Nothing else sounds.
      EXPECT_NEAR(rms, std::sqrt(power), 0.05 * std::sqrt(power));
      // With two tones the loudest could be named but would say little, as both amplitudes have
      // been checked already.
      if (w.tones.size() == 1) {
        EXPECT_EQ(DominantTone(out, w.from, w.to), loudestFrequency);
      }
    }
  }
}

// First frame at or after `from` whose magnitude is above the threshold, in seconds.
double FirstSound(const std::vector<float>& stereo, double from) {
  // The start is given in seconds and turned into a frame, and the left sample of each frame is
  // read. The result is -1 if nothing is loud enough before the end.
  for (size_t i = size_t(std::llround(from * kRate)); 2 * i < stereo.size(); ++i)
    if (std::fabs(stereo[2 * i]) > 1e-3) return static_cast<double>(i) / kRate;
  return -1;
}
double FirstSilence(const std::vector<float>& stereo, double from) {
  // The first of 48 frames (1 ms) in a row of silence.
  size_t run = 0;
  for (size_t i = size_t(std::llround(from * kRate)); 2 * i < stereo.size(); ++i) {
    // A tone passes through zero twice in each period, so one quiet sample means nothing. Any
    // louder sample sets the count back to 0.
    run = std::fabs(stereo[2 * i]) < 1e-6 ? run + 1 : 0;
    // The run began 47 frames before the one that completes it, and that beginning is the moment
    // wanted.
    if (run == 48) return static_cast<double>(i - 47) / kRate;
  }
  return -1;
}

TEST(MovieRenderer, SoundBoundariesLieWithinTwoMilliseconds) {
  auto movie = Wav();
  movie->Track(1)->InsertEmptySegment(0.5, 0.5);
  // With the gap the movie lasts 2.5 s. The deletion asks for 10 s from 1.75 s on, more than there
  // is, and so cuts everything to the end.
  movie->Track(1)->DeleteTrackSegment(1.75, 10);
  auto offset = Aiff();
  // Offsets are set in the movie's units, so the seconds are converted by the movie itself.
  offset->Track(1)->SetTimeOffset(offset->ToUnits(0.25));
  MovieRenderer gap(movie), late(offset);
  const auto a = Render(gap, 0, 2.0), b = Render(late, 0, 1.0);
  // Each search starts in the state before the change it looks for: 0.3 s lies in the first tone,
  // 0.6 s in the gap and 1.2 s in the second tone. Starting in the wrong state would report the
  // starting point.
  EXPECT_NEAR(FirstSilence(a, 0.3), 0.5, 0.002);
  EXPECT_NEAR(FirstSound(a, 0.6), 1.0, 0.002);
  EXPECT_NEAR(FirstSilence(a, 1.2), 1.75, 0.002);
  EXPECT_NEAR(FirstSound(b, 0), 0.25, 0.002);
}

TEST(MovieRenderer, VolumesChangedBetweenBuffersAreHeard) {
  auto movie = Wav();
  MovieRenderer renderer(movie);
  std::vector<float> buffer(2 * 9600);
  // A buffer of 9600 frames lasts 0.2 s, and the calls below move on by the same 0.2 s, so they
  // follow one another as in play.
  auto level = [&](double at) {
    renderer.RenderAudio(at, kRate, 2, 9600, buffer.data());
    return Rms(buffer, 0, 0.2);
  };
  const double unity = kSineAmplitude / std::sqrt(2.0);
  EXPECT_NEAR(level(0.2), unity, 0.05 * unity);
  movie->Track(1)->SetVolume(0);  // no Refresh: volumes are read for every buffer
  EXPECT_LT(level(0.4), 1e-6);
  movie->Track(1)->SetVolume(512);
  EXPECT_NEAR(level(0.6), 2 * unity, 0.1 * unity);
  SetVolumeMBS(movie, 128);
  // Back at unity: 512 / 256 for the track times 128 / 256 for the movie is 1.
  EXPECT_NEAR(level(0.8), unity, 0.05 * unity);
}

TEST(MovieRenderer, SoundAndPicturesRunOnWorkersWhileTheMovieIsEdited) {
  // A sound thread and a picture thread as a player runs them, while the GUI side moves the mixer,
  // edits the movie and refreshes. Under a thread sanitizer this shows any race.
  auto movie = Wav();
  // The sound fills the first 2 s and the pictures the next 2 s, so both threads go round a movie
  // of 4 s.
  movie->AppendMovieSegment(RedGreen(), 0, 2);
  MovieRenderer renderer(movie);
  std::atomic<bool> stop{false};
  std::atomic<int> buffers{0}, frames{0};
  std::thread sound([&] {
    std::vector<float> buffer(2 * 1024);
    // The position wraps after 4 x 48000 frames, so the thread keeps reading inside the movie
    // however long it runs.
    for (int64_t n = 0; !stop; n += 1024, ++buffers)
      renderer.RenderAudio(static_cast<double>(n % (4 * kRate)) / kRate, kRate, 2, 1024, buffer.data());
  });
  std::thread pictures([&] {
    // The times go from 0 to 3.96 s in steps of one frame at 25 a second and then start again.
    for (int i = 0; !stop; ++i, ++frames) renderer.FrameAt((i % 100) / 25.0);
  });
  // Ends as soon as both threads have done a fair amount of work, and after 200 rounds of 5 ms,
  // about a second, in any case.
  for (int i = 0; i < 200 && (buffers < 50 || frames < 20); ++i) {
    movie->Track(1)->SetVolume(i % 512);
    SetVolumeMBS(movie, 256 - i % 256);
    if (i % 20 == 0) {
      movie->Track(2)->SetLayer(i);
      // Volumes take effect without this, but a new layer needs a new snapshot, which is taken
      // here while both threads are using the renderer.
      renderer.Refresh();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The flag has to be set before the joins, or the threads would run on and the joins would never
  // return. Both threads use local variables of this test by reference and must end before it
  // does.
  stop = true;
  sound.join();
  pictures.join();
  EXPECT_GT(buffers.load(), 0);
  EXPECT_GT(frames.load(), 0);
}

TEST(MovieRenderer, ChannelsAreSpreadMixedAndLimited) {
  // Mono comes out on both channels at full level; mono output takes the mean.
  MovieRenderer mono(Aiff());
  EXPECT_EQ(mono.NaturalChannelCount(), 1);
  // The rate reported is the file's own, not the one the sound is rendered at.
  EXPECT_EQ(mono.NaturalSampleRate(), 22050);
  const auto stereo = Render(mono, 0, 1);
  for (size_t i = 0; i < stereo.size(); i += 2) ASSERT_EQ(stereo[i], stereo[i + 1]);
  EXPECT_NEAR(ToneAmplitude(stereo, 0.1, 0.9, 330), kMonoAmplitude, 0.01);
  MovieRenderer wav(Wav());
  EXPECT_EQ(wav.NaturalChannelCount(), 2);
  const auto one = Render(wav, 0, 1, 1);
  // Both channels carry the same tone, so their mean keeps its level. Adding them instead would
  // give about 0.177.
  EXPECT_NEAR(ToneAmplitude(one, 0.1, 0.9, 550, 1), kSineAmplitude, 0.01);
  // Far too loud: the sum stops at full scale.
  auto loud = Wav();
  // Twenty times unity would bring the tone to 0.0884 x 20 = 1.77, well past full scale.
  SetVolumeMBS(loud, 256 * 20);
  MovieRenderer limited(loud);
  const auto clipped = Render(limited, 0, 1);
  float peak = 0;
  for (float x : clipped) peak = std::max(peak, std::fabs(x));
  EXPECT_EQ(peak, 1.0f);
  // No sound at all.
  auto silent = EditableMovie::New();
  AddStill(silent, kRed, 8, 8, 1);
  MovieRenderer none(silent);
  EXPECT_FALSE(none.HasSound());
  // With no sound in the movie there is no rate to report, so callers have to be ready for 0.
  EXPECT_EQ(none.NaturalSampleRate(), 0);
  EXPECT_TRUE(wav.HasSound());
}

TEST(MovieRenderer, MoreThanTwoChannelsAreDownmixed) {
  // Six channels of one 440 Hz tone: both output channels carry it, below full scale.
  const std::string path = tessatest::MediaFixtureFolder() + "/surround.wav";
  std::string errors;
  ASSERT_EQ(tessatest::RunProgram(
                tessatest::FfmpegPath(),
                {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=1",
                 "-af", "pan=5.1|c0=c0|c1=c0|c2=c0|c3=c0|c4=c0|c5=c0", "-c:a", "pcm_s16le", path},
                nullptr, &errors),
            0)
      << errors;
  auto movie = OpenMovieFile(path);
  ASSERT_NE(movie, nullptr);
  MovieRenderer renderer(movie);
  // Six channels in the file still count as two, the number a player should open its output with.
  EXPECT_EQ(renderer.NaturalChannelCount(), 2);
  const auto out = Render(renderer, 0, 1);
  EXPECT_EQ(DominantTone(out, 0.1, 0.9), 440);
  EXPECT_GT(ToneAmplitude(out, 0.1, 0.9, 440), 0.05);
  double right = 0;
  // The odd samples are the right channel, which the tone checks above do not look at.
  for (size_t i = 1; i < out.size(); i += 2) right = std::max(right, double(std::fabs(out[i])));
  EXPECT_GT(right, 0.05);
  EXPECT_LT(right, 1.0);
}

TEST(MovieRenderer, ASeekGivesTheSamplesOfOneRun) {
  // Compressed sound (AAC in MP4, MPEG audio in a program stream), a resampled span at speed 1.5,
  // and PCM at another rate.
  for (MediaFixture fixture : {MediaFixture::H264AacMp4, MediaFixture::MpegProgramStream}) {
    SCOPED_TRACE(tessatest::MediaFixtureName(fixture));
    auto movie = FileMovie(fixture);
    auto wav = Wav();
    // One second from 0.5 s on is squeezed into 2/3 s, so speed 1.5 holds from 0.5 to about 1.167
    // s. The WAV is added afterwards and so keeps its own speed.
    movie->ScaleMovieSegment(0.5, 1, 1.0 / 1.5);
    movie->NewSoundTrack()->InsertSoundTrackSegment(wav->SoundTrack(1), 0, 2, 0);
    MovieRenderer one(movie), pieces(movie), seeker(movie);
    // The whole 2 s in a single buffer is the reference; the next line renders the same in 96
    // buffers of 1000 frames. Where the buffers are cut must not be heard.
    const auto whole = Render(one, 0, 2, 2, 96000);
    const auto small = Render(pieces, 0, 2, 2, 1000);
    ASSERT_EQ(whole.size(), small.size());
    double worst = 0;
    for (size_t i = 0; i < whole.size(); ++i) worst = std::max(worst, double(std::fabs(whole[i] - small[i])));
    EXPECT_LT(worst, 1e-6);
    ResetSoundDecoders();
    // The places jump back and forth: after the fast span, inside it, near the start and near the
    // end. None continues the one before it.
    for (double at : {1.2345, 0.61, 0.0421, 1.9}) {
      SCOPED_TRACE(at);
      // Rounded to a whole frame, so the piece lines up with the reference: 0.0421 s is frame
      // 2020.8 and becomes 2021. A start between two frames would give different samples.
      const int64_t first = std::llround(at * kRate);
      std::vector<float> part(2 * 3000);
      seeker.RenderAudio(static_cast<double>(first) / kRate, kRate, 2, 3000, part.data());
      double diff = 0;
      for (size_t i = 0; i < part.size() && size_t(2 * first) + i < whole.size(); ++i)
        diff = std::max(diff, double(std::fabs(part[i] - whole[size_t(2 * first) + i])));
      // Wider than the 1e-6 allowed between the two runs, since here decoding begins in the middle
      // of the file.
      EXPECT_LT(diff, 1e-4);
    }
  }
}

TEST(MovieRenderer, AFileCutShortPlaysWhatItHasThenSilence) {
  // The WAV's header still promises 2 s, but only the first second of samples is there.
  const std::string whole = tessatest::MediaFixturePath(MediaFixture::Wav);
  const std::string cut = tessatest::MediaFixtureFolder() + "/cut_short.wav";
  std::filesystem::copy_file(whole, cut, std::filesystem::copy_options::overwrite_existing);
  // The header takes 44 bytes, and a second is 44100 frames of two 16-bit samples, 4 bytes each.
  // That leaves 176444 bytes.
  std::filesystem::resize_file(cut, 44 + 44100 * 4);
  auto movie = OpenMovieFile(cut);
  ASSERT_NE(movie, nullptr);
  MovieRenderer renderer(movie);
  const auto out = Render(renderer, 0, 2);
  EXPECT_NEAR(ToneAmplitude(out, 0.1, 0.9, 550), kSineAmplitude, 0.1 * kSineAmplitude);
  EXPECT_LT(Rms(out, 1.1, 1.9), 1e-4);
}

TEST(MovieRenderer, SoundAtItsOwnRatePassesSampleForSample) {
  // The 16-bit file as ffmpeg decodes it, and the renderer at the file's rate and unity volume.
  std::string raw, errors;
  // The trailing "-" sends the decoded samples to standard output, which is collected in `raw`.
  ASSERT_EQ(tessatest::RunProgram(tessatest::FfmpegPath(),
                                  {"-v", "error", "-i", tessatest::MediaFixturePath(MediaFixture::Wav), "-f",
                                   "s16le", "-acodec", "pcm_s16le", "-"},
                                  &raw, &errors),
            0)
      << errors;
  std::vector<int16_t> samples(raw.size() / 2);
  // Copied as bytes, because a string's storage is not made of 16-bit values. The samples are
  // little-endian and are taken over as they stand, so the machine must be little-endian too.
  std::memcpy(samples.data(), raw.data(), samples.size() * 2);
  MovieRenderer renderer(Wav());
  std::vector<float> out(samples.size());
  const int32_t frames = static_cast<int32_t>(samples.size() / 2);
  // Buffers of 4410 frames, a tenth of a second; the last one is cut to what remains.
  for (int32_t at = 0; at < frames; at += 4410)
    renderer.RenderAudio(at / 44100.0, 44100, 2, std::min(4410, frames - at), out.data() + 2 * at);
  // Mismatches are counted and reported once, as a fault in the mixing would otherwise print a
  // failure for nearly every sample. A 16-bit value divided by 32768 fits a float exactly, so
  // multiplying it back must give the same number.
  int32_t mismatches = 0;
  for (size_t i = 0; i < samples.size(); ++i)
    if (std::lround(out[i] * 32768.0f) != samples[i]) ++mismatches;
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
