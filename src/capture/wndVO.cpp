#include "capture/wndVO.h"

wndVO::wndVO() : platform::Window(platform::WindowKind::Document) {
  ccNarrationWindow1 = std::make_unique<ccNarrationWindow>(*this);
  ccNarrationWindow1->SetName("ccNarrationWindow1");
}

wndVO::~wndVO() = default;

void wndVO::DoTakeIn() {
  ++takeIns_;
}

void wndVO::DoTakeOut() {
  ++takeOuts_;
}
