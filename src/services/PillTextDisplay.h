#pragma once
// A text shown centred in a framed pill: the running times of the project window, the clip editor
// and the viewer. The embedding window sets the colours, size and shape; Settext changes the text.
// The pill fills the control (variablewidth false) or fits the text (true, at least 40 wide); the
// text is centred on the control either way.
#include <cstdint>
#include <string>

#include "platform/core/Color.h"
#include "platform/ui/Canvas.h"

class PillTextDisplay : public platform::Canvas {
 public:
  explicit PillTextDisplay(platform::Window& owner);
  explicit PillTextDisplay(platform::ContainerControl& container);

  std::string ptext;
  platform::Color backcolor;
  platform::Color forecolor;
  bool variablewidth = false;
  int32_t textsize = 12;
  bool rounded = true;
  int32_t mapparentwidth = 0;  // pill width at the last draw
  std::string textfont;        // empty: the graphics' own font
  int32_t lastwidth = 0;       // control width at the last draw

  void Event_Paint(platform::Graphics& g) override;
  void Event_Open() override;
  // Draws the pill and the text into `g`; updates mapparentwidth and lastwidth.
  void Draw(platform::Graphics& g);
  std::string text() const { return ptext; }
  // Stores the text and repaints (erasing first when the control became narrower since the last draw).
  void Settext(const std::string& s);
  // The pill's width at the last draw, at least 40.
  int32_t apparentwidth() const;
};
