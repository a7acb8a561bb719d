/*
 * Implements the classic string functions over byte strings; callers pass 1-based positions, which
 * are turned into 0-based indexes inside. Bad arguments raise the invalid-procedure-call error.
 * Text comparison folds only ASCII letters through fold_ascii, and binary comparison compares
 * plain bytes. equal_at is the shared matching step: find_forward builds on it for InStr, Replace
 * and Split, and InStrRev calls it directly.
 */
#include "runtime/strings.h"

#include "internal/raise_error.h"
#include "internal/text.h"
#include "runtime/error_numbers.h"

#include <algorithm>

namespace runtime {
namespace {

using internal::fold_ascii;

[[noreturn]] void invalid_argument() { internal::raise_error(kErrInvalidProcedureCall); }

// Callers keep at + find.size() within text, because the text-compare loop indexes without bounds
// checks.
bool equal_at(std::string_view text, size_t at, std::string_view find, VbCompareMethod compare) {
  // Any compare value other than rtTextCompare is treated as binary here; the public functions
  // reject other values beforehand with check_compare.
  if (compare != rtTextCompare) return text.compare(at, find.size(), find) == 0;
  for (size_t i = 0; i < find.size(); ++i)
    if (fold_ascii(text[at + i]) != fold_ascii(find[i])) return false;
  return true;
}

// 0-based index of the first match at or after `from`, npos when none.
size_t find_forward(std::string_view text, std::string_view find, size_t from, VbCompareMethod compare) {
  if (compare != rtTextCompare) return text.find(find, from);
  if (find.size() > text.size()) return std::string_view::npos;
  // Tries each start in turn and stops once a full-length window no longer fits, giving npos.
  for (size_t at = from; at + find.size() <= text.size(); ++at)
    if (equal_at(text, at, find, compare)) return at;
  return std::string_view::npos;
}

void check_compare(VbCompareMethod compare) {
  if (compare != rtBinaryCompare && compare != rtTextCompare) invalid_argument();
}

// Only whitespace and NUL end a word for proper case, and punctuation does not, so "o'neil"
// becomes "O'neil".
bool is_word_break(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == '\0';
}

}  // namespace

LONG Len(std::string_view text) { return static_cast<LONG>(text.size()); }

std::string Left(std::string_view text, LONG length) {
  if (length < 0) invalid_argument();
  return std::string(text.substr(0, static_cast<size_t>(length)));
}

std::string Right(std::string_view text, LONG length) {
  if (length < 0) invalid_argument();
  // Clamped to the text length, so Right("abc", 5) returns "abc".
  size_t n = std::min(text.size(), static_cast<size_t>(length));
  return std::string(text.substr(text.size() - n));
}

std::string Mid(std::string_view text, LONG start, LONG length) {
  // A length of -1 means the rest of the text; Mid("hello", 2, 3) gives from 1 and returns "ell".
  if (start < 1 || length < -1) invalid_argument();
  size_t from = static_cast<size_t>(start) - 1;
  // A start past the end gives an empty string, not an error.
  if (from >= text.size()) return {};
  return std::string(length == -1 ? text.substr(from) : text.substr(from, static_cast<size_t>(length)));
}

std::string LTrim(std::string_view text) {
  // Only the space character is trimmed; tabs and newlines stay.
  size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string RTrim(std::string_view text) {
  size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

std::string Trim(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(' ');
  // last cannot be npos here because a non-space exists; "  ab  " gives first 2 and last 3, so the
  // length is 2.
  return std::string(text.substr(first, last - first + 1));
}

std::string LCase(std::string_view text) { return internal::lower_ascii(text); }

std::string UCase(std::string_view text) { return internal::upper_ascii(text); }

LONG InStr(LONG start, std::string_view text, std::string_view find, VbCompareMethod compare) {
  if (start < 1) invalid_argument();
  check_compare(compare);
  size_t from = static_cast<size_t>(start) - 1;
  // The order matters: an empty text or a start past the end returns 0 even for an empty find, and
  // only after that does an empty find match at start itself.
  if (text.empty() || from >= text.size()) return 0;
  if (find.empty()) return start;
  size_t at = find_forward(text, find, from, compare);
  return at == std::string_view::npos ? 0 : static_cast<LONG>(at + 1);
}

LONG InStr(std::string_view text, std::string_view find) { return InStr(1, text, find); }

LONG InStrRev(std::string_view text, std::string_view find, LONG start, VbCompareMethod compare) {
  // -1 means search from the end; 0 and other negatives are invalid.
  if (start == 0 || start < -1) invalid_argument();
  check_compare(compare);
  if (text.empty()) return 0;
  if (start == -1) start = static_cast<LONG>(text.size());
  // A start beyond the text returns 0 rather than being clamped.
  if (static_cast<size_t>(start) > text.size()) return 0;
  if (find.empty()) return start;
  size_t end = static_cast<size_t>(start);  // the match must end at or before this position
  if (find.size() > end) return 0;
  // Walks down from the last start whose match ends at or before start; for "abcabc", find "bc",
  // start 4, it first tests index 2 ("ca"), then index 1 matches and the result is 2.
  for (size_t at = end - find.size() + 1; at-- > 0;)
    if (equal_at(text, at, find, compare)) return static_cast<LONG>(at + 1);
  return 0;
}

std::string Replace(std::string_view text, std::string_view find, std::string_view replacement, LONG start, LONG count,
                    VbCompareMethod compare) {
  if (start < 1 || count < -1) invalid_argument();
  check_compare(compare);
  size_t from = static_cast<size_t>(start) - 1;
  // The result holds only the text from start on, and a start past the end gives an empty string.
  if (from >= text.size()) return {};
  std::string_view rest = text.substr(from);
  if (find.empty() || count == 0) return std::string(rest);
  std::string out;
  out.reserve(rest.size());
  size_t pos = 0;
  // With count -1 every match is replaced; the search resumes after each replaced match, so
  // matches never overlap: "aaa" with find "aa" gives the replacement followed by "a".
  for (LONG done = 0; count == -1 || done < count; ++done) {
    size_t at = find_forward(rest, find, pos, compare);
    if (at == std::string_view::npos) break;
    out.append(rest.substr(pos, at - pos));
    out.append(replacement);
    pos = at + find.size();
  }
  out.append(rest.substr(pos));
  return out;
}

int StrComp(std::string_view a, std::string_view b, VbCompareMethod compare) {
  check_compare(compare);
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Bytes compare as unsigned, so characters above 127 sort after ASCII.
    auto x = static_cast<unsigned char>(compare == rtTextCompare ? fold_ascii(a[i]) : a[i]);
    auto y = static_cast<unsigned char>(compare == rtTextCompare ? fold_ascii(b[i]) : b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  // When one string is a prefix of the other, the shorter one sorts first.
  return a.size() < b.size() ? -1 : 1;
}

std::string Space(LONG n) {
  if (n < 0) invalid_argument();
  return std::string(static_cast<size_t>(n), ' ');
}

std::string String(LONG n, std::string_view character) {
  if (n < 0 || character.empty()) invalid_argument();
  return std::string(static_cast<size_t>(n), character.front());
}

std::string String(LONG n, LONG character_code) {
  if (n < 0 || character_code < 0) invalid_argument();
  // Codes above 255 wrap, so 321 gives 321 % 256 = 65.
  return std::string(static_cast<size_t>(n), static_cast<char>(character_code % 256));
}

std::string Chr(LONG code) {
  if (code < 0 || code > 255) invalid_argument();
  return std::string(1, static_cast<char>(code));
}

LONG Asc(std::string_view text) {
  if (text.empty()) invalid_argument();
  // Cast through unsigned char, so bytes above 127 give 128..255 rather than negative numbers.
  return static_cast<unsigned char>(text.front());
}

std::string StrConv(std::string_view text, int conversion) {
  switch (conversion) {
    case rtUpperCase: return UCase(text);
    case rtLowerCase: return LCase(text);
    case rtProperCase: {
      std::string out(text);
      bool word_start = true;
      for (char& c : out) {
        // The break test reads the converted character, which is the same as the original for
        // every break character.
        c = word_start ? internal::upper_ascii(c) : internal::lower_ascii(c);
        word_start = is_word_break(c);
      }
      return out;
    }
    // Both conversions return the text unchanged.
    case rtUnicode:
    case rtFromUnicode: return std::string(text);
    default: invalid_argument();
  }
}

std::vector<std::string> Split(std::string_view text, std::string_view delimiter, LONG limit, VbCompareMethod compare) {
  if (limit < -1) invalid_argument();
  check_compare(compare);
  std::vector<std::string> parts;
  // An empty text gives no parts at all, not one empty part.
  if (text.empty() || limit == 0) return parts;
  if (delimiter.empty()) {
    parts.emplace_back(text);
    return parts;
  }
  size_t pos = 0;
  // limit counts every part including the final remainder, so splitting stops after limit - 1
  // parts: Split("a,b,c", ",", 2) gives "a" and "b,c".
  while (limit == -1 || static_cast<LONG>(parts.size()) < limit - 1) {
    size_t at = find_forward(text, delimiter, pos, compare);
    if (at == std::string_view::npos) break;
    parts.emplace_back(text.substr(pos, at - pos));
    pos = at + delimiter.size();
  }
  // The rest after the last delimiter is always the final part, and it is empty when the text ends
  // with a delimiter.
  parts.emplace_back(text.substr(pos));
  return parts;
}

std::string Join(const std::vector<std::string>& parts, std::string_view delimiter) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    // The delimiter goes only between parts, so one part comes back unchanged and no parts give an
    // empty string.
    if (i) out.append(delimiter);
    out.append(parts[i]);
  }
  return out;
}

}  // namespace runtime
