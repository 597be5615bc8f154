/*
 * Checks that text streams split lines the same way from memory and from a file, and that written
 * text reaches the file byte for byte. Reading accepts three line endings, while writing adds just
 * the delimiter set on the stream.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/FileError.h"
#include "platform/core/TextInputStream.h"
#include "platform/core/TextOutputStream.h"
#include "support/FileTestHelpers.h"
#include "support/TestEnvironment.h"

using platform::TextInputStream;
using platform::TextOutputStream;

namespace {

std::vector<std::string> AllLines(TextInputStream& in) {
  // The limit of 100000 lines ends the loop even if EndOfFile never turns true, so such an error
  // shows as a failed comparison and not as a hang.
  std::vector<std::string> lines;
  while (!in.EndOfFile() && lines.size() < 100000) lines.push_back(in.ReadLine());
  return lines;
}

}  // namespace

TEST(TextInputStream, ReadLineEndsLinesAtLfCrLfAndCr) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  // An ending closes a line and does not open another, so "a\nb\n" has two lines and empty text
  // has none. In "a\r\n\rb" the first two characters after a are one ending and the lone "\r" is a
  // second, which gives an empty middle line. A leading UTF-8 byte order mark is dropped.
  const Case cases[] = {
      {"a\nb", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"a\r\n\rb", {"a", "", "b"}},
      {"\n", {""}},
      {"", {}},
      {std::string("\xEF\xBB\xBF") + "first\nsecond", {"first", "second"}},
      {"caf\xC3\xA9\r\n\xE6\x97\xA5", {"caf\xC3\xA9", "\xE6\x97\xA5"}},
  };
  const std::string folder = tessatest::MakeTempFolder("text");
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    TextInputStream memory(c.text);
    EXPECT_EQ(AllLines(memory), c.lines);
    tessatest::WriteFileBytes(folder + "/t", c.text);
    auto file = TextInputStream::Open(folder + "/t");
    ASSERT_TRUE(file);
    EXPECT_EQ(AllLines(*file), c.lines);
  }
}

// A "\r\n" split across two reads of the file is still one line ending, and long lines come whole.
TEST(TextInputStream, LineEndingsAcrossReadBoundaries) {
  const std::string path = tessatest::MakeTempFolder("text") + "/long";
  // With 65535 characters the "\r" is the last byte of the first 64 KiB and the "\n" the first
  // byte of the next, so reads of that size split the pair.
  for (size_t firstLength : {65535u, 65536u, 65537u, 200000u}) {
    SCOPED_TRACE(firstLength);
    const std::string first(firstLength, 'x');
    tessatest::WriteFileBytes(path, first + "\r\nsecond\rthird");
    auto in = TextInputStream::Open(path);
    ASSERT_TRUE(in);
    EXPECT_EQ(AllLines(*in), (std::vector<std::string>{first, "second", "third"}));
  }
}

TEST(TextInputStream, ReadAllGivesTheRestAfterReadLine) {
  TextInputStream in("one\r\ntwo\nthree\r");
  EXPECT_EQ(in.ReadLine(), "one");
  // The rest starts right after the whole "\r\n", and ReadAll leaves the line endings in it as
  // they are.
  EXPECT_EQ(in.ReadAll(), "two\nthree\r");
  EXPECT_TRUE(in.EndOfFile());
  EXPECT_EQ(in.ReadLine(), "");

  int32_t code = 0;
  EXPECT_EQ(TextInputStream::Open(tessatest::MakeTempFolder("text") + "/missing", &code), nullptr);
  EXPECT_EQ(code, platform::FileError::FileNotFound);
}

TEST(TextOutputStream, WriteLineUsesTheDelimiterAndAppendAddsToTheEnd) {
  const std::string path = tessatest::MakeTempFolder("text") + "/out.txt";
  auto out = TextOutputStream::Open(path, false);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->Delimiter(), "\n");
  out->WriteLine("first");
  out->SetDelimiter("\r\n");
  // Write adds no delimiter, so the two pieces form one line.
  out->Write("sec");
  out->WriteLine("ond");
  out->Close();
  EXPECT_FALSE(out->WriteError());
  EXPECT_EQ(tessatest::ReadFileBytes(path), "first\nsecond\r\n");

  auto more = TextOutputStream::Open(path, true);
  ASSERT_TRUE(more);
  more->WriteLine("third");
  more->Close();
  // The new stream is back to the default "\n"; the delimiter set earlier belonged to the closed
  // one.
  EXPECT_EQ(tessatest::ReadFileBytes(path), "first\nsecond\r\nthird\n");

  auto again = TextOutputStream::Open(path, false);  // not appending empties the file
  ASSERT_TRUE(again);
  again->Close();
  EXPECT_EQ(tessatest::ReadFileBytes(path), "");
}
