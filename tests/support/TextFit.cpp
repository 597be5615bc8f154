#include "support/TextFit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWidget>

#include "platform/ui/Window.h"
#include "platform/ui/detail/Native.h"

namespace tessatest {
namespace {

std::string Describe(const QWidget* widget, const QString& text) {
  // Controls carry the window's control names; Qt's own parts (a combo's list) carry none.
  const std::string name =
      widget->objectName().isEmpty() ? widget->metaObject()->className() : widget->objectName().toStdString();
  return name + " \"" + text.toStdString() + "\"";
}

// Whether one line of text fits a width and a height in the widget's font.
bool LineFits(const QWidget* widget, const QString& text, int width, int height) {
  const QFontMetrics metrics(widget->font());
  return metrics.horizontalAdvance(text) <= width && metrics.height() <= height;
}

// Partly out of the window, so cut at its edge; a control placed wholly beyond it is never seen.
bool PartlyOutside(const QRect& placed, const QWidget* top) {
  return top->rect().intersects(placed) && !top->rect().contains(placed);
}

// A label may stand wider than the window (a centred title); what counts is where its text falls.
struct DrawnText {
  QRect rect;  // in the window
  std::string what;
};

void CheckLabel(const QLabel* label, const QWidget* top, std::vector<std::string>& cut,
                std::vector<DrawnText>& drawnTexts) {
  const QString text = label->text();
  if (text.isEmpty()) return;
  const QRect room = label->contentsRect();
  const bool fits = label->wordWrap() ? label->heightForWidth(room.width()) <= room.height()
                                      : LineFits(label, text, room.width(), room.height());
  if (!fits) cut.push_back(Describe(label, text));
  if (label->wordWrap()) return;
  // The ink across, the line's full height down: a mark's side bearing may pass the edge.
  const QFontMetrics metrics(label->font());
  const QRect box = QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                        QSize(metrics.horizontalAdvance(text), metrics.height()), room);
  const QRect ink = metrics.tightBoundingRect(text);
  const QRect drawn(box.left() + ink.left(), box.top(), ink.width(), box.height());
  const QRect placed(label->mapTo(top, drawn.topLeft()), drawn.size());
  if (PartlyOutside(placed, top)) cut.push_back(Describe(label, text) + " outside the window");
  drawnTexts.push_back({placed, Describe(label, text)});
}

void CheckButton(const QAbstractButton* button, std::vector<std::string>& cut) {
  const QString text = button->text();
  if (text.isEmpty()) return;
  const QFontMetrics metrics(button->font());
  const QStyle* style = button->style();
  int beside = 4;  // a push button's least padding
  if (qobject_cast<const QCheckBox*>(button))
    beside = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button) +
             style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
  if (qobject_cast<const QRadioButton*>(button))
    beside = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, button) +
             style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, button);
  if (beside + metrics.horizontalAdvance(text) > button->width() ||
      metrics.tightBoundingRect(text).height() > button->height())
    cut.push_back(Describe(button, text));
}

void CheckPopup(const QComboBox* combo, std::vector<std::string>& cut) {
  QStyleOptionComboBox option;
  option.initFrom(combo);
  option.editable = combo->isEditable();
  option.frame = combo->hasFrame();
  const QRect field =
      combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
  for (int row = 0; row < combo->count(); ++row) {
    const QString text = combo->itemText(row);
    if (!text.isEmpty() && !LineFits(combo, text, field.width(), combo->height()))
      cut.push_back(Describe(combo, text));
  }
}

}  // namespace

std::vector<std::string> CutTexts(platform::Window& window) {
  std::vector<std::string> cut;
  QWidget* top = platform::NativeWindow(window);
  if (!top) return cut;
  std::vector<DrawnText> drawnTexts;
  for (QWidget* widget : top->findChildren<QWidget*>()) {
    if (!widget->isVisibleTo(top) || widget->isWindow()) continue;
    if (auto* label = qobject_cast<QLabel*>(widget)) CheckLabel(label, top, cut, drawnTexts);
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) CheckButton(button, cut);
    if (auto* combo = qobject_cast<QComboBox*>(widget)) CheckPopup(combo, cut);
    if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QComboBox*>(widget)) {
      if (PartlyOutside(QRect(widget->mapTo(top, QPoint(0, 0)), widget->size()), top))
        cut.push_back(Describe(widget, "outside the window"));
    }
  }
  // Two one-line captions whose lines run into each other.
  for (size_t i = 0; i < drawnTexts.size(); ++i)
    for (size_t j = i + 1; j < drawnTexts.size(); ++j)
      if (drawnTexts[i].rect.intersects(drawnTexts[j].rect))
        cut.push_back(drawnTexts[i].what + " touches " + drawnTexts[j].what);
  return cut;
}

}  // namespace tessatest
