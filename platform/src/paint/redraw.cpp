// RedrawWindow and the functions made of it: InvalidateRect, InvalidateRgn, ValidateRect,
// ValidateRgn, UpdateWindow, GetUpdateRect, GetUpdateRgn, ExcludeUpdateRgn.
#include <optional>

#include "gdi/objects.h"
#include "paint/window_dc.h"
#include "user/paint_state.h"
#include "user/send_message.h"
#include "user/window.h"
#include "user/window_tree.h"
#include "winbase.h"

namespace platform::paint {
namespace {

using gdi::Region;
using user::Window;

bool children_included(const Window& w, UINT flags) {
  return (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w.style & WS_CLIPCHILDREN));
}

// The windows RDW_UPDATENOW and RDW_ERASENOW reach: the window, then its children, the bottom
// one first so that what overlaps ends up as the z-order says.
void affected_windows(HWND hwnd, UINT flags, std::vector<HWND>& out) {
  Window* w = user::find_window(hwnd);
  if (!w) return;
  out.push_back(hwnd);
  if (!children_included(*w, flags)) return;
  std::vector<HWND> children = user::children_of(hwnd);
  // children_of lists the top child first (siblings_above in visible_region.cpp reads it that
  // way), so walking it backwards puts the bottom child ahead of the ones that overlap it, and
  // each child brings its own children before the next sibling.
  for (auto it = children.rbegin(); it != children.rend(); ++it) affected_windows(*it, flags, out);
}

void erase_now(HWND hwnd) {
  Window* w = user::find_window(hwnd);
  if (!w || !user::window_wants_paint(*w)) return;
  // The frame is drawn before the background; a wParam of 1 asks paint_nonclient for the whole
  // frame.
  if (w->paint.frame) {
    w->paint.frame = false;
    SendMessageA(hwnd, WM_NCPAINT, 1, 0);
    // The WM_NCPAINT handler may have destroyed the window, so the pointer is looked up again
    // before it is used.
    if (!(w = user::find_window(hwnd))) return;
  }
  if (!w->paint.erase || w->paint.update.empty()) return;
  // The DC is clipped to the pending update, so erasing touches only what is waiting to be
  // painted.
  WindowDcRequest request(style_clip_flags(*w));
  request.intersect = w->paint.update;
  HDC hdc = make_window_dc(hwnd, request);
  if (!hdc) return;
  // A window that does not erase stays marked: BeginPaint then reports fErase.
  bool erased = SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) != 0;
  release_window_dc(hdc);
  if (erased)
    if (Window* again = user::find_window(hwnd)) again->paint.erase = false;
}

void update_now(HWND hwnd) {
  Window* w = user::find_window(hwnd);
  // WM_PAINT is sent at once rather than queued, and only to windows that window_wants_paint says
  // have something to paint.
  if (w && user::window_wants_paint(*w)) SendMessageA(hwnd, WM_PAINT, 0, 0);
}

// Tells three cases apart: a null handle gives no region and no error, so the whole window is
// meant; an unknown handle sets *bad; a known one gives its region by value.
std::optional<Region> region_of(HRGN hrgn, bool* bad) {
  *bad = false;
  if (!hrgn) return std::nullopt;
  gdi::RegionObject* r = gdi::find_region(hrgn);
  if (!r) {
    *bad = true;
    return std::nullopt;
  }
  return r->region;
}

// Every top-level window of the process, for the desktop and for a null window.
void redraw_all(UINT flags) {
  // RDW_ALLCHILDREN is added so that each top-level window passes its flags down its whole tree.
  for (HWND h : user::children_of(GetDesktopWindow())) RedrawWindow(h, nullptr, nullptr, flags | RDW_ALLCHILDREN);
}

}  // namespace
}  // namespace platform::paint

using namespace platform;
using namespace platform::paint;
using platform::gdi::Region;

