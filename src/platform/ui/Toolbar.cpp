/*
 * Keeps a row of shared buttons and mirrors it into a QToolBar held by the window's top area. A
 * changed caption, tip, icon or enabling goes through Changed to Apply, which updates one QAction;
 * a change of the row or of a button's style goes to Rebuild, which makes the actions anew. A
 * click travels from the QAction through Press to Event_Action. The buttons are the lasting state
 * and the native bar may be missing at times: changes are then only stored, and MakeWidget shows
 * them once it can make a bar.
 */
#include "platform/ui/Toolbar.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QLayout>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <map>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/ui/detail/ControlSupport.h"
#include "platform/ui/detail/MenuNative.h"
#include "platform/ui/detail/Native.h"
#include "platform/ui/detail/TopArea.h"

namespace platform {

struct ToolButton::Impl {
  std::string name;
  std::string caption;
  std::string helpTag;
  PicturePtr icon;
  bool enabled = true;
  ButtonStyle style = ButtonStyle::PushButton;
  // Not owned. Insert sets it, and whatever takes the button out of the row clears it, the
  // toolbar's destructor included, so it does not dangle when the button outlives its toolbar.
  platform::Toolbar* toolbar = nullptr;
};

namespace {

// Keeps a button with no help tag from showing its caption as a tip (Qt's fallback).
class TipFilter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ToolTip && watched->property(kNoTip).toBool()) return true;
    return QObject::eventFilter(watched, event);
  }
  static constexpr const char* kNoTip = "platform_no_tip";
};

}  // namespace

struct Toolbar::Impl {
  platform::Toolbar* self = nullptr;
  platform::Window* window = nullptr;
  std::string name;
  bool visible = true;
  std::vector<ToolButtonPtr> buttons;
  // Qt may delete the bar together with the widget that holds it; the pointer then turns null,
  // which the methods here take as "no bar at present".
  QPointer<QToolBar> bar;
  QPointer<TipFilter> tipFilter;
  // Keyed by address for lookup only. Rebuild empties and refills it, so a button taken out of the
  // row leaves no entry behind.
  std::map<const ToolButton*, QPointer<QAction>> actions;
  // Callbacks hold weak copies of this token and do nothing once the destructor has reset it.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);

  void MakeWidget();
  void Rebuild();
  void Apply(const ToolButton& button);
  void Take(const ToolButtonPtr& button);
};

// ---------------------------------------------------------------------------------------------

ToolButton::ToolButton() : impl_(std::make_unique<Impl>()) {}

ToolButton::ToolButton(const std::string& name, const std::string& caption, ButtonStyle style)
    : ToolButton() {
  impl_->name = name;
  impl_->caption = caption;
  impl_->style = style;
}

ToolButton::~ToolButton() = default;

ToolButton::Impl& ToolButton::Private() const {
  return *impl_;
}

namespace {
// A button in no toolbar just keeps its new values; Insert shows them later through Rebuild.
void Changed(const ToolButton& button) {
  if (platform::Toolbar* toolbar = button.Toolbar()) toolbar->Private().Apply(button);
}
}  // namespace

std::string ToolButton::Name() const {
  return impl_->name;
}
void ToolButton::SetName(const std::string& name) {
  impl_->name = name;
}
ToolButton::ButtonStyle ToolButton::Style() const {
  return impl_->style;
}
void ToolButton::SetStyle(ButtonStyle style) {
  if (impl_->style == style) return;
  impl_->style = style;
  // A separator and a button are different native items: the row is made anew.
  if (impl_->toolbar) impl_->toolbar->Private().Rebuild();
}
std::string ToolButton::Caption() const {
  return impl_->caption;
}
void ToolButton::SetCaption(const std::string& caption) {
  impl_->caption = caption;
  Changed(*this);
}
std::string ToolButton::HelpTag() const {
  return impl_->helpTag;
}
void ToolButton::SetHelpTag(const std::string& text) {
  impl_->helpTag = text;
  Changed(*this);
}
PicturePtr ToolButton::Icon() const {
  return impl_->icon;
}
void ToolButton::SetIcon(const PicturePtr& icon) {
  impl_->icon = icon;
  Changed(*this);
}
bool ToolButton::Enabled() const {
  return impl_->enabled;
}
void ToolButton::SetEnabled(bool value) {
  if (impl_->enabled == value) return;
  impl_->enabled = value;
  Changed(*this);
}
platform::Toolbar* ToolButton::Toolbar() const {
  return impl_->toolbar;
}

// ---------------------------------------------------------------------------------------------

