#pragma once
// The progress window of long media jobs (the self-contained copy, converted exports): a message, a
// bar and a Cancel button. MakeJobProgress gives the callback a job calls while it works: it moves
// the bar, lets events run, and answers false once the user pressed Cancel, Esc or Ctrl+. The window
// closes when the last copy of the callback is gone.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/ProgressBar.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/StaticText.h"
#include "platform/ui/Window.h"

namespace platform {

class JobProgressWindow : public Window {
 public:
  explicit JobProgressWindow(const std::string& message);
  // fraction 0..1; negative shows a bar that only says "busy".
  void SetFraction(double fraction);
  bool Cancelled() const { return cancelled_; }

  StaticText statMessage;
  ProgressBar barProgress;
  PushButton btnCancel;

 private:
  bool cancelled_ = false;
};

// The callback for one job: with showWindow a JobProgressWindow shows the progress; without it the
// job still lets events run and stops on Esc or Ctrl+.
std::function<bool(double)> MakeJobProgress(const std::string& message, bool showWindow);

}  // namespace platform
