#include "commands/PicOrientationClass.h"

#include "platform/core/BinaryStream.h"
#include "platform/core/FolderItem.h"
#include "platform/core/Text.h"
#include "services/Globals.h"

namespace {

constexpr uint16_t kStartOfImage = 0xFFD8;
constexpr uint16_t kApp1 = 0xFFE1;
constexpr uint16_t kApp13 = 0xFFED;
constexpr uint16_t kStartOfScan = 0xFFDA;
constexpr uint16_t kEndOfImage = 0xFFD9;
constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint32_t kMaxEntries = 1000;

// A reader that refuses to go past the end: each read or skip first checks that the bytes are
// there, so a damaged length or offset ends the scan at once instead of walking the file.
class Scanner {
 public:
  explicit Scanner(platform::BinaryStream& s) : s_(s), length_(s.Length()) {}

  bool Has(int64_t count) const { return count >= 0 && s_.Position() + count <= length_; }
  bool AtEnd() const { return s_.Position() >= length_; }
  bool Skip(int64_t count) {
    if (!Has(count)) return false;
    s_.SetPosition(s_.Position() + count);
    return true;
  }
  // Big-endian unless `intel`.
  bool Read16(uint16_t& v, bool intel = false) {
    if (!Has(2)) return false;
    const std::string b = s_.Read(2);
    const auto b0 = static_cast<uint8_t>(b[0]), b1 = static_cast<uint8_t>(b[1]);
    v = intel ? static_cast<uint16_t>(b0 | (b1 << 8)) : static_cast<uint16_t>((b0 << 8) | b1);
    return true;
  }
  bool Read32(uint32_t& v, bool intel = false) {
    if (!Has(4)) return false;
    const std::string b = s_.Read(4);
    v = 0;
    for (int i = 0; i < 4; ++i) {
      const uint32_t byte = static_cast<uint8_t>(b[intel ? 3 - i : i]);
      v = (v << 8) | byte;
    }
    return true;
  }

 private:
  platform::BinaryStream& s_;
  int64_t length_;
};

// Two bytes that can start a marker segment of the headers: FF and a marker code (not a stuffed
// zero, not a fill byte).
bool IsMarker(uint16_t m) {
  const uint16_t code = m & 0xFF;
  return (m >> 8) == 0xFF && code != 0x00 && code != 0xFF;
}

}  // namespace

namespace Globals {

std::string ReadHexBytes(platform::BinaryStream& stream, int32_t count) {
  static const char* const kDigits = "0123456789ABCDEF";
  std::string hex;
  for (int32_t i = 0; i < count && !stream.EndOfFile(); ++i) {
    const uint8_t b = stream.ReadByte();
    hex += kDigits[b >> 4];
    hex += kDigits[b & 0x0F];
  }
  return hex;
}

}  // namespace Globals

std::string PicOrientationClass::I2M(const std::string& hex) {
  std::string out;
  for (size_t i = hex.size() / 2; i > 0; --i) out += hex.substr((i - 1) * 2, 2);
  return out;
}

int32_t PicOrientationClass::QuarterTurns(int32_t orientation) {
  switch (orientation) {
    case 3:
      return 2;
    case 6:
      return 1;
    case 8:
      return 3;
    default:
      return 0;
  }
}

int32_t PicOrientationClass::GetOrientation(const std::shared_ptr<platform::FolderItem>& file) {
  JfifSize.clear();
  if (!file || file->Directory()) return 0;
  platform::BinaryStreamPtr stream = file->OpenAsBinaryFile(false);
  if (!stream) return 0;
  Scanner in(*stream);

  uint16_t word = 0;
  if (!in.Read16(word) || word != kStartOfImage) return 0;
  uint16_t marker = 0;
  if (!in.Read16(marker)) return 0;
  for (;;) {
    if (marker == kApp13) return 0;
    if (marker == kApp1) break;
    if (in.AtEnd() || !IsMarker(marker) || marker == kStartOfScan || marker == kEndOfImage) return 0;
    uint16_t length = 0;
    if (!in.Read16(length)) return 0;
    JfifSize = platform::Str(static_cast<int32_t>(length));
    // The length counts itself; a length below 8 still passes six bytes, as the scan always did.
    if (!in.Skip(6 + (length > 8 ? length - 8 : 0))) return 0;
    if (!in.Read16(marker)) return 0;
  }

  // The Exif block: length, "Exif\0\0", byte order, TIFF magic, offset of IFD0 from the byte order.
  uint16_t order = 0;
  uint32_t offset = 0;
  if (!in.Skip(2 + 6) || !in.Read16(order)) return 0;
  const bool intel = order == 0x4949;  // "II"
  if (!in.Skip(2) || !in.Read32(offset, intel)) return 0;
  if (offset > 8 && !in.Skip(static_cast<int64_t>(offset) - 8)) return 0;

  uint16_t count = 0;
  if (!in.Read16(count, intel) || count > kMaxEntries) return 0;
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t tag = 0, type = 0;
    uint32_t components = 0;
    if (!in.Read16(tag, intel) || !in.Read16(type, intel) || !in.Read32(components, intel)) return 0;
    if (tag == kOrientationTag) {
      uint32_t value = 0;
      if (!in.Read32(value, intel)) return 0;
      // Intel: the whole field, little-endian. Motorola: a SHORT or SSHORT sits in the first two
      // bytes; any other type is read as the whole field.
      if (!intel && (type == 3 || type == 8)) value >>= 16;
      return static_cast<int32_t>(value);
    }
    if (!in.Skip(4)) return 0;
  }
  return 0;
}
