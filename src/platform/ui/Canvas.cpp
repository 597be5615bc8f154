/*
 * Hosts a plain Qt widget that turns paint, mouse and key events into the canvas's Event_ methods,
 * run through RunEvent; their default versions call the matching callback. The widget reads the
 * backdrop from the shared State and reaches the canvas through a back pointer that the destructor
 * clears. The result of the mouse-down handler decides whether later moves and the release are
 * reported as a drag.
 */
#include "platform/ui/Canvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include "platform/core/Graphics.h"
#include "platform/core/detail/NativeGraphics.h"
#include "platform/ui/detail/ControlSupport.h"
#include "platform/ui/detail/Native.h"
#include "platform/ui/detail/UiPrivate.h"

namespace platform {

struct Canvas::State {
  QPointer<QWidget> widget;
  PicturePtr backdrop;
  // Derived from backdrop in SetBackdrop; a null pixmap means nothing is drawn.
  QPixmap backdropPixmap;
  bool acceptFocus = false;
  bool eraseBackground = true;
};

class Canvas::Widget : public QWidget {
 public:
  Widget(Canvas* owner, Canvas::State* state) : owner_(owner), state_(state) {
    // Without tracking, Qt reports moves only while a button is held, and MouseMove would never be
    // raised.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
  }
  // Cuts the link to the control; the mouse and key handlers test owner_ before they raise an
  // event.
  void Detach() { owner_ = nullptr; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    if (!state_->backdropPixmap.isNull()) painter.drawPixmap(0, 0, state_->backdropPixmap);
    if (!owner_) return;
    const QColor background = palette().color(QPalette::Window);
    std::unique_ptr<Graphics> g =
        detail::MakeGraphics(&painter, width(), height(), detail::FromQColor(background));
    Canvas* owner = owner_;
    RunEvent([&] { owner->Event_Paint(*g); });
  }
  void mousePressEvent(QMouseEvent* e) override { Press(e, false); }
  // Qt delivers the second press of a double click as this event instead of a normal press, so it
  // must go through Press to raise MouseDown as well.
  void mouseDoubleClickEvent(QMouseEvent* e) override { Press(e, true); }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!owner_) return;
    const QPoint p = e->position().toPoint();
    Canvas* owner = owner_;
    // A left drag whose MouseDown returned false falls between both branches: it is not tracked,
    // yet a button is down, so no event is raised.
    if (tracking_) {
      RunEvent([&] { owner->Event_MouseDrag(p.x(), p.y()); });
    } else if (e->buttons() == Qt::NoButton) {
      RunEvent([&] { owner->Event_MouseMove(p.x(), p.y()); });
    }
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // Releasing another button during a drag does not end it.
    if (!owner_ || !tracking_ || e->button() != Qt::LeftButton) return;
    // Cleared before the handler runs, so moves that arrive while it runs are not reported as
    // drags.
    tracking_ = false;
    const QPoint p = e->position().toPoint();
    Canvas* owner = owner_;
    RunEvent([&] { owner->Event_MouseUp(p.x(), p.y()); });
  }
  void keyPressEvent(QKeyEvent* e) override {
    const std::string key = KeyText(*e);
    bool handled = false;
    if (owner_ && !key.empty()) {
      Canvas* owner = owner_;
      RunEvent([&] { handled = owner->Event_KeyDown(key); });
    }
    // An ignored key goes on to the parent widget, which gives the window a chance to handle it.
    if (!handled) e->ignore();
  }

 private:
  void Press(QMouseEvent* e, bool second) {
    // Comes before the button test, so right and middle presses stop here too, though they raise
    // nothing.
    e->accept();
    if (!owner_ || e->button() != Qt::LeftButton) return;
    const QPoint p = e->position().toPoint();
    bool handled = false;
    Canvas* owner = owner_;
    RunEvent([&] { handled = owner->Event_MouseDown(p.x(), p.y()); });
    tracking_ = handled;
    // Raised whatever MouseDown returned; the result only controls tracking.
    if (second && owner_) RunEvent([&] { owner->Event_DoubleClick(p.x(), p.y()); });
  }

  Canvas* owner_;
  Canvas::State* state_;
  bool tracking_ = false;
};

Canvas::Canvas(platform::Window& owner) : Control(owner), d_(std::make_unique<State>()) {
  SetUp();
}

Canvas::Canvas(ContainerControl& container) : Control(container), d_(std::make_unique<State>()) {
  SetUp();
}

Canvas::~Canvas() {
  // Must happen while State still exists: the members go first, and the Control base deletes the
  // widget after them. If Qt has already deleted the widget, the pointer is null and the cast
  // yields null.
  if (auto* w = dynamic_cast<Widget*>(d_->widget.data())) w->Detach();
}

void Canvas::SetUp() {
  auto* widget = new Widget(this, d_.get());
  d_->widget = widget;
  AttachNativeWidget(*this, widget);
}

PicturePtr Canvas::Backdrop() const {
  return d_->backdrop;
}

void Canvas::SetBackdrop(const PicturePtr& picture) {
  d_->backdrop = picture;
  d_->backdropPixmap = detail::PixmapOf(picture);
  Refresh();
}

bool Canvas::AcceptFocus() const {
  return d_->acceptFocus;
}

void Canvas::SetAcceptFocus(bool value) {
  d_->acceptFocus = value;
  // StrongFocus accepts both Tab and clicks.
  if (d_->widget) d_->widget->setFocusPolicy(value ? Qt::StrongFocus : Qt::NoFocus);
}

bool Canvas::EraseBackground() const {
  return d_->eraseBackground;
}

void Canvas::SetEraseBackground(bool value) {
  d_->eraseBackground = value;
}

void Canvas::Refresh(bool /*eraseBackground*/) {
  // Picks the inherited overload without arguments, so this does not call itself.
  Refresh();
}

void Canvas::RefreshRect(int32_t x, int32_t y, int32_t width, int32_t height, bool /*eraseBackground*/) {
  // An empty or negative area is ignored rather than widened to the whole control.
  if (d_->widget && width > 0 && height > 0) d_->widget->update(x, y, width, height);
}

void Canvas::UpdateNow() {
  RepaintNow(d_->widget);
}

void Canvas::Event_Paint(Graphics& g) {
  if (OnPaint) OnPaint(g);
}
bool Canvas::Event_MouseDown(int32_t x, int32_t y) {
  // With no handler the click counts as not followed, so neither MouseDrag nor MouseUp comes after
  // it.
  return OnMouseDown ? OnMouseDown(x, y) : false;
}
void Canvas::Event_MouseDrag(int32_t x, int32_t y) {
  if (OnMouseDrag) OnMouseDrag(x, y);
}
void Canvas::Event_MouseUp(int32_t x, int32_t y) {
  if (OnMouseUp) OnMouseUp(x, y);
}
void Canvas::Event_MouseMove(int32_t x, int32_t y) {
  if (OnMouseMove) OnMouseMove(x, y);
}
void Canvas::Event_DoubleClick(int32_t x, int32_t y) {
  if (OnDoubleClick) OnDoubleClick(x, y);
}
bool Canvas::Event_KeyDown(const std::string& key) {
  // False lets keyPressEvent pass the key on.
  return OnKeyDown ? OnKeyDown(key) : false;
}

}  // namespace platform
