/*
 * Supplies the current local date and time as serial day numbers, and builds and splits serials
 * for the date functions. local_now() is the one clock source for Now, Date, Time and Timer.
 * rtest_pin_local_time() freezes its starting point, so later readings advance only by the
 * platform tick count since the pin, until rtest_unpin_local_time(). Each of Now, Date, Time and
 * Timer takes one reading and keeps the part it needs.
 */
#include "runtime/date_time.h"

#include "internal/calendar.h"
#include "internal/raise_error.h"
#include "runtime/error_numbers.h"
#include "runtime/testing_clock.h"

#include <winbase.h>

#include <cmath>
#include <ctime>
#include <mutex>

namespace runtime {
namespace {

constexpr double kSecondsPerDay = 86400;
constexpr int kMinYear = 100;
constexpr int kMaxYear = 9999;

struct PinnedClock {
  std::mutex lock;
  bool pinned = false;
  double serial = 0;   // the pinned local time
  ULONGLONG tick = 0;  // the platform clock when it was pinned
};

PinnedClock& pinned_clock() {
  static PinnedClock clock;
  return clock;
}

// The local time as a serial, with the fraction of the second.
double local_now() {
  PinnedClock& clock = pinned_clock();
  {
    std::lock_guard guard(clock.lock);
    // A pinned clock still runs: 1500 ms of ticks after the pin adds 1.5/86400 of a day.
    if (clock.pinned) return clock.serial + static_cast<double>(GetTickCount64() - clock.tick) / 1000 / kSecondsPerDay;
  }
  timespec now{};
  // Seconds and nanoseconds come from one reading, and localtime_r converts only the seconds.
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  int64_t days = internal::days_from_civil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                                           static_cast<unsigned>(local.tm_mday));
  double seconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec + now.tv_nsec / 1e9;
  return internal::serial_of(days, seconds);
}

// The serial with its time of day cut to the whole second.
double whole_seconds(double serial) {
  double whole = std::trunc(serial);
  // The 1e-6 absorbs floating error: noon stored as 0.4999999999999 of a day gives 43200 seconds,
  // not 43199.
  double seconds = std::floor(std::fabs(serial - whole) * kSecondsPerDay + 1e-6);
  // For a negative serial, the time of day lies away from zero, so it is subtracted.
  return whole >= 0 ? whole + seconds / kSecondsPerDay : whole - seconds / kSecondsPerDay;
}

}  // namespace

DateTime Now() { return DateTime(whole_seconds(local_now())); }

DateTime Date() { return DateTime(std::trunc(local_now())); }

DateTime Time() {
  double now = whole_seconds(local_now());
  // fabs because a negative serial's fraction is negative, while a time of day is its magnitude.
  return DateTime(std::fabs(now - std::trunc(now)));
}

double Timer() {
  double now = local_now();
  return std::fabs(now - std::trunc(now)) * kSecondsPerDay;
}

DateTime DateSerial(int year, int month, int day) {
  // Two-digit years pivot: 0–29 become 2000–2029, and 30–99 become 1930–1999.
  if (year >= 0 && year <= 29) year += 2000;
  else if (year >= 30 && year <= 99) year += 1900;
  // Carry months into years first, then days through the calendar.
  int64_t months = static_cast<int64_t>(year) * 12 + (month - 1);
  // Floor division lets negative month counts borrow a year: months = -1 gives y = -1 and m = 12.
  int64_t y = months >= 0 ? months / 12 : (months - 11) / 12;
  unsigned m = static_cast<unsigned>(months - y * 12) + 1;
  // Days past the month's end carry through the day count, so DateSerial(2023, 2, 30) lands on 2
  // March.
  int64_t days = internal::days_from_civil(y, m, 1) + (day - 1);
  int64_t cy;
  unsigned cm, cd;
  internal::civil_from_days(days, cy, cm, cd);
  // The year is checked after carrying, so DateSerial(9999, 13, 1) raises even though 9999 is in
  // range.
  if (cy < kMinYear || cy > kMaxYear) internal::raise_error(kErrInvalidProcedureCall);
  return DateTime(internal::serial_of(days, 0));
}

DateTime TimeSerial(int hour, int minute, int second) {
  double seconds = static_cast<double>(hour) * 3600 + static_cast<double>(minute) * 60 + second;
  // Floor sends negative totals to the day before: -60 seconds gives days = -1 with 86340 seconds
  // left, and 25 hours carry into the next day.
  double days = std::floor(seconds / kSecondsPerDay);
  double rest = seconds - days * kSecondsPerDay;
  return DateTime(internal::serial_of(static_cast<int64_t>(days) - 25569, rest));
}

int Year(DateTime date) { return internal::date_parts(date).year; }
int Month(DateTime date) { return internal::date_parts(date).month; }
int Day(DateTime date) { return internal::date_parts(date).day; }
int Hour(DateTime date) { return internal::date_parts(date).hour; }
int Minute(DateTime date) { return internal::date_parts(date).minute; }
int Second(DateTime date) { return internal::date_parts(date).second; }

int Weekday(DateTime date, VbDayOfWeek first_day) {
  if (first_day < rtUseSystemDayOfWeek || first_day > rtSaturday) internal::raise_error(kErrInvalidProcedureCall);
  int first = first_day == rtUseSystemDayOfWeek ? 0 : first_day - 1;  // 0 Sunday
  // With first = 1, a Wednesday (3) gives 3 and a Sunday (0) gives 7.
  return (internal::date_parts(date).weekday - first + 7) % 7 + 1;
}

void rtest_pin_local_time(DateTime local_time) {
  PinnedClock& clock = pinned_clock();
  std::lock_guard guard(clock.lock);
  clock.pinned = true;
  clock.serial = local_time.serial;
  // The tick is read together with the serial under the lock, so readings measure elapsed time
  // from this call.
  clock.tick = GetTickCount64();
}

void rtest_unpin_local_time() {
  PinnedClock& clock = pinned_clock();
  std::lock_guard guard(clock.lock);
  clock.pinned = false;
}

}  // namespace runtime
