/*
 * Draws a push button by hand and keeps its settings in a State struct that the control and its Qt
 * widget share. A mouse click reaches Clicked through Qt's clicked signal, and Push calls Clicked
 * directly; there the value follows the button type, a repaint is requested and Event_Action runs
 * through RunEvent. The visual setters store their value and call Refresh, so the next paintEvent
 * reads the new state. SetValue has its own route to the action.
 */
#include "platform/ui/BevelButton.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionButton>

#include <algorithm>

#include "platform/ui/detail/ControlSupport.h"
#include "platform/ui/detail/Native.h"

namespace platform {

struct BevelButton::State {
  QPointer<QAbstractButton> button;
  // Context object of the clicked connection: when State is destroyed Qt drops the connection, so
  // the lambda that captures the control cannot run afterwards.
  detail::ConnectionScope scope;
  std::string caption;
  PicturePtr icon;
  // Converted from icon once in SetIcon, so painting needs no conversion.
  QPixmap pixmap;
  Placement placement = Placement::Normal;
  ButtonKind type = ButtonKind::Normal;
  BevelStyle bevel = BevelStyle::Small;
  // Stays false until SetTextColor is called; until then the palette's colour is painted, although
  // TextColor reports black.
  bool hasTextColor = false;
  Color textColor{0, 0, 0};
  bool value = false;
};

class BevelButton::Widget : public QAbstractButton {
 public:
  explicit Widget(BevelButton::State* state) : state_(state) { setFocusPolicy(Qt::NoFocus); }

 protected:
  void paintEvent(QPaintEvent*) override {
    const BevelButton::State& s = *state_;
    QPainter p(this);
    // A held mouse button and a latched value look the same, so a Toggles button that is on stays
    // drawn as pressed.
    const bool down = isDown() || s.value;
    if (s.bevel != BevelStyle::NoBevel) {
      QStyleOptionButton option;
      option.initFrom(this);
      option.state |= down ? QStyle::State_Sunken : QStyle::State_Raised;
      if (down) option.state |= QStyle::State_On;
      style()->drawControl(QStyle::CE_PushButtonBevel, &option, &p, this);
    } else if (down) {
      p.fillRect(rect(), palette().color(QPalette::Mid));
    }

    // Icon and caption, laid out as one block centred in the button.
    QPixmap icon = s.pixmap;
    // The style derives the greyed picture at each paint, so the stored pixmap stays untouched for
    // when the button is enabled again.
    if (!icon.isNull() && !isEnabled()) {
      QStyleOption opt;
      opt.initFrom(this);
      icon = style()->generatedIconPixmap(QIcon::Disabled, icon, &opt);
    }
    const QString text = detail::ToQ(s.caption);
    const QFontMetrics fm(font());
    // Measured in layout units, not raw pixels: a pixmap 64 pixels wide with a device pixel ratio
    // of 2 takes 32 units.
    const QSize iconSize = icon.isNull() ? QSize() : icon.deviceIndependentSize().toSize();
    const QSize textSize = text.isEmpty() ? QSize() : QSize(fm.horizontalAdvance(text), fm.height());
    constexpr int gap = 3;
    const bool both = !icon.isNull() && !text.isEmpty();
    const bool vertical = s.placement == Placement::BelowIcon || s.placement == Placement::AboveIcon;
    const bool textFirst = s.placement == Placement::LeftOfIcon || s.placement == Placement::AboveIcon;
    int blockW = 0, blockH = 0;
    // With a 16x16 icon and 40x14 text, the stacked block is 40 wide and 16 + 14 + 3 = 33 high;
    // side by side it is 59 wide and 16 high.
    if (vertical) {
      blockW = std::max(iconSize.width(), textSize.width());
      blockH = iconSize.height() + textSize.height() + (both ? gap : 0);
    } else {
      blockW = iconSize.width() + textSize.width() + (both ? gap : 0);
      blockH = std::max(iconSize.height(), textSize.height());
    }
    // A pressed button moves its contents one pixel right and down.
    const int shift = down ? 1 : 0;
    const int x0 = (width() - blockW) / 2 + shift;
    const int y0 = (height() - blockH) / 2 + shift;
    QRect iconRect, textRect;
    if (vertical) {
      const int iconX = x0 + (blockW - iconSize.width()) / 2;
      const int textX = x0 + (blockW - textSize.width()) / 2;
      if (textFirst) {
        textRect = QRect(QPoint(textX, y0), textSize);
        iconRect = QRect(QPoint(iconX, y0 + textSize.height() + (both ? gap : 0)), iconSize);
      } else {
        iconRect = QRect(QPoint(iconX, y0), iconSize);
        textRect = QRect(QPoint(textX, y0 + iconSize.height() + (both ? gap : 0)), textSize);
      }
    } else {
      // Each part is centred across the block. In a 100x24 button that is up, the 59x16 block
      // starts at x 20, y 4; the icon is drawn there and the 40x14 text at x 20 + 16 + 3 = 39, y 4
      // + 1 = 5. With the text first, the text starts at 20 and the icon at 63.
      const int iconY = y0 + (blockH - iconSize.height()) / 2;
      const int textY = y0 + (blockH - textSize.height()) / 2;
      if (textFirst) {
        textRect = QRect(QPoint(x0, textY), textSize);
        iconRect = QRect(QPoint(x0 + textSize.width() + (both ? gap : 0), iconY), iconSize);
      } else {
        iconRect = QRect(QPoint(x0, iconY), iconSize);
        textRect = QRect(QPoint(x0 + iconSize.width() + (both ? gap : 0), textY), textSize);
      }
    }
    if (!icon.isNull()) p.drawPixmap(iconRect.topLeft(), icon);
    if (!text.isEmpty()) {
      QColor color =
          palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
      // A custom colour applies only while enabled, so a disabled button still shows the palette's
      // disabled text colour.
      if (s.hasTextColor && isEnabled()) color = detail::ToQColor(s.textColor);
      p.setPen(color);
      p.drawText(textRect, Qt::AlignCenter | Qt::TextShowMnemonic, text);
    }
  }
  QSize sizeHint() const override { return QSize(24, 24); }

