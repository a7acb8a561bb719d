// Lines, shapes, pixels and brush fills.
#include <algorithm>
#include <cmath>

#include "gdi/dc.h"
#include "gdi/raster.h"
#include "gdi/syscolors.h"
#include "winuser_draw.h"

using namespace platform;
using namespace platform::gdi;

namespace {

// The ternary code that rop3 answers with the pattern alone, so brush fills replace the
// destination with the brush colour whatever binary operation the DC holds.
constexpr uint8_t kPatCopy = 0xF0;
// The ternary code that rop3 answers with the bitwise NOT of the destination; it reads no pattern,
// so callers can pass an empty BrushPaint.
constexpr uint8_t kDstInvert = 0x55;

// Orders the corners so left <= right and top <= bottom; for example (10, 5, 2, 8) becomes {2, 5,
// 10, 8}.
RECT normalised(int l, int t, int r, int b) {
  return RECT{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

// Maps n logical points through the target's transform, in order; the caller must supply at least
// n points.
std::vector<POINT> to_surface(const Target& t, const POINT* pts, int n) {
  std::vector<POINT> out;
  out.reserve(size_t(n));
  for (int i = 0; i < n; ++i) out.push_back(t.to_surface(pts[i].x, pts[i].y));
  return out;
}

// Fills a closed path (surface coordinates) with the DC's brush and the DC's binary operation.
void fill_path(Dc& dc, const Target& t, RECT bounds, int fill_mode, const std::function<void(cairo_t*)>& path) {
  // A missing brush or a null-style brush leaves the BrushPaint null, and the early return then
  // draws nothing.
  Brush* brush = dc_brush(dc);
  BrushPaint paint(dc, brush, t);
  if (paint.null()) return;
  // The mask covers only the part of the bounds inside the clip box, so a shape that lies wholly
  // outside the clip yields an empty mask, which paint_mask skips.
  Mask mask = make_mask(rect_intersection(bounds, t.clip().box()), [&](cairo_t* cr) {
    // Every mode other than WINDING, ALTERNATE included, fills even-odd.
    cairo_set_fill_rule(cr, fill_mode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    path(cr);
    cairo_fill(cr);
  });
  // The DC's binary operation is turned into its ternary form, so the brush takes the pen's place
  // in that operation.
  paint_mask(t, mask, paint, rop3_of_rop2(dc.at.rop2));
}

// Strokes a closed curve (surface coordinates, pixel centres) with the DC's pen.
void stroke_path(Dc& dc, const Target& t, RECT bounds, const std::function<void(cairo_t*)>& path) {
  // Strokes use the pen's colour and the pen's own operation, not the DC's brush; a null pen draws
  // nothing.
  PenPaint pen = pen_paint(dc, t);
  if (pen.null) return;
  // The stroke is centred on the path, so the mask needs room for the pen width plus one pixel on
  // each side; bounds {10,10,20,20} with width 3 become {6,6,24,24}.
  RECT grown{bounds.left - pen.width - 1, bounds.top - pen.width - 1, bounds.right + pen.width + 1,
             bounds.bottom + pen.width + 1};
  Mask mask = make_mask(rect_intersection(grown, t.clip().box()), [&](cairo_t* cr) {
    cairo_set_line_width(cr, pen.width);
    path(cr);
    cairo_stroke(cr);
  });
  paint_mask(t, mask, BrushPaint::solid(pen.colour), pen.rop);
}

// Adds nothing for a non-positive radius, and fill and stroke then paint nothing; the scale is
// undone before returning, so a later stroke is not widened by rx and ry.
void ellipse_path(cairo_t* cr, double cx, double cy, double rx, double ry) {
  if (rx <= 0 || ry <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
}

// The radii are capped at half the rectangle, so opposite corners never overlap; a 10-wide box
// with rx 8 uses rx 5, and a zero radius falls back to a plain rectangle.
void round_rect_path(cairo_t* cr, double l, double t, double r, double b, double rx, double ry) {
  rx = std::min(rx, (r - l) / 2);
  ry = std::min(ry, (b - t) / 2);
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr, l, t, r - l, b - t);
    return;
  }
  auto corner = [&](double cx, double cy, double a0) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, a0, a0 + M_PI / 2);
    cairo_restore(cr);
  };
  // Starts a fresh sub-path, so the first arc is not joined by a line to an earlier current point.
  cairo_new_sub_path(cr);
  // The corners go clockwise, starting with the top-right quarter from -90 to 0 degrees; cairo
  // joins each arc to the previous one with a straight edge, which forms the sides.
  corner(r - rx, t + ry, -M_PI / 2);
  corner(r - rx, b - ry, 0);
  corner(l + rx, b - ry, M_PI / 2);
  corner(l + rx, t + ry, M_PI);
  cairo_close_path(cr);
}

}  // namespace

