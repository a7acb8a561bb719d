// Listing sub-keys and values, and the summary of a key. Keys have no class text here, so the
// class of every key reads as empty.
#include <cstring>
#include <string>

#include "registry/registry_rows.h"
#include "registry/registry_state.h"

using namespace platform::registry;

namespace {

// Resolves the handle, then requires every bit of `needed` among its rights: a handle holding only
// KEY_QUERY_VALUE that asks for KEY_ENUMERATE_SUB_KEYS gets ERROR_ACCESS_DENIED.
LSTATUS key_for(Registry& r, HKEY key, REGSAM needed, KeyRef& out) {
  if (LSTATUS status = r.resolve(key, out)) return status;
  return (out.access & needed) == needed ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// Copies a name into a buffer of *length characters; on success *length is the name's length
// without the terminator; a buffer without room for the terminator is ERROR_MORE_DATA.
LSTATUS copy_name(const std::string& name, LPSTR buffer, LPDWORD length) {
  // A name of 3 characters needs *length of at least 4; with 3 the result is ERROR_MORE_DATA,
  // nothing is copied and *length keeps the caller's value.
  if (*length <= name.size()) return ERROR_MORE_DATA;
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  *length = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

// A null length means no class was asked for; otherwise a buffer of at least one character gets
// the empty text and the length becomes 0.
void empty_class(LPSTR cls, LPDWORD length) {
  if (!length) return;
  if (cls && *length > 0) *cls = '\0';
  *length = 0;
}

}  // namespace

PLATFORM_API LSTATUS RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                                   LPSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
  if (!lpName || !lpcchName) return ERROR_INVALID_PARAMETER;
  return with_registry([&](Registry& r) -> LSTATUS {
    KeyRef key;
    if (LSTATUS status = key_for(r, hKey, KEY_ENUMERATE_SUB_KEYS, key)) return status;
    // One row per call, in `fold` order: index n is the n-th sub-key in that order, so keys added
    // or removed between calls shift the later indexes.
    Statement s(r.db(), "SELECT name, written FROM keys WHERE parent = ?1 ORDER BY fold LIMIT 1 OFFSET ?2");
    s.bind(1, key.id).bind(2, static_cast<int64_t>(dwIndex));
    // An index at or past the number of sub-keys ends the listing.
    if (!s.step()) return ERROR_NO_MORE_ITEMS;
    if (LSTATUS status = copy_name(s.bytes(0), lpName, lpcchName)) return status;
    empty_class(lpClass, lpcchClass);
    // The key row's `written` column, converted by to_filetime.
    if (lpftLastWriteTime) *lpftLastWriteTime = to_filetime(s.int64(1));
    return ERROR_SUCCESS;
  });
}

// Works on a copy of cchName, so the name's length is never reported back to the caller.
PLATFORM_API LSTATUS RegEnumKeyA(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD cchName) {
  DWORD length = cchName;
  return RegEnumKeyExA(hKey, dwIndex, lpName, &length, nullptr, nullptr, nullptr, nullptr);
}

PLATFORM_API LSTATUS RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName,
                                   LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  // lpReserved must be null, and a data buffer needs a size to go with it.
  if (!lpValueName || !lpcchValueName || lpReserved || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
  return with_registry([&](Registry& r) -> LSTATUS {
    KeyRef key;
    if (LSTATUS status = key_for(r, hKey, KEY_QUERY_VALUE, key)) return status;
    // Values are listed in `id` order, one row per call, so the index counts rows in that order.
    Statement s(r.db(), "SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY id LIMIT 1 OFFSET ?2");
    s.bind(1, key.id).bind(2, static_cast<int64_t>(dwIndex));
    if (!s.step()) return ERROR_NO_MORE_ITEMS;
    if (LSTATUS status = copy_name(s.bytes(0), lpValueName, lpcchValueName)) return status;
    if (lpType) *lpType = static_cast<DWORD>(s.int64(1));
    std::string data = s.bytes(2);
    DWORD needed = static_cast<DWORD>(data.size());
    LSTATUS status = ERROR_SUCCESS;
    // A null lpData with a size asks for the size only; a short buffer gets ERROR_MORE_DATA. In
    // both cases the size needed is written, for example 12 for 12 bytes of data.
    if (lpData) {
      if (*lpcbData < needed) status = ERROR_MORE_DATA;
      else std::memcpy(lpData, data.data(), data.size());
    }
    if (lpcbData) *lpcbData = needed;
    return status;
  });
}

PLATFORM_API LSTATUS RegQueryInfoKeyA(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved,
                                      LPDWORD lpcSubKeys, LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen,
                                      LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen,
                                      LPDWORD lpcbSecurityDescriptor, PFILETIME lpftLastWriteTime) {
  if (lpReserved) return ERROR_INVALID_PARAMETER;
  return with_registry([&](Registry& r) -> LSTATUS {
    KeyRef key;
    if (LSTATUS status = key_for(r, hKey, KEY_QUERY_VALUE, key)) return status;
    // coalesce turns the max over no rows (NULL) into 0, so a key without sub-keys reports a
    // longest name of 0.
    Statement keys(r.db(), "SELECT count(*), coalesce(max(length(name)), 0) FROM keys WHERE parent = ?1");
    keys.bind(1, key.id);
    // An aggregate query gives exactly one row, so the result of step needs no check.
    keys.step();
    Statement values(r.db(),
                     "SELECT count(*), coalesce(max(length(name)), 0), coalesce(max(length(data)), 0) "
                     "FROM vals WHERE key = ?1");
    values.bind(1, key.id);
    values.step();
    empty_class(lpClass, lpcchClass);
    if (lpcSubKeys) *lpcSubKeys = static_cast<DWORD>(keys.int64(0));
    // Lengths come from SQLite's length() on the stored names and data.
    if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = static_cast<DWORD>(keys.int64(1));
    if (lpcbMaxClassLen) *lpcbMaxClassLen = 0;
    if (lpcValues) *lpcValues = static_cast<DWORD>(values.int64(0));
    if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = static_cast<DWORD>(values.int64(1));
    if (lpcbMaxValueLen) *lpcbMaxValueLen = static_cast<DWORD>(values.int64(2));
    // No security descriptors are kept here, so their size is 0.
    if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = 0;
    // The time comes from written_of for the key itself, not from its sub-key rows.
    if (lpftLastWriteTime) *lpftLastWriteTime = to_filetime(written_of(r.db(), key.id));
    return ERROR_SUCCESS;
  });
}
