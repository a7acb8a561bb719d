// PostMessageA, PostThreadMessageA, PostQuitMessage, GetMessageA, PeekMessageA, WaitMessage,
// DispatchMessageA and the queue queries.
#include "user/message_loop.h"

#include <algorithm>

#include "kernel/clock.h"
#include "user/display_backend.h"
#include "user/hooks.h"
#include "user/input_delivery.h"
#include "user/input_state.h"
#include "user/paint_state.h"
#include "user/remote_window.h"
#include "user/send_message.h"
#include "user/thread_state.h"
#include "user/timers.h"
#include "user/window.h"
#include "user/window_tree.h"
#include "winbase.h"

namespace platform::user {
namespace {

// With the virtual clock a thread that waits for a timer cannot sleep until it is due: the
// clock moves when a test says so. It looks again this often.
constexpr int kVirtualClockPollMs = 10;

// Messages whose parameters point into the sender's memory cannot wait in a queue.
bool carries_pointer(UINT message) {
  switch (message) {
    case WM_CREATE:
    case WM_NCCREATE:
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_NCCALCSIZE:
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED:
    case WM_GETMINMAXINFO:
    case WM_COPYDATA:
    case WM_STYLECHANGING:
    case WM_STYLECHANGED:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM: return true;
  }
  return false;
}

// Takes the oldest posted message that passes both filters; without remove the caller gets a copy
// and the entry stays first in line.
bool take_posted(ThreadState& t, MSG* out, HWND filter, UINT min, UINT max, bool remove) {
  std::lock_guard<std::mutex> lock(t.queue->mutex);
  auto& posted = t.queue->posted;
  for (auto it = posted.begin(); it != posted.end(); ++it) {
    if (!message_in_range(it->message, min, max) || !message_matches_window_filter(it->hwnd, filter)) continue;
    *out = *it;
    if (remove) posted.erase(it);
    return true;
  }
  return false;
}

// Copies the match out under the queue lock, so the caller works on the copy after the lock is
// released.
bool find_input(ThreadState& t, InputMessage* out, HWND filter, UINT min, UINT max) {
  std::lock_guard<std::mutex> lock(t.queue->mutex);
  for (auto& in : t.queue->input) {
    if (!message_in_range(in.msg.message, min, max) || !message_matches_window_filter(in.msg.hwnd, filter)) continue;
    *out = in;
    return true;
  }
  return false;
}

// With remove the entry is taken out by serial before processing; if another caller removed it
// first, or a newer mouse move replaced it with a new serial, the search starts over. A discarded
// entry is removed even on a peek, so it is not found again, and the loop moves on to the next
// match.
bool take_input(ThreadState& t, MSG* out, HWND filter, UINT min, UINT max, bool remove) {
  InputMessage in;
  while (find_input(t, &in, filter, min, max)) {
    if (remove && !t.queue->remove_input(in.serial)) continue;
    if (process_input_message(in, remove) == InputVerdict::Discard) {
      if (!remove) t.queue->remove_input(in.serial);
      continue;
    }
    *out = in.msg;
    return true;
  }
  return false;
}

// The quit request ignores the window filter and the message range; it comes back only after no
// posted or input message matched.
bool take_quit(ThreadState& t, MSG* out, bool remove) {
  std::lock_guard<std::mutex> lock(t.queue->mutex);
  if (!t.queue->quit_pending) return false;
  *out = MSG{HWND{}, WM_QUIT, static_cast<WPARAM>(t.queue->quit_code), 0, GetTickCount(), cursor_position()};
  if (remove) t.queue->quit_pending = false;
  return true;
}

// The queue lock is dropped before paint and timer checks. A timer counts only when
// time_to_next_timer reports 0, meaning due now.
bool anything_pending(ThreadState& t) {
  {
    std::lock_guard<std::mutex> lock(t.queue->mutex);
    if (!t.queue->posted.empty() || !t.queue->input.empty() || !t.queue->sent.empty() || t.queue->quit_pending)
      return true;
  }
  if (find_window_to_paint(HWND{})) return true;
  auto next = time_to_next_timer();
  return next && *next == 0;
}

}  // namespace

// Both limits 0 take every message. Otherwise the range is inclusive, and min above max wraps: min
// 0x200 and max 0x100 accept 0x50 and 0x300 but not 0x150.
bool message_in_range(UINT message, UINT min, UINT max) {
  if (min == 0 && max == 0) return true;
  if (min <= max) return message >= min && message <= max;
  return message >= min || message <= max;
}

bool message_matches_window_filter(HWND msg_hwnd, HWND filter) {
  if (!filter) return true;
  if (filter == reinterpret_cast<HWND>(-1)) return !msg_hwnd;
  return msg_hwnd == filter || IsChild(filter, msg_hwnd);
}

// Messages sent from other threads are handled before the search and are never returned. Display
// events are pulled in next so new input is queued before the input queue is searched. After that
// the search goes posted, input, quit, paint, timer.
bool peek_message(MSG* out, HWND filter, UINT min, UINT max, UINT flags) {
  ThreadState& t = thread_state();
  bool remove = flags & PM_REMOVE;
  process_sent_messages();
  display().process_events();
  bool found = take_posted(t, out, filter, min, max, remove) || take_input(t, out, filter, min, max, remove) ||
               take_quit(t, out, remove);
  if (!found && message_in_range(WM_PAINT, min, max)) {
    // WM_PAINT is not queued: it is made up each time a window still needs painting, so it keeps
    // coming until the window is validated.
    if (HWND h = find_window_to_paint(filter)) {
      *out = MSG{h, WM_PAINT, 0, 0, GetTickCount(), cursor_position()};
      found = true;
    }
  }
  if (!found) {
    if (auto timer = take_due_timer(filter, min, max, remove)) {
      *out = *timer;
      found = true;
    }
  }
  if (!found) return false;
  // Hooks receive the message the caller will receive, through the same pointer.
  if (hooks_installed(WH_GETMESSAGE))
    call_hooks(WH_GETMESSAGE, HC_ACTION, remove ? PM_REMOVE : PM_NOREMOVE, reinterpret_cast<LPARAM>(out));
  // Only a removed message becomes the thread's current one for GetMessageTime and GetMessagePos.
  if (remove) {
    t.message_time = out->time;
    t.message_pos = out->pt;
  }
  return true;
}

// Without a timer the wait is unbounded (-1). A timer due in 5000 ms waits at most 5000 ms, or 10
// ms under the virtual clock; a due timer returns at once.
void wait_for_messages() {
  ThreadState& t = thread_state();
  int timeout = -1;
  if (auto next = time_to_next_timer()) {
    // The delay is clamped so it fits the int timeout.
    uint64_t ms = std::min<uint64_t>(*next, 0x7FFFFFFF);
    timeout = static_cast<int>(ms);
    if (clock_is_virtual()) timeout = std::min(timeout, kVirtualClockPollMs);
  }
  if (timeout == 0) return;
  display().wait_events(remote_wait_fd(t.queue->wake_fd()), timeout);
}

}  // namespace platform::user