 private:
  BevelButton::State* state_;
};

BevelButton::BevelButton(platform::Window& owner) : Control(owner), d_(std::make_unique<State>()) {
  SetUp();
}

BevelButton::BevelButton(ContainerControl& container) : Control(container), d_(std::make_unique<State>()) {
  SetUp();
}

BevelButton::~BevelButton() = default;

void BevelButton::SetUp() {
  // The widget starts without a parent; AttachNativeWidget puts it in the window or container and
  // applies the stored properties.
  auto* button = new Widget(d_.get());
  d_->button = button;
  QObject::connect(button, &QAbstractButton::clicked, &d_->scope, [this] { Clicked(); });
  AttachNativeWidget(*this, button);
}

// The value changes before the action runs, so a handler reads the new Value. Starting from false,
// two clicks take Toggles to true and back to false, while Sticky stays true and still raises the
// action on the second click.
void BevelButton::Clicked() {
  if (d_->type == ButtonKind::Toggles) d_->value = !d_->value;
  if (d_->type == ButtonKind::Sticky) d_->value = true;
  Refresh();
  RunEvent([this] { Event_Action(); });
}

// Bypasses the widget, so Qt's clicked signal is not emitted.
void BevelButton::Push() {
  Clicked();
}

std::string BevelButton::Caption() const {
  return d_->caption;
}
void BevelButton::SetCaption(const std::string& caption) {
  d_->caption = caption;
  Refresh();
}
PicturePtr BevelButton::Icon() const {
  return d_->icon;
}
void BevelButton::SetIcon(const PicturePtr& picture) {
  d_->icon = picture;
  d_->pixmap = detail::PixmapOf(picture);
  Refresh();
}
BevelButton::Placement BevelButton::CaptionPlacement() const {
  return d_->placement;
}
void BevelButton::SetCaptionPlacement(Placement placement) {
  d_->placement = placement;
  Refresh();
}
BevelButton::ButtonKind BevelButton::ButtonType() const {
  return d_->type;
}
void BevelButton::SetButtonType(ButtonKind type) {
  d_->type = type;
  // Normal holds no value, so a latched button is released here without raising the action.
  // Changing between Toggles and Sticky keeps the value.
  if (type == ButtonKind::Normal) d_->value = false;
  Refresh();
}
BevelButton::BevelStyle BevelButton::Bevel() const {
  return d_->bevel;
}
void BevelButton::SetBevel(BevelStyle style) {
  d_->bevel = style;
  Refresh();
}
Color BevelButton::TextColor() const {
  return d_->textColor;
}
void BevelButton::SetTextColor(const Color& color) {
  d_->hasTextColor = true;
  d_->textColor = color;
  Refresh();
}

bool BevelButton::Value() const {
  return d_->value;
}

void BevelButton::SetValue(bool down) {
  // Returning on an equal value also ends the recursion when an action handler sets the same value
  // again.
  if (d_->type == ButtonKind::Normal || d_->value == down) return;
  d_->value = down;
  Refresh();
  RunEvent([this] { Event_Action(); });
}

void BevelButton::Event_Action() {
  if (OnAction) OnAction();
}

}  // namespace platform
