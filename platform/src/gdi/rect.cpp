// Rectangle helpers. A rectangle holds the pixels from left and top up to, not including, right
// and bottom; it is empty when right <= left or bottom <= top.
#include <algorithm>

#include "winuser_draw.h"

namespace {

// Any rectangle with zero or negative width or height is empty, so {5, 0, 5, 10} and {10, 0, 0,
// 10} both hold no pixels.
bool empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

// Stores the corners as given without ordering them, so SetRect(&r, 10, 0, 0, 10) yields a
// rectangle that counts as empty.
BOOL SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom) {
  if (!lprc) return FALSE;
  *lprc = RECT{xLeft, yTop, xRight, yBottom};
  return TRUE;
}

BOOL SetRectEmpty(LPRECT lprc) {
  if (!lprc) return FALSE;
  *lprc = RECT{0, 0, 0, 0};
  return TRUE;
}

BOOL CopyRect(LPRECT lprcDst, const RECT* lprcSrc) {
  if (!lprcDst || !lprcSrc) return FALSE;
  *lprcDst = *lprcSrc;
  return TRUE;
}

BOOL OffsetRect(LPRECT lprc, int dx, int dy) {
  if (!lprc) return FALSE;
  lprc->left += dx;
  lprc->right += dx;
  lprc->top += dy;
  lprc->bottom += dy;
  return TRUE;
}

BOOL InflateRect(LPRECT lprc, int dx, int dy) {
  if (!lprc) return FALSE;
  lprc->left -= dx;
  lprc->right += dx;
  lprc->top -= dy;
  lprc->bottom += dy;
  return TRUE;
}

// Takes the larger left and top and the smaller right and bottom, so {0, 0, 10, 10} with {5, 5,
// 20, 20} gives {5, 5, 10, 10}. An empty input or result writes the all-zero rectangle and returns
// FALSE.
BOOL IntersectRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2) {
  if (!lprcDst || !lprcSrc1 || !lprcSrc2) return FALSE;
  RECT r{std::max(lprcSrc1->left, lprcSrc2->left), std::max(lprcSrc1->top, lprcSrc2->top),
         std::min(lprcSrc1->right, lprcSrc2->right), std::min(lprcSrc1->bottom, lprcSrc2->bottom)};
  if (empty(*lprcSrc1) || empty(*lprcSrc2) || empty(r)) {
    *lprcDst = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *lprcDst = r;
  return TRUE;
}

// An empty operand is ignored rather than widening the union by its corners: {0, 0, 0, 5} with {2,
// 2, 4, 4} gives {2, 2, 4, 4}, not {0, 0, 4, 5}.
BOOL UnionRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2) {
  if (!lprcDst || !lprcSrc1 || !lprcSrc2) return FALSE;
  bool e1 = empty(*lprcSrc1), e2 = empty(*lprcSrc2);
  if (e1 && e2) {
    *lprcDst = RECT{0, 0, 0, 0};
    return FALSE;
  }
  if (e1) *lprcDst = *lprcSrc2;
  else if (e2) *lprcDst = *lprcSrc1;
  else
    *lprcDst = RECT{std::min(lprcSrc1->left, lprcSrc2->left), std::min(lprcSrc1->top, lprcSrc2->top),
                    std::max(lprcSrc1->right, lprcSrc2->right), std::max(lprcSrc1->bottom, lprcSrc2->bottom)};
  return TRUE;
}

BOOL SubtractRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2) {
  if (!lprcDst || !lprcSrc1 || !lprcSrc2) return FALSE;
  RECT r = *lprcSrc1;
  const RECT& s = *lprcSrc2;
  // Only a subtrahend that spans a whole side shrinks the rectangle.
  if (!empty(r) && !empty(s)) {
    // Example: r = {0, 0, 10, 10} and s = {0, -5, 4, 20}. Here s spans r's full height and covers
    // its left edge, so left becomes 4 and the result is {4, 0, 10, 10}. An s that covers only
    // middle columns leaves r unchanged.
    if (s.top <= r.top && s.bottom >= r.bottom) {
      if (s.left <= r.left && s.right > r.left) r.left = std::min(s.right, r.right);
      else if (s.right >= r.right && s.left < r.right) r.right = std::max(s.left, r.left);
    } else if (s.left <= r.left && s.right >= r.right) {
      if (s.top <= r.top && s.bottom > r.top) r.top = std::min(s.bottom, r.bottom);
      else if (s.bottom >= r.bottom && s.top < r.bottom) r.bottom = std::max(s.top, r.top);
    }
  }
  if (empty(r)) {
    *lprcDst = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *lprcDst = r;
  return TRUE;
}

BOOL PtInRect(const RECT* lprc, POINT pt) {
  if (!lprc) return FALSE;
  // Right and bottom are exclusive, so (10, 5) lies outside {0, 0, 10, 10}.
  return pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top && pt.y < lprc->bottom;
}

// A null pointer counts as empty.
BOOL IsRectEmpty(const RECT* lprc) { return !lprc || empty(*lprc); }

// Compares the four fields exactly, so two empty rectangles at different coordinates are unequal.
BOOL EqualRect(const RECT* lprc1, const RECT* lprc2) {
  if (!lprc1 || !lprc2) return FALSE;
  return lprc1->left == lprc2->left && lprc1->top == lprc2->top && lprc1->right == lprc2->right &&
         lprc1->bottom == lprc2->bottom;
}
