/*
 * Exercises a calendar date that counts local seconds from midnight on 1 January 1904, negative
 * before that. MakeDate builds a date through the field setters and ExpectFields reads it back
 * through the getters, so the tests can compare fields and total in both directions. Further tests
 * cover fractions, out-of-range fields, the printed forms and ParseDate, which has to read back
 * what the short date prints.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <string>

#include "platform/core/Date.h"
#include "platform/core/Text.h"

using platform::Date;

namespace {

struct Fields {
  int32_t year, month, day, hour, minute, second;
};

// Starts from midnight on 1 January 1904 rather than the current time, which clears the fraction
// of a second too. Year, month and day are set in that order because a setter rolls an impossible
// date over: with the day still at 1 no month can overflow, and 29 February is set only once its
// leap year is in place.
Date MakeDate(const Fields& f) {
  Date d;
  d.SetTotalSeconds(0);
  d.SetYear(f.year);
  d.SetMonth(f.month);
  d.SetDay(f.day);
  d.SetHour(f.hour);
  d.SetMinute(f.minute);
  d.SetSecond(f.second);
  return d;
}

// Uses EXPECT, so one wrong field does not hide the others; the last argument names the case in
// the failure message.
void ExpectFields(const Date& d, const Fields& f, const std::string& what) {
  EXPECT_EQ(d.Year(), f.year) << what;
  EXPECT_EQ(d.Month(), f.month) << what;
  EXPECT_EQ(d.Day(), f.day) << what;
  EXPECT_EQ(d.Hour(), f.hour) << what;
  EXPECT_EQ(d.Minute(), f.minute) << what;
  EXPECT_EQ(d.Second(), f.second) << what;
}

}  // namespace

TEST(Date, ZeroTotalSecondsIsMidnightFirstOfJanuary1904) {
  Date d;
  d.SetTotalSeconds(0);
  ExpectFields(d, {1904, 1, 1, 0, 0, 0}, "epoch");
  // Weekdays count from Sunday as 1, which makes Friday 6.
  EXPECT_EQ(d.DayOfWeek(), 6);  // a Friday
  EXPECT_EQ(d.DayOfYear(), 1);
  EXPECT_EQ(d.SQLDateTime(), "1904-01-01 00:00:00");
}

TEST(Date, KnownTotalSeconds) {
  struct Case {
    Fields fields;
    double total;
  };
  const Case cases[] = {
      {{1970, 1, 1, 0, 0, 0}, 2082844800.0},  // the familiar offset between the two epochs
      {{1903, 12, 31, 23, 59, 59}, -1.0},
      {{1904, 1, 2, 0, 0, 0}, 86400.0},
      {{1905, 1, 1, 0, 0, 0}, 366.0 * 86400},  // 1904 is a leap year
  };
  for (const auto& c : cases) {
    // Checked both ways, fields to total here and total to fields below. 1970 lies 24107 days
    // after the epoch, and 24107 * 86400 = 2082844800.
    EXPECT_DOUBLE_EQ(MakeDate(c.fields).TotalSeconds(), c.total) << c.fields.year;
    Date d;
    d.SetTotalSeconds(c.total);
    ExpectFields(d, c.fields, std::to_string(c.total));
  }
}

TEST(Date, TotalSecondsRoundTripsBeforeAndAfter1970AndAcrossDaylightSaving) {
  // Besides both ends of the four-digit years, the list has times that US or European clocks skip
  // in March or repeat in autumn, and the first second past a signed 32-bit time_t in 2038. None
  // of them may shift by an hour or wrap.
  const Fields cases[] = {
      {1850, 6, 15, 12, 30, 45},  {1900, 2, 28, 23, 59, 59}, {1904, 2, 29, 1, 2, 3},
      {1969, 12, 31, 23, 59, 59}, {1970, 1, 1, 0, 0, 1},     {2000, 2, 29, 12, 0, 0},
      {2026, 3, 8, 2, 30, 0},     {2026, 3, 29, 2, 30, 0},   {2026, 10, 25, 2, 30, 0},
      {2026, 11, 1, 1, 30, 0},    {2038, 1, 19, 3, 14, 8},   {2100, 2, 28, 6, 7, 8},
      {9999, 12, 31, 23, 59, 59}, {1, 1, 1, 0, 0, 0},
  };
  for (const auto& f : cases) {
    const Date made = MakeDate(f);
    const std::string what = made.SQLDateTime();
    ExpectFields(made, f, what);
    Date back;
    back.SetTotalSeconds(made.TotalSeconds());
    ExpectFields(back, f, what);
    EXPECT_EQ(back.TotalSeconds(), made.TotalSeconds()) << what;
  }
  // Local seconds: every day has 86400 of them, also the days that change the clock.
  const Fields dstDays[][2] = {{{2026, 3, 7, 12, 0, 0}, {2026, 3, 9, 12, 0, 0}},
                               {{2026, 3, 28, 12, 0, 0}, {2026, 3, 30, 12, 0, 0}},
                               {{2026, 10, 24, 12, 0, 0}, {2026, 10, 26, 12, 0, 0}}};
  for (const auto& pair : dstDays) {
    EXPECT_DOUBLE_EQ(MakeDate(pair[1]).TotalSeconds() - MakeDate(pair[0]).TotalSeconds(), 2 * 86400.0);
  }
}

TEST(Date, FractionsOfSecondsAreKept) {
  Date d;
  d.SetTotalSeconds(100.25);
  EXPECT_DOUBLE_EQ(d.TotalSeconds(), 100.25);
  EXPECT_EQ(d.Minute(), 1);
  EXPECT_EQ(d.Second(), 40);
  // Changing a field moves the total by whole seconds, 100.25 to 160.25, and keeps the quarter.
  d.SetMinute(2);
  EXPECT_DOUBLE_EQ(d.TotalSeconds(), 160.25);
  // Rounding goes down, not towards zero, so the fields show the last second of 1903.
  d.SetTotalSeconds(-0.5);  // half a second before 1904
  ExpectFields(d, {1903, 12, 31, 23, 59, 59}, "-0.5");
}

TEST(Date, DefaultIsNowInLocalTime) {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  const Date now;
  const Date expected = MakeDate(
      {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec});
  EXPECT_NEAR(now.TotalSeconds(), expected.TotalSeconds(), 2.0);
}

TEST(Date, SettersNormaliseOutOfRangeFields) {
  // The steps build on one another, each starting from the date the last one left, so their order
  // matters.
  Date d = MakeDate({2024, 1, 31, 10, 0, 0});
  d.SetMonth(13);
  ExpectFields(d, {2025, 1, 31, 10, 0, 0}, "month 13");
  d.SetDay(0);
  ExpectFields(d, {2024, 12, 31, 10, 0, 0}, "day 0");
  // February 2024 has 29 days, so day 31 becomes 31 - 29 = 2 March.
  d.SetMonth(2);  // 31 February rolls into March
  ExpectFields(d, {2024, 3, 2, 10, 0, 0}, "Feb 31");
  d.SetHour(24);
  ExpectFields(d, {2024, 3, 3, 0, 0, 0}, "hour 24");
  d.SetMinute(-1);
  ExpectFields(d, {2024, 3, 2, 23, 59, 0}, "minute -1");
  d.SetDayOfYear(60);
  ExpectFields(d, {2024, 2, 29, 23, 59, 0}, "day of year 60");
  EXPECT_EQ(d.DayOfYear(), 60);
  EXPECT_EQ(d.DayOfWeek(), 5);  // Thursday
  // The week begins on Sunday, so this goes back four days from Thursday the 29th, not on to the
  // next Sunday.
  d.SetDayOfWeek(1);
  ExpectFields(d, {2024, 2, 25, 23, 59, 0}, "Sunday of that week");
}

TEST(Date, SetTotalSecondsRejectsNonFiniteValues) {
  Date d;
  d.SetTotalSeconds(std::nan(""));
  // The date held the current time before, so zero shows that NaN resets it instead of being
  // ignored.
  EXPECT_EQ(d.TotalSeconds(), 0);
  d.SetTotalSeconds(1e300);
  EXPECT_GT(d.Year(), 100000);  // clamped far in the future, fields still valid
  EXPECT_GE(d.Month(), 1);
  d.SetTotalSeconds(-HUGE_VAL);
  EXPECT_LT(d.Year(), -100000);
}

TEST(Date, TextForms) {
  struct Case {
    Fields fields;
    const char *longDate, *shortDate, *abbreviated, *longTime, *shortTime, *sqlDateTime;
  };
  // Hours are on a twelve-hour clock where midnight and noon both show 12. The short date pads
  // month and day to two digits; the long and abbreviated forms do not pad the day.
  const Case cases[] = {
      {{2026, 12, 17, 15, 4, 5},
       "Thursday, December 17, 2026",
       "12/17/26",
       "Thu, Dec 17, 2026",
       "3:04:05 PM",
       "3:04 PM",
       "2026-12-17 15:04:05"},
      {{2006, 12, 16, 0, 0, 0},
       "Saturday, December 16, 2006",
       "12/16/06",
       "Sat, Dec 16, 2006",
       "12:00:00 AM",
       "12:00 AM",
       "2006-12-16 00:00:00"},
      {{1904, 1, 1, 12, 30, 0},
       "Friday, January 1, 1904",
       "01/01/04",
       "Fri, Jan 1, 1904",
       "12:30:00 PM",
       "12:30 PM",
       "1904-01-01 12:30:00"},
      {{1850, 7, 4, 23, 59, 59},
       "Thursday, July 4, 1850",
       "07/04/50",
       "Thu, Jul 4, 1850",
       "11:59:59 PM",
       "11:59 PM",
       "1850-07-04 23:59:59"},
  };
  for (const auto& c : cases) {
    const Date d = MakeDate(c.fields);
    EXPECT_EQ(d.LongDate(), c.longDate);
    EXPECT_EQ(d.ShortDate(), c.shortDate);
    EXPECT_EQ(d.AbbreviatedDate(), c.abbreviated);
    EXPECT_EQ(d.LongTime(), c.longTime);
    EXPECT_EQ(d.ShortTime(), c.shortTime);
    EXPECT_EQ(d.SQLDateTime(), c.sqlDateTime);
    EXPECT_EQ(d.SQLDate(), std::string(c.sqlDateTime).substr(0, 10));
  }
}

TEST(Date, ParseDateAcceptsTheSystemForms) {
  struct Case {
    const char* text;
    Fields fields;
  };
  // With two digits, 68 means 2068 and 69 means 1969, so the century changes between them.
  const Case cases[] = {
      {"12/17/26", {2026, 12, 17, 0, 0, 0}},
      {"12/17/2026", {2026, 12, 17, 0, 0, 0}},
      {"1/5/1960", {1960, 1, 5, 0, 0, 0}},
      {"Thursday, December 17, 2026", {2026, 12, 17, 0, 0, 0}},
      {"Thu, Dec 17, 2026", {2026, 12, 17, 0, 0, 0}},
      {"thu 12/17/26", {2026, 12, 17, 0, 0, 0}},
      {"Dec 17, 2026", {2026, 12, 17, 0, 0, 0}},
      {"Sept. 3 1999", {1999, 9, 3, 0, 0, 0}},
      {"17 December 2026", {2026, 12, 17, 0, 0, 0}},
      {"2026-12-17", {2026, 12, 17, 0, 0, 0}},
      {"  1899-1-5  ", {1899, 1, 5, 0, 0, 0}},
      {"2026-12-17 15:04:05", {2026, 12, 17, 15, 4, 5}},
      {"12/17/26 3:04 PM", {2026, 12, 17, 15, 4, 0}},
      {"12/17/26 12:15 am", {2026, 12, 17, 0, 15, 0}},
      {"2/29/2024", {2024, 2, 29, 0, 0, 0}},
      {"12/17/68", {2068, 12, 17, 0, 0, 0}},
      {"12/17/69", {1969, 12, 17, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    // Starts as the current time, so the midnight expected for texts without a time shows that
    // parsing overwrites the time of day as well.
    Date d;
    ASSERT_TRUE(platform::ParseDate(c.text, d)) << c.text;
    ExpectFields(d, c.fields, c.text);
  }
}

TEST(Date, ParseDateRejectsGarbageAndLeavesTheResultAlone) {
  const char* bad[] = {"",
                       "   ",
                       "garbage",
                       "13/01/2026",
                       "2/30/2026",
                       "2/29/2025",
                       "2026-12-17x",
                       "December 32, 2026",
                       "Foo 17, 2026",
                       "12/17",
                       "2026-12-17 25:00",
                       "12/17/26 0:30 PM",
                       "12/17/2026 12:61",
                       "0/10/2026",
                       "12//2026"};
  for (const char* text : bad) {
    Date d;
    d.SetTotalSeconds(12345.5);
    EXPECT_FALSE(platform::ParseDate(text, d)) << text;
    EXPECT_EQ(d.TotalSeconds(), 12345.5) << text;
  }
}

TEST(Date, DisplayFormOfAClipDateParsesBackToTheSameDay) {
  // A clip shows its date as the weekday's first three letters, a blank and the short date.
  for (const Fields& f :
       {Fields{2026, 12, 17, 9, 8, 7}, Fields{1999, 1, 1, 0, 0, 0}, Fields{1970, 6, 30, 23, 0, 0}}) {
    const Date d = MakeDate(f);
    // Gives for instance "Thu 12/17/26". The time of day is not in the text, so it comes back as
    // midnight; the years chosen, 2026, 1999 and 1970, survive being cut to two digits.
    const std::string shown = platform::Left(d.LongDate(), 3) + " " + d.ShortDate();
    Date parsed;
    ASSERT_TRUE(platform::ParseDate(shown, parsed)) << shown;
    ExpectFields(parsed, {f.year, f.month, f.day, 0, 0, 0}, shown);
  }
}
