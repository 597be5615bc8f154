/*
 * Drives a list box by sending made-up Qt mouse, key, context menu and drag events straight to its
 * native widget, bypassing the event queue, so the handlers have run when a call returns. Callers
 * give points in the coordinates of the outer view; mouse, menu and drop events are mapped to the
 * viewport, which receives them, while keys go to the view itself. Both drop helpers build the
 * mime data and share one enter, move and drop sequence. Without a native scroll area no event is
 * sent.
 */
#include "support/ListBoxDriver.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include <memory>

#include "platform/core/detail/NativePicture.h"
#include "platform/ui/detail/DragSupport.h"
#include "platform/ui/detail/Native.h"

namespace tessatest {

namespace {

// The cast gives nullptr for a missing widget as well as for one that is no scroll area, so
// callers need one test.
QAbstractScrollArea* View(platform::ListBox& list) {
  return qobject_cast<QAbstractScrollArea*>(platform::NativeWidget(list));
}

Qt::KeyboardModifiers Modifiers(int32_t m) {
  Qt::KeyboardModifiers result;
  // Qt on macOS reports the Command key as ControlModifier, hence this pairing.
  if (m & kCommand) result |= Qt::ControlModifier;
  if (m & kShift) result |= Qt::ShiftModifier;
  if (m & kOption) result |= Qt::AltModifier;
  return result;
}

// `button` is the one that changed and `buttons` those still held after the event, so a release
// passes no held button and a move no changed one.
void SendMouse(platform::ListBox& list, QEvent::Type type, int32_t x, int32_t y, Qt::MouseButton button,
               Qt::MouseButtons buttons, int32_t modifiers) {
  QAbstractScrollArea* view = View(list);
  if (!view) return;
  QWidget* viewport = view->viewport();
  const QPointF local = viewport->mapFrom(view, QPoint(x, y));
  const QPointF global = viewport->mapToGlobal(local);
  QMouseEvent event(type, local, global, button, buttons, Modifiers(modifiers));
  QApplication::sendEvent(viewport, &event);
}

bool SendDrop(platform::ListBox& list, QMimeData* data, int32_t x, int32_t y,
              Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction) {
  // Takes ownership, so the data is freed on every return; the events below only borrow it and
  // must not outlive this call.
  std::unique_ptr<QMimeData> owned(data);
  QAbstractScrollArea* view = View(list);
  if (!view) return false;
  QWidget* viewport = view->viewport();
  const QPointF at = viewport->mapFrom(view, QPoint(x, y));
  QDragEnterEvent enter(at.toPoint(), actions, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &enter);
  // As in a real drag, a widget that refuses the enter or the move never gets the drop, and the
  // result is false.
  if (!enter.isAccepted()) return false;
  QDragMoveEvent move(at.toPoint(), actions, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &move);
  if (!move.isAccepted()) return false;
  QDropEvent drop(at, actions, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &drop);
  return drop.isAccepted();
}

}  // namespace

void ListPress(platform::ListBox& list, int32_t x, int32_t y, int32_t modifiers, bool rightButton) {
  const Qt::MouseButton button = rightButton ? Qt::RightButton : Qt::LeftButton;
  SendMouse(list, QEvent::MouseButtonPress, x, y, button, button, modifiers);
}

void ListMove(platform::ListBox& list, int32_t x, int32_t y, bool buttonDown) {
  SendMouse(list, QEvent::MouseMove, x, y, Qt::NoButton, buttonDown ? Qt::LeftButton : Qt::NoButton,
            kNoModifier);
}

void ListRelease(platform::ListBox& list, int32_t x, int32_t y, int32_t modifiers) {
  SendMouse(list, QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton, modifiers);
}

// Qt sends the second press of a double click as a MouseButtonDblClick, so that event replaces the
// press here. A caller that wants the whole gesture makes a plain click first.
void ListClick(platform::ListBox& list, int32_t x, int32_t y, int32_t modifiers, bool doubleClick) {
  if (doubleClick)
    SendMouse(list, QEvent::MouseButtonDblClick, x, y, Qt::LeftButton, Qt::LeftButton, modifiers);
  else
    ListPress(list, x, y, modifiers);
  ListRelease(list, x, y, modifiers);
}

void ListContextClick(platform::ListBox& list, int32_t x, int32_t y) {
  ListPress(list, x, y, kNoModifier, /*rightButton=*/true);
  QAbstractScrollArea* view = View(list);
  if (!view) return;
  QWidget* viewport = view->viewport();
  const QPoint local = viewport->mapFrom(view, QPoint(x, y));
  // The menu event comes while the right button is still down, between the press above and the
  // release below.
  QContextMenuEvent event(QContextMenuEvent::Mouse, local, viewport->mapToGlobal(local));
  QApplication::sendEvent(viewport, &event);
  SendMouse(list, QEvent::MouseButtonRelease, x, y, Qt::RightButton, Qt::NoButton, kNoModifier);
}

// Gives a point 3 pixels inside the cell's left edge and halfway down its row, in view
// coordinates. With columns 100 and 60 wide, rows 20 high and a scroll position of 5, row 7 of
// column 2 lies 163 across and 50 down from the viewport's corner. A row above the scroll position
// gives a point above the viewport.
void ListCellPoint(platform::ListBox& list, int32_t row, int32_t column, int32_t& x, int32_t& y) {
  QAbstractScrollArea* view = View(list);
  const QPoint origin = view ? view->viewport()->mapTo(view, QPoint(0, 0)) : QPoint();
  int32_t left = 0;
  for (int32_t c = 0; c < column; ++c) left += list.ColumnWidthActual(c);
  x = origin.x() + left + 3;
  y = origin.y() + (row - list.ScrollPosition()) * list.RowHeight() + list.RowHeight() / 2;
}

void ListType(platform::ListBox& list, ListKey key, char character, int32_t modifiers) {
  QAbstractScrollArea* view = View(list);
  if (!view) return;
  int qtKey = 0;
  QString text;
  switch (key) {
    case ListKey::Up:
      qtKey = Qt::Key_Up;
      break;
    case ListKey::Down:
      qtKey = Qt::Key_Down;
      break;
    case ListKey::Left:
      qtKey = Qt::Key_Left;
      break;
    case ListKey::Right:
      qtKey = Qt::Key_Right;
      break;
    case ListKey::Return:
      qtKey = Qt::Key_Return;
      text = QStringLiteral("\r");
      break;
    case ListKey::Space:
      qtKey = Qt::Key_Space;
      text = QStringLiteral(" ");
      break;
    case ListKey::Home:
      qtKey = Qt::Key_Home;
      break;
    case ListKey::End:
      qtKey = Qt::Key_End;
      break;
    case ListKey::Character:
      text = QString(QChar(character));
      // Qt's letter key codes are those of the capitals: 'a' gives Key_A with the text "a". Shift
      // is not implied by a capital; the caller passes it in `modifiers`.
      qtKey = QChar(character).toUpper().unicode();
      break;
  }
  QKeyEvent press(QEvent::KeyPress, qtKey, Modifiers(modifiers), text);
  // Sent to the view directly, so delivery does not depend on the keyboard focus.
  QApplication::sendEvent(view, &press);
  QKeyEvent release(QEvent::KeyRelease, qtKey, Modifiers(modifiers), text);
  QApplication::sendEvent(view, &release);
}

// Grabs the whole widget, not just the viewport, so at a device pixel ratio of 1 a point from
// ListCellPoint is also the pixel to sample.
platform::PicturePtr GrabList(platform::ListBox& list) {
  QWidget* widget = platform::NativeWidget(list);
  if (!widget) return nullptr;
  return platform::detail::PictureFromImage(widget->grab().toImage());
}

bool DesktopDrop(platform::ListBox& list, const platform::DragItem& item, int32_t x, int32_t y,
                 bool fromOtherProcess) {
  // The token is the only difference between the two cases; the item is encoded the same way in
  // both.
  const std::string token =
      fromOtherProcess ? std::string("another-process-token") : platform::detail::DragProcessToken();
  return SendDrop(list, platform::detail::EncodeDragItem(item, token), x, y);
}

bool FileManagerDrop(platform::ListBox& list, const std::vector<std::string>& paths, int32_t x, int32_t y,
                     const std::string& text, bool moveOnly) {
  // Not freed here, because SendDrop takes it over.
  auto* data = new QMimeData;
  QList<QUrl> urls;
  for (const std::string& path : paths) urls << QUrl::fromLocalFile(QString::fromStdString(path));
  // An empty list or text is left out altogether, so a drop of text alone carries no URL format.
  if (!urls.isEmpty()) data->setUrls(urls);
  if (!text.empty()) data->setText(QString::fromStdString(text));
  // With `moveOnly` the source offers no copy, so the list cannot choose one.
  return SendDrop(list, data, x, y,
                  moveOnly ? Qt::DropActions(Qt::MoveAction) : Qt::CopyAction | Qt::MoveAction);
}

}  // namespace tessatest
