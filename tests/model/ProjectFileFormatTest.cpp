// The bytes of the project file: atom writers, the picture record, the decoding of one atom, the
// framing check, and the whole file of a sample project against the documented layout and the
// golden file.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>

#include "model/ProjectFileBytes.h"
#include "model/ProjectFileFixture.h"
#include "model/ProjectFileReader.h"
#include "model/ProjectFileWriter.h"
#include "platform/core/BinaryStream.h"
#include "platform/core/MemoryBlock.h"
#include "platform/core/Picture.h"
#include "services/Globals.h"
#include "support/ReferenceFiles.h"

namespace {

using filebytes::Atom;
using filebytes::Int32;
using filebytes::Rgb;

// Runs the writer against a fresh in-memory stream and returns all it wrote, so each case starts
// from an empty stream and is compared as one whole string.
std::string Written(const std::function<void(const platform::BinaryStreamPtr&)>& write) {
  auto stream = std::make_shared<platform::BinaryStream>();
  write(stream);
  return stream->Bytes();
}

TEST(ProjectFileAtoms, WritersGiveTheDocumentedBytes) {
  struct Case {
    const char* name;
    std::function<void(const platform::BinaryStreamPtr&)> write;
    std::string expected;
  };
  // Every channel value differs, so the order of the pixels shows in the bytes. SetPixel takes x,
  // then y: stored by columns the bytes run 1 to 12, while stored by rows they would begin 1 2 3 7
  // 8 9.
  platform::PicturePtr twoByTwo = platform::NewPicture(2, 2, 32);
  twoByTwo->SetPixel(0, 0, platform::Color{1, 2, 3});
  twoByTwo->SetPixel(0, 1, platform::Color{4, 5, 6});
  twoByTwo->SetPixel(1, 0, platform::Color{7, 8, 9});
  twoByTwo->SetPixel(1, 1, platform::Color{10, 11, 12});
  // The leading length counts the four code bytes and the payload but not itself: Beach gives 4 +
  // 5 = 9, a double gives 4 + 8 = 12. It counts bytes, not characters, so the four letters of the
  // UTF-8 case also give 9. The 2x2 picture gives 4 + 16 + 12 = 32, because a pixel takes three
  // bytes even at depth 32.
  const Case cases[] = {
      {"text", [](auto s) { Globals::WriteStringAtom(s, "cttl", "Beach"); }, Int32(9) + "cttlBeach"},
      {"empty text", [](auto s) { Globals::WriteStringAtom(s, "ctsc", ""); }, Int32(4) + "ctsc"},
      {"utf-8 text", [](auto s) { Globals::WriteStringAtom(s, "ttxt", "Caf\xC3\xA9"); },
       Int32(9) + "ttxtCaf\xC3\xA9"},
      {"double", [](auto s) { Globals::WriteDoubleAtom(s, "cint", 1.5); },
       Int32(12) + "cint" + filebytes::Double(1.5)},
      {"integer -1", [](auto s) { Globals::WriteDoubleAtom(s, "chgt", -1); },
       Int32(12) + "chgt" + filebytes::Double(-1.0)},
      {"live level 0.5", [](auto s) { Globals::WriteDoubleAtom(s, "ptvl", -0.5 * 1000); },
       Int32(12) + "ptvl" + filebytes::Double(-500.0)},
      {"true", [](auto s) { Globals::WriteBooleanAtom(s, "csho", true); }, Int32(8) + "cshotrue"},
      {"false", [](auto s) { Globals::WriteBooleanAtom(s, "csho", false); }, Int32(9) + "cshofalse"},
      {"no picture", [](auto s) { Globals::WritePictureAtom(s, "cpic", nullptr); },
       Int32(20) + "cpic" + Int32(-1) + Int32(-1) + Int32(-1) + Int32(0)},
      {"2x2 picture column by column", [&](auto s) { Globals::WritePictureAtom(s, "cpic", twoByTwo); },
       Int32(32) + "cpic" + Int32(2) + Int32(2) + Int32(32) + Int32(0) +
           std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C", 12)},
  };
  // The case name goes into the failure message, since the compared strings are mostly binary.
  for (const Case& c : cases) EXPECT_EQ(Written(c.write), c.expected) << c.name;

  // Without a stream nothing is written and nothing fails.
  Globals::WriteStringAtom(nullptr, "cttl", "x");
  Globals::SavePictureToStream(twoByTwo, nullptr);
  Globals::WriteTitleSettingsToStream(nullptr, TitleSettingsClass());
  EXPECT_EQ(Globals::ReadPictureFromStream(nullptr), nullptr);
}

TEST(ProjectFileAtoms, TitleSettingsAreEighteenAtomsInTheirOrder) {
  TitleSettingsClass t;
  t.alignment = 3;
  t.text = "Two\rlines";
  t.bcolor = platform::Color{1, 2, 3};
  t.fcolor = platform::Color{250, 251, 252};
  t.stylenum = 2;
  t.optiondbl1 = 1.5;
  t.size = -1;
  // Only the fields set above are set here. The comparison covers the whole output, so the
  // defaults of this struct must stay equal to those of TitleSettingsClass for the remaining atoms
  // to match.
  filebytes::Titles expected;
  expected.alignment = 3;
  expected.text = "Two\rlines";
  // Colours are packed with red in the highest byte, so 1, 2, 3 becomes 0x010203 and 250, 251, 252
  // becomes 0xFAFBFC.
  expected.bcolor = 0x010203;
  expected.fcolor = 0xFAFBFC;
  expected.stylenum = 2;
  expected.optiondbl1 = 1.5;
  expected.size = -1;
  EXPECT_EQ(Written([&](auto s) { Globals::WriteTitleSettingsToStream(s, t); }),
            filebytes::TitleAtoms(expected));
}

// Reads a picture record from a stream over exactly these bytes, as the reader does for "cpic".
platform::PicturePtr ReadPicture(const std::string& payload) {
  // The payload comes without length word or code. The stream must end where the record ends,
  // because a leftover byte makes the record count as no picture.
  return Globals::ReadPictureFromStream(std::make_shared<platform::BinaryStream>(payload));
}

TEST(ProjectFileAtoms, PictureRecordsReadBackOrAreNoPicture) {
  // The outer index is x and the inner one y: two columns of three pixels. Unequal sides make a
  // swap of width and height, or of rows and columns, show up.
  const std::vector<std::vector<Rgb>> pixels = {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}},
                                                {{9, 8, 7}, {6, 5, 4}, {3, 2, 1}}};
  const std::string good = filebytes::PicturePayload(2, 3, 24, 1, pixels);
  platform::PicturePtr pic = ReadPicture(good);
  // Stops the test here on failure, because the checks below dereference the picture.
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(pic->Width(), 2);
  EXPECT_EQ(pic->Height(), 3);
  EXPECT_EQ(pic->Depth(), 24);
  EXPECT_EQ(pic->Transparent(), 1);
  for (int32_t x = 0; x < 2; ++x)
    for (int32_t y = 0; y < 3; ++y)
      EXPECT_EQ(pic->Pixel(x, y), (platform::Color{pixels[x][y].r, pixels[x][y].g, pixels[x][y].b}))
          << x << "," << y;
  // Written again, the record is the same bytes.
  EXPECT_EQ(Written([&](auto s) { Globals::SavePictureToStream(pic, s); }), good);

