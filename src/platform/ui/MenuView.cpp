// The native side of the menu model: one QMenuBar per window that shows a menu bar, kept in sync
// with the model; the keyboard shortcuts; contextual menus.
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/Window.h"
#include "platform/ui/detail/ControlSupport.h"
#include "platform/ui/detail/MenuNative.h"
#include "platform/ui/detail/Native.h"
#include "platform/ui/detail/TopArea.h"
#include "platform/ui/detail/UiPrivate.h"

namespace platform {

namespace detail {

namespace {

struct NamedKey {
  const char* name;
  Qt::Key key;
};

constexpr NamedKey kNamedKeys[] = {
    {"Left", Qt::Key_Left},     {"Right", Qt::Key_Right},
    {"Up", Qt::Key_Up},         {"Down", Qt::Key_Down},
    {"Home", Qt::Key_Home},     {"End", Qt::Key_End},
    {"PageUp", Qt::Key_PageUp}, {"PageDown", Qt::Key_PageDown},
    {"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter},
    {"Tab", Qt::Key_Tab},       {"Space", Qt::Key_Space},
    {"Escape", Qt::Key_Escape}, {"Backspace", Qt::Key_Backspace},
    {"Delete", Qt::Key_Delete}, {"Insert", Qt::Key_Insert},
    {"Help", Qt::Key_Help},
};

}  // namespace

// The Qt key of a shortcut's key name; 0 when there is none.
int QtKeyOf(const std::string& name) {
  if (name.empty()) return 0;
  if (name.size() == 1) {
    const unsigned char c = static_cast<unsigned char>(name[0]);
    // Qt's key codes of printable ASCII are the upper-case characters themselves.
    if (c >= 0x20 && c < 0x7F) return std::toupper(c);
    return 0;
  }
  if (name[0] == 'F' && name.size() <= 3) return Qt::Key_F1 + std::stoi(name.substr(1)) - 1;
  for (const NamedKey& k : kNamedKeys)
    if (name == k.name) return k.key;
  return 0;
}

Qt::KeyboardModifiers QtModifiersOf(const MenuShortcut& s) {
  Qt::KeyboardModifiers mods;
  if (s.Command) mods |= Qt::ControlModifier;
  if (s.Shift) mods |= Qt::ShiftModifier;
  if (s.Option) mods |= Qt::AltModifier;
  if (s.Control) mods |= Qt::MetaModifier;
  return mods;
}

}  // namespace detail

namespace {

// ---------------------------------------------------------------------------------------------
// Keys

// The shortcut a key press makes; empty for a lone modifier or a key no shortcut names.
MenuShortcut ShortcutOf(const QKeyEvent& event) {
  MenuShortcut s;
  int key = event.key();
  const Qt::KeyboardModifiers mods = event.modifiers();
  s.Command = mods & Qt::ControlModifier;
  s.Shift = mods & Qt::ShiftModifier;
  s.Option = mods & Qt::AltModifier;
  s.Control = mods & Qt::MetaModifier;
  if (key == Qt::Key_Backtab) {
    key = Qt::Key_Tab;
    s.Shift = true;
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
    s.Key = "F" + std::to_string(key - Qt::Key_F1 + 1);
    return s;
  }
  for (const detail::NamedKey& k : detail::kNamedKeys)
    if (key == k.key) {
      s.Key = k.name;
      return s;
    }
  if (key > 0x20 && key < 0x7F) {
    s.Key = std::string(1, static_cast<char>(std::toupper(key)));
    return s;
  }
  return MenuShortcut{};
}

QString ShortcutDisplay(const MenuShortcut& s) {
  const int key = detail::QtKeyOf(s.Key);
  if (!key) return QString::fromStdString(s.ToString());
  const Qt::KeyboardModifiers mods = detail::QtModifiersOf(s);
  return QKeySequence(QKeyCombination(mods, static_cast<Qt::Key>(key))).toString(QKeySequence::NativeText);
}

// The text a menu shows: mnemonics as Qt marks them ("&"), a literal text with its ampersands doubled.
QString ShownText(const MenuItem& item) {
  QString text = QString::fromStdString(item.Text());
  if (item.LiteralText()) text.replace(QLatin1Char('&'), QStringLiteral("&&"));
  // A tab would start the shortcut column.
  text.replace(QLatin1Char('\t'), QLatin1Char(' '));
  return text;
}

bool NobodyCanAnswer() {
  return Interaction::Scripted() || QGuiApplication::platformName() == QStringLiteral("offscreen");
}

}  // namespace

namespace detail {

namespace {

// ---------------------------------------------------------------------------------------------
// A native menu (a window's QMenuBar, or a contextual QMenu) showing a part of the model.

class MenuView;
std::vector<MenuView*>& Views() {
  static auto* views = new std::vector<MenuView*>;  // never destroyed: menus may go at exit
  return *views;
}

class MenuView : public QObject {
 public:
  // `root` is a QMenuBar (a window's) or a QMenu (contextual); the view lives as long as it does.
  MenuView(QWidget* root, MenuItem* model, bool contextual)
      : QObject(root), root_(root), model_(model), contextual_(contextual) {
    Views().push_back(this);
    Build(root, *model, !contextual);
  }
  ~MenuView() override { Views().erase(std::remove(Views().begin(), Views().end(), this), Views().end()); }

