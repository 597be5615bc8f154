/*
 * Keeps a moment as one count of wall-clock seconds since 1904 and derives the calendar fields,
 * texts and weekday from it on demand. Getters split the count afresh. The field setters split it,
 * swap one field and recombine through SetFields, which ends in SetTotalSeconds, where the range
 * is enforced. DaysFromCivil and CivilFromDays are inverses that carry both directions. ParseDate
 * uses the same day arithmetic but refuses out-of-range fields instead of rolling them over.
 */
#include "platform/core/Date.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <regex>

#include "platform/core/Text.h"

namespace platform {

// Total seconds are counted on the local wall clock: every calendar day has 86400 seconds and the
// fields follow from the proleptic Gregorian calendar alone, so a date converts to seconds and back
// exactly, before 1970 and across daylight-saving changes alike.

namespace {

constexpr int64_t kSecondsPerDay = 86400;
// Keeps every computation far inside int64 range (about +-300,000 years around 1904).
constexpr double kMaxAbsSeconds = 1e13;

const std::array<const char*, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                 "May",       "June",     "July",     "August",
                                                 "September", "October",  "November", "December"};
// Indexed by DayOfWeek() - 1, so Sunday has to stay first.
const std::array<const char*, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                              "Thursday", "Friday", "Saturday"};

// Built-in division truncates toward zero, which would put moments before 1904 on the wrong day.
// For one second before, -1 / 86400 is 0, while this returns -1, leaving 86399 seconds into the
// previous day.
int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Days from 1970-01-01 to the given civil date (Howard Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // January and February count as the end of the previous year, which puts the leap day last and
  // keeps the other month offsets fixed.
  y -= m <= 2;
  const int64_t era = FloorDiv(y, 400);
  const int64_t yoe = y - era * 400;
  // Day of the year counted from 1 March: 1 March gives 0 and 1 January gives (153 * 10 + 2) / 5 =
  // 306.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // A 400-year era has 146097 days; 719468 is the distance from 0000-03-01 to 1970-01-01.
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int32_t& m, int32_t& d) {
  z += 719468;
  const int64_t era = FloorDiv(z, 146097);
  const int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing by 365. On the last day of an era, 146096 - 100 + 4 -
  // 1 = 145999 gives year 399; without the last term it would give 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = yoe + era * 400;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
  if (m <= 2) ++y;
}

// Equals -24107. Subtract it to turn a 1970-based day number into a 1904-based one, add it to go
// back.
const int64_t kEpoch1904 = DaysFromCivil(1904, 1, 1);

