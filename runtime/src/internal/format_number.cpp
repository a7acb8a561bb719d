/*
 * Formats a number through a custom format of up to three semicolon-separated sections.
 * format_number picks the section by the value's sign, and parse_section turns it into placeholder
 * and literal items plus grouping, scaling, percent, point and exponent flags. render converts the
 * magnitude to 15 significant decimal digits and rounds them in decimal to the fraction
 * placeholders. It then deals integer, fraction and exponent digits out to the items in order.
 * format_number, not render, adds the sign.
 */
#include "internal/format_custom.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace runtime::internal {
namespace {

constexpr int kSignificantDigits = 15;

// A number as decimal digits: value = digits x 10^(point - digits.size()), no leading zeros.
struct Decimal {
  std::string digits;
  int point = 0;  // digits before the decimal point

  bool is_zero() const { return digits.empty(); }
  char digit_at(int index) const {
    // Positions outside the stored digits read as '0', so leading and trailing zeros need not be
    // stored.
    return index >= 0 && index < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(index)] : '0';
  }
};

Decimal decimal_of(double magnitude) {
  Decimal d;
  // Zero, infinities and NaN all yield empty digits, which count as zero.
  if (magnitude == 0 || !std::isfinite(magnitude)) return d;
  char buffer[40];
  // Scientific notation with 14 digits after the point gives 15 significant digits. 0.05 becomes
  // "5.00000000000000e-02", which trims to digits "5" with point -1.
  auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, kSignificantDigits - 1);
  std::string_view text(buffer, static_cast<size_t>(end - buffer));
  size_t e = text.find('e');
  for (char c : text.substr(0, e))
    if (c != '.') d.digits += c;
  int exponent = 0;
  std::string_view exp_text = text.substr(e + 1);
  if (!exp_text.empty() && exp_text.front() == '+') exp_text.remove_prefix(1);
  std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exponent);
  d.point = exponent + 1;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// Rounds half away from zero to `decimals` digits after the point.
void round_to(Decimal& d, int decimals) {
  // keep is how many stored digits stay. Digits "12345" with point 4 and 0 decimals keep 4, and
  // the dropped '5' rounds the result up to 1235.
  int keep = d.point + decimals;
  if (keep >= static_cast<int>(d.digits.size())) return;
  // Every kept position lies before the first digit, so the value rounds to zero: 0.0004 (point
  // -3) to 2 decimals gives keep -1.
  if (keep < 0) {
    d.digits.clear();
    return;
  }
  bool up = d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.resize(static_cast<size_t>(keep));
  if (up) {
    int i = keep - 1;
    for (; i >= 0; --i) {
      if (d.digits[static_cast<size_t>(i)] != '9') {
        ++d.digits[static_cast<size_t>(i)];
        break;
      }
      d.digits[static_cast<size_t>(i)] = '0';
    }
    // The carry ran past all digits: "9995" with point 3 to 0 decimals becomes "000" plus a
    // leading 1, that is 1000 with point 4.
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.point;
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.point = 0;
}

struct Item {
  enum Kind { Literal, Zero, Hash, Point, Exponent } kind;
  std::string text;       // Literal: the text; Exponent: "E+", "e-", ...
  bool integer = false;   // a digit placeholder before the point
  bool exponent = false;  // a digit placeholder of the exponent
};

struct Section {
  std::vector<Item> items;
  bool grouping = false;
  int scaling = 0;   // divide by 1000 this many times
  int percents = 0;  // multiply by 100 this many times
  bool has_point = false;
  bool has_exponent = false;
};

// Semicolons that are escaped or inside quotes do not split, and an empty format still yields one
// empty section.
std::vector<std::string_view> split_sections(std::string_view format) {
  std::vector<std::string_view> sections;
  size_t start = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c == '\\') {
      ++i;
    } else if (c == '"') {
      size_t close = format.find('"', i + 1);
      i = close == std::string_view::npos ? format.size() : close;
    } else if (c == ';') {
      sections.push_back(format.substr(start, i - start));
      start = i + 1;
    }
  }
  sections.push_back(format.substr(start));
  return sections;
}

