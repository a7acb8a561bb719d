// Where menus open: TrackPopupMenu's alignment and excluded rectangle, submenus beside their
// item, a bar item's popup below it, always inside the screen.
#include "menu/menu_placement.h"

#include <algorithm>

#include "menu/menu_draw.h"

namespace platform::menu {
namespace {

constexpr int kSubmenuOverlap = kPopupBorder;

RECT screen_area() { return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

bool overlaps(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Keeps a span [start, start + size) inside [lo, hi): flipped to end at `flip_end` when it runs
// over the far side and there is room there, otherwise shifted inside.
int fit_span(int start, int size, int lo, int hi, int flip_end, bool may_flip) {
  if (start + size > hi) start = (may_flip && flip_end - size >= lo) ? flip_end - size : hi - size;
  return std::max(start, lo);
}

}  // namespace

POINT place_popup(POINT at, UINT flags, const RECT* exclude, SIZE size) {
  RECT screen = screen_area();
  int x = at.x, y = at.y;
  if (flags & TPM_CENTERALIGN) x -= size.cx / 2;
  else if (flags & TPM_RIGHTALIGN) x -= size.cx;
  if (flags & TPM_VCENTERALIGN) y -= size.cy / 2;
  else if (flags & TPM_BOTTOMALIGN) y -= size.cy;
  RECT menu{x, y, x + size.cx, y + size.cy};
  if (exclude && overlaps(menu, *exclude)) {
    const RECT& ex = *exclude;
    if (flags & TPM_VERTICAL) {
      if (ex.bottom + size.cy <= screen.bottom) y = ex.bottom;
      else if (ex.top - size.cy >= screen.top) y = ex.top - size.cy;
      else y = (screen.bottom - ex.bottom >= ex.top - screen.top) ? ex.bottom : ex.top - size.cy;
      x = fit_span(x, size.cx, screen.left, screen.right, 0, false);
      y = std::clamp<int>(y, screen.top, std::max<int>(screen.top, screen.bottom - size.cy));
    } else {
      if (ex.right + size.cx <= screen.right) x = ex.right;
      else if (ex.left - size.cx >= screen.left) x = ex.left - size.cx;
      else x = (screen.right - ex.right >= ex.left - screen.left) ? ex.right : ex.left - size.cx;
      y = fit_span(y, size.cy, screen.top, screen.bottom, 0, false);
      x = std::clamp<int>(x, screen.left, std::max<int>(screen.left, screen.right - size.cx));
    }
    return POINT{x, y};
  }
  // Without a rectangle to keep clear, a menu that runs over an edge opens to the other side of
  // the point when there is room there.
  x = fit_span(x, size.cx, screen.left, screen.right, at.x, true);
  y = fit_span(y, size.cy, screen.top, screen.bottom, at.y, true);
  return POINT{x, y};
}

// Where a submenu opens: beside its item, to the right when it fits, else to the left.
POINT place_submenu(const RECT& item, const RECT& parent, SIZE size) {
  RECT screen = screen_area();
  int x = parent.right - kSubmenuOverlap;
  if (x + size.cx > screen.right) x = parent.left - size.cx + kSubmenuOverlap;
  x = std::clamp<int>(x, screen.left, std::max<int>(screen.left, screen.right - size.cx));
  int y = item.top - kPopupBorder;
  if (y + size.cy > screen.bottom) y = screen.bottom - size.cy;
  return POINT{x, std::max<int>(y, screen.top)};
}

// Where a bar item's popup drops: below the item, above it when there is no room below.
POINT place_drop_down(const RECT& item, SIZE size) {
  RECT screen = screen_area();
  int y = item.bottom;
  if (y + size.cy > screen.bottom && item.top - size.cy >= screen.top) y = item.top - size.cy;
  int x = std::clamp<int>(item.left, screen.left, std::max<int>(screen.left, screen.right - size.cx));
  return POINT{x, std::max<int>(y, screen.top)};
}

}  // namespace platform::menu
