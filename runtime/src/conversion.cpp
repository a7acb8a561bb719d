/*
 * Converts between text and numbers. The C* functions send text through
 * internal::parse_numeric_text and raise a type mismatch on text it rejects. They then round a
 * decimal value, or reinterpret a hex or octal bit pattern, into the target width, and raise
 * overflow when it does not fit. Val reads the longest numeric prefix instead and returns 0 rather
 * than raising. CStr and Hex format numbers in upper case.
 */
#include "runtime/conversion.h"

#include "platform/ascii.h"
#include "internal/number_text.h"
#include "internal/raise_error.h"
#include "internal/text.h"
#include "runtime/error_numbers.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace runtime {
namespace detail {

void raise_conversion_overflow() { internal::raise_error(kErrOverflow); }

}  // namespace detail

namespace {

using internal::is_digit;

[[noreturn]] void type_mismatch() { internal::raise_error(kErrTypeMismatch); }

// Every C* conversion of text starts here, so rejected text raises type mismatch before any range
// check.
internal::NumericText numeric_or_mismatch(std::string_view text) {
  auto number = internal::parse_numeric_text(text);
  if (!number) type_mismatch();
  return *number;
}

// Banker's rounding into [lo, hi]; NaN and values outside overflow.
template <class T>
T round_to(double value) {
  if (std::isnan(value)) detail::raise_conversion_overflow();
  // With the default mode, 2.5 becomes 2 and 3.5 becomes 4; nearbyint follows whatever rounding
  // mode is current.
  double r = std::nearbyint(value);  // the default rounding mode rounds halves to even
  // Bounds are checked after rounding: for a 16-bit T, 32767.4 rounds to 32767 and passes, while
  // 32767.5 rounds to 32768 and overflows.
  if (r < static_cast<double>(std::numeric_limits<T>::min()) || r > static_cast<double>(std::numeric_limits<T>::max()))
    detail::raise_conversion_overflow();
  return static_cast<T>(r);
}

// A hex or octal literal as a bit pattern of T's width.
template <class T>
T from_bits(uint64_t bits) {
  using U = std::make_unsigned_t<T>;
  // For a 16-bit T, &HFFFF fits the unsigned width and comes back as -1, while &H10000 overflows.
  if (bits > std::numeric_limits<U>::max()) detail::raise_conversion_overflow();
  return static_cast<T>(static_cast<U>(bits));
}

template <class T>
T integer_from_text(std::string_view text) {
  internal::NumericText number = numeric_or_mismatch(text);
  // Text the parser marks with a radix is taken as a bit pattern; any other text is taken as its
  // rounded value.
  return number.radix ? from_bits<T>(number.bits) : round_to<T>(number.value);
}

bool is_val_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// The hex or octal digits at the start of s, as Val reads them.
double val_radix(std::string_view s, int base) {
  uint64_t bits = 0;
  bool beyond = false;
  double big = 0;  // the value once it no longer fits 64 bits
  for (char c : s) {
    int digit;
    if (is_digit(c)) digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else break;
    if (digit >= base) break;
    // Checks before multiplying whether bits*base+digit would pass 2^64-1; from then on digits
    // build up in a double, which keeps the magnitude but may lose low digits.
    if (!beyond && bits > (std::numeric_limits<uint64_t>::max() - digit) / base) {
      beyond = true;
      big = static_cast<double>(bits);
    }
    if (beyond) big = big * base + digit;
    else bits = bits * base + digit;
  }
  return beyond ? big : internal::radix_value(bits);
}

}  // namespace

