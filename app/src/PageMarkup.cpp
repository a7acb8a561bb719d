#include "PageMarkup.h"

#include "platform/ascii.h"

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::string_view kCommentStart = "<!--";
constexpr std::string_view kCdataStart = "<![CDATA[";
constexpr std::string_view kCdataEnd = "]]>";
constexpr std::string_view kXmlDeclaration = "<?xml";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kXhtmlNamespace = "http://www.w3.org/1999/xhtml";
// The longest element name the walk tells apart.
constexpr size_t kMaxName = 9;

// The elements whose content is text up to their own end tag.
constexpr std::array<std::string_view, 8> kRawTextElements = {"script", "style",   "textarea", "xmp",
                                                              "iframe", "noembed", "noframes", "title"};
// The tags the walk stops at.
constexpr std::array<std::string_view, 5> kWalkedElements = {"meta", "title", "head", "body", "html"};

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool IsNameChar(char c) { return IsLetter(c) || (c >= '0' && c <= '9'); }

// The offset just past the first `end` at or after `from`, the page's size when none comes.
size_t PastFirst(std::string_view page, size_t from, std::string_view end) {
  const size_t at = page.find(end, from);
  return at == std::string_view::npos ? page.size() : at + end.size();
}

// Past the end of a comment whose text starts at `from`: "-->", or "--!>" as browsers also read.
size_t PastCommentEnd(std::string_view page, size_t from) {
  for (size_t at = page.find("--", from); at != std::string_view::npos; at = page.find("--", at + 1)) {
    if (MatchesAt(page, at + 2, ">")) return at + 3;
    if (MatchesAt(page, at + 2, "!>")) return at + 4;
  }
  return page.size();
}

// Past a comment or another declaration opened at `lt` ("<!").
size_t DeclarationEnd(std::string_view page, size_t lt) {
  // "<!-->" and "<!--->" are whole comments, as browsers read them.
  if (MatchesAt(page, lt, kCommentStart)) return PastCommentEnd(page, lt + 2);
  if (page.compare(lt, kCdataStart.size(), kCdataStart) == 0)
    return PastFirst(page, lt + kCdataStart.size(), kCdataEnd);
  return PastFirst(page, lt + 2, ">");
}

// Past a processing instruction or server code opened at `lt` ("<?" or "<%"): its own end,
// "?>" or "%>", so that the markup that server code prints is left to it.
size_t ServerCodeEnd(std::string_view page, size_t lt) {
  const char end[] = {page[lt + 1], '>'};
  return PastFirst(page, lt + 2, std::string_view(end, 2));
}

// The element name of the start tag at `lt` in lower case, empty when it is longer than any
// name the walk tells apart or is not followed by the end of the name.
std::string_view NameAt(std::string_view page, size_t lt, std::array<char, kMaxName>& buffer) {
  size_t n = 0;
  size_t i = lt + 1;
  while (i < page.size() && IsNameChar(page[i])) {
    if (n == kMaxName) return {};
    buffer[n++] = platform::ascii_lower(page[i++]);
  }
  if (i < page.size() && !IsTagBlank(page[i]) && page[i] != '/' && page[i] != '>') return {};
  return std::string_view(buffer.data(), n);
}

template <size_t N>
bool IsOneOf(std::string_view name, const std::array<std::string_view, N>& names) {
  for (std::string_view n : names)
    if (name == n) return true;
  return false;
}

// True when a tag starts at `lt` that is not finished when the next "<" comes: what follows is
// a part of it.
bool IsUnfinishedTagAt(std::string_view page, size_t lt) {
  return lt != kNoTag && lt + 1 < page.size() && (IsLetter(page[lt + 1]) || page[lt + 1] == '/') &&
         FinishedTagEnd(page, lt) == kNoTag;
}

// Where the content of the raw-text element whose start tag is at `lt` ends.
size_t PastRawText(std::string_view page, size_t lt, std::string_view name) {
  const size_t tagEnd = TagEnd(page, lt);
  return RawTextEnd(page, tagEnd == kNoTag ? lt + 1 : tagEnd + 1, name);
}

// The next "<" at or after `from` followed by "m" or "M", kNoTag when none: sixteen bytes at a
// time where the processor allows.
size_t NextMetaCandidate(std::string_view page, size_t from) {
  const char* p = page.data();
  const size_t n = page.size();
  size_t i = from;
  // The case bit set in the byte after "<" makes "M" an "m"; no other byte becomes one.
  constexpr char kCaseBit = 0x20;
#if defined(__SSE2__)
  const __m128i lt = _mm_set1_epi8('<');
  const __m128i caseBit = _mm_set1_epi8(kCaseBit);
  const __m128i m = _mm_set1_epi8('m');
  for (; i + 17 <= n; i += 16) {
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i next = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1)), caseBit);
    const int mask = _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(here, lt), _mm_cmpeq_epi8(next, m)));
    if (mask != 0) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
#endif
  for (; i + 1 < n; ++i)
    if (p[i] == '<' && (p[i + 1] | kCaseBit) == 'm') return i;
  return kNoTag;
}

}  // namespace

