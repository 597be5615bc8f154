#include "platform/ui/Screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {

namespace {
QScreen* ScreenAt(int32_t index) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (index > 0 && index < screens.size()) return screens.at(index);
  return QGuiApplication::primaryScreen();
}
}  // namespace

int32_t Screen::Count() {
  return static_cast<int32_t>(QGuiApplication::screens().size());
}
int32_t Screen::Left(int32_t index) {
  QScreen* s = ScreenAt(index);
  return s ? s->geometry().x() : 0;
}
int32_t Screen::Top(int32_t index) {
  QScreen* s = ScreenAt(index);
  return s ? s->geometry().y() : 0;
}
int32_t Screen::Width(int32_t index) {
  QScreen* s = ScreenAt(index);
  return s ? s->geometry().width() : 0;
}
int32_t Screen::Height(int32_t index) {
  QScreen* s = ScreenAt(index);
  return s ? s->geometry().height() : 0;
}
int32_t Screen::AvailableLeft(int32_t index) {
  QScreen* s = ScreenAt(index);
  return s ? s->availableGeometry().x() : 0;
}
int32_t Screen::AvailableTop(int32_t index) {
  QScreen* s = ScreenAt(index);
  return s ? s->availableGeometry().y() : 0;
}
int32_t Screen::AvailableWidth(int32_t index) {
  QScreen* s = ScreenAt(index);
  return s ? s->availableGeometry().width() : 0;
}
int32_t Screen::AvailableHeight(int32_t index) {
  QScreen* s = ScreenAt(index);
  return s ? s->availableGeometry().height() : 0;
}

}  // namespace platform
