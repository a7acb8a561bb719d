// Version information. A module's version resource is a VS_FIXEDFILEINFO followed by
// "name\0value\0" pairs and an empty name; one language block (U.S. English, Unicode) exists.
#include <limits.h>
#include <stdlib.h>
#include <strings.h>

#include <cstring>
#include <string>
#include <string_view>

#include "resource/resource_lookup.h"
#include "winbase.h"
#include "winerror.h"
#include "winres.h"

namespace {

constexpr DWORD kTranslation = 0x04B00409;  // language 0x0409, code page 1200
constexpr std::string_view kStringPrefix = "\\StringFileInfo\\";

// Resolves the name with realpath, so a relative name or one reached through symbolic links still
// matches; a null name or one that does not exist on disk gives an empty span, which both public
// functions treat as no version resource.
std::span<const uint8_t> version_block_of_file(LPCSTR filename) {
  if (!filename) return {};
  char wanted[PATH_MAX];
  if (!realpath(filename, wanted)) return {};
  // Only modules loaded in this process carry readable resources: find the one with this path.
  HMODULE module = nullptr;
  char path[PATH_MAX];
  // GetModuleFileNameA returns 0 on failure and the full buffer size when it truncated, so both
  // skip the executable check and fall back to GetModuleHandleA.
  if (DWORD n = GetModuleFileNameA(nullptr, path, sizeof path); n && n < sizeof path) {
    char real[PATH_MAX];
    if (realpath(path, real) && std::strcmp(real, wanted) == 0)
      return platform::find_resource_bytes(nullptr, RT_VERSION, MAKEINTRESOURCE(VS_VERSION_INFO));
  }
  module = GetModuleHandleA(filename);
  if (!module) return {};
  return platform::find_resource_bytes(module, RT_VERSION, MAKEINTRESOURCE(VS_VERSION_INFO));
}

}  // namespace

PLATFORM_API DWORD GetFileVersionInfoSizeA(LPCSTR lptstrFilename, LPDWORD lpdwHandle) {
  if (lpdwHandle) *lpdwHandle = 0;
  std::span<const uint8_t> block = version_block_of_file(lptstrFilename);
  // A block too short for the fixed part counts as no resource; otherwise the exact byte count is
  // returned, which is the smallest dwLen GetFileVersionInfoA accepts.
  if (block.size() < sizeof(VS_FIXEDFILEINFO)) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return 0;
  }
  return static_cast<DWORD>(block.size());
}

PLATFORM_API BOOL GetFileVersionInfoA(LPCSTR lptstrFilename, DWORD, DWORD dwLen, LPVOID lpData) {
  std::span<const uint8_t> block = version_block_of_file(lptstrFilename);
  if (block.size() < sizeof(VS_FIXEDFILEINFO) || !lpData) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
  }
  if (dwLen < block.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(lpData, block.data(), block.size());
  return TRUE;
}

// Results point into pBlock, or to a static for the translation, so they stay valid only while the
// caller's block does. For "\\StringFileInfo\\040904B0\\FileVersion" the prefix is removed, the
// rest splits at the next backslash into language "040904B0" and key "FileVersion", and the key is
// matched against the names without regard to case.
PLATFORM_API BOOL VerQueryValueA(LPCVOID pBlock, LPCSTR lpSubBlock, LPVOID* lplpBuffer, UINT* puLen) {
  if (!pBlock || !lpSubBlock || !lplpBuffer) return FALSE;
  auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(pBlock);
  if (fixed->dwSignature != VS_FFI_SIGNATURE) return FALSE;
  std::string_view sub = lpSubBlock;
  if (sub == "\\" || sub.empty()) {
    *lplpBuffer = const_cast<VS_FIXEDFILEINFO*>(fixed);
    if (puLen) *puLen = sizeof(VS_FIXEDFILEINFO);
    return TRUE;
  }
  if (strcasecmp(lpSubBlock, "\\VarFileInfo\\Translation") == 0) {
    static const DWORD translation = kTranslation;
    *lplpBuffer = const_cast<DWORD*>(&translation);
    if (puLen) *puLen = sizeof translation;
    return TRUE;
  }
  if (sub.size() <= kStringPrefix.size() || strncasecmp(lpSubBlock, kStringPrefix.data(), kStringPrefix.size()) != 0)
    return FALSE;
  sub.remove_prefix(kStringPrefix.size());
  size_t slash = sub.find('\\');
  if (slash == std::string_view::npos) return FALSE;
  std::string lang(sub.substr(0, slash));
  if (strcasecmp(lang.c_str(), "040904B0") != 0 && strcasecmp(lang.c_str(), "040904E4") != 0) return FALSE;
  std::string key(sub.substr(slash + 1));
  // The pairs follow the fixed part; the block is terminated by an empty name.
  const char* p = reinterpret_cast<const char*>(fixed + 1);
  // Each pass reads a name, the value after its null, then the next name after the value's null;
  // an empty key can only equal the terminating empty name, which ends the loop first, so it is
  // never found.
  while (*p) {
    const char* value = p + std::strlen(p) + 1;
    if (strcasecmp(p, key.c_str()) == 0) {
      *lplpBuffer = const_cast<char*>(value);
      // The length counts the terminating null: a value "1.0" gives 4.
      if (puLen) *puLen = static_cast<UINT>(std::strlen(value) + 1);
      return TRUE;
    }
    p = value + std::strlen(value) + 1;
  }
  return FALSE;
}
