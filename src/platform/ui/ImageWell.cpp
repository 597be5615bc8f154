/*
 * Paints a picture centred in a sunken frame. SetImage() stores the picture with a pixmap made
 * from it, and the widget paints from that pixmap through the shared State.
 */
#include "platform/ui/ImageWell.h"

#include <QFrame>
#include <QPainter>
#include <QPointer>

#include "platform/ui/detail/ControlSupport.h"
#include "platform/ui/detail/Native.h"

namespace platform {

struct ImageWell::State {
  PicturePtr image;
  QPixmap pixmap;
  QPointer<QFrame> frame;
};

class ImageWell::Widget : public QFrame {
 public:
  explicit Widget(ImageWell::State* state) : state_(state) {
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    // The frame goes first; an empty well stops after it.
    QFrame::paintEvent(e);
    if (state_->pixmap.isNull()) return;
    QPainter p(this);
    p.setClipRect(contentsRect());
    // Size in logical pixels: 200 pixels at ratio 2 count as 100. A pixmap 160 wide in a well 100
    // wide starts at -30, so both sides are clipped equally.
    const QSize size = state_->pixmap.deviceIndependentSize().toSize();
    p.drawPixmap((width() - size.width()) / 2, (height() - size.height()) / 2, state_->pixmap);
  }

 private:
  ImageWell::State* state_;
};

ImageWell::ImageWell(platform::Window& owner) : Control(owner), d_(std::make_unique<State>()) {
  SetUp();
}

ImageWell::ImageWell(ContainerControl& container) : Control(container), d_(std::make_unique<State>()) {
  SetUp();
}

ImageWell::~ImageWell() = default;

void ImageWell::SetUp() {
  auto* widget = new Widget(d_.get());
  d_->frame = widget;
  AttachNativeWidget(*this, widget);
}

PicturePtr ImageWell::Image() const {
  return d_->image;
}

void ImageWell::SetImage(const PicturePtr& picture) {
  d_->image = picture;
  // Converted once here, not at each paint.
  d_->pixmap = detail::PixmapOf(picture);
  Refresh();
}

}  // namespace platform