void Toolbar::Impl::MakeWidget() {
  // May be called at any time: it does nothing when the bar exists or the window has no native
  // frame.
  if (bar || !window || !NativeWindow(*window)) return;
  detail::WindowTopArea& area = detail::TopAreaOf(*window);
  area.Change(*window, [&] {
    bar = new QToolBar(&area);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(32, 32));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Icons above their captions: a slightly smaller caption font and tight buttons keep seven
    // buttons and two separators within a narrow window (385 pixels) without the overflow arrow.
    const QFont font = bar->font();
    // A font sized in pixels reports no positive point size, so each unit has its own branch: 10
    // pt gives 8.5pt, 13 px gives 11px, and 10 px would give 8 but is held at 9.
    const QString size =
        font.pointSizeF() > 0
            ? QString::number(font.pointSizeF() * 0.85, 'f', 1) + QStringLiteral("pt")
            : QString::number(std::max(9, font.pixelSize() * 85 / 100)) + QStringLiteral("px");
    bar->setContentsMargins(0, 0, 0, 0);
    if (bar->layout()) bar->layout()->setSpacing(0);
    bar->setStyleSheet(QStringLiteral("QToolBar { spacing: 0px; padding: 0px; } "
                                      "QToolButton { padding: 1px 3px; margin: 0px; font-size: %1; }")
                           .arg(size));
    // SetVisible may have been called while there was no bar; its stored value takes effect here.
    bar->setVisible(visible);
    // The button that shows the buttons a narrow bar cannot hold gets a new icon from the style
    // for every bar, and each new icon puts its drawn sizes into Qt's process-wide pixmap cache,
    // where they stayed after the window was gone (about 1 KB a window). Every bar shares the first
    // bar's icon instead, so they are drawn once for the program.
    if (auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
      static const QIcon* const shared = new QIcon(more->icon());
      more->setIcon(*shared);
    }
    // A child of the bar, so it goes with it. It must exist before Rebuild, which installs it on
    // the button widgets.
    tipFilter = new TipFilter(bar);
    area.SetToolBarWidget(bar);
  });
  // The strip that holds the bar may be replaced under it (a window dropping its menu bar takes
  // the whole strip): the bar is then made again from the buttons.
  std::weak_ptr<bool> token = alive;
  Impl* impl = this;
  QObject::connect(bar, &QObject::destroyed, qApp, [token, impl] {
    // Checked here and again in the delayed call, as the toolbar may go in between. The delay lets
    // the destruction under way finish first, and the test for a bar avoids a second one if Insert
    // has made it meanwhile.
    if (token.expired()) return;
    QTimer::singleShot(0, qApp, [token, impl] {
      if (!token.expired() && !impl->bar) impl->MakeWidget();
    });
  });
  Rebuild();
}

void Toolbar::Impl::Rebuild() {
  if (!bar) return;
  bar->clear();
  actions.clear();
  for (const ToolButtonPtr& button : buttons) {
    QAction* action = nullptr;
    if (button->IsSeparator()) {
      action = bar->addSeparator();
    } else {
      action = bar->addAction(QString());
      // The action holds the button weakly, so the native row does not keep it alive. During a
      // click the locked pointer does, even if the handler takes the button out of the toolbar.
      std::weak_ptr<ToolButton> weak = button;
      platform::Toolbar* owner = self;
      std::weak_ptr<bool> token = alive;
      QObject::connect(action, &QAction::triggered, bar, [weak, owner, token] {
        ToolButtonPtr pressed = weak.lock();
        if (pressed && !token.expired()) owner->Press(*pressed);
      });
      if (QWidget* widget = bar->widgetForAction(action)) widget->installEventFilter(tipFilter);
    }
    // Recorded before Apply, which finds the action through this map.
    actions[button.get()] = action;
    Apply(*button);
  }
  // The row's height follows its buttons (icons, captions): the window is laid out again.
  if (detail::WindowTopArea* area = window ? detail::ExistingTopArea(*window) : nullptr)
    if (area->ToolBarWidget() == bar) area->Change(*window, [] {});
}

void Toolbar::Impl::Apply(const ToolButton& button) {
  auto it = actions.find(&button);
  if (it == actions.end() || !it->second || button.IsSeparator()) return;
  QAction* action = it->second;
  QString caption = QString::fromStdString(button.Caption());
  // Qt reads a single "&" as a shortcut mark, so "Save & Close" is passed as "Save && Close" and
  // shows as written.
  caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
  action->setText(caption);
  // Set explicitly because Qt would otherwise derive it from the text and drop the dots of a
  // caption such as "Open...".
  action->setIconText(caption);
  const QString tip = QString::fromStdString(button.HelpTag());
  action->setToolTip(tip);
  action->setProperty(TipFilter::kNoTip, tip.isEmpty());
  // The filter is installed on the button's widget and reads the mark there, so the mark on the
  // action alone would not reach it.
  if (bar)
    if (QWidget* widget = bar->widgetForAction(action)) widget->setProperty(TipFilter::kNoTip, tip.isEmpty());
  action->setIcon(button.Icon() ? QIcon(detail::PixmapOf(button.Icon())) : QIcon());
  action->setEnabled(button.Enabled());
}

// Also runs when the button is already in the toolbar it is being added to, so that it cannot
// stand in the row twice.
void Toolbar::Impl::Take(const ToolButtonPtr& button) {
  if (platform::Toolbar* previous = button->Toolbar()) {
    Impl& other = previous->Private();
    other.buttons.erase(std::remove(other.buttons.begin(), other.buttons.end(), button), other.buttons.end());
    button->Private().toolbar = nullptr;
    other.Rebuild();
  }
}

