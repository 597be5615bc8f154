#pragma once
// The sheet that sets up an animation sequence: frame size, frames per second, picture or frame
// step and direction. OK checks the entries and has the project build the movie; Cancel makes
// nothing.
#include <cstdint>
#include <memory>

#include "platform/ui/CheckBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/EditField.h"
#include "platform/ui/StaticText.h"
#include "platform/ui/Window.h"
#include "services/OKCancelButtonGroup.h"

class wndProject;

class wndAnimation : public platform::Window {
 public:
  wndAnimation();
  ~wndAnimation() override;

  wndProject* src = nullptr;
  int32_t m_mediatype = -1;  // 0 movies, 1 pictures, -1 none found

  platform::StaticText StaticText4;
  platform::StaticText StaticText1;
  platform::StaticText StaticText2;
  platform::EditField efWidth;
  platform::StaticText StaticText5;
  platform::EditField efHeight;
  platform::StaticText StaticText3;
  platform::ComboBox cmbFPS;
  platform::StaticText statStep;
  platform::ComboBox cmbStep;
  platform::StaticText StaticText7;
  platform::CheckBox chkReverse;
  OKCancelButtonGroup OKCancelButtonGroup1;

  void OKCancelButtonGroup1_OKButonPressed();
  void OKCancelButtonGroup1_CancelButtonPressed();
  void Event_Open() override;
  // Shows the sheet modally within the project window; returns when it has closed.
  void init(wndProject* project, int32_t kind);
};

using wndAnimationPtr = std::shared_ptr<wndAnimation>;
