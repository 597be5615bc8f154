#pragma once
// The narration recorder control of the voice-over window. Only what the project window calls
// exists so far: stopping a recording. Recording itself is built with the voice-over window.
#include "platform/ui/ContainerControl.h"

class ccNarrationWindow : public platform::ContainerControl {
 public:
  explicit ccNarrationWindow(platform::Window& owner);
  ~ccNarrationWindow() override;

  // Stops a running recording; nothing while none runs.
  void stoprecord();
  bool Recording() const { return recording_; }

 private:
  bool recording_ = false;
};
