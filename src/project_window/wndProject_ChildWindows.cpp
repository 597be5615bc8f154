// The project's child windows. A child is owned by no list of the project: it answers getparent
// with the project window that opened it, and the project closes its children of one kind by
// walking the application's open windows from the last to the first. Kinds of child window that
// do not exist yet have nothing to close.
#include "capture/wndCaptureLarge.h"
#include "capture/wndVO.h"
#include "editors/wndEditor.h"
#include "editors/wndTrim.h"
#include "editors/wndViewer.h"
#include "platform/core/System.h"
#include "platform/ui/Application.h"
#include "project_window/wndProject.h"
#include "titles/wndAutoTitle.h"

namespace {

// Closes every open window of class T whose getparent is `project`, from the last window to the
// first, yielding to the event loop once per closed window.
template <class T>
void CloseChildren(const wndProject* project) {
  for (int32_t i = platform::App().WindowCount() - 1; i >= 0; --i) {
    platform::WindowPtr window = platform::App().WindowAt(i);
    auto child = std::dynamic_pointer_cast<T>(window);
    if (!child || child->getparent() != project) continue;
    child->Close();
    platform::YieldToEventLoop();
  }
}

}  // namespace

void wndProject::CloseOpenEditors() {
  CloseChildren<wndEditor>(this);
}

void wndProject::CloseOpenViewers() {
  CloseChildren<class wndViewer>(this);
}

void wndProject::CloseOpenTrimWindows() {
  CloseChildren<wndTrim>(this);
}

void wndProject::CloseOpenCaptureWindows() {
  std::shared_ptr<wndCaptureLarge> capture = wndCaptureLarge::OpenWindow();
  if (capture && capture->getparent() == this) {
    capture->ProjectClosing();
    capture->Close();
  }
}

void wndProject::CloseOpenNarrationWindows() {
  CloseChildren<wndVO>(this);
}

void wndProject::CloseOpenAutoTitleWindows() {
  CloseChildren<wndAutoTitle>(this);
}

// The application has one capture window; it stays bound to the project that opened it.
void wndProject::ShowCaptureWindow() {
  if (std::shared_ptr<wndCaptureLarge> capture = wndCaptureLarge::OpenWindow()) {
    capture->Activate();
    return;
  }
  auto capture = platform::NewWindow<wndCaptureLarge>();
  capture->init(this);
}
