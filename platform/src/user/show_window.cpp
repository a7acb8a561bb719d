// ShowWindow, the minimised and maximised states, window placement, visibility and enabling.
#include <algorithm>

#include "user/display_backend.h"
#include "user/focus.h"
#include "user/remote_window.h"
#include "user/system_metrics.h"
#include "user/thread_state.h"
#include "user/window.h"
#include "user/window_pos.h"
#include "user/window_tree.h"
#include "winbase.h"

namespace platform::user {
namespace {

enum class State { Normal, Minimized, Maximized };

// When both bits are set, WS_MINIMIZE wins.
State state_of(const Window& w) {
  if (w.style & WS_MINIMIZE) return State::Minimized;
  if (w.style & WS_MAXIMIZE) return State::Maximized;
  return State::Normal;
}

// Priority order: a set min_position, the bottom-left of the parent's client area for a child, the
// parking spot when the display keeps minimised windows, and the bottom-left of the work area
// otherwise. Example for a child: with a parent client height of 400 and SM_CYMINIMIZED at 20, the
// rectangle is {0, 380, width, 400}.
RECT minimized_rect(const Window& w) {
  const int kMinimizedWidth = GetSystemMetrics(SM_CXMINIMIZED);
  const int kMinimizedHeight = GetSystemMetrics(SM_CYMINIMIZED);
  // A min_position of (-1, -1) means none is set. Any other value places the window at exactly
  // that point.
  if (w.min_position.x != -1 || w.min_position.y != -1)
    return RECT{w.min_position.x, w.min_position.y, w.min_position.x + kMinimizedWidth,
                w.min_position.y + kMinimizedHeight};
  if (w.style & WS_CHILD) {
    Window* parent = find_window(w.parent);
    // If the parent is missing, h is 0 and the rectangle sits just above the origin.
    LONG h = parent ? parent->client_rect.bottom - parent->client_rect.top : 0;
    return RECT{0, h - kMinimizedHeight, kMinimizedWidth, h};
  }
  // Where the desktop keeps minimised windows they are out of sight; elsewhere the window's
  // caption strip stands at the bottom left of the work area.
  if (display().keeps_minimized_windows())
    return RECT{kMinimizedPosition, kMinimizedPosition, kMinimizedPosition + kMinimizedWidth,
                kMinimizedPosition + kMinimizedHeight};
  RECT work = display().work_area();
  return RECT{work.left, work.bottom - kMinimizedHeight, work.left + kMinimizedWidth, work.bottom};
}

// Uses the position and size that min_max_info gives for the window.
RECT maximized_rect(HWND hwnd) {
  MINMAXINFO info = min_max_info(hwnd);
  return RECT{info.ptMaxPosition.x, info.ptMaxPosition.y, info.ptMaxPosition.x + info.ptMaxSize.x,
              info.ptMaxPosition.y + info.ptMaxSize.y};
}

// Moves the window into a new state; returns the rectangle it takes and adds the SWP flags.
bool change_state(HWND hwnd, State to, bool restore_may_maximize, RECT* rect, UINT* swp) {
  // Expects hwnd to name a live window. Returns false when the window is already in the target
  // state, when WM_QUERYOPEN refuses to leave the minimised state, or when the window disappears.
  Window* w = find_window(hwnd);
  State from = state_of(*w);
  if (from == to) return false;
  if (from == State::Minimized && !SendMessageA(hwnd, WM_QUERYOPEN, 0, 0)) return false;
  // WM_QUERYOPEN runs foreign code that may destroy the window, so it is looked up again.
  w = find_window(hwnd);
  if (!w) return false;
  // The normal rectangle is saved only when leaving the normal state. Going from minimised to
  // maximised therefore keeps the rectangle saved before the first change.
  if (from == State::Normal) w->normal_rect = w->window_rect;
  if (to == State::Minimized) w->restore_to_maximized = from == State::Maximized;
  // A restore of a minimised window that was maximised before it was minimised goes back to
  // maximised, but only when the caller allows it (SW_RESTORE does).
  if (to == State::Normal && from == State::Minimized && restore_may_maximize && w->restore_to_maximized)
    to = State::Maximized;
  w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
  switch (to) {
    case State::Minimized:
      w->style |= WS_MINIMIZE;
      *rect = minimized_rect(*w);
      break;
    case State::Maximized:
      w->style |= WS_MAXIMIZE;
      w->restore_to_maximized = false;
      *rect = maximized_rect(hwnd);
      break;
    case State::Normal:
      w->restore_to_maximized = false;
      *rect = w->normal_rect;
      break;
  }
  *swp |= SWP_FRAMECHANGED | SWP_STATECHANGED;
  return true;
}

}  // namespace

// Puts the window minimised or maximised without activation or z-order change. Nothing moves if it
// is already in that state or the change is refused.
void set_initial_state(HWND hwnd, bool minimize) {
  RECT rect{};
  UINT swp = SWP_NOZORDER | SWP_NOACTIVATE;
  if (!change_state(hwnd, minimize ? State::Minimized : State::Maximized, false, &rect, &swp)) return;
  set_window_pos(hwnd, HWND{}, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, swp);
}

}  // namespace platform::user