// ---- Lines ----

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) {
  // The old position is copied to lppt before it is overwritten, so callers receive the previous
  // value.
  Dc* dc = find_dc(hdc);
  if (!dc) return FALSE;
  if (lppt) *lppt = dc->at.position;
  dc->at.position = POINT{x, y};
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT lppt) {
  Dc* dc = find_dc(hdc);
  if (!dc || !lppt) return FALSE;
  *lppt = dc->at.position;
  return TRUE;
}

// The current position moves to (x, y) even when the target cannot be drawn on, and the call still
// succeeds.
BOOL LineTo(HDC hdc, int x, int y) {
  Dc* dc = find_dc(hdc);
  if (!dc) return FALSE;
  Target t(*dc);
  POINT from = dc->at.position;
  dc->at.position = POINT{x, y};
  if (!t.ok()) return TRUE;
  // A width-1 pen plots from `from` up to, but not including, (x, y), so chained LineTo calls
  // never draw a shared point twice.
  draw_polyline(t, pen_paint(*dc, t), {t.to_surface(from.x, from.y), t.to_surface(x, y)}, false);
  return TRUE;
}

// Fewer than two points fails; unlike PolylineTo, the current position is left unchanged.
BOOL Polyline(HDC hdc, const POINT* apt, int cpt) {
  Dc* dc = find_dc(hdc);
  if (!dc || !apt || cpt < 2) return FALSE;
  Target t(*dc);
  draw_polyline(t, pen_paint(*dc, t), to_surface(t, apt, cpt), false);
  return TRUE;
}

// Draws from the current position through every given point, so the call needs only one point.
BOOL PolylineTo(HDC hdc, const POINT* apt, int cpt) {
  Dc* dc = find_dc(hdc);
  if (!dc || !apt || cpt < 1) return FALSE;
  Target t(*dc);
  std::vector<POINT> points{t.to_surface(dc->at.position.x, dc->at.position.y)};
  for (int i = 0; i < cpt; ++i) points.push_back(t.to_surface(apt[i].x, apt[i].y));
  draw_polyline(t, pen_paint(*dc, t), points, false);
  // Stores the logical last point, not its surface form, to match what MoveToEx keeps.
  dc->at.position = apt[cpt - 1];
  return TRUE;
}

// ---- Shapes ----

BOOL PolyPolygon(HDC hdc, const POINT* apt, const INT* asz, int csz) {
  // asz holds the point count of each polygon, and those points are taken one after another from
  // apt.
  Dc* dc = find_dc(hdc);
  if (!dc || !apt || !asz || csz < 1) return FALSE;
  Target t(*dc);
  if (!t.ok()) return TRUE;
  std::vector<std::vector<POINT>> polygons;
  // Bounds is the union of every surface point taken as a one-pixel cell; for example, points
  // (3,4) and (7,2) give {3,2,8,5}.
  RECT bounds{0, 0, 0, 0};
  bool first = true;
  const POINT* p = apt;
  for (int i = 0; i < csz; ++i) {
    // A polygon with fewer than two points fails the whole call before anything is drawn, because
    // filling starts only after this loop.
    if (asz[i] < 2) return FALSE;
    polygons.push_back(to_surface(t, p, asz[i]));
    for (const POINT& q : polygons.back()) {
      if (first) bounds = RECT{q.x, q.y, q.x + 1, q.y + 1};
      first = false;
      bounds.left = std::min(bounds.left, q.x);
      bounds.top = std::min(bounds.top, q.y);
      bounds.right = std::max(bounds.right, q.x + 1);
      bounds.bottom = std::max(bounds.bottom, q.y + 1);
    }
    p += asz[i];
  }
  // All polygons go into one path, so under even-odd filling their overlaps stay unfilled.
  fill_path(*dc, t, bounds, dc->at.poly_fill_mode, [&](cairo_t* cr) {
    for (const auto& poly : polygons) {
      cairo_move_to(cr, poly[0].x, poly[0].y);
      for (size_t k = 1; k < poly.size(); ++k) cairo_line_to(cr, poly[k].x, poly[k].y);
      cairo_close_path(cr);
    }
  });
  // The outlines are drawn after the fill so they lie on top, and each polygon is closed back to
  // its first point.
  PenPaint pen = pen_paint(*dc, t);
  for (const auto& poly : polygons) draw_polyline(t, pen, poly, true);
  return TRUE;
}

