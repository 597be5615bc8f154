#include "platform/ui/RadioButton.h"

#include <QPointer>
#include <QRadioButton>

#include "platform/ui/detail/ControlSupport.h"
#include "platform/ui/detail/Native.h"

namespace platform {

struct RadioButton::State {
  QPointer<QRadioButton> radio;
  detail::ConnectionScope scope;
  std::string caption;
};

RadioButton::RadioButton(platform::Window& owner) : Control(owner), d_(std::make_unique<State>()) {
  SetUp();
}

RadioButton::RadioButton(ContainerControl& container) : Control(container), d_(std::make_unique<State>()) {
  SetUp();
}

RadioButton::~RadioButton() = default;

void RadioButton::SetUp() {
  // Qt makes sibling radio buttons (same parent widget) exclusive: that is the group.
  auto* radio = new QRadioButton();
  radio->setAutoExclusive(true);
  d_->radio = radio;
  QObject::connect(radio, &QRadioButton::toggled, &d_->scope, [this](bool on) {
    if (on) RunEvent([this] { Event_Action(); });
  });
  AttachNativeWidget(*this, radio);
}

std::string RadioButton::Caption() const {
  return d_->caption;
}

void RadioButton::SetCaption(const std::string& caption) {
  d_->caption = caption;
  if (d_->radio) d_->radio->setText(detail::ToQ(caption));
}

bool RadioButton::Value() const {
  return d_->radio && d_->radio->isChecked();
}

void RadioButton::SetValue(bool on) {
  QRadioButton* radio = d_->radio;
  if (!radio || radio->isChecked() == on) return;
  if (on) {
    radio->setChecked(true);
  } else {
    // An exclusive group never lets its checked button go; step out of the group for a moment.
    radio->setAutoExclusive(false);
    radio->setChecked(false);
    radio->setAutoExclusive(true);
  }
}

void RadioButton::Event_Action() {
  if (OnAction) OnAction();
}

}  // namespace platform
