#include "kernel/profile_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>
#include <cstdlib>
#include <memory>

#include "kernel/profile_cache.h"
#include "kernel/user_account.h"
#include "winbase.h"

namespace platform::kernel {
namespace {

constexpr const char* kDefaultProfile = "win.ini";
constexpr mode_t kNewFileMode = 0666;  // less the umask, as any new file
constexpr mode_t kConfigFolderMode = 0700;
// New copies are written as ".<name>.new-XXXXXX" beside the file.
constexpr std::string_view kTemporaryInfix = ".new-";
constexpr std::string_view kTemporaryPattern = "XXXXXX";
// An error number no call sets: the path names something other than a regular file.
constexpr int kNotAFile = -1;

DWORD error_from_errno(int error) {
  switch (error) {
    case kNotAFile: return ERROR_ACCESS_DENIED;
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
  void release() { fd_ = -1; }

 private:
  int fd_;
};

bool read_all(int fd, std::string& out, off_t expected) {
  out.reserve(static_cast<size_t>(expected));
  char chunk[65536];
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

std::string name_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string temporary_prefix(const std::string& path) { return "." + name_of(path) + std::string(kTemporaryInfix); }

// Whether the path still names the file open as `fd` (another writer may have removed it).
bool names_open_file(const std::string& path, int fd) {
  struct stat named {
  }, open{};
  return ::stat(path.c_str(), &named) == 0 && ::fstat(fd, &open) == 0 && named.st_dev == open.st_dev &&
         named.st_ino == open.st_ino;
}

// A link keeps pointing at the file: the new copy replaces what it names.
std::string through_links(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// Whether the file's modification time is not yet in the past of the clock file times come
// from (a finer file time counts as now).
bool changed_this_tick(const struct stat& st) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return st.st_mtim.tv_sec > now.tv_sec || (st.st_mtim.tv_sec == now.tv_sec && st.st_mtim.tv_nsec >= now.tv_nsec);
}

// Removes the copies that writers of the file killed before their rename left beside it. A
// live writer holds its copy locked, so a copy that cannot be locked stays.
void remove_stale_temporaries(const std::string& path) {
  const std::string folder = folder_of(path);
  const std::string prefix = temporary_prefix(path);
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name(entry->d_name);
    if (name.size() != prefix.size() + kTemporaryPattern.size() || !name.starts_with(prefix)) continue;
    const std::string candidate = folder + "/" + std::string(name);
    Fd fd(::open(candidate.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) continue;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
    if (names_open_file(candidate, fd.get())) ::unlink(candidate.c_str());
  }
}

// Makes the new copy's file beside the file, locked so that no other writer takes it for a
// killed writer's; answers the errno.
int make_temporary(const std::string& path, std::string& temporary, Fd& fd) {
  for (;;) {
    temporary = folder_of(path) + "/" + temporary_prefix(path) + std::string(kTemporaryPattern);
    fd.reset(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0) return errno;
    // A writer clearing leftovers may have taken it for one before the lock: then it is gone
    // and made again. A file system without locks keeps it unlocked.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 && errno != EWOULDBLOCK) return 0;
    if (names_open_file(temporary, fd.get())) return 0;
  }
}

// Writes the new text beside the file and renames it over the file; answers the errno, and
// the identity of the file renamed into place when it could be learned.
int replace_file(const std::string& path, std::string_view bytes, mode_t mode, std::optional<FileIdentity>& written) {
  std::string temporary;
  Fd fd;
  if (const int error = make_temporary(path, temporary, fd); error != 0) return error;
  int error = 0;
  if (!write_all(fd.get(), bytes) || ::fchmod(fd.get(), mode) != 0 || ::fsync(fd.get()) != 0) error = errno;
  if (!error && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error) {
    ::unlink(temporary.c_str());
    return error;
  }
  // The lock on the new copy holds other writers off until its identity is known.
  struct stat st {};
  if (::fstat(fd.get(), &st) == 0) written = identity_of(st);
  const int descriptor = fd.get();
  fd.release();
  return ::close(descriptor) != 0 ? errno : 0;
}

// Opens and locks the file that the path names now: a writer that renamed a new copy into
// place while this one waited for the lock leaves this one holding the old copy, so it looks
// again.
int open_locked(const std::string& path, bool create, Fd& fd, struct stat& st) {
  for (;;) {
    // Without O_NONBLOCK a named pipe would hold the open for good.
    fd.reset(::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (create ? O_CREAT : 0), kNewFileMode));
    if (fd.get() < 0) return errno;
    if (::fstat(fd.get(), &st) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return kNotAFile;
    while (::flock(fd.get(), LOCK_EX) != 0)
      if (errno != EINTR) return errno;
    struct stat now {};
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

DWORD read_profile_file(const std::string& path, const std::function<void(const ProfileText&)>& use) {
  static const ProfileText kEmpty{std::string_view()};
  auto fail = [&](int error) {
    use(kEmpty);
    return error == ENOENT ? ERROR_FILE_NOT_FOUND : error_from_errno(error);
  };
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return fail(errno);
  if (!S_ISREG(st.st_mode)) return fail(kNotAFile);
  if (const ProfileText* text = find_cached_profile(identity_of(st))) {
    use(*text);
    return ERROR_SUCCESS;
  }
  // Something else may have taken the name since the stat: a named pipe would hold an open
  // without O_NONBLOCK for good.
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) return fail(errno);
  if (!S_ISREG(st.st_mode)) return fail(kNotAFile);
  std::string bytes;
  if (!read_all(fd.get(), bytes, st.st_size)) return fail(errno);
  ProfileText text(bytes);
  bytes = std::string();
  // A copy read while someone wrote the file in place is used once and not kept; so is one of
  // a file changed within the clock's present tick, since a second change within that tick
  // could leave size and times as they are.
  struct stat after {};
  if (::fstat(fd.get(), &after) != 0 || !(identity_of(after) == identity_of(st)) || changed_this_tick(after)) {
    use(text);
    return ERROR_SUCCESS;
  }
  use(keep_profile(identity_of(st), std::move(text)));
  return ERROR_SUCCESS;
}

DWORD update_profile_file(const std::string& given, bool create, const std::function<bool(ProfileText&)>& edit) {
  const std::string path = through_links(given);
  Fd fd;
  struct stat st {};
  int error = open_locked(path, create, fd, st);
  if (error == ENOENT && create && folder_of(path) == user_config_folder()) {
    ::mkdir(folder_of(path).c_str(), kConfigFolderMode);
    error = open_locked(path, create, fd, st);
  }
  if (error == ENOENT && !create) return ERROR_SUCCESS;
  if (error == ENOENT) return ERROR_PATH_NOT_FOUND;
  if (error) return error_from_errno(error);
  remove_stale_temporaries(path);
  const FileIdentity before = identity_of(st);
  std::optional<ProfileText> text = take_cached_profile(before);
  if (!text) {
    std::string bytes;
    if (!read_all(fd.get(), bytes, st.st_size)) return error_from_errno(errno);
    text.emplace(bytes);
  }
  if (!edit(*text)) {
    if (!changed_this_tick(st)) keep_profile(before, std::move(*text));
    return ERROR_SUCCESS;
  }
  // The new copy is this writer's own and is kept; only a writer in place that changed it within
  // the same tick without changing its size would go unseen.
  std::optional<FileIdentity> written;
  error = replace_file(path, text->bytes(), st.st_mode & 07777, written);
  if (written) keep_profile(*written, std::move(*text));
  return error ? error_from_errno(error) : ERROR_SUCCESS;
}

}  // namespace platform::kernel
