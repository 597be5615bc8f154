/*
 * Wraps a QSlider that holds the range, the steps and the value; the properties pass straight
 * through to it. A change by drag, key or code arrives at the one valueChanged connection made in
 * SetUp, which raises Event_ValueChanged and through it the OnValueChanged handler. If the Qt
 * widget is destroyed first, the QPointer becomes null: getters then give 0 or false and setters
 * do nothing.
 */
#include "platform/ui/Slider.h"

#include <QPointer>
#include <QResizeEvent>
#include <QSlider>

#include "platform/ui/detail/ControlSupport.h"
#include "platform/ui/detail/Native.h"

namespace platform {

// Turns itself upright when it becomes taller than wide.
class Slider::Widget : public QSlider {
 public:
  Widget() : QSlider(Qt::Horizontal) {}
  void FitOrientation() {
    const bool vertical = height() > width();
    setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
    // Qt draws a vertical slider's minimum at the bottom; ours is at the top, and the keys follow.
    setInvertedAppearance(vertical);
    setInvertedControls(vertical);
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QSlider::resizeEvent(e);
    FitOrientation();
  }
};

struct Slider::State {
  QPointer<Slider::Widget> slider;
  // Context object of the connection: destroying it with the State ends the connection, so the
  // callback cannot run on a State that is gone.
  detail::ConnectionScope scope;
  int32_t lastValue = 0;
};

Slider::Slider(platform::Window& owner) : Control(owner), d_(std::make_unique<State>()) {
  SetUp();
}

Slider::Slider(ContainerControl& container) : Control(container), d_(std::make_unique<State>()) {
  SetUp();
}

Slider::~Slider() = default;

void Slider::SetUp() {
  auto* slider = new Widget();
  // Range and value are set before the signal is connected, so construction raises no event.
  slider->setRange(0, 100);
  slider->setValue(0);
  slider->setSingleStep(1);
  slider->setPageStep(10);
  slider->setTracking(true);
  d_->slider = slider;
  State* s = d_.get();
  QObject::connect(slider, &QSlider::valueChanged, &s->scope, [this, s](int value) {
    if (value == s->lastValue) return;
    // Stored before the event runs, so that a handler calling SetValue is compared with the new
    // value, and its own change is not overwritten afterwards.
    s->lastValue = value;
    RunEvent([this] { Event_ValueChanged(); });
  });
  AttachNativeWidget(*this, slider);
  slider->FitOrientation();
}

int32_t Slider::Minimum() const {
  return d_->slider ? d_->slider->minimum() : 0;
}
void Slider::SetMinimum(int32_t value) {
  // Qt moves the value into the new range: with Value 0, a minimum of 10 makes it 10 and raises
  // ValueChanged.
  if (d_->slider) d_->slider->setMinimum(value);
}
int32_t Slider::Maximum() const {
  return d_->slider ? d_->slider->maximum() : 0;
}
void Slider::SetMaximum(int32_t value) {
  if (d_->slider) d_->slider->setMaximum(value);
}
int32_t Slider::Value() const {
  return d_->slider ? d_->slider->value() : 0;
}
void Slider::SetValue(int32_t value) {
  if (d_->slider) d_->slider->setValue(value);
}
int32_t Slider::LineStep() const {
  return d_->slider ? d_->slider->singleStep() : 0;
}
void Slider::SetLineStep(int32_t value) {
  if (d_->slider) d_->slider->setSingleStep(value);
}
int32_t Slider::PageStep() const {
  return d_->slider ? d_->slider->pageStep() : 0;
}
void Slider::SetPageStep(int32_t value) {
  if (d_->slider) d_->slider->setPageStep(value);
}
bool Slider::LiveScroll() const {
  return d_->slider && d_->slider->hasTracking();
}
void Slider::SetLiveScroll(bool value) {
  // With tracking off, Value keeps its old number during a drag and changes on release.
  if (d_->slider) d_->slider->setTracking(value);
}
bool Slider::IsVertical() const {
  return d_->slider && d_->slider->orientation() == Qt::Vertical;
}

void Slider::Event_ValueChanged() {
  if (OnValueChanged) OnValueChanged();
}

}  // namespace platform