PLATFORM_API BOOL RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN hrgnUpdate, UINT flags) {
  if (!hWnd) hWnd = GetDesktopWindow();
  user::Window* w = user::get_window(hWnd);
  if (!w) return FALSE;
  // The root window keeps no update of its own; it succeeds either way, but only RDW_ALLCHILDREN
  // reaches the top-level windows.
  if (w->is_root) {
    if (flags & RDW_ALLCHILDREN) redraw_all(flags);
    return TRUE;
  }
  bool bad = false;
  std::optional<Region> area = region_of(hrgnUpdate, &bad);
  if (bad) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // A region handle wins over the rectangle when both are given; with neither, update_area gets
  // null and covers the whole window.
  if (!area && lprcUpdate) area = Region(*lprcUpdate);
  user::update_area(*w, area ? &*area : nullptr, flags);
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
    std::vector<HWND> windows;
    affected_windows(hWnd, flags, windows);
    for (HWND h : windows) {
      // When both RDW_UPDATENOW and RDW_ERASENOW are set, only WM_PAINT is sent.
      if (flags & RDW_UPDATENOW) update_now(h);
      else erase_now(h);
    }
  }
  return TRUE;
}

PLATFORM_API BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
  UINT flags = RDW_INVALIDATE | (bErase ? RDW_ERASE : 0);
  if (!hWnd || hWnd == GetDesktopWindow()) {
    // Everything is drawn again, frames included.
    redraw_all(flags | RDW_FRAME | (hWnd ? 0 : RDW_ERASENOW));
    return TRUE;
  }
  return RedrawWindow(hWnd, lpRect, nullptr, flags);
}

PLATFORM_API BOOL InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase) {
  // A null window takes the InvalidateRect path, so hRgn plays no part there.
  if (!hWnd) return InvalidateRect(hWnd, nullptr, bErase);
  return RedrawWindow(hWnd, nullptr, hRgn, RDW_INVALIDATE | (bErase ? RDW_ERASE : 0));
}

PLATFORM_API BOOL ValidateRect(HWND hWnd, const RECT* lpRect) {
  // A null window does not validate anything; it redraws everything with erasing, as
  // InvalidateRect(NULL, NULL, TRUE) does.
  if (!hWnd) return InvalidateRect(HWND{}, nullptr, TRUE);
  return RedrawWindow(hWnd, lpRect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

PLATFORM_API BOOL ValidateRgn(HWND hWnd, HRGN hRgn) {
  if (!hWnd) return InvalidateRect(HWND{}, nullptr, TRUE);
  return RedrawWindow(hWnd, nullptr, hRgn, RDW_VALIDATE | RDW_NOCHILDREN);
}

PLATFORM_API BOOL UpdateWindow(HWND hWnd) {
  // Unlike RedrawWindow, a null handle is refused here rather than taken as the desktop.
  if (!user::get_window(hWnd)) return FALSE;
  return RedrawWindow(hWnd, nullptr, nullptr, RDW_UPDATENOW);
}

PLATFORM_API BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase) {
  user::Window* w = user::get_window(hWnd);
  if (!w) return FALSE;
  bool any = !w->paint.update.empty();
  // The box of an empty update is written too, so lpRect is filled even when FALSE is returned.
  if (lpRect) *lpRect = w->paint.update.box();
  if (any && bErase) erase_now(hWnd);
  return any;
}

PLATFORM_API int GetUpdateRgn(HWND hWnd, HRGN hRgn, BOOL bErase) {
  user::Window* w = user::get_window(hWnd);
  gdi::RegionObject* out = gdi::find_region(hRgn);
  if (!w || !out) return ERROR;
  // The caller's region object receives a copy of the whole update, and the return value is that
  // region's kind.
  out->region = w->paint.update;
  int kind = out->region.kind();
  if (kind != NULLREGION && bErase) erase_now(hWnd);
  return kind;
}

PLATFORM_API int ExcludeUpdateRgn(HDC hDC, HWND hWnd) {
  user::Window* w = user::get_window(hWnd);
  if (!w) return ERROR;
  // A temporary region object carries the update into ExtSelectClipRgn, where RGN_DIFF takes it
  // out of the DC's clip; the object is deleted once that is done.
  HRGN update = CreateRectRgn(0, 0, 0, 0);
  gdi::RegionObject* r = gdi::find_region(update);
  if (!r) return ERROR;
  r->region = w->paint.update;
  int kind = ExtSelectClipRgn(hDC, update, RGN_DIFF);
  DeleteObject(update);
  return kind;
}
