#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "assembly/MyQT.h"
#include "assembly/TitleCardTrack.h"
#include "model/TitleSettingsClass.h"
#include "platform/core/Graphics.h"
#include "platform/core/Picture.h"
#include "platform/media/Media.h"
#include "platform/media/Movie.h"
#include "platform/media/MovieFile.h"
#include "platform/media/MovieRenderer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Timer.h"
#include "services/Globals.h"
#include "support/MediaFixtures.h"
#include "support/MenuDriver.h"

namespace platform {
// What the key watcher does when the user presses Esc or Ctrl+. (platform/ui/KeyTracking.cpp).
void NoteUserCancel();
}  // namespace platform

namespace {

using platform::Color;
using platform::EditableMovie;
using platform::EditableMoviePtr;
using platform::PicturePtr;

const Color kBlue(0, 0, 200);
const Color kWhite(255, 255, 255);

TitleSettingsClassPtr Card(int32_t style, const std::string& text = "Title") {
  auto s = std::make_shared<TitleSettingsClass>();
  s->stylenum = style;
  s->text = text;
  s->font = "Helvetica";
  s->bcolor = kBlue;
  s->fcolor = kWhite;
  return s;
}

// The pictures of a card's track in order: each one's length in units of 1/600 s and its picture.
struct Samples {
  std::vector<int64_t> units;
  std::vector<std::shared_ptr<const platform::StoredPicture>> pictures;
  PicturePtr Picture(size_t i) const { return pictures.at(i)->Decode(); }
};
Samples SamplesOf(const platform::QTTrackPtr& track) {
  Samples result;
  for (const platform::TrackSegment& segment : track->Segments())
    if (segment.media && segment.media->GetKind() == platform::Media::Kind::Pictures)
      for (const auto& sample : segment.media->PictureSamples()) {
        EXPECT_EQ(segment.media->TimeScale(), 600);
        result.units.push_back(sample.duration);
        result.pictures.push_back(sample.picture);
      }
  return result;
}

// A run-length list of sample lengths: {length, count}...
std::vector<int64_t> Runs(std::initializer_list<std::pair<int64_t, int32_t>> runs) {
  std::vector<int64_t> units;
  for (const auto& [length, count] : runs) units.insert(units.end(), count, length);
  return units;
}

int64_t Sum(const std::vector<int64_t>& v) {
  int64_t total = 0;
  for (int64_t x : v) total += x;
  return total;
}

bool Near(const Color& a, const Color& b, int tolerance = 40) {
  return std::abs(int(a.Red) - int(b.Red)) <= tolerance &&
         std::abs(int(a.Green) - int(b.Green)) <= tolerance &&
         std::abs(int(a.Blue) - int(b.Blue)) <= tolerance;
}

// Pixels of the picture near the colour, in the rectangle.
int CountNear(const PicturePtr& p, const Color& c, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
              int tolerance = 40) {
  int n = 0;
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = x0; x < x1; ++x) n += Near(p->Pixel(x, y), c, tolerance) ? 1 : 0;
  return n;
}
int CountNear(const PicturePtr& p, const Color& c) {
  return CountNear(p, c, 0, 0, p->Width(), p->Height());
}
// The leftmost column holding a pixel near the colour; -1 when none.
int32_t LeftmostNear(const PicturePtr& p, const Color& c) {
  for (int32_t x = 0; x < p->Width(); ++x)
    for (int32_t y = 0; y < p->Height(); ++y)
      if (Near(p->Pixel(x, y), c)) return x;
  return -1;
}
// The topmost row holding a pixel near the colour; -1 when none.
int32_t TopmostNear(const PicturePtr& p, const Color& c) {
  for (int32_t y = 0; y < p->Height(); ++y)
    for (int32_t x = 0; x < p->Width(); ++x)
      if (Near(p->Pixel(x, y), c)) return y;
  return -1;
}

class TitleCards : public ::testing::Test {
 protected:
  void SetUp() override {
    savedFPS = Globals::defaultFPS;
    Globals::defaultFPS = 30;
    platform::UserCancelled();  // no cancel left over from elsewhere
  }
  void TearDown() override { Globals::defaultFPS = savedFPS; }

