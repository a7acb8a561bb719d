#include "runtime/file_replace.h"

#include "internal/file_errors.h"
#include "runtime/error.h"
#include "runtime/error_numbers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace runtime {
namespace {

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

// A temporary file beside the target that is removed unless it was renamed into place.
class TemporaryFile {
 public:
  TemporaryFile(const std::string& target, const std::string& source) : m_sSource(source) {
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    m_sPath = folder + "." + name + ".save-XXXXXX";
    m_fd = ::mkostemp(m_sPath.data(), O_CLOEXEC);
    if (m_fd < 0) Fail(errno);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (m_fd >= 0) ::close(m_fd);
    if (!m_bRenamed) ::unlink(m_sPath.c_str());
  }

  void Write(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) Fail(n < 0 ? errno : ENOSPC);
      bytes.remove_prefix(static_cast<size_t>(n));
    }
  }

  // Gives the file the owner and group of the one it replaces; false when the owner cannot be
  // given (only the superuser gives files away).
  bool TakeOwnerOf(const struct stat& old) {
    if (::fchown(m_fd, old.st_uid, old.st_gid) == 0) return true;
    if (old.st_uid != ::geteuid()) return false;
    ::fchown(m_fd, static_cast<uid_t>(-1), old.st_gid);  // a group we are not in stays ours
    return true;
  }

  void Finish(mode_t mode) {
    if (::fchmod(m_fd, mode) != 0 || ::fsync(m_fd) != 0) Fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) Fail(errno);
  }

  void RenameTo(const std::string& target) {
    if (::rename(m_sPath.c_str(), target.c_str()) != 0) Fail(errno);
    m_bRenamed = true;
  }

 private:
  [[noreturn]] void Fail(int error) const { raise(ErrorNumberOf(error), m_sSource); }

  std::string m_sSource;
  std::string m_sPath;
  int m_fd = -1;
  bool m_bRenamed = false;
};

// Rewrites an existing file through its own inode, for a file that a rename would take away
// from its other names or from its owner. The room is taken before the first byte changes, so a
// full disk leaves the file as it was.
void RewriteInPlace(const std::string& target, std::string_view bytes, const std::string& source) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) raise(ErrorNumberOf(errno), source);
  auto fail = [&](int error) {
    ::close(fd);
    raise(ErrorNumberOf(error), source);
  };
  if (!bytes.empty()) {
    const int error = ::posix_fallocate(fd, 0, static_cast<off_t>(bytes.size()));
    if (error != 0 && error != EOPNOTSUPP && error != EINVAL) fail(error);
  }
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail(n < 0 ? errno : ENOSPC);
    done += static_cast<size_t>(n);
  }
  if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || ::fsync(fd) != 0) fail(errno);
  if (::close(fd) != 0) raise(ErrorNumberOf(errno), source);
}

// The file a write replaces: the one a symbolic link names, so that the link stays a link.
std::string ResolvedTarget(const std::string& path) {
  struct stat st{};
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

// The rename is on the disk once the folder is.
void SyncFolderOf(const std::string& path) {
  const int fd = ::open(internal::folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void ReplaceFileAtomically(std::string_view path, std::string_view bytes, std::optional<mode_t> mode,
                           const std::string& source) {
  if (path.empty()) raise(kErrBadFileNameOrNumber, source);
  const std::string target = ResolvedTarget(std::string(path));
  struct stat st{};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists) {
    if (S_ISDIR(st.st_mode)) raise(kErrPathFileAccess, source);
    // Every name of a linked file sees the new text; a rename would leave the others behind.
    if (st.st_nlink > 1) return RewriteInPlace(target, bytes, source);
    if (!mode) mode = st.st_mode & 07777;
  }
  TemporaryFile temporary(target, source);
  if (exists && !temporary.TakeOwnerOf(st)) {
    // Another user's page that we may write stays theirs.
    return RewriteInPlace(target, bytes, source);
  }
  temporary.Write(bytes);
  temporary.Finish(mode ? *mode : NewFileMode());
  temporary.RenameTo(target);
  SyncFolderOf(target);
}

}  // namespace runtime
