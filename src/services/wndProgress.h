#pragma once
// The small floating window that shows how far a long operation has come: a message, a bar, a
// picture area the caller may draw into (the importer shows the clip being imported) and the hint
// to press Command-period. It never yields and never tests keys: a call repaints it at once when
// the last repaint is older than about a thirtieth of a second, and otherwise only asks the event
// loop for one (so a fast loop is not slowed by painting, and the last value still shows when the
// operation yields or ends); the operation yields and tests for cancelling in its own loop. Visible
// from creation.
// Once the user has closed it, the calls that follow do nothing, and the operation goes on.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/Canvas.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/StaticText.h"
#include "platform/ui/Window.h"
#include "services/ProgressInterface.h"

class wndProgress : public platform::Window, public ProgressInterface {
 public:
  wndProgress();
  ~wndProgress() override;

  platform::ProgressBar ProgressBar1;
  platform::StaticText statMsg1;
  platform::Canvas Canvas1;
  platform::StaticText StaticText1;

  void progSetVal(int32_t value) override;
  void progInc(int32_t amount) override;
  void progInit(const std::string& message, int32_t maximum, bool keepLayout) override;
  // Closes the window; the next wndProgress() makes a fresh one.
  void progclose() override;

  // Repaints the window now when the last repaint is old enough, otherwise asks the event loop for
  // a repaint; callers that change a control of the window between steps use it in place of
  // UpdateNow.
  void RepaintSoon();

 private:
  std::chrono::steady_clock::time_point lastRepaint_{};
};

using wndProgressPtr = std::shared_ptr<wndProgress>;

// The one shared progress window, made (and shown) when there is none open. Operations that need a
// window of their own make one with platform::NewWindow<class wndProgress>().
wndProgressPtr wndProgress();
