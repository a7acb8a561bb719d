#include "PageFile.h"

#include "AppErrors.h"

#include "runtime/error_numbers.h"
#include "runtime/file_replace.h"
#include "runtime/files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// The reads go in pieces of this size; the progress moves once per piece, not once per line.
constexpr size_t kReadChunk = size_t{4} << 20;

// Counts the lines of text that arrives in pieces, up to the progress bar's end; a CR LF split
// between two pieces is one line end. The count stops at kProgressMax, so that it costs nothing
// on a long page.
class LineCounter {
 public:
  void Feed(std::string_view piece) {
    for (size_t i = 0; i < piece.size() && m_lLines < kProgressMax; ++i) {
      const char c = piece[i];
      if (c == '\n' && m_bAfterCR) {
        m_bAfterCR = false;
        continue;
      }
      m_bAfterCR = c == '\r';
      if (c == '\r' || c == '\n') {
        ++m_lLines;
        m_bPartial = false;
      } else {
        m_bPartial = true;
      }
    }
  }
  // The last line needs no line end.
  LONG Finished() const { return m_bPartial && m_lLines < kProgressMax ? m_lLines + 1 : m_lLines; }
  LONG Lines() const { return m_lLines; }

 private:
  LONG m_lLines = 0;
  bool m_bAfterCR = false;
  bool m_bPartial = false;
};

// What a path names when it is not a file.
std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

// The runtime's number for a failed open or read, with the system's words for it.
[[noreturn]] void RaiseOpenError(int error, std::string_view path) {
  LONG number = runtime::kErrPathFileAccess;
  switch (error) {
    case ENOENT: {
      const size_t slash = path.rfind('/');
      const std::string folder = slash == std::string_view::npos ? "." : std::string(path.substr(0, slash + 1));
      struct stat st {};
      number = ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? runtime::kErrFileNotFound
                                                                       : runtime::kErrPathNotFound;
      break;
    }
    case ENOTDIR:
    case ELOOP: number = runtime::kErrPathNotFound; break;
    case EACCES:
    case EPERM: number = runtime::kErrPermissionDenied; break;
    case ENAMETOOLONG:
      runtime::raise(runtime::kErrBadFileNameOrNumber, kSourcePageFile, "The path or one of its names is too long");
    default: runtime::raise(number, kSourcePageFile, std::strerror(error));
  }
  // The classic texts say it: "File not found", "Path not found", "Permission denied".
  runtime::raise(number, kSourcePageFile);
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : m_fd(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  int get() const { return m_fd; }

 private:
  int m_fd;
};

// Reads `size` bytes into `into`; a file that ends sooner grew shorter while it was read.
void ReadExactly(int fd, char* into, size_t size, std::string_view path) {
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, into + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) RaiseOpenError(errno, path);
    if (n == 0) runtime::raise(runtime::kErrInputPastEndOfFile, kSourcePageFile);
    got += static_cast<size_t>(n);
  }
}

// Large pages of memory where the system has them.
constexpr size_t kLargePage = size_t{2} << 20;

}  // namespace

PageText::PageText(size_t size) : m_size(size) {
  if (size == 0) return;
  // A small page takes ordinary pages; a big one takes whole large pages on large-page
  // boundaries, filled in one go, so that reading it costs a few faults instead of one per page.
  const bool large = size >= kLargePage;
  const size_t unit = large ? kLargePage : static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  const size_t rounded = (size + unit - 1) / unit * unit;
  const size_t reserved = large ? rounded + kLargePage : rounded;
  void* raw = ::mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) {
    m_size = 0;
    runtime::raise(runtime::kErrOutOfMemory, kSourcePageFile);
  }
  char* start = static_cast<char*>(raw);
  if (large) {
    const auto address = reinterpret_cast<uintptr_t>(raw);
    start += (kLargePage - address % kLargePage) % kLargePage;
    // The room before the boundary and after the last large page goes back.
    if (start != raw) ::munmap(raw, static_cast<size_t>(start - static_cast<char*>(raw)));
    const size_t after = reserved - rounded - static_cast<size_t>(start - static_cast<char*>(raw));
    if (after != 0) ::munmap(start + rounded, after);
    // Both are requests: where the system has no large pages or cannot fill the room now, the
    // read fills it page by page as before.
    ::madvise(start, rounded, MADV_HUGEPAGE);
    ::madvise(start, rounded, MADV_POPULATE_WRITE);
  }
  m_memory = start;
  m_mapped = rounded;
}

