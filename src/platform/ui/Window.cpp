#include "platform/ui/Window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>

#include "platform/ui/Interaction.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/Screen.h"
#include "platform/ui/detail/Native.h"
#include "platform/ui/detail/UiPrivate.h"

namespace platform {

namespace {
std::atomic<int32_t> nextHandle{1};
constexpr const char* kWindowProperty = "platform_window";

// What the window manager adds around a window's client area (title bar, borders). The window's own
// once the window manager has framed it; before that, what it put around another window, or a
// generous guess, so that a title bar is never pushed above the screen. Without a window manager
// (offscreen) there is nothing around a window.
QMargins DecorationMargins(const QWidget& frame) {
  if (frame.windowFlags().testFlag(Qt::FramelessWindowHint)) return {};
  if (QGuiApplication::platformName() == QStringLiteral("offscreen")) return {};
  const auto around = [](const QWidget& w) {
    const QRect outer = w.frameGeometry();
    const QRect inner = w.geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
  };
  if (frame.isVisible() && frame.frameGeometry() != frame.geometry()) return around(frame);
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || w->windowFlags().testFlag(Qt::FramelessWindowHint)) continue;
    if (w->frameGeometry() != w->geometry()) return around(*w);
  }
  return {8, 32, 8, 8};
}

// The screen a rectangle lands on: the one holding most of it, else the one nearest to its centre.
QScreen* ScreenFor(const QRect& r) {
  QScreen* best = nullptr;
  int64_t bestArea = 0;
  for (QScreen* screen : QGuiApplication::screens()) {
    const QRect common = screen->geometry().intersected(r);
    const int64_t area = static_cast<int64_t>(common.width()) * common.height();
    if (!common.isEmpty() && area > bestArea) {
      best = screen;
      bestArea = area;
    }
  }
  if (best) return best;
  int64_t nearest = 0;
  for (QScreen* screen : QGuiApplication::screens()) {
    const QPoint d = screen->geometry().center() - r.center();
    const int64_t distance = static_cast<int64_t>(d.x()) * d.x() + static_cast<int64_t>(d.y()) * d.y();
    if (!best || distance < nearest) {
      best = screen;
      nearest = distance;
    }
  }
  return best ? best : QGuiApplication::primaryScreen();
}

// The one rule of every place the program gives a window (a stored one, one derived from another
// window, a window that grows): the client rectangle moves so that the window with its decorations
// lies on the screen it lands on. A window larger than the screen keeps its title bar and left edge
// on it.
QRect KeepOnScreen(const QWidget& frame, const QRect& client) {
  const QMargins m = DecorationMargins(frame);
  QScreen* screen = ScreenFor(client.marginsAdded(m));
  if (!screen) return client;
  const QRect area = screen->availableGeometry();
  int x = std::min(client.x(), area.right() + 1 - m.right() - client.width());
  int y = std::min(client.y(), area.bottom() + 1 - m.bottom() - client.height());
  x = std::max(x, area.left() + m.left());
  y = std::max(y, area.top() + m.top());
  return {x, y, client.width(), client.height()};
}

// Where a drawer of `size` slides out of its parent: at the parent's right side, at its left side when
// the right has no room on the screen, and when neither has, the parent moves over so that the two
// fit side by side (or, on a screen narrower than both, the drawer keeps to the screen's right edge).
// Returns the drawer's client rectangle; KeepOnScreen still applies to it.
QRect PlaceDrawer(QWidget& parentFrame, const QSize& size) {
  const QRect parent = parentFrame.frameGeometry();
  const int top = parentFrame.geometry().top() + 16;
  QScreen* screen = ScreenFor(parent);
  if (!screen) return {QPoint(parent.right() + 1, top), size};
  const QRect area = screen->availableGeometry();
  if (parent.right() + size.width() <= area.right()) return {QPoint(parent.right() + 1, top), size};
  if (parent.left() - size.width() >= area.left()) return {QPoint(parent.left() - size.width(), top), size};
  if (parent.width() + size.width() > area.width())
    return {QPoint(area.right() + 1 - size.width(), top), size};
  const int left = std::clamp(parent.left(), area.left(), area.right() + 1 - size.width() - parent.width());
  parentFrame.move(left, parentFrame.pos().y());
  return {QPoint(left + parent.width(), top), size};
}
}  // namespace

