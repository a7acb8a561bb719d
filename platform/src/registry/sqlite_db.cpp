/*
 * Wraps SQLite's prepare, bind, step and exec so that every result other than success throws
 * StoreError carrying a registry code. Statement finalizes its statement when destroyed.
 * WriteTransaction holds the write lock from construction and rolls back in its destructor unless
 * commit succeeded.
 */
#include "registry/sqlite_db.h"

namespace platform::registry {

LSTATUS status_from_sqlite(int rc) {
  // Extended result codes keep the primary code in their low byte. Masking with 0xFF maps, for
  // example, SQLITE_IOERR_READ to SQLITE_IOERR and SQLITE_BUSY_SNAPSHOT to SQLITE_BUSY.
  switch (rc & 0xFF) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_SCHEMA:
    case SQLITE_ERROR:  // a database of another shape: our statements do not fit it
    case SQLITE_MISMATCH:
    case SQLITE_CONSTRAINT: return ERROR_REGISTRY_CORRUPT;
    case SQLITE_NOMEM:
    case SQLITE_TOOBIG: return ERROR_NOT_ENOUGH_MEMORY;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH: return ERROR_ACCESS_DENIED;
    case SQLITE_BUSY:  // another connection holds the lock beyond the busy timeout
    case SQLITE_LOCKED: return ERROR_LOCK_VIOLATION;
    default:  // I/O errors, a full disk, a file that cannot be opened
      return ERROR_REGISTRY_IO_FAILED;
  }
}

namespace {
[[noreturn]] void fail(int rc) { throw StoreError{status_from_sqlite(rc)}; }
}  // namespace

Statement::Statement(sqlite3* db, const char* sql) : db_(db) {
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
  if (rc != SQLITE_OK) fail(rc);
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::bind(int index, int64_t value) {
  int rc = sqlite3_bind_int64(stmt_, index, value);
  if (rc != SQLITE_OK) fail(rc);
  return *this;
}

Statement& Statement::bind(int index, std::string_view bytes) {
  // A null data pointer would bind SQL NULL and break the NOT NULL columns, so empty bytes bind a
  // zero-length blob. SQLITE_TRANSIENT makes SQLite copy the bytes, so the view need not outlive
  // the call.
  int rc = bytes.empty() ? sqlite3_bind_zeroblob(stmt_, index, 0)
                         : sqlite3_bind_blob64(stmt_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) fail(rc);
  return *this;
}

Statement& Statement::bind(int index, std::span<const BYTE> bytes) {
  return bind(index, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool Statement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Any other code throws, including SQLITE_BUSY once the busy timeout has run out.
  fail(rc);
}

void Statement::run() {
  while (step()) {}
}

int64_t Statement::int64(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string Statement::bytes(int column) const {
  const void* data = sqlite3_column_blob(stmt_, column);
  int size = sqlite3_column_bytes(stmt_, column);
  // A zero-length blob reads back as a null pointer, and both cases yield an empty string.
  if (!data || size <= 0) return {};
  return std::string(static_cast<const char*>(data), static_cast<size_t>(size));
}

WriteTransaction::WriteTransaction(sqlite3* db) : db_(db) { exec(db, "BEGIN IMMEDIATE"); }

WriteTransaction::~WriteTransaction() {
  // The result is ignored because a destructor must not throw, even while unwinding from a
  // StoreError.
  if (open_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void WriteTransaction::commit() {
  // open_ is cleared only after COMMIT succeeds, so a failing commit still rolls back in the
  // destructor.
  exec(db_, "COMMIT");
  open_ = false;
}

void exec(sqlite3* db, const char* sql) {
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) fail(rc);
}

}  // namespace platform::registry
