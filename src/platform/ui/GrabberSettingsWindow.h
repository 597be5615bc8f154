#pragma once
// The grabber's settings dialogs: the video one (camera, size, frame rate, compressor) and the sound
// one (input, format, channels, rate). OK keeps the choice; Cancel or the close box cancels. Shown
// modally, so tests script it through Interaction.
#include <string>
#include <vector>

#include "platform/ui/PopupMenu.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/QTGrabberMBS.h"
#include "platform/ui/StaticText.h"
#include "platform/ui/Window.h"

namespace platform {

class GrabberSettingsWindow : public Window {
 public:
  GrabberSettingsWindow(bool video, const GrabberSettings& current);

  // Shows the dialog; false when the user cancelled.
  bool Run();
  // The current settings with the dialog's choice applied.
  GrabberSettings Choice() const;

  StaticText statDevice, statFirst, statSecond, statThird;
  // Video: device, size, rate, compressor. Sound: device, format, channels, rate.
  PopupMenu popDevice, popFirst, popSecond, popThird;
  PushButton btnCancel, btnOK;

 private:
  bool video_;
  bool cancelled_ = true;
  GrabberSettings current_;
  std::vector<std::string> devices_;
};

}  // namespace platform
