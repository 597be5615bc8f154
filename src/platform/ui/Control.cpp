/*
 * Keeps a control's properties in an Impl and mirrors them to a Qt widget when one is attached.
 * Without a widget the setters only store; AttachNativeWidget later applies the stored values
 * through ApplyAll. Constructors register the control with its window or container, and the
 * destructor removes it and deletes the widget. A property on the widget leads back to the
 * Control, which lets focus changes be traced from any inner widget, while event filters handle
 * mouse crossings and resizes.
 */
#include "platform/ui/Control.h"

#include <QApplication>
#include <QEvent>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/core/Graphics.h"
#include "platform/ui/ContainerControl.h"
#include "platform/ui/Window.h"
#include "platform/ui/detail/Native.h"
#include "platform/ui/detail/UiPrivate.h"

namespace platform {

namespace {

// Name of the widget property that holds the address of its Control.
constexpr const char* kControlProperty = "platform_control";
// Source of a rising creation number for controls, shared by windows and containers.
std::atomic<uint64_t> nextSequence{1};

// Raises a control's mouse enter and exit events from its widget.
class ControlEventFilter : public QObject {
 public:
  explicit ControlEventFilter(Control* control) : control_(control) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Enter:
        RunEvent([this] { control_->Event_MouseEnter(); });
        break;
      case QEvent::Leave:
        RunEvent([this] { control_->Event_MouseExit(); });
        break;
      default:
        break;
    }
    // The event is only observed: the base class returns false, so the widget still receives it.
    return QObject::eventFilter(watched, event);
  }

 private:
  Control* control_;
};

// Follows the resizes of a content widget: moves and stretches the locked controls, then reports.
class LockFollower : public QObject {
 public:
  LockFollower(std::function<const std::vector<Control*>&()> controls, std::function<void()> resized)
      : controls_(std::move(controls)), resized_(std::move(resized)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) {
      auto* e = static_cast<QResizeEvent*>(event);
      const QSize old = e->oldSize();
      // An invalid old size offers nothing to measure from, so no control moves, though the resize
      // is still reported below.
      if (old.isValid()) {
        // Growing from 400x300 to 450x280 gives dx 50 and dy -20.
        const int32_t dx = e->size().width() - old.width();
        const int32_t dy = e->size().height() - old.height();
        if (dx != 0 || dy != 0) FollowParentResize(controls_(), dx, dy);
      }
      // Reported after the locked controls have moved, so a handler sees their new positions.
      if (resized_ && old != e->size()) resized_();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<const std::vector<Control*>&()> controls_;
  std::function<void()> resized_;
};

// Focus moves between controls: one application-wide watcher raises LostFocus then GotFocus, so
// controls made of several widgets (a field inside a combo box) get one event pair.
void WatchFocus() {
  static bool installed = false;
  // Each control constructor calls this. If the application object does not exist yet, the flag
  // stays false and a later control tries again.
  if (installed || !qApp) return;
  installed = true;
  QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget* old, QWidget* now) {
    Control* from = old ? ControlFromWidget(old) : nullptr;
    Control* to = now ? ControlFromWidget(now) : nullptr;
    // Focus that moves between two inner widgets of one control, or between widgets that belong to
    // none, is no change here.
    if (from == to) return;
    if (from) RunEvent([from] { from->Event_LostFocus(); });
    // The lost-focus handler may have moved the focus or removed the control.
    if (to && QApplication::focusWidget() == now && ControlFromWidget(now) == to)
      RunEvent([to] { to->Event_GotFocus(); });
  });
}

}  // namespace

QWidget* Control::Impl::ParentContent() const {
  // The container comes first, because a control inside one also has its window set.
  if (container) return ContentWidget(*container);
  return window ? ContentWidget(*window) : nullptr;
}

void Control::Impl::ApplyFont() {
  if (!widget) return;
  // Starts from the parent's font, not the widget's current one, so clearing the family or size
  // brings the inherited value back.
  QFont font = widget->parentWidget() ? widget->parentWidget()->font() : QApplication::font();
  // The desktop's own font stands for the system fonts; other names map as in drawing.
  if (!this->font.empty() && this->font != "System" && this->font != "SmallSystem")
    font.setFamily(QString::fromStdString(MapFontName(this->font)));
  // Sizes are points at 72 dpi, as drawing uses them: a 12-point text is 12 pixels high.
  if (textSize > 0) font.setPixelSize(std::max(1, static_cast<int>(std::lround(textSize))));
  // These are set even when false, which overrides a bold, italic or underlined parent font.
  font.setBold(bold);
  font.setItalic(italic);
  font.setUnderline(underline);
  widget->setFont(font);
}

