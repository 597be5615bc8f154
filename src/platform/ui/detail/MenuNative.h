#pragma once
// Native side of the menus and the toolbar: how the model tells the native menus of every window
// about its changes, and access to the native widgets for the platform's own code and test support.
#include <cstdint>
#include <string>

#include <QtCore/qnamespace.h>

class QAction;
class QMenuBar;
class QToolBar;
class QWidget;

namespace platform {

class MenuBar;
class MenuItem;
struct MenuShortcut;
class ToolButton;
class Toolbar;
class Window;

namespace detail {

// Called by the model: an item's shown state changed, a menu's children changed, an item is going.
void MenuItemChanged(const MenuItem& item);
void MenuChildrenChanged(const MenuItem& menu);
void MenuItemDestroyed(const MenuItem& item);
// A menu bar is going: every window that shows it stops showing it.
void MenuBarDestroyed(MenuBar& bar);

// Registers the menu code with the windows (their menu bars and keyboard shortcuts); idempotent.
void InstallMenuSupport();

// The bar whose items a window's keys and enabling pass act on: the bar it shows, or for a drawer or
// a floating window (which show none) the application's.
MenuBar* MenuBarInCharge(Window& window);

// The group index handed to index handlers during a dispatch (-1 outside one).
int32_t CurrentMenuIndex();

// The Qt key of a shortcut's key name ("S", "F5", "Left"...); 0 when there is none.
int QtKeyOf(const std::string& name);
// The Qt modifiers a shortcut holds (Command is Ctrl, Option is Alt, Control is Meta).
Qt::KeyboardModifiers QtModifiersOf(const MenuShortcut& shortcut);

// The native menu bar a window shows (nullptr for none), and the action that shows `item` in it
// (nullptr when the item does not show there).
QMenuBar* MenuBarWidget(Window& window);
QAction* MenuActionFor(Window& window, const MenuItem& item);
// Raises the "about to show" of the menus that lead to the action (as when the user opens them).
void OpenMenusFor(Window& window, const MenuItem& item);

// The native tool bar of a toolbar, and the action of one of its buttons (nullptr when not shown).
QToolBar* ToolBarWidget(Toolbar& toolbar);
QAction* ToolActionFor(Toolbar& toolbar, const ToolButton& button);
// The widget that shows a button (nullptr for none).
QWidget* ToolButtonWidget(Toolbar& toolbar, const ToolButton& button);

}  // namespace detail
}  // namespace platform
