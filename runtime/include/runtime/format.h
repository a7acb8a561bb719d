// Format$: numbers, dates and texts through a named or a custom format, as the classic runtime
// writes them with U.S. English settings (decimal point ".", digit grouping ",", dates
// month/day/year, "AM"/"PM").
//
//   runtime::Format(521, "0000")                  -> "0521"
//   runtime::Format(1234.5, "#,##0.00")           -> "1,234.50"
//   runtime::Format(runtime::Now(), "Short Time") -> "14:05"  (24-hour hours and minutes)
//   runtime::Format(date, "Medium Date")          -> "15-Dec-26"
//
// Named formats (any case): "General Number", "Currency" ("$#,##0.00;($#,##0.00)"), "Fixed"
// ("0.00"), "Standard" ("#,##0.00"), "Percent" ("0.00%"), "Scientific" ("0.00E+00"), "Yes/No",
// "True/False", "On/Off"; "General Date", "Long Date" ("dddd, mmmm d, yyyy"), "Medium Date"
// ("dd-mmm-yy"), "Short Date" ("m/d/yyyy"), "Long Time" ("h:mm:ss AM/PM"), "Medium Time"
// ("hh:mm AM/PM"), "Short Time" ("hh:mm").
//
// Custom number formats: up to three sections "positive;negative;zero" of 0 and # digit
// placeholders, "." (the point is always written, "5." for Format(5, "#.##")), "," (grouping
// between digit placeholders; scaling by 1000 just before the point or the end), "%", E+ E- e+
// e- exponents, and literal text (\x, "text" and other characters). Numbers are taken to 15
// significant digits and rounded half away from zero (Format(2.5, "0") is "3").
//
// Custom date formats: d dd ddd dddd ddddd dddddd, w ww, m mm mmm mmmm (minutes right after an
// hour), q, y yy yyyy, h hh, n nn, s ss, ttttt, c, AM/PM am/pm A/P a/p AMPM (12-hour clock),
// "/" and ":". A number given a date format is taken as a date serial.
//
// Texts: numeric text takes number formats ("12" with "0000" is "0012"); other text takes the
// text placeholders @ (a blank when no character is left) and & (nothing), filled from the
// right (from the left after "!"), with < (small letters) and > (capitals); a text that is not
// numeric is returned unchanged by a number or date format.
#pragma once

#include "runtime/date_time.h"

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

namespace runtime {

std::string Format(double value, std::string_view format = {});
std::string Format(DateTime value, std::string_view format = {});
std::string Format(std::string_view text, std::string_view format = {});
inline std::string Format(const char* text, std::string_view format = {}) {
  return Format(std::string_view(text), format);
}
inline std::string Format(const std::string& text, std::string_view format = {}) {
  return Format(std::string_view(text), format);
}
template <std::integral T>
std::string Format(T value, std::string_view format = {}) {
  if constexpr (std::is_same_v<T, bool>) {
    return Format(value ? -1.0 : 0.0, format.empty() ? std::string_view("True/False") : format);
  } else {
    return Format(static_cast<double>(value), format);
  }
}

// A date as text: the "General Date" format.
std::string CStr(DateTime value);

}  // namespace runtime