void Control::Impl::ApplyAll() {
  if (!widget) return;
  widget->setGeometry(left, top, std::max(width, 0), std::max(height, 0));
  widget->setEnabled(enabled);
  widget->setToolTip(QString::fromStdString(helpTag));
  // With no text property set the widget is left alone and keeps inheriting its parent's font.
  if (!font.empty() || textSize > 0 || bold || italic || underline) ApplyFont();
  if (!clickFocus) ApplyClickFocus();
  // Comes last so that the widget appears with its size, font and state already in place.
  widget->setVisible(visible);
}

void Control::Impl::ApplyClickFocus() {
  if (!widget) return;
  // A composite control takes the focus in its proxy: the rule is the proxy's.
  QWidget* target = widget->focusProxy() ? widget->focusProxy() : widget.data();
  // A negative value means not recorded yet. The policy is saved once, before the first change, so
  // turning ClickFocus back on can restore it.
  if (designedFocusPolicy < 0) designedFocusPolicy = target->focusPolicy();
  const auto designed = static_cast<Qt::FocusPolicy>(designedFocusPolicy);
  // Turning click focus off keeps only the Tab part: StrongFocus becomes TabFocus, and a policy of
  // ClickFocus alone becomes NoFocus.
  if (clickFocus)
    target->setFocusPolicy(designed);
  else
    target->setFocusPolicy((designed & Qt::TabFocus) ? Qt::TabFocus : Qt::NoFocus);
}

void Control::Impl::ParentResized(int32_t dx, int32_t dy) {
  // Locked on both sides the control stretches, locked only on the right it moves, and otherwise
  // it stays. With left 10, width 100 and dx 50, the first gives width 150 and the second gives
  // left 60. The vertical locks work the same way.
  if (lockRight) {
    if (lockLeft)
      width = std::max(0, width + dx);
    else
      left += dx;
  }
  if (lockBottom) {
    if (lockTop)
      height = std::max(0, height + dy);
    else
      top += dy;
  }
  // The stored bounds change even without a widget, so one attached later starts at the right
  // place.
  if (widget) widget->setGeometry(left, top, width, height);
}

void FollowParentResize(const std::vector<Control*>& controls, int32_t dx, int32_t dy) {
  // Works on a copy because resizing a nested container can run its handler, and a control created
  // there would change the list during the loop.
  const std::vector<Control*> copy = controls;
  for (Control* c : copy) c->Private().ParentResized(dx, dy);
}

QObject* InstallLockFollower(QWidget* content, std::function<const std::vector<Control*>&()> controls,
                             std::function<void()> resized) {
  auto* follower = new LockFollower(std::move(controls), std::move(resized));
  // Parented to the content widget, so Qt deletes the follower with it.
  follower->setParent(content);
  content->installEventFilter(follower);
  return follower;
}

void OpenControlTree(Control& control) {
  if (auto* container = dynamic_cast<ContainerControl*>(&control)) {
    // Copied because an open handler may create more controls in this container.
    const std::vector<Control*> children = container->Controls();
    for (Control* child : children) OpenControlTree(*child);
  }
  // Runs after the children, so the container's open handler finds them open. Open ignores
  // repeated calls, so a tree that is partly open can be passed again.
  control.Open();
}

// ---------------------------------------------------------------------------------------------

Control::Control(platform::Window& owner) : impl_(std::make_unique<Impl>()) {
  impl_->self = this;
  impl_->window = &owner;
  // Lets the destructor tell whether the window still exists before it touches the window's list.
  impl_->windowAlive = owner.Private().alive;
  impl_->sequence = nextSequence++;
  owner.Private().controls.push_back(this);
  WatchFocus();
  // A control made after its window opened opens from the event loop, once fully constructed.
  if (owner.IsOpened()) {
    // Held weakly: if the control is destroyed before the timer fires, lock fails and Open is not
    // called on it.
    std::weak_ptr<bool> alive = impl_->alive;
    QTimer::singleShot(0, qApp, [alive, this] {
      if (alive.lock()) Open();
    });
  }
}

