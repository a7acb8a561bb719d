// Environment variables with Windows' rules: names compare without regard to ASCII case, and
// %NAME% references expand, unknown ones staying as written.
#include <cstdlib>
#include "platform/ascii.h"
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "winbase.h"

extern char** environ;

namespace {

// The name as the environment spells it, preferring an exact match.
std::optional<std::string> stored_name(std::string_view name) {
  if (name.empty() || name.find('=') != std::string_view::npos) return std::nullopt;
  std::optional<std::string> folded;
  for (char** entry = environ; entry && *entry; ++entry) {
    std::string_view line(*entry);
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view candidate = line.substr(0, eq);
    if (candidate == name) return std::string(candidate);
    if (!folded && platform::equal_ignoring_ascii_case(candidate, name)) folded = std::string(candidate);
  }
  return folded;
}

std::optional<std::string> lookup(std::string_view name) {
  auto spelled = stored_name(name);
  if (!spelled) return std::nullopt;
  const char* value = std::getenv(spelled->c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

std::string expand(std::string_view source) {
  std::string out;
  out.reserve(source.size());
  size_t pos = 0;
  while (pos < source.size()) {
    size_t open = source.find('%', pos);
    if (open == std::string_view::npos) break;
    size_t close = source.find('%', open + 1);
    if (close == std::string_view::npos) break;
    out.append(source.substr(pos, open - pos));
    std::string_view name = source.substr(open + 1, close - open - 1);
    if (auto value = lookup(name)) out += *value;
    else out.append(source.substr(open, close - open + 1));
    pos = close + 1;
  }
  out.append(source.substr(pos));
  return out;
}

}  // namespace

PLATFORM_API DWORD ExpandEnvironmentStringsA(LPCSTR lpSrc, LPSTR lpDst, DWORD nSize) {
  if (!lpSrc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string expanded = expand(lpSrc);
  DWORD needed = static_cast<DWORD>(expanded.size() + 1);
  if (!lpDst || nSize == 0) return needed;
  // A short buffer gets the part that fits, still terminated, so a caller that ignores the
  // size it is told never reads past what was written.
  size_t copied = needed <= nSize ? expanded.size() : nSize - 1;
  std::memcpy(lpDst, expanded.data(), copied);
  lpDst[copied] = '\0';
  return needed;
}

PLATFORM_API DWORD GetEnvironmentVariableA(LPCSTR lpName, LPSTR lpBuffer, DWORD nSize) {
  auto value = lpName ? lookup(lpName) : std::nullopt;
  if (!value) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  DWORD length = static_cast<DWORD>(value->size());
  if (!lpBuffer || nSize <= length) return length + 1;
  std::memcpy(lpBuffer, value->c_str(), length + 1);
  // An empty value returns 0 too; the cleared error tells it from a missing variable.
  if (length == 0) SetLastError(ERROR_SUCCESS);
  return length;
}

PLATFORM_API BOOL SetEnvironmentVariableA(LPCSTR lpName, LPCSTR lpValue) {
  if (!lpName || !*lpName || std::strchr(lpName, '=')) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!lpValue) {
    while (auto spelled = stored_name(lpName)) unsetenv(spelled->c_str());
    return TRUE;
  }
  std::string name = stored_name(lpName).value_or(lpName);
  if (setenv(name.c_str(), lpValue, 1) != 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  return TRUE;
}

PLATFORM_API int lstrlenA(LPCSTR lpString) { return lpString ? static_cast<int>(std::strlen(lpString)) : 0; }

PLATFORM_API LPSTR lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength) {
  if (!lpString1 || !lpString2) return nullptr;
  if (iMaxLength <= 0) return lpString1;
  int i = 0;
  for (; i < iMaxLength - 1 && lpString2[i]; ++i) lpString1[i] = lpString2[i];
  lpString1[i] = '\0';
  return lpString1;
}
