/*
 * Holds the state behind each menu item and turns shortcut texts into comparable values. Items
 * form a tree of shared children with raw pointers back to the first parent, and the lookups,
 * group cloning and choosing all walk that tree. Setters that alter what a menu displays report to
 * the native views through the detail:: notifications, and a change in the child list reports the
 * holding menu instead. Choosing an item climbs to the root, runs the enabling pass when that root
 * is a menu bar, and dispatches only if the item and the menus between are enabled.
 */
#include "platform/ui/MenuItem.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/detail/MenuNative.h"

namespace platform {

// ---------------------------------------------------------------------------------------------
// Shortcuts

namespace {

// The canonical name of a key word, or empty when the word names no key.
std::string KeyName(const std::string& word) {
  // A single character stands for itself, upper-cased: "n" gives "N". The unsigned cast matters
  // because std::isspace and std::toupper are undefined for negative char values.
  if (word.size() == 1) {
    const unsigned char c = static_cast<unsigned char>(word[0]);
    if (std::isspace(c) || c < 0x20 || c >= 0x7F) return "";
    return std::string(1, static_cast<char>(std::toupper(c)));
  }
  const std::string w = LowerText(word);
  // The digit test comes before std::stoi, which would throw on a word such as "fx". "f5" gives
  // "F5" and "f25" gives no key.
  if (w.size() >= 2 && w.size() <= 3 && w[0] == 'f' && std::isdigit(static_cast<unsigned char>(w[1]))) {
    const int n = std::stoi(w.substr(1));
    if (n >= 1 && n <= 24) return "F" + std::to_string(n);
    return "";
  }
  // Several spellings share one canonical name. The names of the non-character keys must match
  // kNamedKeys in MenuView.cpp exactly, since key presses and native key codes are matched by
  // these strings.
  static const struct {
    const char* word;
    const char* name;
  } kNames[] = {{"left", "Left"},       {"right", "Right"},   {"up", "Up"},
                {"down", "Down"},       {"home", "Home"},     {"end", "End"},
                {"pageup", "PageUp"},   {"pgup", "PageUp"},   {"pagedown", "PageDown"},
                {"pgdown", "PageDown"}, {"pgdn", "PageDown"}, {"return", "Return"},
                {"enter", "Enter"},     {"tab", "Tab"},       {"space", "Space"},
                {"esc", "Escape"},      {"escape", "Escape"}, {"backspace", "Backspace"},
                {"del", "Delete"},      {"delete", "Delete"}, {"insert", "Insert"},
                {"ins", "Insert"},      {"help", "Help"},     {"plus", "+"},
                {"minus", "-"},         {"comma", ","},       {"period", "."}};
  for (const auto& entry : kNames)
    if (w == entry.word) return entry.name;
  return "";
}

}  // namespace

MenuShortcut MenuShortcut::Parse(const std::string& text) {
  MenuShortcut result;
  const std::string whole = Trim(text);
  if (whole.empty()) return result;
  std::vector<std::string> parts;
  size_t start = 0;
  // The loop runs one step past the end so that the last part is pushed too; parts therefore
  // always has at least one entry. "Cmd+Shift+ S" becomes "Cmd", "Shift", "S".
  for (size_t i = 0; i <= whole.size(); ++i) {
    if (i == whole.size() || whole[i] == '+') {
      parts.push_back(Trim(whole.substr(start, i - start)));
      start = i + 1;
    }
  }
  // "Cmd++" and "+" name the plus key: the text ends in two empty parts (or is one "+").
  std::string key;
  // "Cmd++" splits into "Cmd", "", "": both empty parts go and "Cmd" stays as a modifier. A text
  // with only one trailing "+", such as "Cmd+", takes the other branch, where the empty last part
  // names no key.
  if (parts.size() >= 2 && parts.back().empty() && parts[parts.size() - 2].empty()) {
    parts.pop_back();
    parts.pop_back();
    key = "+";
  } else {
    key = KeyName(parts.back());
    parts.pop_back();
  }
  if (key.empty()) return MenuShortcut{};
  // One unknown word voids the whole shortcut, so a fresh value is returned rather than the flags
  // gathered so far. An empty part counts as unknown: "Cmd++N" gives no shortcut.
  for (const std::string& part : parts) {
    const std::string w = LowerText(part);
    if (w == "cmd" || w == "command")
      result.Command = true;
    else if (w == "shift")
      result.Shift = true;
    else if (w == "option" || w == "opt" || w == "alt")
      result.Option = true;
    else if (w == "ctrl" || w == "control")
      result.Control = true;
    else
      return MenuShortcut{};
  }
  result.Key = key;
  return result;
}

// The modifier order is fixed whatever order was typed, so "shift+cmd+s" once parsed reads back as
// "Cmd+Shift+S".
std::string MenuShortcut::ToString() const {
  if (Key.empty()) return "";
  std::string text;
  if (Command) text += "Cmd+";
  if (Control) text += "Ctrl+";
  if (Option) text += "Option+";
  if (Shift) text += "Shift+";
  return text + Key;
}

// ---------------------------------------------------------------------------------------------
// Items

struct MenuItem::Impl {
  std::string name;
  std::string text;
  bool literal = false;
  std::string shortcut;
  std::string commandKey;
  // The parsed form of shortcut; both must be set together, because Shortcut() reads only this
  // one.
  MenuShortcut parsed;
  bool autoEnable = true;
  bool servesModalWindows = false;
  bool enabled = true;
  bool checked = false;
  int32_t index = -1;
  Variant tag;
  PicturePtr icon;
  std::vector<MenuItemPtr> children;
  // Not owning: the first menu that took the item. That menu clears it when it drops the item or
  // is destroyed, otherwise it would dangle.
  MenuItem* parent = nullptr;
};

namespace {

// Visits everything below a menu, depth first and in display order, but not the menu itself; a
// visitor returning true ends the whole walk. It terminates only because Insert refuses cycles. An
// item shown in two menus is visited once for each place.
template <class Visit>
bool Walk(const MenuItem& menu, const Visit& visit) {
  for (int32_t i = 0; i < menu.Count(); ++i) {
    MenuItemPtr child = menu.Item(i);
    if (visit(child)) return true;
    if (Walk(*child, visit)) return true;
  }
  return false;
}

}  // namespace

MenuItem::MenuItem() : impl_(std::make_unique<Impl>()) {}

MenuItem::MenuItem(const std::string& text) : MenuItem() {
  impl_->text = text;
}

MenuItem::MenuItem(const std::string& name, const std::string& text, const std::string& keyboardShortcut)
    : MenuItem() {
  impl_->name = name;
  impl_->text = text;
  impl_->shortcut = keyboardShortcut;
  impl_->parsed = MenuShortcut::Parse(keyboardShortcut);
}

// Children are shared and may outlive this menu, so their back pointers are cleared first. The
// views then drop the entries they keep under this item's address.
MenuItem::~MenuItem() {
  for (const MenuItemPtr& child : impl_->children)
    if (child->impl_->parent == this) child->impl_->parent = nullptr;
  detail::MenuItemDestroyed(*this);
}

MenuItem::Impl& MenuItem::Private() const {
  return *impl_;
}

std::string MenuItem::Name() const {
  return impl_->name;
}
void MenuItem::SetName(const std::string& name) {
  impl_->name = name;
}

std::string MenuItem::Text() const {
  return impl_->text;
}
// The separator state is read before the text changes, because the comparison below needs the old
// one. Setting the same text still goes through when the old one was literal, as "&" and "-" then
// change meaning.
void MenuItem::SetText(const std::string& text) {
  if (impl_->text == text && !impl_->literal) return;
  const bool wasSeparator = IsSeparator();
  impl_->text = text;
  impl_->literal = false;
  // A separator is shown differently from a command: the menu holding it is shown anew.
  if (wasSeparator != IsSeparator() && impl_->parent)
    detail::MenuChildrenChanged(*impl_->parent);
  else
    detail::MenuItemChanged(*this);
}
void MenuItem::SetLiteralText(const std::string& text) {
  if (impl_->text == text && impl_->literal) return;
  const bool wasSeparator = IsSeparator();
  impl_->text = text;
  impl_->literal = true;
  // A literal text is never a separator, so only the old state can call for showing the holding
  // menu anew.
  if (wasSeparator && impl_->parent)
    detail::MenuChildrenChanged(*impl_->parent);
  else
    detail::MenuItemChanged(*this);
}
bool MenuItem::LiteralText() const {
  return impl_->literal;
}

// "&File" gives "File" and "R&&D" gives "R&D"; a single "&" at the very end is dropped.
std::string MenuItem::DisplayText() const {
  if (impl_->literal) return impl_->text;
  std::string shown;
  const std::string& t = impl_->text;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '&') {
      if (i + 1 < t.size() && t[i + 1] == '&') {
        shown += '&';
        ++i;
      }
      continue;
    }
    shown += t[i];
  }
  return shown;
}

