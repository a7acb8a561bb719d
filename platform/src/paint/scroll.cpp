// ScrollDC, ScrollWindowEx and ScrollWindow: pixels move within a DC, and what the move leaves
// uncovered is reported (and, for windows, invalidated).
#include "gdi/dc.h"
#include "gdi/objects.h"
#include "paint/window_dc.h"
#include "user/paint_state.h"
#include "user/window.h"
#include "user/window_tree.h"
#include "winbase.h"

namespace platform::paint {
namespace {

using gdi::Region;

// Moves the pixels of `scroll` (the DC's whole area when null) by (dx, dy) inside `clip` (no
// limit when null); returns the part of the affected area that no pixel moved into, in logical
// coordinates.
bool scroll_pixels(HDC hdc, int dx, int dy, const RECT* scroll, const RECT* clip, Region* uncovered) {
  gdi::Dc* dc = gdi::find_dc(hdc);
  if (!dc) return false;
  Region visible;
  POINT to_device{0, 0};
  {
    gdi::Target t(*dc);
    visible = t.clip();
    visible.offset(-t.dx(), -t.dy());  // surface pixels to logical coordinates
    to_device = POINT{t.dx() - t.device_origin().x, t.dy() - t.device_origin().y};
  }
  RECT whole = visible.box();
  RECT s = scroll ? *scroll : whole;
  Region affected = visible.intersected(s);
  if (clip) affected = affected.intersected(*clip);
  Region moved = visible.intersected(s);
  moved.offset(dx, dy);
  moved = Region::combine(moved, affected, RGN_AND);
  if (!moved.empty() && (dx || dy)) {
    // One transfer reads every source pixel before it writes, so overlapping moves are safe.
    int saved = SaveDC(hdc);
    HRGN limit = CreateRectRgn(0, 0, 0, 0);
    if (gdi::RegionObject* r = gdi::find_region(limit)) {
      r->region = moved;
      r->region.offset(to_device.x, to_device.y);
    }
    ExtSelectClipRgn(hdc, limit, RGN_AND);
    DeleteObject(limit);
    RECT box = moved.box();
    BitBlt(hdc, box.left, box.top, box.right - box.left, box.bottom - box.top, hdc, box.left - dx, box.top - dy,
           SRCCOPY);
    RestoreDC(hdc, saved);
  }
  *uncovered = (dx || dy) ? Region::combine(affected, moved, RGN_DIFF) : Region();
  return true;
}

void report(const Region& update, HRGN hrgn, LPRECT rect) {
  if (hrgn)
    if (gdi::RegionObject* r = gdi::find_region(hrgn)) r->region = update;
  if (rect) *rect = update.box();
}

}  // namespace
}  // namespace platform::paint

using namespace platform;
using namespace platform::paint;
using platform::gdi::Region;

PLATFORM_API BOOL ScrollDC(HDC hDC, int dx, int dy, const RECT* lprcScroll, const RECT* lprcClip, HRGN hrgnUpdate,
                           LPRECT lprcUpdate) {
  Region update;
  if (!scroll_pixels(hDC, dx, dy, lprcScroll, lprcClip, &update)) return FALSE;
  report(update, hrgnUpdate, lprcUpdate);
  return TRUE;
}

PLATFORM_API int ScrollWindowEx(HWND hWnd, int dx, int dy, const RECT* prcScroll, const RECT* prcClip, HRGN hrgnUpdate,
                                LPRECT prcUpdate, UINT flags) {
  user::Window* w = user::get_user_window(hWnd);
  if (!w) return ERROR;
  HDC hdc = make_window_dc(hWnd, WindowDcRequest(style_clip_flags(*w)));
  if (!hdc) return ERROR;
  Region update;
  bool ok = scroll_pixels(hdc, dx, dy, prcScroll, prcClip, &update);
  release_window_dc(hdc);
  if (!ok) return ERROR;
  if (!(w = user::find_window(hWnd))) return ERROR;
  // What was waiting to be painted in the scrolled part moves with the pixels.
  RECT client{0, 0, w->client_rect.right - w->client_rect.left, w->client_rect.bottom - w->client_rect.top};
  RECT s = prcScroll ? *prcScroll : client;
  Region pending = w->paint.update.intersected(s);
  if (!pending.empty() && (dx || dy)) {
    Region kept = Region::combine(w->paint.update, pending, RGN_DIFF);
    pending.offset(dx, dy);
    pending = pending.intersected(client);
    w->paint.update = Region::combine(kept, pending, RGN_OR);
  }
  if (flags & SW_SCROLLCHILDREN) {
    for (HWND child : user::children_of(hWnd)) {
      user::Window* c = user::find_window(child);
      if (!c) continue;
      RECT overlap;
      if (prcScroll && !IntersectRect(&overlap, prcScroll, &c->window_rect)) continue;
      SetWindowPos(child, nullptr, c->window_rect.left + dx, c->window_rect.top + dy, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  if ((flags & SW_INVALIDATE) && !update.empty())
    if ((w = user::find_window(hWnd)))
      user::update_area(*w, &update, RDW_INVALIDATE | ((flags & SW_ERASE) ? RDW_ERASE : 0));
  report(update, hrgnUpdate, prcUpdate);
  return update.kind();
}

PLATFORM_API BOOL ScrollWindow(HWND hWnd, int XAmount, int YAmount, const RECT* lpRect, const RECT* lpClipRect) {
  UINT flags = SW_INVALIDATE | SW_ERASE | (lpRect ? 0 : SW_SCROLLCHILDREN);
  return ScrollWindowEx(hWnd, XAmount, YAmount, lpRect, lpClipRect, nullptr, nullptr, flags) != ERROR;
}
