/*
 * Turns Qt key events into the program's own key state, cancel flag, key codes and key strings. An
 * application-wide event filter mirrors modifiers and held keys into Keyboard and raises a cancel
 * flag on Escape or Ctrl+period. Code that runs a job brackets it with a CancelScope and polls the
 * flag through TakeUserCancel, which also clears it. The flag and the scope count are plain
 * globals without a lock, so all of this belongs to the thread that handles events.
 */
#include "platform/ui/detail/KeyTracking.h"

#include <QApplication>
#include <QKeyEvent>

#include <unordered_map>

#include "platform/core/Keyboard.h"
#include "platform/ui/Application.h"
#include "platform/ui/detail/Native.h"

namespace platform {

namespace {

// Stays set until TakeUserCancel reads it or an outermost CancelScope begins or ends. Several
// presses before a poll count as one.
bool userCancel = false;
int32_t cancelScopes = 0;  // CancelScope objects alive (jobs nested inside one another)

// Watches every key event of the application before any widget sees it; never consumes one. A key
// event that travels up the parents passes here more than once; every step below is idempotent.
class KeyWatcher : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
      const auto* e = static_cast<QKeyEvent*>(event);
      const bool down = type == QEvent::KeyPress;
      Qt::KeyboardModifiers mods = e->modifiers();
      // The event of a modifier key itself may carry the state from before it changed.
      const auto adjust = [&](Qt::Key key, Qt::KeyboardModifier flag) {
        // Pressing Shift may arrive without the Shift flag, and releasing it with the flag still
        // set. Forcing the flag to `down` gives the state after the event in both cases.
        if (e->key() == key) mods.setFlag(flag, down);
      };
      adjust(Qt::Key_Control, Qt::ControlModifier);
      adjust(Qt::Key_Alt, Qt::AltModifier);
      adjust(Qt::Key_Shift, Qt::ShiftModifier);
      adjust(Qt::Key_Meta, Qt::MetaModifier);
      Keyboard::SetModifierState(mods.testFlag(Qt::ControlModifier), mods.testFlag(Qt::AltModifier),
                                 mods.testFlag(Qt::ShiftModifier), mods.testFlag(Qt::MetaModifier));
      // The keypad flag comes from the event's own modifiers, because the adjustments above
      // concern only the four modifier keys.
      const int32_t code = MacKeyCode(e->key(), e->modifiers().testFlag(Qt::KeypadModifier));
      // A code of 0 is a real key (A), so only negative codes are skipped. A held key can produce
      // auto-repeat releases between its presses; recording those would make it look released
      // while it is still down.
      if (code >= 0 && !(e->isAutoRepeat() && !down)) Keyboard::SetKeyDown(code, down);
      if (down &&
          (e->key() == Qt::Key_Escape || (mods.testFlag(Qt::ControlModifier) && e->key() == Qt::Key_Period)))
        userCancel = true;
    } else if (type == QEvent::ApplicationDeactivate) {
      // Keys released while another application has the keyboard are never reported to us.
      Keyboard::ReleaseAll();
    }
    // The base class returns false, which lets the event travel on to its widget.
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

// Needs a living QApplication. The watcher has no parent, so the caller must keep the returned
// pointer and delete it; deleting it also ends the filtering.
QObject* InstallKeyTracking() {
  auto* watcher = new KeyWatcher();
  qApp->installEventFilter(watcher);
  return watcher;
}

// Reading consumes the request: after one Escape the first call returns true and the next returns
// false, unless the key is pressed or repeats in between.
bool TakeUserCancel() {
  const bool result = userCancel;
  userCancel = false;
  return result;
}

// Raises the same flag as the keyboard does, so a poller cannot tell the two apart.
void NoteUserCancel() {
  userCancel = true;
}

// Only the step from 0 to 1 clears the flag, so an Escape pressed before the job does not stop it.
// A nested scope (1 to 2) leaves the flag alone, or it would swallow a cancel meant for the outer
// job.
CancelScope::CancelScope() {
  if (cancelScopes++ == 0) userCancel = false;
}

// When the last scope ends, a cancel nobody read is dropped, so that it does not reach whatever
// polls next.
CancelScope::~CancelScope() {
  if (--cancelScopes == 0) userCancel = false;
}

int32_t CancelScope::Running() {
  return cancelScopes;
}

// Returns -1 for a key without a code; callers must test for a negative value, since 0 is valid.
// With `keypad` set the keypad table is tried first, and a key missing there, such as an arrow,
// falls through to the main table.
int32_t MacKeyCode(int qtKey, bool keypad) {
  if (keypad) {
    static const std::unordered_map<int, int32_t> pad = {{Qt::Key_0, MacKey::Keypad0},
                                                         {Qt::Key_1, MacKey::Keypad1},
                                                         {Qt::Key_2, MacKey::Keypad2},
                                                         {Qt::Key_3, MacKey::Keypad3},
                                                         {Qt::Key_4, MacKey::Keypad4},
                                                         {Qt::Key_5, MacKey::Keypad5},
                                                         {Qt::Key_6, MacKey::Keypad6},
                                                         {Qt::Key_7, MacKey::Keypad7},
                                                         {Qt::Key_8, MacKey::Keypad8},
                                                         {Qt::Key_9, MacKey::Keypad9},
                                                         {Qt::Key_Period, MacKey::KeypadDecimal},
                                                         {Qt::Key_Asterisk, MacKey::KeypadMultiply},
                                                         {Qt::Key_Plus, MacKey::KeypadPlus},
                                                         {Qt::Key_Slash, MacKey::KeypadDivide},
                                                         {Qt::Key_Minus, MacKey::KeypadMinus},
                                                         {Qt::Key_Equal, MacKey::KeypadEquals},
                                                         {Qt::Key_Enter, MacKey::KeypadEnter},
                                                         {Qt::Key_Clear, MacKey::KeypadClear}};
    auto it = pad.find(qtKey);
    if (it != pad.end()) return it->second;
  }
  static const std::unordered_map<int, int32_t> codes = {
      {Qt::Key_A, 0x00},        {Qt::Key_S, 0x01},         {Qt::Key_D, 0x02},
      {Qt::Key_F, 0x03},        {Qt::Key_H, 0x04},         {Qt::Key_G, 0x05},
      {Qt::Key_Z, 0x06},        {Qt::Key_X, 0x07},         {Qt::Key_C, 0x08},
      {Qt::Key_V, 0x09},        {Qt::Key_B, 0x0B},         {Qt::Key_Q, 0x0C},
      {Qt::Key_W, 0x0D},        {Qt::Key_E, 0x0E},         {Qt::Key_R, 0x0F},
      {Qt::Key_Y, 0x10},        {Qt::Key_T, 0x11},         {Qt::Key_1, 0x12},
      {Qt::Key_2, 0x13},        {Qt::Key_3, 0x14},         {Qt::Key_4, 0x15},
      {Qt::Key_6, 0x16},        {Qt::Key_5, 0x17},         {Qt::Key_Equal, 0x18},
      {Qt::Key_9, 0x19},        {Qt::Key_7, 0x1A},         {Qt::Key_Minus, 0x1B},
      {Qt::Key_8, 0x1C},        {Qt::Key_0, 0x1D},         {Qt::Key_BracketRight, 0x1E},
      {Qt::Key_O, 0x1F},        {Qt::Key_U, 0x20},         {Qt::Key_BracketLeft, 0x21},
      {Qt::Key_I, 0x22},        {Qt::Key_P, 0x23},         {Qt::Key_Return, 0x24},
      {Qt::Key_L, 0x25},        {Qt::Key_J, 0x26},         {Qt::Key_Apostrophe, 0x27},
      {Qt::Key_K, 0x28},        {Qt::Key_Semicolon, 0x29}, {Qt::Key_Backslash, 0x2A},
      {Qt::Key_Comma, 0x2B},    {Qt::Key_Slash, 0x2C},     {Qt::Key_N, 0x2D},
      {Qt::Key_M, 0x2E},        {Qt::Key_Period, 0x2F},    {Qt::Key_Tab, 0x30},
      {Qt::Key_Space, 0x31},    {Qt::Key_QuoteLeft, 0x32}, {Qt::Key_Backspace, 0x33},
      {Qt::Key_Escape, 0x35},   {Qt::Key_Control, 0x37},   {Qt::Key_Shift, 0x38},
      {Qt::Key_CapsLock, 0x39}, {Qt::Key_Alt, 0x3A},       {Qt::Key_Meta, 0x3B},
      {Qt::Key_Enter, 0x4C},    {Qt::Key_F5, 0x60},        {Qt::Key_F6, 0x61},
      {Qt::Key_F7, 0x62},       {Qt::Key_F3, 0x63},        {Qt::Key_F8, 0x64},
      {Qt::Key_F9, 0x65},       {Qt::Key_F11, 0x67},       {Qt::Key_F10, 0x6D},
      {Qt::Key_F12, 0x6F},      {Qt::Key_Help, 0x72},      {Qt::Key_Home, 0x73},
      {Qt::Key_PageUp, 0x74},   {Qt::Key_Delete, 0x75},    {Qt::Key_F4, 0x76},
      {Qt::Key_End, 0x77},      {Qt::Key_F2, 0x78},        {Qt::Key_PageDown, 0x79},
      {Qt::Key_F1, 0x7A},       {Qt::Key_Left, 0x7B},      {Qt::Key_Right, 0x7C},
      {Qt::Key_Down, 0x7D},     {Qt::Key_Up, 0x7E},
  };
  auto it = codes.find(qtKey);
  return it == codes.end() ? -1 : it->second;
}

// Keys with a fixed string are handled first, whatever text Qt attaches to them. Then comes the
// event's printable text, and last the key code itself. The result is empty for keys such as a
// bare modifier or F5.
std::string KeyText(const QKeyEvent& event) {
  switch (event.key()) {
    case Qt::Key_Left:
      return std::string(1, '\x1c');
    case Qt::Key_Right:
      return std::string(1, '\x1d');
    case Qt::Key_Up:
      return std::string(1, '\x1e');
    case Qt::Key_Down:
      return std::string(1, '\x1f');
    case Qt::Key_Space:
      return " ";
    case Qt::Key_Return:
      return "\r";
    case Qt::Key_Enter:
      return std::string(1, '\x03');
    case Qt::Key_Escape:
      return std::string(1, '\x1b');
    case Qt::Key_Backspace:
      return std::string(1, '\x08');
    case Qt::Key_Delete:
      return std::string(1, '\x7f');
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return "\t";
    case Qt::Key_Home:
      return std::string(1, '\x01');
    case Qt::Key_End:
      return std::string(1, '\x04');
    case Qt::Key_PageUp:
      return std::string(1, '\x0b');
    case Qt::Key_PageDown:
      return std::string(1, '\x0c');
    default:
      break;
  }
  const QString text = event.text();
  if (!text.isEmpty() && text.at(0).isPrint()) return text.toStdString();
  // With Ctrl held the text is a control character; the key itself is what handlers compare.
  const int key = event.key();
  // Example: Ctrl+C carries the text 0x03, the same byte this function returns for Enter. The key
  // code 0x43 gives "c" instead, or "C" with Shift held. Qt reports letter keys as capitals, hence
  // the lowering.
  if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde) {
    char c = static_cast<char>(key);
    if (c >= 'A' && c <= 'Z' && !event.modifiers().testFlag(Qt::ShiftModifier))
      c = static_cast<char>(c - 'A' + 'a');
    return std::string(1, c);
  }
  return std::string();
}

}  // namespace platform
