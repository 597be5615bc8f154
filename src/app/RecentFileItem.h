#pragma once
// One entry of the Open Recent submenu, and the submenu's "Clear" item (named
// "mnuClearRecentFile"). An entry finds its file through its Index, the position in
// Globals::RecentFiles, so the submenu must be rebuilt after every change of that list.
#include <string>

#include "platform/ui/MenuItem.h"

class RecentFileItem : public platform::MenuItem {
 public:
  using platform::MenuItem::MenuItem;

  // Kept for the record layout; entries are found through Index, so these stay empty.
  std::string SaveInfo;
  std::string DisplayName;

  // Always enabled, in every window and with none open.
  void Event_EnableMenu() override;
  // "mnuClearRecentFile" clears the list; any other item opens its entry (App::OpenRecentFile).
  bool Event_Action() override;
  bool HasOwnAction() const override { return true; }
};
