#include "platform/ui/MenuBar.h"

#include <cctype>
#include <functional>

#include "platform/ui/Application.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Window.h"
#include "platform/ui/detail/MenuNative.h"
#include "platform/ui/detail/Native.h"
#include "platform/ui/detail/UiPrivate.h"

namespace platform {

namespace {

int32_t dispatchIndex = -1;
int32_t passDepth = 0;

// Sets the group index seen by index handlers for the duration of one dispatch.
class IndexScope {
 public:
  explicit IndexScope(int32_t index) : saved_(dispatchIndex) { dispatchIndex = index; }
  ~IndexScope() { dispatchIndex = saved_; }
  IndexScope(const IndexScope&) = delete;
  IndexScope& operator=(const IndexScope&) = delete;

 private:
  int32_t saved_;
};

void Collect(const MenuItem& menu, std::vector<MenuItemPtr>& out) {
  for (int32_t i = 0; i < menu.Count(); ++i) {
    MenuItemPtr child = menu.Item(i);
    out.push_back(child);
    Collect(*child, out);
  }
}

bool Served(const MenuItem& item, platform::Window* front) {
  if (item.HasOwnAction()) return true;
  const std::string name = item.Name();
  if (name.empty()) return false;
  if (front && front->HasMenuHandler(name)) return true;
  return App().HasMenuHandler(name);
}

// The modal window that has the say over the menus used from `front`: the front-most application-
// modal window, or a sheet (or drawer) up on `front` or shown from it. nullptr when none is up.
platform::Window* ModalWindowInCharge(platform::Window* front) {
  for (platform::Window* w : WindowsFrontFirst()) {
    if (w->IsClosed() || !w->IsModal() || !w->Visible()) continue;
    const QWidget* frame = NativeWindow(*w);
    if (frame && frame->windowModality() == Qt::ApplicationModal) return w;
    const QWidget* parent = w->Private().sheetParent;
    if (w == front || (parent && WindowFromWidget(parent) == front)) return w;
  }
  return nullptr;
}

// Whether `item` may run while `modal` is up.
bool AllowedUnderModal(const MenuItem& item, platform::Window& modal) {
  if (item.ServesModalWindows()) return true;
  const std::string name = item.Name();
  return !name.empty() && modal.HasMenuHandler(name);
}

// Whether a shortcut pressed (`pressed`) chooses an item's shortcut (`wanted`). A punctuation key
// that needs Shift on the keyboard ("?" or "+") arrives with Shift held.
bool ShortcutMatches(const MenuShortcut& wanted, const MenuShortcut& pressed) {
  if (wanted.Empty() || pressed.Empty()) return false;
  if (wanted == pressed) return true;
  if (!pressed.Shift || wanted.Shift || wanted.Key != pressed.Key || wanted.Key.size() != 1) return false;
  const unsigned char c = static_cast<unsigned char>(wanted.Key[0]);
  if (std::isalnum(c)) return false;
  MenuShortcut unshifted = pressed;
  unshifted.Shift = false;
  return wanted == unshifted;
}

// Enabled itself and inside enabled menus (the root itself does not count).
bool Reachable(const MenuItem& item, const MenuItem& root) {
  for (const MenuItem* p = &item; p && p != &root; p = p->Parent())
    if (!p->Enabled()) return false;
  return true;
}

}  // namespace

namespace detail {
int32_t CurrentMenuIndex() {
  return dispatchIndex;
}
}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Handlers of item groups (declared with the windows and the application)

void MenuHandlers::AddMenuHandler(const std::string& itemName, std::function<bool()> handler) {
  if (!handler) {
    RemoveMenuHandler(itemName);
    return;
  }
  handlers_[itemName] = std::move(handler);
}

void MenuHandlers::AddMenuHandler(const std::string& itemName, std::function<bool(int32_t index)> handler) {
  if (!handler) {
    RemoveMenuHandler(itemName);
    return;
  }
  AddMenuHandler(itemName,
                 std::function<bool()>([h = std::move(handler)] { return h(detail::CurrentMenuIndex()); }));
}

void MenuHandlers::RemoveMenuHandler(const std::string& itemName) {
  handlers_.erase(itemName);
}

bool MenuHandlers::HasMenuHandler(const std::string& itemName) const {
  return handlers_.count(itemName) > 0;
}

bool MenuHandlers::HandleMenuItem(const std::string& itemName) {
  auto it = handlers_.find(itemName);
  if (it == handlers_.end()) return false;
  std::function<bool()> handler = it->second;  // the handler may rebind itself
  bool handled = false;
  App().RunEvent([&] { handled = handler(); });
  return handled;
}

bool MenuHandlers::HandleMenuItem(const std::string& itemName, int32_t index) {
  IndexScope scope(index);
  return HandleMenuItem(itemName);
}

// ---------------------------------------------------------------------------------------------

MenuBar::MenuBar() {
  detail::InstallMenuSupport();
}

MenuBar::~MenuBar() {
  detail::MenuBarDestroyed(*this);
}

void MenuBar::UpdateEnabling(platform::Window* front) {
  EnableMenuItems(this, front);
}

std::vector<MenuItemPtr> MenuBar::ItemsForShortcut(const MenuShortcut& key) const {
  std::vector<MenuItemPtr> all;
  Collect(*this, all);
  std::vector<MenuItemPtr> found;
  for (const MenuItemPtr& item : all)
    if (!item->IsSeparator() && item->Count() == 0 && ShortcutMatches(item->Shortcut(), key))
      found.push_back(item);
  return found;
}

bool MenuBar::HandleShortcut(const MenuShortcut& key, platform::Window* front) {
  const std::vector<MenuItemPtr> candidates = ItemsForShortcut(key);
  if (candidates.empty()) return false;
  WindowPtr keep = front ? front->weak_from_this().lock() : App().FrontWindow();
  if (!front) front = keep.get();
  UpdateEnabling(front);
  for (const MenuItemPtr& item : candidates) {
    if (!Reachable(*item, *this)) continue;
    DispatchMenuChoice(*item, front);
    return true;
  }
  return false;
}

MenuBar* MenuBarOf(platform::Window& window) {
  if (platform::MenuBar* own = window.MenuBar()) return own;
  return window.Kind() == WindowKind::Document ? App().MenuBar() : nullptr;
}

namespace detail {
MenuBar* MenuBarInCharge(platform::Window& window) {
  if (platform::MenuBar* bar = MenuBarOf(window)) return bar;
  const WindowKind kind = window.Kind();
  return kind == WindowKind::Drawer || kind == WindowKind::Floating ? App().MenuBar() : nullptr;
}
}  // namespace detail

void EnableMenuItems() {
  // A loop that makes many changes asks after each; the menus only need to follow at the pace the
  // eye does. Showing a menu, a shortcut and a window coming to the front still run the pass at once.
  if (HoldMenuPass()) return;
  WindowPtr front = App().FrontWindow();
  platform::MenuBar* bar = front ? detail::MenuBarInCharge(*front) : App().MenuBar();
  EnableMenuItems(bar, front.get());
}

void EnableMenuItems(platform::MenuBar* bar, platform::Window* front) {
  // An enabling event that asks for the menus again gets the pass already under way.
  if (passDepth > 0) return;
  ++passDepth;
  struct Leave {
    ~Leave() { --passDepth; }
  } leave;
  WindowPtr keep = front ? front->weak_from_this().lock() : nullptr;
  if (bar) {
    std::vector<MenuItemPtr> all;
    Collect(*bar, all);
    for (const MenuItemPtr& item : all) {
      if (item->IsSeparator()) {
        item->SetEnabled(false);
      } else if (!item->AutoEnable()) {
        item->SetEnabled(false);
      } else if (item->Count() > 0 || item->Parent() == bar) {
        item->SetEnabled(true);
      } else {
        item->SetEnabled(Served(*item, front));
      }
    }
    for (const MenuItemPtr& item : all) App().RunEvent([&] { item->Event_EnableMenu(); });
  }
  App().RunEvent([] { App().Event_EnableMenuItems(); });
  if (front && !front->IsClosed()) {
    App().RunEvent([&] { front->Event_EnableMenuItems(); });
    if (auto* list = dynamic_cast<ListBox*>(front->Focus()))
      App().RunEvent([&] { list->Event_EnableMenuItems(); });
  }
  // No other window takes a command while a modal window is up: what that window does not handle
  // goes dark, whatever the enabling events said.
  platform::Window* modal = ModalWindowInCharge(front);
  if (bar && modal) {
    std::vector<MenuItemPtr> all;
    Collect(*bar, all);
    for (const MenuItemPtr& item : all)
      if (item->Count() == 0 && item->Parent() != bar && !AllowedUnderModal(*item, *modal))
        item->SetEnabled(false);
  }
}

bool DispatchMenuChoice(MenuItem& item, platform::Window* front) {
  MenuItemPtr keepItem = item.weak_from_this().lock();
  WindowPtr keepWindow = front ? front->weak_from_this().lock() : App().FrontWindow();
  if (!front) front = keepWindow.get();
  if (platform::Window* modal = ModalWindowInCharge(front); modal && !AllowedUnderModal(item, *modal))
    return false;
  // A handler that failed (its failure already reported) ends the choice: the next one in the chain
  // is not run as if the first had declined.
  const int32_t failures = App().FailureCount();
  bool handled = false;
  App().RunEvent([&] { handled = item.Event_Action(); });
  if (handled || App().FailureCount() != failures) return handled;
  const std::string name = item.Name();
  if (name.empty()) return false;
  if (front && !front->IsClosed() && front->HandleMenuItem(name, item.Index())) return true;
  if (App().FailureCount() != failures) return false;
  return App().HandleMenuItem(name, item.Index());
}

}  // namespace platform