  // Renders the card alone into a new movie at 0, 160 x 120; the result, and the card's track.
  double Render(const TitleSettingsClassPtr& s, Samples& samples, bool* cancelled = nullptr) {
    movie = EditableMovie::New();
    const double seconds = MyQT::MyQT_AddTitleCard(movie, -1, s, 0.0, 160, 120, cancelled);
    if (movie->TrackCount() != 1) {
      ADD_FAILURE() << "no card track";
      return seconds;
    }
    samples = SamplesOf(movie->Track(1));
    EXPECT_EQ(movie->Track(1)->DurationUnits(), Sum(samples.units)) << "the track lasts its pictures";
    return seconds;
  }

  EditableMoviePtr movie;
  int32_t savedFPS = 30;
};

// ---- How long each picture of a card lasts ----

TEST_F(TitleCards, StaticCardPicturesLastTheTitleAndItsFades) {
  const double nan = std::nan("");
  const struct {
    const char* what;
    double titlelen;
    int32_t fadein, fadeout;
    double leadin, leadout;
    int32_t fps;
    std::vector<int64_t> units;
    double seconds;
  } cases[] = {
      {"no lead or fade: one picture", 4.0, 0, 0, 0, 0, 30, Runs({{2400, 1}}), 4.0},
      {"leads around the card", 4.0, 0, 0, 1.0, 0.5, 30, Runs({{600, 1}, {2400, 1}, {300, 1}}), 5.5},
      {"both fades lie inside titlelen", 4.0, 20, 20, 1.0, 0.5, 30,
       Runs({{600, 1}, {20, 20}, {1580, 1}, {20, 21}, {300, 1}}), 5.5},
      {"a fade-in alone", 4.0, 20, 0, 0, 0, 30, Runs({{20, 20}, {2000, 1}}), 4.0},
      {"a fade-out alone adds N + 1 pictures", 4.0, 0, 20, 0, 0, 30, Runs({{1980, 1}, {20, 21}}), 4.0},
      {"both fades use the longer count", 4.0, 10, 20, 0, 0, 30, Runs({{20, 20}, {1580, 1}, {20, 21}}), 4.0},
      {"frames of 1/25 s", 4.0, 0, 20, 0, 0, 25, Runs({{1896, 1}, {24, 21}}), 4.0},
      {"a titlelen too short for the fades drops them", 1.0, 20, 20, 0, 0, 30, Runs({{600, 1}}), 1.0},
      {"a titlelen of 0 shows one frame", 0.0, 0, 0, 0, 0, 30, Runs({{20, 1}}), 1.0 / 30},
      {"a negative titlelen shows one frame", -3.0, 20, 0, 0, 0, 30, Runs({{20, 1}}), 1.0 / 30},
      {"a titlelen that is no number shows one frame", nan, 0, 0, 0, 0, 30, Runs({{20, 1}}), 1.0 / 30},
      {"a negative or NaN lead adds nothing", 2.0, 0, 0, -1.0, nan, 30, Runs({{1200, 1}}), 2.0},
      {"a fade longer than any titlelen", 4.0, 0, INT32_MAX, 0, 0, 30, Runs({{2400, 1}}), 4.0},
  };
  for (int32_t style : {0, 1}) {
    for (const auto& c : cases) {
      Globals::defaultFPS = c.fps;
      TitleSettingsClassPtr s = Card(style);
      s->titlelen = c.titlelen;
      s->fadein = c.fadein;
      s->fadeout = c.fadeout;
      s->leadin = c.leadin;
      s->leadout = c.leadout;
      Samples samples;
      const double seconds = Render(s, samples);
      EXPECT_EQ(samples.units, c.units) << c.what << ", style " << style;
      EXPECT_NEAR(seconds, c.seconds, 1e-9) << c.what << ", style " << style;
      EXPECT_EQ(Sum(samples.units), std::llround(seconds * 600)) << c.what;
    }
  }
}