Section parse_section(std::string_view s) {
  Section section;
  auto literal = [&](std::string_view text) {
    if (!section.items.empty() && section.items.back().kind == Item::Literal) section.items.back().text += text;
    else section.items.push_back({Item::Literal, std::string(text)});
  };
  // Commas are noted by the number of integer placeholders before them and decided at the end.
  std::vector<size_t> commas;
  size_t integer_placeholders = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    switch (c) {
      case '0':
      case '#': {
        Item item{c == '0' ? Item::Zero : Item::Hash, {}};
        // Placeholders are classed by position. After an exponent marker they belong to the
        // exponent; before any point they belong to the integer part; otherwise they belong to the
        // fraction.
        item.exponent = section.has_exponent;
        item.integer = !section.has_point && !section.has_exponent;
        if (item.integer) ++integer_placeholders;
        section.items.push_back(item);
        break;
      }
      case '.':
        if (section.has_point || section.has_exponent) {
          literal(".");
        } else {
          section.has_point = true;
          section.items.push_back({Item::Point, {}});
        }
        break;
      case ',':
        // Commas after the point or the exponent are dropped without output.
        if (!section.has_point && !section.has_exponent) commas.push_back(integer_placeholders);
        break;
      case '%':
        ++section.percents;
        literal("%");
        break;
      case 'E':
      case 'e':
        // E or e counts as the exponent only when a sign follows it, and only once; otherwise it
        // is literal.
        if (!section.has_exponent && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) {
          section.has_exponent = true;
          section.items.push_back({Item::Exponent, std::string{c, s[i + 1]}});
          ++i;
        } else {
          literal(std::string_view(&s[i], 1));
        }
        break;
      case '\\':
        if (i + 1 < s.size()) literal(s.substr(++i, 1));
        break;
      case '"': {
        size_t close = s.find('"', i + 1);
        size_t end = close == std::string_view::npos ? s.size() : close;
        literal(s.substr(i + 1, end - i - 1));
        i = end;
        break;
      }
      default: literal(std::string_view(&s[i], 1));
    }
  }
  // A comma before any integer placeholder does nothing. "#,##0" groups (one placeholder before
  // the comma, three after), and "0,," scales by 1000 twice.
  for (size_t before : commas) {
    if (before == integer_placeholders) ++section.scaling;  // no digit placeholder after it
    else if (before > 0) section.grouping = true;
  }
  return section;
}

