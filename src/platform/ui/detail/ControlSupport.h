#pragma once
// Helpers shared by the concrete controls (buttons, fields, menus, sliders, canvases): conversions
// between the platform's types and Qt's, and the window-wide Return / Escape handling of default
// and cancel buttons. Only the platform UI library's own .cpp files include this.
#include <QColor>
#include <QObject>
#include <QPixmap>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Picture.h"

class QAbstractButton;
class QWidget;

namespace platform {

class Control;
class Window;

namespace detail {

inline QString ToQ(const std::string& text) {
  return QString::fromStdString(text);
}
inline std::string FromQ(const QString& text) {
  return text.toStdString();
}
inline QColor ToQColor(const Color& c) {
  return QColor(c.Red, c.Green, c.Blue);
}
inline Color FromQColor(const QColor& c) {
  return Color{uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue())};
}

// Text positions: the controls count characters (Unicode code points); Qt counts UTF-16 units.
int32_t CodePointsBefore(const QString& text, int utf16Index);
int Utf16IndexOf(const QString& text, int32_t codePoints);
int32_t CodePointCount(const QString& text);

// The pixmap that shows a picture as it is drawn (transparency and mask applied); null for nullptr.
QPixmap PixmapOf(const PicturePtr& picture);

// The roles a push button can play in its window. The window's Return / Enter key presses the
// default button and Esc / Ctrl+. presses the cancel button, once the focused widget and the
// window's own KeyDown have declined the key. `push` runs when the key selects the button; it is
// only used while the button's widget is visible and enabled.
void SetButtonRole(platform::Window& window, QWidget* button, bool isDefault, bool isCancel,
                   std::function<void()> push);

// An object whose only job is to own signal connections: deleting it disconnects them all, so a
// control's destructor can cut its widget's signals before the base class deletes the widget.
class ConnectionScope : public QObject {
 public:
  ConnectionScope() = default;
};

}  // namespace detail
}  // namespace platform