double Val(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  // Blanks anywhere are dropped, so "1 2 3" reads as 123.
  for (char c : text)
    if (!is_val_blank(c)) s += c;
  if (s.size() >= 2 && s[0] == '&') {
    if (s[1] == 'h' || s[1] == 'H') return val_radix(std::string_view(s).substr(2), 16);
    if (s[1] == 'o' || s[1] == 'O') return val_radix(std::string_view(s).substr(2), 8);
    // An & followed by any letter other than h or o reads as 0.
    return 0;
  }
  // The longest prefix that is a number: [sign] digits [. digits] [(e|d) [sign] digits]
  std::string clean;
  size_t p = 0;
  if (p < s.size() && (s[p] == '+' || s[p] == '-')) {
    if (s[p] == '-') clean += '-';
    ++p;
  }
  size_t digits = 0;
  while (p < s.size() && is_digit(s[p])) {
    clean += s[p++];
    ++digits;
  }
  if (p < s.size() && s[p] == '.') {
    clean += s[p++];
    while (p < s.size() && is_digit(s[p])) {
      clean += s[p++];
      ++digits;
    }
  }
  // A bare sign or dot, such as "-." or "abc", reads as 0.
  if (digits == 0) return 0;
  // Both e and d mark an exponent, which is kept only when a digit follows, so "12e" and "12e+"
  // read as 12.
  if (p < s.size() && (s[p] == 'e' || s[p] == 'E' || s[p] == 'd' || s[p] == 'D')) {
    size_t q = p + 1;
    std::string exponent = "e";
    if (q < s.size() && (s[q] == '+' || s[q] == '-')) exponent += s[q++];
    size_t exponent_digits = 0;
    while (q < s.size() && is_digit(s[q])) {
      exponent += s[q++];
      ++exponent_digits;
    }
    if (exponent_digits) clean += exponent;
  }
  // clean is never empty here because digits is nonzero; a trailing dot as in "5." is removed
  // before parsing.
  if (clean.back() == '.') clean.pop_back();
  if (auto number = internal::parse_numeric_text(clean)) return number->value;
  return 0;
}

LONG CLng(double value) { return round_to<LONG>(value); }
LONG CLng(std::string_view text) { return integer_from_text<LONG>(text); }

SHORT CInt(double value) { return round_to<SHORT>(value); }
SHORT CInt(std::string_view text) { return integer_from_text<SHORT>(text); }

BYTE CByte(double value) { return round_to<BYTE>(value); }
BYTE CByte(std::string_view text) {
  internal::NumericText number = numeric_or_mismatch(text);
  if (number.radix) {
    if (number.bits > 0xFF) detail::raise_conversion_overflow();
    return static_cast<BYTE>(number.bits);
  }
  return round_to<BYTE>(number.value);
}

double CDbl(std::string_view text) {
  internal::NumericText number = numeric_or_mismatch(text);
  // Unlike IsNumeric's silent false, CDbl raises overflow for text that parses to infinity.
  if (std::isinf(number.value)) detail::raise_conversion_overflow();
  return number.value;
}

bool CBool(std::string_view text) {
  std::string_view s = text;
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  // Only spaces and tabs are trimmed for the word test; numeric text goes to the parser untrimmed.
  if (platform::equal_ignoring_ascii_case(s, "True")) return true;
  if (platform::equal_ignoring_ascii_case(s, "False")) return false;
  internal::NumericText number = numeric_or_mismatch(text);
  // "0" and "&H0" give false; any other number gives true.
  return number.radix ? number.bits != 0 : number.value != 0;
}

std::string CStr(double value) {
  // Fixed texts stand in for what to_chars would write for NaN and infinities.
  if (std::isnan(value)) return "-1.#IND";
  if (std::isinf(value)) return value > 0 ? "1.#INF" : "-1.#INF";
  if (value == 0) return "0";  // also for -0
  // to_chars, unlike printf, never takes the user's locale's decimal point.
  char buffer[40];
  // Uses 15 significant digits in general format: 1.0/3 gives 0.333333333333333, and 1e20 gives
  // 1E+20 after upper-casing.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  std::string out(buffer, end);
  for (char& c : out) c = internal::upper_ascii(c);
  return out;
}

bool IsNumeric(std::string_view text) {
  auto number = internal::parse_numeric_text(text);
  // Text that overflows to infinity counts as not numeric.
  return number && !std::isinf(number->value);
}

std::string Hex(LONG value) {
  char buffer[16];
  // Negative values print as their 32-bit two's complement, so -1 gives FFFFFFFF.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<uint32_t>(value), 16);
  std::string out(buffer, end);
  for (char& c : out) c = internal::upper_ascii(c);
  return out;
}

}  // namespace runtime