bool MenuItem::IsSeparator() const {
  return !impl_->literal && impl_->text == "-";
}

std::string MenuItem::KeyboardShortcut() const {
  return impl_->shortcut;
}
// The text is kept as given even when it cannot be parsed; the item then has no shortcut from it
// and Shortcut() falls back to the command key.
void MenuItem::SetKeyboardShortcut(const std::string& text) {
  impl_->shortcut = text;
  impl_->parsed = MenuShortcut::Parse(text);
  detail::MenuItemChanged(*this);
}
std::string MenuItem::CommandKey() const {
  return impl_->commandKey;
}
void MenuItem::SetCommandKey(const std::string& key) {
  impl_->commandKey = key;
  detail::MenuItemChanged(*this);
}
MenuShortcut MenuItem::Shortcut() const {
  if (!impl_->parsed.Empty()) return impl_->parsed;
  const std::string key = Trim(impl_->commandKey);
  if (key.empty()) return MenuShortcut{};
  MenuShortcut result = MenuShortcut::Parse(key);
  if (result.Empty()) return result;
  // Command is added to whatever the key text holds: "R" gives Cmd+R, "Shift+R" gives Cmd+Shift+R.
  result.Command = true;
  return result;
}

bool MenuItem::AutoEnable() const {
  return impl_->autoEnable;
}
void MenuItem::SetAutoEnable(bool value) {
  impl_->autoEnable = value;
}
bool MenuItem::ServesModalWindows() const {
  return impl_->servesModalWindows;
}
void MenuItem::SetServesModalWindows(bool value) {
  impl_->servesModalWindows = value;
}
bool MenuItem::Enabled() const {
  return impl_->enabled;
}
void MenuItem::SetEnabled(bool value) {
  // An unchanged value sends no notification, so repeated enabling passes do not touch the native
  // menus needlessly.
  if (impl_->enabled == value) return;
  impl_->enabled = value;
  detail::MenuItemChanged(*this);
}
bool MenuItem::Checked() const {
  return impl_->checked;
}
void MenuItem::SetChecked(bool value) {
  if (impl_->checked == value) return;
  impl_->checked = value;
  detail::MenuItemChanged(*this);
}
int32_t MenuItem::Index() const {
  return impl_->index;
}
void MenuItem::SetIndex(int32_t index) {
  impl_->index = index;
}
Variant MenuItem::Tag() const {
  return impl_->tag;
}
void MenuItem::SetTag(const Variant& tag) {
  impl_->tag = tag;
}
PicturePtr MenuItem::Icon() const {
  return impl_->icon;
}
void MenuItem::SetIcon(const PicturePtr& icon) {
  impl_->icon = icon;
  detail::MenuItemChanged(*this);
}

