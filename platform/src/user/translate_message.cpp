// TranslateMessage: a key going down posts the character it types (WM_CHAR, or WM_SYSCHAR with
// Alt) with the same lParam, from the US keyboard and the thread's shift and lock state.
#include "user/keyboard_layout.h"
#include "user/thread_state.h"
#include "user/window.h"

using namespace platform::user;

PLATFORM_API BOOL TranslateMessage(const MSG* lpMsg) {
  if (!lpMsg) return FALSE;
  UINT m = lpMsg->message;
  if (m != WM_KEYDOWN && m != WM_KEYUP && m != WM_SYSKEYDOWN && m != WM_SYSKEYUP) return FALSE;
  if (m == WM_KEYUP || m == WM_SYSKEYUP) return TRUE;
  ThreadState& t = thread_state();
  bool extended = (lpMsg->lParam >> 24) & 1;
  UINT ch = key_character(static_cast<UINT>(lpMsg->wParam), extended, t.key_state.data());
  if (!ch) return TRUE;
  UINT char_message = m == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  // Posted messages come before the next input message, so the character follows its key.
  if (lpMsg->hwnd) PostMessageA(lpMsg->hwnd, char_message, ch, lpMsg->lParam);
  else PostThreadMessageA(t.thread_id, char_message, ch, lpMsg->lParam);
  return TRUE;
}
