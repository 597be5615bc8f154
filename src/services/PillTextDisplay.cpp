/*
 * Draws a text over a framed pill and remembers the sizes used. Settext stores a text and requests
 * a repaint, whose paint event runs Draw; Draw measures the text, sizes the pill and records both
 * widths. The recorded control width guides the next Settext, and apparentwidth reports the pill
 * width, so it reflects a new text only after the next draw.
 */
#include "services/PillTextDisplay.h"

#include <algorithm>

#include "platform/core/Graphics.h"
#include "platform/core/Text.h"
#include "services/Globals.h"

namespace {

constexpr double kMinimumPillWidth = 40;

}  // namespace

PillTextDisplay::PillTextDisplay(platform::Window& owner) : platform::Canvas(owner) {}

PillTextDisplay::PillTextDisplay(platform::ContainerControl& container) : platform::Canvas(container) {}

void PillTextDisplay::Event_Paint(platform::Graphics& g) {
  Draw(g);
}

void PillTextDisplay::Event_Open() {
  platform::Canvas::Event_Open();
}

void PillTextDisplay::Draw(platform::Graphics& g) {
  using platform::ToInt32;
  // Font and size must be set before measuring, or the widths would belong to another font.
  if (!textfont.empty()) g.SetTextFont(textfont);
  g.SetTextSize(textsize);
  const double tw = g.StringWidth(ptext);
  const double th = g.TextHeight();
  const double w = Width();
  const double h = Height();

  double pw = w;
  double left = 0;
  if (variablewidth) {
    // Adds 7 pixels on either side: in a control 200 wide, a text 60 wide gets a pill of 74
    // starting at 63, with the text at 70.
    pw = tw + 14;
    left = (w / 2 - tw / 2) - 7;
  }
  lastwidth = Width();
  // A fitted pill widened to the minimum keeps its left edge and grows to the right.
  pw = std::max(pw, kMinimumPillWidth);
  mapparentwidth = ToInt32(pw);

  const int32_t x = ToInt32(left);
  const int32_t gh = g.Height();
  // Both shapes are painted back to front: white, then the grey frame, then the fill set one pixel
  // in. White painted later would cover the others.
  if (rounded) {
    g.SetForeColor(Globals::White);
    g.FillRoundRect(x, 1, ToInt32(pw - 2), ToInt32(h), gh, gh);
    g.SetForeColor(Globals::DarkGrey);
    g.DrawRoundRect(x, 0, ToInt32(pw), ToInt32(h - 1), gh - 2, gh - 2);
    g.SetForeColor(backcolor);
    g.FillRoundRect(ToInt32(left + 1), 1, ToInt32(pw - 2), ToInt32(h - 2), gh - 2, gh - 2);
  } else {
    g.SetForeColor(Globals::White);
    g.FillRect(x, 1, ToInt32(pw - 2), ToInt32(h));
    g.SetForeColor(Globals::DarkGrey);
    g.DrawRect(x, 0, ToInt32(pw), ToInt32(h - 1));
    g.SetForeColor(backcolor);
    g.FillRect(ToInt32(left + 1), 1, ToInt32(pw - 2), ToInt32(h - 2));
  }

  g.SetForeColor(forecolor);
  // The vertical position is a third of the text height below the middle: height 24 and text
  // height 15 give 17.
  g.DrawString(ptext, ToInt32(w / 2 - tw / 2), ToInt32(h / 2 + th / 3));
}

void PillTextDisplay::Settext(const std::string& s) {
  ptext = s;
  // Before the first draw lastwidth is 0, so no erase is requested.
  Refresh(Width() < lastwidth);
}

int32_t PillTextDisplay::apparentwidth() const {
  // Until something has been drawn mapparentwidth is 0, and the minimum of 40 is returned.
  return std::max(mapparentwidth, static_cast<int32_t>(kMinimumPillWidth));
}
