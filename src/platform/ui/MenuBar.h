#pragma once
// The root of the application's one menu model. Its children are the top-level menus (File, Edit,
// ...), each a MenuItem whose children are the menu's items. The application's menu bar
// (Application::SetMenuBar) is shown by every document window; a window may name another one
// (Window::SetMenuBar). Each window shows the bar in a native menu bar of its own, kept in sync with
// the model: a change of any item shows in every window at once.
//
// The enabling pass (UpdateEnabling) runs before a menu opens, before a shortcut fires, when a window
// that shows a menu bar or a toolbar is activated, and when the program asks (EnableMenuItems):
//   1. every AutoEnable item is enabled exactly when a handler serves it: its own action
//      (MenuItem::HasOwnAction), a handler of its name in the front window or in the application;
//      a menu with items is always enabled, a separator never;
//   2. every item's Event_EnableMenu, in display order;
//   3. the application's Event_EnableMenuItems, then the front window's, then that of the front
//      window's focused control when it has one (the list box's).
// A choice then goes to the item's Event_Action, the front window's handler of its name, then the
// application's. An item inside a disabled menu counts as disabled.
//
// Keys: a key pressed in a window that shows a menu bar (or in a drawer or floating window, which use
// the application's) is first offered to the focused control when it is a text field that takes the
// key itself (typing, its own copy and paste); otherwise, when an item has that shortcut, the pass
// runs and the first enabled such item is chosen. A key whose items are all disabled is not swallowed:
// it reaches the control and the window's KeyDown as any other key.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/MenuItem.h"

namespace platform {

class Window;

class MenuBar : public MenuItem {
 public:
  MenuBar();
  ~MenuBar() override;

  // The enabling pass over this bar for `front` (nullptr: the application's front window).
  void UpdateEnabling(platform::Window* front = nullptr);
  // The items whose shortcut is `key` (shifted punctuation also matches an item without Shift), in
  // display order, enabled or not.
  std::vector<MenuItemPtr> ItemsForShortcut(const MenuShortcut& key) const;
  // As when the user presses `key` in `front`: the pass runs and the first enabled item of that
  // shortcut is chosen. Returns false, choosing nothing, when no enabled item has the shortcut.
  bool HandleShortcut(const MenuShortcut& key, platform::Window* front = nullptr);
};

// The menu bar a window shows: its own, or the application's for a document window; nullptr for none.
MenuBar* MenuBarOf(platform::Window& window);

// Runs the enabling pass now for the front window and the bar it shows (a drawer or floating window
// in front: the application's bar). The window's own enabling event also runs when no bar is in
// charge, so that its toolbar follows.
void EnableMenuItems();
// The pass for `front` over `bar` (either may be nullptr).
void EnableMenuItems(MenuBar* bar, platform::Window* front);

// Dispatches a choice of `item` as a menu choice does (see above), with `front` (nullptr: the
// application's front window) as the front window; no enabling pass. Returns whether it was handled.
bool DispatchMenuChoice(MenuItem& item, platform::Window* front = nullptr);

}  // namespace platform
