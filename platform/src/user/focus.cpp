// SetFocus, GetFocus, SetActiveWindow, GetActiveWindow, SetForegroundWindow,
// GetForegroundWindow.
#include "user/focus.h"

#include <atomic>

#include "user/caret.h"
#include "user/display_backend.h"
#include "user/remote_window.h"
#include "user/thread_state.h"
#include "user/window.h"
#include "user/window_pos.h"
#include "user/window_tree.h"
#include "winbase.h"

namespace platform::user {
namespace {

// The window the user works in, across the threads of the process.
std::atomic<HWND> g_foreground{};

// The low word is the activation kind, and the high word is 1 when the window is minimised.
WPARAM activate_wparam(int how, HWND hwnd) { return MAKEWPARAM(how, IsIconic(hwnd) ? 1 : 0); }

// WM_ACTIVATEAPP goes to each top-level window of the given thread, with the other thread's id in
// lParam.
void send_activate_app(DWORD thread_id, BOOL active, DWORD other_thread) {
  for (HWND h : children_of(GetDesktopWindow())) {
    Window* w = find_window(h);
    if (w && w->thread_id == thread_id) SendMessageA(h, WM_ACTIVATEAPP, active, other_thread);
  }
}

// The active window is cleared before any message goes out, so handlers see no active window.
void deactivate_thread() {
  ThreadState& t = thread_state();
  HWND old = t.queue->active;
  if (!old) return;
  t.queue->active = HWND{};
  if (IsWindow(old)) {
    SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
    SendMessageA(old, WM_ACTIVATE, activate_wparam(WA_INACTIVE, old), 0);
  }
  send_activate_app(t.thread_id, FALSE, 0);
  if (t.queue->active) return;  // a handler activated something meanwhile
  SetFocus(HWND{});
  HWND expected = old;
  // The foreground is cleared only if it still names the old window, so a foreground set meanwhile
  // by another thread stays.
  g_foreground.compare_exchange_strong(expected, HWND{});
}

// The window leaving can't take activation back, and neither can hidden, disabled or tool windows,
// windows of other threads, or any window it owns, directly or further down.
bool can_take_activation(const Window& w, HWND leaving) {
  if (w.handle == leaving || !(w.style & WS_VISIBLE) || (w.style & WS_DISABLED)) return false;
  if (w.ex_style & WS_EX_TOOLWINDOW) return false;
  if (w.thread_id != GetCurrentThreadId()) return false;
  // Windows owned by the one that goes go with it.
  for (HWND o = w.owner; o; o = GetWindow(o, GW_OWNER))
    if (o == leaving) return false;
  return true;
}

}  // namespace

// The new window is made active before the old one hears of its deactivation, so re-entrant calls
// already see it. After each round of messages, the function stops if a handler activated
// something else or destroyed hwnd.
void activate_window(HWND hwnd, int how, bool raise) {
  ThreadState& t = thread_state();
  Window* w = find_window(hwnd);
  if (!w) return;
  HWND old = t.queue->active;
  if (old == hwnd) return;
  if (raise && (w->style & WS_VISIBLE) && GetWindow(hwnd, GW_HWNDFIRST) != hwnd)
    set_window_pos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  t.queue->active = hwnd;
  if (old && IsWindow(old)) {
    SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
    SendMessageA(old, WM_ACTIVATE, activate_wparam(WA_INACTIVE, old), reinterpret_cast<LPARAM>(hwnd));
  }
  if (t.queue->active != hwnd || !IsWindow(hwnd)) return;
  HWND previous_foreground = g_foreground.exchange(hwnd);
  // WM_ACTIVATEAPP goes out only when the thread had no active window before, and it carries the
  // previous foreground window's thread.
  if (!old) {
    Window* pf = find_window(previous_foreground);
    send_activate_app(t.thread_id, TRUE, pf ? pf->thread_id : 0);
  }
  if (t.queue->active != hwnd || !IsWindow(hwnd)) return;
  SendMessageA(hwnd, WM_NCACTIVATE, TRUE, 0);
  SendMessageA(hwnd, WM_ACTIVATE, activate_wparam(how, hwnd), reinterpret_cast<LPARAM>(old));
  // Focus never stays in a window that is no longer active.
  HWND focus = t.queue->focus;
  if (focus && top_level_of(focus) != t.queue->active.load()) SetFocus(HWND{});
}

// The owner is preferred when it can take activation and is not minimised. Otherwise, the first
// eligible top-level window in the desktop's child list is used. If there is none, the thread is
// left with no active window.
void activate_other_window(HWND leaving) {
  ThreadState& t = thread_state();
  if (t.queue->active != leaving) return;
  Window* w = find_window(leaving);
  HWND candidate{};
  if (w && w->owner) {
    Window* owner = find_window(w->owner);
    if (owner && can_take_activation(*owner, leaving) && !(owner->style & WS_MINIMIZE)) candidate = owner->handle;
  }
  if (!candidate) {
    for (HWND h : children_of(GetDesktopWindow())) {
      Window* c = find_window(h);
      if (c && can_take_activation(*c, leaving) && !(c->style & WS_MINIMIZE)) {
        candidate = h;
        break;
      }
    }
  }
  if (candidate) activate_window(candidate, WA_ACTIVE, false);
  else deactivate_thread();
}

// Returns the first visible, non-minimised, enabled window owned by the chain. When a level has
// only disabled ones, the search descends into the first of them, for at most 16 levels.
HWND enabled_popup_of(HWND owner) {
  constexpr int kMaxDepth = 16;  // owner chains are short; a cycle cannot hold the thread
  HWND at = owner;
  for (int depth = 0; at && depth < kMaxDepth; ++depth) {
    HWND disabled_popup{};
    for (HWND h : owned_windows_of(at)) {
      Window* o = find_window(h);
      if (!o || !(o->style & WS_VISIBLE) || (o->style & WS_MINIMIZE)) continue;
      if (!(o->style & WS_DISABLED)) return h;
      if (!disabled_popup) disabled_popup = h;
    }
    at = disabled_popup;
  }
  return HWND{};
}

// Clears the foreground only if it still names hwnd.
void forget_foreground(HWND hwnd) {
  HWND expected = hwnd;
  g_foreground.compare_exchange_strong(expected, HWND{});
}

}  // namespace platform::user

