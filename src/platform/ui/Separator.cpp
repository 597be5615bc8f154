/*
 * Draws a sunken line with a QFrame whose shape is chosen again at each resize.
 */
#include "platform/ui/Separator.h"

#include <QFrame>
#include <QResizeEvent>

#include "platform/ui/detail/Native.h"

namespace platform {

class Separator::Widget : public QFrame {
 public:
  Widget() { setFrameShadow(QFrame::Sunken); }
  // A square counts as horizontal, as in IsVertical: 20 wide and 20 high gives HLine, 20 wide and
  // 21 high gives VLine.
  void FitShape() { setFrameShape(height() > width() ? QFrame::VLine : QFrame::HLine); }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QFrame::resizeEvent(e);
    FitShape();
  }
};

Separator::Separator(platform::Window& owner) : Control(owner) {
  SetUp();
}

Separator::Separator(ContainerControl& container) : Control(container) {
  SetUp();
}

Separator::~Separator() = default;

void Separator::SetUp() {
  auto* widget = new Widget();
  AttachNativeWidget(*this, widget);
  // Chooses the shape at once, without waiting for a resize event.
  widget->FitShape();
}

bool Separator::IsVertical() const {
  return Height() > Width();
}

}  // namespace platform
