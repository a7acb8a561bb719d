/*
 * Turns numbers, dates and text into strings by a format string. For numbers, an empty format or
 * "General Number" uses CStr and a truth name picks one of its two words. Named number and date
 * formats (case ignored) map to custom patterns for format_number or format_date, and any other
 * pattern is judged a date or number pattern. Text patterns using @, &, <, > or ! are handled here
 * by format_text. A string under any other non-empty format is parsed as a number and formatted as
 * one when that succeeds.
 */
#include "runtime/format.h"

#include "platform/ascii.h"
#include "internal/format_custom.h"
#include "internal/number_text.h"
#include "internal/text.h"
#include "runtime/conversion.h"

#include <cmath>
#include <optional>
#include <vector>

namespace runtime {
namespace {

struct NamedFormat {
  std::string_view name;
  std::string_view custom;
};

constexpr NamedFormat kNamedNumberFormats[] = {
    {"Currency", "$#,##0.00;($#,##0.00)"},
    {"Fixed", "0.00"},
    {"Standard", "#,##0.00"},
    {"Percent", "0.00%"},
    {"Scientific", "0.00E+00"},
};

constexpr NamedFormat kNamedDateFormats[] = {
    {"Long Date", "dddd, mmmm d, yyyy"},
    {"Medium Date", "dd-mmm-yy"},
    {"Short Date", "m/d/yyyy"},
    {"Long Time", "h:mm:ss AM/PM"},
    {"Medium Time", "hh:mm AM/PM"},
    {"Short Time", "hh:mm"},
    {"General Date", "c"},
};

struct TruthFormat {
  std::string_view name, yes, no;
};

constexpr TruthFormat kTruthFormats[] = {
    {"Yes/No", "Yes", "No"},
    {"True/False", "True", "False"},
    {"On/Off", "On", "Off"},
};

// Linear, case-insensitive lookup of a name in one table.
std::optional<std::string_view> named(const NamedFormat* begin, const NamedFormat* end, std::string_view format) {
  for (const NamedFormat* f = begin; f != end; ++f)
    if (platform::equal_ignoring_ascii_case(f->name, format)) return f->custom;
  return std::nullopt;
}

std::optional<std::string_view> named_date_format(std::string_view format) {
  return named(std::begin(kNamedDateFormats), std::end(kNamedDateFormats), format);
}

// The text placeholders @ and &, filled from the right unless "!" asks for the left.
std::string format_text(std::string_view text, std::string_view format) {
  bool from_left = false;
  int placeholders = 0;
  std::string transformed(text);
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    // A backslash escapes the next character, so that character is not taken as a directive.
    if (c == '\\') ++i;
    else if (c == '!') from_left = true;
    else if (c == '@' || c == '&') ++placeholders;
    else if (c == '<') transformed = internal::lower_ascii(text);
    else if (c == '>') transformed = internal::upper_ascii(text);
  }
  // Characters for each placeholder, the surplus going to the first (or, from the left, the last).
  std::vector<std::string> fill(static_cast<size_t>(placeholders));
  size_t count = static_cast<size_t>(placeholders);
  if (count > 0) {
    if (from_left) {
      for (size_t i = 0; i < transformed.size(); ++i) fill[std::min(i, count - 1)] += transformed[i];
    } else {
      size_t n = transformed.size();
      // Fills from the right. With "abcde" and three placeholders, fill[2] gets "e" and fill[1]
      // gets "d". With only "ab", fill[0] stays empty, so a leading @ writes a blank and the text
      // ends up right-aligned.
      for (size_t k = 0; k < count && k < n; ++k) fill[count - 1 - k] = transformed[n - 1 - k];
      // The surplus joins the first placeholder: "abcde" gives fill[0] "abc". From the left the
      // same text gives "a", "b", "cde".
      if (n > count) fill[0] = transformed.substr(0, n - count + 1);
    }
  }
  std::string out;
  size_t index = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c == '\\') {
      if (i + 1 < format.size()) out += format[++i];
    } else if (c == '"') {
      // A quoted run is copied literally, and an unclosed quote runs to the end of the format.
      size_t close = format.find('"', i + 1);
      size_t end = close == std::string_view::npos ? format.size() : close;
      out.append(format.substr(i + 1, end - i - 1));
      i = end;
    } else if (c == '@' || c == '&') {
      // A placeholder that gets no character writes a blank (@) or nothing (&).
      const std::string& part = fill[index++];
      out += part.empty() && c == '@' ? std::string(" ") : part;
    } else if (c != '!' && c != '<' && c != '>') {
      out += c;
    }
  }
  // With no placeholders, the possibly recased text follows any literal characters.
  if (placeholders == 0) out += transformed;
  return out;
}

bool is_text_format(std::string_view format) {
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c == '\\') ++i;
    else if (c == '"') {
      size_t close = format.find('"', i + 1);
      // An unclosed quote ends the scan, since the rest of the format is literal.
      if (close == std::string_view::npos) break;
      i = close;
    } else if (c == '@' || c == '&' || c == '<' || c == '>' || c == '!') {
      return true;
    }
  }
  return false;
}

}  // namespace

std::string Format(double value, std::string_view format) {
  // An empty format and "General Number" give the same text as CStr.
  if (format.empty() || platform::equal_ignoring_ascii_case(format, "General Number")) return CStr(value);
  for (const TruthFormat& t : kTruthFormats)
    if (platform::equal_ignoring_ascii_case(t.name, format)) return std::string(value != 0 ? t.yes : t.no);
  if (auto custom = named(std::begin(kNamedNumberFormats), std::end(kNamedNumberFormats), format))
    return internal::format_number(value, *custom);
  // Named date formats are checked before the date-pattern test, and the number is taken as a date
  // serial.
  if (auto custom = named_date_format(format)) return internal::format_date(DateTime(value), *custom);
  if (internal::is_date_format(format)) return internal::format_date(DateTime(value), format);
  return internal::format_number(value, format);
}

std::string Format(DateTime value, std::string_view format) {
  if (format.empty()) return internal::format_date(value, "c");
  if (auto custom = named_date_format(format)) return internal::format_date(value, *custom);
  if (internal::is_date_format(format)) return internal::format_date(value, format);
  // A date under a number format is formatted by its serial number.
  return Format(value.serial, format);
}

std::string Format(std::string_view text, std::string_view format) {
  if (format.empty()) return std::string(text);
  if (is_text_format(format)) return format_text(text, format);
  auto number = internal::parse_numeric_text(text);
  // Text that is not a number, or that parses as infinity, comes back unchanged.
  if (!number || std::isinf(number->value)) return std::string(text);
  return Format(number->value, format);
}

std::string CStr(DateTime value) { return internal::format_date(value, "c"); }

}  // namespace runtime
