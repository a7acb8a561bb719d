// Opening, creating, closing and deleting keys.
#include <algorithm>
#include <vector>

#include "registry/registry_names.h"
#include "registry/registry_rows.h"
#include "registry/registry_state.h"

using namespace platform::registry;

namespace {

// The three fixed root keys; the classes key is compared separately through r.classes_id().
bool is_root_key(int64_t id) { return id == kCurrentUserId || id == kLocalMachineId || id == kUsersId; }

// Follows the names down from a key; nullopt when one of them is missing.
std::optional<int64_t> walk(Registry& r, int64_t id, const std::vector<std::string>& parts) {
  // An empty list of parts gives back the starting key itself.
  for (const std::string& part : parts) {
    auto child = find_child(r.db(), id, part);
    if (!child) return std::nullopt;
    id = *child;
  }
  return id;
}

// *result is written only on success, so a failure leaves the nullptr the caller set.
LSTATUS hand_out(Registry& r, int64_t id, REGSAM access, PHKEY result) {
  HKEY key = r.add_handle(id, access);
  if (!key) return ERROR_NOT_ENOUGH_MEMORY;
  *result = key;
  return ERROR_SUCCESS;
}

}  // namespace

PLATFORM_API LSTATUS RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  // Parsed before the lock is taken; its error is returned only after the base handle resolves, so
  // an invalid handle takes precedence over an invalid path.
  ParsedPath path = parse_path(lpSubKey);
  return with_registry([&](Registry& r) -> LSTATUS {
    KeyRef base;
    if (LSTATUS status = r.resolve(hKey, base)) return status;
    if (path.status) return path.status;
    auto id = walk(r, base.id, path.parts);
    if (!id) return ERROR_FILE_NOT_FOUND;
    LSTATUS status;
    // Turns samDesired into the rights granted, taking into account whether the key is marked read
    // only; a refusal returns before any handle is made.
    REGSAM access = granted_access(samDesired, r.is_readonly(*id), status);
    if (status) return status;
    return hand_out(r, *id, access, phkResult);
  });
}

PLATFORM_API LSTATUS RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions,
                                     REGSAM samDesired, const LPSECURITY_ATTRIBUTES lpSecurityAttributes,
                                     PHKEY phkResult, LPDWORD lpdwDisposition) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  // Volatile keys are kept like the others: nothing here outlives a restart differently.
  if (dwOptions & ~REG_OPTION_VOLATILE) return ERROR_INVALID_PARAMETER;
  ParsedPath path = parse_path(lpSubKey);
  return with_registry([&](Registry& r) -> LSTATUS {
    // Lookup, creation and the access check all run in one write transaction, which is committed
    // only after access has been granted.
    WriteTransaction transaction(r.db());
    KeyRef base;
    if (LSTATUS status = r.resolve(hKey, base)) return status;
    if (path.status) return path.status;
    int64_t id = base.id;
    bool created = false;
    KeyPath where;
    // Paths are tracked only when read-only marks exist; `where` then holds the folded path of the
    // key reached so far, so each missing part can be checked before it is created.
    if (r.has_readonly_marks()) where = r.path_of(id);
    for (const std::string& part : path.parts) {
      if (r.has_readonly_marks()) where.parts.push_back(fold(part));
      if (auto child = find_child(r.db(), id, part)) {
        id = *child;
        continue;
      }
      // Only creation is checked against the marks; existing keys along the path are walked
      // through even when marked.
      if (r.has_readonly_marks() && r.is_readonly(where)) return ERROR_ACCESS_DENIED;
      id = create_child(r.db(), id, part);
      // One created part is enough: for "A\B" with A existing and B missing, the disposition is
      // REG_CREATED_NEW_KEY.
      created = true;
    }
    LSTATUS status;
    REGSAM access = granted_access(samDesired, r.is_readonly(id), status);
    if (status) return status;
    transaction.commit();
    if (lpdwDisposition) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return hand_out(r, id, access, phkResult);
  });
}

PLATFORM_API LSTATUS RegOpenKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  // With a sub-key, this is an ordinary open that asks for MAXIMUM_ALLOWED.
  if (lpSubKey && *lpSubKey) return RegOpenKeyExA(hKey, lpSubKey, 0, MAXIMUM_ALLOWED, phkResult);
  // No sub-key: the same handle comes back.
  *phkResult = nullptr;
  return with_registry([&](Registry& r) -> LSTATUS {
    KeyRef base;
    if (LSTATUS status = r.resolve(hKey, base)) return status;
    *phkResult = hKey;
    return ERROR_SUCCESS;
  });
}