TEST_F(TitleCards, CrawlFramesFollowTitlelenAndTheEndFreeze) {
  const struct {
    const char* what;
    double titlelen, freeze;
    int32_t fadein, fadeout;
    double leadin, leadout;
    int32_t fps;
    std::vector<int64_t> units;
  } cases[] = {
      {"4 s at 30 frames a second", 4.0, 0, 0, 0, 0, 0, 30, Runs({{20, 120}})},
      {"4 s at 25 frames a second", 4.0, 0, 0, 0, 0, 0, 25, Runs({{24, 100}})},
      {"the end freeze holds the last frame", 1.0, 2.0, 0, 0, 0, 0, 30, Runs({{20, 30}, {1200, 1}})},
      {"a negative freeze adds none", 1.0, -2.0, 0, 0, 0, 0, 30, Runs({{20, 30}})},
      {"a fade-in changes nothing", 1.0, 0, 20, 0, 0, 0, 30, Runs({{20, 30}})},
      {"fade-out and leads", 1.0, 0.5, 0, 5, 1.0, 2.0, 30,
       Runs({{600, 1}, {20, 30}, {300, 1}, {20, 6}, {1200, 1}})},
      {"trunc drops part of a frame", 1.01, 0, 0, 0, 0, 0, 30, Runs({{20, 30}})},
      {"a titlelen below one frame still crawls one frame", 0.01, 0, 0, 0, 0, 0, 30, Runs({{20, 1}})},
      {"a titlelen of 0 still crawls one frame", 0.0, 1.0, 0, 3, 0, 0, 30,
       Runs({{20, 1}, {600, 1}, {20, 4}})},
  };
  for (const auto& c : cases) {
    Globals::defaultFPS = c.fps;
    TitleSettingsClassPtr s = Card(2, "One\rTwo");
    s->titlelen = c.titlelen;
    s->optiondbl1 = c.freeze;
    s->fadein = c.fadein;
    s->fadeout = c.fadeout;
    s->leadin = c.leadin;
    s->leadout = c.leadout;
    Samples samples;
    const double seconds = Render(s, samples);
    EXPECT_EQ(samples.units, c.units) << c.what;
    EXPECT_NEAR(seconds, Sum(c.units) / 600.0, 1e-9) << c.what;
  }
}

TEST_F(TitleCards, TypeOnTypesEveryCharacterThenHolds) {
  const struct {
    const char* what;
    std::string text;
    double titlelen, freeze;
    int32_t fadeout;
    std::vector<int64_t> units;
  } cases[] = {
      {"five characters in 4 s", "Hello", 4.0, 0, 0, Runs({{480, 5}})},
      {"two lines: the break takes a turn without a picture", "ab\rcd", 5.0, 0, 0, Runs({{600, 4}})},
      {"the fade-out comes out of titlelen", "Hello", 4.0, 0, 20, Runs({{400, 5}, {20, 21}})},
      {"the end freeze", "Hello", 4.0, 1.5, 0, Runs({{480, 5}, {900, 1}})},
      {"a text that ends with a break", "abc\r", 4.0, 1.0, 0, Runs({{600, 3}, {600, 1}})},
      {"an empty text shows the background for the typing time", "", 4.0, 1.0, 0,
       Runs({{2400, 1}, {600, 1}})},
      {"an empty text with a fade-out", "", 4.0, 0, 20, Runs({{2000, 1}, {20, 21}})},
      {"only line breaks type nothing", "\r\r", 3.0, 0, 0, Runs({{1800, 1}})},
      {"a titlelen too short for the fade drops it", "ab", 0.5, 0, 20, Runs({{150, 2}})},
      {"a titlelen of 0 types in one frame", "ab", 0.0, 0, 0, Runs({{10, 2}})},
      {"many characters in little time last one unit each", std::string(100, 'x'), 0.05, 0, 0,
       Runs({{1, 100}})},
  };
  for (const auto& c : cases) {
    TitleSettingsClassPtr s = Card(3, c.text);
    s->titlelen = c.titlelen;
    s->optiondbl1 = c.freeze;
    s->fadeout = c.fadeout;
    Samples samples;
    const double seconds = Render(s, samples);
    EXPECT_EQ(samples.units, c.units) << c.what;
    EXPECT_NEAR(seconds, Sum(c.units) / 600.0, 1e-9) << c.what;
  }
}

