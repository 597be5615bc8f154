// Controls that paint: the canvas (paint event, backdrop, mouse events), rectangles, the image well
// and the bevel button's icon, each checked by the pixels of the widget grabbed as an image.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Graphics.h"
#include "platform/core/Picture.h"
#include "platform/ui/Application.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ImageWell.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/PacedRepaints.h"
#include "platform/ui/Rectangle.h"
#include "platform/ui/Window.h"
#include "platform/ui/detail/Native.h"

using namespace platform;

namespace {

// Renders controls into images and compares single pixels, then checks when paints and menu passes
// are delivered and which mouse events a canvas raises. A native widget is grabbed as an RGB32
// image whose origin is the control's top left corner, and pixels are turned back into Color
// values. The tests that paint share a window class whose canvas counts its paints and notes the
// size it was given. Pacing is observed by yielding to the event loop by hand, and mouse input is
// sent directly to the native widget, so the real pointer plays no part.
QImage Grab(Control& control) {
  return NativeWidget(control)->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Coordinates are image pixels and must lie inside the image. They match control coordinates only
// while the grab has one image pixel per widget pixel.
Color PixelAt(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return Color{uint8_t(qRed(p)), uint8_t(qGreen(p)), uint8_t(qBlue(p))};
}

PicturePtr Solid(int32_t w, int32_t h, Color c) {
  PicturePtr p = NewPicture(w, h);
  p->Graphics().SetForeColor(c);
  p->Graphics().FillRect(0, 0, w, h);
  return p;
}

// The first button is the one that caused the event, the second set is what is held afterwards. A
// left release therefore passes LeftButton and NoButton, and a drag passes NoButton and
// LeftButton.
void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QMouseEvent e(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

class PaintWindow : public Window {
 public:
  PaintWindow() : canvas(*this), tile(*this), round(*this), well(*this), bevel(*this) {
    SetBounds(40, 40, 400, 300);
    canvas.SetBounds(10, 10, 60, 40);
    canvas.OnPaint = [this](Graphics& g) {
      ++paints;
      g.SetForeColor(Color{255, 0, 0});
      // The fill covers x 20 to 49 and y 10 to 29, which is where the probe for the last painted
      // pixel, 49,29, comes from.
      g.FillRect(20, 10, 30, 20);
      sizeSeen = {g.Width(), g.Height()};
    };
    tile.SetBounds(100, 10, 26, 26);
    round.SetBounds(140, 10, 40, 30);
    well.SetBounds(200, 10, 50, 50);
    bevel.SetBounds(260, 10, 28, 28);
  }
  // Declared before the canvas, so the counter and the size exist before the control whose paint
  // handler writes them, and outlive it.
  int paints = 0;
  std::pair<int32_t, int32_t> sizeSeen{0, 0};
  Canvas canvas;
  Rectangle tile;
  RoundRectangle round;
  ImageWell well;
  BevelButton bevel;
};

TEST(PaintingControls, CanvasPaintsItsBackdropThenItsPaintEvent) {
  auto w = NewWindow<PaintWindow>();
  w->canvas.SetBackdrop(Solid(10, 10, Color{0, 0, 255}));
  w->Show();
  const QImage image = Grab(w->canvas);
  EXPECT_GT(w->paints, 0);
  EXPECT_EQ(w->sizeSeen, (std::pair<int32_t, int32_t>{60, 40})) << "the graphics is as large as the canvas";
  struct Probe {
    int x, y;
    Color expected;
  };
  const Probe probes[] = {
      {2, 2, Color{0, 0, 255}},    // backdrop
      {25, 15, Color{255, 0, 0}},  // painted
      {49, 29, Color{255, 0, 0}},  // last painted pixel
  };
  for (const Probe& p : probes) EXPECT_EQ(PixelAt(image, p.x, p.y), p.expected) << p.x << "," << p.y;
  // This point lies past the right and bottom ends of the fill; the next, 15,15, is within its
  // rows but left of its first column, 20.
  EXPECT_NE(PixelAt(image, 55, 35), (Color{255, 0, 0}));
  EXPECT_NE(PixelAt(image, 15, 15), (Color{255, 0, 0}));

  // UpdateNow paints before it returns.
  QApplication::processEvents();
  // Counted after pending events have run, so the increase below belongs to UpdateNow and not to a
  // paint left over from Show.
  const int before = w->paints;
  w->canvas.UpdateNow();
  EXPECT_GT(w->paints, before);
  w->Close();
}

// While repaints are paced, a repaint held back is delivered later, never lost: at a later yield once
// its interval has passed, and when the scope closes; an explicit UpdateNow still paints at once.
TEST(PaintingControls, PacedRepaintsHoldBackButNeverLoseARepaint) {
  auto w = NewWindow<PaintWindow>();
  int state = 0;
  // No state used here is -1, so a canvas that has not painted cannot pass for an up-to-date one.
  int seen = -1;
  w->canvas.OnPaint = [&](Graphics&) { seen = state; };
  w->Show();
  YieldToEventLoop();
  // Yields until the canvas has painted the current state, for at most two seconds.
  const auto waitForPaint = [&] {
    // The time limit turns a lost repaint into a failed expectation instead of an endless loop.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (seen != state && std::chrono::steady_clock::now() < giveUp) {
      YieldToEventLoop();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  };
  {
    PacedRepaints paced;
    EXPECT_EQ(PacedRepaints::Running(), 1);
    for (state = 1; state <= 20; ++state) {
      w->canvas.Refresh();
      YieldToEventLoop();
    }
    // The loop leaves state at 21 after its last increment; it goes back to 20, the value of the
    // last refresh, before the wait compares against it.
    state = 20;
    waitForPaint();
    EXPECT_EQ(seen, 20) << "a held repaint comes once its interval has passed";

    state = 21;
    w->canvas.UpdateNow();
    EXPECT_EQ(seen, 21) << "UpdateNow paints before it returns";

    // Just after a paint: this one is held back.
    state = 22;
    w->canvas.Refresh();
    YieldToEventLoop();
  }
  EXPECT_EQ(PacedRepaints::Running(), 0);
  // Closing the scope only asks for the repaint; this yield lets the event loop deliver it.
  YieldToEventLoop();
  EXPECT_EQ(seen, 22) << "closing the scope asks again for the repaint it held";
  w->Close();
}

// The menu passes the program asks for are paced with the repaints: one asked for within the interval
// of the last waits, and comes once the interval has passed or when the scope closes, never lost.
TEST(PaintingControls, PacedMenuPassesComeLaterButAreNeverLost) {
  int passes = 0;
  // The application outlives this test, so its handler is kept here and put back at the end.
  const auto before = App().OnEnableMenuItems;
  App().OnEnableMenuItems = [&] { ++passes; };
  {
    PacedRepaints paced;
    EnableMenuItems();
    EXPECT_EQ(passes, 1) << "the first pass runs at once";
    // Twenty requests are held as one: the count stays at 1 here and reaches 2, not 21, after the
    // wait.
    for (int i = 0; i < 20; ++i) EnableMenuItems();
    EXPECT_EQ(passes, 1) << "passes asked for within the interval wait";
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (passes < 2 && std::chrono::steady_clock::now() < giveUp) {
      YieldToEventLoop();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(passes, 2) << "the held passes come as one once the interval has passed";
    // This comes right after the second pass, so it falls within the interval and stays held until
    // the scope closes, which makes the count 3.
    EnableMenuItems();
    EXPECT_EQ(passes, 2);
  }
  EXPECT_EQ(passes, 3) << "closing the scope runs the pass it held";
  EnableMenuItems();
  EXPECT_EQ(passes, 4) << "unpaced, every pass runs at once";
  // The temporary handler refers to the local counter and must not remain installed once this
  // function returns.
  App().OnEnableMenuItems = before;
}

TEST(PaintingControls, CanvasFollowsAClickOnlyWhenMouseDownAsksForIt) {
  for (const bool follow : {false, true}) {
    SCOPED_TRACE(follow ? "MouseDown returns true" : "MouseDown returns false");
    auto w = NewWindow<PaintWindow>();
    std::vector<std::string> log;
    Canvas& c = w->canvas;
    c.OnMouseDown = [&](int32_t x, int32_t y) {
      log.push_back("down " + std::to_string(x) + "," + std::to_string(y));
      return follow;
    };
    c.OnMouseDrag = [&](int32_t x, int32_t y) { log.push_back("drag " + std::to_string(x)); };
    c.OnMouseUp = [&](int32_t x, int32_t y) { log.push_back("up " + std::to_string(x)); };
    c.OnMouseMove = [&](int32_t x, int32_t y) { log.push_back("move " + std::to_string(x)); };
    c.OnDoubleClick = [&](int32_t x, int32_t y) { log.push_back("double"); };
    bool windowDown = false;
    // The assignment is also the return value, so the window would both note the click and claim
    // it.
    w->OnMouseDown = [&](int32_t, int32_t) { return windowDown = true; };
    w->Show();
    QWidget* n = NativeWidget(c);
    SendMouse(n, QEvent::MouseMove, {3, 4}, Qt::NoButton, Qt::NoButton);
    SendMouse(n, QEvent::MouseButtonPress, {5, 6}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(n, QEvent::MouseMove, {8, 6}, Qt::NoButton, Qt::LeftButton);
    SendMouse(n, QEvent::MouseButtonRelease, {9, 6}, Qt::LeftButton, Qt::NoButton);
    // Qt sends the second press of a double click as this event type in place of an ordinary
    // press. The canvas still raises MouseDown for it, then DoubleClick.
    SendMouse(n, QEvent::MouseButtonDblClick, {9, 6}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(n, QEvent::MouseButtonRelease, {9, 6}, Qt::LeftButton, Qt::NoButton);
    // Refusing the click removes the drag and both ups, while the second down and the double click
    // still come.
    const std::vector<std::string> expected =
        follow
            ? std::vector<std::string>{"move 3", "down 5,6", "drag 8", "up 9", "down 9,6", "double", "up 9"}
            : std::vector<std::string>{"move 3", "down 5,6", "down 9,6", "double"};
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(windowDown) << "a click on a canvas does not reach the window";
    w->Close();
  }
}

TEST(PaintingControls, RectanglesImageWellAndBevelIconShowTheirColours) {
  auto w = NewWindow<PaintWindow>();
  w->tile.SetFillColor(Color{10, 200, 30});
  w->round.SetFillColor(Color{250, 250, 0});
  w->round.SetBorderColor(Color{0, 0, 200});
  w->round.SetBorderWidth(2);
  w->round.SetOvalWidth(20);
  w->round.SetOvalHeight(20);
  w->well.SetImage(Solid(10, 10, Color{200, 0, 200}));
  w->bevel.SetIcon(Solid(8, 8, Color{0, 180, 180}));
  w->Show();

  const QImage tile = Grab(w->tile);
  EXPECT_EQ(PixelAt(tile, 0, 0), (Color{0, 0, 0})) << "one-pixel black border";
  // The tile is 26 pixels wide, so column 25 is its right border; 1,1 is then the first pixel
  // inside the border.
  EXPECT_EQ(PixelAt(tile, 25, 13), (Color{0, 0, 0}));
  EXPECT_EQ(PixelAt(tile, 1, 1), (Color{10, 200, 30}));
  EXPECT_EQ(PixelAt(tile, 13, 13), (Color{10, 200, 30}));

  const QImage round = Grab(w->round);
  EXPECT_EQ(PixelAt(round, 20, 15), (Color{250, 250, 0}));
  // Halfway along the top edge, 20,0 is clear of the rounded corners, so the border colour must
  // show there.
  EXPECT_EQ(PixelAt(round, 20, 0), (Color{0, 0, 200})) << "border along the straight edge";
  EXPECT_NE(PixelAt(round, 0, 0), (Color{0, 0, 200})) << "the corner is cut off";

  const QImage well = Grab(w->well);
  EXPECT_EQ(PixelAt(well, 25, 25), (Color{200, 0, 200})) << "the picture sits in the middle";
  // A 10 by 10 picture centred in a 50 by 50 well covers about 20 to 29 each way. Row 8 is far
  // above it, which shows that the picture is not stretched to fill the well.
  EXPECT_NE(PixelAt(well, 25, 8), (Color{200, 0, 200}));

  const QImage bevel = Grab(w->bevel);
  // The 8 by 8 icon centred on a 28 by 28 button covers 10 to 17 each way, so 14,14 is inside it.
  EXPECT_EQ(PixelAt(bevel, 14, 14), (Color{0, 180, 180}));
  EXPECT_EQ(w->bevel.Icon()->Width(), 8);
  w->Close();
}

}  // namespace
