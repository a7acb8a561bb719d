/*
 * Converts the runtime's date serials to and from days since 1 January 1970 and civil dates. A
 * serial's whole part counts days from day 0 and its fraction is the time of day. The fraction
 * counts forward from midnight even for negative serials, so serial -1.5 is noon of the day before
 * day 0; split_serial and serial_of keep that rule both ways.
 */
#include "internal/calendar.h"

#include <cmath>

namespace runtime::internal {
namespace {

constexpr int kSecondsPerDay = 86400;
// 30 December 1899, day 0 of the serials, counted from 1 January 1970.
constexpr int64_t kSerialEpoch = -25569;

// Division rounded toward negative infinity, so dates before the epoch land in the lower era:
// floor_div(-1, 400) is -1, where plain division gives 0.
int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

// The civil-date algorithms of Howard Hinnant ("chrono-compatible low-level date algorithms").
int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
  // Starts the counting year in March, so a leap day falls last in it. 1 January 1970 traces to
  // era 4, yoe 369, doy 306 and a result of 0.
  y -= m <= 2;
  const int64_t era = floor_div(y, 400);
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void civil_from_days(int64_t z, int64_t& year, unsigned& month, unsigned& day) {
  z += 719468;
  const int64_t era = floor_div(z, 146097);
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = doy - (153 * mp + 2) / 5 + 1;
  month = mp < 10 ? mp + 3 : mp - 9;
  year = static_cast<int64_t>(yoe) + era * 400 + (month <= 2);
}

void split_serial(double serial, int64_t& days, int& seconds) {
  double whole = std::trunc(serial);
  double fraction = std::fabs(serial - whole);
  long long s = std::llround(fraction * kSecondsPerDay);
  days = static_cast<int64_t>(whole) + kSerialEpoch;
  // Rounding can reach a full day (a fraction of 0.999999 gives 86400), which becomes second 0 of
  // the next day.
  if (s >= kSecondsPerDay) {
    s -= kSecondsPerDay;
    ++days;
  }
  seconds = static_cast<int>(s);
}

DateParts date_parts(DateTime date) {
  int64_t days;
  int seconds;
  split_serial(date.serial, days, seconds);
  int64_t y;
  unsigned m, d;
  civil_from_days(days, y, m, d);
  DateParts parts;
  parts.year = static_cast<int>(y);
  parts.month = static_cast<int>(m);
  parts.day = static_cast<int>(d);
  parts.hour = seconds / 3600;
  parts.minute = seconds / 60 % 60;
  parts.second = seconds % 60;
  parts.weekday = static_cast<int>(((days + 4) % 7 + 7) % 7);  // 1 January 1970 was a Thursday
  parts.day_of_year = static_cast<int>(days - days_from_civil(y, 1, 1)) + 1;
  return parts;
}

double serial_of(int64_t days, double seconds) {
  double whole = static_cast<double>(days - kSerialEpoch);
  double fraction = seconds / kSecondsPerDay;
  // Before day 0 the fraction still counts forward from the start of the day.
  return whole >= 0 ? whole + fraction : whole - fraction;
}

}  // namespace runtime::internal
