/*
 * Implements the banded region form and keeps it canonical. combine does the work: it sweeps the
 * sorted, distinct y edges of both operands and collects each operand's spans in every band. It
 * splits each band at every span edge, keeps the pieces the mode selects, joins touching pieces,
 * and merges a band into the previous one when their spans match. ellipse and intersected build
 * rows or clipped rectangles directly, then pass them through combine with an empty region to
 * restore merged bands. contains and spans_at rely on the rectangles being sorted by top so they
 * can stop early.
 */
#include "gdi/region.h"

#include <algorithm>
#include <cmath>

#include "wingdi.h"

namespace platform::gdi {

namespace {

struct Span {
  LONG left, right;
};

// Decides whether one piece survives from whether it lies in a and in b; a mode not listed keeps
// a's pixels.
bool op_keeps(int mode, bool a, bool b) {
  switch (mode) {
    case RGN_AND: return a && b;
    case RGN_OR: return a || b;
    case RGN_XOR: return a != b;
    case RGN_DIFF: return a && !b;
    default: return a;
  }
}

// The spans of a banded region that cover the band starting at y (bands never straddle the
// y values collected from both operands, so a rectangle covers a band wholly or not at all).
void spans_at(const std::vector<RECT>& rects, LONG y0, LONG y1, std::vector<Span>& out) {
  out.clear();
  for (const RECT& r : rects) {
    // Rectangles are sorted by top, so once one starts below y0 no later one can cover this band.
    if (r.top > y0) break;
    if (r.top <= y0 && r.bottom >= y1) out.push_back({r.left, r.right});
  }
}

}  // namespace

Region::Region(const RECT& r) {
  // An empty rectangle gives an empty region, so the list never holds an empty rectangle.
  if (!rect_empty(r)) rects_.push_back(r);
}

Region Region::from_rects(const std::vector<RECT>& rects) {
  Region result;
  // Each OR rebuilds the bands, so overlapping or unordered input rectangles still end up in
  // canonical form.
  for (const RECT& r : rects) result = combine(result, Region(r), RGN_OR);
  return result;
}

Region Region::ellipse(const RECT& bounds) {
  std::vector<RECT> rows;
  LONG w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
  if (w <= 0 || h <= 0) return Region();
  // Each row takes the ellipse's width at its centre line y + 0.5. For bounds {0, 0, 4, 4} (centre
  // 2, radii 2), row 0 has dy = -0.75 and half = 2 * sqrt(0.4375) ≈ 1.32, giving {1, 0, 3, 1}. Row
  // 1 has half ≈ 1.94, giving {0, 1, 4, 2}, and rows 2 and 3 mirror these.
  double cx = bounds.left + w / 2.0, cy = bounds.top + h / 2.0, rx = w / 2.0, ry = h / 2.0;
  for (LONG y = bounds.top; y < bounds.bottom; ++y) {
    double dy = (y + 0.5 - cy) / ry;
    double t = 1.0 - dy * dy;
    if (t <= 0) continue;
    double half = rx * std::sqrt(t);
    LONG l = LONG(std::lround(cx - half)), r = LONG(std::lround(cx + half));
    if (r > l) rows.push_back(RECT{l, y, r, y + 1});
  }
  // Rows are already banded; merging equal neighbours happens in combine.
  Region out;
  for (const RECT& r : rows) out.rects_.push_back(r);
  // In that example, rows 1 and 2 have equal spans and come out as one rectangle {0, 1, 4, 3}.
  return combine(out, Region(), RGN_OR);
}

Region Region::combine(const Region& a, const Region& b, int mode) {
  if (mode == RGN_COPY) return a;
  std::vector<LONG> ys;
  ys.reserve((a.rects_.size() + b.rects_.size()) * 2);
  for (const RECT& r : a.rects_) {
    ys.push_back(r.top);
    ys.push_back(r.bottom);
  }
  for (const RECT& r : b.rects_) {
    ys.push_back(r.top);
    ys.push_back(r.bottom);
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

  Region out;
  std::vector<Span> sa, sb, result, previous;
  LONG previous_bottom = 0;
  size_t previous_start = 0;
  std::vector<LONG> xs;
  // Example: a = {0, 0, 10, 10}, b = {5, 5, 15, 15} with RGN_OR gives bands 0-5, 5-10 and 10-15.
  // The middle band splits at 0, 5, 10 and 15, and all three pieces are kept and joined. The
  // result is {0, 0, 10, 5}, {0, 5, 15, 10} and {5, 10, 15, 15}.
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    LONG y0 = ys[i], y1 = ys[i + 1];
    spans_at(a.rects_, y0, y1, sa);
    spans_at(b.rects_, y0, y1, sb);
    xs.clear();
    for (const Span& s : sa) {
      xs.push_back(s.left);
      xs.push_back(s.right);
    }
    for (const Span& s : sb) {
      xs.push_back(s.left);
      xs.push_back(s.right);
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    result.clear();
    for (size_t k = 0; k + 1 < xs.size(); ++k) {
      LONG x0 = xs[k], x1 = xs[k + 1];
      bool in_a = false, in_b = false;
      for (const Span& s : sa)
        if (s.left <= x0 && s.right >= x1) {
          in_a = true;
          break;
        }
      for (const Span& s : sb)
        if (s.left <= x0 && s.right >= x1) {
          in_b = true;
          break;
        }
      if (!op_keeps(mode, in_a, in_b)) continue;
      // Pieces are visited left to right, so a kept piece that starts where the last one ended
      // extends it instead of adding a touching rectangle.
      if (!result.empty() && result.back().right == x0) result.back().right = x1;
      else result.push_back({x0, x1});
    }
    // An empty band breaks the run, so the next non-empty band is never merged across the gap.
    if (result.empty()) {
      previous.clear();
      continue;
    }
    // A band merges only if it starts where the previous band ended and has identical spans. The
    // rectangles of that run, from previous_start on, then simply grow down to y1.
    bool same = !previous.empty() && previous_bottom == y0 && previous.size() == result.size() &&
                std::equal(previous.begin(), previous.end(), result.begin(),
                           [](const Span& p, const Span& q) { return p.left == q.left && p.right == q.right; });
    if (same) {
      for (size_t k = previous_start; k < out.rects_.size(); ++k) out.rects_[k].bottom = y1;
    } else {
      previous_start = out.rects_.size();
      for (const Span& s : result) out.rects_.push_back(RECT{s.left, y0, s.right, y1});
      previous = result;
    }
    previous_bottom = y1;
  }
  return out;
}

RECT Region::box() const {
  if (rects_.empty()) return RECT{0, 0, 0, 0};
  RECT b = rects_.front();
  for (const RECT& r : rects_) {
    b.left = std::min(b.left, r.left);
    b.right = std::max(b.right, r.right);
    b.top = std::min(b.top, r.top);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

int Region::kind() const {
  if (rects_.empty()) return NULLREGION;
  return rects_.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool Region::contains(int x, int y) const {
  for (const RECT& r : rects_) {
    if (r.top > y) break;
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  }
  return false;
}

bool Region::intersects(const RECT& q) const {
  if (rect_empty(q)) return false;
  for (const RECT& r : rects_)
    if (r.left < q.right && q.left < r.right && r.top < q.bottom && q.top < r.bottom) return true;
  return false;
}

void Region::offset(int dx, int dy) {
  for (RECT& r : rects_) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
}

Region Region::intersected(const RECT& q) const {
  Region out;
  for (const RECT& r : rects_) {
    RECT i = rect_intersection(r, q);
    if (!rect_empty(i)) out.rects_.push_back(i);
  }
  // Clipping banded rectangles by one rectangle keeps the bands; only merges may be missed.
  return combine(out, Region(), RGN_OR);
}

bool Region::operator==(const Region& other) const {
  if (rects_.size() != other.rects_.size()) return false;
  for (size_t i = 0; i < rects_.size(); ++i) {
    const RECT &p = rects_[i], &q = other.rects_[i];
    if (p.left != q.left || p.top != q.top || p.right != q.right || p.bottom != q.bottom) return false;
  }
  return true;
}

}  // namespace platform::gdi
