/*
 * Replaces a file's contents in one step. The bytes go to a new temporary file in the target's
 * folder, which is fully written, given the target's permission bits and flushed, then renamed
 * over the target; the folder is flushed last. Failing system calls have their errno mapped to the
 * runtime's file error numbers and are raised with the caller's source, and once the temporary
 * exists each failure removes it. A symbolic link given as the path is followed, so the file it
 * points to is replaced and the link stays.
 */
#include "vlpagesFile.h"

#include "runtime/error.h"
#include "runtime/error_numbers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

namespace vlpages {
namespace {

// Space and quota errors become disk full, access refusals permission denied, a missing folder
// path not found, and any other errno the general path/file access error.
LONG ErrorNumberOf(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return runtime::kErrDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
      return runtime::kErrPermissionDenied;
    case ENOENT:
    case ENOTDIR:
      return runtime::kErrPathNotFound;
    default:
      return runtime::kErrPathFileAccess;
  }
}

// Only a path that is itself a symbolic link is resolved, through all its links. Any other path,
// or a link realpath cannot resolve, comes back unchanged, and the rename then replaces that link
// itself.
std::string Resolved(const std::string& path) {
  struct stat st{};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

}  // namespace

void ReplaceFile(std::string_view path_text, std::string_view bytes, const char* source) {
  const std::string target = Resolved(std::string(path_text));
  mode_t mode = 0;
  struct stat st{};
  // An existing directory fails before anything is created; an existing file lends its permission
  // bits, with the set-id and sticky bits.
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) runtime::raise(runtime::kErrPathFileAccess, source);
    mode = st.st_mode & 07777;
  } else {
    // umask can only be read by setting it, so it is put back at once. A new file gets 0666 less
    // the mask: umask 022 gives 0644.
    mode = ::umask(0);
    ::umask(mode);
    mode = 0666 & ~mode;
  }
  // For "/a/b/page.html" the folder is "/a/b" and the temporary "/a/b/.page.html.new-XXXXXX"; for
  // "page.html" they are "." and ".page.html.new-XXXXXX"; for "/page.html" the folder is "/". The
  // temporary sits in the target's folder so the rename can replace the target in one step.
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  std::string temporary = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + "." +
                          target.substr(slash == std::string::npos ? 0 : slash + 1) + ".new-XXXXXX";
  // mkostemp replaces the X's with a unique name and creates the file; if it fails, there is
  // nothing to remove.
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) runtime::raise(ErrorNumberOf(errno), source);
  auto fail = [&](int error) {
    ::close(fd);
    ::unlink(temporary.c_str());
    runtime::raise(ErrorNumberOf(error), source);
  };
  // A write may take only part of the bytes, so the loop goes on with what remains. An interrupted
  // write is retried, and a write of zero bytes counts as a full disk.
  for (std::string_view rest = bytes; !rest.empty();) {
    const ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail(n < 0 ? errno : ENOSPC);
    rest.remove_prefix(static_cast<size_t>(n));
  }
  // The mode must be set explicitly because mkostemp creates the file with owner-only access;
  // fsync puts the bytes on disk before any name can point at them.
  if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) fail(errno);
  // A close failure is handled apart from fail, which would close the descriptor a second time.
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    runtime::raise(ErrorNumberOf(error), source);
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    runtime::raise(ErrorNumberOf(error), source);
  }
  // Flushing the folder makes the rename itself lasting; a failure here raises nothing, because
  // the target is already replaced.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace vlpages
