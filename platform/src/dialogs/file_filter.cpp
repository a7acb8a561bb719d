/*
 * Parses NUL-separated filter lists and matches file names against their ';'-separated patterns
 * with case-folding fnmatch; is_pattern tells a typed pattern from a plain name by its wildcards.
 */
#include "dialogs/file_filter.h"

#include <fnmatch.h>

#include <cstring>

namespace platform::dialogs {
namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

bool matches_one(std::string_view name, std::string_view pattern) {
  pattern = trimmed(pattern);
  if (pattern.empty()) return false;
  // Both catch-alls accept any name, also one without a dot, which fnmatch would not do for "*.*".
  if (pattern == "*.*" || pattern == "*") return true;
  const std::string p(pattern);
  const std::string n(name);
  return fnmatch(p.c_str(), n.c_str(), FNM_CASEFOLD) == 0;
}

}  // namespace

std::vector<FileFilter> parse_filters(LPCSTR list, size_t limit) {
  std::vector<FileFilter> filters;
  if (!list) return filters;
  size_t at = 0;
  auto next = [&](std::string& out) {
    // Each field must end in a NUL within limit bytes of the list start; a field without one stops
    // the parse.
    const void* end = std::memchr(list + at, '\0', limit - at);
    if (!end) return false;
    const size_t length = static_cast<size_t>(static_cast<const char*>(end) - (list + at));
    out.assign(list + at, length);
    at += length + 1;
    return true;
  };
  // A NUL where a description would start is the list's closing terminator, so "Text\0*.txt\0\0"
  // yields one filter.
  while (at < limit && list[at] != '\0') {
    FileFilter filter;
    if (!next(filter.description) || at >= limit || !next(filter.patterns)) break;
    filters.push_back(std::move(filter));
  }
  return filters;
}

bool matches_patterns(std::string_view name, std::string_view patterns) {
  if (name.empty()) return false;
  while (true) {
    const size_t semicolon = patterns.find(';');
    // With no semicolon substr takes the rest, so the last pattern is tried too; an empty pattern
    // between semicolons matches nothing.
    if (matches_one(name, patterns.substr(0, semicolon))) return true;
    if (semicolon == std::string_view::npos) return false;
    patterns.remove_prefix(semicolon + 1);
  }
}

bool is_pattern(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

}  // namespace platform::dialogs
