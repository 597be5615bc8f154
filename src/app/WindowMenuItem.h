#pragma once
// One entry of the Window menu: the project window at position Index of Globals::OpenProjects.
// The menu is rebuilt whenever that list changes (Globals::UpdateOpenWindowMenu); between rebuilds
// each enabling pass brings the entry's text up to date with its window's title, so a project
// saved under a new name shows under that name the next time the menu opens.
#include "platform/ui/MenuItem.h"

class WindowMenuItem : public platform::MenuItem {
 public:
  using platform::MenuItem::MenuItem;

  // Always enabled; follows the title of its window.
  void Event_EnableMenu() override;
  // Brings the window at Index to the front; nothing when that position holds no window.
  bool Event_Action() override;
  bool HasOwnAction() const override { return true; }
};
