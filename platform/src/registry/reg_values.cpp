// Reading, writing and deleting values. Data is kept byte for byte as written, with its type.
#include <cstring>
#include <span>
#include <string_view>

#include "registry/registry_names.h"
#include "registry/registry_rows.h"
#include "registry/registry_state.h"

using namespace platform::registry;

namespace {

// A null name becomes the empty name, which RegQueryValueA and RegSetValueA use for the key's
// default value.
std::string_view value_name(LPCSTR name) { return name ? std::string_view(name) : std::string_view(); }

// The key behind a handle when the handle carries the rights asked for.
LSTATUS key_for(Registry& r, HKEY key, REGSAM needed, KeyRef& out) {
  if (LSTATUS status = r.resolve(key, out)) return status;
  return (out.access & needed) == needed ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// Hands out data the way every query does: NULL data asks for the size only; a short buffer
// gets ERROR_MORE_DATA and the size needed.
LSTATUS copy_out(const std::string& data, LPBYTE buffer, LPDWORD size) {
  DWORD needed = static_cast<DWORD>(data.size());
  LSTATUS status = ERROR_SUCCESS;
  if (buffer) {
    // With *size 4 and 12 bytes of data, nothing is copied, the result is ERROR_MORE_DATA and
    // *size becomes 12.
    if (*size < needed) status = ERROR_MORE_DATA;
    else std::memcpy(buffer, data.data(), data.size());
  }
  if (size) *size = needed;
  return status;
}

}  // namespace

PLATFORM_API LSTATUS RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                                      LPDWORD lpcbData) {
  // lpReserved must be null, and a data buffer needs a size to go with it.
  if (lpReserved || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
  return with_registry([&](Registry& r) -> LSTATUS {
    KeyRef key;
    if (LSTATUS status = key_for(r, hKey, KEY_QUERY_VALUE, key)) return status;
    auto value = find_value(r.db(), key.id, value_name(lpValueName));
    if (!value) return ERROR_FILE_NOT_FOUND;
    if (lpType) *lpType = value->type;
    return copy_out(value->data, lpData, lpcbData);
  });
}

PLATFORM_API LSTATUS RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                                    DWORD cbData) {
  // Null data is refused only with a non-zero size; null data with size 0 stores empty data.
  if (!lpData && cbData) return ERROR_NOACCESS;
  std::string_view name = value_name(lpValueName);
  // The name's length is checked before the lock is taken.
  if (name.size() > kMaxValueNameLength) return ERROR_INVALID_PARAMETER;
  return with_registry([&](Registry& r) -> LSTATUS {
    WriteTransaction transaction(r.db());
    KeyRef key;
    if (LSTATUS status = key_for(r, hKey, KEY_SET_VALUE, key)) return status;
    // A read-only mark refuses the write even when the handle holds KEY_SET_VALUE.
    if (r.is_readonly(key.id)) return ERROR_ACCESS_DENIED;
    // With null data the span is empty whatever cbData says.
    store_value(r.db(), key.id, name, dwType, std::span(lpData, lpData ? cbData : 0));
    transaction.commit();
    return ERROR_SUCCESS;
  });
}

PLATFORM_API LSTATUS RegDeleteValueA(HKEY hKey, LPCSTR lpValueName) {
  return with_registry([&](Registry& r) -> LSTATUS {
    WriteTransaction transaction(r.db());
    KeyRef key;
    if (LSTATUS status = key_for(r, hKey, KEY_SET_VALUE, key)) return status;
    if (r.is_readonly(key.id)) return ERROR_ACCESS_DENIED;
    // Deleting a value that does not exist is ERROR_FILE_NOT_FOUND, and nothing is committed.
    if (!erase_value(r.db(), key.id, value_name(lpValueName))) return ERROR_FILE_NOT_FOUND;
    transaction.commit();
    return ERROR_SUCCESS;
  });
}

PLATFORM_API LSTATUS RegQueryValueA(HKEY hKey, LPCSTR lpSubKey, LPSTR lpData, LPLONG lpcbData) {
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  HKEY key = hKey;
  if (lpSubKey && *lpSubKey) {
    // A sub-key is opened here only for the query and is closed again before returning.
    if (LSTATUS status = RegOpenKeyExA(hKey, lpSubKey, 0, KEY_QUERY_VALUE, &key)) return status;
  }
  // The caller's LONG byte count is copied into a DWORD for the query.
  DWORD size = lpcbData ? static_cast<DWORD>(*lpcbData) : 0;
  DWORD type = REG_NONE;
  LSTATUS status =
      RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(lpData), lpcbData ? &size : nullptr);
  // Any missing default value, of whatever type, is read back as the empty text.
  if (status == ERROR_FILE_NOT_FOUND) {
    // A key without a default value reads as the empty text.
    status = ERROR_SUCCESS;
    if (lpData) {
      // A buffer of size 0 gets ERROR_MORE_DATA with a size of 1, the length of the terminator
      // alone.
      if (size < 1) status = ERROR_MORE_DATA;
      else *lpData = '\0';
    }
    size = 1;
  }
  if (lpcbData) *lpcbData = static_cast<LONG>(size);
  // Only a handle opened here is closed; the caller's hKey stays open.
  if (key != hKey) RegCloseKey(key);
  return status;
}

PLATFORM_API LSTATUS RegSetValueA(HKEY hKey, LPCSTR lpSubKey, DWORD dwType, LPCSTR lpData, DWORD cbData) {
  // This call accepts only REG_SZ and requires text to be given.
  if (dwType != REG_SZ || !lpData) return ERROR_INVALID_PARAMETER;
  HKEY key = hKey;
  if (lpSubKey && *lpSubKey) {
    LSTATUS status =
        RegCreateKeyExA(hKey, lpSubKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &key, nullptr);
    if (status) return status;
  }
  // The text is written with its terminator whatever size was given, as the system does.
  LSTATUS status = RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpData),
                                  static_cast<DWORD>(std::strlen(lpData) + 1));
  if (key != hKey) RegCloseKey(key);
  return status;
}