  struct Case {
    const char* name;
    std::string payload;
  };
  // A record is a 16-byte header and exactly three bytes per pixel, so the good one has 16 + 2 * 3
  // * 3 = 34 bytes and both 33 and 35 are refused. 100000 * 100000 is 10,000,000,000, which does
  // not fit 32 bits, so a size check done in 32 bits could wrap. 32767 * 32767 is 1,073,676,289,
  // which does fit.
  const Case none[] = {
      {"the record of no picture", Int32(-1) + Int32(-1) + Int32(-1) + Int32(0)},
      {"empty payload", ""},
      {"header cut short", Int32(2) + Int32(3)},
      {"one pixel byte missing", good.substr(0, good.size() - 1)},
      {"one pixel byte too many", good + "x"},
      {"zero width", Int32(0) + Int32(3) + Int32(32) + Int32(0)},
      {"negative height", Int32(2) + Int32(-3) + Int32(32) + Int32(0)},
      {"huge, with few bytes", Int32(100000) + Int32(100000) + Int32(32) + Int32(0) + std::string(30, 'x')},
      {"above the pixel limit", Int32(32767) + Int32(32767) + Int32(32) + Int32(0)},
      {"unknown depth", filebytes::PicturePayload(2, 3, 7, 0, pixels)},
  };
  for (const Case& c : none) EXPECT_EQ(ReadPicture(c.payload), nullptr) << c.name;
}

// The decoded atom looks into its bytes, which are kept for the rest of the test program.
ProjectFileReader::Atom Decode(const std::string& code, const std::string& payload) {
  // A deque keeps its elements in place when it grows at the end, so atoms decoded earlier stay
  // valid. A vector could move its strings, and short strings hold their characters inside
  // themselves, which would leave those atoms pointing at freed memory.
  static std::deque<std::string> kept;
  // The string is stored first, and Decode is given the reference that emplace_back returns, not
  // the temporary. The length word is not part of what Decode receives.
  return ProjectFileReader::Atom::Decode(kept.emplace_back(code + payload));
}

