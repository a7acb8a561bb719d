/*
 * Reads and writes the keys and vals tables through Statement. Keys form a tree by parent id, with
 * 0 as the parent of a root. Each row keeps its name as written and is matched through its fold
 * column, so names are unique per parent or per key regardless of ASCII case. Adding a child or
 * changing a value calls touch to update the written time of the key concerned. Transactions are
 * left to the callers.
 */
#include "registry/registry_rows.h"

#include <vector>

#include "registry/registry_names.h"
#include "registry/registry_state.h"
#include "registry/sqlite_db.h"

namespace platform::registry {

// The fixed root ids are inserted with INSERT OR IGNORE, so running this on an existing database
// leaves their names and times as they were.
void create_schema(sqlite3* db) {
  exec(db,
       "CREATE TABLE IF NOT EXISTS keys("
       " id INTEGER PRIMARY KEY AUTOINCREMENT,"
       " parent INTEGER NOT NULL,"
       " name BLOB NOT NULL,"
       " fold BLOB NOT NULL,"
       " written INTEGER NOT NULL,"
       " UNIQUE(parent, fold));"
       "CREATE TABLE IF NOT EXISTS vals("
       " id INTEGER PRIMARY KEY AUTOINCREMENT,"
       " key INTEGER NOT NULL,"
       " name BLOB NOT NULL,"
       " fold BLOB NOT NULL,"
       " type INTEGER NOT NULL,"
       " data BLOB NOT NULL,"
       " UNIQUE(key, fold));");
  struct Root {
    int64_t id;
    std::string_view name;
  };
  for (const Root& root : {Root{kCurrentUserId, "HKEY_CURRENT_USER"}, Root{kLocalMachineId, "HKEY_LOCAL_MACHINE"},
                           Root{kUsersId, "HKEY_USERS"}}) {
    Statement(db,
              "INSERT OR IGNORE INTO keys(id, parent, name, fold, written) "
              "VALUES(?1, 0, ?2, ?3, ?4)")
        .bind(1, root.id)
        .bind(2, root.name)
        .bind(3, fold(root.name))
        .bind(4, filetime_now())
        .run();
  }
}

// Matching on the folded name means "software" finds a key stored as "Software", and
// UNIQUE(parent, fold) allows at most one such row.
std::optional<int64_t> find_child(sqlite3* db, int64_t parent, std::string_view name) {
  Statement s(db, "SELECT id FROM keys WHERE parent = ?1 AND fold = ?2");
  s.bind(1, parent).bind(2, fold(name));
  if (!s.step()) return std::nullopt;
  return s.int64(0);
}

// A name whose fold already exists under parent breaks UNIQUE(parent, fold). That constraint error
// reaches the caller as StoreError with ERROR_REGISTRY_CORRUPT, so create_path looks the name up
// first.
int64_t create_child(sqlite3* db, int64_t parent, std::string_view name) {
  int64_t now = filetime_now();
  Statement(db, "INSERT INTO keys(parent, name, fold, written) VALUES(?1, ?2, ?3, ?4)")
      .bind(1, parent)
      .bind(2, name)
      .bind(3, fold(name))
      .bind(4, now)
      .run();
  // Read before touch runs its own statement on the same connection.
  int64_t id = sqlite3_last_insert_rowid(db);
  touch(db, parent);
  return id;
}

// Each name is looked up under the previous id, and an existing key is reused with its stored
// spelling. For example, {"Software", "Classes"} under kCurrentUserId returns the id of Classes,
// creating either key when missing. An empty list returns parent itself.
int64_t create_path(sqlite3* db, int64_t parent, std::initializer_list<std::string_view> names) {
  int64_t id = parent;
  for (std::string_view name : names) {
    auto child = find_child(db, id, name);
    id = child ? *child : create_child(db, id, name);
  }
  return id;
}

bool key_exists(sqlite3* db, int64_t id) {
  Statement s(db, "SELECT 1 FROM keys WHERE id = ?1");
  s.bind(1, id);
  return s.step();
}

bool has_children(sqlite3* db, int64_t id) {
  Statement s(db, "SELECT 1 FROM keys WHERE parent = ?1 LIMIT 1");
  s.bind(1, id);
  return s.step();
}

std::optional<int64_t> parent_of(sqlite3* db, int64_t id) {
  Statement s(db, "SELECT parent FROM keys WHERE id = ?1");
  s.bind(1, id);
  if (!s.step()) return std::nullopt;
  return s.int64(0);
}

std::string folded_name_of(sqlite3* db, int64_t id) {
  Statement s(db, "SELECT fold FROM keys WHERE id = ?1");
  s.bind(1, id);
  // An unknown id gives an empty string rather than a failure.
  return s.step() ? s.bytes(0) : std::string();
}

void touch(sqlite3* db, int64_t id) {
  Statement(db, "UPDATE keys SET written = ?2 WHERE id = ?1").bind(1, id).bind(2, filetime_now()).run();
}

int64_t written_of(sqlite3* db, int64_t id) {
  Statement s(db, "SELECT written FROM keys WHERE id = ?1");
  s.bind(1, id);
  // A missing key reads as time 0.
  return s.step() ? s.int64(0) : 0;
}

std::optional<Value> find_value(sqlite3* db, int64_t key, std::string_view name) {
  Statement s(db, "SELECT name, type, data FROM vals WHERE key = ?1 AND fold = ?2");
  s.bind(1, key).bind(2, fold(name));
  if (!s.step()) return std::nullopt;
  // The name returned is the stored spelling, not the one asked for.
  return Value{s.bytes(0), static_cast<DWORD>(s.int64(1)), s.bytes(2)};
}

void store_value(sqlite3* db, int64_t key, std::string_view name, DWORD type, std::span<const BYTE> data) {
  Statement(db,
            "INSERT INTO vals(key, name, fold, type, data) VALUES(?1, ?2, ?3, ?4, ?5) "
            "ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type, data = excluded.data")
      .bind(1, key)
      .bind(2, name)
      .bind(3, fold(name))
      .bind(4, static_cast<int64_t>(type))
      .bind(5, data)
      .run();
  // The key's written time is updated even when the stored type and data did not change.
  touch(db, key);
}

bool erase_value(sqlite3* db, int64_t key, std::string_view name) {
  Statement(db, "DELETE FROM vals WHERE key = ?1 AND fold = ?2").bind(1, key).bind(2, fold(name)).run();
  // sqlite3_changes counts the rows of the DELETE just run. Zero means there was no value by that
  // name, and the key's time is left alone.
  if (sqlite3_changes(db) == 0) return false;
  touch(db, key);
  return true;
}

// Values are deleted before their key row. Sub-keys of an id are deleted only if their own ids are
// in the list.
void erase_keys(sqlite3* db, std::span<const int64_t> ids) {
  for (int64_t id : ids) {
    Statement(db, "DELETE FROM vals WHERE key = ?1").bind(1, id).run();
    Statement(db, "DELETE FROM keys WHERE id = ?1").bind(1, id).run();
  }
}

// Depth-first walk with pending used as a stack: each popped id's children are appended to found
// and pushed, so every id follows its parent and the starting id is not included. For A with
// children B and C, where B has child D, found is B, C, D.
std::vector<int64_t> descendants_of(sqlite3* db, int64_t id) {
  std::vector<int64_t> found;
  std::vector<int64_t> pending{id};
  while (!pending.empty()) {
    int64_t parent = pending.back();
    pending.pop_back();
    Statement s(db, "SELECT id FROM keys WHERE parent = ?1");
    s.bind(1, parent);
    while (s.step()) {
      found.push_back(s.int64(0));
      pending.push_back(s.int64(0));
    }
  }
  return found;
}

}  // namespace platform::registry
