// A thin RAII layer over the SQLite C interface for the registry store. Every failure throws
// StoreError carrying the registry error code it maps to; the registry functions turn it into
// their return value in one place.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "winreg.h"

namespace platform::registry {

struct StoreError {
  LSTATUS code;
};

// The registry code for an SQLite result code.
LSTATUS status_from_sqlite(int rc);

class Statement {
 public:
  Statement(sqlite3* db, const char* sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(int index, int64_t value);
  // Names and data are byte strings; an empty one is still a zero-length blob, never NULL.
  Statement& bind(int index, std::string_view bytes);
  Statement& bind(int index, std::span<const BYTE> bytes);

  // Steps once; true while there is a row.
  bool step();
  // Steps to the end (for statements without rows).
  void run();

  int64_t int64(int column) const;
  std::string bytes(int column) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// BEGIN IMMEDIATE takes the write lock at once (waiting for it through the busy timeout), so a
// transaction never fails half-way because another process wrote first.
class WriteTransaction {
 public:
  explicit WriteTransaction(sqlite3* db);
  ~WriteTransaction();
  WriteTransaction(const WriteTransaction&) = delete;
  WriteTransaction& operator=(const WriteTransaction&) = delete;
  void commit();

 private:
  sqlite3* db_;
  bool open_ = true;
};

void exec(sqlite3* db, const char* sql);

}  // namespace platform::registry
