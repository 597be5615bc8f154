/*
 * Converts between UTF-16 indexes in a QString and counts of whole characters, turns pictures into
 * pixmaps, and lets buttons answer the Return and Escape keys of a window. For the keys,
 * SetButtonRole keeps one event filter on the window's native frame, made at the first call and
 * found again later, and stores each button's role and push function in it. A key press that
 * reaches the frame goes first to the window's Event_KeyDown and, if that does not handle it, to
 * the push function of the matching button.
 */
#include "platform/ui/detail/ControlSupport.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "platform/core/detail/NativePicture.h"
#include "platform/ui/Window.h"
#include "platform/ui/detail/Native.h"

namespace platform::detail {

// Clamps the index to the text, then counts the characters that start before it. An index between
// the two halves of a surrogate pair therefore includes that character: with one letter followed
// by one pair, indexes 2 and 3 both give 2.
int32_t CodePointsBefore(const QString& text, int utf16Index) {
  utf16Index = std::clamp(utf16Index, 0, static_cast<int>(text.size()));
  int32_t count = 0;
  for (int i = 0; i < utf16Index; ++i) {
    // The low half of a pair does not start a character.
    if (!(text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate())) ++count;
  }
  return count;
}

// The way back from CodePointsBefore: steps over a pair as one character, so the result never
// falls inside one. For a letter, a pair and a letter, 2 characters give index 3. Zero or less
// gives 0, and a count past the end gives the text's length.
int Utf16IndexOf(const QString& text, int32_t codePoints) {
  if (codePoints <= 0) return 0;
  int i = 0;
  const int n = static_cast<int>(text.size());
  while (i < n && codePoints > 0) {
    if (text.at(i).isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate())
      i += 2;
    else
      ++i;
    --codePoints;
  }
  return i;
}

int32_t CodePointCount(const QString& text) {
  return CodePointsBefore(text, static_cast<int>(text.size()));
}

QPixmap PixmapOf(const PicturePtr& picture) {
  if (!picture) return QPixmap();
  return QPixmap::fromImage(NativeDrawableImage(*picture));
}

namespace {

// One per window: watches the keys that reach the window's frame unhandled.
class ButtonRoleFilter : public QObject {
 public:
  explicit ButtonRoleFilter(platform::Window* window) : window_(window) {}

  struct Entry {
    // Becomes null when the button is destroyed, so a dead entry is passed over in eventFilter and
    // removed by the next Set.
    QPointer<QWidget> button;
    bool isDefault = false;
    bool isCancel = false;
    std::function<void()> push;
  };

  // Drops the button's earlier entry before adding the new one, so a repeated call replaces the
  // role, and a call with both flags false takes it away.
  void Set(QWidget* button, bool isDefault, bool isCancel, std::function<void()> push) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [button](const Entry& e) { return !e.button || e.button == button; }),
                   entries_.end());
    if (isDefault || isCancel) entries_.push_back(Entry{button, isDefault, isCancel, std::move(push)});
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* e = static_cast<QKeyEvent*>(event);
    // The Enter key of the keypad carries KeypadModifier, which would otherwise fail the test for
    // no modifiers.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const bool enter = (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && mods == Qt::NoModifier;
    const bool cancel = (e->key() == Qt::Key_Escape && mods == Qt::NoModifier) ||
                        (e->key() == Qt::Key_Period && mods == Qt::ControlModifier);
    if (!enter && !cancel) return QObject::eventFilter(watched, event);
    auto* frame = static_cast<QWidget*>(watched);
    const Entry* chosen = nullptr;
    // The loop runs to the end, so among several enabled, visible buttons with the same role the
    // one set last wins.
    for (const Entry& entry : entries_) {
      if (!entry.button || !(enter ? entry.isDefault : entry.isCancel)) continue;
      if (!entry.button->isEnabled() || !entry.button->isVisibleTo(frame)) continue;
      chosen = &entry;
    }
    if (!chosen) return QObject::eventFilter(watched, event);
    // The window's own KeyDown sees the key first, as it would without the button.
    bool handled = false;
    const std::string key = KeyText(*e);
    if (window_ && !key.empty()) RunEvent([&] { handled = window_->Event_KeyDown(key); });
    if (!handled) {
      std::function<void()> push = chosen->push;
      if (push) push();
    }
    // The key stops here whether the window or the button took it.
    e->accept();
    return true;
  }

 private:
  platform::Window* window_;
  std::vector<Entry> entries_;
};

}  // namespace

void SetButtonRole(platform::Window& window, QWidget* button, bool isDefault, bool isCancel,
                   std::function<void()> push) {
  QWidget* frame = NativeWindow(window);
  if (!frame || !button) return;
  // Found by name: the filter has no meta-object of its own for findChild to tell it by.
  static const QString kName = QStringLiteral("platform_button_roles");
  ButtonRoleFilter* filter = nullptr;
  for (QObject* child : frame->children()) {
    if (child->objectName() == kName) filter = dynamic_cast<ButtonRoleFilter*>(child);
    if (filter) break;
  }
  if (!filter) {
    filter = new ButtonRoleFilter(&window);
    filter->setObjectName(kName);
    // The frame owns the filter and deletes it along with its other children.
    filter->setParent(frame);
    frame->installEventFilter(filter);
  }
  filter->Set(button, isDefault, isCancel, std::move(push));
}

}  // namespace platform::detail
