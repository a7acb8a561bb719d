/*
 * Renders a date serial through a custom date format string. format_date breaks the date into
 * parts once and scans the whole format ahead for an AM/PM marker to choose the 12-hour clock. It
 * then walks the format, taking runs of one letter (case ignored) as date parts and copying
 * backslash escapes and quoted text as they stand. The named formats c, ddddd, dddddd and ttttt
 * recurse with fixed patterns. is_date_format uses the same escape and quote rules to decide
 * whether a format is for dates rather than numbers.
 */
#include "internal/calendar.h"
#include "platform/ascii.h"
#include "internal/format_custom.h"
#include "internal/text.h"

#include <cmath>
#include <string>

namespace runtime::internal {
namespace {

constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

constexpr std::string_view kShortDate = "m/d/yyyy";
constexpr std::string_view kLongDate = "dddd, mmmm d, yyyy";
constexpr std::string_view kLongTime = "h:mm:ss AM/PM";

std::string two_digits(int n) { return n < 10 ? "0" + std::to_string(n) : std::to_string(n); }

// Length of the run of the same letter at i, case ignored, so "Mm" is one run of two.
size_t run_length(std::string_view f, size_t i) {
  char c = fold_ascii(f[i]);
  size_t n = 1;
  while (i + n < f.size() && fold_ascii(f[i + n]) == c) ++n;
  return n;
}

bool starts_with_ignoring_case(std::string_view f, size_t i, std::string_view what) {
  return f.size() - i >= what.size() && platform::equal_ignoring_ascii_case(f.substr(i, what.size()), what);
}

// The length of an AM/PM marker at i (AM/PM, A/P, AMPM), 0 when none.
size_t ampm_length(std::string_view f, size_t i) {
  if (starts_with_ignoring_case(f, i, "am/pm")) return 5;
  if (starts_with_ignoring_case(f, i, "ampm")) return 4;
  if (starts_with_ignoring_case(f, i, "a/p")) return 3;
  return 0;
}

bool has_ampm(std::string_view f) {
  for (size_t i = 0; i < f.size(); ++i) {
    // Markers inside escapes or quotes do not count, and an unclosed quote ends the scan.
    if (f[i] == '\\') {
      ++i;
    } else if (f[i] == '"') {
      size_t close = f.find('"', i + 1);
      if (close == std::string_view::npos) break;
      i = close;
    } else if (ampm_length(f, i)) {
      return true;
    }
  }
  return false;
}

std::string general_date(DateTime value) {
  double whole = std::trunc(value.serial);
  // The time shows only when it is at least half a second, the amount that rounds to a second. A
  // serial whose whole part is zero shows the time alone.
  bool has_time = std::fabs(value.serial - whole) * 86400 >= 0.5;
  if (whole == 0) return format_date(value, kLongTime);
  std::string out = format_date(value, kShortDate);
  if (has_time) out += " " + format_date(value, kLongTime);
  return out;
}

}  // namespace

std::string format_date(DateTime value, std::string_view f) {
  const DateParts p = date_parts(value);
  const bool twelve_hour = has_ampm(f);
  std::string out;
  bool after_hour = false;  // m and mm right after an hour are minutes
  for (size_t i = 0; i < f.size();) {
    char c = fold_ascii(f[i]);
    if (f[i] == '\\') {
      if (i + 1 < f.size()) out += f[i + 1];
      i += 2;
      continue;
    }
    if (f[i] == '"') {
      size_t close = f.find('"', i + 1);
      // An unclosed quote takes the rest of the format as literal text.
      size_t end = close == std::string_view::npos ? f.size() : close;
      out.append(f.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    if (size_t n = ampm_length(f, i)) {
      bool pm = p.hour >= 12;
      // The case of the marker's first letter sets the output's case: "am/pm" writes "pm", while
      // "AM/PM" and "Am/pm" write "PM".
      bool small = f[i] == 'a' || f[i] == 'p';
      if (n == 3) out += small ? (pm ? "p" : "a") : (pm ? "P" : "A");
      else out += small ? (pm ? "pm" : "am") : (pm ? "PM" : "AM");
      i += n;
      continue;
    }
    size_t n = run_length(f, i);
    switch (c) {
      case 'c':
        out += general_date(value);
        n = 1;
        break;
      case 'd':
        // Runs are capped, and the rest of a run starts a new token: "ddddddd" is dddddd followed
        // by d.
        n = std::min<size_t>(n, 6);
        if (n == 1) out += std::to_string(p.day);
        else if (n == 2) out += two_digits(p.day);
        else if (n == 3) out += std::string(kDayNames[p.weekday]).substr(0, 3);
        else if (n == 4) out += kDayNames[p.weekday];
        else if (n == 5) out += format_date(value, kShortDate);
        else out += format_date(value, kLongDate);
        break;
      case 'w':
        n = std::min<size_t>(n, 2);
        if (n == 1) {
          out += std::to_string(p.weekday + 1);
        } else {
          // Weekday of 1 January. ww counts weeks that start on Sunday, with week 1 holding 1
          // January. When 1 January is a Thursday (4), 4 January is day 4 and gives (3 + 4) / 7 +
          // 1 = 2.
          int jan1 = ((p.weekday - (p.day_of_year - 1)) % 7 + 7) % 7;
          out += std::to_string((p.day_of_year - 1 + jan1) / 7 + 1);
        }
        break;
      case 'm':
        n = std::min<size_t>(n, 4);
        // m and mm right after an hour part are minutes; mmm and mmmm are always month names.
        if (n <= 2 && after_hour) out += n == 1 ? std::to_string(p.minute) : two_digits(p.minute);
        else if (n == 1) out += std::to_string(p.month);
        else if (n == 2) out += two_digits(p.month);
        else if (n == 3) out += std::string(kMonthNames[p.month - 1]).substr(0, 3);
        else out += kMonthNames[p.month - 1];
        break;
      case 'q':
        n = 1;
        out += std::to_string((p.month - 1) / 3 + 1);
        break;
      case 'y':
        if (n == 1) out += std::to_string(p.day_of_year);
        else if (n == 2) out += two_digits(p.year % 100);
        else out += std::to_string(p.year);
        // yyy writes the full year but consumes only three letters. Five or more y's leave the
        // rest for the next token.
        n = n >= 4 ? 4 : n;
        break;
      case 'h': {
        n = std::min<size_t>(n, 2);
        int hour = p.hour;
        // On the 12-hour clock, hour 0 shows as 12 and hour 13 as 1.
        if (twelve_hour) hour = hour % 12 == 0 ? 12 : hour % 12;
        out += n == 1 ? std::to_string(hour) : two_digits(hour);
        break;
      }
      case 'n':
        n = std::min<size_t>(n, 2);
        out += n == 1 ? std::to_string(p.minute) : two_digits(p.minute);
        break;
      case 's':
        n = std::min<size_t>(n, 2);
        out += n == 1 ? std::to_string(p.second) : two_digits(p.second);
        break;
      case 't':
        if (n >= 5) {
          n = 5;
          out += format_date(value, kLongTime);
        } else {
          // Fewer than five t's are copied as they stand.
          out.append(f.substr(i, n));
        }
        break;
      default: n = 1; out += f[i];
    }
    // Only date parts change after_hour. Literals such as ':' leave it set, so "h:mm" reads mm as
    // minutes.
    if (c == 'h') after_hour = true;
    else if (c == 'd' || c == 'm' || c == 'y' || c == 'w' || c == 'q' || c == 'n' || c == 's' || c == 'c')
      after_hour = false;
    i += n;
  }
  return out;
}

bool is_date_format(std::string_view f) {
  bool date_part = false;
  for (size_t i = 0; i < f.size(); ++i) {
    char c = fold_ascii(f[i]);
    if (c == '\\') {
      ++i;
    } else if (c == '"') {
      size_t close = f.find('"', i + 1);
      if (close == std::string_view::npos) break;
      i = close;
    } else if (c == '0' || c == '#') {
      // A digit placeholder anywhere makes it a number format, even after date letters.
      return false;
    } else if (c == 'd' || c == 'm' || c == 'y' || c == 'h' || c == 'n' || c == 's' || c == 'w' || c == 'q' ||
               c == 'c' || ampm_length(f, i) || (c == 't' && run_length(f, i) >= 5)) {
      date_part = true;
    }
  }
  return date_part;
}

}  // namespace runtime::internal
