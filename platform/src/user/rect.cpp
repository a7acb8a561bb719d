// Rectangle helpers. A rectangle is empty when it has no width or no height.
#include <algorithm>

#include "winuser.h"

PLATFORM_API BOOL SetRect(LPRECT r, int xLeft, int yTop, int xRight, int yBottom) {
  // A null rectangle is left alone and FALSE is returned, as in the helpers below.
  if (!r) return FALSE;
  *r = RECT{xLeft, yTop, xRight, yBottom};
  return TRUE;
}

PLATFORM_API BOOL SetRectEmpty(LPRECT r) {
  if (!r) return FALSE;
  *r = RECT{};
  return TRUE;
}

PLATFORM_API BOOL CopyRect(LPRECT dst, const RECT* src) {
  if (!dst || !src) return FALSE;
  *dst = *src;
  return TRUE;
}

// Positive amounts grow each side and negative ones shrink it. Shrinking past the middle leaves
// left above right, which IsRectEmpty reports as empty.
PLATFORM_API BOOL InflateRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left -= dx;
  r->top -= dy;
  r->right += dx;
  r->bottom += dy;
  return TRUE;
}

PLATFORM_API BOOL OffsetRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
  return TRUE;
}

PLATFORM_API BOOL IsRectEmpty(const RECT* r) {
  // Null counts as empty, and so does a rectangle with no width even when it has height.
  return !r || r->left >= r->right || r->top >= r->bottom;
}

PLATFORM_API BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  // No overlap zeroes the destination and returns FALSE.
  if (IsRectEmpty(&r)) {
    *dst = RECT{};
    return FALSE;
  }
  *dst = r;
  return TRUE;
}

PLATFORM_API BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  // An empty input is ignored rather than stretching the union to its corner: unioning {0,0,0,0}
  // with {5,5,10,10} gives {5,5,10,10}.
  bool ea = IsRectEmpty(a), eb = IsRectEmpty(b);
  if (ea && eb) {
    *dst = RECT{};
    return FALSE;
  }
  if (ea) *dst = *b;
  else if (eb) *dst = *a;
  else
    *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
  return TRUE;
}

PLATFORM_API BOOL SubtractRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  RECT r = *a;
  RECT cut;
  // For a {0,0,10,10} and b {5,-2,20,20}, the cut {5,0,10,10} spans the full height at the right,
  // so the result is {0,0,5,10}. A cut in the middle leaves a unchanged.
  if (IntersectRect(&cut, a, b)) {
    // Only a cut that spans a whole side of the first rectangle leaves a rectangle.
    if (cut.top == r.top && cut.bottom == r.bottom) {
      if (cut.left == r.left) r.left = cut.right;
      else if (cut.right == r.right) r.right = cut.left;
    } else if (cut.left == r.left && cut.right == r.right) {
      if (cut.top == r.top) r.top = cut.bottom;
      else if (cut.bottom == r.bottom) r.bottom = cut.top;
    }
  }
  if (IsRectEmpty(&r)) {
    *dst = RECT{};
    return FALSE;
  }
  *dst = r;
  return TRUE;
}

PLATFORM_API BOOL EqualRect(const RECT* a, const RECT* b) {
  if (!a || !b) return FALSE;
  return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

PLATFORM_API BOOL PtInRect(const RECT* r, POINT pt) {
  if (!r) return FALSE;
  // Right and bottom edges are exclusive.
  return pt.x >= r->left && pt.x < r->right && pt.y >= r->top && pt.y < r->bottom;
}
