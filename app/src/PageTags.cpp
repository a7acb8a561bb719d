#include "PageTags.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::string_view kHeadStart = "<head";
constexpr std::string_view kHeadEnd = "</head";

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

}  // namespace

bool MatchesAt(std::string_view text, size_t pos, std::string_view pattern) {
  if (pos > text.size() || text.size() - pos < pattern.size()) return false;
  for (size_t i = 0; i < pattern.size(); ++i)
    if (Lower(text[pos + i]) != Lower(pattern[i])) return false;
  return true;
}

size_t TagEnd(std::string_view text, size_t lt) {
  char quote = 0;
  size_t first_close = kNoTag;
  for (size_t i = lt + 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '<') break;
    if (c == '>' && first_close == kNoTag) first_close = i;
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i;
    }
  }
  return first_close;
}

size_t HeadStartTagEnd(std::string_view text, size_t lt) {
  if (!MatchesAt(text, lt, kHeadStart)) return kNoTag;
  const size_t after = lt + kHeadStart.size();
  if (after >= text.size()) return kNoTag;
  if (text[after] == '>') return after;
  if (!IsBlank(text[after])) return kNoTag;
  return TagEnd(text, lt);
}

size_t HeadEndTagEnd(std::string_view text, size_t lt) {
  if (!MatchesAt(text, lt, kHeadEnd)) return kNoTag;
  size_t i = lt + kHeadEnd.size();
  while (i < text.size() && IsBlank(text[i])) ++i;
  return i < text.size() && text[i] == '>' ? i : kNoTag;
}

size_t NextTitleMetaOrHead(std::string_view text, size_t from) {
  const char* p = text.data();
  const size_t n = text.size();
  size_t i = from;
  // The case bit set in the byte after "<" makes T, M and H the lower-case letters; no other
  // byte becomes one of them.
  constexpr char kCaseBit = 0x20;
#if defined(__SSE2__)
  const __m128i lt = _mm_set1_epi8('<');
  const __m128i caseBit = _mm_set1_epi8(kCaseBit);
  const __m128i t = _mm_set1_epi8('t');
  const __m128i m = _mm_set1_epi8('m');
  const __m128i h = _mm_set1_epi8('h');
  for (; i + 17 <= n; i += 16) {
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i next = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1)), caseBit);
    const __m128i letter =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(next, t), _mm_cmpeq_epi8(next, m)), _mm_cmpeq_epi8(next, h));
    const int mask = _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(here, lt), letter));
    if (mask != 0) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
#endif
  for (; i + 1 < n; ++i) {
    if (p[i] != '<') continue;
    const char c = static_cast<char>(p[i + 1] | kCaseBit);
    if (c == 't' || c == 'm' || c == 'h') return i;
  }
  return kNoTag;
}

bool HasHeadStartTag(std::string_view text) {
  for (size_t lt = NextTitleMetaOrHead(text, 0); lt != kNoTag; lt = NextTitleMetaOrHead(text, lt + 1))
    if (HeadStartTagEnd(text, lt) != kNoTag) return true;
  return false;
}

size_t LineEndAt(std::string_view text, size_t pos) {
  if (pos >= text.size()) return 0;
  if (text[pos] == '\r') return pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
  return text[pos] == '\n' ? 1 : 0;
}
