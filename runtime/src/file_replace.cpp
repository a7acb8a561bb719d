#include "runtime/file_replace.h"

#include "internal/byte_digest.h"
#include "internal/file_errors.h"
#include "internal/user_attributes.h"
#include "runtime/error.h"
#include "runtime/error_numbers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace runtime {
namespace {

constexpr std::string_view kTemporaryInfix = ".save-";
constexpr std::string_view kTemporaryPattern = "XXXXXX";
constexpr std::string_view kRecoverySuffix = ".recovery";
// While a file is rewritten in place, its inode names its recovery copy here, so that every
// name of the file finds the copy, not only the name that was saved: the copy's full path, a
// zero byte and the stage ("copying", or "writing SIZE DIGEST" of the new bytes). A mark of an
// older version holds the path alone.
constexpr const char* kRecoveryAttribute = "user.quorvel.recovery";
constexpr std::string_view kStageCopying = "copying";
constexpr std::string_view kStageWriting = "writing ";
// A backup keeps the name of the file it is the backup of here.
constexpr const char* kBackupAttribute = "user.quorvel.backup-of";
constexpr std::string_view kNotMarked = " (the file could not be marked as being rewritten, so it was left as it was)";
// The piece in which files are read to compare them or to take their digest.
constexpr size_t kReadChunk = size_t{1} << 20;
constexpr std::string_view kReadOnly = "The file is read-only";
constexpr std::string_view kChangedMeanwhile = "The file was changed by another program during the save";
// Pieces of an in-place rewrite: small enough that a crash test can stop between them.
constexpr size_t kInPlaceChunk = size_t{1} << 20;

ReplaceStepHook g_stepHook = nullptr;

using internal::GetUserAttribute;
using internal::RemoveUserAttribute;
using internal::SetUserAttribute;

void Step(const char* name) {
  if (g_stepHook) g_stepHook(name);
}

// A write that is refused says so plainly ("Permission denied") rather than as an access error.
LONG ErrorNumberOf(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kErrDiskFull;
    case EACCES:
    case EPERM:
    case EROFS: return kErrPermissionDenied;
    case ENOENT:
    case ENOTDIR: return kErrPathNotFound;
    default: return kErrPathFileAccess;
  }
}

// A file descriptor that is closed however the scope ends.
class Fd {
 public:
  explicit Fd(int fd = -1) : m_fd(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (m_fd >= 0) ::close(m_fd);
  }
  int get() const { return m_fd; }
  // Closes now and reports the failure of the close.
  int Close() {
    const int fd = m_fd;
    m_fd = -1;
    return ::close(fd);
  }

 private:
  int m_fd;
};

std::string FolderPart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NamePart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string TemporaryPrefix(const std::string& target) { return "." + NamePart(target) + std::string(kTemporaryInfix); }

