#pragma once
// One item of the application's menu model: a command, a separator (Text "-") or, when it has
// children, a menu. Items are shared (MenuItemPtr); a menu holds its children in display order.
//
// The menu bar (MenuBar.h) is the root of the one model that every window's menu bar shows: a change
// of text, check mark, enabling, icon or of the children shows at once in every window.
//
// Enabling and dispatch (see MenuBar.h for the whole pass): AutoEnable items are enabled when some
// handler serves them (their own action, the front window's or the application's handler of their
// name); then each item's Event_EnableMenu runs, then the front window's Event_EnableMenuItems. A
// choice goes to the item's Event_Action (true = handled), then to the front window's handler of the
// item's name, then to the application's. Subclasses override Event_EnableMenu / Event_Action (and
// HasOwnAction when Event_Action acts without OnAction being set).
//
// Texts: "&" marks the mnemonic letter ("&File"; "&&" is one literal ampersand). Texts made from file
// names or window titles are set with SetLiteralText, which shows every character as it is ("R&D").
//
// Item groups: several items with one Name told apart by Index (-1 = not in a group). The handler
// bound to the group's name receives the chosen member's index (Window::AddMenuHandler with an
// index). InstallClone adds a further member behind the existing ones with the next index.
//
// An item normally has one parent. Appending an item that already has a parent to another menu (a
// contextual menu made of menu-bar items) shows the same item there too: the item keeps its first
// parent, and choosing it in either place acts the same.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Picture.h"
#include "platform/core/Variant.h"

namespace platform {

class MenuItem;
class MenuBar;
class Window;
using MenuItemPtr = std::shared_ptr<MenuItem>;

// A keyboard shortcut parsed from its text: modifier words and the key joined by "+", as "Cmd+N",
// "Cmd+Shift+Z", "Cmd+Option+A", "Shift+I", "Cmd+/", "Cmd++" or "F5". Blanks around the parts are
// ignored ("Cmd+Shift+ S"); words and letters are read without regard to case. Command is the Ctrl
// key, Option (also "Opt", "Alt") the Alt key, Control ("Ctrl") the Meta key.
struct MenuShortcut {
  bool Command = false;
  bool Shift = false;
  bool Option = false;
  bool Control = false;
  // The key: an upper-case letter, a digit, a punctuation character, or a key name ("F5", "Left",
  // "Right", "Up", "Down", "Home", "End", "PageUp", "PageDown", "Return", "Enter", "Tab", "Space",
  // "Escape", "Backspace", "Delete", "Insert", "Help"). Empty: no shortcut.
  std::string Key;

  bool Empty() const { return Key.empty(); }
  // An unreadable text (an unknown word or key) gives an empty shortcut.
  static MenuShortcut Parse(const std::string& text);
  // The canonical text: "Cmd+Shift+S"; empty for none.
  std::string ToString() const;
  bool operator==(const MenuShortcut& other) const = default;
};

class MenuItem : public std::enable_shared_from_this<MenuItem>, public Object {
 public:
  // The census counts an item's shared owners.
  int32_t ObjectReferences() const override;
  MenuItem();
  explicit MenuItem(const std::string& text);
  MenuItem(const std::string& name, const std::string& text, const std::string& keyboardShortcut = "");
  virtual ~MenuItem();
  MenuItem(const MenuItem&) = delete;
  MenuItem& operator=(const MenuItem&) = delete;

  std::string Name() const;
  void SetName(const std::string& name);

  // The shown text; "-" makes the item a separator (unless set literally).
  std::string Text() const;
  void SetText(const std::string& text);
  // Sets a text shown exactly as given: "&" is an ampersand, "-" is no separator.
  void SetLiteralText(const std::string& text);
  bool LiteralText() const;
  // The text as the user sees it: without the mnemonic marks of a non-literal text.
  std::string DisplayText() const;
  bool IsSeparator() const;

  std::string KeyboardShortcut() const;
  void SetKeyboardShortcut(const std::string& text);
  // A single key used with Command (the older form: "R" is Cmd+R). KeyboardShortcut wins when both
  // are set.
  std::string CommandKey() const;
  void SetCommandKey(const std::string& key);
  // The shortcut in effect, parsed from KeyboardShortcut or made from CommandKey.
  MenuShortcut Shortcut() const;