TEST_F(TitleCards, TypeOnHoldsTheFinishedTextAndTypesFromItsFinalPlace) {
  TitleSettingsClassPtr s = Card(3, "Hi there\r");
  s->size = 4;  // 120 / 10 = 12 points: the line fits
  s->titlelen = 9.0;
  s->optiondbl1 = 2.0;
  Samples samples;
  Render(s, samples);
  ASSERT_EQ(samples.units.size(), 9u);  // eight characters, then the freeze
  // The freeze shows what the last typing picture shows: the finished line, not a blank turn.
  EXPECT_EQ(samples.pictures[8], samples.pictures[7]);
  EXPECT_GT(CountNear(samples.Picture(8), kWhite), 0);
  // The first character stands where the finished centred line begins.
  const int32_t first = LeftmostNear(samples.Picture(0), kWhite);
  const int32_t finished = LeftmostNear(samples.Picture(7), kWhite);
  ASSERT_GE(first, 0);
  EXPECT_EQ(first, finished);
  EXPECT_GT(first, 10);  // centred, not at the left margin
}

TEST_F(TitleCards, TypeOnTypesEveryWrappedLine) {
  // Too large for 160 x 120 at its own size: the text is made smaller and still wraps.
  TitleSettingsClassPtr s = Card(3, "aaaa bbbb cccc dddd eeee ffff gggg");
  s->size = 12;
  s->titlelen = 3.4;
  Samples samples;
  Render(s, samples);
  platform::Picture probe(160, 1);
  int32_t points = TitleCardTrack::PointSize(*s, 120);
  const std::vector<std::string> lines =
      TitleCardTrack::FitLines(s->text, probe.Graphics(), *s, true, points, 160, 108);
  ASSERT_GT(lines.size(), 1u);
  // One picture per character of every wrapped line, the joining spaces that begin a line included.
  size_t characters = 0;
  for (const std::string& line : lines) characters += line.size();
  EXPECT_EQ(samples.units.size(), characters);
}

// ---- Tracks, layers, sizes and placement ----

TEST_F(TitleCards, TheDispatcherPicksTheRendererByStyle) {
  for (int32_t style : {-1, 4, 99}) {
    movie = EditableMovie::New();
    int32_t index = -1;
    EXPECT_EQ(MyQT::MyQT_AddTitleCard(movie, index, Card(style), 0.0, 160, 120), 0.0) << style;
    EXPECT_EQ(movie->TrackCount(), 0) << style;
  }
  EXPECT_EQ(MyQT::MyQT_AddTitleCard(movie, -1, nullptr, 0.0, 160, 120), 0.0);

  // Each style gives the length its renderer makes; a crawl of 0.99 s drops part of a frame.
  const struct {
    int32_t style;
    double seconds;
  } cases[] = {{0, 0.99}, {1, 0.99}, {2, 29 / 30.0}, {3, 0.99}};
  for (const auto& c : cases) {
    movie = EditableMovie::New();
    TitleSettingsClassPtr s = Card(c.style, "ABC");
    s->titlelen = 0.99;
    int32_t index = -1;
    EXPECT_NEAR(MyQT::MyQT_AddTitleCard(movie, index, s, 0.0, 160, 120), c.seconds, 1e-9) << c.style;
    EXPECT_EQ(index, -1) << "the caller's index stays";
    EXPECT_EQ(movie->TrackCount(), 1) << c.style;
  }
}

TEST_F(TitleCards, ACardComesInFrontOfEveryTrackAndStartsAtItsTime) {
  using Renderer = double (*)(const EditableMoviePtr&, int32_t&, const TitleSettingsClassPtr&, double,
                              int32_t, int32_t, bool*);
  const struct {
    int32_t style;
    Renderer renderer;
  } renderers[] = {
      {0, MyQT::MYQT_TitleCard_Static}, {2, MyQT::MyQT_TitleCard_Crawl}, {3, MyQT::MyQT_TitleCard_TypeOn}};
  const struct {
    double start;
    int64_t offset;
  } starts[] = {{2.5, 1500}, {0.0015, 0}, {-1.0, 0}};
  for (const auto& r : renderers) {
    for (const auto& st : starts) {
      movie = EditableMovie::New();
      movie->NewVideoTrack(160, 120)->SetLayer(0);
      movie->NewSoundTrack()->SetLayer(3);
      int32_t index = 7;  // any index asks for a new track
      const double seconds = r.renderer(movie, index, Card(r.style), st.start, 160, 120, nullptr);
      ASSERT_EQ(movie->TrackCount(), 3);
      EXPECT_EQ(index, 3);
      EXPECT_EQ(movie->Track(1)->Layer(), 1);
      EXPECT_EQ(movie->Track(2)->Layer(), 4);
      EXPECT_EQ(movie->Track(3)->Layer(), 0);
      EXPECT_EQ(movie->Track(3)->TimeOffset(), st.offset) << r.style << " at " << st.start;
      EXPECT_NEAR(movie->Track(3)->Duration(), seconds + st.offset / 600.0, 1e-9);
    }
  }
}

