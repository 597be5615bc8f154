#pragma once
// The menu text window: the clips of a project's clip list as a small table (a running number and
// four chosen fields), copied to the clipboard as tab-separated plain text for a disc menu. Modal;
// the choices are kept in preference 12 on every close. A tab or line break inside a cell shows and
// copies as one blank, so every copied row has the same columns.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/CheckBox.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/StaticText.h"
#include "platform/ui/Window.h"
#include "services/CopyTextPopupClass.h"

class wndProject;

class wndMenuText : public platform::Window {
 public:
  // The four column popups, a control array (indexes 1 to 4) whose changes go to popColumn_Change.
  class popColumn : public CopyTextPopupClass {
   public:
    popColumn(wndMenuText& owner, int32_t index);
  };

  wndMenuText();
  ~wndMenuText() override;

  wndProject* src = nullptr;
  bool canceled = false;
  bool changing = true;

  platform::StaticText StaticText5;
  platform::StaticText StaticText1;
  platform::PopupMenu popFilter;
  platform::StaticText StaticText6;
  platform::CheckBox chkNum;
  // Elements 1 to 4 of the control array; Column(i) gives element i.
  std::array<std::unique_ptr<popColumn>, 4> popColumns;
  platform::ListBox lb;
  platform::PushButton PushButton1;
  platform::PushButton PushButton2;

  popColumn& Column(int32_t index) { return *popColumns[static_cast<size_t>(index - 1)]; }

  void popColumn_Change(int32_t index);
  void PushButton1_Action();
  void PushButton2_Action();
  bool lb_CellBackgroundPaint(platform::Graphics& g, int32_t row, int32_t column);
  void popFilter_Change();
  void chkNum_Action();
  void Event_Close() override;
  // Binds the window to the project, loads the stored choices, fills the list and shows the window
  // modally; returns once it has closed.
  void init(wndProject* project);
  void RefreshListbox();
  std::string GetSettingString();

  // Reads a setting text into the controls; fields missing, not numbers or outside the rows take
  // their first-use values (All Clips, numbered, Label, File Name, Duration, Keywords).
  void LoadSettingString(const std::string& setting);
  // The text Copy puts on the clipboard.
  std::string CopyText() const;
  // A cell's text as listed: tabs, carriage returns and line feeds become blanks.
  static std::string CellText(const std::string& text);
  wndProject* getparent() const { return src; }
};

using wndMenuTextPtr = std::shared_ptr<wndMenuText>;
