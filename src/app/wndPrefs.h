#pragma once
// The preferences window: three pages (Application, Project Window, Import) of settings loaded from
// the preference store when it opens and, unless Cancel closed it, stored back and written to the
// preferences file when it closes (OK, the close box and Ctrl+W alike). The three user colours, their
// in-use boxes and Reset change the shared colour state at once; Cancel puts back the colours and
// flags the window found when it opened. A new window is made for each use
// (App::_mnuPreferences_Action), shown modally.
//
// A setting here: add its control to the page, load it in Event_Open with the store's default
// constant and store it in Event_Close.
#include <array>
#include <memory>

#include "platform/core/Color.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/EditField.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/Rectangle.h"
#include "platform/ui/Separator.h"
#include "platform/ui/StaticText.h"
#include "platform/ui/TabPanel.h"
#include "platform/ui/Window.h"
#include "services/OKCancelButtonGroup.h"

class wndPrefs : public platform::Window {
 public:
  wndPrefs();
  ~wndPrefs() override;

  // The in-use boxes of colours 2 and 3: elements 1 and 2 of one control array.
  class chkUsercolor : public platform::CheckBox {
   public:
    chkUsercolor(platform::ContainerControl& page, int32_t index);
  };

  bool canceled = false;

  platform::TabPanel TabPanel1;
  platform::CheckBox chkShowToolbar;
  platform::CheckBox chkNewProject;
  platform::CheckBox chkLastProject;
  platform::StaticText StaticText1;
  chkUsercolor chkUsercolor1;
  chkUsercolor chkUsercolor2;
  platform::Rectangle Rectangle1;
  platform::Rectangle Rectangle2;
  platform::Rectangle Rectangle3;
  platform::PushButton PushButton1;
  platform::StaticText StaticText2;
  platform::Separator Separator1;
  platform::StaticText StaticText3;
  platform::CheckBox chkAutoChapters;
  platform::CheckBox chkTrimExtensions;
  platform::StaticText StaticText4;
  platform::EditField efThumnailOffset;
  platform::StaticText StaticText5;
  platform::StaticText StaticText6;
  platform::PopupMenu popImportSort;
  platform::Separator Separator2;
  platform::Separator Separator3;
  platform::CheckBox chkShowOrigFilename;
  platform::CheckBox chkEditWindowDrawer;
  platform::CheckBox chkRevealSavedFiles;
  platform::CheckBox chkTimeDisplayFrames;
  platform::CheckBox chkTimebase25;
  platform::CheckBox chkNarLiveLogging;
  OKCancelButtonGroup OKCancelButtonGroup1;

  void TabPanel1_Open();
  void chkNewProject_Action();
  void chkLastProject_Action();
  void StaticText1_Open();
  void chkUsercolor_Action(int32_t index);
  void chkUsercolor_Open(int32_t index);
  bool Rectangle1_MouseDown(int32_t x, int32_t y);
  bool Rectangle2_MouseDown(int32_t x, int32_t y);
  bool Rectangle3_MouseDown(int32_t x, int32_t y);
  void PushButton1_Action();
  void OKCancelButtonGroup1_OKButonPressed();
  void OKCancelButtonGroup1_CancelButtonPressed();
  void Event_Close() override;
  void Event_Open() override;
  bool Event_KeyDown(const std::string& key) override;
  // Shows the shared colour state in the tiles and the in-use boxes.
  void colorthepatches();

 private:
  // Edits user colour n (0 to 2) through the colour picker.
  bool EditUserColor(int32_t n);
  chkUsercolor& UsercolorBox(int32_t index);

  // The colour state found when the window opened, put back by Cancel.
  std::array<platform::Color, 3> openedColors_;
  std::array<bool, 3> openedChecked_{};
  bool loading_ = false;
};