int32_t MenuItem::Count() const {
  return static_cast<int32_t>(impl_->children.size());
}

MenuItemPtr MenuItem::Item(int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return impl_->children[static_cast<size_t>(index)];
}

MenuItemPtr MenuItem::Child(const std::string& name) const {
  for (const MenuItemPtr& child : impl_->children)
    if (child->Name() == name) return child;
  return nullptr;
}

void MenuItem::Append(const MenuItemPtr& item) {
  Insert(Count(), item);
}

// Null and the menu itself are ignored. An item that already has a parent keeps it and is merely
// shown here as well.
void MenuItem::Insert(int32_t index, const MenuItemPtr& item) {
  if (!item || item.get() == this) return;
  // A menu never holds itself, directly or further down (also through an item shown in two menus).
  if (Walk(*item, [this](const MenuItemPtr& below) { return below.get() == this; })) return;
  index = std::clamp(index, 0, Count());
  impl_->children.insert(impl_->children.begin() + index, item);
  if (!item->impl_->parent) item->impl_->parent = this;
  detail::MenuChildrenChanged(*this);
}

void MenuItem::Remove(int32_t index) {
  if (index < 0 || index >= Count()) return;
  MenuItemPtr item = impl_->children[static_cast<size_t>(index)];
  impl_->children.erase(impl_->children.begin() + index);
  // The same item can stand in this menu more than once; the parent link goes only with its last
  // occurrence.
  const bool stillHere =
      std::find(impl_->children.begin(), impl_->children.end(), item) != impl_->children.end();
  if (item->impl_->parent == this && !stillHere) item->impl_->parent = nullptr;
  detail::MenuChildrenChanged(*this);
}

