// Where the registry database lives and how it is opened: created with mode 0600 in a folder of
// mode 0700, written through a write-ahead log with a busy timeout so that several processes
// can write at once, and seeded when first created.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace platform::registry {

// The file QUORVEL_REGISTRY names, else $XDG_CONFIG_HOME/quorvel/registry.sqlite3 (with
// ~/.config for an unset XDG_CONFIG_HOME).
std::string registry_file_path();

struct OpenedDatabase {
  sqlite3* db = nullptr;
  int64_t classes_id = 0;  // HKEY_CURRENT_USER\Software\Classes
};

// How long a call waits for a lock another connection holds before it fails with
// ERROR_LOCK_VIOLATION; a user waits on it, so it stays a couple of seconds.
constexpr int kBusyTimeoutMs = 2000;
// The wait while the store is known to be held: a wait ran out and no write has gone through
// since, so each further call fails soon instead of waiting the whole timeout again.
constexpr int kHeldBusyTimeoutMs = 100;

// Throws StoreError when the file cannot be created, opened or read as a registry; the file is
// then left as it was. `busy_timeout_ms` is the connection's wait for another's lock.
OpenedDatabase open_registry_database(const std::string& path, int busy_timeout_ms);

}  // namespace platform::registry
