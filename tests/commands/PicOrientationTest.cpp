// The Exif orientation scanner over small JPEG byte layouts built here, and the hex helpers.
#include <gtest/gtest.h>

#include "commands/PicOrientationClass.h"
#include "platform/core/BinaryStream.h"
#include "platform/core/FolderItem.h"
#include "services/Globals.h"
#include "support/FileTestHelpers.h"
#include "support/MediaFixtures.h"
#include "support/TestEnvironment.h"

namespace {

// Stores the low 16 bits with the high byte first, as JPEG segment lengths and Motorola Exif data
// need: 0x0112 becomes 01 12. The other helpers build on the same scheme, and together they
// produce the byte strings that Scan writes to a file for the reader.
std::string Be16(uint32_t v) {
  return {static_cast<char>((v >> 8) & 0xFF), static_cast<char>(v & 0xFF)};
}
std::string Le16(uint32_t v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}
std::string Be32(uint32_t v) {
  return Be16(v >> 16) + Be16(v & 0xFFFF);
}
// Low half first, and low byte first within each half: 6 becomes 06 00 00 00.
std::string Le32(uint32_t v) {
  return Le16(v & 0xFFFF) + Le16(v >> 16);
}

// The count is not part of the entry; Exif() writes it as 1. The value must be exactly 4 bytes
// long and already in the byte order of the segment, or the entries behind it would shift.
struct Entry {
  uint16_t tag;
  uint16_t type;
  std::string value;  // the 4-byte value field as stored
};

// An APP1 Exif segment (marker included) holding IFD0 with the entries, at `offset` from the byte
// order field.
std::string Exif(bool intel, const std::vector<Entry>& entries, uint32_t offset = 8,
                 int32_t countOverride = -1) {
  auto u16 = [intel](uint32_t v) { return intel ? Le16(v) : Be16(v); };
  auto u32 = [intel](uint32_t v) { return intel ? Le32(v) : Be32(v); };
  std::string tiff = intel ? "II" : "MM";
  tiff += u16(42) + u32(offset);
  // The header takes 8 bytes: byte order, the number 42 and the offset itself. An offset of 8
  // therefore points right behind it, and 26 needs 18 filler bytes.
  if (offset > 8 && offset < 4096) tiff += std::string(offset - 8, '\x55');  // larger: no padding, a lie
  // The override lets a directory claim more entries than it holds.
  tiff +=
      u16(countOverride >= 0 ? static_cast<uint32_t>(countOverride) : static_cast<uint32_t>(entries.size()));
  for (const Entry& e : entries) tiff += u16(e.tag) + u16(e.type) + u32(1) + e.value;
  tiff += u32(0);  // no next directory
  // The explicit length of 6 keeps the two zero bytes, at which a plain literal would end.
  const std::string body = std::string("Exif\0\0", 6) + tiff;
  // The length field counts its own two bytes but not the marker, hence the body size plus 2. It
  // is big-endian even when the Exif data inside is Intel.
  return "\xFF\xE1" + Be16(static_cast<uint32_t>(body.size() + 2)) + body;
}

// The filler is not FF, so the payload cannot be mistaken for a marker. A payload of 14 bytes is
// stored with the length 16.
std::string Segment(uint8_t code, size_t payload) {
  return std::string("\xFF") + static_cast<char>(code) + Be16(static_cast<uint32_t>(payload + 2)) +
         std::string(payload, '\x11');
}

const std::string kSoi = "\xFF\xD8";
const std::string kScanData = Segment(0xDA, 10) + std::string(64, '\x23') + "\xFF\xD9";

// A SHORT fills the first two bytes of the 4-byte field. For 6 that gives 00 06 00 00 in Motorola
// order and 06 00 00 00 in Intel order, where it looks the same as a LONG.
Entry Orientation(bool intel, uint32_t value) {
  return {0x0112, 3, intel ? Le32(value) : Be16(value) + Be16(0)};
}

class PicOrientation : public ::testing::Test {
 protected:
  // Each call writes a new numbered file. Pass a reader to look at its fields afterwards or to
  // test one object over several scans; otherwise a fresh one is used.
  int32_t Scan(const std::string& bytes, PicOrientationClass* reader = nullptr) {
    const std::string path = folder + "/p" + std::to_string(++n) + ".jpg";
    tessatest::WriteFileBytes(path, bytes);
    PicOrientationClass own;
    return (reader ? *reader : own).GetOrientation(platform::FolderItem::FromPath(path));
  }
  std::string folder = tessatest::MakeTempFolder("exif");
  int n = 0;
};

TEST_F(PicOrientation, EveryOrientationInBothByteOrders) {
  // Indexed by orientation minus 1: 3 needs two quarter turns, 6 one and 8 three. The mirrored
  // orientations 2, 4, 5 and 7 give 0, just like the upright 1, and so do values outside 1 to 8.
  const int32_t turns[] = {0, 0, 2, 0, 0, 1, 0, 3};
  for (bool intel : {true, false}) {
    for (uint32_t o = 1; o <= 8; ++o) {
      EXPECT_EQ(Scan(kSoi + Exif(intel, {Orientation(intel, o)}) + kScanData), static_cast<int32_t>(o))
          << (intel ? "Intel " : "Motorola ") << o;
      EXPECT_EQ(PicOrientationClass::QuarterTurns(static_cast<int32_t>(o)), turns[o - 1]) << o;
    }
  }
  EXPECT_EQ(PicOrientationClass::QuarterTurns(0), 0);
  EXPECT_EQ(PicOrientationClass::QuarterTurns(9), 0);
}

TEST_F(PicOrientation, LayoutsGiveTheirResults) {
  const Entry six = Orientation(true, 6);
  // The orientation is the last of exactly 1000 entries and is still found. One more entry in
  // front moves it to place 1001, where the result is 0.
  std::vector<Entry> thousand(999, Entry{0x0100, 3, Le32(64)});
  thousand.push_back(six);
  std::vector<Entry> thousandOne = thousand;
  thousandOne.insert(thousandOne.begin(), Entry{0x0101, 3, Le32(48)});
  // IFD0 points to the Exif sub-directory (tag 8769) that holds the only orientation.
  const std::string subIfd = Le16(1) + Le16(0x0112) + Le16(3) + Le32(1) + Le32(6) + Le32(0);
  // The offset counts from the byte order field: 8 for the header, 2 for the count, 12 for the one
  // entry and 4 for the next-directory field make 26, where the sub-directory is appended.
  std::string withSub = Exif(true, {{0x8769, 4, Le32(8 + 2 + 12 + 4)}});
  withSub.insert(withSub.size(), subIfd);
  // Exif() wrote the length before the sub-directory was added, so it is corrected here. The
  // segment is now 54 bytes long, and without the marker 52, stored as 00 34.
  withSub[2] = static_cast<char>(((withSub.size() - 2) >> 8) & 0xFF);
  withSub[3] = static_cast<char>((withSub.size() - 2) & 0xFF);
  // A JPEG without Exif whose compressed data holds a chance FF E1 followed by Exif-like bytes.
  const std::string chance = kSoi + Segment(0xE0, 14) + Segment(0xDB, 67) + Segment(0xDA, 10) + "\x12\x34" +
                             Exif(true, {six}) + "\xFF\xD9";
  std::string cutOff = kSoi + Exif(true, {{0x0100, 3, Le32(64)}, {0x0101, 3, Le32(48)}, six});
  // Takes off the next-directory field and the whole last entry, then keeps 6 bytes of that entry:
  // tag, type and half of the count. The value is missing.
  cutOff.resize(cutOff.size() - 4 - 12 + 6);  // the file ends inside the orientation entry

  struct Case {
    const char* name;
    std::string bytes;
    int32_t expect;
  };
  // The reader steps over an APP0 segment and then expects APP1. Any of the other beginnings gives
  // 0 even though a complete Exif block with orientation 6 follows, because bytes further on may
  // be image data that only looks like Exif. Within the directory the first orientation entry
  // wins, and sub-directories are not followed.
  const Case cases[] = {
      {"APP1 first", kSoi + Exif(true, {six}) + kScanData, 6},
      {"Motorola SHORT", kSoi + Exif(false, {{0x0112, 3, Be16(6) + Be16(0)}}), 6},
      {"Motorola LONG", kSoi + Exif(false, {{0x0112, 4, Be32(6)}}), 6},
      {"APP0 then APP1", kSoi + Segment(0xE0, 14) + Exif(true, {six}) + kScanData, 6},
      {"APP13 first", kSoi + Segment(0xED, 20) + Exif(true, {six}) + kScanData, 0},
      {"SOS before APP1", kSoi + Segment(0xE0, 14) + Segment(0xDA, 10) + Exif(true, {six}), 0},
      {"EOI before APP1", kSoi + "\xFF\xD9" + Exif(true, {six}), 0},
      {"no APP1, chance FF E1 in the data", chance, 0},
      {"no marker after a segment", kSoi + Segment(0xE0, 14) + "\x12\x34" + Exif(true, {six}), 0},
      {"cut off inside the directory", cutOff, 0},
      {"1000 entries", kSoi + Exif(true, thousand), 6},
      {"1001 entries", kSoi + Exif(true, thousandOne), 0},
      {"offset 8", kSoi + Exif(true, {six}, 8), 6},
      {"offset 26", kSoi + Exif(true, {six}, 26), 6},
      {"huge offset", kSoi + Exif(true, {six}, 0xFFFFFF00u), 0},
      {"huge count claimed, file short", kSoi + Exif(true, {}, 8, 900), 0},
      {"huge segment length", kSoi + "\xFF\xE0\xFF\xF0" + std::string(20, '\x11') + Exif(true, {six}), 0},
      {"orientation only in the Exif sub-directory", kSoi + withSub, 0},
      {"first of two orientation entries", kSoi + Exif(true, {six, Orientation(true, 8)}), 6},
      {"not a JPEG", "\x89PNG\r\n\x1A\n" + Exif(true, {six}), 0},
      {"empty file", "", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Scan(c.bytes), c.expect) << c.name;
}

TEST_F(PicOrientation, RealFilesAndNoFile) {
  PicOrientationClass reader;
  EXPECT_EQ(reader.GetOrientation(nullptr), 0);
  EXPECT_EQ(reader.GetOrientation(platform::FolderItem::FromPath(folder)), 0);
  EXPECT_EQ(reader.GetOrientation(platform::FolderItem::FromPath(folder + "/missing.jpg")), 0);
  const auto png = platform::FolderItem::FromPath(tessatest::MediaFixturePath(tessatest::MediaFixture::Png));
  EXPECT_EQ(reader.GetOrientation(png), 0);
  // The length of the last segment skipped is kept.
  EXPECT_EQ(Scan(kSoi + Segment(0xE0, 14) + Exif(true, {Orientation(true, 3)}), &reader), 3);
  // The APP0 payload of 14 bytes has the stored length 16, kept as decimal text. The next scan
  // with the same reader skips no segment and leaves the field empty, so nothing carries over from
  // one file to the next.
  EXPECT_EQ(reader.JfifSize, "16");
  EXPECT_EQ(Scan(kSoi + Exif(true, {Orientation(true, 3)}), &reader), 3);
  EXPECT_EQ(reader.JfifSize, "");
}

TEST(HexBytes, ReadAndReverse) {
  platform::BinaryStream stream(std::string("\xFF\xD8\x01\x12\x0A", 5));
  EXPECT_EQ(Globals::ReadHexBytes(stream, 2), "FFD8");
  EXPECT_EQ(Globals::ReadHexBytes(stream, 2), "0112");
  // Reading past the end is no error: one byte was left, so 4 requested bytes give two digits, and
  // the next read gives an empty string.
  EXPECT_EQ(Globals::ReadHexBytes(stream, 4), "0A");  // only what was there
  EXPECT_EQ(Globals::ReadHexBytes(stream, 1), "");
  // The order of the bytes is reversed, not that of the digits: 12 01 becomes 01 12. This turns an
  // Intel value into one that reads from left to right.
  EXPECT_EQ(PicOrientationClass::I2M("06000000"), "00000006");
  EXPECT_EQ(PicOrientationClass::I2M("1201"), "0112");
  EXPECT_EQ(PicOrientationClass::I2M(""), "");
}

}  // namespace