using namespace platform::user;

PLATFORM_API HWND GetFocus(void) {
  // existing_thread_state is used so a thread that never used windows gets null without state
  // being created.
  ThreadState* t = existing_thread_state();
  return t ? t->queue->focus.load() : HWND{};
}

PLATFORM_API HWND GetActiveWindow(void) {
  ThreadState* t = existing_thread_state();
  return t ? t->queue->active.load() : HWND{};
}

// Returns the previous focus. A null hWnd clears the focus, and WM_KILLFOCUS is then sent with 0
// as the new window.
PLATFORM_API HWND SetFocus(HWND hWnd) {
  ThreadState& t = thread_state();
  HWND previous = t.queue->focus;
  if (!hWnd) {
    if (previous) {
      t.queue->focus = HWND{};
      if (IsWindow(previous)) SendMessageA(previous, WM_KILLFOCUS, 0, 0);
      caret_owner_gone(previous);
    }
    return previous;
  }
  Window* w = get_user_window(hWnd);
  if (!w) return HWND{};
  if (w->thread_id != t.thread_id) {
    SetLastError(ERROR_ACCESS_DENIED);
    return HWND{};
  }
  if (previous == hWnd) return previous;
  // A window inside a minimised or disabled parent cannot take the focus.
  for (Window* p = find_window(w->parent); p && !p->is_root; p = find_window(p->parent))
    if (p->style & (WS_MINIMIZE | WS_DISABLED)) return HWND{};
  // Focusing a window of an inactive top-level window activates that window first. If activation
  // fails or destroys the target, the result is null.
  HWND top = top_level_of(hWnd);
  if (top && t.queue->active != top) {
    activate_window(top, WA_ACTIVE, true);
    if (!IsWindow(hWnd) || t.queue->active != top) return HWND{};
  }
  HWND old = t.queue->focus;
  if (old == hWnd) return previous;
  t.queue->focus = hWnd;
  if (old && IsWindow(old)) SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
  if (old) caret_owner_gone(old);
  // A WM_KILLFOCUS handler may have moved the focus or destroyed the target; then WM_SETFOCUS is
  // not sent.
  if (t.queue->focus != hWnd || !IsWindow(hWnd)) return previous;
  SendMessageA(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return previous;
}

// Any window activates its top-level window. A null hWnd deactivates the thread. The previous
// active window is returned.
PLATFORM_API HWND SetActiveWindow(HWND hWnd) {
  ThreadState& t = thread_state();
  HWND previous = t.queue->active;
  if (!hWnd) {
    deactivate_thread();
    return previous;
  }
  Window* w = get_user_window(hWnd);
  if (!w) return HWND{};
  if (w->thread_id != t.thread_id) {
    SetLastError(ERROR_ACCESS_DENIED);
    return HWND{};
  }
  HWND top = top_level_of(hWnd);
  activate_window(top, WA_ACTIVE, true);
  return previous;
}

// For this thread's window, a window already active is raised, recorded as the foreground and
// given the display's focus again; otherwise it is activated.
PLATFORM_API BOOL SetForegroundWindow(HWND hWnd) {
  if (is_remote_window(hWnd)) return remote_set_foreground(hWnd);
  Window* w = get_user_window(hWnd);
  if (!w) return FALSE;
  HWND top = top_level_of(hWnd);
  // A window disabled under a modal one: the modal window comes forward with the keyboard.
  if (Window* t = find_window(top); t && (t->style & WS_DISABLED) && t->thread_id == GetCurrentThreadId())
    if (HWND popup = enabled_popup_of(top)) top = popup;
  if (w->thread_id == GetCurrentThreadId()) {
    if (thread_state().queue->active == top) {
      // Already active here; the display still brings it to the front with the keyboard.
      if (GetWindow(top, GW_HWNDFIRST) != top)
        set_window_pos(top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      g_foreground = top;
      if (Window* t = find_window(top); t && t->display_id) display().refocus(t->display_id);
      return TRUE;
    }
    activate_window(top, WA_ACTIVE, true);
    return TRUE;
  }
  // Another thread's window: it becomes the foreground; that thread activates it itself.
  g_foreground = top;
  return TRUE;
}

PLATFORM_API HWND GetForegroundWindow(void) {
  // The stored handle may name a window since destroyed, so it is checked first.
  HWND h = g_foreground;
  return IsWindow(h) ? h : HWND{};
}
