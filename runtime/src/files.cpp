/*
 * Implements numbered file I/O (Open, Close, Print, Line Input, Get, Put, Seek, LOF, Eof) over
 * POSIX descriptors kept in one process-wide table guarded by a lock. Each OpenFile carries a
 * logical position, a read-ahead buffer and a write buffer. Reads go through refill and
 * read_bytes, writes through write_bytes, and write_out pushes buffered bytes to the descriptor at
 * out_start. refill flushes pending output before reading and write_bytes drops the read-ahead
 * before writing, so after either call only one of the two buffers holds bytes. Every public entry
 * takes the table lock before touching a file and reports failures through raise_error or
 * raise_file_error.
 */
#include "runtime/files.h"

#include "internal/file_errors.h"
#include "internal/file_table.h"
#include "internal/raise_error.h"
#include "runtime/error.h"
#include "runtime/error_numbers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <type_traits>
#include <utility>

namespace runtime {
namespace internal {

// Writes the output buffer into the file; returns 0 or the errno of the failure (ENOSPC when
// the file takes no more bytes). The buffer is empty afterwards either way: what could not be
// written is lost, and keeping it would fail every later call too.
int write_out(OpenFile& f) {
  int error = 0;
  size_t done = 0;
  while (done < f.out.size()) {
    // Append mode uses write so that O_APPEND puts the bytes at the end of the file; every other
    // mode uses pwrite at out_start plus what is already written. A partly written buffer
    // therefore resumes at the right offset: out_start 100 with done 40 continues at offset 140.
    ssize_t n = f.mode == OpenMode::Append ? ::write(f.fd, f.out.data() + done, f.out.size() - done)
                                           : ::pwrite(f.fd, f.out.data() + done, f.out.size() - done,
                                                      static_cast<off_t>(f.out_start + static_cast<long long>(done)));
    // An interrupted call wrote nothing, so the same remaining chunk is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns zero bytes is treated as a file with no room left.
      error = n < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<size_t>(n);
  }
  f.out.clear();
  return error;
}

OpenFile::~OpenFile() {
  // Close sets fd to -1 before closing, so a file already closed is neither written nor closed a
  // second time here.
  if (fd < 0) return;
  write_out(*this);  // at the end of the process nobody is left to tell
  ::close(fd);
}

FileTable& file_table() {
  // A function-local static is built on first use, and C++ makes that first construction
  // thread-safe.
  static FileTable table;
  return table;
}

// Matches by device and inode, so the same file reached through another path or link is found too.
// Empty slots are skipped. With only_output set, only files open for Output or Append count.
bool is_open(const FileTable& table, dev_t device, ino_t inode, bool only_output) {
  for (const auto& f : table.files) {
    if (!f || f->device != device || f->inode != inode) continue;
    if (!only_output || f->mode == OpenMode::Output || f->mode == OpenMode::Append) return true;
  }
  return false;
}

bool is_path_open(const std::string& path) {
  struct stat st {};
  // A path that cannot be stat'ed counts as not open.
  if (stat(path.c_str(), &st) != 0) return false;
  FileTable& table = file_table();
  std::lock_guard guard(table.lock);
  // The call gives no only_output argument, so it relies on the default declared for that
  // parameter.
  return is_open(table, st.st_dev, st.st_ino);
}

}  // namespace internal

namespace {

using internal::FileTable;
using internal::OpenFile;
using internal::raise_error;

// Size of each read-ahead and the fill level at which write_bytes flushes its buffer.
constexpr size_t kBufferSize = 64 * 1024;
// Record length used when Open is given 0.
constexpr LONG kDefaultRecordLength = 128;
constexpr LONG kMaxRecordLength = 32767;

void check_number(LONG n) {
  // The number indexes table.files directly, so no caller here ever uses slot 0.
  if (n < 1 || n > internal::kMaxFileNumber) raise_error(kErrBadFileNameOrNumber);
}

// The open file of a number; the caller holds the table's lock.
OpenFile& file_of(FileTable& table, LONG n) {
  check_number(n);
  OpenFile* f = table.files[static_cast<size_t>(n)].get();
  // A number in range whose slot is empty raises the same error as one out of range.
  if (!f) raise_error(kErrBadFileNameOrNumber);
  return *f;
}

bool is_record_mode(OpenMode mode) { return mode == OpenMode::Binary || mode == OpenMode::Random; }

void flush(OpenFile& f) {
  // The write buffer is empty afterwards even when this raises.
  if (int error = internal::write_out(f)) internal::raise_file_error(error, kErrPathFileAccess);
}

// Bytes of the read-ahead buffer at the current position.
size_t buffered(const OpenFile& f) {
  long long end = f.in_start + static_cast<long long>(f.in.size());
  // Returns zero once the position lies outside the buffered span, for example after a Seek. With
  // in_start 1000 and 500 buffered bytes, position 1200 gives 300 and position 1500 gives 0.
  if (f.position < f.in_start || f.position >= end) return 0;
  return static_cast<size_t>(end - f.position);
}

// Reads ahead from the current position; false at the end of the file.
bool refill(OpenFile& f) {
  // Pending output goes to the file first, so the read sees it.
  flush(f);
  // The buffer is grown to full size for pread and then cut down to the bytes actually read.
  f.in.resize(kBufferSize);
  for (;;) {
    ssize_t n = ::pread(f.fd, f.in.data(), f.in.size(), static_cast<off_t>(f.position));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int error = errno;
      f.in.clear();
      internal::raise_file_error(error, kErrPathFileAccess);
    }
    f.in.resize(static_cast<size_t>(n));
    // The buffer now starts exactly at the position, so buffered() reports everything that was
    // read.
    f.in_start = f.position;
    // Zero bytes means end of file; the buffer is left empty, so buffered() stays 0.
    return n > 0;
  }
}

// Reads up to size bytes at the current position; returns how many there were.
size_t read_bytes(OpenFile& f, char* out, size_t size) {
  size_t got = 0;
  while (got < size) {
    // A refill happens only when the buffer has nothing at the position. buffered() is asked again
    // on the next line because a refill changes it.
    if (!buffered(f) && !refill(f)) break;
    size_t n = std::min(size - got, buffered(f));
    std::memcpy(out + got, f.in.data() + (f.position - f.in_start), n);
    f.position += static_cast<long long>(n);
    got += n;
  }
  return got;
}

void write_bytes(OpenFile& f, const char* data, size_t size) {
  // Bytes written here would make any read-ahead stale, so it is dropped.
  f.in.clear();
  // Buffered output is always one contiguous run. If the position has left the end of that run,
  // the run is written out before a new one starts: with out_start 0 and 10 bytes buffered,
  // position 50 forces a flush.
  if (!f.out.empty() && f.out_start + static_cast<long long>(f.out.size()) != f.position) flush(f);
  if (f.out.empty()) f.out_start = f.position;
  f.out.append(data, size);
  f.position += static_cast<long long>(size);
  // Flushing at the threshold keeps the buffer near kBufferSize plus one value.
  if (f.out.size() >= kBufferSize) flush(f);
}

// ---- Get and Put ----------------------------------------------------------------------------

// Positions a Get or Put: at `position` (from 1) or where the file stands; in a Random file at
// the start of the record. Returns the record's start in a Random file.
long long place(OpenFile& f, long long position) {
  // Only Binary and Random files take Get and Put.
  if (!is_record_mode(f.mode)) raise_error(kErrBadFileMode);
  if (position != 0) {
    if (position < 1) raise_error(kErrBadRecordNumber);
    // In a Random file the number is a record, in a Binary file a byte, both counted from 1. With
    // record length 128, position 3 gives offset 256 in a Random file and offset 2 in a Binary
    // one.
    f.position = f.mode == OpenMode::Random ? (position - 1) * f.record_length : position - 1;
  } else if (f.mode == OpenMode::Random && f.position % f.record_length != 0) {
    // A Random file standing inside a record moves on to the start of the next one: with length
    // 128, offset 130 becomes 256.
    f.position += f.record_length - f.position % f.record_length;
  }
  return f.position;
}

void read_value(OpenFile& f, long long position, char* data, size_t size) {
  long long record = place(f, position);
  if (!f.can_read) raise_error(kErrPathFileAccess);
  // A value larger than one record cannot be read from a Random file.
  if (f.mode == OpenMode::Random && size > static_cast<size_t>(f.record_length)) raise_error(kErrBadRecordLength);
  size_t got = read_bytes(f, data, size);
  // Bytes beyond the end of the file come back as zeros, and past_end keeps the short read for
  // Eof.
  std::memset(data + got, 0, size - got);
  f.past_end = got < size;
  // A Random file always moves to the next record, however short the value was.
  if (f.mode == OpenMode::Random) f.position = record + f.record_length;
}

void write_value(OpenFile& f, long long position, const char* data, size_t size) {
  long long record = place(f, position);
  if (!f.can_write) raise_error(kErrPathFileAccess);
  if (f.mode == OpenMode::Random) {
    if (size > static_cast<size_t>(f.record_length)) raise_error(kErrBadRecordLength);
    std::string whole(data, size);
    // Every record written is a full record_length on disk: a 4-byte value in a 128-byte record
    // writes its 4 bytes and then 124 zeros.
    whole.resize(static_cast<size_t>(f.record_length), '\0');
    write_bytes(f, whole.data(), whole.size());
    f.position = record + f.record_length;
  } else {
    write_bytes(f, data, size);
  }
}

template <class T>
void get_number(LONG n, long long position, T& value) {
  unsigned char bytes[sizeof(T)];
  FileTable& table = internal::file_table();
  std::lock_guard guard(table.lock);
  read_value(file_of(table, n), position, reinterpret_cast<char*>(bytes), sizeof bytes);
  // bits is an unsigned integer of the value's width; floating types borrow the width of long
  // long.
  std::make_unsigned_t<std::conditional_t<std::is_floating_point_v<T>, long long, T>> bits = 0;
  using Bits = decltype(bits);
  // Assembles little-endian, lowest byte first, whatever the host order: bytes 01 02 give 0x0201.
  // Each byte is widened before the shift so that no high bits are lost.
  for (size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<Bits>(static_cast<Bits>(bytes[i]) << (8 * i));
  // memcpy moves the raw bits into the value, which also works for double.
  std::memcpy(&value, &bits, sizeof(T));
}

template <class T>
void put_number(LONG n, long long position, T value) {
  std::make_unsigned_t<std::conditional_t<std::is_floating_point_v<T>, long long, T>> bits = 0;
  std::memcpy(&bits, &value, sizeof(T));
  char bytes[sizeof(T)];
  // Lowest byte first, matching get_number's little-endian layout.
  for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
  FileTable& table = internal::file_table();
  std::lock_guard guard(table.lock);
  write_value(file_of(table, n), position, bytes, sizeof bytes);
}

// A string with its 16-bit length in front, as one value (one record in a Random file).
void get_counted(LONG n, long long position, std::string& value) {
  FileTable& table = internal::file_table();
  std::lock_guard guard(table.lock);
  OpenFile& f = file_of(table, n);
  long long record = place(f, position);
  if (!f.can_read) raise_error(kErrPathFileAccess);
  unsigned char length[2];
  size_t got = read_bytes(f, reinterpret_cast<char*>(length), 2);
  // A file that ends inside the prefix gives zeros for the missing bytes, so the length is 0 or
  // only partly read.
  std::memset(length + got, 0, 2 - got);
  // The prefix is little-endian: bytes 05 01 mean 261 characters.
  size_t size = static_cast<size_t>(length[0] | (length[1] << 8));
  // The two prefix bytes count toward the record length.
  if (f.mode == OpenMode::Random && size + 2 > static_cast<size_t>(f.record_length)) raise_error(kErrBadRecordLength);
  value.assign(size, '\0');
  // The text is read only when the whole prefix was there; otherwise the string stays all zeros.
  size_t text = got == 2 ? read_bytes(f, value.data(), size) : 0;
  f.past_end = got < 2 || text < size;
  if (f.mode == OpenMode::Random) f.position = record + f.record_length;
}

void put_counted(LONG n, long long position, std::string_view value) {
  // The 16-bit prefix cannot express more than 65535 characters.
  if (value.size() > 0xFFFF) raise_error(kErrOverflow);
  std::string bytes;
  bytes.reserve(value.size() + 2);
  bytes += static_cast<char>(value.size() & 0xFF);
  bytes += static_cast<char>((value.size() >> 8) & 0xFF);
  bytes.append(value);
  FileTable& table = internal::file_table();
  std::lock_guard guard(table.lock);
  write_value(file_of(table, n), position, bytes.data(), bytes.size());
}

void get_plain(LONG n, long long position, char* data, size_t size) {
  FileTable& table = internal::file_table();
  std::lock_guard guard(table.lock);
  read_value(file_of(table, n), position, data, size);
}

void put_plain(LONG n, long long position, const char* data, size_t size) {
  FileTable& table = internal::file_table();
  std::lock_guard guard(table.lock);
  write_value(file_of(table, n), position, data, size);
}

bool is_random(LONG n) {
  FileTable& table = internal::file_table();
  std::lock_guard guard(table.lock);
  return file_of(table, n).mode == OpenMode::Random;
}

void get_string(LONG n, long long position, std::string& value) {
  // In a Random file a string carries a length prefix. Otherwise the read takes as many bytes as
  // the string already holds: a 10-character string reads 10 bytes.
  if (is_random(n)) get_counted(n, position, value);
  else get_plain(n, position, value.data(), value.size());
}

void put_string(LONG n, long long position, std::string_view value) {
  if (is_random(n)) put_counted(n, position, value);
  else put_plain(n, position, value.data(), value.size());
}

// ---- Open -----------------------------------------------------------------------------------

int open_flags(OpenMode mode, OpenAccess access) {
  switch (mode) {
    case OpenMode::Input: return O_RDONLY;
    // Output empties an existing file, and Append keeps it and writes at its end.
    case OpenMode::Output: return O_WRONLY | O_CREAT | O_TRUNC;
    case OpenMode::Append: return O_WRONLY | O_CREAT | O_APPEND;
    case OpenMode::Binary:
    case OpenMode::Random:
      switch (access) {
        case OpenAccess::Read: return O_RDONLY;
        case OpenAccess::Write: return O_WRONLY | O_CREAT;
        // With no Access clause a record-mode file is opened for reading and writing.
        default: return O_RDWR | O_CREAT;
      }
  }
  // Reached only by a mode value outside the listed cases.
  return O_RDONLY;
}

int open_file(const std::string& path, OpenMode mode, OpenAccess access, int& flags) {
  flags = open_flags(mode, access);
  // 0666 is narrowed by the process umask. O_CLOEXEC keeps the descriptor out of programs started
  // with exec.
  int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  // Without an Access clause a file that may not be written is opened for reading, one that
  // may not be read for writing.
  if (fd < 0 && (errno == EACCES || errno == EROFS) && is_record_mode(mode) && access == OpenAccess::Default) {
    // The read-only retry runs on EACCES or EROFS, the write-only retry only on EACCES. flags
    // always reports the mode that was last tried, which Open uses to set can_read and can_write.
    flags = O_RDONLY;
    fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) {
      flags = O_WRONLY;
      fd = ::open(path.c_str(), flags | O_CLOEXEC);
    }
  }
  return fd;
}

}  // namespace

