#include "kernel/profile_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "kernel/user_account.h"
#include "winbase.h"

namespace platform::kernel {
namespace {

constexpr const char* kDefaultProfile = "win.ini";
constexpr mode_t kNewFileMode = 0666;  // less the umask, as any new file
constexpr mode_t kConfigFolderMode = 0700;

DWORD error_from_errno(int error) {
  switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    default: return ERROR_CANTWRITE;
  }
}

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }
  int get() const { return fd_; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

bool read_all(int fd, std::string& out) {
  char chunk[16384];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(chunk, static_cast<size_t>(n));
  }
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

// A link keeps pointing at the file: the new copy replaces what it names.
std::string through_links(const std::string& path) {
  struct stat st{};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// Writes the new text beside the file and renames it over the file; answers the errno.
int replace_file(const std::string& path, std::string_view bytes, mode_t mode) {
  const std::string folder = folder_of(path);
  const std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
  std::string temporary = folder + "/." + name + ".new-XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  int error = 0;
  if (!write_all(fd, bytes) || ::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && !error) error = errno;
  if (!error && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error) ::unlink(temporary.c_str());
  return error;
}

// Opens and locks the file that the path names now: a writer that renamed a new copy into
// place while this one waited for the lock leaves this one holding the old copy, so it looks
// again.
int open_locked(const std::string& path, bool create, Fd& fd, struct stat& st) {
  for (;;) {
    fd.reset(::open(path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), kNewFileMode));
    if (fd.get() < 0) return errno;
    while (::flock(fd.get(), LOCK_EX) != 0)
      if (errno != EINTR) return errno;
    struct stat now{};
    if (::fstat(fd.get(), &st) != 0) return errno;
    if (::stat(path.c_str(), &now) == 0 && now.st_ino == st.st_ino && now.st_dev == st.st_dev) return 0;
  }
}

}  // namespace

std::string profile_file_path(const char* name) {
  std::string_view given = name ? name : kDefaultProfile;
  if (given.find('/') != std::string_view::npos) return std::string(given);
  const std::string folder = user_config_folder();
  return folder.empty() ? std::string(given) : folder + "/" + std::string(given);
}

std::optional<std::string> read_profile_file(const std::string& path) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  std::string bytes;
  if (fd.get() < 0 || !read_all(fd.get(), bytes)) {
    SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : error_from_errno(errno));
    return std::nullopt;
  }
  return bytes;
}

DWORD update_profile_file(const std::string& given, bool create, const std::function<bool(ProfileText&)>& edit) {
  const std::string path = through_links(given);
  Fd fd;
  struct stat st{};
  int error = open_locked(path, create, fd, st);
  if (error == ENOENT && create && folder_of(path) == user_config_folder()) {
    ::mkdir(folder_of(path).c_str(), kConfigFolderMode);
    error = open_locked(path, create, fd, st);
  }
  if (error == ENOENT && !create) return ERROR_SUCCESS;
  if (error == ENOENT) return ERROR_PATH_NOT_FOUND;
  if (error) return error_from_errno(error);
  std::string bytes;
  if (!read_all(fd.get(), bytes)) return error_from_errno(errno);
  ProfileText text(bytes);
  if (!edit(text)) return ERROR_SUCCESS;
  error = replace_file(path, text.bytes(), st.st_mode & 07777);
  return error ? error_from_errno(error) : ERROR_SUCCESS;
}

}  // namespace platform::kernel
