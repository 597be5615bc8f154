#pragma once
// The clip editor window as the project window opens it: the clip's media shown modally within the
// project window at a position in the clip's media time, with the "Use As Buffer" choice. When it
// closes without Cancel it writes that choice to the clip and the project's buffer mark; however it
// closes, the project's Editing flag goes back to false. Trimming and the rest of the editor's
// controls come with the editing windows.
#include <cstdint>
#include <memory>

#include "platform/ui/CheckBox.h"
#include "platform/ui/MoviePlayer.h"
#include "platform/ui/Window.h"
#include "services/OKCancelButtonGroup.h"

class wndProject;
class SpotClass;

class wndEditor : public platform::Window {
 public:
  wndEditor();
  ~wndEditor() override;

  platform::MoviePlayer MoviePlayer1;
  platform::CheckBox chkUseAsBuffer;
  OKCancelButtonGroup OKCancelButtonGroup1;

  wndProject* src = nullptr;
  wndProject* getparent() const { return src; }
  std::shared_ptr<SpotClass> spot;
  int32_t row = -1;
  bool canceled = false;
  double mPosition = 0;  // the media time the editor opened at

  // Shows the clip at `position` (seconds of its media) modally within the project window.
  void init(wndProject& project, const std::shared_ptr<SpotClass>& clip, int32_t clipRow, double position);
  void Event_Close() override;
};
