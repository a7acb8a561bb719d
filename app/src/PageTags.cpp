/*
 * Recognises the few tag shapes that the META reader and the page rewrite need, working on byte
 * offsets into the page and folding only ASCII case. Tag ends come from one quote-aware scan
 * (ScanTag) that stops at the next markup "<", except for same-line server code inside a quoted
 * value. TagEnd and FinishedTagEnd differ only in how they treat a tag whose quote stays open or
 * that has no ">". The HEAD, META-name and charset matchers compare prefixes at a given "<", and
 * AttributeValue and LineEndAt read what lies around them. No function keeps state between calls.
 */
#include "PageTags.h"

#include "platform/ascii.h"

#include <algorithm>

namespace {

constexpr std::string_view kHeadStart = "<head";
constexpr std::string_view kHeadEnd = "</head";

// Matched as a prefix, then checked for its closing in IsCharsetBoxTag, so an extra attribute or
// different spacing makes it a different tag.
constexpr std::string_view kCharsetBoxTag =
    "<meta http-equiv=\"content-type\" content=\"text/html; charset=iso-8859-1\"";
constexpr std::string_view kContentTypeTag = "<meta http-equiv=\"content-type\"";
constexpr std::string_view kShortCharsetTag = "<meta charset=";

struct NamedTag {
  std::string_view pattern;
  MetaName name;
};
// Each pattern ends with the closing quote, so name="descriptionx" matches none of them;
// MetaNameAt tries them in this order after the shared prefix kNamedTagStart.
constexpr NamedTag kNamedTags[] = {
    {"<meta name=\"description\"", MetaName::Description},
    {"<meta name=\"keywords\"", MetaName::Keywords},
    {"<meta name=\"author\"", MetaName::Author},
    {"<meta name=\"robots\"", MetaName::Robots},
    {"<meta name=\"distribution\"", MetaName::Distribution},
    {"<meta name=\"orvex\"", MetaName::Orvex},
    {"<meta name=\"formatter\"", MetaName::Formatter},
};
constexpr std::string_view kNamedTagStart = "<meta name=\"";

// Server code inside a quoted value, "<?...?>" or "<%...%>" starting at `lt`, when it ends on
// its own line before any other "<": the offset of its ">", else kNoTag.
size_t ServerCodeInValueEnd(std::string_view text, size_t lt) {
  // Only "<?" and "<%" open server code, and the same mark must come before ">" to close it: for
  // "<?php echo $d; ?>" the result is the offset of its last ">".
  if (lt + 1 >= text.size() || (text[lt + 1] != '?' && text[lt + 1] != '%')) return kNoTag;
  const char mark = text[lt + 1];
  for (size_t i = lt + 2; i + 1 < text.size(); ++i) {
    const char c = text[i];
    // A line end or another "<" before the closing mark means the code is not taken as part of the
    // value, and the caller's scan stops at this "<".
    if (c == '<' || c == '\r' || c == '\n') return kNoTag;
    if (c == mark && text[i + 1] == '>') return i + 1;
  }
  return kNoTag;
}

}  // namespace

bool MatchesAt(std::string_view text, size_t pos, std::string_view pattern) {
  if (pos > text.size() || text.size() - pos < pattern.size()) return false;
  for (size_t i = 0; i < pattern.size(); ++i)
    if (platform::ascii_lower(text[pos + i]) != platform::ascii_lower(pattern[i])) return false;
  return true;
}

bool IsTagBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

bool StartsMarkup(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '/' || c == '!' || c == '?' || c == '%';
}

namespace {

// The ">" that ends the tag at `lt` outside quotes, and the first ">" of all, before the next "<".
struct TagScan {
  size_t end = kNoTag;
  size_t firstClose = kNoTag;
};
TagScan ScanTag(std::string_view text, size_t lt) {
  TagScan scan;
  char quote = 0;
  for (size_t i = lt + 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '<') {
      // Outside quotes any "<" ends the scan; inside them only server code accepted by
      // ServerCodeInValueEnd is skipped, and i jumps to its ">" so that ">" is neither firstClose
      // nor end.
      const size_t codeEnd = quote ? ServerCodeInValueEnd(text, i) : kNoTag;
      if (codeEnd == kNoTag) break;
      i = codeEnd;
      continue;
    }
    // firstClose is taken before the quote state is looked at, so a quoted ">" counts: in <meta
    // content="a>b" x>, firstClose is the ">" of "a>b" and end is the last ">".
    if (c == '>' && scan.firstClose == kNoTag) scan.firstClose = i;
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      scan.end = i;
      return scan;
    }
  }
  // Reached at the next "<" or the end of the text with end still kNoTag: a quote left open, or no
  // ">" at all.
  return scan;
}

}  // namespace

