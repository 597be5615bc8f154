/*
 * Turns test steps into Qt events and actions, and reads Qt's menus and toolbars back as plain
 * values. Each item or button is first mapped to its QAction or widget; when there is none, the
 * answer is an empty result or false. Keys and clicks are sent straight to the widget and are
 * handled before the call returns. RunInJob is the exception: it waits in the event queue until
 * enough cancellable jobs are running.
 */
#include "support/MenuDriver.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolBar>
#include <QWidget>

#include <utility>

#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/detail/MenuNative.h"
#include "platform/ui/detail/Native.h"

namespace tessatest {

namespace {

// Qt's menu text as the user reads it: "&" marks the mnemonic, "&&" is an ampersand.
std::string Readable(const QString& text) {
  // "&Save && Close" becomes "Save & Close"; a single "&" at the very end is dropped.
  QString shown;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&')) {
      if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
        shown += QLatin1Char('&');
        ++i;
      }
      continue;
    }
    shown += text[i];
  }
  return shown.toStdString();
}

}  // namespace

ShownMenuItem ShownInMenuBar(platform::Window& window, const platform::MenuItem& item) {
  ShownMenuItem shown;
  QAction* action = platform::detail::MenuActionFor(window, item);
  if (!action) return shown;
  shown.Shown = true;
  shown.Separator = action->isSeparator();
  const QString text = action->text();
  // Caption and shortcut share one text, split by a tab: "&Save\tCtrl+S" gives "Save" and
  // "Ctrl+S". Without a tab the shortcut stays empty.
  const int tab = text.indexOf(QLatin1Char('\t'));
  shown.Text = Readable(tab < 0 ? text : text.left(tab));
  if (tab >= 0) shown.Shortcut = text.mid(tab + 1).toStdString();
  shown.Enabled = action->isEnabled();
  shown.Checked = action->isCheckable() && action->isChecked();
  shown.Submenu = action->menu() != nullptr;
  shown.HasIcon = !action->icon().isNull();
  return shown;
}

std::vector<std::string> MenuBarTitles(platform::Window& window) {
  std::vector<std::string> titles;
  if (QMenuBar* bar = platform::detail::MenuBarWidget(window))
    for (QAction* action : bar->actions()) titles.push_back(Readable(action->text()));
  return titles;
}

bool ClickMenuItem(platform::Window& window, const platform::MenuItem& item) {
  // Must come before the tests below, because opening the menus runs the enabling pass that can
  // change whether the item is enabled. The action is looked up afterwards for the same reason. An
  // item that leads to a submenu cannot be chosen.
  platform::detail::OpenMenusFor(window, item);
  QAction* action = platform::detail::MenuActionFor(window, item);
  if (!action || !action->isEnabled() || action->menu()) return false;
  action->trigger();
  return true;
}

void PressKeys(platform::Window& window, const std::string& keys) {
  const platform::MenuShortcut s = platform::MenuShortcut::Parse(keys);
  const int key = platform::detail::QtKeyOf(s.Key);
  // A key that has no Qt counterpart presses nothing.
  if (!key) return;
  const Qt::KeyboardModifiers mods = platform::detail::QtModifiersOf(s);
  QString text;
  // Only a single character pressed without Command or Control types text: "Shift+I" gives "I",
  // "I" alone gives "i", and "Cmd+S" or "Return" carry none.
  if (s.Key.size() == 1 && !s.Command && !s.Control) {
    const QChar c = QLatin1Char(s.Key[0]);
    text = s.Shift ? QString(c.toUpper()) : QString(c.toLower());
  }
  QWidget* frame = platform::NativeWindow(window);
  // Chosen once, before the press, so the releases go to the same widget even when the press moves
  // the focus.
  QWidget* target = frame->focusWidget() ? frame->focusWidget() : frame;
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(target, &release);
  // Then the modifier keys come up, as the user lets go of them, so no later step sees them held.
  Qt::KeyboardModifiers held = mods;
  const std::pair<Qt::KeyboardModifier, Qt::Key> modifierKeys[] = {{Qt::ShiftModifier, Qt::Key_Shift},
                                                                   {Qt::AltModifier, Qt::Key_Alt},
                                                                   {Qt::ControlModifier, Qt::Key_Control},
                                                                   {Qt::MetaModifier, Qt::Key_Meta}};
  for (const auto& [flag, modifierKey] : modifierKeys) {
    if (!held.testFlag(flag)) continue;
    // Cleared before the event is sent, so each release carries only what is still down: for Shift
    // and Control, the first release reports Control and the second reports nothing.
    held.setFlag(flag, false);
    QKeyEvent up(QEvent::KeyRelease, modifierKey, held);
    QApplication::sendEvent(target, &up);
  }
}

