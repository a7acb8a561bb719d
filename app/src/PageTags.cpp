#include "PageTags.h"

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

bool HasHeadStartTag(std::string_view text) {
  for (size_t lt = text.find('<'); lt != std::string_view::npos; lt = text.find('<', lt + 1))
    if (HeadStartTagEnd(text, lt) != kNoTag) return true;
  return false;
}

size_t LineEndAt(std::string_view text, size_t pos) {
  if (pos >= text.size()) return 0;
  if (text[pos] == '\r') return pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
  return text[pos] == '\n' ? 1 : 0;
}
