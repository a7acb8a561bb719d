/*
 * Reads numeric text as either a &H or &O literal or a decimal number, after trimming blanks.
 * parse_numeric_text tries the radix form first. The decimal reader rebuilds the text into a form
 * std::from_chars accepts: it drops grouping commas and a plus sign and turns a D exponent into e.
 */
#include "internal/number_text.h"

#include "internal/text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace runtime::internal {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

std::optional<NumericText> parse_radix(std::string_view s) {
  // Needs the ampersand, a base letter and at least one digit. The digits must fill the rest, and
  // a value beyond 64 bits fails.
  if (s.size() < 3 || s[0] != '&') return std::nullopt;
  int base = 0;
  if (s[1] == 'h' || s[1] == 'H') base = 16;
  if (s[1] == 'o' || s[1] == 'O') base = 8;
  if (!base) return std::nullopt;
  std::string_view digits = s.substr(2);
  uint64_t bits = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), bits, base);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  NumericText out;
  out.radix = true;
  out.bits = bits;
  out.value = radix_value(bits);
  return out;
}

// [sign] digits[,digits...][.digits][(e|E|d|D)[sign]digits]
std::optional<NumericText> parse_decimal(std::string_view s) {
  std::string clean;
  size_t p = 0;
  if (p < s.size() && (s[p] == '+' || s[p] == '-')) {
    if (s[p] == '-') clean += '-';
    ++p;
  }
  size_t digits = 0;
  while (p < s.size()) {
    if (is_digit(s[p])) {
      clean += s[p];
      ++digits;
    } else if (!(s[p] == ',' && digits > 0 && p + 1 < s.size() && is_digit(s[p + 1]))) {
      break;  // a comma counts only as digit grouping
    }
    ++p;
  }
  if (p < s.size() && s[p] == '.') {
    clean += s[p++];
    while (p < s.size() && is_digit(s[p])) {
      clean += s[p++];
      ++digits;
    }
  }
  // Text with no digit on either side of the point, such as "." or "-", is not a number.
  if (digits == 0) return std::nullopt;
  if (p < s.size() && (s[p] == 'e' || s[p] == 'E' || s[p] == 'd' || s[p] == 'D')) {
    clean += 'e';
    ++p;
    if (p < s.size() && (s[p] == '+' || s[p] == '-')) clean += s[p++];
    size_t exponent_digits = 0;
    while (p < s.size() && is_digit(s[p])) {
      clean += s[p++];
      ++exponent_digits;
    }
    // An exponent letter without digits fails, so "1e" and "1e+" are rejected.
    if (!exponent_digits) return std::nullopt;
  }
  if (p != s.size()) return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(clean.data(), clean.data() + clean.size(), value);
  if (end != clean.data() + clean.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // from_chars leaves the value alone: tell a huge number from a tiny one by its exponent.
    size_t e = clean.find('e');
    // A minus after the exponent letter means the number is too small. "1e-400" gives 0 and
    // "-1e400" gives minus infinity, while a long mantissa without an exponent counts as huge.
    bool tiny = e != std::string::npos && clean.find('-', e) != std::string::npos;
    value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    if (clean.front() == '-') value = -value;
  } else if (ec != std::errc()) {
    return std::nullopt;
  }
  NumericText out;
  out.value = value;
  return out;
}

}  // namespace

std::optional<NumericText> parse_numeric_text(std::string_view text) {
  std::string_view s = trim_blanks(text);
  if (auto radix = parse_radix(s)) return radix;
  return parse_decimal(s);
}

double radix_value(uint64_t bits) {
  // Values up to 16 bits are read as signed 16-bit patterns and values up to 32 bits as signed
  // 32-bit ones: &HFFFF gives -1, &H10000 gives 65536, and &HFFFFFFFF gives -1.
  if (bits <= 0xFFFF) return static_cast<int16_t>(static_cast<uint16_t>(bits));
  if (bits <= 0xFFFFFFFF) return static_cast<int32_t>(static_cast<uint32_t>(bits));
  return static_cast<double>(bits);
}

}  // namespace runtime::internal
