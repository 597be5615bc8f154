#include "capture/ccNarrationWindow.h"

ccNarrationWindow::ccNarrationWindow(platform::Window& owner) : platform::ContainerControl(owner) {}

ccNarrationWindow::~ccNarrationWindow() = default;

void ccNarrationWindow::stoprecord() {
  recording_ = false;
}