PLATFORM_API LSTATUS RegCreateKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
  // A null or empty sub-key goes to RegOpenKeyA, which creates nothing and returns hKey itself.
  if (lpSubKey && *lpSubKey)
    return RegCreateKeyExA(hKey, lpSubKey, 0, nullptr, REG_OPTION_NON_VOLATILE, MAXIMUM_ALLOWED, nullptr, phkResult,
                           nullptr);
  return RegOpenKeyA(hKey, lpSubKey, phkResult);
}

PLATFORM_API LSTATUS RegCloseKey(HKEY hKey) {
  // Predefined handles are never in the handle table, so closing one succeeds and changes nothing.
  if (hKey == HKEY_CLASSES_ROOT || hKey == HKEY_CURRENT_USER || hKey == HKEY_LOCAL_MACHINE || hKey == HKEY_USERS)
    return ERROR_SUCCESS;
  Registry& r = registry();
  // Only the handle table is touched here, under the registry mutex taken directly.
  std::lock_guard guard(r.mutex());
  return r.remove_handle(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

PLATFORM_API LSTATUS RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey) {
  // A null sub-key is refused here, whereas RegDeleteTreeA takes a null sub-key to mean the key's
  // contents.
  if (!lpSubKey) return ERROR_INVALID_PARAMETER;
  ParsedPath path = parse_path(lpSubKey);
  return with_registry([&](Registry& r) -> LSTATUS {
    WriteTransaction transaction(r.db());
    KeyRef base;
    if (LSTATUS status = r.resolve(hKey, base)) return status;
    if (path.status) return path.status;
    auto id = walk(r, base.id, path.parts);
    if (!id) return ERROR_FILE_NOT_FOUND;
    // The root keys and the classes key behind HKEY_CLASSES_ROOT are always there.
    if (is_root_key(*id) || *id == r.classes_id()) return ERROR_ACCESS_DENIED;
    if (r.is_readonly(*id)) return ERROR_ACCESS_DENIED;
    // Only a key without sub-keys may go; a tree needs RegDeleteTreeA.
    if (has_children(r.db(), *id)) return ERROR_ACCESS_DENIED;
    auto parent = parent_of(r.db(), *id);
    int64_t ids[] = {*id};
    erase_keys(r.db(), ids);
    // The parent is touched because its set of sub-keys has changed.
    if (parent) touch(r.db(), *parent);
    transaction.commit();
    return ERROR_SUCCESS;
  });
}

PLATFORM_API LSTATUS RegDeleteTreeA(HKEY hKey, LPCSTR lpSubKey) {
  // A null or empty sub-key clears the key's sub-keys and values but keeps the key itself.
  bool contents_only = !lpSubKey || !*lpSubKey;
  ParsedPath path = parse_path(lpSubKey);
  return with_registry([&](Registry& r) -> LSTATUS {
    WriteTransaction transaction(r.db());
    KeyRef base;
    if (LSTATUS status = r.resolve(hKey, base)) return status;
    if (path.status) return path.status;
    auto id = walk(r, base.id, path.parts);
    if (!id) return ERROR_FILE_NOT_FOUND;
    std::vector<int64_t> doomed = descendants_of(r.db(), *id);
    bool takes_classes = std::find(doomed.begin(), doomed.end(), r.classes_id()) != doomed.end();
    // RegDeleteTreeA(HKEY_CURRENT_USER, nullptr) is refused because Software\Classes lies in the
    // tree. Clearing a root key's contents is allowed when the classes key is not among them, but
    // deleting a root key or the classes key itself is not.
    if (takes_classes || (!contents_only && (is_root_key(*id) || *id == r.classes_id()))) return ERROR_ACCESS_DENIED;
    if (r.has_readonly_marks()) {
      KeyPath where = r.path_of(*id);
      // Both a mark on the key and any mark below it block the whole deletion.
      if (r.is_readonly(where) || r.contains_readonly(where)) return ERROR_ACCESS_DENIED;
    }
    erase_keys(r.db(), doomed);
    if (contents_only) {
      Statement(r.db(), "DELETE FROM vals WHERE key = ?1").bind(1, *id).run();
      touch(r.db(), *id);
    } else {
      auto parent = parent_of(r.db(), *id);
      int64_t ids[] = {*id};
      erase_keys(r.db(), ids);
      if (parent) touch(r.db(), *parent);
    }
    transaction.commit();
    return ERROR_SUCCESS;
  });
}
