// GetFileTitleA: the name of a file without its folder.
#include "commdlg.h"

#include <cstring>

#include "dialogs/file_names.h"

using namespace platform::dialogs;

namespace {
constexpr short kInvalidName = -1;
}

PLATFORM_API short GetFileTitleA(LPCSTR lpszFile, LPSTR lpszTitle, WORD cchSize) {
  if (!lpszFile) return kInvalidName;
  const std::string_view title = file_title_of(lpszFile);
  if (!valid_file_name(title)) return kInvalidName;
  const size_t needed = title.size() + 1;
  if (needed > 0x7FFF) return kInvalidName;  // not representable in the result
  if (!lpszTitle || needed > cchSize) return static_cast<short>(needed);
  std::memcpy(lpszTitle, title.data(), title.size());
  lpszTitle[title.size()] = '\0';
  return 0;
}
