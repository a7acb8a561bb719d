/*
 * Puts a string on the clipboard as CF_TEXT and reads CF_TEXT back, each function opening and
 * closing the clipboard itself; the writer fills its block before opening and frees it only when
 * opening fails.
 */
#include "clipboard_test_support.h"

#include <cstring>

namespace clipboard_test {

bool put_clipboard_text(const char* text, HWND owner) {
  size_t n = std::strlen(text) + 1;
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, n);
  std::memcpy(GlobalLock(mem), text, n);
  GlobalUnlock(mem);
  if (!OpenClipboard(owner)) {
    GlobalFree(mem);
    return false;
  }
  EmptyClipboard();
  SetClipboardData(CF_TEXT, mem);
  CloseClipboard();
  return true;
}

std::string clipboard_text() {
  std::string s;
  if (!OpenClipboard(nullptr)) return s;
  if (HANDLE h = GetClipboardData(CF_TEXT)) {
    const char* p = static_cast<const char*>(GlobalLock(h));
    s.assign(p, strnlen(p, GlobalSize(h)));
    GlobalUnlock(h);
  }
  CloseClipboard();
  return s;
}

}  // namespace clipboard_test
