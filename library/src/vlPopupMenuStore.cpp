// vlPopupMenu: stored copies of the items and the stored-menu stream in files.
#include "vlPopupMenu.h"

#include "vlErrors.h"
#include "vlStoreMenu.h"

#include "runtime/com/boundary.h"
#include "runtime/com/bstr.h"
#include "runtime/error_numbers.h"
#include "runtime/file_replace.h"
#include "runtime/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace vlcore {
namespace {

using runtime::com::bstr_view;

constexpr LONG kOpenHere = -1;
constexpr char kNoTarget[] = "Invalid call to RestoreFromFile; specify file name or handle.";
constexpr char kNothingStored[] = "No stored menus to save";

[[noreturn]] void RaiseMenuError(LONG number, const std::string& description) {
  runtime::raise(number, std::string(kPopupMenuSource), description);
}

// Any runtime error on the way is raised again as the menu's own.
template <class Body>
void AsMenuError(Body&& body) {
  try {
    body();
  } catch (const runtime::Error& e) {
    if (e.source() == kPopupMenuSource) throw;
    RaiseMenuError(e.number(), e.description());
  }
}

void CheckTarget(LONG iFIle, std::string_view sFIle) {
  if (sFIle.empty() && iFIle <= 0) RaiseMenuError(runtime::kErrSubscriptOutOfRange, kNoTarget);
}

// Reads into bytes[from, size()) and answers where the bytes read end: sooner when the file
// grew shorter while it was read.
size_t ReadInto(int fd, std::string& bytes, size_t from) {
  size_t done = from;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) runtime::raise(runtime::kErrPathFileAccess);
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

// Only a regular file holds a stream: a named pipe would block the read and a device such as
// /dev/zero would never end it. The read stops at the size the file had when it was opened.
// A file that does not begin with the stream's tag is judged by those first bytes alone, so a
// big file of something else is not read whole to be refused.
std::string ReadMenuFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    runtime::raise(errno == ENOENT || errno == ENOTDIR ? runtime::kErrFileNotFound : runtime::kErrPathFileAccess);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) runtime::raise(runtime::kErrPathFileAccess);
  if (!S_ISREG(st.st_mode)) runtime::raise(runtime::kErrPathFileAccess, {}, "The path names no regular file");
  const auto size = static_cast<size_t>(st.st_size);
  std::string bytes(std::min(size, kMenuFileTag.size()), '\0');
  size_t done = ReadInto(fd, bytes, 0);
  if (done == bytes.size() && bytes == kMenuFileTag) {
    bytes.resize(size);
    done = ReadInto(fd, bytes, done);
  }
  bytes.resize(done);
  return bytes;
}

// The rest of an open file from its position, its first bytes judged as ReadMenuFile judges
// them.
std::string ReadMenuStream(LONG iFIle, long long start) {
  const long long left = runtime::LOF(iFIle) - start + 1;
  if (left <= 0) return {};
  std::string bytes(std::min(static_cast<size_t>(left), kMenuFileTag.size()), '\0');
  runtime::Get(iFIle, bytes);
  if (bytes != kMenuFileTag || static_cast<size_t>(left) == bytes.size()) return bytes;
  std::string rest(static_cast<size_t>(left) - bytes.size(), '\0');
  runtime::Get(iFIle, rest);
  bytes += rest;
  return bytes;
}

}  // namespace

HRESULT vlPopupMenu::Store(BSTR sKey) {
  return runtime::com::boundary([&] {
    const std::string key(bstr_view(sKey));
    auto it =
        std::find_if(m_tStored.begin(), m_tStored.end(), [&](const vlStoreMenu& copy) { return copy.Key() == key; });
    if (it == m_tStored.end()) it = m_tStored.insert(m_tStored.end(), vlStoreMenu{});
    it->SetKey(key);
    it->SetItems(m_tItems);
  });
}

HRESULT vlPopupMenu::Restore(BSTR sKey) {
  return runtime::com::boundary([&] {
    const std::string key(bstr_view(sKey));
    for (const vlStoreMenu& copy : m_tStored)
      if (copy.Key() == key) {
        const vlStoreMenu snapshot = copy;  // the rebuild must not read a list it changes
        RestoreFrom(snapshot);
        return;
      }
  });
}

void vlPopupMenu::RestoreFrom(const vlStoreMenu& copy) {
  DoClear();
  for (const PopupMenuItem& record : copy.Items()) {
    const LONG index = DoAddItem(record.sRawCaption, record.sHelpText, record.lItemData, record.lParentIndex,
                                 record.lIconIndex, record.bChecked, record.bEnabled, record.sKey);
    PopupMenuItem& item = Item(index);
    item.bHeader = record.bHeader;
    if (item.bHeader) put_Header(index, VARIANT_TRUE);
    item.bDefault = record.bDefault;
    RemakeWindowsItem(item);
    item.bOwnerDraw = record.bOwnerDraw;
    SetRadio(index, record.bRadioCheck);
  }
}

// The stream is made whole first; a named file is replaced in one step, so a failed write
// leaves the old file, and the failure is reported.
HRESULT vlPopupMenu::StoreToFile(LONG iFIle, BSTR sFIle, VARIANT* result) {
  if (result) VariantInit(result);
  return runtime::com::boundary([&] {
    const std::string path(bstr_view(sFIle));
    CheckTarget(iFIle, path);
    if (m_tStored.empty()) RaiseMenuError(runtime::kErrSubscriptOutOfRange, kNothingStored);
    const std::string stream = MenuStream(m_tStored);
    try {
      if (iFIle == kOpenHere) runtime::ReplaceFileAtomically(path, stream, std::nullopt, std::string(kPopupMenuSource));
      else runtime::Put(iFIle, std::string_view(stream));
    } catch (const runtime::Error& e) {
      // The caller learns what went wrong (a full disk, no permission), not a plain 9.
      RaiseMenuError(e.number(), e.description());
    }
  });
}

// The stream is read and checked whole before the menu changes: a damaged one raises
// kErrSubscriptOutOfRange with what is wrong and leaves the items and the stored copies as they
// were.
HRESULT vlPopupMenu::RestoreFromFile(LONG iFIle, BSTR sFIle, VARIANT* result) {
  if (result) VariantInit(result);
  return runtime::com::boundary([&] {
    const std::string path(bstr_view(sFIle));
    CheckTarget(iFIle, path);
    AsMenuError([&] {
      std::string bytes;
      long long start = 0;
      if (iFIle == kOpenHere) {
        bytes = ReadMenuFile(path);
      } else {
        start = runtime::Seek(iFIle);
        bytes = ReadMenuStream(iFIle, start);
      }
      std::vector<vlStoreMenu> read;
      LONG count = 0;
      size_t consumed = 0;
      std::string error;
      if (!ParseMenuStream(bytes, read, count, consumed, error))
        RaiseMenuError(runtime::kErrSubscriptOutOfRange, error);
      if (iFIle != kOpenHere) runtime::Seek(iFIle, start + static_cast<long long>(consumed));
      if (count > 0) {
        DoClear();
        m_tStored = std::move(read);
      }
    });
    if (result) {
      result->vt = VT_BOOL;
      result->boolVal = VARIANT_TRUE;
    }
  });
}

}  // namespace vlcore
