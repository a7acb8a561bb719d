// The filter list of the open and save dialogs: NUL-separated pairs of a description and a
// ";"-separated pattern list, the whole ended by two NULs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "wintypes.h"

namespace platform::dialogs {

struct FileFilter {
  std::string description;
  std::string patterns;  // as given, for example "*.htm;*.html"
};

// The pairs of a filter list (null gives none). A description without its pattern ends it.
// At most `limit` bytes are read, so a list that lacks its terminator cannot run away.
std::vector<FileFilter> parse_filters(LPCSTR list, size_t limit = 65536);

// Whether a file name matches one of the ";"-separated patterns (without regard to case, as
// the system has always matched them; blanks around a pattern do not count; "*.*" matches
// every name, also one without a dot).
bool matches_patterns(std::string_view name, std::string_view patterns);

// Whether text typed as a file name is a pattern rather than a name.
bool is_pattern(std::string_view text);

}  // namespace platform::dialogs
