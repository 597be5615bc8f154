/*
 * Keeps the last reported state of the modifiers and of each key code in one static tracker, which
 * the setters write and the queries read. The modifier flags and the key array are independent:
 * SetKeyDown with MacKey::Command leaves CommandKey() as it was. Both are atomics, so one thread
 * can write them while another reads, without a lock.
 */
#include "platform/core/Keyboard.h"

#include <array>
#include <atomic>

namespace platform {

namespace {

struct KeyTracker {
  std::atomic<bool> command{false}, option{false}, shift{false}, control{false};
  // One slot more than Last, so that code 0x7F itself has a place.
  std::array<std::atomic<bool>, MacKey::Last + 1> keys{};
};

KeyTracker& Tracker() {
  static KeyTracker tracker;
  return tracker;
}

}  // namespace

bool Keyboard::CommandKey() {
  return Tracker().command.load();
}
bool Keyboard::OptionKey() {
  return Tracker().option.load();
}
bool Keyboard::ShiftKey() {
  return Tracker().shift.load();
}
bool Keyboard::ControlKey() {
  return Tracker().control.load();
}
bool Keyboard::AsyncCommandKey() {
  return CommandKey();
}
bool Keyboard::AsyncOptionKey() {
  return OptionKey();
}
bool Keyboard::AsyncShiftKey() {
  return ShiftKey();
}
bool Keyboard::AsyncControlKey() {
  return ControlKey();
}

bool Keyboard::AsyncKeyDown(int32_t macVirtualKeyCode) {
  if (macVirtualKeyCode < 0 || macVirtualKeyCode > MacKey::Last) return false;
  return Tracker().keys[static_cast<size_t>(macVirtualKeyCode)].load();
}

void Keyboard::SetModifierState(bool command, bool option, bool shift, bool control) {
  KeyTracker& t = Tracker();
  t.command = command;
  t.option = option;
  t.shift = shift;
  t.control = control;
}

void Keyboard::SetKeyDown(int32_t macVirtualKeyCode, bool down) {
  if (macVirtualKeyCode < 0 || macVirtualKeyCode > MacKey::Last) return;
  Tracker().keys[static_cast<size_t>(macVirtualKeyCode)] = down;
}

void Keyboard::ReleaseAll() {
  SetModifierState(false, false, false, false);
  for (auto& k : Tracker().keys) k = false;
}

}  // namespace platform
