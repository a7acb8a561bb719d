// A region: a set of pixels kept as non-overlapping rectangles in bands of equal top and bottom,
// sorted by top and then left, with touching bands of equal spans merged. Two equal pixel sets
// therefore have equal rectangle lists.
#pragma once

#include <vector>

#include "wintypes.h"

namespace platform::gdi {

class Region {
 public:
  Region() = default;
  explicit Region(const RECT& r);

  // The union of any rectangles.
  static Region from_rects(const std::vector<RECT>& rects);
  // The pixels inside the ellipse bounded by the rectangle.
  static Region ellipse(const RECT& bounds);
  // Combines two regions with RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF or RGN_COPY (a).
  static Region combine(const Region& a, const Region& b, int mode);

  bool empty() const { return rects_.empty(); }
  RECT box() const;
  int kind() const;  // NULLREGION, SIMPLEREGION or COMPLEXREGION
  const std::vector<RECT>& rects() const { return rects_; }
  bool contains(int x, int y) const;
  bool intersects(const RECT& r) const;
  void offset(int dx, int dy);
  Region intersected(const RECT& r) const;
  bool operator==(const Region& other) const;

 private:
  std::vector<RECT> rects_;
};

inline bool rect_empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
inline RECT rect_intersection(const RECT& a, const RECT& b) {
  RECT r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top, a.right < b.right ? a.right : b.right,
         a.bottom < b.bottom ? a.bottom : b.bottom};
  if (rect_empty(r)) r = RECT{0, 0, 0, 0};
  return r;
}

}  // namespace platform::gdi