size_t MetaTagWalker::Next() {
  for (;;) {
    const size_t candidate = NextMetaCandidate(m_page, m_next);
    if (candidate == kNoTag) return kNoTag;
    m_next = candidate + 1;
    // The markup walk catches up with the candidate: it is a tag when the walk stops on it.
    while (!m_bWalked || (m_lt != kNoTag && m_lt < candidate)) {
      m_lt = m_walker.Next();
      m_bWalked = true;
    }
    if (m_lt == kNoTag) return kNoTag;
    if (m_lt == candidate && IsStartTag(m_page, candidate, "meta")) return candidate;
  }
}

size_t MarkupWalker::Next() {
  const char* data = m_page.data();
  std::array<char, kMaxName> buffer{};
  while (m_pos < m_page.size()) {
    const void* found = std::memchr(data + m_pos, '<', m_page.size() - m_pos);
    if (!found) break;
    const size_t lt = static_cast<size_t>(static_cast<const char*>(found) - data);
    m_pos = lt + 1;
    if (m_pos >= m_page.size()) break;
    const size_t previous = m_lastLt;
    m_lastLt = lt;
    const char c = m_page[m_pos];
    if (c == '!') {
      m_pos = DeclarationEnd(m_page, lt);
      m_lastLt = kNoTag;
      continue;
    }
    if (c == '?' || c == '%') {
      // Server code may stand inside a tag's quoted value: the tag before it is the one that counts.
      m_pos = ServerCodeEnd(m_page, lt);
      m_lastLt = previous;
      continue;
    }
    if (c == '/') {
      if (HeadEndTagEnd(m_page, lt) != kNoTag) return lt;
      continue;
    }
    if (!IsLetter(c)) continue;
    const std::string_view name = NameAt(m_page, lt, buffer);
    if (name.empty()) continue;
    if (name == "plaintext") {
      m_pos = m_page.size();
      break;
    }
    if (IsOneOf(name, kRawTextElements)) m_pos = PastRawText(m_page, lt, name);
    if (name == "meta" && IsUnfinishedTagAt(m_page, previous)) continue;
    if (IsOneOf(name, kWalkedElements)) return lt;
  }
  m_pos = m_page.size();
  return kNoTag;
}

size_t TagExtentEnd(std::string_view page, size_t lt) {
  if (const size_t end = FinishedTagEnd(page, lt); end != kNoTag) return end + 1;
  size_t next = page.find('<', lt + 1);
  while (next != std::string_view::npos && next + 1 < page.size()) {
    if (page[next + 1] == '?' || page[next + 1] == '%') {
      // Server code that never ends is the rest of the page: the tag stops before it.
      const char close[] = {page[next + 1], '>'};
      const size_t code = page.find(std::string_view(close, 2), next + 2);
      if (code == std::string_view::npos) break;
      next = page.find('<', code + 2);
      continue;
    }
    if (!IsStartTag(page, next, "meta")) break;
    if (const size_t end = FinishedTagEnd(page, next); end != kNoTag) return end + 1;
    next = page.find('<', next + 1);
  }
  return next == std::string_view::npos ? page.size() : next;
}

size_t RawTextEnd(std::string_view page, size_t from, std::string_view name) {
  const char* data = page.data();
  for (size_t i = from; i < page.size();) {
    const void* found = std::memchr(data + i, '<', page.size() - i);
    if (!found) break;
    const size_t lt = static_cast<size_t>(static_cast<const char*>(found) - data);
    if (lt + 1 < page.size() && page[lt + 1] == '/' && MatchesAt(page, lt + 2, name)) {
      const size_t after = lt + 2 + name.size();
      if (after == page.size() || IsTagBlank(page[after]) || page[after] == '/' || page[after] == '>') return lt;
    }
    i = lt + 1;
  }
  return page.size();
}

std::optional<HeadSection> FindHeadSection(std::string_view page) {
  MarkupWalker tags(page);
  HeadSection section;
  for (size_t lt = tags.Next(); lt != kNoTag; lt = tags.Next()) {
    if (section.start == kNoTag) {
      if (const size_t end = HeadStartTagEnd(page, lt); end != kNoTag) {
        section.start = lt;
        section.startEnd = end;
      }
      continue;
    }
    if (const size_t end = HeadEndTagEnd(page, lt); end != kNoTag) {
      section.end = lt;
      section.endTagEnd = end;
      return section;
    }
    if (IsStartTag(page, lt, "body")) {
      section.end = lt;
      return section;
    }
  }
  if (section.start == kNoTag) return std::nullopt;
  section.end = page.size();
  return section;
}

bool IsXhtmlPage(std::string_view page) {
  std::string_view start = page;
  if (start.starts_with(kByteOrderMark)) start.remove_prefix(kByteOrderMark.size());
  while (!start.empty() && IsTagBlank(start.front())) start.remove_prefix(1);
  if (MatchesAt(start, 0, kXmlDeclaration)) return true;
  MarkupWalker tags(page);
  for (size_t lt = tags.Next(); lt != kNoTag; lt = tags.Next()) {
    if (!IsStartTag(page, lt, "html")) {
      // The html start tag comes before the head, or not at all.
      if (HeadStartTagEnd(page, lt) != kNoTag || IsStartTag(page, lt, "body")) return false;
      continue;
    }
    const size_t end = TagEnd(page, lt);
    const size_t attributes = lt + 5;  // after "<html"
    const std::optional<std::string_view> xmlns =
        AttributeValue(page.substr(attributes, end == kNoTag ? 0 : end - attributes), "xmlns");
    return xmlns && *xmlns == kXhtmlNamespace;
  }
  return false;
}