// The top-level widget of a window: frame events become the window's events.
class WindowFrame : public QWidget {
 public:
  explicit WindowFrame(platform::Window* owner) : owner_(owner) {
    setProperty(kWindowProperty, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(owner)));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
  }
  void Detach() {
    owner_ = nullptr;
    setProperty(kWindowProperty, QVariant());
  }
  int Depth() const { return depth_; }

 protected:
  bool event(QEvent* e) override {
    ++depth_;
    const bool result = QWidget::event(e);
    --depth_;
    return result;
  }
  void closeEvent(QCloseEvent* e) override {
    // The user clicked the close box: the window decides (CancelClose, busy) and hides itself.
    // A window without one does not close this way (the window manager may ask all the same).
    e->ignore();
    if (owner_) {
      platform::Window* w = owner_;
      if (!w->CloseButton()) {
        w->Private().RefusedClose();
        return;
      }
      RunEvent([w] { w->Close(); });
    }
  }
  void hideEvent(QHideEvent* e) override {
    QWidget::hideEvent(e);
    if (owner_ && !e->spontaneous()) owner_->Private().QuitModalLoops();
  }
  void keyPressEvent(QKeyEvent* e) override {
    const std::string key = KeyText(*e);
    bool handled = false;
    if (owner_ && !key.empty()) {
      platform::Window* w = owner_;
      RunEvent([&] { handled = w->Event_KeyDown(key); });
    }
    if (!handled) e->ignore();
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (!owner_) return;
    platform::Window* w = owner_;
    QWidget* content = w->Private().content;
    const QPoint p = content ? content->mapFrom(this, e->position().toPoint()) : e->position().toPoint();
    bool handled = false;
    RunEvent([&] { handled = w->Event_MouseDown(p.x(), p.y()); });
    mouseDownHandled_ = handled;
    if (!handled) e->ignore();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!owner_ || !mouseDownHandled_) return;
    mouseDownHandled_ = false;
    platform::Window* w = owner_;
    QWidget* content = w->Private().content;
    const QPoint p = content ? content->mapFrom(this, e->position().toPoint()) : e->position().toPoint();
    RunEvent([&] { w->Event_MouseUp(p.x(), p.y()); });
  }
  void moveEvent(QMoveEvent* e) override {
    QWidget::moveEvent(e);
    if (owner_ && owner_->Private().opened) {
      platform::Window* w = owner_;
      RunEvent([w] { w->Event_Moved(); });
    }
  }
  void changeEvent(QEvent* e) override {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange && owner_) {
      // A window manager may minimise or maximise a window whose boxes say it cannot be (many keep
      // those boxes whatever the window asks, or offer them in a window menu): the window comes back.
      // A sheet or drawer that went with its minimised parent stays minimised: the window manager
      // brings it back with the parent (restoring it alone would bring the parent back too). The
      // parent's own change may come a moment after the child's, so the check waits a little.
      const bool minimised = windowState().testFlag(Qt::WindowMinimized) && !owner_->MinimizeButton();
      const bool maximised = windowState().testFlag(Qt::WindowMaximized) && !owner_->MaximizeButton();
      if (minimised || maximised) {
        QPointer<QWidget> self(this);
        QTimer::singleShot(minimised ? 150 : 0, this, [self] {
          if (!self || !self->isVisible()) return;
          QWidget* parent = self->parentWidget() ? self->parentWidget()->window() : nullptr;
          if (self->isMinimized() && parent && parent->isMinimized()) return;
          if (self->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) self->showNormal();
        });
      }
    }
    if (e->type() == QEvent::ActivationChange && owner_) {
      platform::Window* w = owner_;
      if (isActiveWindow()) {
        BringWindowToFront(w);
        RunEvent([w] { w->Event_Activate(); });
      } else {
        RunEvent([w] { w->Event_Deactivate(); });
      }
    }
  }

 private:
  platform::Window* owner_;
  int depth_ = 0;
  bool mouseDownHandled_ = false;
};

