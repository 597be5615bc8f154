#include "support/WindowDriver.h"

#include <QWidget>

#include "platform/ui/Window.h"
#include "platform/ui/detail/Native.h"

namespace tessatest {

void RequestCloseFromWindowManager(platform::Window& window) {
  if (QWidget* frame = platform::NativeWindow(window)) frame->close();
}

bool ShowsCloseBox(platform::Window& window) {
  QWidget* frame = platform::NativeWindow(window);
  return frame && frame->windowFlags().testFlag(Qt::WindowCloseButtonHint);
}

}  // namespace tessatest
