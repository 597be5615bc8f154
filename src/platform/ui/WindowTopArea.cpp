/*
 * Gives a window one strip for its native menu bar and toolbar, made on first request by
 * TopAreaOf. Changes are meant to pass through Change, which runs the caller's edit, rebuilds the
 * layout with Arrange and then sets the window's bounds from values taken beforehand. The
 * activation watcher stands outside that path: it filters the frame's events and only reruns menu
 * enabling.
 */
#include <QEvent>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/ui/MenuBar.h"
#include "platform/ui/Window.h"
#include "platform/ui/detail/MenuNative.h"
#include "platform/ui/detail/Native.h"
#include "platform/ui/detail/TopArea.h"
#include "platform/ui/detail/UiPrivate.h"

namespace platform::detail {

namespace {

// Runs the enabling pass when the window comes to the front, so that its menus and its toolbar
// show the state of the window now in front.
class ActivationWatcher : public QObject {
 public:
  using QObject::QObject;
  // The cast relies on the filter being installed only on a window's frame widget. The event is
  // observed, not consumed: the base result, false, lets it continue to the frame.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowActivate) {
      if (platform::Window* window = WindowFromWidget(static_cast<QWidget*>(watched)))
        if (!window->IsClosed()) EnableMenuItems(MenuBarInCharge(*window), window);
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

WindowTopArea::WindowTopArea() {
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setAttribute(Qt::WA_NoMousePropagation);
  hide();
}

void WindowTopArea::SetMenuBarWidget(QMenuBar* bar) {
  // Without this test, passing the current bar again would schedule that same bar for deletion.
  if (menuBar_ == bar) return;
  if (menuBar_) {
    layout_->removeWidget(menuBar_);
    menuBar_->hide();
    // Deferred deletion lets the old bar finish when the change comes from one of its own actions.
    menuBar_->deleteLater();
  }
  menuBar_ = bar;
  if (bar) bar->setParent(this);
}

void WindowTopArea::SetToolBarWidget(QToolBar* bar) {
  if (toolBar_ == bar) return;
  if (toolBar_) layout_->removeWidget(toolBar_);
  toolBar_ = bar;
  if (bar) bar->setParent(this);
}

QSize WindowTopArea::sizeHint() const {
  const int w = parentWidget() ? parentWidget()->width() : width();
  int h = 0;
  for (QWidget* bar : {static_cast<QWidget*>(menuBar_.data()), static_cast<QWidget*>(toolBar_.data())}) {
    // isHidden asks whether the bar itself was hidden, so bars still count before their window is
    // shown; isVisible would give a height of 0 then.
    if (!bar || bar->isHidden()) continue;
    h += bar->hasHeightForWidth() ? bar->heightForWidth(w) : bar->sizeHint().height();
  }
  return QSize(w, h);
}

void WindowTopArea::Arrange() {
  while (layout_->count() > 0) delete layout_->takeAt(0);
  bool shown = false;
  if (menuBar_) {
    layout_->addWidget(menuBar_);
    shown = shown || !menuBar_->isHidden();
  }
  if (toolBar_) {
    layout_->addWidget(toolBar_);
    shown = shown || !toolBar_->isHidden();
  }
  setVisible(shown);
  if (shown) resize(sizeHint());
  updateGeometry();
}

void WindowTopArea::Change(platform::Window& window, const std::function<void()>& change) {
  QWidget* frame = NativeWindow(window);
  const QRect before = frame ? frame->geometry() : QRect();
  const int32_t width = window.Width();
  const int32_t height = window.Height();
  change();
  Arrange();
  if (!frame) return;
  // MenuHeight is read after Arrange because SetBounds places the content, not the frame. With the
  // frame's top at 100 and a strip grown from 20 to 50, the content moves from 120 to 150 and the
  // frame stays.
  window.SetBounds(before.x(), before.y() + window.Private().MenuHeight(), width, height);
  // A shown window takes its new layout now, not at the next turn of the event loop.
  if (frame->isVisible() && frame->layout()) frame->layout()->activate();
}

WindowTopArea* ExistingTopArea(platform::Window& window) {
  // The slot can hold a widget of another type, for which the cast gives nullptr, as it does for
  // an empty slot.
  return dynamic_cast<WindowTopArea*>(window.Private().menuBarWidget.data());
}

WindowTopArea& TopAreaOf(platform::Window& window) {
  if (WindowTopArea* area = ExistingTopArea(window)) return *area;
  auto* area = new WindowTopArea;
  platform::SetMenuBarWidget(window, area);
  if (QWidget* frame = NativeWindow(window)) {
    // One watcher per strip: it goes with the strip when another menu bar widget replaces it.
    auto* watcher = new ActivationWatcher(area);
    frame->installEventFilter(watcher);
  }
  return *area;
}

}  // namespace platform::detail
