/*
 * Turns a stored level into a meter. A changed level passed to set triggers a repaint, whose paint
 * event calls draw; that composes the bar in buf through DrawMeter, frames it and copies the
 * result to the screen. Levels are not clamped here, so callers must keep them within 0 to 255.
 */
#include "services/LevelCanvas.h"

#include "app/ProjectPictures.h"
#include "platform/core/Graphics.h"
#include "platform/core/Text.h"
#include "services/Globals.h"

namespace {

constexpr int32_t kRedMark = 200;
const platform::Color kFieldColor{200, 200, 200};
const platform::Color kGreen{0, 255, 0};
const platform::Color kRed{255, 0, 0};

}  // namespace

LevelCanvas::LevelCanvas(platform::Window& owner) : platform::Canvas(owner) {}

LevelCanvas::LevelCanvas(platform::ContainerControl& container) : platform::Canvas(container) {}

void LevelCanvas::Event_Open() {
  buf = platform::NewPicture(Width(), Height(), 32);
  platform::Canvas::Event_Open();
}

void LevelCanvas::Event_Paint(platform::Graphics& g) {
  draw(g);
}

void LevelCanvas::DrawMeter(platform::Graphics& b, int32_t w, int32_t h) {
  using platform::ToInt32;
  if (!horiz) {
    const double s = h / 255.0;
    // With h 510 and value 230, s is 2 and the bar is 460 high, starting at y 50. The red part
    // then covers its top 60 pixels, the 30 levels above the mark.
    const int32_t bar = ToInt32(s * value);
    b.SetForeColor(kFieldColor);
    b.FillRect(0, 0, w, h);
    b.SetForeColor(kGreen);
    b.FillRect(0, h - bar, w, bar);
    if (value > kRedMark) {
      b.SetForeColor(kRed);
      b.FillRect(0, h - bar, w, ToInt32(s * (value - kRedMark)));
    }
    return;
  }
  const platform::PicturePtr dark = vumeter_dark2();
  const platform::PicturePtr bright = vumeter_bright2();
  const double s = w / 255.0;
  const int32_t lit = ToInt32(s * value);
  // Without the scale pictures the meter falls back to the plain field and a green bar.
  if (dark) {
    b.DrawPicture(dark, 0, 0, w, h, 0, 0, dark->Width(), dark->Height());
  } else {
    b.SetForeColor(kFieldColor);
    b.FillRect(0, 0, w, h);
  }
  if (lit > 0) {
    if (bright) {
      // Picture columns per control column: a 300-wide picture in a 150-wide control gives 2, so
      // 50 lit columns show the picture's first 100, unstretched against the dark scale.
      const double ratio = static_cast<double>(bright->Width()) / w;
      b.DrawPicture(bright, 0, 0, lit, h, 0, 0, ToInt32(lit * ratio), h);
    } else {
      b.SetForeColor(kGreen);
      b.FillRect(0, 0, lit, h);
    }
  }
}

void LevelCanvas::draw(platform::Graphics& g) {
  // There is no buffer until the control has opened; a paint before that draws nothing.
  if (!buf) return;
  const int32_t w = Width();
  const int32_t h = Height();
  platform::Graphics& b = buf->Graphics();
  DrawMeter(b, w, h);
  // The frame goes on last, since the field and bar reach the edges and would cover it.
  b.SetForeColor(Globals::DarkGrey);
  b.DrawRect(0, 0, w, h);
  g.DrawPicture(buf, 0, 0);
}

void LevelCanvas::set(int32_t level) {
  if (level == value) return;
  value = level;
  redraw();
}

void LevelCanvas::redraw() {
  UpdateNow();
}
