// DestroyWindow: WM_PARENTNOTIFY, owned windows first, hide (activation and focus move on),
// WM_DESTROY to the window then its children, WM_NCDESTROY to the children then the window, and
// last the handles go: timers, queued messages, properties and the display window with them.
#include <algorithm>

#include "menu/menu_hooks.h"
#include "paint/frame_probe.h"
#include "paint/window_changes.h"
#include "user/caret.h"
#include "user/clipboard.h"
#include "user/display_backend.h"
#include "user/focus.h"
#include "user/input_state.h"
#include "user/mouse_tracking.h"
#include "user/thread_state.h"
#include "user/timers.h"
#include "user/window.h"
#include "user/window_lifetime.h"
#include "user/window_pos.h"
#include "user/window_tree.h"
#include "winbase.h"

namespace platform::user {
namespace {

// Each window is marked as destroying before its WM_DESTROY, then its children are visited, so a
// parent hears WM_DESTROY before its children. children_of is read after the message, so it sees
// any changes the handler made.
void send_destroy(HWND hwnd) {
  if (Window* w = find_window(hwnd)) w->destroying = true;
  SendMessageA(hwnd, WM_DESTROY, 0, 0);
  for (HWND child : children_of(hwnd)) send_destroy(child);
}

// Children come first, so a window gets WM_NCDESTROY after all of its descendants. IsWindow skips
// windows that are already gone.
void send_nc_destroy(HWND hwnd) {
  for (HWND child : children_of(hwnd)) send_nc_destroy(child);
  if (IsWindow(hwnd)) SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
}

// Works bottom-up. Each call below drops one kind of per-window state while the handle is still in
// the table.
void free_tree(HWND hwnd) {
  for (HWND child : children_of(hwnd)) free_tree(child);
  Window* w = find_window(hwnd);
  if (!w) return;
  caret_owner_gone(hwnd);
  clipboard_window_destroyed(hwnd);
  kill_window_timers(hwnd);
  release_capture_of(hwnd);
  forget_mouse_tracking(hwnd);
  forget_foreground(hwnd);
  if (w->queue) w->queue->purge_window(hwnd);
  if (w->queue) {
    HWND expected = hwnd;
    // The queue's focus or active handle is cleared only when it still names this window; another
    // window set there is left alone.
    w->queue->focus.compare_exchange_strong(expected, HWND{});
    expected = hwnd;
    w->queue->active.compare_exchange_strong(expected, HWND{});
  }
  if (w->display_id) display().destroy_window(w->display_id);
  w->display_id = 0;
  paint::window_going_away(hwnd);
  paint::forget_frame(hwnd);
  w->props.clear();
  menu::forget_window_menus(hwnd, (w->style & WS_CHILD) ? HMENU{} : reinterpret_cast<HMENU>(w->id));
  // The window is looked up again after the calls above, before it is unlinked and removed from
  // the table.
  if (!(w = find_window(hwnd))) return;
  unlink_window(*w);
  // Windows this one owned (if any survived) lose their owner.
  for (HWND o : owned_windows_of(hwnd))
    if (Window* ow = find_window(o)) ow->owner = HWND{};
  {
    UserLock lock(user_mutex());
    // The count is never taken below zero. It balances the increment made in CreateWindowExA.
    if (w->window_class && w->window_class->window_count) --w->window_class->window_count;
  }
  remove_window(hwnd);
}

}  // namespace

void destroy_without_notice(HWND hwnd) {
  send_nc_destroy(hwnd);
  free_tree(hwnd);
}

}  // namespace platform::user

using namespace platform::user;

PLATFORM_API BOOL DestroyWindow(HWND hWnd) {
  Window* w = get_user_window(hWnd);
  if (!w) return FALSE;
  // Only the thread that owns the window may destroy it. Roots are already refused by
  // get_user_window.
  if (w->thread_id != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // A second call returns TRUE at once, including one made from a handler during this window's own
  // destruction.
  if (w->destroying) return TRUE;
  w->destroying = true;
  if (w->style & WS_CHILD) send_parent_notify(hWnd, WM_DESTROY);

  // Owned windows are destroyed before this one is hidden.
  for (HWND owned : owned_windows_of(hWnd))
    if (IsWindow(owned)) DestroyWindow(owned);

  if (!(w = find_window(hWnd))) return TRUE;
  if (w->style & WS_VISIBLE)
    set_window_pos(hWnd, HWND{}, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (!IsWindow(hWnd)) return TRUE;
  // Activation, focus and capture leave the window before WM_DESTROY. Focus passes to the parent
  // of a child, or to no window for a top-level one.
  if (GetActiveWindow() == hWnd) activate_other_window(hWnd);
  HWND focus = GetFocus();
  if (focus && is_self_or_descendant(hWnd, focus)) {
    w = find_window(hWnd);
    SetFocus(w && (w->style & WS_CHILD) ? w->parent : HWND{});
  }
  HWND capture = GetCapture();
  if (capture && is_self_or_descendant(hWnd, capture)) ReleaseCapture();

  if (!IsWindow(hWnd)) return TRUE;
  send_destroy(hWnd);
  send_nc_destroy(hWnd);
  free_tree(hWnd);
  return TRUE;
}