// A single polygon is a PolyPolygon of one entry.
BOOL Polygon(HDC hdc, const POINT* apt, int cpt) {
  INT count = cpt;
  return PolyPolygon(hdc, apt, &count, 1);
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  Dc* dc = find_dc(hdc);
  if (!dc) return FALSE;
  Target t(*dc);
  if (!t.ok()) return TRUE;
  // The corners are ordered in logical space before mapping, so reversed arguments draw the same
  // rectangle.
  RECT r = t.to_surface(normalised(left, top, right, bottom));
  PenPaint pen = pen_paint(*dc, t);
  BrushPaint brush(*dc, dc_brush(*dc), t);
  uint8_t rop = rop3_of_rop2(dc->at.rop2);
  if (pen.null) {
    // Without an outline the filled area is one pixel smaller in each direction.
    paint_rect(t, RECT{r.left, r.top, r.right - 1, r.bottom - 1}, brush, rop);
    return TRUE;
  }
  // With an inside-frame pen, the width is capped at half the smaller side and the box is shrunk
  // so that the stroke stays inside it; for {0,0,20,20} and width 6 the frame runs over
  // {3,3,18,18}.
  if (pen.inside_frame && pen.width > 1) {
    int w = std::min<int>(pen.width, std::min(r.right - r.left, r.bottom - r.top) / 2);
    int half = w / 2;
    pen.width = w;
    r = RECT{r.left + half, r.top + half, r.right - (w - half) + 1, r.bottom - (w - half) + 1};
  }
  // A box one pixel thin or less has no room inside, so it is painted solid in the pen colour.
  if (r.right - r.left <= 1 || r.bottom - r.top <= 1) {
    paint_rect(t, r, BrushPaint::solid(pen.colour), pen.rop);
    return TRUE;
  }
  // The fill leaves out the inner half of the pen, so the two never overlap: width 1 gives an
  // inset of 1, width 4 an inset of 2, and width 5 an inset of 3.
  int inset = pen.width <= 1 ? 1 : (pen.width + 1) / 2;
  paint_rect(t, RECT{r.left + inset, r.top + inset, r.right - inset, r.bottom - inset}, brush, rop);
  // The frame corners sit on the last pixels inside the box, matching the right-1 and bottom-1
  // rule of the null-pen case.
  std::vector<POINT> frame{{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
  draw_polyline(t, pen, frame, true);
  return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  Dc* dc = find_dc(hdc);
  if (!dc) return FALSE;
  Target t(*dc);
  if (!t.ok()) return TRUE;
  RECT r = t.to_surface(normalised(left, top, right, bottom));
  // Centre and radii are in surface pixels; a box running from 0 to 10 gives centre 5 and radius
  // 5.
  double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
  double rx = (r.right - r.left) / 2.0, ry = (r.bottom - r.top) / 2.0;
  // Shrinking each radius by half a pixel puts the outline through pixel centres inside the box;
  // in the example above, the path radius becomes 4.5.
  fill_path(*dc, t, r, ALTERNATE, [&](cairo_t* cr) { ellipse_path(cr, cx, cy, rx - 0.5, ry - 0.5); });
  stroke_path(*dc, t, r, [&](cairo_t* cr) { ellipse_path(cr, cx, cy, rx - 0.5, ry - 0.5); });
  return TRUE;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
  Dc* dc = find_dc(hdc);
  if (!dc) return FALSE;
  Target t(*dc);
  if (!t.ok()) return TRUE;
  RECT r = t.to_surface(normalised(left, top, right, bottom));
  // width and height are the full diameters of the corner ellipse, and their signs are ignored.
  double rx = std::abs(width) / 2.0, ry = std::abs(height) / 2.0;
  fill_path(*dc, t, r, ALTERNATE, [&](cairo_t* cr) {
    // Insetting by half a pixel puts the edges through the centres of the outermost pixels of the
    // box.
    round_rect_path(cr, r.left + 0.5, r.top + 0.5, r.right - 0.5, r.bottom - 0.5, rx, ry);
  });
  stroke_path(*dc, t, r, [&](cairo_t* cr) {
    round_rect_path(cr, r.left + 0.5, r.top + 0.5, r.right - 0.5, r.bottom - 0.5, rx, ry);
  });
  return TRUE;
}

// ---- Pixels ----

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  Dc* dc = find_dc(hdc);
  if (!dc) return CLR_INVALID;
  Target t(*dc);
  POINT p = t.to_surface(x, y);
  // A point outside the clip writes nothing and reports CLR_INVALID.
  if (!t.ok() || !t.clip().contains(p.x, p.y)) return CLR_INVALID;
  Pixel value = pixel_from_colorref(color);
  t.view().put(p.x, p.y, value);
  // Reads the pixel back, so the return value is the colour actually stored, for example black or
  // white on a monochrome surface.
  return colorref_from_pixel(t.view().get(p.x, p.y));
}

// Succeeds only when SetPixel wrote a pixel.
BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) { return SetPixel(hdc, x, y, color) != CLR_INVALID; }

