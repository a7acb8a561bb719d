// Region objects.
#include <algorithm>
#include "gdi/error.h"
#include "gdi/objects.h"
#include "winerror.h"

using namespace platform;
using namespace platform::gdi;

namespace {

// Puts corners in order, so CreateRectRgn(10, 10, 0, 0) and CreateRectRgn(0, 0, 10, 10) both give
// {0, 0, 10, 10}.
RECT ordered(int x1, int y1, int x2, int y2) {
  return RECT{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// Moves the region into a new object in the table; a null handle from add_object is reported as
// out of memory.
HRGN add_region(Region r) {
  auto object = std::make_unique<RegionObject>();
  object->region = std::move(r);
  HRGN h = static_cast<HRGN>(add_object(std::move(object)));
  if (!h) set_error(ERROR_NOT_ENOUGH_MEMORY);
  return h;
}

}  // namespace

HRGN CreateRectRgn(int x1, int y1, int x2, int y2) { return add_region(Region(ordered(x1, y1, x2, y2))); }

HRGN CreateRectRgnIndirect(const RECT* lprect) {
  if (!lprect) return nullptr;
  return CreateRectRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
}

HRGN CreateEllipticRgn(int x1, int y1, int x2, int y2) { return add_region(Region::ellipse(ordered(x1, y1, x2, y2))); }

HRGN CreateEllipticRgnIndirect(const RECT* lprect) {
  if (!lprect) return nullptr;
  return CreateEllipticRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
}

int CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode) {
  RegionObject* dst = find_region(hrgnDst);
  RegionObject* a = find_region(hrgnSrc1);
  // For RGN_COPY the second handle is never looked up, so it may be null or invalid.
  RegionObject* b = iMode == RGN_COPY ? a : find_region(hrgnSrc2);
  if (!dst || !a || !b || iMode < RGN_AND || iMode > RGN_COPY) {
    set_error(ERROR_INVALID_PARAMETER);
    return ERROR;
  }
  // dst may also be one of the sources, because combine returns a complete new region before dst's
  // region is replaced.
  dst->region = Region::combine(a->region, b->region, iMode);
  return dst->region.kind();
}

BOOL SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom) {
  RegionObject* r = find_region(hrgn);
  if (!r) return FALSE;
  r->region = Region(ordered(left, top, right, bottom));
  return TRUE;
}

int OffsetRgn(HRGN hrgn, int x, int y) {
  RegionObject* r = find_region(hrgn);
  if (!r) return ERROR;
  r->region.offset(x, y);
  // Returns the kind after the shift; ERROR comes only from an unknown handle.
  return r->region.kind();
}

BOOL PtInRegion(HRGN hrgn, int x, int y) {
  RegionObject* r = find_region(hrgn);
  return r && r->region.contains(x, y);
}

BOOL RectInRegion(HRGN hrgn, const RECT* lprect) {
  RegionObject* r = find_region(hrgn);
  if (!r || !lprect) return FALSE;
  // The rectangle is ordered first, so swapped corners test the same area.
  return r->region.intersects(ordered(lprect->left, lprect->top, lprect->right, lprect->bottom));
}

int GetRgnBox(HRGN hrgn, LPRECT lprc) {
  RegionObject* r = find_region(hrgn);
  if (!r || !lprc) return ERROR;
  *lprc = r->region.box();
  return r->region.kind();
}

BOOL EqualRgn(HRGN hrgn1, HRGN hrgn2) {
  RegionObject* a = find_region(hrgn1);
  RegionObject* b = find_region(hrgn2);
  if (!a || !b) return ERROR;
  return a->region == b->region;
}
