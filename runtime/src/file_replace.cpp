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
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) raise(kErrPathFileAccess, source);
    if (!mode) mode = st.st_mode & 07777;
  }
  TemporaryFile temporary(target, source);
  temporary.Write(bytes);
  temporary.Finish(mode ? *mode : NewFileMode());
  temporary.RenameTo(target);
  SyncFolderOf(target);
}

}  // namespace runtime
