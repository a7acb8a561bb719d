#include "registry/registry_database.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "kernel/user_account.h"
#include "registry/registry_rows.h"
#include "registry/registry_state.h"
#include "registry/sqlite_db.h"

namespace platform::registry {
namespace {

constexpr mode_t kFileMode = 0600;
constexpr mode_t kFolderMode = 0700;

// Creates the missing folders of the path, each private to the user.
bool make_folders(const std::string& folder) {
  if (folder.empty()) return true;
  struct stat st {};
  if (stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  size_t slash = folder.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !make_folders(folder.substr(0, slash))) return false;
  return mkdir(folder.c_str(), kFolderMode) == 0 || errno == EEXIST;
}

std::string folder_of(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

// Creates the file with the private mode when it is missing; true when this call created it.
bool create_file(const std::string& path) {
  if (!make_folders(folder_of(path))) throw StoreError{ERROR_REGISTRY_IO_FAILED};
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, kFileMode);
  if (fd < 0) {
    if (errno == EEXIST) return false;
    throw StoreError{static_cast<LSTATUS>(errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_REGISTRY_IO_FAILED)};
  }
  fchmod(fd, kFileMode);  // whatever the umask took away
  close(fd);
  return true;
}

// The name a setup program records for the user, read by programs as the default author.
void seed(sqlite3* db) {
  std::string full_name = user_full_name();
  int64_t user_info = create_path(db, kCurrentUserId, {"Software", "Microsoft", "MS Setup (ACME)", "User Info"});
  std::string data = full_name + '\0';
  store_value(db, user_info, "DefName", REG_SZ, std::span(reinterpret_cast<const BYTE*>(data.data()), data.size()));
}

// A file the user may not write is refused before SQLite touches it: opened, it would be read
// only, and the log and shared-memory files SQLite makes beside it would take its read-only
// mode and keep the store unusable after the file is writable again.
void check_writable(const std::string& path) {
  if (access(path.c_str(), R_OK | W_OK) == 0) return;
  throw StoreError{
      static_cast<LSTATUS>(errno == EACCES || errno == EROFS ? ERROR_ACCESS_DENIED : ERROR_REGISTRY_IO_FAILED)};
}

// Log and shared-memory files left read-only by an earlier start (of this or an older version)
// are the user's own and hold nothing that needs that mode: they get the file's mode back.
void repair_side_files(const std::string& path) {
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::string side = path + suffix;
    struct stat st {};
    if (lstat(side.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) continue;
    if ((st.st_mode & 0600) != 0600) chmod(side.c_str(), kFileMode);
  }
}

}  // namespace

std::string registry_file_path() {
  if (const char* named = std::getenv("QUORVEL_REGISTRY"); named && *named) return named;
  std::string config = user_config_folder();
  if (config.empty()) return {};
  return config + "/quorvel/registry.sqlite3";
}

OpenedDatabase open_registry_database(const std::string& path, int busy_timeout_ms) {
  if (path.empty()) throw StoreError{ERROR_REGISTRY_IO_FAILED};
  bool created = create_file(path);
  check_writable(path);
  repair_side_files(path);
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_close_v2(db);
    throw StoreError{status_from_sqlite(rc)};
  }
  if (sqlite3_db_readonly(db, "main") == 1) {
    sqlite3_close_v2(db);
    throw StoreError{ERROR_ACCESS_DENIED};
  }
  try {
    sqlite3_busy_timeout(db, busy_timeout_ms);
    exec(db, "PRAGMA journal_mode = WAL");
    exec(db, "PRAGMA synchronous = NORMAL");
    WriteTransaction transaction(db);
    create_schema(db);
    int64_t classes = create_path(db, kCurrentUserId, {"Software", "Classes"});
    if (created) seed(db);
    transaction.commit();
    return OpenedDatabase{db, classes};
  } catch (const StoreError&) {
    sqlite3_close_v2(db);
    throw;
  }
}

}  // namespace platform::registry