size_t TagEnd(std::string_view text, size_t lt) {
  const TagScan scan = ScanTag(text, lt);
  return scan.end != kNoTag ? scan.end : scan.firstClose;
}

size_t FinishedTagEnd(std::string_view text, size_t lt) { return ScanTag(text, lt).end; }

size_t HeadStartTagEnd(std::string_view text, size_t lt) {
  if (!MatchesAt(text, lt, kHeadStart)) return kNoTag;
  const size_t after = lt + kHeadStart.size();
  // "<head" at the very end of the text leaves no room for ">" and is no tag.
  if (after >= text.size()) return kNoTag;
  // "<head>" is taken at once; only a tag with attributes needs the quote-aware scan.
  if (text[after] == '>') return after;
  if (!IsTagBlank(text[after])) return kNoTag;
  return FinishedTagEnd(text, lt);
}

size_t HeadEndTagEnd(std::string_view text, size_t lt) {
  if (!MatchesAt(text, lt, kHeadEnd)) return kNoTag;
  // Only blanks may stand between the name and ">", so "</head x>" is rejected.
  size_t i = lt + kHeadEnd.size();
  while (i < text.size() && IsTagBlank(text[i])) ++i;
  return i < text.size() && text[i] == '>' ? i : kNoTag;
}

bool IsStartTag(std::string_view text, size_t lt, std::string_view name) {
  if (lt >= text.size() || text[lt] != '<' || !MatchesAt(text, lt + 1, name)) return false;
  const size_t after = lt + 1 + name.size();
  return after < text.size() && (IsTagBlank(text[after]) || text[after] == '/' || text[after] == '>');
}

MetaName MetaNameAt(std::string_view text, size_t lt) {
  // The shared prefix turns most tags away before the seven patterns are tried.
  if (!MatchesAt(text, lt, kNamedTagStart)) return MetaName::None;
  for (const NamedTag& tag : kNamedTags)
    if (MatchesAt(text, lt, tag.pattern)) return tag.name;
  return MetaName::None;
}

bool IsCharsetBoxTag(std::string_view text, size_t lt) {
  if (!MatchesAt(text, lt, kCharsetBoxTag)) return false;
  const size_t after = lt + kCharsetBoxTag.size();
  // Only these three closings are accepted: a tag with any further attribute after the content
  // value is not the charset box's tag.
  return MatchesAt(text, after, ">") || MatchesAt(text, after, "/>") || MatchesAt(text, after, " />");
}

bool IsContentTypeTag(std::string_view text, size_t lt) { return MatchesAt(text, lt, kContentTypeTag); }

bool IsShortCharsetTag(std::string_view text, size_t lt) { return MatchesAt(text, lt, kShortCharsetTag); }

std::optional<std::string_view> AttributeValue(std::string_view attributes, std::string_view name) {
  const std::string_view tag = attributes;
  size_t i = 0;
  while (i < tag.size()) {
    while (i < tag.size() && (IsTagBlank(tag[i]) || tag[i] == '/')) ++i;
    const size_t nameStart = i;
    while (i < tag.size() && !IsTagBlank(tag[i]) && tag[i] != '=' && tag[i] != '>' && tag[i] != '/') ++i;
    const std::string_view attribute = tag.substr(nameStart, i - nameStart);
    // At a byte that cannot start a name, such as "=" or ">", one byte is skipped so the loop
    // always moves on.
    if (attribute.empty()) {
      ++i;
      continue;
    }
    while (i < tag.size() && IsTagBlank(tag[i])) ++i;
    std::string_view value;
    if (i < tag.size() && tag[i] == '=') {
      ++i;
      while (i < tag.size() && IsTagBlank(tag[i])) ++i;
      if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
        const char quote = tag[i++];
        // An unclosed quote runs the value to the end of the text, and i then lands past it, which
        // ends the loop.
        const size_t end = std::min(tag.find(quote, i), tag.size());
        value = tag.substr(i, end - i);
        i = end + 1;
      } else {
        const size_t start = i;
        while (i < tag.size() && !IsTagBlank(tag[i]) && tag[i] != '>') ++i;
        value = tag.substr(start, i - start);
      }
    }
    // The first attribute of that name wins; one written without "=" gives an empty value. For `
    // name="robots" content=noindex>` and the name "content", the unquoted value stops at ">" and
    // gives "noindex".
    if (platform::equal_ignoring_ascii_case(attribute, name)) return value;
  }
  return std::nullopt;
}

size_t LineEndAt(std::string_view text, size_t pos) {
  if (pos >= text.size()) return 0;
  // CR LF is reported as one line end of length 2, so a caller that steps by the result never
  // splits it.
  if (text[pos] == '\r') return pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
  return text[pos] == '\n' ? 1 : 0;
}