bool IsLeap(int64_t y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month must be 1..12 because it indexes the table; ParseDate tests that first.
int32_t DaysInMonth(int64_t y, int32_t m) {
  static const int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

struct Fields {
  int64_t year;
  int32_t month, day, hour, minute, second;
  // In [0, 1) before 1904 too, because Split rounds down.
  double fraction;
  int64_t days;  // since 1904-01-01
};

// Splits a count into fields. For -0.5 the whole part is -1 and the fraction 0.5, which gives day
// -1 and 86399 seconds: 23:59:59.5 on 31 December 1903.
Fields Split(double total) {
  Fields f{};
  const double whole = std::floor(total);
  const auto secs = static_cast<int64_t>(whole);
  f.fraction = total - whole;
  f.days = FloorDiv(secs, kSecondsPerDay);
  int64_t rest = secs - f.days * kSecondsPerDay;
  f.hour = static_cast<int32_t>(rest / 3600);
  f.minute = static_cast<int32_t>(rest / 60 % 60);
  f.second = static_cast<int32_t>(rest % 60);
  CivilFromDays(f.days + kEpoch1904, f.year, f.month, f.day);
  return f;
}

double ClampTotal(double seconds) {
  // NaN would pass through std::clamp unchanged, and converting it to an integer in Split is
  // undefined; it becomes the start of 1904 instead.
  if (std::isnan(seconds)) return 0;
  return std::clamp(seconds, -kMaxAbsSeconds, kMaxAbsSeconds);
}

// Text beyond 127 characters is cut. The arguments travel as C varargs, so their types must match
// the format exactly; hence the casts to long long at the callers.
std::string Format(const char* fmt, auto... args) {
  char buf[128];
  std::snprintf(buf, sizeof buf, fmt, args...);
  return buf;
}

std::string TwelveHour(const Fields& f, bool withSeconds) {
  // Hours 0 and 12 both show as 12: 0 is 12 AM, 12 is 12 PM and 13 is 1 PM.
  const int32_t h = f.hour % 12 == 0 ? 12 : f.hour % 12;
  const char* suffix = f.hour < 12 ? "AM" : "PM";
  return withSeconds ? Format("%d:%02d:%02d %s", h, f.minute, f.second, suffix)
                     : Format("%d:%02d %s", h, f.minute, suffix);
}

std::string YearText(int64_t y) {
  // The sign is written apart because the width would count it: year -5 becomes "-0005", not
  // "-005".
  return y < 0 ? Format("-%04lld", static_cast<long long>(-y)) : Format("%04lld", static_cast<long long>(y));
}

}  // namespace

Date::Date() {
  // The clock is read once, so date and time cannot come from either side of midnight.
  const QDateTime now = QDateTime::currentDateTime();
  const QDate d = now.date();
  const QTime t = now.time();
  SetFields(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second() + t.msec() / 1000.0);
}

double Date::TotalSeconds() const {
  return total_;
}
void Date::SetTotalSeconds(double seconds) {
  total_ = ClampTotal(seconds);
}

void Date::SetFields(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, double second) {
  // Out-of-range months roll into neighbouring years; days, hours, minutes and seconds simply add up.
  const int64_t m0 = static_cast<int64_t>(month) - 1;
  // Month 13 gives m0 = 12, so next year's month 1; month 0 gives m0 = -1, so last year's month
  // 12.
  const int64_t y = static_cast<int64_t>(year) + FloorDiv(m0, 12);
  const int64_t m = m0 - FloorDiv(m0, 12) * 12 + 1;
  // Counts from the first of the month, so day 0 is the last day of the month before and 31 April
  // becomes 1 May.
  const int64_t days = DaysFromCivil(y, m, 1) - kEpoch1904 + (static_cast<int64_t>(day) - 1);
  // Computed in double, so that large hour or minute values cannot overflow an integer.
  const double total = static_cast<double>(days) * kSecondsPerDay + static_cast<double>(hour) * 3600.0 +
                       static_cast<double>(minute) * 60.0 + second;
  SetTotalSeconds(total);
}

int32_t Date::Year() const {
  return static_cast<int32_t>(Split(total_).year);
}
int32_t Date::Month() const {
  return Split(total_).month;
}
int32_t Date::Day() const {
  return Split(total_).day;
}
int32_t Date::Hour() const {
  return Split(total_).hour;
}
int32_t Date::Minute() const {
  return Split(total_).minute;
}
int32_t Date::Second() const {
  return Split(total_).second;
}

int32_t Date::DayOfWeek() const {
  // 1904-01-01 was a Friday (6).
  const int64_t days = Split(total_).days;
  // Adding 5 puts day 0 on 6, Friday. The floored remainder also holds before 1904: day -1 gives 4
  // + 1 = 5, Thursday.
  return static_cast<int32_t>((days + 5) - FloorDiv(days + 5, 7) * 7) + 1;
}

int32_t Date::DayOfYear() const {
  const Fields f = Split(total_);
  return static_cast<int32_t>(f.days + kEpoch1904 - DaysFromCivil(f.year, 1, 1)) + 1;
}

// 29 February set to a common year becomes 1 March, since SetFields adds days past the month's
// end.
void Date::SetYear(int32_t v) {
  const Fields f = Split(total_);
  SetFields(v, f.month, f.day, f.hour, f.minute, f.second + f.fraction);
}
// The day is not cut to the new month's length: 31 January set to month 2 lands on 3 March in a
// common year. When setting several fields, the order therefore matters.
void Date::SetMonth(int32_t v) {
  const Fields f = Split(total_);
  SetFields(static_cast<int32_t>(f.year), v, f.day, f.hour, f.minute, f.second + f.fraction);
}
void Date::SetDay(int32_t v) {
  const Fields f = Split(total_);
  SetFields(static_cast<int32_t>(f.year), f.month, v, f.hour, f.minute, f.second + f.fraction);
}
void Date::SetHour(int32_t v) {
  const Fields f = Split(total_);
  SetFields(static_cast<int32_t>(f.year), f.month, f.day, v, f.minute, f.second + f.fraction);
}
void Date::SetMinute(int32_t v) {
  const Fields f = Split(total_);
  SetFields(static_cast<int32_t>(f.year), f.month, f.day, f.hour, v, f.second + f.fraction);
}
void Date::SetSecond(int32_t v) {
  const Fields f = Split(total_);
  SetFields(static_cast<int32_t>(f.year), f.month, f.day, f.hour, f.minute, v + f.fraction);
}
// Shifts by whole days, so the time of day stays. Values outside 1..7 reach into neighbouring
// weeks.
void Date::SetDayOfWeek(int32_t v) {
  SetTotalSeconds(total_ + static_cast<double>(static_cast<int64_t>(v) - DayOfWeek()) * kSecondsPerDay);
}
void Date::SetDayOfYear(int32_t v) {
  const Fields f = Split(total_);
  // Treats the value as a day of January and lets it roll over: 32 becomes 1 February.
  SetFields(static_cast<int32_t>(f.year), 1, v, f.hour, f.minute, f.second + f.fraction);
}

std::string Date::LongDate() const {
  const Fields f = Split(total_);
  return Format("%s, %s %d, ", kDayNames[DayOfWeek() - 1], kMonthNames[f.month - 1], f.day) +
         YearText(f.year);
}

std::string Date::AbbreviatedDate() const {
  const Fields f = Split(total_);
  return Format("%.3s, %.3s %d, ", kDayNames[DayOfWeek() - 1], kMonthNames[f.month - 1], f.day) +
         YearText(f.year);
}

std::string Date::ShortDate() const {
  const Fields f = Split(total_);
  // The remainder of a negative year is negative; -5 is brought to 95.
  const int64_t yy = ((f.year % 100) + 100) % 100;
  return Format("%02d/%02d/%02lld", f.month, f.day, static_cast<long long>(yy));
}

std::string Date::LongTime() const {
  return TwelveHour(Split(total_), true);
}
std::string Date::ShortTime() const {
  return TwelveHour(Split(total_), false);
}

std::string Date::SQLDate() const {
  const Fields f = Split(total_);
  return YearText(f.year) + Format("-%02d-%02d", f.month, f.day);
}

std::string Date::SQLDateTime() const {
  const Fields f = Split(total_);
  return SQLDate() + Format(" %02d:%02d:%02d", f.hour, f.minute, f.second);
}

namespace {

// 0 when the word names no month; accepts full names and three-letter abbreviations (any case).
int32_t MonthFromName(const std::string& word) {
  // One or two letters could fit several months, as "ma" and "ju" do.
  if (word.size() < 3) return 0;
  for (size_t i = 0; i < kMonthNames.size(); ++i) {
    const std::string name = kMonthNames[i];
    if (word.size() > name.size()) continue;
    const bool match = TextEquals(word, name.substr(0, word.size()));
    // Either the whole name or its first three letters ("Sept" is also taken).
    if (match && (word.size() == name.size() || word.size() <= 4)) return static_cast<int32_t>(i) + 1;
  }
  return 0;
}

int64_t ExpandYear(const std::string& digits) {
  const int64_t y = std::stoll(digits);
  if (digits.size() > 2) return y;
  // 68 becomes 2068 and 69 becomes 1969. Four digits are taken literally, so "0026" is year 26.
  return y < 69 ? 2000 + y : 1900 + y;  // the POSIX two-digit year window
}

}  // namespace

bool ParseDate(const std::string& text, Date& result) {
  static const std::regex kWeekday(R"(^\s*(sun|mon|tue|wed|thu|fri|sat)[a-z]*\.?,?\s+)",
                                   std::regex::icase | std::regex::ECMAScript);
  static const std::regex kIso(R"(^(-?\d{4})-(\d{1,2})-(\d{1,2}))");
  // The four-digit year comes first in the alternation; otherwise "2026" would match as "20" and
  // leave "26" behind.
  static const std::regex kShort(R"(^(\d{1,2})[/.-](\d{1,2})[/.-](\d{4}|\d{2}))");
  static const std::regex kMonthFirst(R"(^([a-z]+)\.?\s+(\d{1,2}),?\s+(\d{4}|\d{2}))", std::regex::icase);
  static const std::regex kDayFirst(R"(^(\d{1,2})\s+([a-z]+)\.?,?\s+(\d{4}|\d{2}))", std::regex::icase);
  // Anchored at the end, so any text left over after the time makes the parse fail.
  static const std::regex kTime(R"(^(?:[ T]+|,\s*)(\d{1,2}):(\d{2})(?::(\d{2})(\.\d+)?)?\s*(am|pm)?$)",
                                std::regex::icase);

  std::string s = text;
  // Trim blanks at both ends.
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return false;
  s = s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);

  std::smatch m;
  if (std::regex_search(s, m, kWeekday)) s = m.suffix().str();

  int64_t year = 0;
  int32_t month = 0, day = 0;
  if (std::regex_search(s, m, kIso)) {
    year = std::stoll(m[1].str());
    month = std::stoi(m[2].str());
    day = std::stoi(m[3].str());
  } else if (std::regex_search(s, m, kShort)) {
    month = std::stoi(m[1].str());
    day = std::stoi(m[2].str());
    year = ExpandYear(m[3].str());
  } else if (std::regex_search(s, m, kMonthFirst)) {
    month = MonthFromName(m[1].str());
    day = std::stoi(m[2].str());
    year = ExpandYear(m[3].str());
  } else if (std::regex_search(s, m, kDayFirst)) {
    day = std::stoi(m[1].str());
    month = MonthFromName(m[2].str());
    year = ExpandYear(m[3].str());
  } else {
    return false;
  }
  // Also catches the 0 that MonthFromName returns for an unknown word. The month test must precede
  // DaysInMonth.
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;

  int32_t hour = 0, minute = 0;
  double second = 0;
  // The match refers into s, so s must not change between the search and this line.
  const std::string rest = m.suffix().str();
  if (!rest.empty()) {
    std::smatch t;
    if (!std::regex_match(rest, t, kTime)) return false;
    hour = std::stoi(t[1].str());
    minute = std::stoi(t[2].str());
    if (t[3].matched) second = std::stoi(t[3].str());
    if (t[4].matched) second += Val("0" + t[4].str());  // "." whatever the locale
    if (t[5].matched) {
      if (hour < 1 || hour > 12) return false;
      const bool pm = std::tolower(static_cast<unsigned char>(t[5].str()[0])) == 'p';
      // 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes 15.
      hour = hour % 12 + (pm ? 12 : 0);
    }
    if (hour > 23 || minute > 59 || second >= 60) return false;
  }

  Date parsed;
  const int64_t days = DaysFromCivil(year, month, day) - kEpoch1904;
  parsed.SetTotalSeconds(static_cast<double>(days) * kSecondsPerDay + hour * 3600.0 + minute * 60.0 + second);
  result = parsed;
  return true;
}

}  // namespace platform
