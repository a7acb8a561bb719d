// SetWindowTextA, GetWindowTextA, GetWindowTextLengthA: sent as WM_SETTEXT, WM_GETTEXT and
// WM_GETTEXTLENGTH so that a window that keeps its own text answers for it.
#include "user/window_text.h"

#include <algorithm>

#include "user/display_backend.h"
#include "user/remote_window.h"
#include "user/window.h"
#include "winbase.h"

namespace platform::user {

// A null text is stored as empty, and the title changes only on the display windows that have a
// record.
void store_window_text(HWND hwnd, LPCSTR text) {
  Window* w = find_window(hwnd);
  if (!w) return;
  w->text = text ? text : "";
  if (w->display_id) display().set_title(w->display_id, w->text);
}

bool set_window_text_internal(HWND hwnd, LPCSTR text) {
  // Integer resource values are refused without storing anything; a null text is accepted and
  // clears the text.
  if (text && IS_INTRESOURCE(text)) return false;
  store_window_text(hwnd, text);
  return true;
}

}  // namespace platform::user

using namespace platform::user;

PLATFORM_API BOOL SetWindowTextA(HWND hWnd, LPCSTR lpString) {
  if (!get_window(hWnd)) return FALSE;
  return SendMessageA(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString)) ? TRUE : FALSE;
}

PLATFORM_API int GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount) {
  // The buffer is emptied first so that every failure leaves an empty string.
  if (lpString && nMaxCount > 0) lpString[0] = 0;
  if (is_remote_window(hWnd)) {
    auto info = remote_window_info(hWnd);
    if (!info || !lpString || nMaxCount <= 0) return 0;
    // At most nMaxCount-1 characters are copied and a terminator added: a 7-character title with
    // nMaxCount 5 gives 4 characters.
    size_t n = std::min(info->text.size(), static_cast<size_t>(nMaxCount - 1));
    info->text.copy(lpString, n);
    lpString[n] = 0;
    return static_cast<int>(n);
  }
  if (!get_window(hWnd)) return 0;
  if (!lpString || nMaxCount <= 0) return 0;
  return static_cast<int>(
      SendMessageA(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount), reinterpret_cast<LPARAM>(lpString)));
}

PLATFORM_API int GetWindowTextLengthA(HWND hWnd) {
  if (is_remote_window(hWnd)) {
    auto info = remote_window_info(hWnd);
    // A window of another process answers with the length of its cached text; a local one goes
    // through WM_GETTEXTLENGTH.
    return info ? static_cast<int>(info->text.size()) : 0;
  }
  if (!get_window(hWnd)) return 0;
  return static_cast<int>(SendMessageA(hWnd, WM_GETTEXTLENGTH, 0, 0));
}
