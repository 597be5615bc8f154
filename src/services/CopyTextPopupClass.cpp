/*
 * The rows are added when the open event runs, not in either constructor, so a newly built popup
 * has none of them yet.
 */
#include "services/CopyTextPopupClass.h"

#include "services/Language.h"

CopyTextPopupClass::CopyTextPopupClass(platform::Window& owner) : platform::PopupMenu(owner) {}

CopyTextPopupClass::CopyTextPopupClass(platform::ContainerControl& container)
    : platform::PopupMenu(container) {}

void CopyTextPopupClass::Event_Open() {
  AddRow(Language::LNG_NONE());
  AddRow(Language::LNG_CHAPTERMARKER());
  AddRow(Language::LNG_LABEL());
  AddRow(Language::LNG_FILENAME());
  AddRow(Language::LNG_DURATION());
  AddRow(Language::LNG_KEYWORDS());
  // The base handler runs last, so it finds the rows already in place.
  platform::PopupMenu::Event_Open();
}