PageText JoinedPageText(std::span<const std::string_view> pieces) {
  size_t size = 0;
  for (std::string_view piece : pieces) size += piece.size();
  PageText text(size);
  size_t at = 0;
  for (std::string_view piece : pieces) {
    if (piece.empty()) continue;
    std::memcpy(text.data() + at, piece.data(), piece.size());
    at += piece.size();
  }
  return text;
}

PageText::PageText(PageText&& other) noexcept
    : m_memory(std::exchange(other.m_memory, nullptr)),
      m_size(std::exchange(other.m_size, 0)),
      m_mapped(std::exchange(other.m_mapped, 0)) {}

PageText& PageText::operator=(PageText&& other) noexcept {
  if (this != &other) {
    if (m_memory) ::munmap(m_memory, m_mapped);
    m_memory = std::exchange(other.m_memory, nullptr);
    m_size = std::exchange(other.m_size, 0);
    m_mapped = std::exchange(other.m_mapped, 0);
  }
  return *this;
}

PageText::~PageText() {
  if (m_memory) ::munmap(m_memory, m_mapped);
}

PageRead ReadPage(std::string_view path, const LineProgress& progress) {
  if (path.empty()) runtime::raise(runtime::kErrBadFileNameOrNumber, kSourcePageFile);
  const std::string name(path);
  if (name.find('\0') != std::string::npos)
    runtime::raise(runtime::kErrBadFileNameOrNumber, kSourcePageFile, "The path holds a zero byte");
  // A named pipe or a device would block the open, and then the read, for good.
  const Descriptor fd(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) RaiseOpenError(errno, path);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) RaiseOpenError(errno, path);
  if (!S_ISREG(st.st_mode))
    runtime::raise(runtime::kErrPathFileAccess, kSourcePageFile,
                   "The path names " + KindOf(st.st_mode) + ", not a page file");
  PageRead page;
  page.identity = runtime::IdentityOf(st);
  const size_t length = static_cast<size_t>(st.st_size);
  LineCounter lines;
  LONG reported = 0;
  size_t done = 0;
  // Each piece is checked as it arrives; a zero byte means the file is not text.
  auto take = [&](std::string_view piece) {
    if (std::memchr(piece.data(), '\0', piece.size()))
      runtime::raise(kErrPageNotText, kSourcePageFile, "The file is not a text file");
    lines.Feed(piece);
    done += piece.size();
    const LONG now = done == length ? lines.Finished() : lines.Lines();
    if (progress && now > reported) progress(now);
    reported = std::max(reported, now);
  };
  // The first piece is read and judged before the room for the whole file is made (and filled
  // at once): a big file that is not text costs one piece, not its size in memory and time.
  std::vector<char> first(std::min(length, kReadChunk));
  ReadExactly(fd.get(), first.data(), first.size(), path);
  take(std::string_view(first.data(), first.size()));
  page.text = PageText(length);
  if (!first.empty()) std::memcpy(page.text.data(), first.data(), first.size());
  first = std::vector<char>();
  while (done < length) {
    const size_t n = std::min(length - done, kReadChunk);
    ReadExactly(fd.get(), page.text.data() + done, n, path);
    take(std::string_view(page.text.data() + done, n));
  }
  return page;
}

std::string ReadPageFile(std::string_view path, const LineProgress& progress) {
  return std::string(ReadPage(path, progress).text.view());
}

std::optional<mode_t> FileMode(std::string_view path) {
  struct stat st {};
  if (::stat(std::string(path).c_str(), &st) != 0) return std::nullopt;
  return st.st_mode & 07777;
}

void WriteFileAtomically(std::string_view path, std::string_view bytes, std::optional<mode_t> mode) {
  runtime::ReplaceFileAtomically(path, bytes, mode, kSourcePageFile);
}