TEST_F(TitleCards, ACardWithoutATrackLeavesTheMovieAlone) {
  for (int32_t style : {0, 1, 2, 3}) {
    for (auto size : {std::pair{0, 120}, std::pair{160, 0}, std::pair{-5, -5}}) {
      movie = EditableMovie::New();
      movie->NewVideoTrack(160, 120)->SetEnabled(false);  // the movie has no size of its own
      movie->Track(1)->SetLayer(2);
      EXPECT_EQ(MyQT::MyQT_AddTitleCard(movie, -1, Card(style), 1.0, size.first, size.second), 0.0) << style;
      EXPECT_EQ(movie->TrackCount(), 1) << style;
      EXPECT_EQ(movie->Track(1)->Layer(), 2) << style;
    }
    EXPECT_EQ(MyQT::MyQT_AddTitleCard(nullptr, -1, Card(style), 1.0, 160, 120), 0.0);
  }
}

// A card is drawn at the caller's (the program's output) size, not at the size of the clips laid
// before it, so the title editor's preview and the program show the same card.
TEST_F(TitleCards, EveryCardTakesTheCallersSize) {
  for (int32_t style : {0, 1, 2, 3}) {
    movie = EditableMovie::New();
    movie->NewVideoTrack(320, 240);
    MyQT::MyQT_AddTitleCard(movie, -1, Card(style), 0.0, 640, 480);
    const platform::QTTrackPtr card = movie->Track(2);
    ASSERT_TRUE(card) << style;
    EXPECT_EQ(card->Width(), 640) << style;
    EXPECT_EQ(card->Height(), 480) << style;
  }
}

TEST_F(TitleCards, ALowerThirdOverTheNextClipIsABandAboveTheBottom) {
  TitleSettingsClassPtr s = Card(1, "One\rTwo");
  s->size = 4;
  s->editmode = 1;
  movie = EditableMovie::New();
  MyQT::MyQT_AddTitleCard(movie, -1, s, 0.0, 640, 480);
  ASSERT_EQ(movie->TrackCount(), 1);
  // The band's height comes from the height of a line in the card's font.
  PicturePtr scratch = platform::NewPicture(10, 1, 32);
  scratch->Graphics().SetTextFont(s->font);
  scratch->Graphics().SetTextSize(static_cast<int32_t>(s->fontpointsize(480)));
  const int32_t PH = static_cast<int32_t>(scratch->Graphics().StringHeight("O", 9999) * 2 + 480 / 40.0);
  const platform::QTTrackPtr band = movie->Track(1);
  EXPECT_EQ(band->Width(), 640);
  EXPECT_EQ(band->Height(), PH);
  EXPECT_EQ(band->Box(), (platform::TrackBox{0, static_cast<int32_t>(480 - PH - 480 / 18.0), 640, PH}));

  // Before the next clip the same card fills the frame, its first line at 85 % of the height.
  s->editmode = 0;
  Samples samples;
  Render(s, samples);
  EXPECT_EQ(movie->Track(1)->Height(), 120);
  const PicturePtr frame = samples.Picture(0);
  EXPECT_GE(TopmostNear(frame, kWhite), 60);
  EXPECT_LT(TopmostNear(frame, kWhite), 102);
}