// ---------------------------------------------------------------------------------------------

int32_t Window::Impl::MenuHeight() const {
  // The height the frame's layout gives its menu bar (as QLayout works it out), known before the
  // layout has run: a new widget's own height means nothing yet.
  QWidget* bar = menuBarWidget;
  if (!bar || bar->isHidden()) return 0;
  const int width = std::max(content ? content->width() : frame->width(), bar->minimumWidth());
  int height = bar->heightForWidth(width);
  if (height < 0) height = bar->sizeHint().height();
  height = std::max(height, std::max(bar->minimumHeight(), bar->minimumSizeHint().height()));
  return std::min(height, bar->maximumHeight());
}

void Window::Impl::ApplySizeLimits() {
  if (!frame) return;
  const int32_t mh = MenuHeight();
  if (!resizable) {
    const QSize size = content ? content->size() : frame->size();
    frame->setFixedSize(size.width(), size.height() + mh);
    return;
  }
  frame->setMinimumSize(std::max(0, minWidth), std::max(0, minHeight) + mh);
  frame->setMaximumSize(maxWidth > 0 ? maxWidth : QWIDGETSIZE_MAX,
                        maxHeight > 0 ? maxHeight + mh : QWIDGETSIZE_MAX);
}

void Window::Impl::QuitModalLoops() {
  for (QEventLoop* loop : modalLoops) loop->quit();
}

void Window::Impl::AttachMenuBar() {
  platform::MenuBar* bar = menuBar;
  if (!bar && kind == WindowKind::Document) bar = App().MenuBar();
  // The menu code builds (or, for nullptr, removes) the window's menu bar.
  if (MenuBarAttacherSlot())
    MenuBarAttacherSlot()(*self, bar);
  else if (!bar && menuBarWidget)
    SetMenuBarWidget(*self, nullptr);
}

void Window::Impl::FinishClose() {
  closed = true;
  closePending = false;
  if (frame) frame->hide();
  QuitModalLoops();
  UnregisterWindow(self);
  ReleaseWindowLater(self);
}

// ---------------------------------------------------------------------------------------------

Window::Window(WindowKind kind) : impl_(std::make_unique<Impl>()) {
  impl_->self = this;
  impl_->kind = kind;
  impl_->handle = nextHandle++;
  impl_->frame = new WindowFrame(this);
  // The title always holds the place of the modified mark, also before a title is given.
  impl_->frame->setWindowTitle(QStringLiteral("[*]"));
  auto* layout = new QVBoxLayout(impl_->frame);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  impl_->content = new QWidget(impl_->frame);
  impl_->content->setProperty(kWindowProperty,
                              QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(this)));
  layout->addWidget(impl_->content);
  impl_->content->resize(300, 200);
  impl_->frame->resize(300, 200);
  Impl* impl = impl_.get();
  InstallLockFollower(
      impl_->content, [impl]() -> const std::vector<Control*>& { return impl->controls; },
      [impl] {
        if (!impl->opened) return;
        platform::Window* w = impl->self;
        RunEvent([w] {
          w->Event_Resizing();
          w->Event_Resized();
        });
      });
  SetKind(kind);
  impl_->ApplySizeLimits();
  RegisterWindow(this);
}

Window::~Window() {
  impl_->alive.reset();
  impl_->QuitModalLoops();
  UnregisterWindow(this);
  if (WindowFrame* frame = impl_->frame) {
    frame->Detach();
    frame->hide();
    if (frame->Depth() > 0)
      frame->deleteLater();
    else
      delete frame;
  }
}