Control::Control(ContainerControl& container) : impl_(std::make_unique<Impl>()) {
  impl_->self = this;
  impl_->container = &container;
  impl_->window = container.Window();
  if (impl_->window) impl_->windowAlive = impl_->window->Private().alive;
  impl_->sequence = nextSequence++;
  container.ContainerPrivate().controls.push_back(this);
  WatchFocus();
  // The same deferral as for windows: at this point derived constructors have not run, so a direct
  // call would miss their Event_Open override.
  if (container.IsOpened()) {
    std::weak_ptr<bool> alive = impl_->alive;
    QTimer::singleShot(0, qApp, [alive, this] {
      if (alive.lock()) Open();
    });
  }
}

Control::~Control() {
  // Comes first so that a pending deferred open finds the control gone.
  impl_->alive.reset();
  std::vector<Control*>* list = nullptr;
  // A destroyed container has already cleared this pointer in its own destructor, so a pointer
  // that is set can be followed.
  if (impl_->container)
    list = &impl_->container->ContainerPrivate().controls;
  else if (impl_->window && !impl_->windowAlive.expired())
    list = &impl_->window->Private().controls;
  if (list) list->erase(std::remove(list->begin(), list->end(), this), list->end());
  // Null when Qt has already deleted the widget, for instance together with its parent widget.
  if (QWidget* widget = impl_->widget) {
    // Cleared before the delete, so a focus change caused by it cannot lead back to this
    // half-destroyed control.
    widget->setProperty(kControlProperty, QVariant());
    delete widget;
  }
}

Control::Impl& Control::Private() const {
  return *impl_;
}

std::string Control::Name() const {
  return impl_->name;
}
void Control::SetName(const std::string& name) {
  impl_->name = name;
  if (impl_->widget) impl_->widget->setObjectName(QString::fromStdString(name));
}
int32_t Control::Index() const {
  return impl_->index;
}
void Control::SetIndex(int32_t index) {
  impl_->index = index;
}

int32_t Control::Left() const {
  return impl_->left;
}
// The four single-value setters go through SetBounds, which keeps clamping and the widget update
// in one place.
void Control::SetLeft(int32_t left) {
  SetBounds(left, impl_->top, impl_->width, impl_->height);
}
int32_t Control::Top() const {
  return impl_->top;
}
void Control::SetTop(int32_t top) {
  SetBounds(impl_->left, top, impl_->width, impl_->height);
}
int32_t Control::Width() const {
  return impl_->width;
}
void Control::SetWidth(int32_t width) {
  SetBounds(impl_->left, impl_->top, width, impl_->height);
}
int32_t Control::Height() const {
  return impl_->height;
}
void Control::SetHeight(int32_t height) {
  SetBounds(impl_->left, impl_->top, impl_->width, height);
}
// Negative sizes become 0, while negative positions are kept: (-5, 0, -20, 10) is stored as (-5,
// 0, 0, 10).
void Control::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
  impl_->left = left;
  impl_->top = top;
  impl_->width = std::max(0, width);
  impl_->height = std::max(0, height);
  if (impl_->widget) impl_->widget->setGeometry(impl_->left, impl_->top, impl_->width, impl_->height);
}

// Reports the control's own setting; it can be true while a hidden parent keeps the widget off the
// screen.
bool Control::Visible() const {
  return impl_->visible;
}
void Control::SetVisible(bool value) {
  impl_->visible = value;
  if (impl_->widget) impl_->widget->setVisible(value);
}
bool Control::Enabled() const {
  return impl_->enabled;
}
void Control::SetEnabled(bool value) {
  impl_->enabled = value;
  if (impl_->widget) impl_->widget->setEnabled(value);
}
std::string Control::HelpTag() const {
  return impl_->helpTag;
}
void Control::SetHelpTag(const std::string& text) {
  impl_->helpTag = text;
  if (impl_->widget) impl_->widget->setToolTip(QString::fromStdString(text));
}

std::string Control::TextFont() const {
  return impl_->font;
}
// An empty name returns to the parent's font family.
void Control::SetTextFont(const std::string& family) {
  impl_->font = family;
  impl_->ApplyFont();
}
double Control::TextSize() const {
  return impl_->textSize;
}
void Control::SetTextSize(double points) {
  impl_->textSize = points;
  impl_->ApplyFont();
}
bool Control::Bold() const {
  return impl_->bold;
}
void Control::SetBold(bool value) {
  impl_->bold = value;
  impl_->ApplyFont();
}
bool Control::Italic() const {
  return impl_->italic;
}
void Control::SetItalic(bool value) {
  impl_->italic = value;
  impl_->ApplyFont();
}
bool Control::Underline() const {
  return impl_->underline;
}
void Control::SetUnderline(bool value) {
  impl_->underline = value;
  impl_->ApplyFont();
}