using namespace platform::user;

// Returns whether the window was visible before. Only the owner thread may call it. Commands
// outside SW_HIDE..SW_MAX are rejected.
PLATFORM_API BOOL ShowWindow(HWND hWnd, int nCmdShow) {
  Window* w = get_user_window(hWnd);
  if (!w) return FALSE;
  if (nCmdShow < SW_HIDE || nCmdShow > SW_MAX) {
    SetLastError(ERROR_INVALID_SHOWWIN_COMMAND);
    return FALSE;
  }
  if (w->thread_id != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  bool was_visible = w->style & WS_VISIBLE;
  bool child = w->style & WS_CHILD;
  UINT swp = SWP_NOSIZE | SWP_NOMOVE;
  bool activate = false;
  bool show = true;
  // The target state starts as the current one, so SW_SHOW and SW_SHOWNA leave a minimised or
  // maximised window in that state.
  State to = state_of(*w);
  bool restore_may_maximize = false;
  switch (nCmdShow) {
    case SW_HIDE:
      // Hiding a window that is already hidden does nothing and returns FALSE.
      if (!was_visible) return FALSE;
      show = false;
      break;
    case SW_SHOWMINIMIZED:
      to = State::Minimized;
      activate = true;
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE: to = State::Minimized; break;
    case SW_SHOWMAXIMIZED:
      to = State::Maximized;
      activate = true;
      break;
    case SW_SHOWNA: break;
    case SW_SHOW: activate = true; break;
    case SW_SHOWNOACTIVATE: to = State::Normal; break;
    case SW_RESTORE:
      to = State::Normal;
      restore_may_maximize = true;
      activate = true;
      break;
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
      to = State::Normal;
      activate = true;
      break;
  }
  // WM_SHOWWINDOW goes out only when visibility actually changes. Its handler may destroy the
  // window, so the window is looked up again.
  if (show != was_visible) {
    SendMessageA(hWnd, WM_SHOWWINDOW, show, 0);
    w = find_window(hWnd);
    if (!w) return was_visible;
  }
  RECT rect = w->window_rect;
  // State changes only when showing: hiding keeps the minimised or maximised state. When the state
  // does change, the new rectangle is applied by clearing SWP_NOSIZE and SWP_NOMOVE.
  if (show && change_state(hWnd, to, restore_may_maximize, &rect, &swp)) swp &= ~(SWP_NOSIZE | SWP_NOMOVE);
  w = find_window(hWnd);
  if (!w) return was_visible;
  if (show) swp |= SWP_SHOWWINDOW;
  else swp |= SWP_HIDEWINDOW;
  // Child windows and non-activating commands neither activate nor reorder.
  if (child || !activate) swp |= SWP_NOACTIVATE | SWP_NOZORDER;
  // Read before positioning, because set_window_pos sends messages that may change or destroy the
  // window.
  bool minimized = w->style & WS_MINIMIZE;
  set_window_pos(hWnd, HWND_TOP, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, swp);
  if (!IsWindow(hWnd)) return was_visible;
  // A minimised window gives the activation away, unless it was asked to keep it.
  if (minimized && nCmdShow != SW_SHOWMINIMIZED && !child && GetActiveWindow() == hWnd) activate_other_window(hWnd);
  return was_visible;
}

// Visible only if the window and every ancestor up to the root, the root included, have
// WS_VISIBLE. A parent that cannot be found ends the walk with FALSE.
PLATFORM_API BOOL IsWindowVisible(HWND hWnd) {
  if (is_remote_window(hWnd)) {
    auto info = remote_window_info(hWnd);
    return info && (info->style & WS_VISIBLE);
  }
  UserLock lock(user_mutex());
  Window* w = find_window(hWnd);
  if (!w) return FALSE;
  for (; w && !w->is_root; w = find_window(w->parent))
    if (!(w->style & WS_VISIBLE)) return FALSE;
  return w != nullptr && (w->style & WS_VISIBLE);
}

PLATFORM_API BOOL IsIconic(HWND hWnd) {
  if (is_remote_window(hWnd)) {
    auto info = remote_window_info(hWnd);
    return info && (info->style & WS_MINIMIZE);
  }
  Window* w = find_window(hWnd);
  return w && (w->style & WS_MINIMIZE);
}

PLATFORM_API BOOL IsZoomed(HWND hWnd) {
  if (is_remote_window(hWnd)) {
    auto info = remote_window_info(hWnd);
    return info && (info->style & WS_MAXIMIZE);
  }
  Window* w = find_window(hWnd);
  return w && (w->style & WS_MAXIMIZE);
}

// An unknown handle counts as not enabled.
PLATFORM_API BOOL IsWindowEnabled(HWND hWnd) {
  Window* w = get_window(hWnd);
  return w && !(w->style & WS_DISABLED);
}

// Returns the previous disabled state. When disabling, WM_CANCELMODE goes out first, then the
// style bit is set and focus inside the window is dropped, and WM_ENABLE FALSE goes out last. When
// enabling, the bit is cleared before WM_ENABLE TRUE is sent.
PLATFORM_API BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
  Window* w = get_user_window(hWnd);
  if (!w) return FALSE;
  bool was_disabled = w->style & WS_DISABLED;
  if (bEnable && was_disabled) {
    w->style &= ~WS_DISABLED;
    SendMessageA(hWnd, WM_ENABLE, TRUE, 0);
  } else if (!bEnable && !was_disabled) {
    SendMessageA(hWnd, WM_CANCELMODE, 0, 0);
    w = find_window(hWnd);
    if (!w) return FALSE;
    w->style |= WS_DISABLED;
    // A disabled window takes no input: the focus leaves it.
    HWND focus = GetFocus();
    if (focus && is_self_or_descendant(hWnd, focus)) SetFocus(HWND{});
    SendMessageA(hWnd, WM_ENABLE, FALSE, 0);
  }
  // The windows it owns are modal while it is disabled.
  if (bool(bEnable) == was_disabled)
    if (Window* changed = find_window(hWnd); changed && changed->display_id) sync_display_relations(*changed);
  return was_disabled;
}

