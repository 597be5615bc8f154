#pragma once
// Reading and writing unsigned integers of 1 to 8 bytes in either byte order; the one place the
// memory blocks and the binary streams turn numbers into bytes and back.
#include <cstdint>

namespace platform::detail {

inline uint64_t UnpackUnsigned(const uint8_t* bytes, int width, bool littleEndian) {
  uint64_t value = 0;
  for (int i = 0; i < width; ++i) {
    const int index = littleEndian ? width - 1 - i : i;
    value = (value << 8) | bytes[index];
  }
  return value;
}

inline void PackUnsigned(uint8_t* bytes, int width, bool littleEndian, uint64_t value) {
  for (int i = 0; i < width; ++i) {
    const int index = littleEndian ? i : width - 1 - i;
    bytes[index] = static_cast<uint8_t>(value & 0xFF);
    value >>= 8;
  }
}

}  // namespace platform::detail
