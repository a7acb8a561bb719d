// Reading a page file whole and replacing a file atomically.
//
// A page is read byte for byte (nothing is converted: line ends and bytes that are not UTF-8
// stay as they are) in time linear in its size. A file is replaced by writing a temporary file
// in the same folder, flushing it to the disk and renaming it over the old one, so that a
// failure or a crash leaves the old file or the new one, never a torn one.
//
// Failures raise the runtime's file errors: 52 "Bad file name or number" (empty name), 53 "File not
// found", 61 "Disk full", 70 "Permission denied", 75 "Path/File access error", 76 "Path not found",
// and kErrPageNotText for a file that holds zero bytes.
#pragma once

#include "wintypes.h"

#include "runtime/file_replace.h"

#include <sys/types.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Called as the read goes on with the number of lines read so far, held at 1500 (the progress
// bar's end): once per piece of a few megabytes, so that a long page costs no update per line.
using LineProgress = std::function<void(LONG)>;
inline constexpr LONG kProgressMax = 1500;

// The bytes of a page as read, in memory of their own that is mapped once for the page (in
// large pages where the system has them, so that a big page costs few page faults).
class PageText {
 public:
  PageText() = default;
  // Room for `size` bytes, not yet written; raises 7 "Out of memory" when there is none.
  explicit PageText(size_t size);
  PageText(PageText&& other) noexcept;
  PageText& operator=(PageText&& other) noexcept;
  PageText(const PageText&) = delete;
  PageText& operator=(const PageText&) = delete;
  ~PageText();

  char* data() { return static_cast<char*>(m_memory); }
  size_t size() const { return m_size; }
  std::string_view view() const { return {static_cast<const char*>(m_memory), m_size}; }

 private:
  void* m_memory = nullptr;
  size_t m_size = 0;
  size_t m_mapped = 0;
};

// The pieces one after the other in a text of their own.
PageText JoinedPageText(std::span<const std::string_view> pieces);

struct PageRead {
  PageText text;
  runtime::FileIdentity identity;  // of the file that was read
};

// Reads the whole file into one buffer of its size. The open never blocks: a path that names a
// named pipe, a folder or a device is refused with kErrPathFileAccess and a description that says
// what it is; a path holding a zero byte is refused with kErrBadFileNameOrNumber. The description
// of every failure says why.
PageRead ReadPage(std::string_view path, const LineProgress& progress = {});
std::string ReadPageFile(std::string_view path, const LineProgress& progress = {});

// The permission bits of an existing file (symbolic links followed), nullopt when it is not
// there.
std::optional<mode_t> FileMode(std::string_view path);

// Replaces (or creates) the file with `bytes`. The new file gets `mode` when given, else the
// mode of the file it replaces, else the usual mode of a new file. A symbolic link is followed:
// the file it names is replaced, the link stays.
void WriteFileAtomically(std::string_view path, std::string_view bytes, std::optional<mode_t> mode = std::nullopt);