namespace {

// Placement coordinates of top-level windows that are not tool windows are relative to the work
// area. Example: with a work area top of 40, a window at y 140 is reported at y 100.
POINT work_origin_for(const Window& w) {
  if ((w.style & WS_CHILD) || (w.ex_style & WS_EX_TOOLWINDOW)) return POINT{0, 0};
  RECT work = display().work_area();
  return POINT{work.left, work.top};
}

}  // namespace

// wp->length must equal sizeof(WINDOWPLACEMENT). A minimised or maximised window reports its saved
// normal rectangle rather than its current one.
PLATFORM_API BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* wp) {
  Window* w = get_window(hWnd);
  if (!w) return FALSE;
  if (!wp || wp->length != sizeof(WINDOWPLACEMENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  wp->flags = w->restore_to_maximized ? WPF_RESTORETOMAXIMIZED : 0;
  if (w->style & WS_MINIMIZE) wp->showCmd = SW_SHOWMINIMIZED;
  else if (w->style & WS_MAXIMIZE) wp->showCmd = SW_SHOWMAXIMIZED;
  else wp->showCmd = SW_SHOWNORMAL;
  wp->ptMinPosition = w->min_position;
  wp->ptMaxPosition = w->max_position;
  RECT normal = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->normal_rect : w->window_rect;
  POINT origin = work_origin_for(*w);
  OffsetRect(&normal, -origin.x, -origin.y);
  wp->rcNormalPosition = normal;
  return TRUE;
}

// The normal rectangle is converted back from work-area coordinates and applied at once only to a
// window in the normal state. The minimum position changes only with WPF_SETMINPOSITION; the
// maximum position always changes. ShowWindow then applies showCmd.
PLATFORM_API BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* wp) {
  Window* w = get_user_window(hWnd);
  if (!w) return FALSE;
  // showCmd is unsigned, so the one bound also rejects values that would be negative as an int.
  if (!wp || wp->length != sizeof(WINDOWPLACEMENT) || wp->showCmd > SW_MAX) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  POINT origin = work_origin_for(*w);
  RECT normal = wp->rcNormalPosition;
  OffsetRect(&normal, origin.x, origin.y);
  w->normal_rect = normal;
  if (wp->flags & WPF_SETMINPOSITION) w->min_position = wp->ptMinPosition;
  w->max_position = wp->ptMaxPosition;
  if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE)))
    set_window_pos(hWnd, HWND{}, normal.left, normal.top, normal.right - normal.left, normal.bottom - normal.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  w = find_window(hWnd);
  if (!w) return FALSE;
  // If the window is already minimised, ShowWindow leaves restore_to_maximized alone, so it is set
  // here from the flag.
  if (wp->showCmd == SW_SHOWMINIMIZED || wp->showCmd == SW_MINIMIZE || wp->showCmd == SW_SHOWMINNOACTIVE)
    w->restore_to_maximized = (wp->flags & WPF_RESTORETOMAXIMIZED) != 0;
  ShowWindow(hWnd, static_cast<int>(wp->showCmd));
  // Minimising from another state resets restore_to_maximized inside change_state, so the flag is
  // applied again afterwards.
  if ((w = find_window(hWnd)) && (w->style & WS_MINIMIZE) && (wp->flags & WPF_RESTORETOMAXIMIZED))
    w->restore_to_maximized = true;
  return TRUE;
}