LONG FreeFile(LONG range) {
  // Range 0 searches 1 to 255, range 1 searches 256 up to kMaxFileNumber; the lowest free number
  // is returned.
  if (range != 0 && range != 1) raise_error(kErrInvalidProcedureCall);
  LONG first = range == 0 ? 1 : 256;
  LONG last = range == 0 ? 255 : internal::kMaxFileNumber;
  FileTable& table = internal::file_table();
  std::lock_guard guard(table.lock);
  for (LONG n = first; n <= last; ++n)
    if (!table.files[static_cast<size_t>(n)]) return n;
  raise_error(kErrTooManyFiles);
}

void Open(std::string_view path_text, OpenMode mode, LONG file_number, OpenOptions options) {
  check_number(file_number);
  // An embedded NUL would cut the path short at c_str, so such a path is rejected.
  if (path_text.empty() || path_text.find('\0') != std::string_view::npos) raise_error(kErrBadFileNameOrNumber);
  LONG record_length = options.record_length;
  if (record_length == 0) record_length = kDefaultRecordLength;
  // Lengths from 1 to 32767 are accepted.
  if (record_length < 1 || record_length > kMaxRecordLength) raise_error(kErrBadRecordLength);
  std::string path(path_text);
  bool sequential_write = mode == OpenMode::Output || mode == OpenMode::Append;

  FileTable& table = internal::file_table();
  std::lock_guard guard(table.lock);
  if (table.files[static_cast<size_t>(file_number)]) raise_error(kErrFileAlreadyOpen);
  // Decided before opening: opening for Output empties the file.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) raise_error(kErrPathFileAccess);
    // Output and Append fail on a file open in any mode. Input, Binary and Random fail only on a
    // file open for Output or Append, so files opened only for reading can share it.
    if (internal::is_open(table, st.st_dev, st.st_ino, !sequential_write)) raise_error(kErrFileAlreadyOpen);
  }

  int flags = 0;
  int fd = open_file(path, mode, options.access, flags);
  if (fd < 0) {
    int error = errno;
    // ENOENT gets its error number from missing_file_or_path; any other errno is passed along with
    // kErrFileNotFound.
    internal::raise_file_error(error, error == ENOENT ? internal::missing_file_or_path(path) : kErrFileNotFound);
  }
  auto file = std::make_unique<OpenFile>();
  file->fd = fd;
  file->mode = mode;
  file->record_length = record_length;
  // Read and write rights follow the flags that actually opened the file, so a fallback from
  // open_file shows up here.
  file->can_read = (flags & O_ACCMODE) != O_WRONLY;
  file->can_write = (flags & O_ACCMODE) != O_RDONLY;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) raise_error(kErrPathFileAccess);  // the file closes with it
  // Device and inode come from the open descriptor, not from the earlier stat of the path.
  file->device = st.st_dev;
  file->inode = st.st_ino;
  // An Append file starts at its end, so Seek reports the byte after the last one.
  if (mode == OpenMode::Append) file->position = st.st_size;
  table.files[static_cast<size_t>(file_number)] = std::move(file);
}