  MenuItem* Model() const { return model_; }
  QWidget* Root() const { return root_; }

  QAction* ActionFor(const MenuItem& item) const {
    auto range = actions_.equal_range(&item);
    for (auto it = range.first; it != range.second; ++it)
      if (it->second) return it->second;
    return nullptr;
  }
  QMenu* MenuFor(const MenuItem& item) const {
    auto it = menus_.find(&item);
    return it == menus_.end() ? nullptr : it->second.data();
  }
  MenuItemPtr ItemFor(QAction* action) const {
    auto it = items_.find(action);
    return it == items_.end() ? nullptr : it->second.lock();
  }

  void ItemChanged(const MenuItem& item) {
    auto range = actions_.equal_range(&item);
    for (auto it = range.first; it != range.second; ++it)
      if (it->second) Apply(it->second, item);
  }

  void ChildrenChanged(const MenuItem& menu) {
    if (!model_) return;
    if (&menu == model_) {
      Rebuild(root_, menu, !contextual_);
      return;
    }
    const bool shownAsMenu = MenuFor(menu) != nullptr;
    const bool shownAsItem = ActionFor(menu) != nullptr;
    if (!shownAsMenu && !shownAsItem) return;
    if (shownAsMenu && WantsMenu(menu)) {
      Rebuild(MenuFor(menu), menu, false);
      return;
    }
    // A command became a menu or the other way round: the menu holding it is shown anew.
    if (MenuItem* parent = menu.Parent()) {
      if (parent == model_)
        Rebuild(root_, *parent, !contextual_);
      else if (QMenu* holder = MenuFor(*parent))
        Rebuild(holder, *parent, false);
    }
  }

  void ItemDestroyed(const MenuItem& item) {
    actions_.erase(&item);
    menus_.erase(&item);
    if (&item == model_) {
      model_ = nullptr;
      Clear(root_);
    }
  }

  void ModelGone() {
    if (!model_) return;
    model_ = nullptr;
    Clear(root_);
  }

  // The window whose menu bar this is (nullptr for a contextual menu or a detached bar).
  platform::Window* OwnerWindow() const { return contextual_ ? nullptr : WindowFromWidget(root_); }

 private:
  // Whether an item shows as a menu of its own: it has items, or it is a menu of a menu bar.
  bool WantsMenu(const MenuItem& item) const {
    return item.Count() > 0 || (!contextual_ && item.Parent() == model_ && model_);
  }

  void Build(QWidget* container, const MenuItem& menu, bool barLevel) {
    for (int32_t i = 0; i < menu.Count(); ++i) {
      MenuItemPtr child = menu.Item(i);
      QAction* action = nullptr;
      if (child->IsSeparator()) {
        action = new QAction(container);
        action->setSeparator(true);
      } else if (child->Count() > 0 || barLevel) {
        auto* sub = new QMenu(container);
        menus_[child.get()] = sub;
        Build(sub, *child, false);
        action = sub->menuAction();
        if (!contextual_) connect(sub, &QMenu::aboutToShow, this, [this] { UpdateBeforeShowing(); });
      } else {
        action = new QAction(container);
        if (!contextual_) {
          std::weak_ptr<MenuItem> weak = child;
          connect(action, &QAction::triggered, this, [this, weak] { Chosen(weak.lock()); });
        }
      }
      actions_.emplace(child.get(), action);
      items_[action] = child;
      Apply(action, *child);
      container->addAction(action);
    }
  }

