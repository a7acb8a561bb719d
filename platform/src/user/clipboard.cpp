// The clipboard: one per process, opened by one thread at a time, holding HGLOBAL blocks by
// format. The three text formats stand in for each other: asking for one that was not set
// converts from one that was. When the display has a clipboard shared among programs (X11), text
// put here is offered there on CloseClipboard, and while another program holds it the text is
// read from there on demand.
#include "user/clipboard.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "user/atoms.h"
#include "user/clipboard_text.h"
#include "user/display_backend.h"
#include "platform/testing_window.h"
#include "winbase.h"

namespace platform::user {
namespace {

struct Entry {
  UINT format = 0;
  HANDLE data{};             // 0 until a delayed format is rendered
  bool synthesized = false;  // converted from another text format
};

struct Clipboard {
  std::recursive_mutex mutex;
  DWORD open_thread = 0;
  HWND open_window{};
  bool changed = false;  // emptied or set since it was opened
  HWND owner{};
  std::vector<Entry> entries;
  DWORD sequence = 1;
  // The contents are the display's, held by another program; read when asked for.
  bool foreign = true;
};

Clipboard& clipboard() {
  static Clipboard c;
  return c;
}

bool is_text_format(UINT f) { return f == CF_TEXT || f == CF_OEMTEXT || f == CF_UNICODETEXT; }

Entry* find_entry(Clipboard& c, UINT format) {
  auto it = std::find_if(c.entries.begin(), c.entries.end(), [&](const Entry& e) { return e.format == format; });
  return it == c.entries.end() ? nullptr : &*it;
}

// The text format set by the owner that the others are made from (CF_UNICODETEXT first).
Entry* text_source(Clipboard& c) {
  for (UINT f : {UINT(CF_UNICODETEXT), UINT(CF_TEXT), UINT(CF_OEMTEXT)})
    if (Entry* e = find_entry(c, f); e && !e->synthesized) return e;
  return nullptr;
}

bool open_by_caller(const Clipboard& c) { return c.open_thread && c.open_thread == GetCurrentThreadId(); }

bool fail(DWORD error) {
  SetLastError(error);
  return false;
}

void free_entries(Clipboard& c) {
  for (Entry& e : c.entries)
    if (e.data) GlobalFree(e.data);
  c.entries.clear();
}

HGLOBAL global_of(const void* bytes, size_t size) {
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!mem) return nullptr;
  std::memcpy(GlobalLock(mem), bytes, size);
  GlobalUnlock(mem);
  return mem;
}

// The text of a block, up to its first NUL (or its end).
std::string text_in(HANDLE mem) {
  const char* p = static_cast<const char*>(GlobalLock(mem));
  if (!p) return {};
  std::string s(p, strnlen(p, GlobalSize(mem)));
  GlobalUnlock(mem);
  return s;
}

std::u16string utf16_in(HANDLE mem) {
  const char16_t* p = static_cast<const char16_t*>(GlobalLock(mem));
  if (!p) return {};
  size_t n = GlobalSize(mem) / sizeof(char16_t);
  size_t len = 0;
  while (len < n && p[len]) ++len;
  std::u16string s(p, len);
  GlobalUnlock(mem);
  return s;
}

HGLOBAL make_text_block(UINT format, const std::string& text) {
  if (format == CF_UNICODETEXT) {
    std::u16string u = utf16_of_text(text);
    return global_of(u.c_str(), (u.size() + 1) * sizeof(char16_t));
  }
  return global_of(text.c_str(), text.size() + 1);
}

// Renders a delayed format through its owner; the lock is not held meanwhile.
void render(Clipboard& c, UINT format, std::unique_lock<std::recursive_mutex>& lock) {
  HWND owner = c.owner;
  if (!owner || !IsWindow(owner)) return;
  lock.unlock();
  SendMessageA(owner, WM_RENDERFORMAT, format, 0);
  lock.lock();
}

std::optional<std::string> source_text(Clipboard& c, std::unique_lock<std::recursive_mutex>& lock) {
  Entry* src = text_source(c);
  if (!src) return std::nullopt;
  if (!src->data) {
    UINT f = src->format;
    render(c, f, lock);
    src = find_entry(c, f);
    if (!src || !src->data) return std::nullopt;
  }
  if (src->format == CF_UNICODETEXT) return text_of_utf16(utf16_in(src->data));
  return text_in(src->data);
}

// The text another program holds on the display's clipboard becomes this clipboard's CF_TEXT.
void take_foreign_text(Clipboard& c) {
  if (!c.foreign || !c.entries.empty()) return;
  std::optional<std::string> text = display().read_foreign_clipboard();
  if (!text) return;
  if (HGLOBAL mem = make_text_block(CF_TEXT, *text)) c.entries.push_back(Entry{CF_TEXT, mem, false});
}

bool foreign_text_present(Clipboard& c) {
  return c.foreign && c.entries.empty() && display().foreign_clipboard_present();
}

// The formats in the order EnumClipboardFormats gives them: those set, then those made from them.
std::vector<UINT> listed_formats(Clipboard& c) {
  std::vector<UINT> list;
  for (const Entry& e : c.entries)
    if (!e.synthesized) list.push_back(e.format);
  if (text_source(c) || foreign_text_present(c)) {
    if (foreign_text_present(c)) list.push_back(CF_TEXT);
    for (UINT f : {UINT(CF_TEXT), UINT(CF_UNICODETEXT), UINT(CF_OEMTEXT)})
      if (std::find(list.begin(), list.end(), f) == list.end()) list.push_back(f);
  }
  return list;
}

}  // namespace

