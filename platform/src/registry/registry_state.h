// The registry of the process: the database connection, the table of open key handles and the
// read-only marks of the test interface, behind one lock. The registry functions reach it
// through with_registry, which also turns store failures into their return codes.
#pragma once

#include <sqlite3.h>
#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "handle_table.h"
#include "registry/registry_database.h"
#include "registry/sqlite_db.h"
#include "winreg.h"

namespace platform::registry {

// Key ids of the root keys; they exist in every database.
constexpr int64_t kCurrentUserId = 1;
constexpr int64_t kLocalMachineId = 2;
constexpr int64_t kUsersId = 3;

// A key as one call sees it: its id and the rights of the handle it was reached through.
struct KeyRef {
  int64_t id = 0;
  REGSAM access = 0;
};

// A key's place in the tree: the root key id, then the folded names from the root down.
struct KeyPath {
  int64_t root = 0;
  std::vector<std::string> parts;
  bool within(const KeyPath& ancestor) const;  // equal to it or below it
};

class Registry {
 public:
  ~Registry();

  std::mutex& mutex() { return mutex_; }
  // Opens the database when no connection is open, or when the connection was opened before a
  // fork() by the parent process; throws StoreError.
  void ensure_open();
  sqlite3* db() const { return db_; }
  // Closes the database; every open key handle becomes stale.
  void close();

  // The key behind a handle: ERROR_INVALID_HANDLE for a stale or foreign handle,
  // ERROR_KEY_DELETED when the key has been deleted since it was opened.
  LSTATUS resolve(HKEY key, KeyRef& out);
  HKEY add_handle(int64_t id, REGSAM access);
  bool remove_handle(HKEY key);

  // HKEY_CLASSES_ROOT's key, HKEY_CURRENT_USER\Software\Classes.
  int64_t classes_id() const { return classes_id_; }

  KeyPath path_of(int64_t id);
  bool is_readonly(const KeyPath& path) const;
  bool is_readonly(int64_t id);
  // True when a read-only mark lies at or below the path.
  bool contains_readonly(const KeyPath& path) const;
  bool has_readonly_marks() const { return !readonly_.empty(); }
  void set_readonly(const KeyPath& path, bool readonly);
  void clear_readonly() { readonly_.clear(); }

  // The store's lock: a call that found it held beyond the wait fails with ERROR_LOCK_VIOLATION;
  // from then until a write goes through, calls wait only kHeldBusyTimeoutMs, so a sequence of
  // writes (a dialog's settings, an exit's) waits once in all.
  void set_busy_timeout(int ms);
  int64_t total_changes() const { return db_ ? sqlite3_total_changes64(db_) : 0; }
  void call_succeeded(int64_t changes_before);
  void store_failed(LSTATUS code);
  // The store failure of the latest call, ERROR_SUCCESS when it reached the store.
  LSTATUS last_store_failure() const { return last_store_failure_; }

 private:
  int current_busy_timeout() const {
    return held_elsewhere_ ? std::min(kHeldBusyTimeoutMs, busy_timeout_ms_) : busy_timeout_ms_;
  }

  struct OpenKey {
    int64_t id;
    REGSAM access;
  };

  std::mutex mutex_;
  sqlite3* db_ = nullptr;
  pid_t db_pid_ = 0;
  int64_t classes_id_ = 0;
  std::vector<std::string> reported_;  // database files whose failure was already reported
  HandleTable<OpenKey> handles_{HandleKind::Key};
  std::vector<KeyPath> readonly_;
  int busy_timeout_ms_ = kBusyTimeoutMs;
  bool held_elsewhere_ = false;
  LSTATUS last_store_failure_ = ERROR_SUCCESS;
};

Registry& registry();

// Why the registry file cannot be used, in words, for a store failure's code.
const char* describe_store_failure(LSTATUS code);

// The rights a handle gets for the rights asked: generic rights mapped to key rights,
// MAXIMUM_ALLOWED to all rights (read rights on a read-only key). Write rights on a read-only
// key set status to ERROR_ACCESS_DENIED.
REGSAM granted_access(REGSAM desired, bool readonly, LSTATUS& status);
bool asks_for_write(REGSAM access);

// The current time as a FILETIME count (100 ns units since 1601).
int64_t filetime_now();
FILETIME to_filetime(int64_t ticks);

template <class Fn>
LSTATUS with_registry(Fn&& fn) {
  Registry& r = registry();
  std::lock_guard guard(r.mutex());
  try {
    r.ensure_open();
    const int64_t changes_before = r.total_changes();
    const LSTATUS status = fn(r);
    r.call_succeeded(changes_before);
    return status;
  } catch (const StoreError& error) {
    r.store_failed(error.code);
    return error.code;
  } catch (const std::bad_alloc&) {
    return ERROR_NOT_ENOUGH_MEMORY;
  } catch (const std::exception&) {  // nothing may cross the C interface
    return ERROR_REGISTRY_IO_FAILED;
  }
}

}  // namespace platform::registry
