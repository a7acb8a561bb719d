// SetTimer and KillTimer.
#include "user/timers.h"

#include <algorithm>

#include "kernel/clock.h"
#include "user/message_loop.h"
#include "user/thread_state.h"
#include "user/window.h"
#include "winbase.h"

namespace platform::user {

// Among due timers that pass the window filter, takes the one that fell due earliest. The new due
// time counts from now, not from the old due time: with period 100, due 1000 and taken at 1250,
// the next due time is 1350.
std::optional<MSG> take_due_timer(HWND filter, UINT min, UINT max, bool remove) {
  ThreadState* t = existing_thread_state();
  if (!t || t->timers.empty()) return std::nullopt;
  if (!message_in_range(WM_TIMER, min, max)) return std::nullopt;
  uint64_t now = now_ms();
  Timer* best = nullptr;
  for (Timer& timer : t->timers) {
    if (timer.due > now) continue;
    if (!message_matches_window_filter(timer.hwnd, filter)) continue;
    if (!best || timer.due < best->due) best = &timer;
  }
  if (!best) return std::nullopt;
  // The time field is now truncated to a DWORD. lParam carries the timer procedure.
  MSG msg{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), static_cast<DWORD>(now), POINT{}};
  GetCursorPos(&msg.pt);
  if (remove) best->due = now + best->period;
  return msg;
}

// Ignores filters: the earliest due time of any timer. An overdue timer gives 0.
std::optional<uint64_t> time_to_next_timer() {
  ThreadState* t = existing_thread_state();
  if (!t || t->timers.empty()) return std::nullopt;
  uint64_t now = now_ms();
  uint64_t next = UINT64_MAX;
  for (const Timer& timer : t->timers) next = std::min(next, timer.due);
  return next <= now ? 0 : next - now;
}

void kill_window_timers(HWND hwnd) {
  ThreadState* t = existing_thread_state();
  if (!t) return;
  std::erase_if(t->timers, [&](const Timer& timer) { return timer.hwnd == hwnd; });
}

// A null procedure is never live.
bool is_live_timer_proc(HWND hwnd, UINT_PTR id, TIMERPROC proc) {
  ThreadState* t = existing_thread_state();
  if (!t || !proc) return false;
  return std::any_of(t->timers.begin(), t->timers.end(),
                     [&](const Timer& timer) { return timer.hwnd == hwnd && timer.id == id && timer.proc == proc; });
}

}  // namespace platform::user

using namespace platform::user;

// A window timer needs a window owned by the calling thread. The period is clamped to
// USER_TIMER_MINIMUM..USER_TIMER_MAXIMUM. Setting an existing (window, id) pair resets it rather
// than adding a second timer.
PLATFORM_API UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
  if (hWnd) {
    Window* w = get_window(hWnd);
    if (!w) return 0;
    if (w->thread_id != GetCurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
  }
  ThreadState& t = thread_state();
  UINT period = std::clamp<UINT>(uElapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  uint64_t due = platform::now_ms() + period;
  auto same = [&](const Timer& timer) { return timer.hwnd == hWnd && timer.id == nIDEvent; };
  if (auto it = std::find_if(t.timers.begin(), t.timers.end(), same); it != t.timers.end()) {
    // The same window and id: the timer starts over with the new period and procedure.
    it->period = period;
    it->proc = lpTimerFunc;
    it->due = due;
    // A window timer with id 0 is reported as 1, though it is stored under 0.
    return hWnd ? (nIDEvent ? nIDEvent : 1) : nIDEvent;
  }
  UINT_PTR id = nIDEvent;
  if (!hWnd) {
    // Window-less timers get an id from the system, unique on the thread.
    do {
      id = ++t.last_timer_id;
      // Ids run from 1 to 0x7FFF and wrap to 1, skipping ids already used by the thread's
      // window-less timers.
      if (id == 0 || id > 0x7FFF) id = t.last_timer_id = 1;
    } while (std::any_of(t.timers.begin(), t.timers.end(),
                         [&](const Timer& timer) { return !timer.hwnd && timer.id == id; }));
  }
  t.timers.push_back(Timer{hWnd, id, period, lpTimerFunc, due});
  // The wake lets a thread already waiting recompute its wait with the new timer.
  t.queue->wake();
  return hWnd ? (id ? id : 1) : id;
}

// Only timers of the calling thread are found. An unknown pair sets ERROR_INVALID_PARAMETER.
PLATFORM_API BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
  if (hWnd && !get_window(hWnd)) return FALSE;
  ThreadState& t = thread_state();
  auto it = std::find_if(t.timers.begin(), t.timers.end(),
                         [&](const Timer& timer) { return timer.hwnd == hWnd && timer.id == uIDEvent; });
  if (it == t.timers.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  t.timers.erase(it);
  return TRUE;
}
