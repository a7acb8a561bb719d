#include "runtime/file_replace.h"

#include "internal/file_errors.h"
#include "runtime/error.h"
#include "runtime/error_numbers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/uio.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace runtime {
namespace {

constexpr std::string_view kTemporaryInfix = ".save-";
constexpr std::string_view kTemporaryPattern = "XXXXXX";
constexpr std::string_view kRecoverySuffix = ".recovery";
// While a file is rewritten in place, its inode names its recovery copy here, so that every
// name of the file finds the copy, not only the name that was saved.
constexpr const char* kRecoveryAttribute = "user.quorvel.recovery";
constexpr std::string_view kReadOnly = "The file is read-only";
constexpr std::string_view kChangedMeanwhile = "The file was changed by another program during the save";
// Pieces of an in-place rewrite: small enough that a crash test can stop between them.
constexpr size_t kInPlaceChunk = size_t{1} << 20;

ReplaceStepHook g_stepHook = nullptr;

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

// A whole, flushed copy of the file at `from`, made under `to` in one step.
void CopyFileInOneStep(const std::string& from, const std::string& to, const std::string& source) {
  Fd in(::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (in.get() < 0) raise(ErrorNumberOf(errno), source);
  struct stat st {};
  if (::fstat(in.get(), &st) != 0) raise(ErrorNumberOf(errno), source);
  if (!S_ISREG(st.st_mode)) raise(kErrPathFileAccess, source);
  TemporaryFile temporary(to, source);
  temporary.CopyFrom(in.get());
  temporary.Flush(st.st_mode & 07777);
  temporary.RenameTo(to);
  SyncFolderOf(to);
}

// A second name for the file at `from`, made under `to` in one step; false where the file
// system makes no hard links here (or `to` is a file that must keep its own inode).
bool LinkInOneStep(const std::string& from, const std::string& to) {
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
  RemoveStaleTemporaryFiles(backup);
  Step("backup");
  if (!link_from.empty() && LinkInOneStep(link_from, backup)) return;
  CopyFileInOneStep(ResolvedTarget(options.backup_of), backup, source);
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

// Writes the recovery copy's full path on the file's inode and flushes it, before the first
// byte changes. Where the file system keeps no such attributes the copy is found by its name
// alone.
void MarkRecoveryCopy(int fd, const std::string& recovery) {
  std::error_code ignored;
  const std::string absolute = std::filesystem::absolute(recovery, ignored).string();
  if (absolute.empty()) return;
  if (::fsetxattr(fd, kRecoveryAttribute, absolute.data(), absolute.size(), 0) == 0) ::fsync(fd);
}

void UnmarkRecoveryCopy(int fd) { ::fremovexattr(fd, kRecoveryAttribute); }

// The recovery copy that the inode of `target` names, when that copy is there and is the copy
// of a name of this very file (a copied file may carry the attribute of another).
std::optional<std::string> RecoveryCopyOfInode(const std::string& target) {
  struct stat page {};
  if (::stat(target.c_str(), &page) != 0 || !S_ISREG(page.st_mode)) return std::nullopt;
  char value[PATH_MAX];
  const ssize_t n = ::getxattr(target.c_str(), kRecoveryAttribute, value, sizeof value);
  if (n <= 0) return std::nullopt;
  const std::string recovery(value, static_cast<size_t>(n));
  const std::string name = NamePart(recovery);
  if (name.size() <= 1 + kRecoverySuffix.size() || name[0] != '.' || !name.ends_with(kRecoverySuffix))
    return std::nullopt;
  const std::string saved = FolderPart(recovery) + name.substr(1, name.size() - 1 - kRecoverySuffix.size());
  struct stat named {};
  struct stat copy {};
  if (::stat(saved.c_str(), &named) != 0 || named.st_dev != page.st_dev || named.st_ino != page.st_ino)
    return std::nullopt;
  if (::lstat(recovery.c_str(), &copy) != 0 || !S_ISREG(copy.st_mode)) return std::nullopt;
  return recovery;
}

// Rewrites an existing file through its own inode, for a file that a rename would take away
// from its other names or from its owner. A whole copy of the old file is flushed beside it
// first; the room is taken before the first byte changes, so a full disk leaves the file as it
// was.
void RewriteInPlace(const std::string& target, std::span<const std::string_view> pieces, const ReplaceOptions& options,
                    const std::string& source) {
  const std::string recovery = RecoveryCopyPath(target);
  const bool backs_up_target = BacksUpTheTarget(options, target);
  CheckUnchanged(options, target, source);
  Step("recovery-copy");
  try {
    CopyFileInOneStep(target, recovery, source);
  } catch (const Error& e) {
    // Without the copy the file is not touched: say why the save stopped.
    raise(e.number(), source,
          e.description() + " (no copy of the file could be made beside it, so it was left as it was)");
  }
  // Until the first byte changes a failure takes the copy away again; after that it puts the
  // old bytes back, and a copy that cannot be put back stays for the next open to offer.
  bool writing = false;
  struct Recovery {
    const std::string& path;
    const std::string& target;
    const bool& writing;
    bool done = false;
    ~Recovery() {
      if (done) return;
      if (writing) {
        try {
          RestoreRecoveryCopy(target, std::string());
        } catch (...) {}
        return;
      }
      ::unlink(path.c_str());
    }
  } guard{recovery, target, writing};
  // The recovery copy has its own inode: the backup may share it.
  if (!options.backup_path.empty()) MakeBackup(options, backs_up_target ? recovery : std::string(), source);

  Fd fd(::open(target.c_str(), O_WRONLY | O_CLOEXEC));
  if (fd.get() < 0) raise(ErrorNumberOf(errno), source);
  MarkRecoveryCopy(fd.get(), recovery);
  size_t total = 0;
  for (std::string_view piece : pieces) total += piece.size();
  if (total != 0) {
    const int error = ::posix_fallocate(fd.get(), 0, static_cast<off_t>(total));
    if (error != 0 && error != EOPNOTSUPP && error != EINVAL) raise(ErrorNumberOf(error), source);
  }
  writing = true;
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
  if (::ftruncate(fd.get(), at) != 0 || ::fsync(fd.get()) != 0) raise(ErrorNumberOf(errno), source);
  UnmarkRecoveryCopy(fd.get());
  if (fd.Close() != 0) raise(ErrorNumberOf(errno), source);
  Step("remove-recovery-copy");
  guard.done = true;
  ::unlink(recovery.c_str());
  SyncFolderOf(target);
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
  const std::string own = RecoveryCopyPath(path);
  struct stat st {};
  if (::lstat(own.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return own;
  return RecoveryCopyOfInode(ResolvedTarget(std::string(path)));
}

bool HasRecoveryCopy(std::string_view path) { return FindRecoveryCopy(path).has_value(); }

void RestoreRecoveryCopy(std::string_view path, const std::string& source) {
  const std::string target = ResolvedTarget(std::string(path));
  const std::string recovery = FindRecoveryCopy(target).value_or(RecoveryCopyPath(target));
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
  UnmarkRecoveryCopy(out.get());
  if (out.Close() != 0) raise(ErrorNumberOf(errno), source);
  ::unlink(recovery.c_str());
  SyncFolderOf(target);
}

void RemoveStaleTemporaryFiles(std::string_view path) {
  const std::string target = ResolvedTarget(std::string(path));
  RemoveStaleTemporariesOf(target);
  // The recovery copy is made through a temporary file of its own.
  RemoveStaleTemporariesOf(RecoveryCopyPath(target));
}

void SetReplaceStepHook(ReplaceStepHook hook) { g_stepHook = hook; }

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