Toolbar::Toolbar(platform::Window& owner) : impl_(std::make_unique<Impl>()) {
  // Both pointers are set before MakeWidget, which needs the window and whose Rebuild hands self
  // to the click handlers.
  impl_->self = this;
  impl_->window = &owner;
  impl_->MakeWidget();
}

Toolbar::~Toolbar() {
  // Reset first: deleting the bar below emits destroyed, and with a live token that would schedule
  // a new bar for a toolbar that is gone.
  impl_->alive.reset();
  for (const ToolButtonPtr& button : impl_->buttons) button->Private().toolbar = nullptr;
  if (impl_->bar) {
    QPointer<QToolBar> bar = impl_->bar;
    detail::WindowTopArea* area = impl_->window ? detail::ExistingTopArea(*impl_->window) : nullptr;
    if (area && area->ToolBarWidget() == bar)
      area->Change(*impl_->window, [&] { area->SetToolBarWidget(nullptr); });
    // If taking the bar out of the area has already deleted it, the guarded pointer is null and
    // this does nothing.
    delete bar.data();
  }
}

Toolbar::Impl& Toolbar::Private() const {
  return *impl_;
}

std::string Toolbar::Name() const {
  return impl_->name;
}
void Toolbar::SetName(const std::string& name) {
  impl_->name = name;
}

bool Toolbar::Visible() const {
  return impl_->visible;
}

void Toolbar::SetVisible(bool value) {
  if (impl_->visible == value) return;
  impl_->visible = value;
  // Without a bar the value is only stored; MakeWidget applies it.
  if (!impl_->bar) return;
  detail::WindowTopArea& area = detail::TopAreaOf(*impl_->window);
  QToolBar* bar = impl_->bar;
  area.Change(*impl_->window, [&] { bar->setVisible(value); });
}

platform::Window& Toolbar::Window() const {
  return *impl_->window;
}

int32_t Toolbar::Count() const {
  return static_cast<int32_t>(impl_->buttons.size());
}

ToolButtonPtr Toolbar::Item(int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return impl_->buttons[static_cast<size_t>(index)];
}

ToolButtonPtr Toolbar::Child(const std::string& name) const {
  for (const ToolButtonPtr& button : impl_->buttons)
    if (button->Name() == name) return button;
  return nullptr;
}

void Toolbar::Append(const ToolButtonPtr& button) {
  Insert(Count(), button);
}

void Toolbar::Insert(int32_t index, const ToolButtonPtr& button) {
  if (!button) return;
  impl_->Take(button);
  // Clamped after Take, so the index counts in the row without the button. With A, B, C, Insert(3,
  // A) first leaves B, C, then clamps 3 to 2 and gives B, C, A.
  index = std::clamp(index, 0, Count());
  impl_->buttons.insert(impl_->buttons.begin() + index, button);
  button->Private().toolbar = this;
  // Tries again for a bar that could not be made earlier. When the bar already exists this returns
  // at once, so the Rebuild that follows is what shows the new button.
  impl_->MakeWidget();
  impl_->Rebuild();
}

void Toolbar::Remove(int32_t index) {
  if (index < 0 || index >= Count()) return;
  // The row may hold the last reference; this copy keeps the button alive until its toolbar
  // pointer is cleared.
  ToolButtonPtr button = impl_->buttons[static_cast<size_t>(index)];
  impl_->buttons.erase(impl_->buttons.begin() + index);
  button->Private().toolbar = nullptr;
  impl_->Rebuild();
}

void Toolbar::RemoveAll() {
  // The pointers are cleared while the row still holds the buttons, since emptying it may destroy
  // them.
  for (const ToolButtonPtr& button : impl_->buttons) button->Private().toolbar = nullptr;
  impl_->buttons.clear();
  impl_->Rebuild();
}

void Toolbar::Press(ToolButton& button) {
  // Native clicks and calls from code both come through here, so the conditions are tested again
  // rather than left to the native button's state.
  if (button.Toolbar() != this || button.IsSeparator() || !button.Enabled()) return;
  std::shared_ptr<bool> alive = impl_->alive;
  App().RunEvent([&] { Event_Action(button); });
}

// Runs OnAction if one is set; an override that does not call this version replaces that handler.
void Toolbar::Event_Action(ToolButton& button) {
  if (OnAction) OnAction(button);
}

// ---------------------------------------------------------------------------------------------

namespace detail {

QToolBar* ToolBarWidget(Toolbar& toolbar) {
  return toolbar.Private().bar;
}

QAction* ToolActionFor(Toolbar& toolbar, const ToolButton& button) {
  auto& actions = toolbar.Private().actions;
  auto it = actions.find(&button);
  // Gives null both for a button not in this toolbar's native row and for one whose action Qt has
  // deleted.
  return it == actions.end() ? nullptr : it->second.data();
}

QWidget* ToolButtonWidget(Toolbar& toolbar, const ToolButton& button) {
  QToolBar* bar = ToolBarWidget(toolbar);
  QAction* action = ToolActionFor(toolbar, button);
  return bar && action ? bar->widgetForAction(action) : nullptr;
}

}  // namespace detail
}  // namespace platform
