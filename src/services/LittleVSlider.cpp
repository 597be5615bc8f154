/*
 * Opens as a small slider and translates between volume and slider value in both directions.
 */
#include "services/LittleVSlider.h"

#include "services/CarbonDeclares.h"

LittleVSlider::LittleVSlider(platform::Window& owner) : platform::Slider(owner) {}

LittleVSlider::LittleVSlider(platform::ContainerControl& container) : platform::Slider(container) {}

void LittleVSlider::Event_Open() {
  CarbonDeclares::SetControlSize(*this, CarbonDeclares::kControlSizeSmall);
  platform::Slider::Event_Open();
}

int32_t LittleVSlider::volume() const {
  // The same subtraction serves both ways: with Maximum 100 and reverse set, volume 30 is stored
  // as 70 and read back as 30.
  return reverse ? Maximum() - Value() : Value();
}

void LittleVSlider::Setvolume(int32_t v) {
  SetValue(reverse ? Maximum() - v : v);
}