// Looks at the jobs each time the event loop sends posted events, by posting itself one event again
// and again (Qt sends an event posted while sending on the next pass, never in the same one).
struct RunInJob::Poster : QObject {
  std::function<void()> action;
  int32_t depth = 1;
  bool ran = false;
  // Qt owns a posted event and deletes it after delivery, so it must come from the heap.
  void Post() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    // Too few jobs are running: look again on the next pass. Once the action has run nothing is
    // posted any more, so it cannot run twice.
    if (platform::CancelScope::Running() < depth) {
      Post();
    } else {
      // Set before the call, so Ran() is already true inside the action.
      ran = true;
      action();
    }
    return true;
  }
};

// The first look is posted here but happens only when the event loop next runs, never inside the
// constructor.
RunInJob::RunInJob(std::function<void()> action, int32_t depth) : poster_(std::make_unique<Poster>()) {
  poster_->action = std::move(action);
  poster_->depth = depth;
  poster_->Post();
}

// Defined here, where Poster is a complete type, as unique_ptr needs. Destroying the QObject also
// removes its waiting event, so the action cannot run later.
RunInJob::~RunInJob() = default;

bool RunInJob::Ran() const {
  return poster_->ran;
}

std::vector<platform::Control*> TabWalk(platform::Window& window, platform::Control& first, int32_t presses) {
  first.SetFocus();
  // Asks the window where the focus is instead of assuming `first` took it. The list has one entry
  // more than `presses`.
  std::vector<platform::Control*> visited{window.Focus()};
  for (int32_t i = 0; i < presses; ++i) {
    PressKeys(window, "Tab");
    visited.push_back(window.Focus());
  }
  return visited;
}

int32_t TopStripHeight(platform::Window& window) {
  QWidget* frame = platform::NativeWindow(window);
  QWidget* content = platform::ContentWidget(window);
  // The y of the content's top edge inside the frame is the height of everything above it.
  return content->mapTo(frame, QPoint(0, 0)).y();
}

ShownToolButton ShownInToolbar(platform::Toolbar& toolbar, const platform::ToolButton& button) {
  ShownToolButton shown;
  QAction* action = platform::detail::ToolActionFor(toolbar, button);
  if (!action) return shown;
  shown.Shown = true;
  shown.Separator = action->isSeparator();
  shown.Caption = Readable(action->text());
  // Without a help tag the button shows no tip at all (not Qt's caption fallback).
  if (!action->property("platform_no_tip").toBool()) shown.HelpTag = action->toolTip().toStdString();
  shown.Enabled = action->isEnabled();
  shown.HasIcon = !action->icon().isNull();
  return shown;
}

bool ClickToolButton(platform::Toolbar& toolbar, const platform::ToolButton& button) {
  QWidget* widget = platform::detail::ToolButtonWidget(toolbar, button);
  if (!widget) return false;
  // Aims at the middle of the button: 50, 15 for one of 100x30.
  const QPointF local(widget->width() / 2.0, widget->height() / 2.0);
  const QPointF global = widget->mapToGlobal(local);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  // Qt gives the buttons still held after the event, so the release names the left button but
  // holds none.
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
  return true;
}

}  // namespace tessatest
