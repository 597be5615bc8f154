/*
 * Connects a QPushButton to Event_Action, which calls OnAction unless overridden. A click, a call
 * of Push and the callback registered for the default and cancel roles all raise it through
 * RunEvent.
 */
#include "platform/ui/PushButton.h"

#include <QPointer>
#include <QPushButton>

#include "platform/ui/detail/ControlSupport.h"
#include "platform/ui/detail/Native.h"

namespace platform {

struct PushButton::State {
  QPointer<QPushButton> button;
  detail::ConnectionScope scope;
  std::string caption;
  bool isDefault = false;
  bool isCancel = false;
};

PushButton::PushButton(platform::Window& owner) : Control(owner), d_(std::make_unique<State>()) {
  SetUp();
}

PushButton::PushButton(ContainerControl& container) : Control(container), d_(std::make_unique<State>()) {
  SetUp();
}

PushButton::~PushButton() = default;

void PushButton::SetUp() {
  auto* button = new QPushButton();
  // In a dialog Qt would otherwise let a focused button take over Enter; here only SetDefault
  // gives that role.
  button->setAutoDefault(false);
  d_->button = button;
  QObject::connect(button, &QPushButton::clicked, &d_->scope,
                   [this] { RunEvent([this] { Event_Action(); }); });
  AttachNativeWidget(*this, button);
}

std::string PushButton::Caption() const {
  return d_->caption;
}

void PushButton::SetCaption(const std::string& caption) {
  d_->caption = caption;
  if (d_->button) d_->button->setText(detail::ToQ(caption));
}

bool PushButton::Default() const {
  return d_->isDefault;
}

void PushButton::SetDefault(bool value) {
  d_->isDefault = value;
  if (d_->button) d_->button->setDefault(value);
  UpdateRoles();
}

bool PushButton::Cancel() const {
  return d_->isCancel;
}

void PushButton::SetCancel(bool value) {
  d_->isCancel = value;
  UpdateRoles();
}

void PushButton::UpdateRoles() {
  if (!d_->button || !Window()) return;
  // Both flags are passed on each call, so changing one role restates the other.
  detail::SetButtonRole(*Window(), d_->button, d_->isDefault, d_->isCancel, [this] { Push(); });
}

void PushButton::Push() {
  // Raises the event directly without Qt's click(), which does nothing on a disabled button.
  RunEvent([this] { Event_Action(); });
}

void PushButton::Event_Action() {
  if (OnAction) OnAction();
}

}  // namespace platform
