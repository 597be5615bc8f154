/*
 * Has the control's Qt widget paint itself and its children into a pixmap, then converts that by
 * way of QImage to a picture.
 */
#include "support/ControlGrab.h"

#include <QImage>
#include <QWidget>

#include "platform/core/detail/NativePicture.h"
#include "platform/ui/Control.h"
#include "platform/ui/detail/Native.h"

namespace tessatest {

platform::PicturePtr GrabControl(platform::Control& control) {
  QWidget* widget = platform::NativeWidget(control);
  if (!widget) return nullptr;
  return platform::detail::PictureFromImage(widget->grab().toImage());
}

}  // namespace tessatest
