// The runtime's date values and clock: a date is the classic double, whole days since
// 30 December 1899 with the time of day as the fraction (0.5 is noon). Before that day the
// whole part counts back and the fraction still runs forward (-1.25 is 29 December 1899, 06:00).
//
//   runtime::Format(runtime::Now(), "hh:mm")  -> "14:05"   (see runtime/format.h)
//
// Now, Date and Time read the local time of the machine, to the second; Timer also gives the
// fraction of the second. Tests can pin the clock (runtime/testing_clock.h).
#pragma once

#include <compare>

namespace runtime {

struct DateTime {
  double serial = 0;

  constexpr DateTime() = default;
  constexpr explicit DateTime(double value) : serial(value) {}
  friend constexpr auto operator<=>(const DateTime&, const DateTime&) = default;
};

enum VbDayOfWeek : int {
  rtUseSystemDayOfWeek = 0,  // Sunday, as the U.S. English settings have it
  rtSunday = 1,
  rtMonday = 2,
  rtTuesday = 3,
  rtWednesday = 4,
  rtThursday = 5,
  rtFriday = 6,
  rtSaturday = 7,
};

DateTime Now();
DateTime Date();  // today at midnight
DateTime Time();  // the time of day on 30 December 1899
double Timer();   // seconds since midnight, with their fraction

// Months and days beyond their range carry over (month 13 is January of the next year, day 0
// the last day of the month before); years 0 to 29 are 2000 to 2029, 30 to 99 are 1930 to 1999.
// A date outside the years 100 to 9999 raises kErrInvalidProcedureCall.
DateTime DateSerial(int year, int month, int day);
// Hours, minutes and seconds beyond their range carry over into the next unit.
DateTime TimeSerial(int hour, int minute, int second);

// Parts of a date, its time of day rounded to the second.
int Year(DateTime date);
int Month(DateTime date);  // 1..12
int Day(DateTime date);    // 1..31
int Hour(DateTime date);   // 0..23
int Minute(DateTime date);
int Second(DateTime date);
// 1..7, counted from first_day (Sunday is 1 by default).
int Weekday(DateTime date, VbDayOfWeek first_day = rtSunday);

}  // namespace runtime