  void Clear(QWidget* container) {
    if (!container) return;
    const QList<QAction*> old = container->actions();
    for (QAction* action : old) {
      container->removeAction(action);
      Forget(action);
      if (QMenu* sub = action->menu(); sub && sub->parent() == container) {
        Clear(sub);
        for (auto it = menus_.begin(); it != menus_.end();)
          it = it->second == sub ? menus_.erase(it) : std::next(it);
        sub->deleteLater();
      } else if (action->parent() == container) {
        action->deleteLater();
      }
    }
  }

  void Forget(QAction* action) {
    items_.erase(action);
    for (auto it = actions_.begin(); it != actions_.end();)
      it = it->second == action || !it->second ? actions_.erase(it) : std::next(it);
  }

  void Rebuild(QWidget* container, const MenuItem& menu, bool barLevel) {
    if (!container) return;
    Clear(container);
    Build(container, menu, barLevel);
  }

  void Apply(QAction* action, const MenuItem& item) {
    action->setEnabled(item.Enabled());
    if (item.IsSeparator()) return;
    QString text = ShownText(item);
    if (!action->menu()) {
      const MenuShortcut shortcut = item.Shortcut();
      if (!shortcut.Empty()) text += QLatin1Char('\t') + ShortcutDisplay(shortcut);
    }
    action->setText(text);
    action->setEnabled(item.Enabled());
    action->setCheckable(item.Checked());
    action->setChecked(item.Checked());
    action->setIcon(item.Icon() ? QIcon(PixmapOf(item.Icon())) : QIcon());
    QAction::MenuRole role = QAction::NoRole;
    if (dynamic_cast<const QuitMenuItem*>(&item))
      role = QAction::QuitRole;
    else if (dynamic_cast<const PrefsMenuItem*>(&item))
      role = QAction::PreferencesRole;
    else if (dynamic_cast<const AppleMenuItem*>(&item))
      role = QAction::AboutRole;
    action->setMenuRole(role);
  }

  void UpdateBeforeShowing() {
    if (auto* bar = dynamic_cast<MenuBar*>(model_)) EnableMenuItems(bar, OwnerWindow());
  }

  void Chosen(const MenuItemPtr& item) {
    if (!item) return;
    // Qt flips a checkable action by itself: the model's check mark is what shows.
    MenuItemChanged(*item);
    if (!item->Enabled()) return;
    platform::Window* window = OwnerWindow();
    WindowPtr keep = window ? window->weak_from_this().lock() : nullptr;
    DispatchMenuChoice(*item, window);
  }

  QPointer<QWidget> root_;
  MenuItem* model_;
  bool contextual_;
  std::unordered_multimap<const MenuItem*, QPointer<QAction>> actions_;
  std::unordered_map<const MenuItem*, QPointer<QMenu>> menus_;
  std::unordered_map<QAction*, std::weak_ptr<MenuItem>> items_;
};

MenuView* ViewOfWindow(platform::Window& window) {
  WindowTopArea* area = ExistingTopArea(window);
  QMenuBar* bar = area ? area->MenuBarWidget() : nullptr;
  if (!bar) return nullptr;
  for (MenuView* view : Views())
    if (view->Root() == bar) return view;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Keyboard shortcuts, seen before the focused control gets the key.

class ShortcutFilter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A press has gone all the way up to its window before its release comes.
    if (event->type() == QEvent::KeyRelease) last_ = nullptr;
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    auto* widget = static_cast<QWidget*>(watched);
    // An unhandled key travels up to the parents: it was offered once already.
    if (key == last_ && lastReceiver_ && widget != lastReceiver_ && widget->isAncestorOf(lastReceiver_)) {
      lastReceiver_ = widget;
      return false;
    }
    last_ = key;
    lastReceiver_ = widget;

    platform::Window* window = WindowFromWidget(widget);
    if (!window || window->IsClosed()) return false;
    MenuBar* bar = MenuBarInCharge(*window);
    if (!bar) return false;
    const MenuShortcut pressed = ShortcutOf(*key);
    if (pressed.Empty() || bar->ItemsForShortcut(pressed).empty()) return false;
    // A text field takes typing and its own editing keys before the menus do.
    QKeyEvent probe(QEvent::ShortcutOverride, key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                    static_cast<quint16>(key->count()));
    probe.setAccepted(false);
    QCoreApplication::sendEvent(widget, &probe);
    if (probe.isAccepted()) return false;
    WindowPtr keep = window->weak_from_this().lock();
    return bar->HandleShortcut(pressed, window);
  }

