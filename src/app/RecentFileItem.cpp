/*
 * Enables the item on every pass and sends its click to one of two actions, chosen by name.
 */
#include "app/RecentFileItem.h"

#include "app/App.h"
#include "services/Prefs.h"

void RecentFileItem::Event_EnableMenu() {
  Enable();
  platform::MenuItem::Event_EnableMenu();
}

bool RecentFileItem::Event_Action() {
  if (Name() == "mnuClearRecentFile")
    Prefs::ClearRecentFiles();
  else
    App::OpenRecentFile(Index());
  return false;
}
