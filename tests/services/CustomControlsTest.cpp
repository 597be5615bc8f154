// The custom controls: the time pill and the level meter painted into pictures and read back by
// pixel, the little slider's volume mapping and the copy-text popup's rows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/ProjectPictures.h"
#include "platform/core/Graphics.h"
#include "platform/core/Picture.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "services/CopyTextPopupClass.h"
#include "services/Globals.h"
#include "services/Language.h"
#include "services/LevelCanvas.h"
#include "services/LittleVSlider.h"
#include "services/PillTextDisplay.h"

namespace {

using platform::Color;

// Pure blue occurs in none of the colours the controls are expected to paint, so a pixel that is
// still blue was left alone.
const Color kBackground{0, 0, 255};
const Color kPillColor{0xC3, 0xCD, 0x94};
// At 42 a channel this lies well below the limit of 120 that DarkColumns uses to recognise text.
const Color kTextColor{0x2A, 0x2A, 0x2A};
const Color kGrey{100, 100, 100};
const Color kWhite{255, 255, 255};

// The fixed colours as start-up sets them.
class ControlsTest : public testing::Test {
 protected:
  // The controls take their frame and highlight colours from these globals while drawing, so they
  // must be set before a test paints anything.
  void SetUp() override {
    Globals::DarkGrey = kGrey;
    Globals::White = kWhite;
    Globals::Black = Color{0, 0, 0};
  }
  // This also runs after a failed ASSERT, so a test that stops halfway still gets its windows
  // closed.
  void TearDown() override {
    for (auto& w : windows_) w->Close();
  }
  // The fixture keeps its own reference to the window, so it outlives the test body and the caller
  // need not close it.
  template <class W>
  std::shared_ptr<W> Make() {
    auto w = platform::NewWindow<W>();
    windows_.push_back(w);
    return w;
  }
  std::vector<platform::WindowPtr> windows_;
};

// The whole picture is filled first, which lets a test detect painting outside a control as well
// as missing paint inside it.
platform::PicturePtr Surface(int32_t w, int32_t h) {
  platform::PicturePtr picture = platform::NewPicture(w, h);
  picture->Graphics().SetForeColor(kBackground);
  picture->Graphics().FillRect(0, 0, w, h);
  return picture;
}

// The horizontal extent of the text's dark pixels in rows y0..y1; {-1, -1} when there are none.
std::pair<int32_t, int32_t> DarkColumns(const platform::Picture& p, int32_t y0, int32_t y1) {
  // Columns run from left to right: first is set once and last moves on with each dark pixel, so
  // gaps between letters do not end the range.
  int32_t first = -1, last = -1;
  for (int32_t x = 0; x < p.Width(); ++x)
    for (int32_t y = y0; y <= y1; ++y) {
      const Color c = p.Pixel(x, y);
      // The frame's grey of 100 also falls below the limit and is therefore excluded by its exact
      // value.
      if (c.Red < 120 && c.Green < 120 && c.Blue < 120 && c != kGrey) {
        if (first < 0) first = x;
        last = x;
      }
    }
  return {first, last};
}

class PillWindow : public platform::Window {
 public:
  PillWindow() : pill(*this) {
    SetBounds(20, 20, 400, 100);
    pill.backcolor = kPillColor;
    pill.forecolor = kTextColor;
  }
  PillTextDisplay pill;
};

// With a control of 183 by 22 the frame spans columns 0 to 182 and rows 0 to 20, which leaves row
// 21 for the light line.
TEST_F(ControlsTest, FixedSquarePillFillsTheControl) {
  auto w = Make<PillWindow>();
  PillTextDisplay& pill = w->pill;
  pill.SetBounds(0, 0, 183, 22);
  pill.textsize = 10;
  pill.rounded = false;
  EXPECT_EQ(pill.apparentwidth(), 40) << "before the first draw";

  // The same probes run with and without text, because a fixed pill must not change its size with
  // its content. They sit near the edges, clear of the centred text.
  for (const std::string text : {"", "12 Clips  0:04:05"}) {
    pill.Settext(text);
    // The surface is larger than the control, so column 185 shows whether the pill spills over its
    // right edge.
    platform::PicturePtr p = Surface(190, 24);
    pill.Draw(p->Graphics());
    EXPECT_EQ(pill.mapparentwidth, 183);
    EXPECT_EQ(pill.lastwidth, 183);
    struct Probe {
      int32_t x, y;
      Color expected;
    };
    for (const Probe& probe : {Probe{0, 0, kGrey}, Probe{182, 0, kGrey}, Probe{0, 20, kGrey},
                               Probe{182, 10, kGrey}, Probe{3, 3, kPillColor}, Probe{180, 18, kPillColor},
                               Probe{5, 21, kWhite},  // the light line under the frame
                               Probe{182, 21, kBackground}, Probe{185, 10, kBackground}}) {
      EXPECT_EQ(p->Pixel(probe.x, probe.y), probe.expected)
          << "'" << text << "' at " << probe.x << "," << probe.y;
    }
    // Rows 2 to 19 stay inside the frame's top and bottom lines.
    const auto [first, last] = DarkColumns(*p, 2, 19);
    if (text.empty()) {
      EXPECT_EQ(first, -1);
    } else {
      ASSERT_GE(first, 0) << "the text is drawn";
      // The middle column of 0 to 182 is 91. The tolerance of 3 allows for rounding and for the
      // blank space at the sides of letters.
      EXPECT_LE(std::abs((first + last) / 2 - 91), 3) << "centred on the control";
    }
  }
}

TEST_F(ControlsTest, FittedPillIsAtLeastFortyWideAndCentred) {
  auto w = Make<PillWindow>();
  PillTextDisplay& pill = w->pill;
  pill.SetBounds(0, 0, 228, 20);
  pill.textsize = 10;
  // From here on the pill's width follows its text instead of the control's bounds.
  pill.variablewidth = true;
  platform::PicturePtr p = Surface(228, 20);
  pill.Draw(p->Graphics());
  EXPECT_EQ(pill.mapparentwidth, 40);
  EXPECT_EQ(pill.apparentwidth(), 40);
  // Empty text: the pill starts 7 pixels left of the centre and is 40 wide.
  EXPECT_EQ(p->Pixel(105, 10), kBackground);
  // 228 / 2 - 7 = 107, so the pill covers columns 107 to 146. The probes keep a few pixels away
  // from both ends, where the shape may curve.
  EXPECT_EQ(p->Pixel(112, 10), kPillColor);
  EXPECT_EQ(p->Pixel(144, 10), kPillColor);
  EXPECT_EQ(p->Pixel(149, 10), kBackground);

  pill.Settext("A title that is far wider than the little control");
  pill.SetBounds(0, 0, 60, 20);
  platform::PicturePtr narrow = Surface(60, 20);
  pill.Draw(narrow->Graphics());
  // The fitted width is not limited to the control: mapparentwidth holds what the text needs,
  // while lastwidth holds the control's own 60.
  EXPECT_GT(pill.mapparentwidth, 60) << "the pill fits the text";
  EXPECT_EQ(pill.lastwidth, 60);
  EXPECT_EQ(narrow->Pixel(0, 2), kPillColor) << "it reaches past both edges";
  EXPECT_EQ(narrow->Pixel(59, 2), kPillColor);
}

class MeterWindow : public platform::Window {
 public:
  MeterWindow() : meter(*this) { SetBounds(20, 20, 200, 300); }
  LevelCanvas meter;
};

TEST_F(ControlsTest, VerticalMeterShowsGreenThenRedAboveTheMark) {
  auto w = Make<MeterWindow>();
  w->meter.SetBounds(0, 0, 10, 255);
  // The bounds are set before opening because the buffer made at opening takes its size from them.
  platform::OpenWindow(w);
  ASSERT_NE(w->meter.buf, nullptr) << "opening makes the buffer";
  EXPECT_EQ(w->meter.buf->Width(), 10);
  EXPECT_EQ(w->meter.buf->Height(), 255);

  struct Case {
    int32_t level;
    int32_t greenFrom;  // first green row
    int32_t redRows;    // rows of red from the bar's top
  };
  const Color grey{200, 200, 200}, green{0, 255, 0}, red{255, 0, 0};
  // At 255 rows, one level is one row. Level 200 leaves 255 - 200 = 55 grey rows on top; level 255
  // fills those same 55 rows with red, since red marks the part above 200.
  for (const Case& c : {Case{0, 255, 0}, Case{200, 55, 0}, Case{255, 0, 55}, Case{300, 0, 55}}) {
    // Assigning value directly and calling draw goes around set(), so the result does not depend
    // on its check for a changed level.
    w->meter.value = c.level;
    platform::PicturePtr p = Surface(10, 255);
    w->meter.draw(p->Graphics());
    // The first and last rows are left out because the frame may cover them; column 5 is well
    // inside the side lines.
    for (int32_t y = 1; y < 254; ++y) {
      Color expected = y >= c.greenFrom ? green : grey;
      if (c.level > 255 && y < 55) expected = red;  // a level above full is clipped, never clamped away
      if (c.level <= 255 && y >= c.greenFrom && y < c.greenFrom + c.redRows) expected = red;
      ASSERT_EQ(p->Pixel(5, y), expected) << "level " << c.level << " row " << y;
    }
    EXPECT_EQ(p->Pixel(0, 100), kGrey) << "framed";
    EXPECT_EQ(p->Pixel(9, 100), kGrey);
  }
}

TEST_F(ControlsTest, MeterRepaintsOnlyWhenTheLevelChanges) {
  auto w = Make<MeterWindow>();
  w->meter.SetBounds(0, 0, 10, 255);
  w->Show();
  platform::YieldToEventLoop();  // the window is on screen, as the recorder's meter is
  w->meter.set(100);
  ASSERT_EQ(w->meter.value, 100);
  const Color marker{1, 2, 3};
  // The marker is planted in the buffer itself: it survives as long as nothing repaints, and it
  // matches no colour of the meter.
  w->meter.buf->SetPixel(5, 5, marker);
  w->meter.set(100);
  EXPECT_EQ(w->meter.buf->Pixel(5, 5), marker) << "an unchanged level paints nothing";
  w->meter.set(255);
  // Row 5 lies in the red part at level 255, so a repaint must replace the marker with red.
  EXPECT_EQ(w->meter.buf->Pixel(5, 5), (Color{255, 0, 0})) << "a new level paints at once";
}

TEST_F(ControlsTest, HorizontalMeterFillsFromTheLeft) {
  auto w = Make<MeterWindow>();
  w->meter.SetBounds(0, 0, 80, 18);
  w->meter.horiz = true;
  platform::OpenWindow(w);
  auto paint = [&](int32_t level) {
    w->meter.value = level;
    platform::PicturePtr p = Surface(80, 18);
    w->meter.draw(p->Graphics());
    return p;
  };
  // Level 128 lights about half of the 80 columns, so column 10 is clearly lit and column 70
  // clearly unlit.
  platform::PicturePtr empty = paint(0), full = paint(255), half = paint(128);
  EXPECT_EQ(full->Pixel(0, 9), kGrey) << "framed";
  EXPECT_EQ(full->Pixel(79, 9), kGrey);
  // Exact colours are checked only when neither scale picture is available. The comparisons of
  // half with full and empty further down hold either way.
  if (!vumeter_dark2() && !vumeter_bright2()) {
    // Without the scale pictures: the plain field and a green bar.
    EXPECT_EQ(empty->Pixel(40, 9), (Color{200, 200, 200}));
    EXPECT_EQ(full->Pixel(2, 9), (Color{0, 255, 0}));
    EXPECT_EQ(full->Pixel(77, 9), (Color{0, 255, 0}));
  }
  EXPECT_EQ(half->Pixel(10, 9), full->Pixel(10, 9)) << "lit on the left";
  EXPECT_EQ(half->Pixel(70, 9), empty->Pixel(70, 9)) << "unlit on the right";
}

class SliderWindow : public platform::Window {
 public:
  SliderWindow() : slider(*this) {
    SetBounds(20, 20, 100, 200);
    slider.SetBounds(10, 10, 16, 100);
    slider.OnValueChanged = [this] { ++changes; };
  }
  LittleVSlider slider;
  int changes = 0;
};

TEST_F(ControlsTest, SliderVolumeRunsAgainstValueWhenReversed) {
  auto w = Make<SliderWindow>();
  LittleVSlider& s = w->slider;
  platform::OpenWindow(w);
  EXPECT_EQ(s.TextSize(), 11) << "the small control size";

  s.SetMinimum(0);
  s.SetMaximum(512);
  s.reverse = true;
  s.SetValue(0);
  EXPECT_EQ(s.volume(), 512);
  // The count is taken after the set-up calls, which may raise changes of their own.
  const int before = w->changes;
  s.Setvolume(112);
  // Reversed over 0 to 512, the volume is the distance from the maximum: 512 - 112 = 400.
  EXPECT_EQ(s.Value(), 400);
  EXPECT_EQ(s.volume(), 112);
  EXPECT_EQ(w->changes, before + 1) << "setting the volume from code raises the change";

  s.reverse = false;
  // Lowering the minimum first keeps the range open; the other order would pass through 0 to 0.
  s.SetMinimum(-1000);
  s.SetMaximum(0);
  s.Setvolume(-900);
  EXPECT_EQ(s.Value(), -900);
  EXPECT_EQ(s.volume(), -900);
}

class PopupWindow : public platform::Window {
 public:
  PopupWindow() : popup(*this) { SetBounds(20, 20, 200, 60); }
  CopyTextPopupClass popup;
};

TEST_F(ControlsTest, CopyTextPopupOffersTheClipFields) {
  auto w = Make<PopupWindow>();
  platform::OpenWindow(w);
  // The expected texts come from Language rather than from literals, so the test does not depend
  // on the language in use. Their order matters too.
  const std::vector<std::string> expected = {Language::LNG_NONE(),     Language::LNG_CHAPTERMARKER(),
                                             Language::LNG_LABEL(),    Language::LNG_FILENAME(),
                                             Language::LNG_DURATION(), Language::LNG_KEYWORDS()};
  std::vector<std::string> rows;
  for (int32_t i = 0; i < w->popup.ListCount(); ++i) rows.push_back(w->popup.List(i));
  EXPECT_EQ(rows, expected);
  // Filling the rows must not choose one; -1 means no selection.
  EXPECT_EQ(w->popup.ListIndex(), -1);
}

}  // namespace