void clipboard_lost_to_display() {
  Clipboard& c = clipboard();
  std::unique_lock lock(c.mutex);
  HWND owner = c.owner;
  free_entries(c);
  c.owner = HWND{};
  c.foreign = true;
  ++c.sequence;
  lock.unlock();
  if (owner && IsWindow(owner)) SendMessageA(owner, WM_DESTROYCLIPBOARD, 0, 0);
}

std::optional<std::string> clipboard_text_for_display() {
  Clipboard& c = clipboard();
  std::unique_lock lock(c.mutex);
  if (c.foreign) return std::nullopt;
  return source_text(c, lock);
}

void clipboard_window_destroyed(HWND hwnd) {
  Clipboard& c = clipboard();
  std::unique_lock lock(c.mutex);
  if (c.open_window == hwnd && c.open_thread == GetCurrentThreadId()) c.open_window = HWND{};
  if (c.owner != hwnd) return;
  // Formats still waiting for their owner can no longer be made.
  for (Entry& e : c.entries)
    if (!e.data) e.format = 0;
  std::erase_if(c.entries, [](const Entry& e) { return e.format == 0; });
  c.owner = HWND{};
}

}  // namespace platform::user

using namespace platform::user;

PLATFORM_API BOOL OpenClipboard(HWND hWndNewOwner) {
  if (hWndNewOwner && !IsWindow(hWndNewOwner)) return fail(ERROR_INVALID_WINDOW_HANDLE);
  Clipboard& c = clipboard();
  std::lock_guard lock(c.mutex);
  if (c.open_thread && c.open_thread != GetCurrentThreadId()) return fail(ERROR_ACCESS_DENIED);
  if (!c.open_thread) {
    c.changed = false;
    // Another program's text read earlier may be stale by now: it is read again when asked for.
    if (c.foreign) free_entries(c);
  }
  c.open_thread = GetCurrentThreadId();
  c.open_window = hWndNewOwner;
  return TRUE;
}

PLATFORM_API BOOL CloseClipboard(void) {
  Clipboard& c = clipboard();
  std::unique_lock lock(c.mutex);
  if (!open_by_caller(c)) return fail(ERROR_CLIPBOARD_NOT_OPEN);
  bool changed = c.changed;
  c.open_thread = 0;
  c.open_window = HWND{};
  c.changed = false;
  if (!changed || c.foreign) return TRUE;
  lock.unlock();
  // Other programs of the display see what this process put here from now on.
  display().claim_clipboard();
  return TRUE;
}

PLATFORM_API BOOL EmptyClipboard(void) {
  Clipboard& c = clipboard();
  std::unique_lock lock(c.mutex);
  if (!open_by_caller(c)) return fail(ERROR_CLIPBOARD_NOT_OPEN);
  HWND old_owner = c.owner;
  if (old_owner && IsWindow(old_owner)) {
    lock.unlock();
    SendMessageA(old_owner, WM_DESTROYCLIPBOARD, 0, 0);
    lock.lock();
  }
  free_entries(c);
  c.owner = c.open_window;
  c.foreign = false;
  c.changed = true;
  ++c.sequence;
  return TRUE;
}

