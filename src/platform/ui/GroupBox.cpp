/*
 * Draws a captioned frame behind the controls of a container. Both constructors call SetUp(),
 * which makes the Qt frame, and SetCaption() then updates it.
 */
#include "platform/ui/GroupBox.h"

#include <QGroupBox>
#include <QPointer>
#include <QVBoxLayout>

#include "platform/ui/detail/ControlSupport.h"
#include "platform/ui/detail/Native.h"

namespace platform {

struct GroupBox::State {
  // Becomes null when Qt deletes the frame, which SetCaption() checks for.
  QPointer<QGroupBox> frame;
  std::string caption;
};

GroupBox::GroupBox(platform::Window& owner) : ContainerControl(owner), d_(std::make_unique<State>()) {
  SetUp();
}

GroupBox::GroupBox(ContainerControl& container) : ContainerControl(container), d_(std::make_unique<State>()) {
  SetUp();
}

GroupBox::~GroupBox() = default;

void GroupBox::SetUp() {
  // The frame is drawn by a Qt group box that fills the container behind its controls.
  QWidget* content = ContentWidget(*this);
  auto* frame = new QGroupBox(content);
  frame->setFocusPolicy(Qt::NoFocus);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(frame);
  // Puts the frame at the bottom of the stack; otherwise it could cover sibling controls and take
  // their clicks.
  frame->lower();
  d_->frame = frame;
}

std::string GroupBox::Caption() const {
  return d_->caption;
}

void GroupBox::SetCaption(const std::string& caption) {
  // Kept apart from the frame, so Caption() needs no widget.
  d_->caption = caption;
  if (d_->frame) d_->frame->setTitle(detail::ToQ(caption));
}

}  // namespace platform
