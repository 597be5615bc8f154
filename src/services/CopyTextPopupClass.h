#pragma once
// The popup of the clip fields a menu text can be made from. Its rows are the interface texts of
// the fields, and the menu-text window tells the field by the row's text, not its number.
#include "platform/ui/PopupMenu.h"

class CopyTextPopupClass : public platform::PopupMenu {
 public:
  explicit CopyTextPopupClass(platform::Window& owner);
  explicit CopyTextPopupClass(platform::ContainerControl& container);

  // Fills the rows: None, Chapter Marker, Label, File Name, Duration, Keywords; chooses none.
  void Event_Open() override;
};
