// The proleptic Gregorian calendar on the runtime's date serials.
#pragma once

#include <cstdint>

#include "runtime/date_time.h"

namespace runtime::internal {

struct DateParts {
  int year = 1899;
  int month = 12;
  int day = 30;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int weekday = 6;        // 0 Sunday .. 6 Saturday
  int day_of_year = 364;  // 1..366
};

// Days between 1 January 1970 and the date (negative before it).
int64_t days_from_civil(int64_t year, unsigned month, unsigned day);
void civil_from_days(int64_t days, int64_t& year, unsigned& month, unsigned& day);

// Whole days of the serial's date since 1 January 1970, and the seconds of its time of day
// (rounded to the second; a time that rounds to midnight moves to the next day).
void split_serial(double serial, int64_t& days, int& seconds);
DateParts date_parts(DateTime date);
// The serial of a day (days since 1 January 1970) at a time of day in seconds.
double serial_of(int64_t days, double seconds);

}  // namespace runtime::internal
