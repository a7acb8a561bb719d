/*
 * Folds names into the form they compare in and splits backslash-separated key paths into names as
 * written. Malformed paths are reported through the status field, and a failing result never
 * carries parts. Callers fold each part themselves when they need the compare form.
 */
#include "registry/registry_names.h"

namespace platform::registry {

std::string fold(std::string_view name) {
  std::string out(name);
  // Only the bytes 'a' to 'z' change, so "Run" folds to "RUN" and any non-ASCII byte passes
  // through unchanged.
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

ParsedPath parse_path(const char* path) {
  ParsedPath parsed;
  // A null pointer gives success with no parts, which is the key itself.
  if (!path) return parsed;
  std::string_view rest(path);
  while (!rest.empty() && rest.back() == '\\') rest.remove_suffix(1);
  if (rest.empty()) {
    // Only backslashes: a path of nothing but separators is no name at all.
    if (*path) parsed.status = ERROR_BAD_PATHNAME;
    return parsed;
  }
  if (rest.front() == '\\') {
    parsed.status = ERROR_BAD_PATHNAME;
    return parsed;
  }
  for (;;) {
    size_t slash = rest.find('\\');
    std::string_view part = rest.substr(0, slash);
    // Two adjacent backslashes, as in "A\\\\B", leave an empty part. Parts collected so far are
    // dropped so that no partial path is returned.
    if (part.empty()) {
      parsed.status = ERROR_BAD_PATHNAME;
      parsed.parts.clear();
      return parsed;
    }
    // The limit is counted in bytes of the name as written, before folding.
    if (part.size() > kMaxKeyNameLength) {
      parsed.status = ERROR_INVALID_PARAMETER;
      parsed.parts.clear();
      return parsed;
    }
    parsed.parts.emplace_back(part);
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return parsed;
}

}  // namespace platform::registry