TEST(ProjectFileAtoms, EveryValueOfAnAtomIsDecoded) {
  struct BoolCase {
    std::string payload;
    bool expected;
  };
  // The payload has to match as a whole: letter case is ignored, but a leading space is not
  // trimmed and a longer word such as yes is false.
  const BoolCase booleans[] = {{"true", true}, {"TrUe", true},   {"y", true},     {"Y", true},
                               {"1", true},    {"-1", true},     {"yes", false},  {"", false},
                               {"0", false},   {"false", false}, {" true", false}};
  for (const BoolCase& c : booleans)
    EXPECT_EQ(Decode("csho", c.payload).boolean, c.expected) << "'" << c.payload << "'";

  struct NumberCase {
    const char* name;
    std::string payload;
    double number;
    int32_t integer;
  };
  // Fewer than 8 bytes, NaN and infinity all give 0 in both fields. A finite number outside the
  // int32 range keeps its value in number while integer becomes 0: converting such a double
  // directly is undefined behaviour in C++, so the range has to be tested before the cast.
  const NumberCase numbers[] = {
      {"whole", filebytes::Double(480), 480, 480},
      {"minus one", filebytes::Double(-1), -1, -1},
      {"fraction dropped toward zero", filebytes::Double(3.9), 3.9, 3},
      {"negative fraction dropped toward zero", filebytes::Double(-3.9), -3.9, -3},
      {"payload of four bytes", std::string("\x40\x80\x00\x00", 4), 0, 0},
      {"empty payload", "", 0, 0},
      {"longer payload reads its first 8 bytes", filebytes::Double(2.5) + "tail", 2.5, 2},
      {"NaN", filebytes::Double(std::numeric_limits<double>::quiet_NaN()), 0, 0},
      {"infinity", filebytes::Double(std::numeric_limits<double>::infinity()), 0, 0},
      {"beyond 32 bits", filebytes::Double(1e12), 1e12, 0},
      {"below 32 bits", filebytes::Double(-3e9), -3e9, 0},
  };
  for (const NumberCase& c : numbers) {
    const ProjectFileReader::Atom a = Decode("cint", c.payload);
    // Exact comparison works for the NaN case only because the decoder turns it into 0; a NaN is
    // unequal even to itself.
    EXPECT_EQ(a.number, c.number) << c.name;
    EXPECT_EQ(a.integer, c.integer) << c.name;
  }

  // The text bytes come back unchanged and without the code in front, with the two-byte UTF-8
  // character intact.
  const ProjectFileReader::Atom text = Decode("cttl", "Beach \xC3\xA9");
  EXPECT_EQ(text.code, "cttl");
  EXPECT_EQ(text.bytes, "Beach \xC3\xA9");
}

