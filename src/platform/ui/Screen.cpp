/*
 * Asks Qt afresh on each call, so nothing is cached and a screen plugged in or removed shows in
 * the next answer. The position and size getters go through Bounds, which picks the screen with
 * ScreenAt and, when there is none, returns a null rectangle whose position and size are 0.
 */
#include "platform/ui/Screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {

namespace {
QScreen* ScreenAt(int32_t index) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  // Index 0, negative indexes and those past the end all take the primary screen; with two screens
  // only index 1 reads the list.
  if (index > 0 && index < screens.size()) return screens.at(index);
  return QGuiApplication::primaryScreen();
}

// The whole screen, or the part left free of panels and docks; empty when there is no screen.
QRect Bounds(int32_t index, bool available) {
  QScreen* s = ScreenAt(index);
  if (!s) return QRect();
  return available ? s->availableGeometry() : s->geometry();
}
}  // namespace

int32_t Screen::Count() {
  return static_cast<int32_t>(QGuiApplication::screens().size());
}
int32_t Screen::Left(int32_t index) {
  return Bounds(index, false).x();
}
int32_t Screen::Top(int32_t index) {
  return Bounds(index, false).y();
}
int32_t Screen::Width(int32_t index) {
  return Bounds(index, false).width();
}
int32_t Screen::Height(int32_t index) {
  return Bounds(index, false).height();
}
int32_t Screen::AvailableLeft(int32_t index) {
  return Bounds(index, true).x();
}
int32_t Screen::AvailableTop(int32_t index) {
  return Bounds(index, true).y();
}
int32_t Screen::AvailableWidth(int32_t index) {
  return Bounds(index, true).width();
}
int32_t Screen::AvailableHeight(int32_t index) {
  return Bounds(index, true).height();
}

}  // namespace platform
