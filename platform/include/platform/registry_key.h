// A registry key that closes itself, and the one reader of a key's default text value.
//
//   platform::RegKey key;
//   if (key.open(HKEY_CURRENT_USER, "Software\\Quorvel", KEY_QUERY_VALUE) != ERROR_SUCCESS) return;
//   RegQueryValueExA(key.get(), "Name", ...);
//   std::string clsid = platform::default_value_text(HKEY_CLASSES_ROOT, prog_id + "\\CLSID");
#pragma once

#include <winreg.h>

#include "platform/owned_handle.h"

#include <cstring>
#include <string>

namespace platform {

inline void close_key(HKEY key) { RegCloseKey(key); }

class RegKey : public OwnedHandle<HKEY, &close_key> {
 public:
  using OwnedHandle::OwnedHandle;

  LSTATUS open(HKEY root, const char* path, REGSAM access) noexcept {
    return RegOpenKeyExA(root, path, 0, access, put());
  }
  LSTATUS create(HKEY root, const char* path, REGSAM access = KEY_ALL_ACCESS) noexcept {
    return RegCreateKeyExA(root, path, 0, nullptr, 0, access, nullptr, put(), nullptr);
  }
};

// The default value of root\path as text, up to its first NUL; empty when the key is missing or
// its default value is not text. REG_SZ only, unless `type` is given: then REG_EXPAND_SZ is taken
// too (the caller expands it) and *type says which it was.
inline std::string default_value_text(HKEY root, const std::string& path, DWORD* type = nullptr) {
  RegKey key;
  if (key.open(root, path.c_str(), KEY_QUERY_VALUE) != ERROR_SUCCESS) return {};
  DWORD found = 0, size = 0;
  if (RegQueryValueExA(key.get(), nullptr, nullptr, &found, nullptr, &size) != ERROR_SUCCESS || size == 0) return {};
  if (found != REG_SZ && !(type && found == REG_EXPAND_SZ)) return {};
  std::string value(size, '\0');
  if (RegQueryValueExA(key.get(), nullptr, nullptr, &found, reinterpret_cast<BYTE*>(value.data()), &size) !=
      ERROR_SUCCESS)
    return {};
  value.resize(std::strlen(value.c_str()));
  if (type) *type = found;
  return value;
}

}  // namespace platform
