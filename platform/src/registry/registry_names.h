// Key and value names: ASCII case folding (the stored spelling is kept as first written) and
// the splitting of "\"-separated key paths.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "winreg.h"

namespace platform::registry {

constexpr size_t kMaxKeyNameLength = 255;
constexpr size_t kMaxValueNameLength = 16383;

// The form names compare in: ASCII letters upper-cased, every other byte as it is.
std::string fold(std::string_view name);

struct ParsedPath {
  LSTATUS status = ERROR_SUCCESS;
  std::vector<std::string> parts;  // as written
};

// Splits a sub-key path. NULL and "" name the key itself. Trailing backslashes are ignored; a
// leading one, or an empty name between two, is a malformed path (ERROR_BAD_PATHNAME); a name
// longer than 255 bytes is ERROR_INVALID_PARAMETER.
ParsedPath parse_path(const char* path);

}  // namespace platform::registry