bool Control::LockLeft() const {
  return impl_->lockLeft;
}
// The lock setters only store the flag; it takes effect at the parent's next resize.
void Control::SetLockLeft(bool value) {
  impl_->lockLeft = value;
}
bool Control::LockTop() const {
  return impl_->lockTop;
}
void Control::SetLockTop(bool value) {
  impl_->lockTop = value;
}
bool Control::LockRight() const {
  return impl_->lockRight;
}
void Control::SetLockRight(bool value) {
  impl_->lockRight = value;
}
bool Control::LockBottom() const {
  return impl_->lockBottom;
}
void Control::SetLockBottom(bool value) {
  impl_->lockBottom = value;
}

void Control::SetFocus() {
  if (!impl_->widget) return;
  // The window is activated first because Qt gives real keyboard focus only within the active
  // window. A hidden window is left alone, and Qt remembers the widget for later.
  if (impl_->window && impl_->window->Visible()) impl_->window->Activate();
  impl_->widget->setFocus(Qt::OtherFocusReason);
}

bool Control::ClickFocus() const {
  return impl_->clickFocus;
}

void Control::SetClickFocus(bool value) {
  impl_->clickFocus = value;
  impl_->ApplyClickFocus();
}

bool Control::HasFocus() const {
  if (!impl_->widget) return false;
  QWidget* focus = QApplication::focusWidget();
  // No widget has the focus while the application is inactive, so the window's remembered focus
  // widget answers instead.
  if (!focus) focus = impl_->widget->window()->focusWidget();
  return focus && ControlFromWidget(focus) == this;
}

void Control::Refresh() {
  // Only schedules a paint; Qt merges several requests into one.
  if (impl_->widget) impl_->widget->update();
}

platform::Window* Control::Window() const {
  return impl_->window;
}
ContainerControl* Control::Parent() const {
  return impl_->container;
}

void Control::Open() {
  if (impl_->opened) return;
  // Set before the event, so IsOpened is true inside the handler and a nested Open returns at
  // once.
  impl_->opened = true;
  RunEvent([this] { Event_Open(); });
}
bool Control::IsOpened() const {
  return impl_->opened;
}

void Control::Event_Open() {
  if (OnOpen) OnOpen();
}
void Control::Event_GotFocus() {
  if (OnGotFocus) OnGotFocus();
}
void Control::Event_LostFocus() {
  if (OnLostFocus) OnLostFocus();
}
void Control::Event_MouseEnter() {
  if (OnMouseEnter) OnMouseEnter();
}
void Control::Event_MouseExit() {
  if (OnMouseExit) OnMouseExit();
}

// ---------------------------------------------------------------------------------------------

QWidget* NativeWidget(Control& control) {
  return control.Private().widget;
}

// Makes widget the control's only native widget and deletes the one it replaces; null just removes
// the old one. The control owns the widget from here on.
void AttachNativeWidget(Control& control, QWidget* widget) {
  Control::Impl& impl = control.Private();
  if (impl.widget == widget) return;
  if (impl.widget) delete impl.widget.data();
  impl.widget = widget;
  // The recorded focus policy belonged to the previous widget and must be read again from the new
  // one.
  impl.designedFocusPolicy = -1;
  if (!widget) return;
  widget->setProperty(kControlProperty, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(&control)));
  if (!impl.name.empty()) widget->setObjectName(QString::fromStdString(impl.name));
  // Must come before ApplyAll, which takes the base font from the parent and also shows the widget
  // again, since setParent hides it.
  if (QWidget* parent = impl.ParentContent()) widget->setParent(parent);
  auto* filter = new ControlEventFilter(&control);
  filter->setParent(widget);
  widget->installEventFilter(filter);
  impl.filter = filter;
  impl.ApplyAll();
}

// Walks up from an inner widget to the nearest one that carries a control's address. The search
// ends at the top-level window, so a dialog or popup is not credited to the control its parent
// belongs to.
Control* ControlFromWidget(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    const QVariant v = w->property(kControlProperty);
    if (v.isValid()) return reinterpret_cast<Control*>(v.value<quintptr>());
    if (w->isWindow()) break;
  }
  return nullptr;
}

}  // namespace platform
