/*
 * Shows text in a QLabel while State keeps its own copy of text, alignment, colour and wrapping,
 * so the getters answer even when the label is gone. Setters write State first and then the label,
 * if there is one. A left press goes from the Widget to Event_MouseDown and on to OnMouseDown; the
 * result is kept in tracking_ and decides whether the release reaches Event_MouseUp.
 */
#include "platform/ui/StaticText.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

#include "platform/ui/detail/ControlSupport.h"
#include "platform/ui/detail/Native.h"

namespace platform {

class StaticText::Widget : public QLabel {
 public:
  explicit Widget(StaticText* owner) : owner_(owner) {}
  // Called by ~StaticText in case the label outlives the control; clicks then get QLabel's own
  // handling.
  void Detach() { owner_ = nullptr; }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (!owner_ || e->button() != Qt::LeftButton) return QLabel::mousePressEvent(e);
    const QPoint p = e->position().toPoint();
    bool handled = false;
    StaticText* owner = owner_;
    RunEvent([&] { handled = owner->Event_MouseDown(p.x(), p.y()); });
    tracking_ = handled;
    // The click belongs to the text either way; it does not fall through to the window.
    e->accept();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!owner_ || !tracking_ || e->button() != Qt::LeftButton) return QLabel::mouseReleaseEvent(e);
    // Cleared before the event, so one claimed press gives at most one MouseUp, even if the
    // handler runs an event loop of its own.
    tracking_ = false;
    const QPoint p = e->position().toPoint();
    StaticText* owner = owner_;
    RunEvent([&] { owner->Event_MouseUp(p.x(), p.y()); });
  }

 private:
  StaticText* owner_;
  bool tracking_ = false;
};

struct StaticText::State {
  QPointer<StaticText::Widget> label;
  std::string text;
  TextAlignment alignment = TextAlignment::Default;
  Color color{0, 0, 0};
  bool multiline = false;
};

StaticText::StaticText(platform::Window& owner) : Control(owner), d_(std::make_unique<State>()) {
  SetUp();
}

StaticText::StaticText(ContainerControl& container) : Control(container), d_(std::make_unique<State>()) {
  SetUp();
}

StaticText::~StaticText() {
  if (d_->label) d_->label->Detach();
}

void StaticText::SetUp() {
  auto* label = new Widget(this);
  // Left to itself QLabel guesses the format, and a text such as <b>x</b> would appear in bold.
  label->setTextFormat(Qt::PlainText);
  label->setAutoFillBackground(false);
  d_->label = label;
  // Needs the label pointer set just above; without it the call returns without doing anything.
  ApplyAlignment();
  AttachNativeWidget(*this, label);
}

void StaticText::ApplyAlignment() {
  if (!d_->label) return;
  // Default is treated as left.
  Qt::Alignment h = Qt::AlignLeft;
  if (d_->alignment == TextAlignment::Center) h = Qt::AlignHCenter;
  if (d_->alignment == TextAlignment::Right) h = Qt::AlignRight;
  // Texts hang from the top of the control, as the framework draws them.
  d_->label->setAlignment(h | Qt::AlignTop);
}

std::string StaticText::Text() const {
  return d_->text;
}

void StaticText::SetText(const std::string& text) {
  d_->text = text;
  if (d_->label) d_->label->setText(detail::ToQ(text));
}

TextAlignment StaticText::Alignment() const {
  return d_->alignment;
}

void StaticText::SetAlignment(TextAlignment alignment) {
  d_->alignment = alignment;
  ApplyAlignment();
}

Color StaticText::TextColor() const {
  return d_->color;
}

void StaticText::SetTextColor(const Color& color) {
  d_->color = color;
  if (!d_->label) return;
  // Starts from the label's present palette so that the other roles keep their colours.
  QPalette palette = d_->label->palette();
  palette.setColor(QPalette::WindowText, detail::ToQColor(color));
  palette.setColor(QPalette::Text, detail::ToQColor(color));
  d_->label->setPalette(palette);
}

bool StaticText::Multiline() const {
  return d_->multiline;
}

void StaticText::SetMultiline(bool value) {
  d_->multiline = value;
  if (d_->label) d_->label->setWordWrap(value);
}

bool StaticText::Event_MouseDown(int32_t x, int32_t y) {
  // Without a handler the press is not claimed, so no MouseUp follows.
  return OnMouseDown ? OnMouseDown(x, y) : false;
}

void StaticText::Event_MouseUp(int32_t x, int32_t y) {
  if (OnMouseUp) OnMouseUp(x, y);
}

}  // namespace platform
