#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// A calendar date and time of day in local time, as the framework's Date class offers it.
// Value type. A default-constructed Date holds the present moment. Setting a field recomputes the
// others (setting Month to 13 rolls into the next year, Day 0 is the last day of the previous month).
class Date {
 public:
  Date();  // now, local time

  // Seconds since midnight at the start of 1 January 1904 in local time; fractions are kept.
  double TotalSeconds() const;
  void SetTotalSeconds(double seconds);

  int32_t Year() const;
  void SetYear(int32_t v);
  int32_t Month() const;  // 1..12
  void SetMonth(int32_t v);
  int32_t Day() const;  // 1..31
  void SetDay(int32_t v);
  int32_t Hour() const;  // 0..23
  void SetHour(int32_t v);
  int32_t Minute() const;
  void SetMinute(int32_t v);
  int32_t Second() const;
  void SetSecond(int32_t v);
  int32_t DayOfWeek() const;     // 1 = Sunday .. 7 = Saturday
  void SetDayOfWeek(int32_t v);  // moves to that weekday within the same Sunday-based week
  int32_t DayOfYear() const;     // 1..366
  void SetDayOfYear(int32_t v);

  std::string LongDate() const;         // "Thursday, December 17, 2026"
  std::string ShortDate() const;        // "12/17/26"
  std::string AbbreviatedDate() const;  // "Thu, Dec 17, 2026"
  std::string LongTime() const;         // "3:04:05 PM"
  std::string ShortTime() const;        // "3:04 PM"
  std::string SQLDate() const;          // "2026-12-17"
  std::string SQLDateTime() const;      // "2026-12-17 15:04:05"

  friend bool operator==(const Date& a, const Date& b) { return a.total_ == b.total_; }

 private:
  void SetFields(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, double second);

  double total_ = 0;  // seconds since 1904-01-01 00:00 local
};

using DatePtr = std::shared_ptr<Date>;

// Reads a date in the short form ("12/17/26", "12/17/2026"), the long or abbreviated form
// ("Thursday, December 17, 2026", "Dec 17, 2026"), ISO "YYYY-MM-DD" (optionally followed by a time
// "hh:mm[:ss]") or "Thu 12/17/26". A leading weekday name is ignored. On success sets result's date
// (time of day 00:00:00 unless given) and returns true; on failure leaves result unchanged.
bool ParseDate(const std::string& text, Date& result);

}  // namespace platform