COLORREF GetPixel(HDC hdc, int x, int y) {
  Dc* dc = find_dc(hdc);
  if (!dc) return CLR_INVALID;
  Target t(*dc);
  POINT p = t.to_surface(x, y);
  if (!t.ok() || !t.clip().contains(p.x, p.y)) return CLR_INVALID;
  return colorref_from_pixel(t.view().get(p.x, p.y));
}

// ---- Brush fills (user32) ----

int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  Dc* dc = find_dc(hDC);
  Brush* brush = resolve_brush(hbr);
  if (!dc || !lprc || !brush) return FALSE;
  Target t(*dc);
  // Paints with the pattern-copy code, so the DC's binary operation has no effect; the rectangle
  // is used as given and is not normalised.
  paint_rect(t, t.to_surface(*lprc), BrushPaint(*dc, brush, t), kPatCopy);
  return TRUE;
}

int FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  Dc* dc = find_dc(hDC);
  Brush* brush = resolve_brush(hbr);
  if (!dc || !lprc || !brush) return FALSE;
  // An empty or inverted rectangle succeeds without drawing.
  if (lprc->right <= lprc->left || lprc->bottom <= lprc->top) return TRUE;
  Target t(*dc);
  RECT r = t.to_surface(*lprc);
  BrushPaint paint(*dc, brush, t);
  // The frame is the rectangle minus its one-pixel inset, which leaves a border one pixel wide.
  Region frame = Region::combine(Region(r), Region(RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}), RGN_DIFF);
  paint_region(t, frame, paint, kPatCopy);
  return TRUE;
}

BOOL InvertRect(HDC hDC, const RECT* lprc) {
  Dc* dc = find_dc(hDC);
  if (!dc || !lprc) return FALSE;
  Target t(*dc);
  // Inversion reads no pattern, so the empty BrushPaint is never consulted.
  paint_rect(t, t.to_surface(*lprc), BrushPaint(), kDstInvert);
  return TRUE;
}

// ---- Region fills ----

namespace {

// Works on a copy, so the region held by the handle is not moved; only the target's translation is
// applied to carry it into surface space.
BOOL paint_logical_region(HDC hdc, HRGN hrgn, Brush* brush, bool use_brush, uint8_t rop) {
  Dc* dc = find_dc(hdc);
  RegionObject* rgn = find_region(hrgn);
  if (!dc || !rgn || (use_brush && !brush)) return FALSE;
  Target t(*dc);
  Region area = rgn->region;
  area.offset(t.dx(), t.dy());
  paint_region(t, area, use_brush ? BrushPaint(*dc, brush, t) : BrushPaint(), rop);
  return TRUE;
}

}  // namespace

BOOL FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr) {
  return paint_logical_region(hdc, hrgn, resolve_brush(hbr), true, kPatCopy);
}

