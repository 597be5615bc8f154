/*
 * Converts colors to and from packed integers and six-digit hex text, in the order red, green,
 * blue. RGB clamps its channels, while HexToColor rejects text it cannot read in full.
 */
#include "platform/core/Color.h"

#include <algorithm>
#include <string_view>

namespace platform {

namespace {

uint8_t ClampChannel(int32_t v) {
  return static_cast<uint8_t>(std::clamp<int32_t>(v, 0, 255));
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Color RGB(int32_t r, int32_t g, int32_t b) {
  return Color{ClampChannel(r), ClampChannel(g), ClampChannel(b)};
}

int32_t Color2IntegerMBS(const Color& c) {
  // Red 255, green 128, blue 0 give 0xFF8000, or 16744448.
  return (static_cast<int32_t>(c.Red) << 16) | (static_cast<int32_t>(c.Green) << 8) |
         static_cast<int32_t>(c.Blue);
}

Color Integer2ColorMBS(int32_t value) {
  // Bits above the lowest 24 are ignored, so negative values are accepted too.
  const auto u = static_cast<uint32_t>(value);
  return Color{static_cast<uint8_t>((u >> 16) & 0xFF), static_cast<uint8_t>((u >> 8) & 0xFF),
               static_cast<uint8_t>(u & 0xFF)};
}

std::string ColorToHex(const Color& c) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out(6, '0');
  const uint8_t channels[3] = {c.Red, c.Green, c.Blue};
  for (int i = 0; i < 3; ++i) {
    out[i * 2] = kDigits[channels[i] >> 4];
    out[i * 2 + 1] = kDigits[channels[i] & 0x0F];
  }
  return out;
}

bool HexToColor(const std::string& text, Color& result) {
  std::string_view s(text);
  if (!s.empty() && s[0] == '#') {
    s.remove_prefix(1);
  } else if (s.size() >= 2 && (s[0] == '&' || s[0] == '0') &&
             (s[1] == 'h' || s[1] == 'H' || s[1] == 'x' || s[1] == 'X')) {
    // The prefix must be a matching pair: "&h" and "0x" pass in either letter case, "&x" and "0h"
    // do not.
    if ((s[0] == '&') != (s[1] == 'h' || s[1] == 'H')) return false;
    s.remove_prefix(2);
  }
  if (s.size() != 6) return false;
  uint8_t channels[3];
  for (int i = 0; i < 3; ++i) {
    const int hi = HexDigit(s[i * 2]);
    const int lo = HexDigit(s[i * 2 + 1]);
    if (hi < 0 || lo < 0) return false;
    // "7F" gives 7 * 16 + 15 = 127.
    channels[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  // Assigned only after all six digits have passed, so a failed call leaves result unchanged.
  result = Color{channels[0], channels[1], channels[2]};
  return true;
}

}  // namespace platform
