#pragma once
// The sheet that follows a movie capture: the file name, label and chapter marker of the capture
// just made, kept ("Save") or thrown away ("Don't Save"). Modal within the capture window.
#include <cstdint>

#include "platform/ui/EditField.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/StaticText.h"
#include "platform/ui/Window.h"

class wndCapturePrompt : public platform::Window {
 public:
  wndCapturePrompt();
  ~wndCapturePrompt() override;

  bool canceled = false;

  platform::StaticText statTitle111;
  platform::EditField efFilename1;
  platform::StaticText statTitle11;
  platform::EditField efLabel1;
  platform::StaticText statChap11;
  platform::EditField efchapmarker1;
  platform::PushButton PushButton1;  // "Don't Save"
  platform::PushButton PushButton2;  // "Save", the default button

  void PushButton1_Action();
  void PushButton2_Action();
  // Shows the three texts as a sheet of `owner` and waits for a button. "Save" copies the texts
  // back into the three fields and returns true; "Don't Save" leaves them and returns false. The
  // caller closes the prompt.
  bool init(platform::Window& owner, platform::EditField& filename, platform::EditField& label,
            platform::EditField& chapter);
};