void Close(LONG file_number) {
  check_number(file_number);
  FileTable& table = internal::file_table();
  std::lock_guard guard(table.lock);
  // The file leaves the table first, so its number is free again even when flushing or closing
  // raises.
  std::unique_ptr<OpenFile> file = std::move(table.files[static_cast<size_t>(file_number)]);
  // Closing a number that is not open does nothing.
  if (!file) return;
  flush(*file);  // on failure the file still closes, when `file` goes
  // With fd set to -1, the destructor will neither write nor close again.
  int fd = std::exchange(file->fd, -1);
  // An interrupted close is not reported.
  if (::close(fd) != 0 && errno != EINTR) internal::raise_file_error(errno, kErrPathFileAccess);
}

void Close() {
  LONG first_error = 0;
  // Goes on past failures, so every number is closed, and raises only the first error number met.
  for (LONG n = 1; n <= internal::kMaxFileNumber; ++n) {
    try {
      Close(n);
    } catch (const Error& e) {
      if (!first_error) first_error = e.number();
    }
  }
  if (first_error) raise_error(first_error);
}

std::string LineInput(LONG file_number) {
  FileTable& table = internal::file_table();
  std::lock_guard guard(table.lock);
  OpenFile& f = file_of(table, file_number);
  // Only Input files take Line Input.
  if (f.mode != OpenMode::Input) raise_error(kErrBadFileMode);
  // Asking for a line at the end of the file raises an error, whereas a last line with no line end
  // is still returned.
  if (!buffered(f) && !refill(f)) raise_error(kErrInputPastEndOfFile);
  std::string line;
  for (;;) {
    const char* begin = f.in.data() + (f.position - f.in_start);
    const char* end = f.in.data() + f.in.size();
    const char* stop = std::find_if(begin, end, [](char c) { return c == '\r' || c == '\n'; });
    line.append(begin, stop);
    // The position stops on the line-end character, or at the end of the buffer.
    f.position += stop - begin;
    if (stop == end) {
      if (!refill(f)) return line;  // the last line needs no end
      continue;
    }
    // Steps over the CR or LF. A lone LF also ends a line; LF followed by CR counts as two line
    // ends, the second giving an empty line.
    f.position += 1;
    // CR LF is one line end, even when the LF comes in the next buffer.
    if (*stop == '\r' && (buffered(f) || refill(f)) && f.in[static_cast<size_t>(f.position - f.in_start)] == '\n')
      f.position += 1;
    return line;
  }
}

