#include "support/WindowDriver.h"

#include <QtTest/qtestspontaneevent.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "platform/ui/PopupMenu.h"
#include "platform/ui/Window.h"
#include "platform/ui/detail/Native.h"

namespace tessatest {

namespace {

// Sends the event as coming from the desktop: Qt then applies its own rules (which widget a click
// gives the keyboard), as it does for the user's mouse.
void SendFromDesktop(QWidget* widget, QEvent& event) {
  QSpontaneKeyEvent::setSpontaneous(&event);
  QApplication::instance()->notify(widget, &event);
}

void MouseAtCentre(QWidget* widget, QEvent::Type type) {
  const QPointF at = QRectF(widget->rect()).center();
  const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
  QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
  SendFromDesktop(widget, event);
}

}  // namespace

void RequestCloseFromWindowManager(platform::Window& window) {
  if (QWidget* frame = platform::NativeWindow(window)) frame->close();
}

bool ShowsCloseBox(platform::Window& window) {
  QWidget* frame = platform::NativeWindow(window);
  return frame && frame->windowFlags().testFlag(Qt::WindowCloseButtonHint);
}

void ClickControl(platform::Control& control) {
  QWidget* widget = platform::NativeWidget(control);
  if (!widget) return;
  MouseAtCentre(widget, QEvent::MouseButtonPress);
  MouseAtCentre(widget, QEvent::MouseButtonRelease);
}

void ChoosePopupRow(platform::PopupMenu& popup, int32_t row) {
  auto* combo = qobject_cast<QComboBox*>(platform::NativeWidget(popup));
  if (!combo) return;
  MouseAtCentre(combo, QEvent::MouseButtonPress);
  QAbstractItemView* list = combo->view();
  if (!list || !list->isVisible()) return;
  // The row under the mouse is picked; the open list takes it as it takes Return on its current row.
  list->setCurrentIndex(combo->model()->index(row, combo->modelColumn()));
  // A key first goes round as a possible shortcut, as the desktop delivers it.
  QKeyEvent offer(QEvent::ShortcutOverride, Qt::Key_Return, Qt::NoModifier);
  SendFromDesktop(list, offer);
  if (offer.isAccepted() || !list->isVisible()) return;
  QKeyEvent pick(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  SendFromDesktop(list, pick);
}

}  // namespace tessatest
