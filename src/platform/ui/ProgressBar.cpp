/*
 * Keeps the maximum and value in its own state and has Apply copy them to a QProgressBar after
 * each change. The stored value is not cut to the maximum, only the displayed one is.
 */
#include "platform/ui/ProgressBar.h"

#include <QPointer>
#include <QProgressBar>

#include <algorithm>

#include "platform/ui/detail/Native.h"

namespace platform {

struct ProgressBar::State {
  QPointer<QProgressBar> bar;
  int32_t maximum = 100;
  int32_t value = 0;
};

ProgressBar::ProgressBar(platform::Window& owner) : Control(owner), d_(std::make_unique<State>()) {
  SetUp();
}

ProgressBar::ProgressBar(ContainerControl& container) : Control(container), d_(std::make_unique<State>()) {
  SetUp();
}

ProgressBar::~ProgressBar() = default;

void ProgressBar::SetUp() {
  auto* bar = new QProgressBar();
  bar->setTextVisible(false);
  d_->bar = bar;
  Apply();
  AttachNativeWidget(*this, bar);
}

void ProgressBar::Apply() {
  if (!d_->bar) return;
  // Qt shows a busy bar for the range 0..0.
  d_->bar->setRange(0, std::max(0, d_->maximum));
  // The range is set first because QProgressBar ignores values outside it. With value 150 and
  // maximum 100 the bar shows 100; raising the maximum to 200 later shows 150.
  d_->bar->setValue(d_->maximum > 0 ? std::min(d_->value, d_->maximum) : 0);
}

int32_t ProgressBar::Maximum() const {
  return d_->maximum;
}

void ProgressBar::SetMaximum(int32_t value) {
  // A negative maximum becomes 0 and so gives the busy bar.
  d_->maximum = std::max(0, value);
  Apply();
}

int32_t ProgressBar::Value() const {
  return d_->value;
}

void ProgressBar::SetValue(int32_t value) {
  d_->value = std::max(0, value);
  Apply();
}

}  // namespace platform