void Print(LONG file_number, std::string_view text, PrintEnd end) {
  FileTable& table = internal::file_table();
  std::lock_guard guard(table.lock);
  OpenFile& f = file_of(table, file_number);
  // Only Output and Append files take Print.
  if (f.mode != OpenMode::Output && f.mode != OpenMode::Append) raise_error(kErrBadFileMode);
  write_bytes(f, text.data(), text.size());
  // A line end is written as CR LF.
  if (end == PrintEnd::LineEnd) write_bytes(f, "\r\n", 2);
}

void Get(LONG n, std::string& value) { get_string(n, 0, value); }
void Get(LONG n, BYTE& value) { get_number(n, 0, value); }
void Get(LONG n, SHORT& value) { get_number(n, 0, value); }
void Get(LONG n, LONG& value) { get_number(n, 0, value); }
void Get(LONG n, double& value) { get_number(n, 0, value); }
// The vector's current size decides how many bytes are read.
void Get(LONG n, std::vector<BYTE>& value) { get_plain(n, 0, reinterpret_cast<char*>(value.data()), value.size()); }
void Get(LONG n, long long position, std::string& value) {
  // An explicit position must be 1 or more, because 0 means the current position inside place.
  if (position < 1) raise_error(kErrBadRecordNumber);
  get_string(n, position, value);
}
void Get(LONG n, long long position, BYTE& value) {
  if (position < 1) raise_error(kErrBadRecordNumber);
  get_number(n, position, value);
}
void Get(LONG n, long long position, SHORT& value) {
  if (position < 1) raise_error(kErrBadRecordNumber);
  get_number(n, position, value);
}
void Get(LONG n, long long position, LONG& value) {
  if (position < 1) raise_error(kErrBadRecordNumber);
  get_number(n, position, value);
}
void Get(LONG n, long long position, double& value) {
  if (position < 1) raise_error(kErrBadRecordNumber);
  get_number(n, position, value);
}
void Get(LONG n, long long position, std::vector<BYTE>& value) {
  if (position < 1) raise_error(kErrBadRecordNumber);
  get_plain(n, position, reinterpret_cast<char*>(value.data()), value.size());
}