// Uses the DC's selected brush and its binary operation, where FillRgn copies the brush.
BOOL PaintRgn(HDC hdc, HRGN hrgn) {
  Dc* dc = find_dc(hdc);
  if (!dc) return FALSE;
  return paint_logical_region(hdc, hrgn, dc_brush(*dc), true, rop3_of_rop2(dc->at.rop2));
}

BOOL InvertRgn(HDC hdc, HRGN hrgn) { return paint_logical_region(hdc, hrgn, nullptr, false, kDstInvert); }

BOOL FrameRgn(HDC hdc, HRGN hrgn, HBRUSH hbr, int w, int h) {
  Dc* dc = find_dc(hdc);
  RegionObject* rgn = find_region(hrgn);
  Brush* brush = resolve_brush(hbr);
  // Negative frame sizes fail.
  if (!dc || !rgn || !brush || w < 0 || h < 0) return FALSE;
  // The frame is the region less the region shrunk by w and h on every side.
  Region inner = rgn->region;
  // A pixel stays inside only if the region also contains it when shifted by w either way and by h
  // either way; the region {0,0,10,10} with w=2 and h=1 leaves {2,1,8,9}, so the sides are 2 wide
  // and the top and bottom 1 tall.
  for (auto [dx, dy] : {std::pair{w, 0}, std::pair{-w, 0}, std::pair{0, h}, std::pair{0, -h}}) {
    Region shifted = rgn->region;
    shifted.offset(dx, dy);
    inner = Region::combine(inner, shifted, RGN_AND);
  }
  Region frame = Region::combine(rgn->region, inner, RGN_DIFF);
  Target t(*dc);
  // The frame is built in logical coordinates and moved to the surface only once it is complete.
  frame.offset(t.dx(), t.dy());
  paint_region(t, frame, BrushPaint(*dc, brush, t), kPatCopy);
  return TRUE;
}

// ---- Gradients ----

BOOL GradientFill(HDC hdc, TRIVERTEX* pVertex, ULONG nVertex, void* pMesh, ULONG nMesh, ULONG ulMode) {
  Dc* dc = find_dc(hdc);
  if (!dc || !pVertex || !pMesh) return FALSE;
  if (ulMode != GRADIENT_FILL_RECT_H && ulMode != GRADIENT_FILL_RECT_V) return FALSE;  // no triangles
  Target t(*dc);
  const GRADIENT_RECT* rects = static_cast<const GRADIENT_RECT*>(pMesh);
  for (ULONG i = 0; i < nMesh; ++i) {
    // Any bad vertex index fails the call, although rectangles earlier in the list have already
    // been painted.
    if (rects[i].UpperLeft >= nVertex || rects[i].LowerRight >= nVertex) return FALSE;
    TRIVERTEX a = pVertex[rects[i].UpperLeft], b = pVertex[rects[i].LowerRight];
    if (a.x > b.x) std::swap(a.x, b.x);
    if (a.y > b.y) std::swap(a.y, b.y);
    bool vertical = ulMode == GRADIENT_FILL_RECT_V;
    int span = vertical ? b.y - a.y : b.x - a.x;
    // A rectangle with zero extent along the gradient is skipped.
    if (span <= 0) continue;
    // Each step paints a one-pixel band, so the last band stops one step short of the end colour.
    for (int k = 0; k < span; ++k) {
      auto channel = [&](COLOR16 from, COLOR16 to) {
        // Weighted mean of the two 16-bit channels, cut to 8 bits; from 0x0000 to 0xFF00 over a
        // span of 4, band 2 gives 0x7F80, which becomes 0x7F.
        return int((int64_t(from) * (span - k) + int64_t(to) * k) / span) >> 8;
      };
      Pixel colour =
          Pixel(channel(a.Red, b.Red) << 16) | Pixel(channel(a.Green, b.Green) << 8) | Pixel(channel(a.Blue, b.Blue));
      RECT band = vertical ? RECT{a.x, a.y + k, b.x, a.y + k + 1} : RECT{a.x + k, a.y, a.x + k + 1, b.y};
      // On a monochrome target, each band is painted as its nearest black or white.
      paint_rect(t, t.to_surface(band), BrushPaint::solid(t.mono() ? mono_of(colour) : colour), kPatCopy);
    }
  }
  return TRUE;
}
