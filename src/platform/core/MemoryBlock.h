#pragma once
// A block of bytes with typed access at byte offsets, the framework's MemoryBlock. Numbers are read and
// written in the block's byte order: big-endian unless LittleEndian is set. Every access is
// bounds-checked: a read that does not lie wholly inside the block gives 0 (or empty text), and such a
// write changes nothing. A value type; copy it to share nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class MemoryBlock {
 public:
  MemoryBlock() = default;
  explicit MemoryBlock(int64_t size);  // zero-filled; a negative size gives an empty block
  static MemoryBlock FromBytes(const std::string& bytes);

  int64_t Size() const { return static_cast<int64_t>(bytes_.size()); }
  void SetSize(int64_t size);  // keeps the bytes that remain, zero-fills new ones; negative ignored

  bool LittleEndian() const { return littleEndian_; }
  void SetLittleEndian(bool v) { littleEndian_ = v; }

  uint8_t Byte(int64_t offset) const;
  void SetByte(int64_t offset, uint8_t v);
  int16_t Short(int64_t offset) const;
  void SetShort(int64_t offset, int16_t v);
  uint16_t UShort(int64_t offset) const;
  void SetUShort(int64_t offset, uint16_t v);
  int32_t Long(int64_t offset) const;
  void SetLong(int64_t offset, int32_t v);
  uint32_t UInt32Value(int64_t offset) const;
  void SetUInt32Value(int64_t offset, uint32_t v);
  int64_t Int64Value(int64_t offset) const;
  void SetInt64Value(int64_t offset, int64_t v);
  double DoubleValue(int64_t offset) const;
  void SetDoubleValue(int64_t offset, double v);
  float SingleValue(int64_t offset) const;
  void SetSingleValue(int64_t offset, float v);

  // `length` bytes from `offset` as they are; empty when the range is not wholly inside the block.
  std::string StringValue(int64_t offset, int64_t length) const;
  // Writes `value` into [offset, offset + length), cut or zero-padded to `length` bytes.
  void SetStringValue(int64_t offset, int64_t length, const std::string& value);

  // All bytes of the block.
  std::string Bytes() const { return std::string(bytes_.begin(), bytes_.end()); }
  uint8_t* Data() { return bytes_.data(); }
  const uint8_t* Data() const { return bytes_.data(); }

  friend bool operator==(const MemoryBlock& a, const MemoryBlock& b) { return a.bytes_ == b.bytes_; }

 private:
  bool InRange(int64_t offset, int64_t length) const;
  uint64_t ReadUnsigned(int64_t offset, int width) const;
  void WriteUnsigned(int64_t offset, int width, uint64_t value);

  std::vector<uint8_t> bytes_;
  bool littleEndian_ = false;
};

using MemoryBlockPtr = std::shared_ptr<MemoryBlock>;

}  // namespace platform