std::string group_thousands(const std::string& digits) {
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before each position whose remaining length is a multiple of three, so
    // "1234567" gives "1,234,567".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// Writes the magnitude through the section's placeholders; `any_digit` tells whether a
// non-zero digit was written.
std::string render(const Section& section, double magnitude, bool& any_digit) {
  for (int i = 0; i < section.percents; ++i) magnitude *= 100;
  for (int i = 0; i < section.scaling; ++i) magnitude /= 1000;

  int integer_count = 0, zero_integers = 0, fraction_count = 0, zero_fraction = 0, exponent_zeros = 0;
  bool seen_integer_zero = false;
  for (const Item& item : section.items) {
    if (item.kind != Item::Zero && item.kind != Item::Hash) continue;
    if (item.exponent) {
      if (item.kind == Item::Zero) ++exponent_zeros;
    } else if (item.integer) {
      ++integer_count;
      if (item.kind == Item::Zero) seen_integer_zero = true;
      // zero_integers counts the integer placeholders from the first '0' on, which is the minimum
      // number of integer digits to show: "#0#" gives 2.
      if (seen_integer_zero) ++zero_integers;
    } else {
      ++fraction_count;
      // zero_fraction is the position of the last '0' in the fraction, so that many fraction
      // digits always show.
      if (item.kind == Item::Zero) zero_fraction = fraction_count;
    }
  }

  Decimal d = decimal_of(magnitude);
  int exponent = 0;
  if (section.has_exponent && !d.is_zero()) {
    int wanted_integers = integer_count > 0 ? integer_count : 0;
    // The exponent moves the point so that as many digits as there are integer placeholders stand
    // before it. 12345 under "0.00E+00" has point 5, so the exponent is 4 and the result 1.23E+04.
    exponent = d.point - wanted_integers;
    d.point = wanted_integers;
    round_to(d, fraction_count);
    if (d.point > wanted_integers) {  // rounding carried into a new digit
      // 99999 under "0.00E+00" rounds 9.9999 to 10.00, so the exponent grows from 4 to 5, giving
      // 1.00E+05.
      exponent += d.point - wanted_integers;
      d.point = wanted_integers;
    }
  } else {
    round_to(d, fraction_count);
  }
  // Taken after rounding, so -0.001 under "0.00" renders "0.00" without a minus sign.
  any_digit = !d.is_zero();

  std::string integer_digits;
  for (int i = 0; i < d.point; ++i) integer_digits += d.digit_at(i);
  std::string fraction_digits;
  for (int i = 0; i < fraction_count; ++i) fraction_digits += d.digit_at(d.point + i);
  // Trailing zeros beyond the last '0' placeholder are dropped: under "0.0#", 1.0 shows "1.0" and
  // 1.5 shows "1.5".
  while (static_cast<int>(fraction_digits.size()) > zero_fraction && fraction_digits.back() == '0')
    fraction_digits.pop_back();

  // Integer digits fill the placeholders from the right; the first placeholder takes the rest.
  std::vector<std::string> integer_texts(static_cast<size_t>(integer_count));
  if (section.grouping) {
    std::string padded = integer_digits;
    if (static_cast<int>(padded.size()) < zero_integers)
      padded.insert(0, static_cast<size_t>(zero_integers) - padded.size(), '0');
    // With grouping, the first integer placeholder takes all digits, padded with zeros to
    // zero_integers, and the others write nothing. "#,##0" shows 0 as "0".
    if (integer_count > 0) integer_texts[0] = group_thousands(padded);
  } else {
    std::string rest = integer_digits;
    int index = integer_count - 1;
    for (auto it = section.items.rbegin(); it != section.items.rend(); ++it) {
      if (!it->integer || (it->kind != Item::Zero && it->kind != Item::Hash)) continue;
      std::string& text = integer_texts[static_cast<size_t>(index)];
      // The leftmost placeholder takes all the digits still left, so "0-0" with 123 gives "12-3".
      if (index == 0) {
        text = rest;
      } else if (!rest.empty()) {
        text = rest.substr(rest.size() - 1);
        rest.pop_back();
      }
      // An empty '0' placeholder writes 0: 5 under "00" gives "05", while 0 under "#" gives
      // nothing.
      if (text.empty() && it->kind == Item::Zero) text = "0";
      --index;
    }
  }

  std::string out;
  int integer_index = 0, fraction_index = 0;
  // Exponent digits are padded to the count of '0' exponent placeholders and written once, at the
  // first exponent placeholder.
  std::string exponent_text = std::to_string(exponent < 0 ? -exponent : exponent);
  if (static_cast<int>(exponent_text.size()) < exponent_zeros)
    exponent_text.insert(0, static_cast<size_t>(exponent_zeros) - exponent_text.size(), '0');
  bool exponent_written = false;
  for (const Item& item : section.items) {
    switch (item.kind) {
      case Item::Literal: out += item.text; break;
      case Item::Point:
        // Without integer placeholders the integer digits stand before the point.
        if (integer_count == 0) out += integer_digits;
        out += '.';
        break;
      case Item::Exponent:
        out += item.text[0];
        if (exponent < 0) out += '-';
        else if (item.text[1] == '+') out += '+';
        break;
      case Item::Zero:
      case Item::Hash:
        if (item.exponent) {
          if (!exponent_written) out += exponent_text;
          exponent_written = true;
        } else if (item.integer) {
          out += integer_texts[static_cast<size_t>(integer_index++)];
        } else {
          if (fraction_index < static_cast<int>(fraction_digits.size()))
            out += fraction_digits[static_cast<size_t>(fraction_index)];
          else if (item.kind == Item::Zero) out += '0';
          ++fraction_index;
        }
        break;
    }
  }
  return out;
}

}  // namespace

std::string format_number(double value, std::string_view format) {
  std::vector<std::string_view> sections = split_sections(format);
  std::string_view chosen = sections[0];
  bool own_sign = false;  // the chosen section writes no minus sign of its own accord
  // A non-empty second section handles negatives and is given the magnitude, so any sign it shows
  // comes from its own text.
  if (value < 0 && sections.size() > 1 && !sections[1].empty()) {
    chosen = sections[1];
    own_sign = true;
  } else if (value == 0 && sections.size() > 2 && !sections[2].empty()) {
    chosen = sections[2];
  }
  Section section = parse_section(chosen);
  bool any_digit = false;
  std::string out = render(section, std::fabs(value), any_digit);
  if (value < 0 && !own_sign && any_digit) out.insert(0, "-");
  return out;
}

}  // namespace runtime::internal
