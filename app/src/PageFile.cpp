#include "PageFile.h"

#include "AppErrors.h"
#include "Variabler.h"

#include "runtime/error_numbers.h"
#include "runtime/file_replace.h"
#include "runtime/files.h"

#include <sys/stat.h>

#include <algorithm>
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

void WriteFileAtomically(std::string_view path, std::string_view bytes, std::optional<mode_t> mode) {
  runtime::ReplaceFileAtomically(path, bytes, mode, kSourcePageFile);
}