Window::Impl& Window::Private() const {
  return *impl_;
}

WindowKind Window::Kind() const {
  return impl_->kind;
}

void Window::Impl::ApplyWindowFlags() {
  if (!frame) return;
  Qt::WindowFlags flags;
  switch (kind) {
    case WindowKind::Document:
      flags = Qt::Window;
      break;
    case WindowKind::MovableModal:
      flags = Qt::Dialog;
      break;
    case WindowKind::PlainModal:
      flags = Qt::Dialog | Qt::FramelessWindowHint;
      break;
    case WindowKind::Sheet:
      flags = Qt::Sheet;
      break;
    case WindowKind::Drawer:
      // A drawer slides out of its parent's side: no title bar, so no box a window manager could
      // offer (most window managers ignore a request to drop only the minimise or close box).
      flags = Qt::Drawer | Qt::FramelessWindowHint;
      break;
    case WindowKind::Floating:
      flags = Qt::Tool | Qt::WindowStaysOnTopHint;
      break;
  }
  if (boxesChosen && kind != WindowKind::PlainModal && kind != WindowKind::Drawer) {
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (closeButton) flags |= Qt::WindowCloseButtonHint;
    if (minimizeButton) flags |= Qt::WindowMinimizeButtonHint;
    if (maximizeButton) flags |= Qt::WindowMaximizeButtonHint;
  }
  if (frame->windowFlags() == flags) return;
  // Changing the flags hides a shown window; it comes back where it was.
  const bool visible = frame->isVisible();
  frame->setWindowFlags(flags);
  if (visible) frame->show();
}

void Window::Impl::RefusedClose() {
  if (closed || !opened) return;
  // The window's cancel button answers for it, as Escape would; without one the request is ignored.
  for (Control* control : self->AllControls()) {
    auto* button = dynamic_cast<PushButton*>(control);
    if (!button || !button->Cancel() || !button->Enabled()) continue;
    bool shown = true;
    for (const Control* c = button; c && shown; c = c->Parent()) shown = c->Visible();
    if (!shown) continue;
    std::weak_ptr<bool> guard = alive;
    RunEvent([button, guard] {
      if (!guard.expired()) button->Push();
    });
    return;
  }
}

void Window::SetKind(WindowKind kind) {
  if (impl_->everShown) return;
  impl_->kind = kind;
  const bool document = kind == WindowKind::Document;
  if (!impl_->boxesChosen) impl_->minimizeButton = impl_->maximizeButton = document;
  impl_->ApplyWindowFlags();
}

bool Window::CloseButton() const {
  return impl_->closeButton;
}
void Window::SetCloseButton(bool value) {
  impl_->closeButton = value;
  impl_->boxesChosen = true;
  impl_->ApplyWindowFlags();
}
bool Window::MinimizeButton() const {
  return impl_->minimizeButton;
}
void Window::SetMinimizeButton(bool value) {
  impl_->minimizeButton = value;
  impl_->boxesChosen = true;
  impl_->ApplyWindowFlags();
}
bool Window::MaximizeButton() const {
  return impl_->maximizeButton;
}
void Window::SetMaximizeButton(bool value) {
  impl_->maximizeButton = value;
  impl_->boxesChosen = true;
  impl_->ApplyWindowFlags();
}

std::string Window::Title() const {
  return impl_->title;
}

void Window::SetTitle(const std::string& title) {
  impl_->title = title;
  // "[*]" is where the modified mark goes; a literal "[*]" in the title is doubled to stay literal.
  QString text = QString::fromStdString(title);
  text.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
  impl_->frame->setWindowTitle(text + QStringLiteral("[*]"));
}