TEST_F(TitleCards, ACentredTitleRecordsItsFirstBaseline) {
  PicturePtr scratch = platform::NewPicture(10, 1, 32);
  platform::Graphics& g = scratch->Graphics();
  const struct {
    const char* text;
    int32_t extraLines;
  } cases[] = {{"One", 0}, {"One\rTwo\rThree", 2}};
  for (const auto& c : cases) {
    TitleSettingsClassPtr s = Card(0, c.text);
    s->EDL_fcpOriginValue = 99;
    g.SetTextFont(s->font);
    g.SetTextSize(static_cast<int32_t>(s->fontpointsize(120)));
    const int32_t T = g.TextHeight();
    const int32_t y0 = static_cast<int32_t>(60 - T * c.extraLines / 2.0 + T / 3.0);
    Samples samples;
    Render(s, samples);
    EXPECT_DOUBLE_EQ(s->EDL_fcpOriginValue, (y0 - 60) / 120.0) << c.text;
  }
  // Other styles leave it alone.
  TitleSettingsClassPtr lower = Card(1);
  lower->EDL_fcpOriginValue = 99;
  Samples samples;
  Render(lower, samples);
  EXPECT_EQ(lower->EDL_fcpOriginValue, 99);
}

// ---- What the cards show ----

TEST_F(TitleCards, AStaticCardFadesFromItsBackgroundToTheTextAndBack) {
  TitleSettingsClassPtr s = Card(0, "TITLE");
  s->size = 4;
  s->fadein = s->fadeout = 10;
  s->leadin = 1.0;
  s->titlelen = 2.0;
  Samples samples;
  Render(s, samples);
  ASSERT_EQ(samples.units.size(), 1u + 10 + 1 + 11);
  const PicturePtr lead = samples.Picture(0);
  const PicturePtr card = samples.Picture(11);
  const PicturePtr halfway = samples.Picture(5);  // fade-in step 5 of 10
  EXPECT_EQ(CountNear(lead, kWhite), 0);
  EXPECT_EQ(lead->Pixel(80, 60), kBlue);
  const int text = CountNear(card, kWhite, 0, 40, 160, 80);
  EXPECT_GT(text, 20);
  EXPECT_EQ(card->Pixel(2, 2), kBlue);
  EXPECT_EQ(CountNear(halfway, kWhite, 0, 40, 160, 80, 5), 0);
  EXPECT_GT(CountNear(halfway, Color(128, 128, 228), 0, 40, 160, 80), 0);
  // The fade-out ends on the plain background.
  EXPECT_EQ(CountNear(samples.Picture(22), kWhite), 0);
  EXPECT_EQ(samples.Picture(12)->Pixel(2, 2), kBlue);

  // A gradient background is still the background colour all over.
  s->bgrad = true;
  s->fadein = s->fadeout = 0;
  s->leadin = 0;
  Render(s, samples);
  EXPECT_EQ(samples.Picture(0)->Pixel(0, 0), kBlue);
  EXPECT_EQ(samples.Picture(0)->Pixel(159, 119), kBlue);
}

// Large sizes and long words stay inside the frame: each style's finished text (the last picture
// of the card; a crawl's halfway) keeps the side margins, and a centred block keeps its top and
// foot inside the frame.
TEST_F(TitleCards, LargeTextStaysInsideTheFrame) {
  const struct {
    int32_t style;
    int32_t size;
    std::string text;
  } cases[] = {
      {0, 10, "Solid"},      {0, 12, "Solid"},          {0, 11, "Solid gold\rtitle card"},
      {1, 12, "Solid"},      {2, 12, "Solid\rgold"},    {3, 12, "Solid"},
      {3, 10, "Solid gold"}, {0, 5, "Extraordinarily"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.style) + " size " + std::to_string(c.size) + " " + c.text);
    TitleSettingsClassPtr s = Card(c.style, c.text);
    s->size = c.size;
    s->optiondbl1 = 1.0;  // a crawl stops with the text in the frame
    Samples samples;
    Render(s, samples);
    ASSERT_FALSE(samples.pictures.empty());
    const PicturePtr p =
        samples.Picture(c.style == 2 ? samples.pictures.size() / 2 : samples.pictures.size() - 1);
    EXPECT_GT(CountNear(p, kWhite), 20) << "the text shows";
    const int32_t x = LeftmostNear(p, kWhite);
    int32_t right = -1;
    for (int32_t col = p->Width() - 1; col >= 0 && right < 0; --col)
      if (CountNear(p, kWhite, col, 0, col + 1, p->Height()) > 0) right = col;
    EXPECT_GE(x, 4) << "inside the left margin";
    EXPECT_LE(right, p->Width() - 5) << "inside the right margin";
    if (c.style == 0) {
      EXPECT_GT(TopmostNear(p, kWhite), 0) << "the block's top inside the frame";
      EXPECT_EQ(CountNear(p, kWhite, 0, p->Height() - 1, p->Width(), p->Height()), 0) << "and its foot";
    }
  }
}

