// Number masks, the seven duration styles, file sizes, series names and unique names.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>

#include "platform/core/Clock.h"
#include "platform/core/Date.h"
#include "platform/core/FolderItem.h"
#include "platform/core/Text.h"
#include "services/Globals.h"
#include "support/TestEnvironment.h"

namespace {

TEST(FormatTest, MasksWriteNumbersAsTheirCharactersSay) {
  struct Case {
    double value;
    const char* mask;
    const char* expected;
  };
  const Case cases[] = {
      // "#" alone: significant digits only, nothing for zero.
      {0, "#", ""},
      {512, "#", "512"},
      {0.4, "#", ""},
      {0.5, "#", "1"},  // halves go away from zero
      {123456789012.0, "#", "123456789012"},
      {-5, "#", "-5"},
      {-0.4, "#", ""},  // rounds to zero: no sign
      // "0": always a digit; integer positions are a minimum.
      {7, "00", "07"},
      {123, "00", "123"},
      {5.46, "00", "05"},
      {42.7, "00", "43"},
      {2, "00\\:", "02:"},
      {13.3, "##", "13"},
      // Fractions: rounded to the positions, trailing zeros dropped down to the last "0".
      {1.5, "#.#0", "1.50"},
      {3000000.0 / 1048576.0, "#.#0", "2.86"},
      {5.46, "##.#", "5.5"},
      {5.0, "##.#\\s", "5s"},
      {42.7, "##.#\\s", "42.7s"},
      {0.5, "##.#", "0.5"},
      {0, "##.#\\s", "0s"},
      {0, "##.0\\s\\e\\c", "0.0sec"},
      {0.5, "00.0\\s", "00.5s"},
      {5.46, "00.000", "05.460"},
      {5.46, "00.00", "05.46"},
      {9.999, "0.00", "10.00"},
      {2.675, "0.00", "2.68"},  // as the number reads, not as its binary neighbour lies
      {0.125, "0.00", "0.13"},
      {-0.125, "0.00", "-0.13"},
      {1.85, "0.00", "1.85"},
      {12.5, ".00", "12.50"},
      {0.5, ".00", ".50"},
      {-0.5, ".00", "-.50"},
      {-12.5, ".00", "-12.50"},
      {-3.25, "00.0", "-03.3"},
      // Sections: above, below and equal to zero; an empty section writes nothing.
      {1, "##\\h\\ ; ;", "1h "},
      {100, "##\\h\\ ; ;", "100h "},
      {0, "##\\h\\ ; ;", ""},
      {-3, "##\\h\\ ; ;", " "},
      {-5, "#;(#)", "(5)"},
      {0, "#;(#);zero", "zero"},
      {0, "#;(#)", ""},
      {4, "\\;#", ";4"},
      // Signs, grouping, percent, literals.
      {3, "+#", "+3"},
      {-2, "+#", "-2"},
      {0, "+#", "+"},
      {-2, "-#", "-2"},
      {2, "-#", "2"},
      {1234567, "#,##0", "1,234,567"},
      {12, "#,##0", "12"},
      {0, "#,##0", "0"},
      {0.256, "#%", "26%"},
      {5, "\\#0", "#5"},
      {5, "0 \xC2\xB5s", "5 \xC2\xB5s"},
      {5, "0\\\xC2\xB5", "5\xC2\xB5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("value ") + std::to_string(c.value) + " mask " + c.mask);
    EXPECT_EQ(Globals::Format(c.value, c.mask), c.expected);
  }
  // Values that are no numbers never reach the digits.
  EXPECT_FALSE(Globals::Format(std::nan(""), "00.0").empty());
  EXPECT_FALSE(Globals::Format(INFINITY, "#").empty());
}

// Keeps the module settings that the time styles read, and puts them back afterwards.
class TimeFormatTest : public testing::Test {
 protected:
  void SetUp() override {
    savedFps_ = Globals::outFPS;
    savedFrames_ = Globals::DisplayTimeInFrames;
    Globals::outFPS = 30;
    Globals::DisplayTimeInFrames = false;
  }
  void TearDown() override {
    Globals::outFPS = savedFps_;
    Globals::DisplayTimeInFrames = savedFrames_;
  }

 private:
  int32_t savedFps_ = 30;
  bool savedFrames_ = false;
};

TEST_F(TimeFormatTest, EveryStyleWritesTheWorkedExamples) {
  struct Case {
    double seconds;
    const char* byStyle[7];
  };
  const Case cases[] = {
      {3725.46,
       {"1h 2m 5.5s", "[01:02:05.460]\r", "1hrs 2min 5.5sec", "1h 2m 05.5s", "01:02:05", "01:02:05.46",
        "01:02:05:13 "}},
      // Style 7 writes the minutes whenever it writes hours: "02:05:05" would read as minutes.
      {7205.2,
       {"2h 5.2s", "[02:00:05.200]\r", "2hrs 5.2sec", "2h 05.2s", "02:00:05", "02:00:05.20", "02:00:05:05 "}},
      {42.7, {"42.7s", "[00:00:42.700]\r", "42.7sec", "42.7s", "00:00:43", "00:00:42.70", "42:21 "}},
      {60, {"1m 0s", "[00:01:00.000]\r", "1min 0.0sec", "1m 00.0s", "00:01:00", "00:01:00.00", "01:00:00 "}},
      {0.5, {"0.5s", "[00:00:00.500]\r", "0.5sec", "00.5s", "00:00:01", "00:00:00.50", "00:15 "}},
      {3605.46,
       {"1h 5.5s", "[01:00:05.460]\r", "1hrs 5.5sec", "1h 05.5s", "01:00:05", "01:00:05.46", "01:00:05:13 "}},
      {360000,
       {"100h 0s", "[100:00:00.000]\r", "100hrs 0.0sec", "100h 00.0s", "100:00:00", "100:00:00.00",
        "100:00:00:00 "}},
  };
  for (const Case& c : cases) {
    for (int32_t style = 1; style <= 7; ++style) {
      SCOPED_TRACE(std::to_string(c.seconds) + " s, style " + std::to_string(style));
      EXPECT_EQ(Globals::FormatTotalTime(c.seconds, style, false), c.byStyle[style - 1]);
    }
  }
}

TEST_F(TimeFormatTest, RoundingToSixtyCarriesOnlyIntoAShownField) {
  struct Case {
    double seconds;
    int32_t style;
    const char* expected;
  };
  const Case cases[] = {
      {119.96, 1, "2m 0s"},  // never "1m 60s"
      {119.96, 3, "2min 0.0sec"},
      {119.96, 4, "2m 00.0s"},
      {59.96, 1, "60s"},  // no minutes shown: nothing to carry into
      {59.96, 4, "60.0s"},
      {59.6, 5, "00:01:00"},  // styles 2, 5 and 6 always show minutes and hours
      {59.9996, 2, "[00:01:00.000]\r"},
      {3599.996, 6, "01:00:00.00"},
      {3599.6, 5, "01:00:00"},
      {3599.96, 1, "60m 0s"},  // no hours shown
      {3659.96, 1, "1h 1m 0s"},
      {7199.96, 4, "2h 00.0s"},
      {59.4, 5, "00:00:59"},
      {119.94, 1, "1m 59.9s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.seconds) + " s, style " + std::to_string(c.style));
    EXPECT_EQ(Globals::FormatTotalTime(c.seconds, c.style, false), c.expected);
  }
}

TEST_F(TimeFormatTest, FramesFollowTheRateAndTheDisplaySetting) {
  Globals::outFPS = 25;
  EXPECT_EQ(Globals::FormatTotalTime(5.92, 7, false), "05:22 ");  // 0.92 / 0.04 lies just below 23
  EXPECT_EQ(Globals::FormatTotalTime(3725.46, 7, false), "01:02:05:11 ");

  Globals::outFPS = 30;
  Globals::DisplayTimeInFrames = true;
  EXPECT_EQ(Globals::FormatTotalTime(42.7, 3, false), "42:21 ");
  EXPECT_EQ(Globals::FormatTotalTime(42.7, 3, true), "42.7sec");
  EXPECT_EQ(Globals::FormatTotalTime(42.7, 2, true), "[00:00:42.700]\r");
  EXPECT_EQ(Globals::FormatTotalTime(42.7, 1, false), "42:21 ");

  Globals::DisplayTimeInFrames = false;
  for (int32_t style : {0, 8, -1, 100}) {
    SCOPED_TRACE(style);
    EXPECT_EQ(Globals::FormatTotalTime(42.7, style, false), "");
    EXPECT_EQ(Globals::FormatTotalTime(42.7, style, true), "");
  }
}

TEST(FormatTest, FileSizesTakeTheUnitTheyStrictlyExceed) {
  struct Case {
    double bytes;
    const char* expected;
  };
  const Case cases[] = {
      {0, "bytes"},           {512, "512bytes"},        {1024, "1024bytes"}, {1025, "1.00KB"},
      {1536, "1.50KB"},       {1048576, "1024.00KB"},   {3000000, "2.86MB"}, {1073741824, "1024.00MB"},
      {1073741825, "1.00GB"}, {5000000000.0, "4.66GB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(Globals::FormatFilesize(c.bytes), c.expected);
  }
}

TEST(FormatTest, IncrementStringCountsUpTheTrailingDigits) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"Take 9", "Take 10"},
      {"Clip 007", "Clip 8"},
      {"Clip 099", "Clip 100"},
      {"12", "13"},
      {"2005", "2006"},
      {"Clip-1", "Clip-2"},  // the minus is text, not a sign
      {"a-9", "a-10"},
      {"000", "1"},
      {"Take", "Take-1"},
      {"Take-1", "Take-2"},
      {"", "-1"},
      {"Take 1 ", "Take 1 -1"},
      {"Z\xC3\xBCrich 41", "Z\xC3\xBCrich 42"},
      {"x99999999999999999999999", "x100000000000000000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Globals::IncrementString(c.text), c.expected);
  }
}

// Fixes the tick counter for one test.
class FixedClock {
 public:
  explicit FixedClock(int64_t micros) {
    platform::SetClockForTesting([micros] { return micros; });
  }
  ~FixedClock() { platform::ResetClockForTesting(); }
};

TEST(FormatTest, UniqueIdIsTheShortDateAndTheLastTickDigits) {
  const std::string date = platform::ReplaceAll(platform::Date().ShortDate(), "/", "");
  {
    FixedClock clock(1234LL * 1000000 + 80350000);  // 78861 ticks
    EXPECT_EQ(Globals::GetUniqueIDString(), date + "-8861");
  }
  {
    FixedClock clock(1000000);  // 60 ticks: fewer than four digits are all kept
    EXPECT_EQ(Globals::GetUniqueIDString(), date + "-60");
  }
  EXPECT_TRUE(std::regex_match(Globals::GetUniqueIDString(), std::regex("[0-9]+-[0-9]{1,4}")));
}

TEST(FormatTest, FileNameIsMonthDayHourMinuteSecond) {
  auto expected = [] {
    platform::Date d;
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d%02d%02d%02d", d.Month(), d.Day(), d.Hour(), d.Minute(),
                  d.Second());
    return std::string(text);
  };
  const std::string before = expected();
  const std::string name = Globals::GetUniqueFileName();
  const std::string after = expected();
  EXPECT_EQ(name.size(), 10u);
  EXPECT_TRUE(name == before || name == after) << name;
  const double now = Globals::Now();
  EXPECT_NEAR(now, platform::Date().TotalSeconds(), 2.0);
  EXPECT_GT(now, 3.5e9);  // after 2014, counted from 1904
}

TEST(FormatTest, UniqueNamesSkipFilesThatExistAndNamesAlreadyGiven) {
  platform::FolderItemPtr folder = platform::FolderItem::FromPath(tessatest::MakeTempFolder("unique"));
  ASSERT_TRUE(folder && folder->Exists());
  auto touch = [&](const std::string& name) { ASSERT_TRUE(folder->Child(name)->CreateBinaryFile()); };

  FixedClock clock(80350000);  // every plain ID is now the same
  const std::string core = Globals::GetUniqueIDString();
  touch("tpnar_" + core + ".mov");
  EXPECT_EQ(Globals::GetUniqueIDString(folder, "tpnar_", ".mov"), core + "-2");
  // Handed out but not yet made: still not given twice.
  EXPECT_EQ(Globals::GetUniqueIDString(folder, "tpnar_", ".mov"), core + "-3");
  touch("tpnar_" + core + "-4.mov");
  EXPECT_EQ(Globals::GetUniqueIDString(folder, "tpnar_", ".mov"), core + "-5");
  // Another prefix is another name.
  EXPECT_EQ(Globals::GetUniqueIDString(folder, "take_", ".mov"), core);

  // Date-and-time names: two captures within one second get two files.
  const std::string first = Globals::GetUniqueFileName(folder, "CAP_", ".mov");
  touch("CAP_" + first + ".mov");
  const std::string second = Globals::GetUniqueFileName(folder, "CAP_", ".mov");
  EXPECT_NE(first, second);
  EXPECT_FALSE(folder->Child("CAP_" + second + ".mov")->Exists());
  EXPECT_TRUE(std::regex_match(second, std::regex("[0-9]{10}(-[0-9]+)?")));
}

}  // namespace