 private:
  QKeyEvent* last_ = nullptr;
  QPointer<QWidget> lastReceiver_;
};

void InstallShortcutFilter() {
  static QPointer<ShortcutFilter> filter;
  if (filter || !qApp) return;
  filter = new ShortcutFilter;
  filter->setParent(qApp);
  qApp->installEventFilter(filter);
}

// Builds (or replaces) the QMenuBar of a window for `bar`.
void AttachMenuBar(platform::Window& window, MenuBar* bar) {
  InstallShortcutFilter();
  // No bar to show and none of ours showing: what is there (if anything) is not ours to take.
  if (!bar && !ExistingTopArea(window)) return;
  WindowTopArea& area = TopAreaOf(window);
  MenuView* current = ViewOfWindow(window);
  if (current && current->Model() == bar) return;
  if (!current && !bar) return;
  area.Change(window, [&] {
    if (!bar) {
      area.SetMenuBarWidget(nullptr);
      return;
    }
    auto* widget = new QMenuBar(&area);
    // The bar belongs to this window on every platform (no global menu bar).
    widget->setNativeMenuBar(false);
    area.SetMenuBarWidget(widget);
    new MenuView(widget, bar, false);
  });
}

void RegisterAttacher() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  SetMenuBarAttacher([](platform::Window& window, MenuBar* bar) { AttachMenuBar(window, bar); });
}

// A flattened contextual menu as the scripted answer names its items.
struct FlatItem {
  std::string path;
  MenuItemPtr item;
  std::vector<MenuItemPtr> ancestors;  // the submenus of the contextual menu that lead to it
};

void Flatten(const MenuItem& menu, const std::string& prefix, std::vector<MenuItemPtr> ancestors,
             std::vector<FlatItem>& out, std::vector<std::string>& texts, bool top) {
  for (int32_t i = 0; i < menu.Count(); ++i) {
    MenuItemPtr child = menu.Item(i);
    if (child->IsSeparator()) {
      if (top) texts.push_back("-");
      continue;
    }
    const std::string path = prefix.empty() ? child->DisplayText() : prefix + " > " + child->DisplayText();
    if (child->Count() > 0) {
      std::vector<MenuItemPtr> deeper = ancestors;
      deeper.push_back(child);
      Flatten(*child, path, deeper, out, texts, false);
      continue;
    }
    out.push_back(FlatItem{path, child, ancestors});
    texts.push_back(path);
  }
}

void CollectOwnItems(const MenuItem& menu, const MenuItem* bar, std::vector<MenuItemPtr>& out) {
  for (int32_t i = 0; i < menu.Count(); ++i) {
    MenuItemPtr child = menu.Item(i);
    if (bar && &child->Root() == bar) continue;  // a menu-bar item: the bar's pass took care of it
    out.push_back(child);
    CollectOwnItems(*child, bar, out);
  }
}

}  // namespace

void InstallMenuSupport() {
  RegisterAttacher();
  InstallShortcutFilter();
}

// ---------------------------------------------------------------------------------------------
// Model notifications

void MenuItemChanged(const MenuItem& item) {
  for (MenuView* view : std::vector<MenuView*>(Views())) view->ItemChanged(item);
}

void MenuChildrenChanged(const MenuItem& menu) {
  for (MenuView* view : std::vector<MenuView*>(Views())) view->ChildrenChanged(menu);
}

void MenuItemDestroyed(const MenuItem& item) {
  for (MenuView* view : std::vector<MenuView*>(Views())) view->ItemDestroyed(item);
}

void MenuBarDestroyed(MenuBar& bar) {
  // At the very end of the program the application object may be gone: App() would make a new one.
  if (!QCoreApplication::instance()) return;
  // Windows that showed it show the application's bar, or none.
  if (App().MenuBar() == &bar) App().SetMenuBar(nullptr);
  for (platform::Window* window : OpenWindowsInOrder())
    if (window->Private().menuBar == &bar) window->SetMenuBar(nullptr);
  for (MenuView* view : std::vector<MenuView*>(Views())) {
    if (view->Model() != &bar) continue;
    view->ModelGone();
    if (platform::Window* window = view->OwnerWindow()) {
      WindowTopArea* area = ExistingTopArea(*window);
      if (area && area->MenuBarWidget() == view->Root())
        area->Change(*window, [area] { area->SetMenuBarWidget(nullptr); });
    }
  }
}

QMenuBar* MenuBarWidget(platform::Window& window) {
  WindowTopArea* area = ExistingTopArea(window);
  return area ? area->MenuBarWidget() : nullptr;
}

QAction* MenuActionFor(platform::Window& window, const MenuItem& item) {
  MenuView* view = ViewOfWindow(window);
  return view ? view->ActionFor(item) : nullptr;
}

void OpenMenusFor(platform::Window& window, const MenuItem& item) {
  MenuView* view = ViewOfWindow(window);
  if (!view || !view->Model()) return;
  std::vector<const MenuItem*> chain;
  for (const MenuItem* p = item.Parent(); p && p != view->Model(); p = p->Parent()) chain.push_back(p);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (QMenu* menu = view->MenuFor(**it)) emit menu->aboutToShow();
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Contextual menus

MenuItemPtr MenuItem::PopUp(platform::Window* owner) {
  WindowPtr keep = owner ? owner->weak_from_this().lock() : App().FrontWindow();
  if (!owner) owner = keep.get();
  MenuItemPtr self = weak_from_this().lock();
  MenuBar* bar = owner ? MenuBarOf(*owner) : App().MenuBar();
  EnableMenuItems(bar, owner);
  std::vector<MenuItemPtr> own;
  detail::CollectOwnItems(*this, bar, own);
  for (const MenuItemPtr& item : own) App().RunEvent([&] { item->Event_EnableMenu(); });

  std::vector<detail::FlatItem> flat;
  std::vector<std::string> texts;
  detail::Flatten(*this, "", {}, flat, texts, true);
  if (flat.empty()) return nullptr;

  const detail::FlatItem* chosen = nullptr;
  if (NobodyCanAnswer()) {
    DialogRequest request;
    request.Kind = DialogKind::Menu;
    request.Items = texts;
    request.Parent = owner;
    const DialogAnswer answer = Interaction::Ask(request);
    if (answer.Button == DialogButton::Cancel || answer.Choice.empty()) return nullptr;
    // The full path names an item; a plain text names the only item that shows it.
    for (const detail::FlatItem& f : flat)
      if (f.path == answer.Choice) chosen = &f;
    if (!chosen) {
      int32_t matches = 0;
      for (const detail::FlatItem& f : flat)
        if (f.item->DisplayText() == answer.Choice || f.item->Text() == answer.Choice) {
          chosen = &f;
          ++matches;
        }
      if (matches > 1) chosen = nullptr;
    }
    if (!chosen) {
      Interaction::RecordError("the pop-up menu has no item \"" + answer.Choice + "\"");
      return nullptr;
    }
  } else {
    QMenu menu;
    auto* view = new detail::MenuView(&menu, this, true);
    QAction* action = menu.exec(QCursor::pos());
    MenuItemPtr item = action ? view->ItemFor(action) : nullptr;
    for (const detail::FlatItem& f : flat)
      if (item && f.item == item) chosen = &f;
    if (!chosen) return nullptr;
  }
  // A disabled item cannot be chosen, nor one inside a disabled submenu.
  if (!chosen->item->Enabled()) return nullptr;
  for (const MenuItemPtr& menu : chosen->ancestors)
    if (!menu->Enabled()) return nullptr;
  MenuItemPtr item = chosen->item;
  DispatchMenuChoice(*item, owner);
  return item;
}

}  // namespace platform