// The rename is on the disk once the folder is.
void SyncFolderOf(const std::string& path) {
  const int fd = ::open(internal::folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// True when `path` still names the file open as `fd`.
bool NamesOpenFile(const std::string& path, int fd) {
  struct stat named {};
  struct stat open {};
  return ::lstat(path.c_str(), &named) == 0 && ::fstat(fd, &open) == 0 && named.st_dev == open.st_dev &&
         named.st_ino == open.st_ino;
}

// Writes the pieces one after the other from the descriptor's position on; the error number
// of a failure, or 0.
int WriteAll(int fd, std::span<const std::string_view> pieces) {
  std::vector<iovec> vectors;
  size_t piece = 0;   // the first piece not yet written whole
  size_t offset = 0;  // how much of it is written
  for (;;) {
    vectors.clear();
    for (size_t i = piece; i < pieces.size() && vectors.size() < IOV_MAX; ++i) {
      const std::string_view rest = pieces[i].substr(i == piece ? offset : 0);
      if (!rest.empty()) vectors.push_back({const_cast<char*>(rest.data()), rest.size()});
    }
    if (vectors.empty()) return 0;
    const ssize_t n = ::writev(fd, vectors.data(), static_cast<int>(vectors.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : ENOSPC;
    for (size_t left = static_cast<size_t>(n); left > 0;) {
      const size_t rest = pieces[piece].size() - offset;
      if (left < rest) {
        offset += left;
        break;
      }
      left -= rest;
      ++piece;
      offset = 0;
    }
    while (piece < pieces.size() && pieces[piece].size() == offset) {
      ++piece;
      offset = 0;
    }
  }
}

// Copies the whole file open as `from` into `to` at its position; the error number, or 0.
int CopyFileBytes(int from, int to) {
  struct stat st {};
  if (::fstat(from, &st) != 0) return errno;
  off_t in = 0;
  while (in < st.st_size) {
    const ssize_t n = ::copy_file_range(from, &in, to, nullptr, static_cast<size_t>(st.st_size - in), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) break;
    if (n < 0) return errno;
    if (n == 0) return 0;  // the file grew shorter meanwhile
  }
  // Where the kernel cannot copy between these files, a buffer does.
  constexpr size_t kBuffer = size_t{1} << 20;
  auto buffer = std::make_unique_for_overwrite<char[]>(kBuffer);
  while (in < st.st_size) {
    const ssize_t n = ::pread(from, buffer.get(), kBuffer, in);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    const std::string_view piece(buffer.get(), static_cast<size_t>(n));
    if (const int error = WriteAll(to, std::span(&piece, 1)); error != 0) return error;
    in += n;
  }
  return 0;
}

// A temporary file beside the target, locked while it is written, and removed unless it was
// renamed into place.
class TemporaryFile {
 public:
  TemporaryFile(const std::string& target, const std::string& source) : m_sSource(source) {
    const std::string pattern = FolderPart(target) + TemporaryPrefix(target) + std::string(kTemporaryPattern);
    for (;;) {
      m_sPath = pattern;
      m_fd = ::mkostemp(m_sPath.data(), O_CLOEXEC);
      if (m_fd < 0) Fail(errno);
      // A save that starts now may take an unlocked file for a stale one; the lock holds it off
      // from here on, and a file it removed before the lock is made again.
      if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0 && NamesOpenFile(m_sPath, m_fd)) break;
      ::close(m_fd);
      m_fd = -1;
    }
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (!m_bRenamed) ::unlink(m_sPath.c_str());
    if (m_fd >= 0) ::close(m_fd);
  }

  int fd() const { return m_fd; }
  const std::string& path() const { return m_sPath; }

  void Write(std::span<const std::string_view> pieces) {
    if (const int error = WriteAll(m_fd, pieces); error != 0) Fail(error);
  }
  void CopyFrom(int from) {
    if (const int error = CopyFileBytes(from, m_fd); error != 0) Fail(error);
  }

  // Gives the file the owner and group of the one it replaces; false when the owner cannot be
  // given (only the superuser gives files away).
  bool TakeOwnerOf(const struct stat& old) {
    if (::fchown(m_fd, old.st_uid, old.st_gid) == 0) return true;
    if (old.st_uid != ::geteuid()) return false;
    ::fchown(m_fd, static_cast<uid_t>(-1), old.st_gid);  // a group we are not in stays ours
    return true;
  }

  void Flush(mode_t mode) {
    if (::fchmod(m_fd, mode) != 0 || ::fsync(m_fd) != 0) Fail(errno);
  }

  // The lock stays until the file has its name, so that no one takes it for a stale one.
  void RenameTo(const std::string& target) {
    if (::rename(m_sPath.c_str(), target.c_str()) != 0) Fail(errno);
    m_bRenamed = true;
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) Fail(errno);
  }

 private:
  [[noreturn]] void Fail(int error) const { raise(ErrorNumberOf(error), m_sSource); }

  std::string m_sSource;
  std::string m_sPath;
  int m_fd = -1;
  bool m_bRenamed = false;
};

// The file a write replaces: the one a symbolic link names, so that the link stays a link.
std::string ResolvedTarget(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char resolved[PATH_MAX];
  if (!::realpath(path.c_str(), resolved)) return path;
  return resolved;
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool IsReadOnly(const std::string& path, const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return false;
  return (st.st_mode & 0222) == 0 || ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
}

// Removes the unlocked temporary files of saves of `target`.
void RemoveStaleTemporariesOf(const std::string& target) {
  const std::string folder = FolderPart(target);
  const std::string prefix = TemporaryPrefix(target);
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name(entry->d_name);
    if (name.size() != prefix.size() + kTemporaryPattern.size() || !name.starts_with(prefix)) continue;
    const std::string candidate = folder + std::string(name);
    Fd fd(::open(candidate.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) continue;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // A running save holds its file locked.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
    if (NamesOpenFile(candidate, fd.get())) ::unlink(candidate.c_str());
  }
}

// Flushes what the file holds now to the disk.
void FlushFile(const std::string& path) {
  const Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() >= 0) ::fsync(fd.get());
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Reads the whole file in pieces; false when it cannot be read to its end.
template <class Piece>
bool ReadInPieces(int fd, off_t size, Piece&& piece) {
  auto buffer = std::make_unique_for_overwrite<char[]>(kReadChunk);
  for (off_t at = 0; at < size;) {
    const ssize_t n = ::pread(fd, buffer.get(), std::min<off_t>(kReadChunk, size - at), at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    piece(std::string_view(buffer.get(), static_cast<size_t>(n)), at);
    at += n;
  }
  return true;
}

// True when the two files hold the same bytes.
bool SameBytes(const std::string& a, const std::string& b) {
  const Fd first(::open(a.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  const Fd second(::open(b.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat one {};
  struct stat other {};
  if (first.get() < 0 || second.get() < 0 || ::fstat(first.get(), &one) != 0 || ::fstat(second.get(), &other) != 0 ||
      one.st_size != other.st_size)
    return false;
  auto theirs = std::make_unique_for_overwrite<char[]>(kReadChunk);
  bool same = true;
  const bool read = ReadInPieces(first.get(), one.st_size, [&](std::string_view piece, off_t at) {
    if (!same) return;
    size_t got = 0;
    while (got < piece.size()) {
      const ssize_t n = ::pread(second.get(), theirs.get() + got, piece.size() - got, at + static_cast<off_t>(got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    same = got == piece.size() && std::memcmp(piece.data(), theirs.get(), got) == 0;
  });
  return read && same;
}

// The size and digest of the bytes a rewrite in place leaves in the file when it is through.
struct NewBytes {
  off_t size = 0;
  uint64_t digest = 0;
};

NewBytes NewBytesOf(std::span<const std::string_view> pieces) {
  internal::ByteDigest digest;
  off_t size = 0;
  for (std::string_view piece : pieces) {
    digest.Add(piece);
    size += static_cast<off_t>(piece.size());
  }
  return {size, digest.Value()};
}

// True when the file holds exactly those bytes.
bool HoldsBytes(const std::string& path, const NewBytes& bytes) {
  const Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat st {};
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || st.st_size != bytes.size) return false;
  internal::ByteDigest digest;
  return ReadInPieces(fd.get(), st.st_size, [&](std::string_view piece, off_t) { digest.Add(piece); }) &&
         digest.Value() == bytes.digest;
}

// What the mark of a file rewritten in place says.
struct RecoveryMark {
  std::string copy;
  // The copy is being made: no byte of the file has changed yet.
  bool copying = false;
  // What the file holds once the rewrite is through; none in a mark of an older version.
  std::optional<NewBytes> written;
};

std::string MarkValue(const std::string& copy, const std::optional<NewBytes>& written) {
  std::string value = copy;
  value += '\0';
  if (!written) return value + std::string(kStageCopying);
  char digest[17];
  const auto end = std::to_chars(digest, digest + sizeof digest, written->digest, 16).ptr;
  return value + std::string(kStageWriting) + std::to_string(written->size) + " " + std::string(digest, end);
}

RecoveryMark ParseMark(std::string_view value) {
  RecoveryMark mark;
  const size_t end = value.find('\0');
  mark.copy = std::string(value.substr(0, end));
  if (end == std::string_view::npos) return mark;
  const std::string_view stage = value.substr(end + 1);
  if (stage == kStageCopying) {
    mark.copying = true;
  } else if (stage.starts_with(kStageWriting)) {
    // A stage this version cannot read leaves the copy to the user, as a mark without one does.
    const std::string_view numbers = stage.substr(kStageWriting.size());
    NewBytes bytes;
    const auto size = std::from_chars(numbers.data(), numbers.data() + numbers.size(), bytes.size);
    if (size.ec == std::errc() && size.ptr < numbers.data() + numbers.size() && *size.ptr == ' ') {
      const auto digest = std::from_chars(size.ptr + 1, numbers.data() + numbers.size(), bytes.digest, 16);
      if (digest.ec == std::errc() && digest.ptr == numbers.data() + numbers.size()) mark.written = bytes;
    }
  }
  return mark;
}

// Writes the mark on the file's inode; 0, or the error number. The stage that says bytes are
// about to change is flushed with the file before the first of them does.
int SetMark(int fd, const std::string& recovery, const std::optional<NewBytes>& written) {
  std::error_code ignored;
  const std::string absolute = std::filesystem::absolute(recovery, ignored).string();
  if (absolute.empty()) return ENOENT;
  if (const int error = SetUserAttribute(fd, kRecoveryAttribute, MarkValue(absolute, written)); error != 0)
    return error;
  return written && ::fsync(fd) != 0 ? errno : 0;
}

// True when the error number says the file system keeps no user attributes.
bool KeepsNoMarks(int error) { return error == EOPNOTSUPP || error == ENOSYS; }

// True when the mark names a copy of a name of this very file (a copied file may carry the mark
// of another).
bool IsMarkOf(const RecoveryMark& mark, const std::string& target) {
  const std::string name = NamePart(mark.copy);
  if (name.size() <= 1 + kRecoverySuffix.size() || name[0] != '.' || !name.ends_with(kRecoverySuffix)) return false;
  const std::string saved = FolderPart(mark.copy) + name.substr(1, name.size() - 1 - kRecoverySuffix.size());
  struct stat page {};
  struct stat named {};
  return ::stat(target.c_str(), &page) == 0 && S_ISREG(page.st_mode) && ::stat(saved.c_str(), &named) == 0 &&
         named.st_dev == page.st_dev && named.st_ino == page.st_ino;
}

// The mark of the file: there, not there (on a file system that keeps marks), or unknown (one
// that keeps none, or the mark of another file).
struct MarkLookup {
  enum class State { Marked, Unmarked, Unknown } state = State::Unknown;
  RecoveryMark mark;
};

MarkLookup ReadMark(const std::string& target) {
  int error = 0;
  const std::optional<std::string> value = GetUserAttribute(target, kRecoveryAttribute, error);
  if (!value) return {error == ENODATA ? MarkLookup::State::Unmarked : MarkLookup::State::Unknown, {}};
  RecoveryMark mark = ParseMark(*value);
  if (!IsMarkOf(mark, target)) return {};
  return {MarkLookup::State::Marked, std::move(mark)};
}

// What an in-place rewrite that did not end left of the file, and whether the file may need it.
struct RecoveryState {
  // The copy the file's mark names, else the one beside the file's name; empty when neither.
  std::string copy;
  bool there = false;   // the copy is there
  bool needed = false;  // the file may be torn: the copy is the file as it was
  bool marked = false;  // the file carries its mark, which goes with the copy
};

// The open's reading of what a kill at each step of a rewrite in place left:
// - marked "copying" (the copy, its temporary file or the backup was being made): no byte of the
//   file has changed, so the copy is not needed;
// - marked "writing", the file holding all of the new bytes (the kill came as they were flushed,
//   or just after): the save is through, and the copy is not needed;
// - marked "writing", the file holding the copy's bytes (no byte had changed yet, or a restore
//   put them back): not needed;
// - marked "writing" otherwise: the file is torn, and the copy is needed;
// - marked, the copy gone (the kill came after it went, before the mark did): only the mark is
//   left;
// - not marked, on a file system that keeps marks: a copy beside it is from a rewrite that was
//   through (or had not begun), so it is not needed.
// Where no mark can tell (a file system that keeps none, or a mark of an older version), the copy
// is needed unless the file holds its bytes.
RecoveryState RecoveryStateOf(const std::string& target) {
  const MarkLookup lookup = ReadMark(target);
  RecoveryState state;
  if (lookup.state == MarkLookup::State::Marked) {
    const RecoveryMark& mark = lookup.mark;
    state.copy = mark.copy;
    state.marked = true;
    state.there = IsRegularFile(mark.copy);
    state.needed = state.there && !mark.copying && !(mark.written && HoldsBytes(target, *mark.written)) &&
                   !SameBytes(target, mark.copy);
    return state;
  }
  state.copy = RecoveryCopyPath(target);
  state.there = IsRegularFile(state.copy);
  state.needed = state.there && lookup.state == MarkLookup::State::Unknown && !SameBytes(target, state.copy);
  if (!state.there) state.copy.clear();
  return state;
}

// Removes the copy and then the file's mark: a kill between the two leaves a mark without a
// copy, which an open under any of the file's names clears.
void DropRecoveryCopy(const std::string& target, const RecoveryState& state) {
  if (!state.copy.empty()) {
    // What the file holds now is on the disk before the copy goes.
    FlushFile(target);
    RemoveStaleTemporariesOf(state.copy);
    if (state.there && ::unlink(state.copy.c_str()) == 0) SyncFolderOf(state.copy);
  }
  if (state.marked) RemoveUserAttribute(target, kRecoveryAttribute);
}

// Puts the copy's bytes back into the file through its own inode, so that all its names see them,
// then removes the copy and the mark.
void RestoreFrom(const std::string& target, const std::string& recovery, const std::string& source) {
  Fd in(::open(recovery.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  if (in.get() < 0) raise(ErrorNumberOf(errno), source);
  Fd out(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
  if (out.get() < 0) {
    // The page itself is gone: the copy takes its place.
    if (errno != ENOENT || ::rename(recovery.c_str(), target.c_str()) != 0) raise(ErrorNumberOf(errno), source);
    SyncFolderOf(target);
    return;
  }
  struct stat st {};
  if (::fstat(in.get(), &st) != 0) raise(ErrorNumberOf(errno), source);
  // The copy stays until the page holds all of it again.
  if (const int error = CopyFileBytes(in.get(), out.get()); error != 0) raise(ErrorNumberOf(error), source);
  if (::ftruncate(out.get(), st.st_size) != 0 || ::fsync(out.get()) != 0) raise(ErrorNumberOf(errno), source);
  if (::unlink(recovery.c_str()) == 0) SyncFolderOf(recovery);
  RemoveUserAttribute(out.get(), kRecoveryAttribute);
  if (out.Close() != 0) raise(ErrorNumberOf(errno), source);
}

// A whole, flushed copy of the file at `from`, made under `to` in one step; a backup keeps the
// name of the file it backs up (`record`, when not empty) from the moment it has its own name.
void CopyFileInOneStep(const std::string& from, const std::string& to, const std::string& record,
                       const std::string& source) {
  Fd in(::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (in.get() < 0) raise(ErrorNumberOf(errno), source);
  struct stat st {};
  if (::fstat(in.get(), &st) != 0) raise(ErrorNumberOf(errno), source);
  if (!S_ISREG(st.st_mode)) raise(kErrPathFileAccess, source);
  TemporaryFile temporary(to, source);
  temporary.CopyFrom(in.get());
  if (!record.empty()) SetUserAttribute(temporary.fd(), kBackupAttribute, record);
  temporary.Flush(st.st_mode & 07777);
  Step("rename-copy");
  temporary.RenameTo(to);
  SyncFolderOf(to);
}

// A second name for the file at `from`, made under `to` in one step (keeping `record` as
// CopyFileInOneStep does); false where the file system makes no hard links here (or `to` is a
// file that must keep its own inode).
bool LinkInOneStep(const std::string& from, const std::string& to, const std::string& record) {
  struct stat st {};
  if (::stat(to.c_str(), &st) == 0 && (st.st_nlink > 1 || !S_ISREG(st.st_mode))) return false;
  // The backup is on the disk as a copy would be (nothing to do for a file that is already).
  {
    const Fd old(::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (old.get() < 0 || ::fsync(old.get()) != 0) return false;
  }
  const std::string pattern = FolderPart(to) + TemporaryPrefix(to) + std::string(kTemporaryPattern);
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string name = pattern;
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(name.c_str());
    if (::link(from.c_str(), name.c_str()) != 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    if (!record.empty()) SetUserAttribute(name, kBackupAttribute, record);
    if (::rename(name.c_str(), to.c_str()) != 0) {
      ::unlink(name.c_str());
      return false;
    }
    SyncFolderOf(to);
    return true;
  }
  return false;
}

void MakeBackup(const ReplaceOptions& options, const std::string& link_from, const std::string& replace_source) {
  const std::string& source = options.backup_error_source.empty() ? replace_source : options.backup_error_source;
  const std::string backup = ResolvedTarget(options.backup_path);
  const std::string record = NamePart(options.backup_of);
  RemoveStaleTemporaryFiles(backup);
  Step("backup");
  if (!link_from.empty() && LinkInOneStep(link_from, backup, record)) return;
  CopyFileInOneStep(ResolvedTarget(options.backup_of), backup, record, source);
}

void CheckUnchanged(const ReplaceOptions& options, const std::string& target, const std::string& source) {
  if (!options.unchanged_since) return;
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0 || !(IdentityOf(st) == *options.unchanged_since))
    raise(kErrPathFileAccess, source, std::string(kChangedMeanwhile));
}

bool BacksUpTheTarget(const ReplaceOptions& options, const std::string& target) {
  if (options.backup_path.empty()) return false;
  struct stat a {};
  struct stat b {};
  return ::stat(options.backup_of.c_str(), &a) == 0 && ::stat(target.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

// Stops the save before the file changes, saying why.
[[noreturn]] void RaiseLeftAsItWas(int error, std::string_view why, const std::string& source) {
  const LONG number = ErrorNumberOf(error);
  raise(number, source, standard_error_description(number) + std::string(why));
}

// Rewrites an existing file through its own inode, for a file that a rename would take away
// from its other names or from its owner. The steps, each complete before the next begins:
//   1. the file is marked "copying", naming its copy, so that the copy's temporary file is found
//      under every name of the file;
//   2. the whole old file is copied beside it under a temporary name, flushed and renamed, so a
//      copy under its name is always whole; then the backup;
//   3. the mark says "writing" with the size and digest of the new bytes, flushed with the file;
//   4. the room is taken (so a full disk leaves the file as it was), the new bytes are written
//      and flushed;
//   5. the copy goes, then the mark.
// A file system that keeps no marks skips 1, 3 and the end of 5: its copy is found by the saved
// name alone.
void RewriteInPlace(const std::string& target, std::span<const std::string_view> pieces, const ReplaceOptions& options,
                    const std::string& source) {
  const std::string recovery = RecoveryCopyPath(target);
  const bool backs_up_target = BacksUpTheTarget(options, target);
  CheckUnchanged(options, target, source);
  Fd fd(::open(target.c_str(), O_WRONLY | O_CLOEXEC));
  if (fd.get() < 0) raise(ErrorNumberOf(errno), source);
  // Until the first byte changes a failure takes the copy and the mark away again; after that it
  // puts the old bytes back, and a copy that cannot be put back stays for the next open to offer.
  struct Leftovers {
    const std::string& target;
    const std::string& recovery;
    bool marked = false;
    bool copied = false;
    bool writing = false;
    bool done = false;
    ~Leftovers() {
      if (done) return;
      if (writing) {
        try {
          RestoreFrom(target, recovery, std::string());
        } catch (...) {}
        return;
      }
      if (copied) ::unlink(recovery.c_str());
      if (marked) RemoveUserAttribute(target, kRecoveryAttribute);
    }
  } leftovers{target, recovery};

  Step("mark-copy");
  if (const int error = SetMark(fd.get(), recovery, std::nullopt); error == 0) leftovers.marked = true;
  else if (!KeepsNoMarks(error)) RaiseLeftAsItWas(error, kNotMarked, source);
  Step("recovery-copy");
  try {
    CopyFileInOneStep(target, recovery, std::string(), source);
  } catch (const Error& e) {
    // Without the copy the file is not touched: say why the save stopped.
    raise(e.number(), source,
          e.description() + " (no copy of the file could be made beside it, so it was left as it was)");
  }
  leftovers.copied = true;
  // The recovery copy has its own inode: the backup may share it.
  if (!options.backup_path.empty()) MakeBackup(options, backs_up_target ? recovery : std::string(), source);

  const NewBytes written = NewBytesOf(pieces);
  Step("mark-writing");
  if (leftovers.marked) {
    if (const int error = SetMark(fd.get(), recovery, written); error != 0) RaiseLeftAsItWas(error, kNotMarked, source);
  }
  if (written.size != 0) {
    const int error = ::posix_fallocate(fd.get(), 0, written.size);
    if (error != 0 && error != EOPNOTSUPP && error != EINVAL) raise(ErrorNumberOf(error), source);
  }
  leftovers.writing = true;
  off_t at = 0;
  for (std::string_view piece : pieces) {
    while (!piece.empty()) {
      Step("write-in-place");
      const size_t size = std::min(piece.size(), kInPlaceChunk);
      const ssize_t n = ::pwrite(fd.get(), piece.data(), size, at);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) raise(ErrorNumberOf(n < 0 ? errno : ENOSPC), source);
      piece.remove_prefix(static_cast<size_t>(n));
      at += n;
    }
  }
  Step("truncate");
  if (::ftruncate(fd.get(), at) != 0 || ::fsync(fd.get()) != 0 || fd.Close() != 0) raise(ErrorNumberOf(errno), source);
  leftovers.done = true;
  Step("remove-recovery-copy");
  if (::unlink(recovery.c_str()) == 0) SyncFolderOf(recovery);
  Step("unmark");
  if (leftovers.marked) RemoveUserAttribute(target, kRecoveryAttribute);
}

}  // namespace

FileIdentity IdentityOf(const struct stat& st) { return FileIdentity{st.st_dev, st.st_ino, st.st_size, st.st_mtim}; }

std::optional<FileIdentity> IdentityOf(std::string_view path) {
  struct stat st {};
  if (::stat(std::string(path).c_str(), &st) != 0) return std::nullopt;
  return IdentityOf(st);
}

bool IsReadOnlyFile(std::string_view path) {
  const std::string target(path);
  struct stat st {};
  return ::stat(target.c_str(), &st) == 0 && IsReadOnly(target, st);
}

std::string RecoveryCopyPath(std::string_view path) {
  const std::string target = ResolvedTarget(std::string(path));
  return FolderPart(target) + "." + NamePart(target) + std::string(kRecoverySuffix);
}

std::optional<std::string> FindRecoveryCopy(std::string_view path) {
  const RecoveryState state = RecoveryStateOf(ResolvedTarget(std::string(path)));
  if (!state.needed) return std::nullopt;
  return state.copy;
}

bool HasRecoveryCopy(std::string_view path) { return FindRecoveryCopy(path).has_value(); }

void RestoreRecoveryCopy(std::string_view path, const std::string& source) {
  const std::string target = ResolvedTarget(std::string(path));
  const RecoveryState state = RecoveryStateOf(target);
  RestoreFrom(target, state.there ? state.copy : RecoveryCopyPath(target), source);
}

void RemoveRecoveryCopy(std::string_view path) {
  const std::string target = ResolvedTarget(std::string(path));
  DropRecoveryCopy(target, RecoveryStateOf(target));
}

void RemoveStaleRecoveryCopy(std::string_view path) {
  const std::string target = ResolvedTarget(std::string(path));
  const RecoveryState state = RecoveryStateOf(target);
  if (!state.needed) DropRecoveryCopy(target, state);
}

void RemoveStaleTemporaryFiles(std::string_view path) {
  const std::string target = ResolvedTarget(std::string(path));
  RemoveStaleTemporariesOf(target);
  // The recovery copy is made through a temporary file of its own, beside the name that was
  // saved: the mark names it under every name of the file.
  const std::string recovery = RecoveryCopyPath(target);
  RemoveStaleTemporariesOf(recovery);
  if (const MarkLookup lookup = ReadMark(target);
      lookup.state == MarkLookup::State::Marked && lookup.mark.copy != recovery)
    RemoveStaleTemporariesOf(lookup.mark.copy);
}

BackupOwner BackupOwnerOf(std::string_view backup, std::string_view file) {
  const std::string path(backup);
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return BackupOwner::None;
  int error = 0;
  const std::optional<std::string> record = GetUserAttribute(path, kBackupAttribute, error);
  if (!record || record->empty() || record->find('/') != std::string::npos) return BackupOwner::Unrecorded;
  const std::string named(file);
  if (*record == NamePart(named)) return BackupOwner::ThisFile;
  // Another name of the same file, in the backup's folder, is this file too.
  struct stat recorded {};
  struct stat own {};
  if (::stat((FolderPart(path) + *record).c_str(), &recorded) == 0 && ::stat(named.c_str(), &own) == 0 &&
      recorded.st_dev == own.st_dev && recorded.st_ino == own.st_ino)
    return BackupOwner::ThisFile;
  return BackupOwner::AnotherFile;
}

bool KeepsBackupRecords(std::string_view backup) { return internal::KeepsUserAttributes(internal::folder_of(backup)); }

void SetReplaceStepHook(ReplaceStepHook hook) { g_stepHook = hook; }

void SetUserAttributesUsed(bool used) { internal::SetUserAttributesUsed(used); }

void ReplaceFile(std::string_view path, std::span<const std::string_view> pieces, const ReplaceOptions& options,
                 const std::string& source) {
  if (path.empty()) raise(kErrBadFileNameOrNumber, source);
  const std::string target = ResolvedTarget(std::string(path));
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  std::optional<mode_t> mode = options.mode;
  if (exists) {
    // A folder, a named pipe or a device of that name is no file to replace.
    if (!S_ISREG(st.st_mode)) raise(kErrPathFileAccess, source);
    if (IsReadOnly(target, st)) raise(kErrPermissionDenied, source, std::string(kReadOnly));
  }
  RemoveStaleTemporaryFiles(target);
  if (exists) RemoveStaleRecoveryCopy(target);
  // Every name of a linked file sees the new text; a rename would leave the others behind.
  if (exists && st.st_nlink > 1) return RewriteInPlace(target, pieces, options, source);
  if (exists && !mode) mode = st.st_mode & 07777;
  Step("temporary-file");
  TemporaryFile temporary(target, source);
  // Another user's page that we may write stays theirs.
  if (exists && !temporary.TakeOwnerOf(st)) return RewriteInPlace(target, pieces, options, source);
  if (exists) CheckUnchanged(options, target, source);
  // The old file keeps its inode under the backup's name when it may: the backup costs no copy.
  if (!options.backup_path.empty())
    MakeBackup(options, exists && BacksUpTheTarget(options, target) ? target : std::string(), source);
  Step("write");
  temporary.Write(pieces);
  Step("flush");
  temporary.Flush(mode ? *mode : NewFileMode());
  if (exists) CheckUnchanged(options, target, source);
  Step("rename");
  temporary.RenameTo(target);
  SyncFolderOf(target);
}

void ReplaceFileAtomically(std::string_view path, std::string_view bytes, std::optional<mode_t> mode,
                           const std::string& source) {
  ReplaceOptions options;
  options.mode = mode;
  ReplaceFile(path, std::span(&bytes, 1), options, source);
}

}  // namespace runtime
