/*
 * Numeric access funnels through ReadUnsigned and WriteUnsigned, which check the range and then
 * pass the bytes to the pack helpers with the block's current byte order. The typed accessors
 * choose a width and convert to or from the raw 64-bit value: a cast for integers, a bit copy for
 * floating point. Text is copied as it stands, whatever the order. Since the order is applied at
 * access time, changing LittleEndian alters how stored bytes are read and does not rearrange them.
 */
#include "platform/core/MemoryBlock.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/core/detail/ByteOrder.h"

namespace platform {

MemoryBlock::MemoryBlock(int64_t size) {
  if (size > 0) bytes_.assign(static_cast<size_t>(size), 0);
}

MemoryBlock MemoryBlock::FromBytes(const std::string& bytes) {
  MemoryBlock block;
  // From bytes to bytes: one copy of the whole, not a conversion of each character.
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  block.bytes_.assign(data, data + bytes.size());
  return block;
}

void MemoryBlock::SetSize(int64_t size) {
  if (size < 0) return;
  // Growing may move the storage, so a pointer taken from Data() earlier must not be used
  // afterwards.
  bytes_.resize(static_cast<size_t>(size), 0);
}

bool MemoryBlock::InRange(int64_t offset, int64_t length) const {
  // Subtracting avoids the overflow that offset + length could hit near the int64_t limit, and
  // testing offset <= Size() first keeps the difference from going negative. In a block of 8
  // bytes, offset 6 with length 4 fails because 4 > 2, while offset 8 with length 0 passes.
  return offset >= 0 && length >= 0 && offset <= Size() && length <= Size() - offset;
}

uint64_t MemoryBlock::ReadUnsigned(int64_t offset, int width) const {
  if (!InRange(offset, width)) return 0;
  return detail::UnpackUnsigned(bytes_.data() + offset, width, littleEndian_);
}

void MemoryBlock::WriteUnsigned(int64_t offset, int width, uint64_t value) {
  if (!InRange(offset, width)) return;
  detail::PackUnsigned(bytes_.data() + offset, width, littleEndian_, value);
}

uint8_t MemoryBlock::Byte(int64_t offset) const {
  return static_cast<uint8_t>(ReadUnsigned(offset, 1));
}
void MemoryBlock::SetByte(int64_t offset, uint8_t v) {
  WriteUnsigned(offset, 1, v);
}
int16_t MemoryBlock::Short(int64_t offset) const {
  return static_cast<int16_t>(ReadUnsigned(offset, 2));
}
void MemoryBlock::SetShort(int64_t offset, int16_t v) {
  // Cast to unsigned first so the sign does not spread over all 64 bits: -2 is passed on as
  // 0xFFFE.
  WriteUnsigned(offset, 2, static_cast<uint16_t>(v));
}
uint16_t MemoryBlock::UShort(int64_t offset) const {
  return static_cast<uint16_t>(ReadUnsigned(offset, 2));
}
void MemoryBlock::SetUShort(int64_t offset, uint16_t v) {
  WriteUnsigned(offset, 2, v);
}
int32_t MemoryBlock::Long(int64_t offset) const {
  return static_cast<int32_t>(ReadUnsigned(offset, 4));
}
void MemoryBlock::SetLong(int64_t offset, int32_t v) {
  WriteUnsigned(offset, 4, static_cast<uint32_t>(v));
}
uint32_t MemoryBlock::UInt32Value(int64_t offset) const {
  return static_cast<uint32_t>(ReadUnsigned(offset, 4));
}
void MemoryBlock::SetUInt32Value(int64_t offset, uint32_t v) {
  WriteUnsigned(offset, 4, v);
}
int64_t MemoryBlock::Int64Value(int64_t offset) const {
  return static_cast<int64_t>(ReadUnsigned(offset, 8));
}
void MemoryBlock::SetInt64Value(int64_t offset, int64_t v) {
  WriteUnsigned(offset, 8, static_cast<uint64_t>(v));
}
double MemoryBlock::DoubleValue(int64_t offset) const {
  return std::bit_cast<double>(ReadUnsigned(offset, 8));
}
void MemoryBlock::SetDoubleValue(int64_t offset, double v) {
  WriteUnsigned(offset, 8, std::bit_cast<uint64_t>(v));
}
float MemoryBlock::SingleValue(int64_t offset) const {
  return std::bit_cast<float>(static_cast<uint32_t>(ReadUnsigned(offset, 4)));
}
void MemoryBlock::SetSingleValue(int64_t offset, float v) {
  WriteUnsigned(offset, 4, std::bit_cast<uint32_t>(v));
}

std::string MemoryBlock::StringValue(int64_t offset, int64_t length) const {
  if (!InRange(offset, length)) return std::string();
  return std::string(reinterpret_cast<const char*>(bytes_.data()) + offset, static_cast<size_t>(length));
}

void MemoryBlock::SetStringValue(int64_t offset, int64_t length, const std::string& value) {
  if (!InRange(offset, length)) return;
  const size_t n = static_cast<size_t>(length);
  // For length 5 and a 3-byte value, 3 bytes are copied and 2 zeroed; a value of 5 bytes or more
  // leaves no terminating zero.
  const size_t copied = std::min(n, value.size());
  std::memcpy(bytes_.data() + offset, value.data(), copied);
  std::memset(bytes_.data() + offset + copied, 0, n - copied);
}

}  // namespace platform