PLATFORM_API HANDLE SetClipboardData(UINT uFormat, HANDLE hMem) {
  Clipboard& c = clipboard();
  std::lock_guard lock(c.mutex);
  if (!open_by_caller(c)) return fail(ERROR_CLIPBOARD_NOT_OPEN), nullptr;
  if (uFormat == 0) return fail(ERROR_INVALID_PARAMETER), nullptr;
  if (!hMem && !c.owner) return fail(ERROR_CLIPBOARD_NOT_OPEN), nullptr;
  if (c.foreign) {
    // Adding to contents that were another program's: they are dropped first.
    free_entries(c);
    c.foreign = false;
  }
  if (Entry* old = find_entry(c, uFormat)) {
    if (old->data && old->data != hMem) GlobalFree(old->data);
    old->data = hMem;
    old->synthesized = false;
  } else {
    c.entries.push_back(Entry{uFormat, hMem, false});
  }
  // Text formats made from the old text are stale now.
  if (is_text_format(uFormat)) {
    for (Entry& e : c.entries)
      if (e.synthesized && e.data) GlobalFree(e.data), e.data = nullptr;
    std::erase_if(c.entries, [](const Entry& e) { return e.synthesized; });
  }
  c.changed = true;
  ++c.sequence;
  return hMem;
}

PLATFORM_API HANDLE GetClipboardData(UINT uFormat) {
  Clipboard& c = clipboard();
  std::unique_lock lock(c.mutex);
  if (!open_by_caller(c)) return fail(ERROR_CLIPBOARD_NOT_OPEN), nullptr;
  take_foreign_text(c);
  if (Entry* e = find_entry(c, uFormat)) {
    if (!e->data) {
      render(c, uFormat, lock);
      e = find_entry(c, uFormat);
    }
    return e ? e->data : nullptr;
  }
  if (!is_text_format(uFormat)) return nullptr;
  std::optional<std::string> text = source_text(c, lock);
  if (!text) return nullptr;
  HGLOBAL mem = make_text_block(uFormat, *text);
  if (!mem) return nullptr;
  c.entries.push_back(Entry{uFormat, mem, true});
  return mem;
}

PLATFORM_API BOOL IsClipboardFormatAvailable(UINT format) {
  Clipboard& c = clipboard();
  std::lock_guard lock(c.mutex);
  SetLastError(ERROR_SUCCESS);
  if (find_entry(c, format)) return TRUE;
  if (!is_text_format(format)) return FALSE;
  return text_source(c) || foreign_text_present(c);
}

PLATFORM_API int CountClipboardFormats(void) {
  Clipboard& c = clipboard();
  std::lock_guard lock(c.mutex);
  return int(listed_formats(c).size());
}

PLATFORM_API UINT EnumClipboardFormats(UINT format) {
  Clipboard& c = clipboard();
  std::lock_guard lock(c.mutex);
  if (!open_by_caller(c)) return fail(ERROR_CLIPBOARD_NOT_OPEN), 0;
  std::vector<UINT> list = listed_formats(c);
  SetLastError(ERROR_SUCCESS);
  if (format == 0) return list.empty() ? 0 : list.front();
  auto it = std::find(list.begin(), list.end(), format);
  if (it == list.end() || ++it == list.end()) return 0;
  return *it;
}

PLATFORM_API HWND GetClipboardOwner(void) {
  Clipboard& c = clipboard();
  std::lock_guard lock(c.mutex);
  return c.owner;
}

PLATFORM_API HWND GetOpenClipboardWindow(void) {
  Clipboard& c = clipboard();
  std::lock_guard lock(c.mutex);
  return c.open_thread ? c.open_window : HWND{};
}

PLATFORM_API UINT RegisterClipboardFormatA(LPCSTR lpszFormat) {
  // Clipboard formats share their names and numbers with registered window messages.
  return RegisterWindowMessageA(lpszFormat);
}

PLATFORM_API int GetClipboardFormatNameA(UINT format, LPSTR lpszFormatName, int cchMaxCount) {
  if (format < kMinStringAtom || format > 0xFFFF) return fail(ERROR_INVALID_PARAMETER), 0;
  std::optional<std::string> name = user_atoms().name_of(ATOM(format));
  if (!name) return fail(ERROR_INVALID_HANDLE), 0;
  if (!lpszFormatName || cchMaxCount <= 0) return fail(ERROR_INSUFFICIENT_BUFFER), 0;
  size_t n = std::min(name->size(), size_t(cchMaxCount - 1));
  std::memcpy(lpszFormatName, name->data(), n);
  lpszFormatName[n] = '\0';
  return int(n);
}

PLATFORM_API DWORD GetClipboardSequenceNumber(void) {
  Clipboard& c = clipboard();
  std::lock_guard lock(c.mutex);
  return c.sequence;
}

PLATFORM_API void ptest_reset_clipboard(void) {
  Clipboard& c = clipboard();
  std::lock_guard lock(c.mutex);
  free_entries(c);
  c.open_thread = 0;
  c.open_window = HWND{};
  c.changed = false;
  c.owner = HWND{};
  c.foreign = true;
}
