/*
 * Wraps a QCheckBox and raises Action from its toggled signal, so clicks and SetValue share one
 * path while the box exists. State mirrors the value for the getter and serves alone when there is
 * no box.
 */
#include "platform/ui/CheckBox.h"

#include <QCheckBox>
#include <QPointer>

#include "platform/ui/detail/ControlSupport.h"
#include "platform/ui/detail/Native.h"

namespace platform {

struct CheckBox::State {
  QPointer<QCheckBox> box;
  detail::ConnectionScope scope;
  std::string caption;
  bool value = false;
};

CheckBox::CheckBox(platform::Window& owner) : Control(owner), d_(std::make_unique<State>()) {
  SetUp();
}

CheckBox::CheckBox(ContainerControl& container) : Control(container), d_(std::make_unique<State>()) {
  SetUp();
}

CheckBox::~CheckBox() = default;

void CheckBox::SetUp() {
  auto* box = new QCheckBox();
  d_->box = box;
  QObject::connect(box, &QCheckBox::toggled, &d_->scope, [this](bool checked) {
    // The mirror is updated before the event, so a handler reads the new Value; a signal that
    // brings no change raises nothing.
    if (checked == d_->value) return;
    d_->value = checked;
    RunEvent([this] { Event_Action(); });
  });
  AttachNativeWidget(*this, box);
}

std::string CheckBox::Caption() const {
  return d_->caption;
}

void CheckBox::SetCaption(const std::string& caption) {
  d_->caption = caption;
  if (d_->box) d_->box->setText(detail::ToQ(caption));
}

bool CheckBox::Value() const {
  return d_->value;
}

void CheckBox::SetValue(bool checked) {
  if (d_->box) {
    d_->box->setChecked(checked);  // raises Action through toggled when it changes
  } else if (checked != d_->value) {
    // Without a box no toggled signal comes, so the change is stored and reported here.
    d_->value = checked;
    RunEvent([this] { Event_Action(); });
  }
}

void CheckBox::Event_Action() {
  if (OnAction) OnAction();
}

}  // namespace platform