int32_t Window::Left() const {
  return impl_->frame->geometry().x();
}
void Window::SetLeft(int32_t left) {
  SetBounds(left, Top(), Width(), Height());
}
int32_t Window::Top() const {
  return impl_->frame->geometry().y() + impl_->MenuHeight();
}
void Window::SetTop(int32_t top) {
  SetBounds(Left(), top, Width(), Height());
}
int32_t Window::Width() const {
  return impl_->content->width();
}
void Window::SetWidth(int32_t width) {
  SetBounds(Left(), Top(), width, Height());
}
int32_t Window::Height() const {
  return impl_->content->height();
}
void Window::SetHeight(int32_t height) {
  SetBounds(Left(), Top(), Width(), height);
}

void Window::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
  if (impl_->maxWidth > 0) width = std::min(width, impl_->maxWidth);
  if (impl_->maxHeight > 0) height = std::min(height, impl_->maxHeight);
  width = std::max({width, impl_->minWidth, 1});
  height = std::max({height, impl_->minHeight, 1});
  const int32_t mh = impl_->MenuHeight();
  // Callers that only size a window pass its current Left and Top; such a window stays unplaced, and
  // the window manager places it when it shows (a position given to Qt would pin its client area,
  // leaving the title bar above the screen at 0, 0).
  const bool place = impl_->positioned || left != Left() || top != Top();
  if (!impl_->resizable) {
    impl_->frame->setMinimumSize(0, 0);
    impl_->frame->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  if (place) {
    // Wherever the program puts a window (a stored place may be from another screen), it lands whole
    // on a screen.
    impl_->positioned = true;
    impl_->frame->setGeometry(KeepOnScreen(*impl_->frame, QRect(left, top - mh, width, height + mh)));
  } else if (const QRect grown(impl_->frame->geometry().topLeft(), QSize(width, height + mh));
             impl_->frame->isVisible() && KeepOnScreen(*impl_->frame, grown) != grown) {
    // A shown window that grows past the screen's edge moves back onto it.
    impl_->frame->setGeometry(KeepOnScreen(*impl_->frame, grown));
  } else {
    impl_->frame->resize(width, height + mh);
  }
  // Until the window is shown its layout does not run; the content follows the frame directly so
  // that controls locked to the edges follow at once.
  if (impl_->content->size() != QSize(width, height)) impl_->content->resize(width, height);
  impl_->ApplySizeLimits();
}

void Window::CenterOnScreen() {
  const int32_t frameWidth = Width();
  const int32_t frameHeight = Height() + impl_->MenuHeight();
  const int32_t left = Screen::AvailableLeft() + (Screen::AvailableWidth() - frameWidth) / 2;
  const int32_t top = Screen::AvailableTop() + (Screen::AvailableHeight() - frameHeight) / 2;
  SetBounds(left, top + impl_->MenuHeight(), Width(), Height());
}

int32_t Window::MinWidth() const {
  return impl_->minWidth;
}
void Window::SetMinWidth(int32_t value) {
  impl_->minWidth = value;
  impl_->ApplySizeLimits();
}
int32_t Window::MinHeight() const {
  return impl_->minHeight;
}
void Window::SetMinHeight(int32_t value) {
  impl_->minHeight = value;
  impl_->ApplySizeLimits();
}
int32_t Window::MaxWidth() const {
  return impl_->maxWidth;
}
void Window::SetMaxWidth(int32_t value) {
  impl_->maxWidth = value;
  impl_->ApplySizeLimits();
}
int32_t Window::MaxHeight() const {
  return impl_->maxHeight;
}
void Window::SetMaxHeight(int32_t value) {
  impl_->maxHeight = value;
  impl_->ApplySizeLimits();
}

