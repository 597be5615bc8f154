#pragma once

#include <cstdint>
#include <string>

namespace platform {

// An opaque RGB colour as the framework passes it around: three 8-bit channels.
// Value type; compare with ==.
struct Color {
  uint8_t Red = 0, Green = 0, Blue = 0;

  friend bool operator==(const Color&, const Color&) = default;
};

// Builds a colour from channel values; each is clamped to 0..255.
Color RGB(int32_t r, int32_t g, int32_t b);

// Packs a colour as 0x00RRGGBB and back (the high byte is ignored when unpacking).
int32_t Color2IntegerMBS(const Color& c);
Color Integer2ColorMBS(int32_t value);

// Six upper-case hex digits "RRGGBB".
std::string ColorToHex(const Color& c);
// Accepts "RRGGBB", "#RRGGBB", "&hRRGGBB" or "0xRRGGBB" (either case); false for anything else.
bool HexToColor(const std::string& text, Color& result);

}  // namespace platform