  bool AutoEnable() const;
  void SetAutoEnable(bool value);
  // While a modal window (or a sheet, for its parent) is up, only the items that window handles by
  // name run; an item marked here also keeps working there (the text items of the Edit menu, which
  // act on the modal window's own fields). Off by default.
  bool ServesModalWindows() const;
  void SetServesModalWindows(bool value);
  bool Enabled() const;
  void SetEnabled(bool value);
  void Enable() { SetEnabled(true); }
  void Disable() { SetEnabled(false); }
  bool Checked() const;
  void SetChecked(bool value);
  // Member number in an item group; -1 when the item is in no group.
  int32_t Index() const;
  void SetIndex(int32_t index);
  Variant Tag() const;
  void SetTag(const Variant& tag);
  // Shown beside the text; nullptr for none.
  PicturePtr Icon() const;
  void SetIcon(const PicturePtr& icon);

  // Children, in display order. Item(i) and Remove(i) ignore an index out of range (nullptr).
  int32_t Count() const;
  MenuItemPtr Item(int32_t index) const;
  // The direct child of that name, or nullptr.
  MenuItemPtr Child(const std::string& name) const;
  void Append(const MenuItemPtr& item);
  // Inserts at `index` (clamped to 0..Count()).
  void Insert(int32_t index, const MenuItemPtr& item);
  void Remove(int32_t index);
  void Remove(const MenuItemPtr& item);
  void RemoveAll();
  // The menu the item was first appended to (nullptr for a root or a removed item).
  MenuItem* Parent() const;
  // The topmost menu above this item (itself for a root).
  MenuItem& Root();

  // The first item of that name at any depth below this one (depth first, display order), or nullptr;
  // with an index, the member of the item group of that name with that index.
  MenuItemPtr FindItem(const std::string& name) const;
  MenuItemPtr FindItem(const std::string& name, int32_t index) const;
  // Every item of that name below this one, in display order (the members of an item group).
  std::vector<MenuItemPtr> FindItems(const std::string& name) const;
  // Installs `member` as a further member of the item group of its Name found below this item: it
  // goes into the menu that holds the group's last member, right behind it, and gets the index after
  // the highest one in use. Returns false (and installs nothing) when no such group exists.
  bool InstallClone(const MenuItemPtr& member);

  // Shows this item's children as a contextual menu at the mouse (through Interaction, so tests
  // script the choice by the item's DisplayText; an item in a submenu is "Submenu > Item"). The menu
  // bar of `owner` (or the application's) gets its enabling pass first; items made only for this menu
  // keep the state their builder gave them. The chosen item is dispatched like a menu-bar choice with
  // `owner` (or the front window) as the front window. Returns the chosen item, nullptr when none.
  MenuItemPtr PopUp(platform::Window* owner = nullptr);

  // Acts as when the user chooses the item: the enabling pass of the menu bar holding it runs for
  // `front` (nullptr: the application's front window); when the item (and every menu above it) is
  // then enabled, the choice is dispatched. Returns whether some handler handled it.
  bool Choose(platform::Window* front = nullptr);

  // Events. Event_EnableMenu runs in every enabling pass; Event_Action when the item is chosen (true
  // stops the dispatch). Defaults call OnEnableMenu / OnAction when set.
  virtual void Event_EnableMenu();
  virtual bool Event_Action();
  // Whether the item acts by itself, so that AutoEnable enables it with no handler bound by its name.
  virtual bool HasOwnAction() const;

  std::function<void()> OnEnableMenu;
  std::function<bool()> OnAction;

  struct Impl;
  Impl& Private() const;

 private:
  std::unique_ptr<Impl> impl_;
};

// The item that ends the application: its action quits (Application::Quit) unless OnAction handles
// it first.
class QuitMenuItem : public MenuItem {
 public:
  using MenuItem::MenuItem;
  bool Event_Action() override;
  bool HasOwnAction() const override { return true; }
};

// The item that opens the preferences; chosen, it reaches the handlers of its name like any item.
class PrefsMenuItem : public MenuItem {
 public:
  using MenuItem::MenuItem;
};

// The item that opens the about box; chosen, it reaches the handlers of its name like any item.
class AppleMenuItem : public MenuItem {
 public:
  using MenuItem::MenuItem;
};

}  // namespace platform
