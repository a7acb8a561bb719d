// The private-profile functions: INI files read and written with the system's rules for names
// (no regard to case), buffers (a cut value answers nSize - 1, a cut list nSize - 2 and still
// ends in two NULs) and NULL arguments (a NULL key deletes the section, a NULL value the key).
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/profile_file.h"
#include "winbase.h"

using platform::kernel::ProfileText;

namespace {

constexpr std::string_view kLineBreaks = "\r\n";

// A name or value with a line break would write lines of its own into the file (a new key or
// a new section), so such writes are refused.
bool fits_one_line(const char* text) {
  return !text || std::string_view(text).find_first_of(kLineBreaks) == std::string_view::npos;
}

DWORD copy_value(std::string_view value, LPSTR buffer, DWORD size) {
  const size_t n = std::min<size_t>(value.size(), size - 1);
  std::memcpy(buffer, value.data(), n);
  buffer[n] = '\0';
  return static_cast<DWORD>(n);
}

// Writes a list into the caller's buffer: each name followed by a NUL, and one more NUL at the
// end. A list that does not fit is cut and still ends in two NULs; the answer is then nSize - 2.
// The names go straight into the buffer and stop where it is full, so that a caller who grows
// its buffer until the list fits pays for the bytes it asked for, not for the whole list each
// time.
class ListWriter {
 public:
  ListWriter(LPSTR buffer, DWORD size) : buffer_(buffer), size_(size) {}

  // False once the list is cut: no more names fit.
  bool add(std::string_view name) {
    if (at_ + name.size() + 1 < size_) {
      // An empty name (a key without one) may have no storage at all.
      if (!name.empty()) std::memcpy(buffer_ + at_, name.data(), name.size());
      buffer_[at_ + name.size()] = '\0';
      at_ += name.size() + 1;
      return true;
    }
    cut_ = true;
    if (size_ < 2) {
      if (size_ == 1) buffer_[0] = '\0';
      at_ = 0;
      return false;
    }
    const size_t cut = size_ - 2;
    if (at_ < cut && !name.empty()) std::memcpy(buffer_ + at_, name.data(), std::min(cut - at_, name.size()));
    buffer_[cut] = '\0';
    buffer_[cut + 1] = '\0';
    at_ = cut;
    return false;
  }

  DWORD finish() {
    if (!cut_) buffer_[at_] = '\0';
    return static_cast<DWORD>(at_);
  }

 private:
  LPSTR buffer_;
  size_t size_;
  size_t at_ = 0;
  bool cut_ = false;
};

DWORD copy_list(std::span<const std::string> names, LPSTR buffer, DWORD size) {
  ListWriter list(buffer, size);
  for (const std::string& n : names)
    if (!list.add(n)) break;
  return list.finish();
}

DWORD copy_keys(const ProfileText& text, std::string_view section, LPSTR buffer, DWORD size) {
  ListWriter list(buffer, size);
  text.for_each_key(section, [&](std::string_view key) { return list.add(key); });
  return list.finish();
}

// Answers from the file's text; from an empty text when it cannot be read (the last error says
// why).
template <typename Answer>
DWORD with_text(LPCSTR lpFileName, Answer answer) {
  DWORD result = 0;
  const DWORD error = platform::kernel::read_profile_file(platform::kernel::profile_file_path(lpFileName),
                                                          [&](const ProfileText& text) { result = answer(text); });
  if (error != ERROR_SUCCESS) SetLastError(error);
  return result;
}

BOOL finish_write(DWORD error) {
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}

BOOL update(LPCSTR lpFileName, bool create, const std::function<bool(ProfileText&)>& edit) {
  return finish_write(
      platform::kernel::update_profile_file(platform::kernel::profile_file_path(lpFileName), create, edit));
}

std::string_view trimmed_default(LPCSTR lpDefault) {
  std::string_view d = lpDefault ? lpDefault : "";
  while (!d.empty() && d.back() == ' ') d.remove_suffix(1);
  return d;
}

}  // namespace

PLATFORM_API DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                                            LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName) {
  if (!lpReturnedString || nSize == 0) return 0;
  return with_text(lpFileName, [&](const ProfileText& text) {
    if (!lpAppName) return copy_list(text.section_names(), lpReturnedString, nSize);
    if (!lpKeyName) return copy_keys(text, lpAppName, lpReturnedString, nSize);
    auto value = text.value(lpAppName, lpKeyName);
    return copy_value(value ? std::string_view(*value) : trimmed_default(lpDefault), lpReturnedString, nSize);
  });
}

PLATFORM_API DWORD GetPrivateProfileSectionA(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName) {
  if (!lpReturnedString || nSize == 0) return 0;
  if (!lpAppName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    lpReturnedString[0] = '\0';
    return 0;
  }
  return with_text(
      lpFileName, [&](const ProfileText& text) { return copy_list(text.entries(lpAppName), lpReturnedString, nSize); });
}

PLATFORM_API DWORD GetPrivateProfileSectionNamesA(LPSTR lpszReturnBuffer, DWORD nSize, LPCSTR lpFileName) {
  if (!lpszReturnBuffer || nSize == 0) return 0;
  return with_text(lpFileName,
                   [&](const ProfileText& text) { return copy_list(text.section_names(), lpszReturnBuffer, nSize); });
}

PLATFORM_API BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName) {
  // All three NULL only asks to flush the cache; the cache here never holds unwritten changes
  // (every write reaches the file at once), and the call still answers FALSE, as the system does.
  if (!lpAppName) {
    if (lpKeyName || lpString) SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!fits_one_line(lpAppName) || !fits_one_line(lpKeyName) || !fits_one_line(lpString)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string section = lpAppName;
  if (!lpKeyName) return update(lpFileName, false, [&](ProfileText& t) { return t.delete_section(section); });
  const std::string key = lpKeyName;
  if (!lpString) return update(lpFileName, false, [&](ProfileText& t) { return t.delete_key(section, key); });
  const std::string value = lpString;
  return update(lpFileName, true, [&](ProfileText& t) { return t.set_value(section, key, value); });
}

PLATFORM_API BOOL WritePrivateProfileSectionA(LPCSTR lpAppName, LPCSTR lpString, LPCSTR lpFileName) {
  if (!lpAppName || !fits_one_line(lpAppName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string section = lpAppName;
  if (!lpString) return update(lpFileName, false, [&](ProfileText& t) { return t.delete_section(section); });
  // The lines come NUL-separated and end with an empty one.
  std::vector<std::string> lines;
  for (const char* at = lpString; *at; at += std::strlen(at) + 1) {
    if (!fits_one_line(at)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    lines.emplace_back(at);
  }
  return update(lpFileName, true, [&](ProfileText& t) { return t.replace_section(section, lines); });
}