void Put(LONG n, std::string_view value) { put_string(n, 0, value); }
void Put(LONG n, BYTE value) { put_number(n, 0, value); }
void Put(LONG n, SHORT value) { put_number(n, 0, value); }
void Put(LONG n, LONG value) { put_number(n, 0, value); }
void Put(LONG n, double value) { put_number(n, 0, value); }
void Put(LONG n, std::span<const BYTE> value) {
  put_plain(n, 0, reinterpret_cast<const char*>(value.data()), value.size());
}
void Put(LONG n, long long position, std::string_view value) {
  if (position < 1) raise_error(kErrBadRecordNumber);
  put_string(n, position, value);
}
void Put(LONG n, long long position, BYTE value) {
  if (position < 1) raise_error(kErrBadRecordNumber);
  put_number(n, position, value);
}
void Put(LONG n, long long position, SHORT value) {
  if (position < 1) raise_error(kErrBadRecordNumber);
  put_number(n, position, value);
}
void Put(LONG n, long long position, LONG value) {
  if (position < 1) raise_error(kErrBadRecordNumber);
  put_number(n, position, value);
}
void Put(LONG n, long long position, double value) {
  if (position < 1) raise_error(kErrBadRecordNumber);
  put_number(n, position, value);
}
void Put(LONG n, long long position, std::span<const BYTE> value) {
  if (position < 1) raise_error(kErrBadRecordNumber);
  put_plain(n, position, reinterpret_cast<const char*>(value.data()), value.size());
}

