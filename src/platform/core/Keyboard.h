#pragma once

#include <cstdint>

namespace platform {

// Mac virtual key codes, the numbers that Keyboard::AsyncKeyDown takes (they name physical keys of
// the US layout, whatever the key's printed letter).
namespace MacKey {
inline constexpr int32_t A = 0x00, S = 0x01, D = 0x02, F = 0x03, H = 0x04, G = 0x05, Z = 0x06, X = 0x07,
                         C = 0x08, V = 0x09, B = 0x0B, Q = 0x0C, W = 0x0D, E = 0x0E, R = 0x0F, Y = 0x10,
                         T = 0x11, O = 0x1F, U = 0x20, I = 0x22, P = 0x23, L = 0x25, J = 0x26, K = 0x28,
                         N = 0x2D, M = 0x2E;
inline constexpr int32_t Digit1 = 0x12, Digit2 = 0x13, Digit3 = 0x14, Digit4 = 0x15, Digit6 = 0x16,
                         Digit5 = 0x17, Equal = 0x18, Digit9 = 0x19, Digit7 = 0x1A, Minus = 0x1B,
                         Digit8 = 0x1C, Digit0 = 0x1D, RightBracket = 0x1E, LeftBracket = 0x21, Quote = 0x27,
                         Semicolon = 0x29, Backslash = 0x2A, Comma = 0x2B, Slash = 0x2C, Period = 0x2F,
                         Grave = 0x32;
inline constexpr int32_t Return = 0x24, Tab = 0x30, Space = 0x31, Delete = 0x33, Escape = 0x35,
                         Command = 0x37, Shift = 0x38, CapsLock = 0x39, Option = 0x3A, Control = 0x3B,
                         RightShift = 0x3C, RightOption = 0x3D, RightControl = 0x3E, Function = 0x3F;
inline constexpr int32_t KeypadDecimal = 0x41, KeypadMultiply = 0x43, KeypadPlus = 0x45, KeypadClear = 0x47,
                         KeypadDivide = 0x4B, KeypadEnter = 0x4C, KeypadMinus = 0x4E, KeypadEquals = 0x51,
                         Keypad0 = 0x52, Keypad1 = 0x53, Keypad2 = 0x54, Keypad3 = 0x55, Keypad4 = 0x56,
                         Keypad5 = 0x57, Keypad6 = 0x58, Keypad7 = 0x59, Keypad8 = 0x5B, Keypad9 = 0x5C;
inline constexpr int32_t F1 = 0x7A, F2 = 0x78, F3 = 0x63, F4 = 0x76, F5 = 0x60, F6 = 0x61, F7 = 0x62,
                         F8 = 0x64, F9 = 0x65, F10 = 0x6D, F11 = 0x67, F12 = 0x6F;
inline constexpr int32_t Help = 0x72, Home = 0x73, PageUp = 0x74, ForwardDelete = 0x75, End = 0x77,
                         PageDown = 0x79, LeftArrow = 0x7B, RightArrow = 0x7C, DownArrow = 0x7D,
                         UpArrow = 0x7E;
// Codes run from 0 to Last.
inline constexpr int32_t Last = 0x7F;
}  // namespace MacKey

// The state of the modifier keys and of held keys, as the framework's Keyboard object reports it.
// Command is the Ctrl key and Option the Alt key; Control is the Meta (Super) key. All queries read
// one tracker that the UI layer feeds from real key events (SetModifierState, SetKeyDown) and that
// tests set the same way. The "Async" forms and the plain forms read the same state. Thread-safe.
class Keyboard {
 public:
  static bool CommandKey();
  static bool OptionKey();
  static bool ShiftKey();
  static bool ControlKey();
  static bool AsyncCommandKey();
  static bool AsyncOptionKey();
  static bool AsyncShiftKey();
  static bool AsyncControlKey();
  // Whether the key with this Mac virtual key code (MacKey) is held now; false for unknown codes.
  static bool AsyncKeyDown(int32_t macVirtualKeyCode);

  static void SetModifierState(bool command, bool option, bool shift, bool control = false);
  // Codes outside 0..MacKey::Last are ignored.
  static void SetKeyDown(int32_t macVirtualKeyCode, bool down);
  // Every key and modifier up (as when the application loses the focus).
  static void ReleaseAll();
};

}  // namespace platform
