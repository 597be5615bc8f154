#include "platform/ui/JobProgressWindow.h"

#include <cmath>

#include "platform/ui/Application.h"

namespace platform {

JobProgressWindow::JobProgressWindow(const std::string& message)
    : Window(WindowKind::Floating), statMessage(*this), barProgress(*this), btnCancel(*this) {
  SetTitle(message);
  SetBounds(Left(), Top(), 360, 104);
  SetResizable(false);
  statMessage.SetName("statMessage");
  statMessage.SetBounds(20, 14, 320, 20);
  statMessage.SetText(message);
  barProgress.SetName("barProgress");
  barProgress.SetBounds(20, 42, 320, 16);
  barProgress.SetMaximum(1000);
  btnCancel.SetName("btnCancel");
  btnCancel.SetBounds(260, 70, 80, 20);
  btnCancel.SetCaption("Cancel");
  btnCancel.SetCancel(true);
  btnCancel.OnAction = [this] { cancelled_ = true; };
  OnCancelClose = [this](bool) {
    // Closing the window by its close box is a cancel; the job closes it when it has stopped.
    cancelled_ = true;
    return true;
  };
  CenterOnScreen();
}

void JobProgressWindow::SetFraction(double fraction) {
  if (!(fraction >= 0)) {
    barProgress.SetMaximum(0);
    return;
  }
  barProgress.SetMaximum(1000);
  barProgress.SetValue(static_cast<int32_t>(std::lround(std::fmin(fraction, 1.0) * 1000)));
}

namespace {

// Closes the window once the job no longer holds its callback.
struct WindowCloser {
  CancelScope cancelScope;  // the job runs while its callback is held
  std::shared_ptr<JobProgressWindow> window;
  ~WindowCloser() {
    if (window) {
      window->OnCancelClose = nullptr;
      window->Close();
    }
  }
};

}  // namespace

std::function<bool(double)> MakeJobProgress(const std::string& message, bool showWindow) {
  auto closer = std::make_shared<WindowCloser>();
  if (showWindow) closer->window = std::make_shared<JobProgressWindow>(message);
  return [closer](double fraction) {
    if (const auto& w = closer->window) {
      w->SetFraction(fraction);
      if (!w->Visible()) w->Show();
    }
    YieldToEventLoop();
    const bool cancelled = UserCancelled() || (closer->window && closer->window->Cancelled());
    return !cancelled;
  };
}

}  // namespace platform