bool Window::Resizable() const {
  return impl_->resizable;
}
void Window::SetResizable(bool value) {
  if (impl_->resizable == value) return;
  impl_->resizable = value;
  if (value) {
    impl_->frame->setMinimumSize(0, 0);
    impl_->frame->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  impl_->ApplySizeLimits();
}

bool Window::Modified() const {
  return impl_->modified;
}
void Window::SetModified(bool value) {
  impl_->modified = value;
  impl_->frame->setWindowModified(value);
}

bool Window::Visible() const {
  return impl_->frame && impl_->frame->isVisible();
}

void Window::SetVisible(bool value) {
  if (value)
    Show();
  else
    Hide();
}

void Window::Show() {
  if (impl_->closed) return;
  Open();
  if (impl_->closed) return;
  if (weak_from_this().expired()) {
    // Shown from its constructor: the shared_ptr that will own it does not exist yet.
    std::weak_ptr<bool> alive = impl_->alive;
    QTimer::singleShot(0, qApp, [alive, this] {
      if (alive.lock()) Adopted();
    });
  }
  KeepWindowAlive(this);
  impl_->everShown = true;
  impl_->frame->show();
  Activate();
}

void Window::Adopted() {
  if (!impl_->closed && impl_->frame && impl_->frame->isVisible()) KeepWindowAlive(this);
}

void Window::Hide() {
  impl_->frame->hide();
  impl_->QuitModalLoops();
}

void Window::Activate() {
  if (!impl_->frame->isVisible()) return;
  // The offscreen platform has no stacking order (and says so on every raise).
  if (QGuiApplication::platformName() != QStringLiteral("offscreen")) impl_->frame->raise();
  impl_->frame->activateWindow();
  BringWindowToFront(this);
}

bool Window::Close() {
  if (impl_->closed) return true;
  if (impl_->closing) return false;
  if (impl_->busyCount > 0) {
    impl_->closePending = true;
    return false;
  }
  impl_->closing = true;
  bool cancel = false;
  if (impl_->opened) {
    App().RunEvent([&] { cancel = Event_CancelClose(false); });
  }
  if (cancel) {
    impl_->closing = false;
    return false;
  }
  if (impl_->opened) App().RunEvent([&] { Event_Close(); });
  impl_->closing = false;
  impl_->FinishClose();
  return true;
}

void Window::Impl::RunModal(platform::Window* parent) {
  DialogRequest request;
  request.Kind = DialogKind::Window;
  request.Title = title;
  request.Parent = parent;
  request.ModalWindow = self;
  Impl* impl = this;
  Interaction::RunModalWindow(
      request,
      [impl] {
        if (impl->closed || !impl->frame || !impl->frame->isVisible()) return;
        QEventLoop loop;
        impl->modalLoops.push_back(&loop);
        loop.exec(QEventLoop::DialogExec);
        impl->modalLoops.erase(std::find(impl->modalLoops.begin(), impl->modalLoops.end(), &loop));
      },
      [impl] { return !impl->closed && impl->frame && impl->frame->isVisible(); },
      [impl] { impl->self->Hide(); });
}

void Window::ShowModal() {
  if (impl_->closed) return;
  // Keeps this window alive until the nested loop is done, even when it closes meanwhile.
  WindowPtr keep = weak_from_this().lock();
  impl_->frame->setWindowModality(Qt::ApplicationModal);
  // A modal window the program has not placed comes up over the window it was asked from, not where
  // the window manager finds room; it is placed anew each time it shows.
  if (!impl_->positioned) {
    WindowPtr front = App().FrontWindow();
    if (front && front.get() != this && front->Visible()) {
      const QRect over = front->impl_->frame->geometry();
      const QSize size = impl_->frame->size();
      const QRect client(over.left() + (over.width() - size.width()) / 2,
                         over.top() + (over.height() - size.height()) / 2, size.width(), size.height());
      impl_->frame->setGeometry(KeepOnScreen(*impl_->frame, client));
    }
  }
  Show();
  impl_->RunModal(nullptr);
  if (impl_->frame) impl_->frame->setWindowModality(Qt::NonModal);
}

void Window::ShowModalWithin(Window& parent) {
  if (impl_->closed) return;
  WindowPtr keep = weak_from_this().lock();
  WindowPtr keepParent = parent.weak_from_this().lock();
  QWidget* parentFrame = parent.impl_->frame;
  if (impl_->frame->parentWidget() != parentFrame) {
    const Qt::WindowFlags flags = impl_->frame->windowFlags();
    impl_->frame->setParent(parentFrame, flags);
  }
  impl_->sheetParent = parentFrame;
  impl_->frame->setWindowModality(Qt::WindowModal);
  // A sheet drops from the top centre of its parent; a drawer slides out at its side (PlaceDrawer).
  const QRect pg = parentFrame->geometry();
  const QSize size = impl_->frame->size();
  const QRect client = impl_->kind == WindowKind::Drawer
                           ? PlaceDrawer(*parentFrame, size)
                           : QRect(QPoint(pg.left() + (pg.width() - size.width()) / 2, pg.top()), size);
  impl_->frame->setGeometry(KeepOnScreen(*impl_->frame, client));
  // A sheet that names itself nothing goes by its parent's name in the title bar, not by the
  // program's; Title() stays what the window's code set.
  if (impl_->title.empty()) {
    QString text = QString::fromStdString(parent.Title());
    text.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    impl_->frame->setWindowTitle(text + QStringLiteral("[*]"));
  }
  Show();
  impl_->RunModal(&parent);
  if (impl_->frame) {
    impl_->frame->setWindowModality(Qt::NonModal);
    // Detached again, so that the parent's going never takes this window's widgets with it.
    if (impl_->frame->parentWidget()) {
      const Qt::WindowFlags flags = impl_->frame->windowFlags();
      const bool visible = impl_->frame->isVisible();
      impl_->frame->setParent(nullptr, flags);
      if (visible) impl_->frame->show();
    }
  }
  if (!parent.IsClosed()) parent.Activate();
}

void Window::CreateControls() {}

void Window::Open() {
  if (impl_->opened || impl_->opening || impl_->closed) return;
  impl_->opening = true;
  if (!impl_->controlsCreated) {
    impl_->controlsCreated = true;
    App().RunEvent([&] { CreateControls(); });
  }
  impl_->AttachMenuBar();
  const std::vector<Control*> controls = impl_->controls;
  for (Control* control : controls) OpenControlTree(*control);
  impl_->opened = true;
  impl_->opening = false;
  App().RunEvent([&] { Event_Open(); });
}

bool Window::IsOpened() const {
  return impl_->opened;
}
bool Window::IsClosed() const {
  return impl_->closed;
}
bool Window::IsModal() const {
  return !impl_->modalLoops.empty();
}

void Window::Refresh() {
  impl_->frame->update();
}

void Window::Refresh(bool) {
  Refresh();
}

void Window::UpdateNow() {
  RepaintNow(impl_->frame);
}

int32_t Window::Handle() const {
  return impl_->handle;
}

Control* Window::Focus() const {
  QWidget* focus = impl_->frame->focusWidget();
  if (!focus) return nullptr;
  Control* control = ControlFromWidget(focus);
  return control && control->Window() == this ? control : nullptr;
}

void Window::SetFocusOrder(const std::vector<Control*>& order) {
  QWidget* previous = nullptr;
  for (Control* control : order) {
    QWidget* widget = control && control->Window() == this ? NativeWidget(*control) : nullptr;
    if (!widget) continue;
    if (previous) QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
}

const std::vector<Control*>& Window::Controls() const {
  return impl_->controls;
}

std::vector<Control*> Window::AllControls() const {
  std::vector<Control*> all;
  std::function<void(const std::vector<Control*>&)> collect = [&](const std::vector<Control*>& list) {
    for (Control* c : list) {
      all.push_back(c);
      if (auto* container = dynamic_cast<ContainerControl*>(c)) collect(container->Controls());
    }
  };
  collect(impl_->controls);
  std::stable_sort(all.begin(), all.end(),
                   [](Control* a, Control* b) { return a->Private().sequence < b->Private().sequence; });
  return all;
}

Control* Window::FindControl(const std::string& name, int32_t index) const {
  for (Control* c : AllControls())
    if (c->Name() == name && (index < 0 || c->Index() == index)) return c;
  return nullptr;
}

platform::MenuBar* Window::MenuBar() const {
  return impl_->menuBar;
}

void Window::SetMenuBar(platform::MenuBar* bar) {
  impl_->menuBar = bar;
  // Without a bar of its own a document window shows the application's.
  if (impl_->opened || impl_->opening) impl_->AttachMenuBar();
}

bool Window::Busy() const {
  return impl_->busyCount > 0;
}

void Window::Event_Open() {
  if (OnOpen) OnOpen();
}
void Window::Event_Close() {
  if (OnClose) OnClose();
}
bool Window::Event_CancelClose(bool appQuitting) {
  return OnCancelClose ? OnCancelClose(appQuitting) : false;
}
void Window::Event_Activate() {
  if (OnActivate) OnActivate();
}
void Window::Event_Deactivate() {
  if (OnDeactivate) OnDeactivate();
}
void Window::Event_Resized() {
  if (OnResized) OnResized();
}
void Window::Event_Resizing() {
  if (OnResizing) OnResizing();
}
void Window::Event_Moved() {
  if (OnMoved) OnMoved();
}
bool Window::Event_KeyDown(const std::string& key) {
  return OnKeyDown ? OnKeyDown(key) : false;
}
bool Window::Event_MouseDown(int32_t x, int32_t y) {
  return OnMouseDown ? OnMouseDown(x, y) : false;
}
void Window::Event_MouseUp(int32_t x, int32_t y) {
  if (OnMouseUp) OnMouseUp(x, y);
}
void Window::Event_EnableMenuItems() {
  if (OnEnableMenuItems) OnEnableMenuItems();
}

void OpenWindow(const WindowPtr& window) {
  if (window) window->Open();
}

// ---------------------------------------------------------------------------------------------
// Native access

QWidget* ContentWidget(Window& window) {
  return window.Private().content;
}

QWidget* NativeWindow(Window& window) {
  return window.Private().frame;
}

Window* WindowFromWidget(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    const QVariant v = w->property(kWindowProperty);
    if (v.isValid()) return reinterpret_cast<Window*>(v.value<quintptr>());
    if (w->isWindow()) break;
  }
  return nullptr;
}

void SetMenuBarWidget(Window& window, QWidget* menuBar) {
  Window::Impl& impl = window.Private();
  if (impl.menuBarWidget == menuBar) return;
  const QSize contentSize = impl.content->size();
  auto* layout = static_cast<QVBoxLayout*>(impl.frame->layout());
  if (impl.menuBarWidget) {
    layout->setMenuBar(nullptr);
    impl.menuBarWidget->deleteLater();
  }
  impl.menuBarWidget = menuBar;
  if (menuBar) {
    menuBar->setParent(impl.frame);
    layout->setMenuBar(menuBar);
    menuBar->show();
  }
  // The content keeps its size; the frame grows or shrinks by the menu bar.
  const QRect g = impl.frame->geometry();
  window.SetBounds(g.x(), g.y() + impl.MenuHeight(), contentSize.width(), contentSize.height());
}

std::function<void(Window&, MenuBar*)>& MenuBarAttacherSlot() {
  static std::function<void(Window&, MenuBar*)> slot;
  return slot;
}

void SetMenuBarAttacher(std::function<void(Window&, MenuBar*)> attacher) {
  MenuBarAttacherSlot() = std::move(attacher);
}

}  // namespace platform

namespace platform {

int32_t Window::ObjectReferences() const {
  const long owners = weak_from_this().use_count();
  return owners > 0 ? static_cast<int32_t>(owners) : 1;
}

}  // namespace platform
