#pragma once
// A sound-level meter for a level 0 to 255, composed in an off-screen picture and copied into the
// control in one drawing call. Vertical (horiz false): a grey field with a green bar from the
// bottom, red above the 200 mark. Horizontal: the lit scale picture drawn over the unlit one from
// the left, as far as the level goes. set() repaints at once, and only when the level changed.
#include <cstdint>

#include "platform/core/Picture.h"
#include "platform/ui/Canvas.h"

class LevelCanvas : public platform::Canvas {
 public:
  explicit LevelCanvas(platform::Window& owner);
  explicit LevelCanvas(platform::ContainerControl& container);

  int32_t value = 0;
  platform::PicturePtr buf;  // made when the control opens, at the control's size
  bool horiz = false;

  void Event_Open() override;
  void Event_Paint(platform::Graphics& g) override;
  // Paints the meter into buf, then buf into `g`.
  void draw(platform::Graphics& g);
  void set(int32_t level);
  // Repaints the control now, without waiting for the event loop.
  void redraw();

 private:
  void DrawMeter(platform::Graphics& b, int32_t w, int32_t h);
};
