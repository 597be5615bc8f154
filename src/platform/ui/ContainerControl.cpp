/*
 * Gives a control a plain QWidget as the content area for its children and keeps the list of them.
 * The lock follower installed on that widget moves the children when it is resized and then raises
 * Event_Resized. Children enter and leave the list in Control's constructors and destructor.
 */
#include "platform/ui/ContainerControl.h"

#include <QWidget>

#include "platform/ui/detail/Native.h"
#include "platform/ui/detail/UiPrivate.h"

namespace platform {

namespace {
void SetUp(ContainerControl& self, ContainerControl::ContainerImpl& impl) {
  auto* widget = new QWidget();
  impl.content = widget;
  AttachNativeWidget(self, widget);
  ContainerControl* me = &self;
  // The list is fetched through a reference at each resize, so children added later are followed
  // too.
  impl.filter = InstallLockFollower(
      widget, [&impl]() -> const std::vector<Control*>& { return impl.controls; },
      [me] {
        // Resizes before opening still move the children, but raise no event.
        if (me->IsOpened()) RunEvent([me] { me->Event_Resized(); });
      });
}
}  // namespace

ContainerControl::ContainerControl(platform::Window& owner)
    : Control(owner), container_(std::make_unique<ContainerImpl>()) {
  SetUp(*this, *container_);
}

ContainerControl::ContainerControl(ContainerControl& container)
    : Control(container), container_(std::make_unique<ContainerImpl>()) {
  SetUp(*this, *container_);
}

ContainerControl::~ContainerControl() {
  // Children are members of subclasses and are gone by now; any left over no longer point here.
  for (Control* child : container_->controls) child->Private().container = nullptr;
}

const std::vector<Control*>& ContainerControl::Controls() const {
  return container_->controls;
}

ContainerControl::ContainerImpl& ContainerControl::ContainerPrivate() const {
  return *container_;
}

void ContainerControl::Event_Resized() {
  if (OnResized) OnResized();
}

QWidget* ContentWidget(ContainerControl& container) {
  return container.ContainerPrivate().content;
}

}  // namespace platform
