/*
 * Writes and reads REG_SZ text values, opening the key under root with a platform::RegKey for the
 * length of each call. A missing key or a value that is not REG_SZ reads as no value at all.
 */
#include "registry_text.h"

#include "platform/registry_key.h"

namespace testsupport {

LSTATUS WriteRegistryText(HKEY root, const std::string& path, const char* name, const std::string& text) {
  platform::RegKey key;
  if (LSTATUS status = key.create(root, path.c_str(), KEY_WRITE); status != ERROR_SUCCESS) return status;
  // The size counts the terminator, so "abc" is written as 4 bytes.
  return RegSetValueExA(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>(text.size() + 1));
}

std::optional<std::string> ReadRegistryText(HKEY root, const std::string& path, const char* name) {
  platform::RegKey key;
  if (key.open(root, path.c_str(), KEY_READ) != ERROR_SUCCESS) return std::nullopt;
  DWORD type = 0;
  DWORD size = 0;
  // The first query passes no buffer and only learns the value's type and byte size. Any type
  // other than REG_SZ is treated like a missing value.
  if (RegQueryValueExA(key.get(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
    return std::nullopt;
  std::string data(size, '\0');
  if (RegQueryValueExA(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS)
    return std::nullopt;
  // The second query can report fewer bytes than the first. Trailing zeros are then dropped, so a
  // value stored with one, several or no terminators reads as the same text.
  data.resize(size);
  while (!data.empty() && data.back() == '\0') data.pop_back();
  return data;
}

}  // namespace testsupport