using namespace platform::user;

PLATFORM_API BOOL PostThreadMessageA(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam) {
  auto queue = queue_of_thread(idThread);
  if (!queue) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  if (carries_pointer(Msg)) {
    SetLastError(ERROR_MESSAGE_SYNC_ONLY);
    return FALSE;
  }
  if (!queue->post(MSG{HWND{}, Msg, wParam, lParam, GetTickCount(), cursor_position()})) {
    SetLastError(ERROR_NOT_ENOUGH_QUOTA);
    return FALSE;
  }
  return TRUE;
}

// A null window makes a thread message for the caller. thread_state() runs first, and its result
// is not used.
PLATFORM_API BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (!hWnd) {
    thread_state();
    return PostThreadMessageA(GetCurrentThreadId(), Msg, wParam, lParam);
  }
  if (is_remote_window(hWnd)) return remote_post_message(hWnd, Msg, wParam, lParam);
  if (carries_pointer(Msg)) {
    SetLastError(ERROR_MESSAGE_SYNC_ONLY);
    return FALSE;
  }
  if (hWnd == HWND_BROADCAST) {
    // Posts to each direct child of the desktop, ignores failures per window, and always reports
    // TRUE.
    for (HWND h : children_of(GetDesktopWindow())) PostMessageA(h, Msg, wParam, lParam);
    return TRUE;
  }
  // The queue pointer is copied out under the window lock, and the post happens after the lock is
  // released.
  std::shared_ptr<MessageQueue> queue;
  {
    UserLock lock(user_mutex());
    Window* w = get_window(hWnd);
    if (!w) return FALSE;
    queue = w->queue;
  }
  if (!queue) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (!queue->post(MSG{hWnd, Msg, wParam, lParam, GetTickCount(), cursor_position()})) {
    SetLastError(ERROR_NOT_ENOUGH_QUOTA);
    return FALSE;
  }
  return TRUE;
}

PLATFORM_API VOID PostQuitMessage(int nExitCode) { thread_state().queue->post_quit(nExitCode); }

