// The process's table of file numbers, shared by the file-number functions and the file system
// functions that must refuse a file that is open (Kill, Name, FileCopy).
#pragma once

#include "runtime/files.h"

#include <sys/types.h>

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace runtime::internal {

inline constexpr LONG kMaxFileNumber = 511;

struct OpenFile {
  int fd = -1;
  OpenMode mode = OpenMode::Input;
  LONG record_length = 0;
  bool can_read = false;
  bool can_write = false;
  dev_t device = 0;
  ino_t inode = 0;

  long long position = 0;  // of the next byte read or written, from 0
  bool past_end = false;   // the last Get could not read all its bytes

  // Bytes read ahead: the file's bytes from in_start on.
  std::vector<char> in;
  long long in_start = 0;
  // Bytes written but not yet in the file, to go there from out_start on.
  std::string out;
  long long out_start = 0;

  OpenFile() = default;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  // Writes what is buffered (errors are lost here: Close reports them) and closes.
  ~OpenFile();
};

struct FileTable {
  std::mutex lock;
  std::array<std::unique_ptr<OpenFile>, kMaxFileNumber + 1> files;  // [0] unused
};

FileTable& file_table();

// Writes what is buffered for writing; returns 0 or the errno of the failure.
int write_out(OpenFile& file);

// True when a file with that device and inode is open under some number; the caller holds the
// table's lock. `for_writing` asks only for files open for Output or Append.
bool is_open(const FileTable& table, dev_t device, ino_t inode, bool only_output = false);
// The same by path (false when the path names nothing); takes the lock itself.
bool is_path_open(const std::string& path);

}  // namespace runtime::internal