TEST_F(TitleCards, AlignmentPlacesEachLine) {
  const struct {
    int32_t alignment;
    int32_t lo, hi;  // where the line's leftmost pixel may be
  } cases[] = {{1, 8, 11}, {2, 30, 75}, {0, 30, 75}, {3, 76, 152}};
  int32_t centred = -1;
  for (const auto& c : cases) {
    TitleSettingsClassPtr s = Card(0, "Left");
    s->size = 4;
    s->alignment = c.alignment;
    Samples samples;
    Render(s, samples);
    const int32_t x = LeftmostNear(samples.Picture(0), kWhite);
    EXPECT_GE(x, c.lo) << c.alignment;
    EXPECT_LE(x, c.hi) << c.alignment;
    if (c.alignment == 2) centred = x;
    if (c.alignment == 0) EXPECT_EQ(x, centred);
  }
}

TEST_F(TitleCards, ACrawlRisesFromTheBottomAndLeavesOrStops) {
  TitleSettingsClassPtr s = Card(2, "CREDITS");
  s->size = 4;
  s->titlelen = 1.0;
  Samples samples;
  Render(s, samples);
  ASSERT_EQ(samples.units.size(), 30u);
  const int32_t early = TopmostNear(samples.Picture(2), kWhite);
  const int32_t middle = TopmostNear(samples.Picture(15), kWhite);
  EXPECT_GT(early, 90);
  EXPECT_LT(middle, early);
  EXPECT_EQ(TopmostNear(samples.Picture(29), kWhite), -1) << "without a freeze the text has left at the top";

  // With a freeze one line does not move: it stays at the bottom edge.
  s->optiondbl1 = 1.0;
  Render(s, samples);
  ASSERT_EQ(samples.units.size(), 31u);
  EXPECT_EQ(samples.pictures[0], samples.pictures[29]);
  EXPECT_EQ(samples.pictures[30], samples.pictures[29]);
  EXPECT_GT(TopmostNear(samples.Picture(30), kWhite), 100);
}

TEST_F(TitleCards, TransparentCardsAddTheirTextToThePictureUnderneath) {
  // A crawl is laid over the video only in edit mode 1: then its background is black whatever
  // bcolor says. The other renderers take the additive mode whenever the card is transparent.
  const struct {
    int32_t style, editmode;
    bool additive;
    Color background;
  } cases[] = {{0, 0, true, kBlue},          {0, 1, true, kBlue}, {2, 0, false, kBlue},
               {2, 1, true, Color(0, 0, 0)}, {3, 0, true, kBlue}, {3, 1, true, kBlue}};
  for (const auto& c : cases) {
    TitleSettingsClassPtr s = Card(c.style);
    s->transparent = true;
    s->editmode = c.editmode;
    s->fcolor = Color(250, 240, 230);
    Samples samples;
    Render(s, samples);
    const platform::QTTrackPtr card = movie->Track(1);
    EXPECT_EQ(card->GraphicsMode(), c.additive ? platform::kGraphicsModeAddPin : platform::kGraphicsModeCopy)
        << c.style << "/" << c.editmode;
    if (c.additive) EXPECT_EQ(card->GraphicsModeColor(), s->fcolor);
    EXPECT_EQ(card->Layer(), 0);
    EXPECT_EQ(samples.Picture(0)->Pixel(0, 0), c.background) << c.style << "/" << c.editmode;
  }
}

