// InvalidateRect, ValidateRect, GetUpdateRect, UpdateWindow, LockWindowUpdate.
#include "user/paint_state.h"

#include <algorithm>

#include "user/message_loop.h"
#include "user/send_message.h"
#include "user/thread_state.h"
#include "user/window_tree.h"
#include "winbase.h"

namespace platform::user {
namespace {

// The window whose drawing LockWindowUpdate holds back; one in the process at a time.
HWND g_locked_window{};

RECT client_area(const Window& w) {
  return RECT{0, 0, w.client_rect.right - w.client_rect.left, w.client_rect.bottom - w.client_rect.top};
}

bool ancestors_visible(const Window& w) {
  UserLock lock(user_mutex());
  for (const Window* p = &w; p; p = find_window(p->parent)) {
    if (p->is_root) return true;
    if (!(p->style & WS_VISIBLE)) return false;
  }
  return true;
}

bool locked(const Window& w) {
  return g_locked_window && is_self_or_descendant(g_locked_window, w.handle);
}

}  // namespace

void invalidate_window(Window& w, const RECT* rect, bool erase) {
  RECT area = client_area(w);
  RECT add = area;
  if (rect && !IntersectRect(&add, rect, &area)) return;
  if (IsRectEmpty(&add)) return;
  if (w.paint.needs_paint) UnionRect(&w.paint.update, &w.paint.update, &add);
  else w.paint.update = add;
  w.paint.needs_paint = true;
  if (erase) w.paint.erase = true;
}

void validate_window(Window& w, const RECT* rect) {
  if (!w.paint.needs_paint) return;
  if (rect) {
    RECT rest;
    if (!SubtractRect(&rest, &w.paint.update, rect)) {
      w.paint = PaintState{};
      return;
    }
    w.paint.update = rest;
    return;
  }
  w.paint = PaintState{};
}

bool window_wants_paint(const Window& w) {
  return (w.paint.needs_paint || w.paint.internal_paint) && ancestors_visible(w) && !locked(w);
}

bool take_erase_flag(Window& w) {
  bool erase = w.paint.erase;
  w.paint.erase = false;
  return erase;
}

HWND find_window_to_paint(HWND filter) {
  DWORD me = GetCurrentThreadId();
  HWND roots[] = {GetDesktopWindow(), message_root()->handle};
  for (HWND root : roots) {
    for (HWND h : descendants_of(root)) {
      Window* w = find_window(h);
      if (!w || w->thread_id != me || !window_wants_paint(*w)) continue;
      if (message_matches_window_filter(h, filter)) return h;
    }
  }
  return HWND{};
}

}  // namespace platform::user

using namespace platform::user;

PLATFORM_API BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
  if (!hWnd) {
    // No window: every window of the process is redrawn.
    std::vector<HWND> all = descendants_of(GetDesktopWindow());
    for (HWND h : all)
      if (Window* w = find_window(h)) invalidate_window(*w, nullptr, bErase);
    return TRUE;
  }
  Window* w = get_window(hWnd);
  if (!w) return FALSE;
  if (w->is_root) {
    for (HWND h : descendants_of(hWnd))
      if (Window* c = find_window(h)) invalidate_window(*c, nullptr, bErase);
    return TRUE;
  }
  invalidate_window(*w, lpRect, bErase);
  if (w->queue) w->queue->wake();
  return TRUE;
}

PLATFORM_API BOOL ValidateRect(HWND hWnd, const RECT* lpRect) {
  if (!hWnd) return InvalidateRect(HWND{}, nullptr, TRUE);
  Window* w = get_window(hWnd);
  if (!w) return FALSE;
  validate_window(*w, lpRect);
  return TRUE;
}

PLATFORM_API BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase) {
  Window* w = get_window(hWnd);
  if (!w) return FALSE;
  bool any = w->paint.needs_paint && !IsRectEmpty(&w->paint.update);
  if (lpRect) *lpRect = any ? w->paint.update : RECT{};
  if (any && bErase && w->paint.erase) {
    w->paint.erase = false;
    SendMessageA(hWnd, WM_ERASEBKGND, 0, 0);
  }
  return any;
}

PLATFORM_API BOOL UpdateWindow(HWND hWnd) {
  Window* w = get_window(hWnd);
  if (!w) return FALSE;
  if (window_wants_paint(*w)) SendMessageA(hWnd, WM_PAINT, 0, 0);
  return TRUE;
}

PLATFORM_API BOOL LockWindowUpdate(HWND hWndLock) {
  if (!hWndLock) {
    HWND was = g_locked_window;
    g_locked_window = HWND{};
    // What was held back is drawn now.
    if (Window* w = find_window(was)) {
      for (HWND h : descendants_of(was))
        if (Window* c = find_window(h)) invalidate_window(*c, nullptr, true);
      invalidate_window(*w, nullptr, true);
    }
    return TRUE;
  }
  if (!get_window(hWndLock)) return FALSE;
  if (g_locked_window && IsWindow(g_locked_window)) {
    SetLastError(ERROR_SCREEN_ALREADY_LOCKED);
    return FALSE;
  }
  g_locked_window = hWndLock;
  return TRUE;
}
