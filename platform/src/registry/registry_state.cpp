#include "registry/registry_state.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "registry/registry_database.h"
#include "registry/registry_rows.h"

namespace platform::registry {
namespace {

// FILETIME counts 100 ns units from 1601-01-01; Unix time starts 11644473600 s later.
constexpr int64_t kFiletimeUnixEpoch = 116444736000000000;

}  // namespace

const char* describe_store_failure(LSTATUS code) {
  switch (code) {
    case ERROR_REGISTRY_CORRUPT: return "it is not a registry database or it is damaged";
    case ERROR_ACCESS_DENIED: return "it may not be written (the file or its folder is read-only for you)";
    case ERROR_NOT_ENOUGH_MEMORY: return "there is not enough memory";
    case ERROR_LOCK_VIOLATION: return "another program holds its lock";
    default: return "it cannot be created, read or written";
  }
}

bool KeyPath::within(const KeyPath& ancestor) const {
  return root == ancestor.root && ancestor.parts.size() <= parts.size() &&
         std::equal(ancestor.parts.begin(), ancestor.parts.end(), parts.begin());
}

Registry::~Registry() { close(); }

void Registry::ensure_open() {
  if (db_ && db_pid_ != getpid()) {
    // A connection that crossed fork(): close it here before opening our own. Abandoning it
    // instead would leave SQLite believing this process already holds the shared locks, so the
    // new connection would not take them, and the parent closing its connection could fold
    // away the log this process is still writing. Between calls a connection holds no
    // transaction, and a close in the child releases only the child's own locks.
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
  if (db_) return;
  std::string path = registry_file_path();
  try {
    OpenedDatabase opened = open_registry_database(path, current_busy_timeout());
    db_ = opened.db;
    classes_id_ = opened.classes_id;
    db_pid_ = getpid();
  } catch (const StoreError& error) {
    // Said once per file, so that a user learns why settings are not kept; the file itself is
    // left alone for them to repair or remove.
    if (std::find(reported_.begin(), reported_.end(), path) == reported_.end()) {
      reported_.push_back(path);
      std::fprintf(stderr, "quorvel: the registry database \"%s\" cannot be used: %s (error %d)\n", path.c_str(),
                   describe_store_failure(error.code), static_cast<int>(error.code));
    }
    throw;
  }
}

void Registry::close() {
  if (db_) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
  classes_id_ = 0;
  std::vector<uintptr_t> open;
  handles_.for_each([&](uintptr_t handle, const OpenKey&) { open.push_back(handle); });
  for (uintptr_t handle : open) handles_.remove(handle);
}

LSTATUS Registry::resolve(HKEY key, KeyRef& out) {
  if (key == HKEY_CLASSES_ROOT) {
    out = {classes_id_, KEY_ALL_ACCESS};
  } else if (key == HKEY_CURRENT_USER) {
    out = {kCurrentUserId, KEY_ALL_ACCESS};
  } else if (key == HKEY_LOCAL_MACHINE) {
    out = {kLocalMachineId, KEY_ALL_ACCESS};
  } else if (key == HKEY_USERS) {
    out = {kUsersId, KEY_ALL_ACCESS};
  } else {
    const OpenKey* open = handles_.get(handle_value(key));
    if (!open) return ERROR_INVALID_HANDLE;
    out = {open->id, open->access};
  }
  return key_exists(db_, out.id) ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

HKEY Registry::add_handle(int64_t id, REGSAM access) {
  return to_handle<HKEY>(handles_.add(std::make_unique<OpenKey>(OpenKey{id, access})));
}

bool Registry::remove_handle(HKEY key) { return handles_.remove(handle_value(key)) != nullptr; }

KeyPath Registry::path_of(int64_t id) {
  KeyPath path;
  int64_t current = id;
  for (;;) {
    auto parent = parent_of(db_, current);
    if (!parent) throw StoreError{ERROR_KEY_DELETED};
    if (*parent == 0) break;
    path.parts.push_back(folded_name_of(db_, current));
    current = *parent;
  }
  path.root = current;
  std::reverse(path.parts.begin(), path.parts.end());
  return path;
}

bool Registry::is_readonly(const KeyPath& path) const {
  return std::any_of(readonly_.begin(), readonly_.end(), [&](const KeyPath& mark) { return path.within(mark); });
}

bool Registry::is_readonly(int64_t id) { return has_readonly_marks() && is_readonly(path_of(id)); }

bool Registry::contains_readonly(const KeyPath& path) const {
  return std::any_of(readonly_.begin(), readonly_.end(), [&](const KeyPath& mark) { return mark.within(path); });
}

void Registry::set_readonly(const KeyPath& path, bool readonly) {
  auto same = [&](const KeyPath& mark) { return mark.root == path.root && mark.parts == path.parts; };
  readonly_.erase(std::remove_if(readonly_.begin(), readonly_.end(), same), readonly_.end());
  if (readonly) readonly_.push_back(path);
}

void Registry::set_busy_timeout(int ms) {
  busy_timeout_ms_ = ms;
  if (db_) sqlite3_busy_timeout(db_, current_busy_timeout());
}

void Registry::call_succeeded(int64_t changes_before) {
  last_store_failure_ = ERROR_SUCCESS;
  // Only a write shows the lock is free again: reads go on beside a writer's lock.
  if (!held_elsewhere_ || total_changes() == changes_before) return;
  held_elsewhere_ = false;
  if (db_) sqlite3_busy_timeout(db_, current_busy_timeout());
}

void Registry::store_failed(LSTATUS code) {
  last_store_failure_ = code;
  if (code != ERROR_LOCK_VIOLATION || held_elsewhere_) return;
  held_elsewhere_ = true;
  if (db_) sqlite3_busy_timeout(db_, current_busy_timeout());
}

Registry& registry() {
  static Registry instance;
  return instance;
}

bool asks_for_write(REGSAM access) {
  return (access & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | DELETE | WRITE_DAC | WRITE_OWNER |
                    GENERIC_WRITE | GENERIC_ALL)) != 0;
}

REGSAM granted_access(REGSAM desired, bool readonly, LSTATUS& status) {
  status = ERROR_SUCCESS;
  REGSAM access =
      desired & ~(KEY_WOW64_RES | MAXIMUM_ALLOWED | GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL);
  if (desired & GENERIC_READ) access |= KEY_READ;
  if (desired & GENERIC_EXECUTE) access |= KEY_EXECUTE;
  if (desired & GENERIC_WRITE) access |= KEY_WRITE;
  if (desired & GENERIC_ALL) access |= KEY_ALL_ACCESS;
  if (readonly && asks_for_write(access)) {
    status = ERROR_ACCESS_DENIED;
    return 0;
  }
  if (desired & MAXIMUM_ALLOWED) access |= readonly ? KEY_READ : KEY_ALL_ACCESS;
  return access;
}

int64_t filetime_now() {
  using namespace std::chrono;
  auto since_unix = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
  return kFiletimeUnixEpoch + since_unix / 100;
}

FILETIME to_filetime(int64_t ticks) {
  auto value = static_cast<uint64_t>(ticks);
  return FILETIME{static_cast<DWORD>(value & 0xFFFFFFFFu), static_cast<DWORD>(value >> 32)};
}

}  // namespace platform::registry
