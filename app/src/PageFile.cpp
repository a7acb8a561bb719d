#include "PageFile.h"

#include "AppErrors.h"
#include "Variabler.h"

#include "runtime/error_numbers.h"
#include "runtime/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Large enough that reading costs no more than the disk, small enough that the progress moves.
constexpr size_t kReadChunk = 1 << 20;

// Counts the lines of text that arrives in pieces; a CR LF split between two pieces is one
// line end.
class LineCounter {
 public:
  explicit LineCounter(const LineProgress& progress) : m_progress(progress) {}

  void Feed(std::string_view piece) {
    for (char c : piece) {
      if (c == '\n' && m_bAfterCR) {
        m_bAfterCR = false;
        continue;
      }
      m_bAfterCR = c == '\r';
      if (c == '\r' || c == '\n') {
        Line();
        m_bPartial = false;
      } else {
        m_bPartial = true;
      }
    }
  }
  // The last line needs no line end.
  void Finish() {
    if (m_bPartial) Line();
  }

 private:
  void Line() {
    if (m_lCounter <= kProgressMax && m_progress) m_progress(m_lCounter);
    if (m_lCounter <= kProgressMax) ++m_lCounter;
  }

  const LineProgress& m_progress;
  LONG m_lCounter = 1;
  bool m_bAfterCR = false;
  bool m_bPartial = false;
};

// Closes the file number however the read ends.
class OpenFileNumber {
 public:
  explicit OpenFileNumber(LONG number) : m_lNumber(number) { Variabler().g_lFileNumber = number; }
  OpenFileNumber(const OpenFileNumber&) = delete;
  OpenFileNumber& operator=(const OpenFileNumber&) = delete;
  ~OpenFileNumber() {
    runtime::Close(m_lNumber);
    Variabler().g_lFileNumber = 0;
  }

 private:
  LONG m_lNumber;
};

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

[[noreturn]] void RaiseFileError(int error) { runtime::raise(ErrorNumberOf(error), kSourcePageFile); }

// A temporary file beside the target that is removed unless it was renamed into place.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& target) {
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    m_sPath = folder + "." + name + ".save-XXXXXX";
    m_fd = mkostemp(m_sPath.data(), O_CLOEXEC);
    if (m_fd < 0) RaiseFileError(errno);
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
      if (n <= 0) RaiseFileError(n < 0 ? errno : ENOSPC);
      bytes.remove_prefix(static_cast<size_t>(n));
    }
  }

  void Finish(mode_t mode) {
    if (::fchmod(m_fd, mode) != 0 || ::fsync(m_fd) != 0) RaiseFileError(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) RaiseFileError(errno);
  }

  void RenameTo(const std::string& target) {
    if (::rename(m_sPath.c_str(), target.c_str()) != 0) RaiseFileError(errno);
    m_bRenamed = true;
  }

 private:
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
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string ReadPageFile(std::string_view path, const LineProgress& progress) {
  const LONG number = runtime::FreeFile();
  runtime::Open(path, runtime::OpenMode::Binary, number, {runtime::OpenAccess::Read});
  OpenFileNumber open(number);
  const long long length = runtime::LOF(number);
  std::string text;
  text.reserve(static_cast<size_t>(length));
  LineCounter lines(progress);
  std::string chunk;
  for (long long done = 0; done < length;) {
    chunk.resize(static_cast<size_t>(std::min<long long>(length - done, kReadChunk)));
    runtime::Get(number, chunk);
    // The file grew shorter while it was read.
    if (runtime::Eof(number)) runtime::raise(runtime::kErrInputPastEndOfFile, kSourcePageFile);
    if (std::memchr(chunk.data(), '\0', chunk.size()))
      runtime::raise(kErrPageNotText, kSourcePageFile, "The file is not a text file");
    lines.Feed(chunk);
    text += chunk;
    done += static_cast<long long>(chunk.size());
  }
  lines.Finish();
  return text;
}

std::optional<mode_t> FileMode(std::string_view path) {
  struct stat st{};
  if (::stat(std::string(path).c_str(), &st) != 0) return std::nullopt;
  return st.st_mode & 07777;
}

void WriteFileAtomically(std::string_view path_text, std::string_view bytes, std::optional<mode_t> mode) {
  if (path_text.empty()) runtime::raise(runtime::kErrBadFileNameOrNumber, kSourcePageFile);
  const std::string target = ResolvedTarget(std::string(path_text));
  struct stat st{};
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) runtime::raise(runtime::kErrPathFileAccess, kSourcePageFile);
    if (!mode) mode = st.st_mode & 07777;
  }
  TemporaryFile temporary(target);
  temporary.Write(bytes);
  temporary.Finish(mode ? *mode : NewFileMode());
  temporary.RenameTo(target);
  SyncFolderOf(target);
}
