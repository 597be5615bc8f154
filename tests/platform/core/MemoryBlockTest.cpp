/*
 * Pins down how a memory block stores bytes: typed values in both byte orders, limits on access,
 * fixed-length strings and resizing. Tests change a block through its setters and then compare its
 * whole contents, so a stray write anywhere in it shows up.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "platform/core/MemoryBlock.h"

using platform::MemoryBlock;

namespace {

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // The bytes must be unsigned: a negative char would shift to a negative index. 0xAB gives 10 and
  // 11, printed as "AB".
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

// One setter with its matching getter, and the dump of the whole 10-byte block expected in each
// byte order.
struct TypedCase {
  const char* name;
  std::function<void(MemoryBlock&)> write;
  std::function<bool(const MemoryBlock&)> readsBack;
  const char* bigEndian;
  const char* littleEndian;
};

}  // namespace

// Every typed setter puts exactly the expected bytes at the offset in either byte order, and the
// matching getter gives the value back.
TEST(MemoryBlock, TypedValuesHaveExactBytesInBothByteOrders) {
  // For example, -2 as a Short is FFFE, so offset 1 holds FF FE in big-endian order and FE FF in
  // little-endian. Odd offsets show that values need no alignment, and the UInt32 at offset 6 ends
  // exactly on the last byte.
  const TypedCase cases[] = {
      {"Byte", [](MemoryBlock& m) { m.SetByte(1, 0xAB); },
       [](const MemoryBlock& m) { return m.Byte(1) == 0xAB; }, "00 AB 00 00 00 00 00 00 00 00",
       "00 AB 00 00 00 00 00 00 00 00"},
      {"Short", [](MemoryBlock& m) { m.SetShort(1, -2); },
       [](const MemoryBlock& m) { return m.Short(1) == -2; }, "00 FF FE 00 00 00 00 00 00 00",
       "00 FE FF 00 00 00 00 00 00 00"},
      {"UShort", [](MemoryBlock& m) { m.SetUShort(0, 0x1234); },
       [](const MemoryBlock& m) { return m.UShort(0) == 0x1234; }, "12 34 00 00 00 00 00 00 00 00",
       "34 12 00 00 00 00 00 00 00 00"},
      {"Long", [](MemoryBlock& m) { m.SetLong(2, 0x01020304); },
       [](const MemoryBlock& m) { return m.Long(2) == 0x01020304; }, "00 00 01 02 03 04 00 00 00 00",
       "00 00 04 03 02 01 00 00 00 00"},
      {"UInt32", [](MemoryBlock& m) { m.SetUInt32Value(6, 0xDEADBEEF); },
       [](const MemoryBlock& m) { return m.UInt32Value(6) == 0xDEADBEEF; }, "00 00 00 00 00 00 DE AD BE EF",
       "00 00 00 00 00 00 EF BE AD DE"},
      {"Int64", [](MemoryBlock& m) { m.SetInt64Value(2, -0x0102030405060708LL); },
       [](const MemoryBlock& m) { return m.Int64Value(2) == -0x0102030405060708LL; },
       "00 00 FE FD FC FB FA F9 F8 F8", "00 00 F8 F8 F9 FA FB FC FD FE"},
      {"Double", [](MemoryBlock& m) { m.SetDoubleValue(0, 1.0); },
       [](const MemoryBlock& m) { return m.DoubleValue(0) == 1.0; }, "3F F0 00 00 00 00 00 00 00 00",
       "00 00 00 00 00 00 F0 3F 00 00"},
      {"Single", [](MemoryBlock& m) { m.SetSingleValue(1, -2.5f); },
       [](const MemoryBlock& m) { return m.SingleValue(1) == -2.5f; }, "00 C0 20 00 00 00 00 00 00 00",
       "00 00 00 20 C0 00 00 00 00 00"},
  };
  for (const auto& c : cases) {
    for (bool little : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (little ? " little-endian" : " big-endian"));
      MemoryBlock block(10);
      // Set before writing, because the block's order at that moment decides how the bytes are
      // laid out.
      block.SetLittleEndian(little);
      c.write(block);
      EXPECT_EQ(Hex(block.Bytes()), little ? c.littleEndian : c.bigEndian);
      EXPECT_TRUE(c.readsBack(block));
    }
  }
}

TEST(MemoryBlock, NewBlockIsBigEndianAndZeroFilled) {
  MemoryBlock block(4);
  EXPECT_FALSE(block.LittleEndian());
  EXPECT_EQ(block.Bytes(), std::string(4, '\0'));
  // A negative size makes an empty block.
  EXPECT_EQ(MemoryBlock(-5).Size(), 0);
}

// Accesses that do not lie wholly inside the block read as zero and write nothing, including offsets
// so large that a careless offset + width would overflow.
TEST(MemoryBlock, AccessOutsideTheBlockReadsZeroAndWritesNothing) {
  const int64_t kHuge = std::numeric_limits<int64_t>::max();
  struct Case {
    int64_t offset;
    int width;
  };
  // The block has 8 bytes. {7, 2} starts inside but ends one byte past the end, and kHuge - 1 plus
  // 4 exceeds the int64_t range.
  const Case cases[] = {{-1, 1}, {8, 1}, {7, 2}, {5, 4}, {1, 8}, {kHuge, 1}, {kHuge - 1, 4}, {-kHuge, 8}};
  // No byte is zero, so a read that picks up real contents cannot pass for the expected zero.
  MemoryBlock block = MemoryBlock::FromBytes("\x11\x22\x33\x44\x55\x66\x77\x88");
  const std::string before = block.Bytes();
  for (const auto& c : cases) {
    SCOPED_TRACE("offset " + std::to_string(c.offset) + " width " + std::to_string(c.width));
    switch (c.width) {
      case 1:
        EXPECT_EQ(block.Byte(c.offset), 0);
        block.SetByte(c.offset, 0xFF);
        break;
      case 2:
        EXPECT_EQ(block.Short(c.offset), 0);
        block.SetShort(c.offset, -1);
        break;
      case 4:
        EXPECT_EQ(block.Long(c.offset), 0);
        EXPECT_EQ(block.SingleValue(c.offset), 0.0f);
        block.SetLong(c.offset, -1);
        break;
      case 8:
        EXPECT_EQ(block.Int64Value(c.offset), 0);
        EXPECT_EQ(block.DoubleValue(c.offset), 0.0);
        block.SetDoubleValue(c.offset, 1.0);
        break;
    }
    // A range that is only partly inside gives no text at all, not the part that fits.
    EXPECT_EQ(block.StringValue(c.offset, c.width), "");
    block.SetStringValue(c.offset, c.width, "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF");
    // Also fails if a write is clipped to the bytes that fit instead of being dropped whole.
    EXPECT_EQ(block.Bytes(), before);
  }
  EXPECT_EQ(block.StringValue(2, -1), "");
  EXPECT_EQ(block.StringValue(8, 0), "");  // an empty range at the very end is inside
  EXPECT_EQ(block.StringValue(6, 2), "\x77\x88");
}

TEST(MemoryBlock, StringValueSetterCutsOrPadsToItsLength) {
  MemoryBlock block = MemoryBlock::FromBytes("abcdefgh");
  // Only XYZ fits the 3 bytes, so the e at offset 4 survives.
  block.SetStringValue(1, 3, "XYZW");
  EXPECT_EQ(block.Bytes(), "aXYZefgh");
  // Q goes to offset 4 and zeros replace f and g; h at offset 7 is beyond the range.
  block.SetStringValue(4, 3, "Q");
  // The explicit length is needed because the literal contains zero bytes, where the string would
  // otherwise end.
  EXPECT_EQ(block.Bytes(), std::string("aXYZQ\0\0h", 8));
}

TEST(MemoryBlock, SetSizeKeepsBytesAndZeroFillsGrowth) {
  MemoryBlock block = MemoryBlock::FromBytes("abc");
  block.SetSize(5);
  EXPECT_EQ(block.Bytes(), std::string("abc\0\0", 5));
  block.SetSize(2);
  EXPECT_EQ(block.Bytes(), "ab");
  // Resizing to a negative size is ignored, unlike in the constructor, where it gives size 0.
  block.SetSize(-1);
  EXPECT_EQ(block.Size(), 2);
}