TEST(ProjectFileAtoms, FixupProjectFilenameAppendsTheExtensionOnce) {
  FileTypes::_Initialize();
  // Only a final .tpj counts, in any letter case, and the name's own spelling is kept. The bare
  // word tpj has no dot and so gets the extension, and another dotted ending such as .Trip is kept
  // in front of it.
  const std::pair<const char*, const char*> cases[] = {
      {"Trip", "Trip.tpj"}, {"Trip.tpj", "Trip.tpj"},           {"tpj", "tpj.tpj"}, {"Trip.TPJ", "Trip.TPJ"},
      {"", ".tpj"},         {"Summer.Trip", "Summer.Trip.tpj"},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(Globals::FixupProjectFilename(name), expected) << name;
}

TEST(ProjectFileScan, FramingIsCheckedBeforeAnythingIsRead) {
  using Result = ProjectFileReader::Result;
  const std::string header = filebytes::Header();
  const std::string atom = Atom("cttl", "Beach");
  struct Case {
    const char* name;
    std::string bytes;
    Result result;
    size_t atoms;
  };
  // The magic is judged first, so a file too short to hold it is WrongFormat, while one cut later
  // is Damaged. A length word of 0 or less is skipped as four stray bytes; 1 to 3 is damage,
  // because a length includes the four code bytes. For the atom past the end, 12 bytes are
  // announced and 4 + 7 = 11 follow. A length of 0x7FFFFFFF would overflow if added to an offset
  // in 32 bits.
  const Case cases[] = {
      {"empty file", "", Result::WrongFormat, 0},
      {"shorter than the magic", "LVp", Result::WrongFormat, 0},
      {"another magic", "TPpj" + header.substr(4), Result::WrongFormat, 0},
      {"magic in other case", "lvpj" + header.substr(4), Result::WrongFormat, 0},
      {"header cut inside the versions", header.substr(0, 11), Result::Damaged, 0},
      {"header alone", header, Result::Opened, 0},
      {"one atom", header + atom, Result::Opened, 1},
      {"stray words 0 and -1 between atoms", header + atom + Int32(0) + Int32(-1) + Int32(0) + atom,
       Result::Opened, 2},
      {"stray word at the end", header + atom + Int32(-7), Result::Opened, 1},
      {"length word cut short", header + atom + std::string("\0\0", 2), Result::Damaged, 0},
      {"length 1", header + Int32(1) + "c", Result::Damaged, 0},
      {"length 3", header + Int32(3) + "ccc", Result::Damaged, 0},
      {"length 4: code alone", header + Int32(4) + "ctsc", Result::Opened, 1},
      {"atom past the end", header + Int32(12) + "cint" + std::string(7, '\0'), Result::Damaged, 0},
      {"length far past the end", header + Int32(0x7FFFFFFF) + "cint", Result::Damaged, 0},
      {"code cut off", header + Int32(9) + "ct", Result::Damaged, 0},
  };
  for (const Case& c : cases) {
    std::vector<ProjectFileReader::AtomPlace> atoms;
    EXPECT_EQ(ProjectFileReader::Scan(c.bytes, atoms), c.result) << c.name;
    // The expected count is checked only for files that open; the zeros in the refused cases are
    // not compared with anything.
    if (c.result == Result::Opened) {
      EXPECT_EQ(atoms.size(), c.atoms) << c.name;
    }
    // The same bytes read from a file a few bytes at a time, across every atom's edges.
    for (int64_t window : {4, 7, 4096}) {
      platform::BinaryStream stream(c.bytes);
      // A window of 4 holds just a length word, 7 puts its edges at uneven places in the atoms,
      // and 4096 takes in the whole file. The Beach atom is longer than the smallest window, so
      // Bytes must also serve ranges larger than that.
      ProjectFileReader::FileWindow file(stream, static_cast<int64_t>(c.bytes.size()), window);
      std::vector<ProjectFileReader::AtomPlace> read;
      EXPECT_EQ(ProjectFileReader::Scan(file, static_cast<int64_t>(c.bytes.size()), read), c.result)
          << c.name << ", window " << window;
      // Applies to refused files too: both forms of Scan must leave the same number of places. It
      // must stop the test on a mismatch, because the loop below indexes both lists.
      ASSERT_EQ(read.size(), atoms.size()) << c.name << ", window " << window;
      for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].offset, atoms[i].offset) << c.name;
        const char* bytes = file.Bytes(read[i].offset, read[i].length);
        ASSERT_NE(bytes, nullptr) << c.name;
        // The bytes are copied into a string at once, before the next call to Bytes.
        EXPECT_EQ(std::string(bytes, static_cast<size_t>(read[i].length)),
                  c.bytes.substr(static_cast<size_t>(read[i].offset), static_cast<size_t>(read[i].length)))
            << c.name;
      }
    }
  }
  // A file that ends sooner than its length said, inside a length word, cannot be read.
  const std::string whole = header + atom + atom;
  // Each atom takes 4 + 9 = 13 bytes, so the stream stops two bytes into the second length word
  // while Scan is told the full size. The framing fits that size and the read itself fails, hence
  // CannotRead; the same cut with a truthful size is Damaged in the table above.
  platform::BinaryStream stream(whole.substr(0, header.size() + atom.size() + 2));
  ProjectFileReader::FileWindow file(stream, static_cast<int64_t>(whole.size()), 8);
  std::vector<ProjectFileReader::AtomPlace> read;
  EXPECT_EQ(ProjectFileReader::Scan(file, static_cast<int64_t>(whole.size()), read), Result::CannotRead);
}

using ProjectFileGolden = filetest::ProjectFileFixture;

TEST_F(ProjectFileGolden, SampleProjectIsWrittenExactlyAsDocumented) {
  std::shared_ptr<wndProject> w = NewWindow();
  FillSample(*w);
  auto stream = std::make_shared<platform::BinaryStream>();
  ASSERT_TRUE(ProjectFileWriter(*w).Write(stream));
  const std::string bytes = stream->Bytes();

  // The expected bytes are built by the fixture, not by the writer under test, so a change of
  // format has to be made there and in the reference file as well.
  const std::string expected = SampleBytes();
  // Counts the equal leading bytes to place the mismatch in the failure message. If one string is
  // merely a prefix of the other, it ends at the shorter length.
  size_t at = 0;
  while (at < expected.size() && at < bytes.size() && expected[at] == bytes[at]) ++at;
  EXPECT_EQ(bytes, expected) << "first difference at byte " << at;
  tessatest::ExpectMatchesReference("project_file/sample.tpj", bytes);
}

}  // namespace
