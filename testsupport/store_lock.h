// Another process that holds the settings store's lock, as a database tool does: the sqlite3
// shell with "BEGIN EXCLUSIVE;" open until the holder goes (or Release is called).
//
//   StoreLockHolder lock(path);
//   ASSERT_TRUE(lock.held());
//   ... every write to the store now meets the lock ...
#pragma once

#include <sys/types.h>

#include <string>

namespace testsupport {

class StoreLockHolder {
 public:
  explicit StoreLockHolder(const std::string& path);
  ~StoreLockHolder();
  StoreLockHolder(const StoreLockHolder&) = delete;
  StoreLockHolder& operator=(const StoreLockHolder&) = delete;

  // The shell answered after its BEGIN EXCLUSIVE: the lock is taken.
  bool held() const { return held_; }
  // Ends the shell's transaction and the shell, and waits for it.
  void Release();

 private:
  pid_t pid_ = 0;
  int in_ = -1;
  int out_ = -1;
  bool held_ = false;
};

}  // namespace testsupport
