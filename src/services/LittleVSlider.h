#pragma once
// A small slider for volumes and speeds. With reverse set, volume runs against the slider's Value
// (volume = Maximum - Value), which reverses exactly only for sliders whose Minimum is 0.
#include <cstdint>

#include "platform/ui/Slider.h"

class LittleVSlider : public platform::Slider {
 public:
  explicit LittleVSlider(platform::Window& owner);
  explicit LittleVSlider(platform::ContainerControl& container);

  bool reverse = false;

  // Takes the platform's small control size.
  void Event_Open() override;
  int32_t volume() const;
  void Setvolume(int32_t v);
};