PLATFORM_API BOOL PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
  if (!lpMsg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (hWnd && hWnd != reinterpret_cast<HWND>(-1) && !get_window(hWnd)) return FALSE;
  return peek_message(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, wRemoveMsg) ? TRUE : FALSE;
}

// Clearing the wake before each peek means a post that lands after the peek leaves the eventfd
// readable, so the wait returns. If the clear came after the peek, that post could be cleared
// unseen and the thread would sleep. WM_QUIT gives FALSE; a filtered window destroyed while
// waiting gives -1.
PLATFORM_API BOOL GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  if (!lpMsg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (hWnd && hWnd != reinterpret_cast<HWND>(-1) && !get_window(hWnd)) return -1;
  ThreadState& t = thread_state();
  for (;;) {
    t.queue->clear_wake();
    if (peek_message(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, PM_REMOVE))
      return lpMsg->message == WM_QUIT ? FALSE : TRUE;
    if (hWnd && !IsWindow(hWnd) && hWnd != reinterpret_cast<HWND>(-1)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return -1;
    }
    wait_for_messages();
  }
}

// Same clear, look, wait order as GetMessageA, but nothing is taken out: it returns TRUE as soon
// as anything could be retrieved.
PLATFORM_API BOOL WaitMessage(void) {
  ThreadState& t = thread_state();
  for (;;) {
    t.queue->clear_wake();
    process_sent_messages();
    display().process_events();
    if (anything_pending(t)) return TRUE;
    wait_for_messages();
  }
}

PLATFORM_API LRESULT DispatchMessageA(const MSG* lpMsg) {
  if (!lpMsg) return 0;
  if (lpMsg->message == WM_TIMER && lpMsg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(lpMsg->lParam);
    // Only a procedure of a live timer is called; a posted WM_TIMER cannot name any address.
    if (is_live_timer_proc(lpMsg->hwnd, lpMsg->wParam, proc)) {
      proc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, lpMsg->time);
      return 0;
    }
  }
  if (!lpMsg->hwnd) return 0;
  Window* w = get_window(lpMsg->hwnd);
  if (!w) return 0;
  // Only the window's own thread may dispatch to it; other threads get 0 and
  // ERROR_WINDOW_OF_OTHER_THREAD.
  if (w->thread_id != GetCurrentThreadId()) {
    SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
    return 0;
  }
  return call_window_proc(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

PLATFORM_API DWORD GetMessagePos(void) {
  ThreadState& t = thread_state();
  // Each coordinate is cut to 16 bits: x = -1 becomes 0xFFFF in the low word.
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(t.message_pos.x), static_cast<WORD>(t.message_pos.y)));
}

PLATFORM_API LONG GetMessageTime(void) { return static_cast<LONG>(thread_state().message_time); }

// The high word holds the kinds present now; the low word holds those that arrived since the
// previous call and are still present, both limited to flags. Only the requested bits are cleared
// from new_bits, so kinds not asked for stay new for a later call.
PLATFORM_API DWORD GetQueueStatus(UINT flags) {
  ThreadState& t = thread_state();
  UINT now = 0;
  {
    std::lock_guard<std::mutex> lock(t.queue->mutex);
    if (!t.queue->posted.empty() || t.queue->quit_pending) now |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
    if (!t.queue->sent.empty()) now |= QS_SENDMESSAGE;
    for (auto& in : t.queue->input) {
      UINT m = in.msg.message;
      if (m >= WM_KEYFIRST && m <= WM_KEYLAST) now |= QS_KEY;
      else if (m == WM_MOUSEMOVE || m == WM_NCMOUSEMOVE) now |= QS_MOUSEMOVE;
      else now |= QS_MOUSEBUTTON;
    }
  }
  if (find_window_to_paint(HWND{})) now |= QS_PAINT;
  if (auto next = time_to_next_timer(); next && *next == 0) now |= QS_TIMER;
  UINT fresh;
  {
    std::lock_guard<std::mutex> lock(t.queue->mutex);
    fresh = t.queue->new_bits;
    t.queue->new_bits &= ~flags;
  }
  // Paint and timers are never queued, so they count as new whenever present.
  fresh |= now & (QS_PAINT | QS_TIMER);
  return MAKELONG(static_cast<WORD>(fresh & flags & now), static_cast<WORD>(now & flags));
}

PLATFORM_API BOOL GetInputState(void) {
  ThreadState& t = thread_state();
  std::lock_guard<std::mutex> lock(t.queue->mutex);
  return !t.queue->input.empty();
}
