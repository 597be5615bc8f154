#pragma once
// The voice-over (narration) window of a project. Only what the project window calls exists so
// far: the live-logging keys and the recorder control; the recording, the takes and their clips
// are built with the narration subsystem.
#include <cstdint>
#include <memory>

#include "capture/ccNarrationWindow.h"
#include "platform/ui/Window.h"

class wndProject;

class wndVO : public platform::Window {
 public:
  wndVO();
  ~wndVO() override;

  // The project window that opened this one (not owned); nullptr when none.
  wndProject* src = nullptr;
  wndProject* getparent() const { return src; }

  // Live logging: "Mark In" and "Good Take". Count the marks; no take is recorded yet.
  void DoTakeIn();
  void DoTakeOut();
  int32_t TakeInCount() const { return takeIns_; }
  int32_t TakeOutCount() const { return takeOuts_; }

  std::unique_ptr<ccNarrationWindow> ccNarrationWindow1;

 private:
  int32_t takeIns_ = 0;
  int32_t takeOuts_ = 0;
};