TEST_F(TitleCards, ATransparentCardOverAClipLeavesTheClipAndBrightensItsText) {
  const EditableMoviePtr clip =
      platform::OpenMovieFile(tessatest::MediaFixturePath(tessatest::MediaFixture::RedGreenMov));
  ASSERT_TRUE(clip);
  movie = EditableMovie::New();
  ASSERT_TRUE(movie->AppendMovieSegment(clip, 0, clip->Duration()));
  TitleSettingsClassPtr s = Card(0, "HELLO");
  s->size = 3;
  s->bold = true;
  s->editmode = 1;
  s->transparent = true;
  s->bcolor = Color(0, 0, 0);
  s->titlelen = 1.0;
  const double seconds = MyQT::MyQT_AddTitleCard(movie, -1, s, 0.5, 160, 120);
  EXPECT_DOUBLE_EQ(seconds, 1.0);

  platform::MovieRenderer renderer(movie);
  const PicturePtr before = renderer.FrameAt(0.25);  // red, no card yet
  const PicturePtr during = renderer.FrameAt(0.75);  // red under the card
  const PicturePtr later = renderer.FrameAt(1.25);   // green under the card
  const PicturePtr after = renderer.FrameAt(1.75);   // green, the card is over
  ASSERT_TRUE(before && during && later && after);
  const Color red(255, 0, 0), green(0, 128, 0);  // the fixture's colours
  for (const auto& [frame, colour] : {std::pair{before, red}, {during, red}, {later, green}, {after, green}})
    EXPECT_TRUE(Near(frame->Pixel(5, 5), colour)) << "the card's black adds nothing at the corner";
  EXPECT_EQ(CountNear(before, kWhite), 0);
  EXPECT_GT(CountNear(during, kWhite, 0, 30, 160, 90), 20) << "red plus white text is white";
  EXPECT_GT(CountNear(later, kWhite, 0, 30, 160, 90), 20);
  EXPECT_EQ(CountNear(after, kWhite), 0);

  // The same card made opaque hides the clip behind its black.
  s->transparent = false;
  movie = EditableMovie::New();
  movie->AppendMovieSegment(clip, 0, clip->Duration());
  MyQT::MyQT_AddTitleCard(movie, -1, s, 0.5, 160, 120);
  platform::MovieRenderer opaque(movie);
  EXPECT_TRUE(Near(opaque.FrameAt(0.75)->Pixel(5, 5), Color(0, 0, 0)));
  EXPECT_TRUE(Near(opaque.FrameAt(0.25)->Pixel(5, 5), red));
}

// ---- Cancelling ----

TEST_F(TitleCards, TheCancelKeysStopACardBetweenItsFrames) {
  for (int32_t style : {0, 1, 2, 3}) {
    TitleSettingsClassPtr s = Card(style, "Stop\rhere");
    s->leadin = 1.0;
    s->fadein = 10;  // frames drawn one by one, with events let through between them
    // A cancel pressed before the card began (closing a menu, say) is not the card's.
    platform::NoteUserCancel();
    bool cancelled = false;
    Samples whole;
    Render(s, whole, &cancelled);
    EXPECT_FALSE(cancelled) << style;
    EXPECT_FALSE(whole.units.empty()) << style;

    // Pressed while the card is drawn, it ends the card at its next picture.
    tessatest::RunInJob whileDrawn([] { platform::NoteUserCancel(); });
    Samples samples;
    Render(s, samples, &cancelled);
    EXPECT_TRUE(cancelled) << style;
    EXPECT_LT(samples.units.size(), whole.units.size()) << style;
    EXPECT_FALSE(platform::UserCancelled()) << "the card took the cancel";
  }

  // A cancel that comes while a long crawl is drawn ends it there.
  platform::Timer timer;
  timer.OnAction = [] { platform::NoteUserCancel(); };
  timer.SetPeriod(20);
  timer.SetRunMode(platform::Timer::Mode::Single);
  TitleSettingsClassPtr s = Card(2, "A long crawl");
  s->titlelen = 600.0;
  s->optiondbl1 = 5.0;
  bool cancelled = false;
  Samples samples;
  const double seconds = Render(s, samples, &cancelled);
  EXPECT_TRUE(cancelled);
  EXPECT_LT(samples.units.size(), 18000u);
  EXPECT_NEAR(seconds, Sum(samples.units) / 600.0, 1e-9) << "the track lasts what was made";
  for (int64_t u : samples.units) EXPECT_EQ(u, 20) << "no freeze after a cancel";
}

}  // namespace
