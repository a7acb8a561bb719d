/*
 * Decodes character references in UTF-8 text in one left-to-right pass. AppendWithReferencesRead
 * copies the plain runs unchanged. At each "&" it tries a numeric reference or a named one, found
 * by binary search in the sorted name table, and falls back to a literal "&". The numbers are
 * turned into UTF-8 by AppendCodePoint, which sends 128 to 159 through the windows-1252 decoder.
 */
#include "CharacterReferences.h"

#include "PageCharset.h"

#include <algorithm>
#include <iterator>

namespace {

struct NamedReference {
  std::string_view name;
  std::string_view text;
};
// This table must stay sorted by name in byte order, because FindNamed binary-searches it with
// operator<.
constexpr NamedReference kNamed[] = {
#include "CharacterReferenceNames.inc"
};
// The name scan stops after this many letters and digits, so a longer name cannot be found.
constexpr size_t kLongestName = 32;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
constexpr char32_t kMaxCodePoint = 0x10FFFF;

bool IsAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

const NamedReference* FindNamed(std::string_view name) {
  const auto it = std::lower_bound(std::begin(kNamed), std::end(kNamed), name,
                                   [](const NamedReference& r, std::string_view n) { return r.name < n; });
  // Only an exact match counts, and a trailing ";" is part of a stored name, so a name with and
  // without it are separate entries.
  return it != std::end(kNamed) && it->name == name ? &*it : nullptr;
}

int DigitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (!hex) return -1;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void AppendCodePoint(char32_t cp, std::string& out) {
  // Zero, surrogates and anything above U+10FFFF become U+FFFD, and that includes the clamped
  // value 0x110000.
  if (cp == 0 || cp > kMaxCodePoint || (cp >= 0xD800 && cp <= 0xDFFF)) {
    out += kReplacement;
    return;
  }
  if (cp >= 0x80 && cp <= 0x9F) {
    // Browsers read these numbers as the windows-1252 bytes of the same value.
    const char byte = static_cast<char>(cp);
    out += DecodeText(std::string_view(&byte, 1), *EncodingNamed("windows-1252"));
    return;
  }
  AppendUtf8(cp, out);
}

// The length of a numeric reference at `amp` ("&#" and digits, an optional ";") appended to
// `out`; 0 when there is none.
size_t NumericReference(std::string_view text, size_t amp, std::string& out) {
  size_t i = amp + 2;
  const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
  if (hex) ++i;
  const size_t digits = i;
  char32_t value = 0;
  // The value is clamped at 0x110000 after every digit, so a long run cannot overflow and lands in
  // the replacement case: "&#99999999;" gives U+FFFD.
  for (int d; i < text.size() && (d = DigitValue(text[i], hex)) >= 0; ++i)
    value = std::min<char32_t>(value * (hex ? 16 : 10) + static_cast<char32_t>(d), kMaxCodePoint + 1);
  // With no digits, as in "&#;" or "&#x", there is no reference, and the caller keeps the "&" as
  // it is.
  if (i == digits) return 0;
  if (i < text.size() && text[i] == ';') ++i;
  AppendCodePoint(value, out);
  return i - amp;
}

// The length of a named reference at `amp` appended to `out`; 0 when there is none.
size_t NamedReferenceAt(std::string_view text, size_t amp, std::string& out, bool inAttribute) {
  size_t run = 0;
  while (amp + 1 + run < text.size() && run < kLongestName && IsAlnum(text[amp + 1 + run])) ++run;
  if (run == 0) return 0;
  const bool semicolon = amp + 1 + run < text.size() && text[amp + 1 + run] == ';';
  // The longest candidate is tried first and then shorter ones. A run of 5 followed by ";" tries
  // lengths 6, 5 and so on down to 1.
  for (size_t length = run + (semicolon ? 1 : 0); length > 0; --length) {
    const NamedReference* found = FindNamed(text.substr(amp + 1, length));
    if (!found) continue;
    const size_t after = amp + 1 + length;
    // Only names without a closing ";" take the attribute rule; a name with ";" always decodes.
    if (found->name.back() != ';' && inAttribute && after < text.size() && (text[after] == '=' || IsAlnum(text[after])))
      return 0;
    out += found->text;
    return 1 + length;
  }
  return 0;
}

}  // namespace

void AppendWithReferencesRead(std::string_view text, std::string& out, bool inAttribute) {
  size_t from = 0;
  for (size_t amp = text.find('&'); amp != std::string_view::npos; amp = text.find('&', from)) {
    out.append(text.substr(from, amp - from));
    size_t length = 0;
    if (amp + 1 < text.size() && text[amp + 1] == '#') length = NumericReference(text, amp, out);
    else length = NamedReferenceAt(text, amp, out, inAttribute);
    if (length == 0) {
      out += '&';
      length = 1;
    }
    // An unmatched "&" advances by one, so the search resumes right after it.
    from = amp + length;
  }
  out.append(text.substr(from));
}

bool MayStartReference(std::string_view text, size_t amp) {
  return amp + 1 < text.size() && (IsAlnum(text[amp + 1]) || text[amp + 1] == '#');
}
