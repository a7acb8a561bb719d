/*
 * Checks the runtime's date serials: a date is a count of days from 30 December 1899 with the time
 * of day as its fraction. DateSerial carries months and days that are out of range into the next
 * or previous month or year. The part readers round to whole seconds. Now, Date, Time and Timer
 * are checked first against a local time pinned through the test clock, then against the real
 * clock.
 */
#include "runtime/date_time.h"

#include "runtime/format.h"
#include "runtime/testing_clock.h"

#include "raised_error.h"

#include <platform/testing_clock.h>
#include <winbase.h>

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

namespace {

using namespace runtime;
using testsupport::raised_error;

TEST(DateTime, SerialsCountDaysFrom30December1899) {
  EXPECT_EQ(DateSerial(1899, 12, 30).serial, 0);
  // 31 December 1899 is day 1, so 1 January 1900 is day 2; dates before the base are negative, and
  // noon is half a day.
  EXPECT_EQ(DateSerial(1900, 1, 1).serial, 2);
  EXPECT_EQ(DateSerial(2000, 1, 1).serial, 36526);
  EXPECT_EQ(DateSerial(1899, 12, 29).serial, -1);
  EXPECT_DOUBLE_EQ(TimeSerial(12, 0, 0).serial, 0.5);
  EXPECT_DOUBLE_EQ(TimeSerial(6, 0, 0).serial, 0.25);
}

TEST(DateTime, DateSerialCarriesMonthsAndDays) {
  struct Case {
    int y, m, d;
    int ey, em, ed;
  };
  // Month 13 is January of the next year, and month 0 is December of the year before. Month -11 is
  // January of the year before. Day 0 is the last day of the month before, so 29 in leap 2024.
  // Years 26 and 99 become 2026 and 1999.
  const Case cases[] = {
      {2026, 13, 1, 2027, 1, 1}, {2026, 3, 0, 2026, 2, 28}, {2024, 3, 0, 2024, 2, 29}, {2026, 0, 1, 2025, 12, 1},
      {2026, 1, 32, 2026, 2, 1}, {26, 5, 4, 2026, 5, 4},    {99, 5, 4, 1999, 5, 4},    {2026, -11, 1, 2025, 1, 1},
  };
  for (const Case& c : cases) {
    DateTime d = DateSerial(c.y, c.m, c.d);
    EXPECT_EQ(Year(d), c.ey) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(Month(d), c.em) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(Day(d), c.ed) << c.y << "-" << c.m << "-" << c.d;
  }
  // Year 10000 is past the range and raises error 5.
  EXPECT_EQ(raised_error([] { DateSerial(10000, 1, 1); }), 5);
}

TEST(DateTime, PartsOfADate) {
  DateTime d(DateSerial(2026, 12, 15).serial + TimeSerial(18, 43, 7).serial);
  EXPECT_EQ(Hour(d), 18);
  EXPECT_EQ(Minute(d), 43);
  EXPECT_EQ(Second(d), 7);
  EXPECT_EQ(Weekday(d), 3);  // a Tuesday
  // Sunday counts as day 1 by default, so with Monday first a Tuesday is 2.
  EXPECT_EQ(Weekday(d, rtMonday), 2);
  // A time just short of midnight rounds into the next day.
  DateTime late(DateSerial(2026, 12, 15).serial + 0.9999999);
  EXPECT_EQ(Day(late), 16);
  EXPECT_EQ(Hour(late), 0);
  // Hour reads only the time of day, so 25 hours reads as 1.
  EXPECT_EQ(Hour(TimeSerial(25, 0, 0)), 1);
}

TEST(DateTime, PinnedClockMovesWithThePlatformClock) {
  DateTime start(DateSerial(2026, 12, 15).serial + TimeSerial(23, 59, 59).serial);
  rtest_pin_local_time(start);
  EXPECT_EQ(Format(Now(), "yyyy-mm-dd hh:mm:ss"), "2026-12-15 23:59:59");
  // The clock moves in milliseconds, since 500 moves Timer by half a second.
  ptest_advance_clock(500);
  EXPECT_EQ(Format(Now(), "hh:mm:ss"), "23:59:59");  // Now counts whole seconds
  // Timer keeps the fraction: 23:59:59 is 86399 seconds, plus 0.5.
  EXPECT_NEAR(Timer(), 86399.5, 1e-3);
  ptest_advance_clock(500);
  // The second 500 crosses midnight, which moves Date to the 16th and Time to 0.
  EXPECT_EQ(Format(Now(), "yyyy-mm-dd hh:mm"), "2026-12-16 00:00");
  EXPECT_EQ(Format(Date(), "Short Date"), "12/16/2026");
  EXPECT_EQ(Time().serial, 0);
  rtest_unpin_local_time();
}

TEST(DateTime, NowReadsTheLocalClock) {
  auto local_year = [] {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return local.tm_year + 1900;
  };
  // The year is read both before and after Now, so the test holds across a New Year midnight.
  int before = local_year();
  DateTime now = Now();
  int after = local_year();
  EXPECT_TRUE(Year(now) == before || Year(now) == after);
  double time_of_day = now.serial - std::trunc(now.serial);
  EXPECT_GE(time_of_day, 0);
  EXPECT_LT(time_of_day, 1);
  EXPECT_GE(Timer(), 0);
  EXPECT_LT(Timer(), 86400);
}

}  // namespace
