// 3D edges and focus rectangles in the classic system colours.
#include "gdi/edge.h"

#include <algorithm>

#include "gdi/glyph.h"
#include "gdi/syscolors.h"
#include "winuser_draw.h"

namespace platform::gdi {

namespace {

// The colours of one ring: top_left paints the top and left sides, bottom_right the bottom and
// right.
struct RingColours {
  COLORREF top_left;
  COLORREF bottom_right;
};

// BF_MONO wins over BF_FLAT, and both over raised or sunken. A raised outer ring is light at
// top-left and dark shadow at bottom-right; BF_SOFT picks the lighter or darker variant.
RingColours outer_colours(UINT edge, UINT flags) {
  if (flags & BF_MONO) return {sys_color(COLOR_WINDOWFRAME), sys_color(COLOR_WINDOWFRAME)};
  if (flags & BF_FLAT) return {sys_color(COLOR_3DSHADOW), sys_color(COLOR_3DSHADOW)};
  if (edge & BDR_RAISEDOUTER)
    return {sys_color((flags & BF_SOFT) ? COLOR_3DHILIGHT : COLOR_3DLIGHT), sys_color(COLOR_3DDKSHADOW)};
  return {sys_color((flags & BF_SOFT) ? COLOR_3DDKSHADOW : COLOR_3DSHADOW), sys_color(COLOR_3DHILIGHT)};
}

// Same precedence as the outer ring, with the inner ring's colours for raised and sunken.
RingColours inner_colours(UINT edge, UINT flags) {
  if (flags & BF_MONO) return {sys_color(COLOR_WINDOW), sys_color(COLOR_WINDOW)};
  if (flags & BF_FLAT) return {sys_color(COLOR_3DFACE), sys_color(COLOR_3DFACE)};
  if (edge & BDR_RAISEDINNER)
    return {sys_color((flags & BF_SOFT) ? COLOR_3DLIGHT : COLOR_3DHILIGHT), sys_color(COLOR_3DSHADOW)};
  return {sys_color((flags & BF_SOFT) ? COLOR_3DSHADOW : COLOR_3DDKSHADOW), sys_color(COLOR_3DLIGHT)};
}

// One ring one pixel wide; the bottom-right colour owns the top-right and bottom-left corners.
void draw_ring(const Target& t, RECT& r, RingColours c, UINT flags) {
  // An empty rectangle draws nothing and leaves r as it is.
  if (r.right <= r.left || r.bottom <= r.top) return;
  if (flags & BF_TOP)
    fill_solid(t, RECT{r.left, r.top, (flags & BF_RIGHT) ? r.right - 1 : r.right, r.top + 1}, c.top_left);
  if (flags & BF_LEFT)
    fill_solid(t, RECT{r.left, r.top, r.left + 1, (flags & BF_BOTTOM) ? r.bottom - 1 : r.bottom}, c.top_left);
  if (flags & BF_BOTTOM) fill_solid(t, RECT{r.left, r.bottom - 1, r.right, r.bottom}, c.bottom_right);
  if (flags & BF_RIGHT) fill_solid(t, RECT{r.right - 1, r.top, r.right, r.bottom}, c.bottom_right);
  // Each drawn side moves r in by one, so an inner ring drawn next lands inside this one; this is
  // also the inside that BF_ADJUST reports.
  if (flags & BF_LEFT) ++r.left;
  if (flags & BF_TOP) ++r.top;
  if (flags & BF_RIGHT) --r.right;
  if (flags & BF_BOTTOM) --r.bottom;
}

void draw_diagonal(const Target& t, const RECT& r, UINT edge, UINT flags) {
  // A line corner to corner in the outer ring's bottom-right (or top-left) colour.
  RingColours c = outer_colours(edge, flags);
  // The bottom-right colour only when both BF_BOTTOM and BF_RIGHT are set.
  COLORREF colour = (flags & (BF_BOTTOM | BF_RIGHT)) == (BF_BOTTOM | BF_RIGHT) ? c.bottom_right : c.top_left;
  int w = r.right - r.left, h = r.bottom - r.top;
  // The line stops at the shorter side: a 10 by 4 rectangle gets 4 pixels.
  int n = std::min(w, h);
  // Rising lines start at the bottom-left corner and climb one pixel up for each pixel right.
  bool rising =
      (flags & (BF_TOP | BF_RIGHT)) == (BF_TOP | BF_RIGHT) || (flags & (BF_BOTTOM | BF_LEFT)) == (BF_BOTTOM | BF_LEFT);
  for (int i = 0; i < n; ++i) {
    int x = r.left + i, y = rising ? r.bottom - 1 - i : r.top + i;
    fill_solid(t, RECT{x, y, x + 1, y + 1}, colour);
  }
}

}  // namespace

void draw_edge(const Target& t, RECT& r, UINT edge, UINT flags) {
  if (flags & BF_DIAGONAL) {
    draw_diagonal(t, r, edge, flags);
    return;
  }
  if (edge & BDR_OUTER) draw_ring(t, r, outer_colours(edge, flags), flags);
  if (edge & BDR_INNER) draw_ring(t, r, inner_colours(edge, flags), flags);
  // r has already been shrunk by the rings, so the middle fill covers only the inside.
  if (flags & BF_MIDDLE) fill_solid(t, r, sys_color((flags & BF_MONO) ? COLOR_WINDOW : COLOR_3DFACE));
}

}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

BOOL DrawEdge(HDC hdc, LPRECT qrc, UINT edge, UINT grfFlags) {
  Dc* dc = find_dc(hdc);
  if (!dc || !qrc) return FALSE;
  Target t(*dc);
  RECT r = t.to_surface(*qrc);
  draw_edge(t, r, edge, grfFlags);
  if (grfFlags & BF_ADJUST) *qrc = RECT{r.left - t.dx(), r.top - t.dy(), r.right - t.dx(), r.bottom - t.dy()};
  return TRUE;
}

BOOL DrawFocusRect(HDC hDC, const RECT* lprc) {
  Dc* dc = find_dc(hDC);
  if (!dc || !lprc) return FALSE;
  // An empty rectangle succeeds without drawing.
  if (lprc->right <= lprc->left || lprc->bottom <= lprc->top) return TRUE;
  Target t(*dc);
  if (!t.ok()) return TRUE;
  RECT r = t.to_surface(*lprc);
  POINT o = t.device_origin();
  // Every other pixel of the border is inverted, so drawing it twice takes it away again.
  auto dot = [&](LONG x, LONG y) {
    // Parity is taken from the device origin, so repeated calls hit the same pixels and the second
    // inversion cancels the first.
    if (((x - o.x) + (y - o.y)) & 1) return;
    if (!t.clip().contains(int(x), int(y))) return;
    Pixel d = t.view().get(int(x), int(y));
    t.view().put(int(x), int(y), ~d & kColourBits);
  };
  for (LONG x = r.left; x < r.right; ++x) {
    dot(x, r.top);
    // The bottom row is drawn only when taller than one row; otherwise the same pixels would be
    // inverted twice and cancel out.
    if (r.bottom - 1 > r.top) dot(x, r.bottom - 1);
  }
  // The sides skip the top and bottom rows, whose corners are already done.
  for (LONG y = r.top + 1; y < r.bottom - 1; ++y) {
    dot(r.left, y);
    if (r.right - 1 > r.left) dot(r.right - 1, y);
  }
  return TRUE;
}