void MenuItem::Remove(const MenuItemPtr& item) {
  auto it = std::find(impl_->children.begin(), impl_->children.end(), item);
  if (it != impl_->children.end()) Remove(static_cast<int32_t>(it - impl_->children.begin()));
}

void MenuItem::RemoveAll() {
  if (impl_->children.empty()) return;
  std::vector<MenuItemPtr> removed;
  // The swap empties the menu before the views rebuild from it, while the local vector keeps the
  // items alive until the notification is done.
  removed.swap(impl_->children);
  for (const MenuItemPtr& item : removed)
    if (item->impl_->parent == this) item->impl_->parent = nullptr;
  detail::MenuChildrenChanged(*this);
}

MenuItem* MenuItem::Parent() const {
  return impl_->parent;
}

MenuItem& MenuItem::Root() {
  MenuItem* item = this;
  while (item->impl_->parent) item = item->impl_->parent;
  return *item;
}

MenuItemPtr MenuItem::FindItem(const std::string& name) const {
  MenuItemPtr found;
  Walk(*this, [&](const MenuItemPtr& item) {
    if (item->Name() != name) return false;
    found = item;
    return true;
  });
  return found;
}

MenuItemPtr MenuItem::FindItem(const std::string& name, int32_t index) const {
  MenuItemPtr found;
  Walk(*this, [&](const MenuItemPtr& item) {
    if (item->Name() != name || item->Index() != index) return false;
    found = item;
    return true;
  });
  return found;
}

// The visitor always returns false so that the walk goes on to the end. An item reachable through
// two menus is listed twice.
std::vector<MenuItemPtr> MenuItem::FindItems(const std::string& name) const {
  std::vector<MenuItemPtr> found;
  Walk(*this, [&](const MenuItemPtr& item) {
    if (item->Name() == name) found.push_back(item);
    return false;
  });
  return found;
}

// With members 0, 1 and 4 the new one gets 5; if the only member has index -1, it gets 0. The
// member itself is skipped in case it is already installed, so it cannot serve as its own group.
bool MenuItem::InstallClone(const MenuItemPtr& member) {
  if (!member) return false;
  const std::vector<MenuItemPtr> group = FindItems(member->Name());
  MenuItemPtr last;
  int32_t highest = -1;
  for (const MenuItemPtr& item : group) {
    if (item == member) continue;
    last = item;
    highest = std::max(highest, item->Index());
  }
  if (!last || !last->Parent()) return false;
  MenuItem& holder = *last->Parent();
  member->SetIndex(highest + 1);
  // Falls back to the end of the menu when the last member is not among the holder's children.
  int32_t position = holder.Count();
  for (int32_t i = 0; i < holder.Count(); ++i)
    if (holder.Item(i) == last) position = i + 1;
  holder.Insert(position, member);
  return true;
}

// Menus and separators cannot be chosen. The enabling pass must come before the check, which would
// otherwise judge stale states. The climb stops short of the root, so the bar's own Enabled flag
// has no say.
bool MenuItem::Choose(platform::Window* front) {
  if (Count() > 0 || IsSeparator()) return false;
  MenuItem& root = Root();
  if (auto* bar = dynamic_cast<MenuBar*>(&root)) bar->UpdateEnabling(front);
  for (const MenuItem* item = this; item && item != &root; item = item->Parent())
    if (!item->Enabled()) return false;
  return DispatchMenuChoice(*this, front);
}

void MenuItem::Event_EnableMenu() {
  if (OnEnableMenu) OnEnableMenu();
}

// Without OnAction the result is false, which lets the dispatch go on to the handlers bound by
// name.
bool MenuItem::Event_Action() {
  return OnAction ? OnAction() : false;
}

bool MenuItem::HasOwnAction() const {
  return static_cast<bool>(OnAction);
}

// OnAction can keep the program running by returning true; false or no OnAction quits. Either way
// the choice counts as handled and goes no further.
bool QuitMenuItem::Event_Action() {
  if (MenuItem::Event_Action()) return true;
  App().Quit();
  return true;
}

}  // namespace platform

namespace platform {

// The weak pointer adds no owner to the count. An item not held by any shared pointer has a count
// of 0 and is reported as 1.
int32_t MenuItem::ObjectReferences() const {
  const long owners = weak_from_this().use_count();
  return owners > 0 ? static_cast<int32_t>(owners) : 1;
}

}  // namespace platform