void GetCountedString(LONG n, std::string& value) { get_counted(n, 0, value); }
void PutCountedString(LONG n, std::string_view value) { put_counted(n, 0, value); }

long long Seek(LONG file_number) {
  FileTable& table = internal::file_table();
  std::lock_guard guard(table.lock);
  OpenFile& f = file_of(table, file_number);
  // A Random file reports the record number of its position, counted from 1: offset 256 with
  // length 128 gives 3. Other files report the byte number, counted from 1.
  if (f.mode == OpenMode::Random) return f.position / f.record_length + 1;
  return f.position + 1;
}

void Seek(LONG file_number, long long position) {
  FileTable& table = internal::file_table();
  std::lock_guard guard(table.lock);
  OpenFile& f = file_of(table, file_number);
  if (position < 1) raise_error(kErrBadRecordNumber);
  // Pending output is written at its old offset before the position moves.
  flush(f);
  f.position = f.mode == OpenMode::Random ? (position - 1) * f.record_length : position - 1;
  // A Seek clears the short-read flag that Eof reports for record modes.
  f.past_end = false;
}

long long LOF(LONG file_number) {
  FileTable& table = internal::file_table();
  std::lock_guard guard(table.lock);
  OpenFile& f = file_of(table, file_number);
  // Flushing first makes the size include bytes still held in the buffer.
  flush(f);
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) internal::raise_file_error(errno, kErrPathFileAccess);
  return st.st_size;
}

bool Eof(LONG file_number) {
  FileTable& table = internal::file_table();
  std::lock_guard guard(table.lock);
  OpenFile& f = file_of(table, file_number);
  switch (f.mode) {
    // True only when no byte is left, refilling the buffer to find out.
    case OpenMode::Input: return !buffered(f) && !refill(f);
    case OpenMode::Binary:
    // Record modes report whether the last Get came up short.
    case OpenMode::Random: return f.past_end;
    // Output and Append files always report end of file.
    default: return true;
  }
}

}  // namespace runtime
