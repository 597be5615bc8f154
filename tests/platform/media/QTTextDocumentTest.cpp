// The text import form: the chapter text that movie building writes, and the variations a text
// file in that form may hold.
#include <gtest/gtest.h>

#include "platform/media/QTTextDocument.h"

using platform::QTTextDocument;

namespace {

struct Expected {
  double start;
  double duration;
  const char* text;
};

struct Case {
  const char* name;
  std::string text;
  double duration;
  std::vector<Expected> samples;
};

}  // namespace

TEST(QTTextDocument, ReadsSamplesAtTheirTimes) {
  const std::string header = "{QTtext}{timeStamps:absolute}{language:0}\n";
  const std::vector<Case> cases = {
      // The chapter text of a 3 min 10 s program with chapters at 0 and 65.25 s.
      {"chapters",
       header + "[00:00:00.000]\rIntro\r[00:01:05.250]\rBeach\r[00:03:10.000]\r",
       190.0,
       {{0, 65.25, "Intro"}, {65.25, 124.75, "Beach"}}},
      {"one chapter", header + "[00:00:00.000]\rOnly\r[00:00:04.000]\r", 4.0, {{0, 4, "Only"}}},
      {"line feeds and CR LF",
       "{QTtext}\r\n[00:00:01.5]\r\nA\r\nsecond line\r\n[00:00:03]\n",
       3.0,
       {{1.5, 1.5, "A\nsecond line"}}},
      {"hours", header + "[01:00:00.000]\rLate\r[01:00:30.000]\r", 3630.0, {{3600, 30, "Late"}}},
      {"short stamps", "{QTtext}[05]five\n[1:00]\n", 60.0, {{5, 55, "five"}}},
      {"time scale", "{QTtext}{timeScale:600}[00:00:01.300]x\n[00:00:02.000]\n", 2.0, {{1.5, 0.5, "x"}}},
      {"relative stamps",
       "{QTtext}{timeStamps:relative}[00:00:02]a\n[00:00:03]b\n[00:00:01]\n",
       6.0,
       {{2, 3, "a"}, {5, 1, "b"}}},
      {"descriptors between texts",
       "{QTtext}{font:Geneva}{size:12}\n[0:00:00]{justify:center}Title\n[0:00:02]\n",
       2.0,
       {{0, 2, "Title"}}},
      {"escapes and brackets that are no stamps",
       "{QTtext}[00:00:00]\\{not a descriptor\\} [draft] \\[x\\]\n[00:00:01]\n",
       1.0,
       {{0, 1, "{not a descriptor} [draft] [x]"}}},
      {"text before the first stamp",
       "{QTtext}\nOpening\n[00:00:02]Main\n[00:00:05]\n",
       5.0,
       {{0, 2, "Opening"}, {2, 3, "Main"}}},
      {"empty sample keeps its time",
       "{QTtext}[0:00:00]A\n[0:00:01]\n[0:00:03]B\n[0:00:04]\n",
       4.0,
       {{0, 1, "A"}, {1, 2, ""}, {3, 1, "B"}}},
      {"text after the last stamp has no end",
       "{QTtext}[0:00:00]A\n[0:00:01]\ndangling\n",
       1.0,
       {{0, 1, "A"}}},
      {"a stamp going back gives no time", "{QTtext}[0:00:05]A\n[0:00:02]B\n[0:00:06]\n", 6.0, {{2, 4, "B"}}},
      {"byte-order mark and lower case", "\xEF\xBB\xBF  {qttext}[0:00:00]ü\n[0:00:01]\n", 1.0, {{0, 1, "ü"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTTextDocument document;
    ASSERT_TRUE(QTTextDocument::Parse(c.text, document));
    EXPECT_NEAR(document.duration, c.duration, 1e-9);
    ASSERT_EQ(document.samples.size(), c.samples.size());
    for (size_t i = 0; i < c.samples.size(); ++i) {
      EXPECT_NEAR(document.samples[i].start, c.samples[i].start, 1e-9) << i;
      EXPECT_NEAR(document.samples[i].duration, c.samples[i].duration, 1e-9) << i;
      EXPECT_EQ(document.samples[i].text, c.samples[i].text) << i;
    }
  }
}

TEST(QTTextDocument, TextBoxAndLanguage) {
  QTTextDocument document;
  ASSERT_TRUE(
      QTTextDocument::Parse("{QTtext}{textBox:10,20,70,340}{language:3}[0:00:00]a\n[0:00:01]\n", document));
  EXPECT_EQ(document.boxWidth, 320);
  EXPECT_EQ(document.boxHeight, 60);
  EXPECT_EQ(document.language, 3);
  ASSERT_TRUE(QTTextDocument::Parse("{QTtext}{textBox:0,0,-5,x}[0:00:00]a\n[0:00:01]\n", document));
  EXPECT_EQ(document.boxWidth, 160);  // a box that makes no sense keeps the default
  EXPECT_EQ(document.boxHeight, 48);
}

TEST(QTTextDocument, WhatIsNotADocument) {
  const char* texts[] = {
      "",
      "Dear reader, [00:00:01] is a time.",          // no header
      "{QTtext}{font:Geneva}\nno stamps at all\n",   // nothing gives it a length
      "{QTtext}[00:00:00]only a start\n",            // a length of 0
      "{QTtext}[99999999999999:00:00]x\n[0:0:1]\n",  // the first "stamp" is text, the sample is 1 s
  };
  for (size_t i = 0; i + 1 < std::size(texts); ++i) {
    QTTextDocument document;
    EXPECT_FALSE(QTTextDocument::Parse(texts[i], document)) << i;
  }
  QTTextDocument document;
  ASSERT_TRUE(QTTextDocument::Parse(texts[std::size(texts) - 1], document));
  ASSERT_EQ(document.samples.size(), 1u);
  EXPECT_EQ(document.samples[0].start, 0);
  EXPECT_EQ(document.samples[0].text, "[99999999999999:00:00]x");
  EXPECT_FALSE(QTTextDocument::HasHeader("QTtext"));
  EXPECT_TRUE(QTTextDocument::HasHeader("\n\t{QTTEXT}"));
}

// Boxes whose edges lie near the ends of the number range: a distance that no 16-bit box holds, or
// that a subtraction of the edges would overflow, keeps the default box; edges far out whose
// distance is small still give that distance.
TEST(QTTextDocument, TextBoxEdgesAtTheLimitsOfTheRange) {
  struct Case {
    const char* box;
    int32_t width;
    int32_t height;
  };
  const Case cases[] = {
      {"0,-9223372036854775808,10,9223372036854775807", 160, 48},
      {"-9223372036854775808,0,9223372036854775807,10", 160, 48},
      {"-9223372036854775808,-9223372036854775808,9223372036854775807,9223372036854775807", 160, 48},
      {"0,-99999999999999999999,10,99999999999999999999", 160, 48},  // read as the range's ends
      {"0,-1,10,9223372036854775807", 160, 48},
      {"0,9223372036854775800,10,9223372036854775807", 7, 10},
      {"-9223372036854775808,-9223372036854775808,-9223372036854775798,-9223372036854775805", 3, 10},
      {"-40,-20,-10,-5", 15, 30},
      {"0,0,32767,32767", 32767, 32767},
      {"0,0,32768,10", 160, 48},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    QTTextDocument document;
    ASSERT_TRUE(QTTextDocument::Parse("{QTtext}{textBox:" + std::string(c.box) + "}[0:00:00]a\n[0:00:01]\n",
                                      document));
    EXPECT_EQ(document.boxWidth, c.width);
    EXPECT_EQ(document.boxHeight, c.height);
  }
}

// Texts made of many brackets that are never closed (as a damaged or hostile file holds) read as
// the rules say: what opens no stamp or descriptor is text. Their size is moderate here; the time
// they take grows with their length alone (bench_qttext measures it).
TEST(QTTextDocument, UnclosedBracketsAreText) {
  const size_t n = 200000;
  const std::string squares(n, '[');
  const std::string braces(n, '{');
  std::string mixed;
  for (size_t k = 0; k < n / 2; ++k) mixed += "[{";
  struct Sample {
    double start;
    double duration;
    std::string text;
  };
  struct LongCase {
    const char* name;
    std::string text;
    double duration;
    std::vector<Sample> samples;
  };
  const std::string tooLong = "[0:00:01" + std::string(40, ' ') + "]";
  const std::vector<LongCase> cases = {
      {"open squares", "{QTtext}[0:00:00]" + squares + "\n[0:00:01]\n", 1.0, {{0, 1, squares}}},
      {"open braces", "{QTtext}[0:00:00]" + braces + "\n[0:00:01]\n", 1.0, {{0, 1, braces}}},
      {"open squares and braces", "{QTtext}[0:00:00]" + mixed + "\n[0:00:01]\n", 1.0, {{0, 1, mixed}}},
      // The first "{" is a descriptor up to the one "}", whatever it holds.
      {"braces closed once at the end",
       "{QTtext}[0:00:00]a" + braces + "}b\n[0:00:01]\n",
       1.0,
       {{0, 1, "ab"}}},
      // The "[" right before a stamp's digits begins it; the ones before it are text.
      {"squares before a stamp",
       "{QTtext}[0:00:00]x" + squares + "0:00:02]\n[0:00:03]\n",
       3.0,
       {{0, 2, "x" + squares.substr(1)}, {2, 1, ""}}},
      // A "]" further than the longest stamp does not close the "[".
      {"stamp too long", "{QTtext}[0:00:00]" + tooLong + "\n[0:00:02]\n", 2.0, {{0, 2, tooLong}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTTextDocument document;
    ASSERT_TRUE(QTTextDocument::Parse(c.text, document));
    EXPECT_NEAR(document.duration, c.duration, 1e-9);
    ASSERT_EQ(document.samples.size(), c.samples.size());
    for (size_t i = 0; i < c.samples.size(); ++i) {
      EXPECT_NEAR(document.samples[i].start, c.samples[i].start, 1e-9) << i;
      EXPECT_NEAR(document.samples[i].duration, c.samples[i].duration, 1e-9) << i;
      EXPECT_TRUE(document.samples[i].text == c.samples[i].text) << i;
    }
  }
}
