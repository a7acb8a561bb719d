// Rows of the registry database: keys (id, parent, name, folded name, last-write time) and
// values (id in creation order, key, name, folded name, type, data). The functions throw
// StoreError on a database failure.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "winreg.h"

namespace platform::registry {

// Creates the tables and the root keys when missing, inside the caller's write transaction.
void create_schema(sqlite3* db);

std::optional<int64_t> find_child(sqlite3* db, int64_t parent, std::string_view name);
// Inside a write transaction.
int64_t create_child(sqlite3* db, int64_t parent, std::string_view name);
// Finds or creates each key of the path below parent; returns the last one.
int64_t create_path(sqlite3* db, int64_t parent, std::initializer_list<std::string_view> names);
bool key_exists(sqlite3* db, int64_t id);
bool has_children(sqlite3* db, int64_t id);
// The parent of a key, 0 for a root key, nullopt for a key that does not exist.
std::optional<int64_t> parent_of(sqlite3* db, int64_t id);
std::string folded_name_of(sqlite3* db, int64_t id);
// Records a change of the key: its last-write time.
void touch(sqlite3* db, int64_t id);
int64_t written_of(sqlite3* db, int64_t id);

struct Value {
  std::string name;
  DWORD type = REG_NONE;
  std::string data;
};

std::optional<Value> find_value(sqlite3* db, int64_t key, std::string_view name);
// Inside a write transaction. A value that exists keeps its place and the spelling of its name.
void store_value(sqlite3* db, int64_t key, std::string_view name, DWORD type, std::span<const BYTE> data);
bool erase_value(sqlite3* db, int64_t key, std::string_view name);
// Deletes the keys and their values (the ids come from the caller).
void erase_keys(sqlite3* db, std::span<const int64_t> ids);
// The key's sub-keys at any depth, parents before their children.
std::vector<int64_t> descendants_of(sqlite3* db, int64_t id);

}  // namespace platform::registry
