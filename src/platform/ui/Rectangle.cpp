/*
 * Draws a filled, bordered box and reports left-button presses, drags and releases on it. The
 * control and its native widget share one State: the setters change it and ask for a refresh, and
 * paintEvent reads it afresh each time. Mouse input goes the other way, from the widget through
 * RunEvent to the control's Event_ methods and on to the handlers, if set. RoundRectangle uses the
 * same widget and only changes the shape values in that State.
 */
#include "platform/ui/Rectangle.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <algorithm>

#include "platform/ui/detail/ControlSupport.h"
#include "platform/ui/detail/Native.h"

namespace platform {

struct Rectangle::State {
  // Becomes null by itself when Qt destroys the widget, so the control does not own it through
  // this pointer.
  QPointer<QWidget> widget;
  Color fill{255, 255, 255};
  Color border{0, 0, 0};
  int32_t borderWidth = 1;
  bool rounded = false;
  int32_t ovalWidth = 8;
  int32_t ovalHeight = 8;
};

class Rectangle::Widget : public QWidget {
 public:
  Widget(Rectangle* owner, Rectangle::State* state) : owner_(owner), state_(state) {}
  void Detach() { owner_ = nullptr; }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!state_) return;
    const Rectangle::State& s = *state_;
    QPainter p(this);
    const QRectF outer(0, 0, width(), height());
    // At most half the shorter side, so the inset cannot turn the inner box inside out: in a
    // 100x40 box a border of 30 is drawn as 20 and leaves no fill.
    const double bw = std::clamp<double>(s.borderWidth, 0, std::min(width(), height()) / 2.0);
    if (!s.rounded) {
      p.fillRect(outer, detail::ToQColor(s.border));
      // Painted over the border colour, so what stays visible around it is the border: 100x40 with
      // a width of 1 gets a 98x38 fill at 1, 1.
      p.fillRect(outer.adjusted(bw, bw, -bw, -bw), detail::ToQColor(s.fill));
      if (bw == 0) p.fillRect(outer, detail::ToQColor(s.fill));
      return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    // The oval sizes are full diameters; the default of 8 gives a corner radius of 4.
    const double rx = s.ovalWidth / 2.0;
    const double ry = s.ovalHeight / 2.0;
    QPainterPath outerPath;
    outerPath.addRoundedRect(outer, rx, ry);
    // Skipped without a border, as antialiasing would otherwise let the border colour show at the
    // rounded edge.
    if (bw > 0) p.fillPath(outerPath, detail::ToQColor(s.border));
    QPainterPath inner;
    // The inner radius shrinks by the border width to keep the ring evenly thick round the corner,
    // 4 - 1 = 3 by default. A border wider than the radius gives square inner corners.
    inner.addRoundedRect(outer.adjusted(bw, bw, -bw, -bw), std::max(0.0, rx - bw), std::max(0.0, ry - bw));
    p.fillPath(inner, detail::ToQColor(s.fill));
  }
  void mousePressEvent(QMouseEvent* e) override {
    e->accept();
    if (!owner_ || e->button() != Qt::LeftButton) return;
    const QPoint pt = e->position().toPoint();
    bool handled = false;
    Rectangle* owner = owner_;
    RunEvent([&] { handled = owner->Event_MouseDown(pt.x(), pt.y()); });
    // The handler's answer decides about the rest of the gesture: after false, neither drags nor
    // the release are reported.
    tracking_ = handled;
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!owner_ || !tracking_) return;
    // Qt keeps sending moves to the pressed widget outside its bounds, so the coordinates can be
    // negative or beyond its size.
    const QPoint pt = e->position().toPoint();
    Rectangle* owner = owner_;
    RunEvent([&] { owner->Event_MouseDrag(pt.x(), pt.y()); });
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!owner_ || !tracking_ || e->button() != Qt::LeftButton) return;
    // Cleared before the handler runs, so a press that begins inside it is not undone afterwards.
    tracking_ = false;
    const QPoint pt = e->position().toPoint();
    Rectangle* owner = owner_;
    RunEvent([&] { owner->Event_MouseUp(pt.x(), pt.y()); });
  }

 private:
  Rectangle* owner_;
  Rectangle::State* state_;
  bool tracking_ = false;
};

Rectangle::Rectangle(platform::Window& owner) : Control(owner), d_(std::make_unique<State>()) {
  SetUp();
}

Rectangle::Rectangle(ContainerControl& container) : Control(container), d_(std::make_unique<State>()) {
  SetUp();
}

Rectangle::~Rectangle() {
  if (auto* w = dynamic_cast<Widget*>(d_->widget.data())) w->Detach();
}

void Rectangle::SetUp() {
  auto* widget = new Widget(this, d_.get());
  d_->widget = widget;
  AttachNativeWidget(*this, widget);
}

Color Rectangle::FillColor() const {
  return d_->fill;
}
void Rectangle::SetFillColor(const Color& color) {
  d_->fill = color;
  Refresh();
}
Color Rectangle::BorderColor() const {
  return d_->border;
}
void Rectangle::SetBorderColor(const Color& color) {
  d_->border = color;
  Refresh();
}
int32_t Rectangle::BorderWidth() const {
  return d_->borderWidth;
}
void Rectangle::SetBorderWidth(int32_t pixels) {
  d_->borderWidth = std::max(0, pixels);
  Refresh();
}

bool Rectangle::Event_MouseDown(int32_t x, int32_t y) {
  // Without a handler the press counts as not handled, and no drag or release follows.
  return OnMouseDown ? OnMouseDown(x, y) : false;
}
void Rectangle::Event_MouseDrag(int32_t x, int32_t y) {
  if (OnMouseDrag) OnMouseDrag(x, y);
}
void Rectangle::Event_MouseUp(int32_t x, int32_t y) {
  if (OnMouseUp) OnMouseUp(x, y);
}

RoundRectangle::RoundRectangle(platform::Window& owner) : Rectangle(owner) {
  // The base constructor has already made the State and the widget, so setting the flag is enough
  // to change how it paints.
  RectangleState().rounded = true;
}
RoundRectangle::RoundRectangle(ContainerControl& container) : Rectangle(container) {
  RectangleState().rounded = true;
}
RoundRectangle::~RoundRectangle() = default;

int32_t RoundRectangle::OvalWidth() const {
  return RectangleState().ovalWidth;
}
void RoundRectangle::SetOvalWidth(int32_t pixels) {
  // Negative sizes become 0, and 0 in either direction draws square corners.
  RectangleState().ovalWidth = std::max(0, pixels);
  Refresh();
}
int32_t RoundRectangle::OvalHeight() const {
  return RectangleState().ovalHeight;
}
void RoundRectangle::SetOvalHeight(int32_t pixels) {
  RectangleState().ovalHeight = std::max(0, pixels);
  Refresh();
}

}  // namespace platform
