/*
 * Turns drawing into per-pixel writes on a Target. BrushPaint resolves a brush into a per-pixel
 * colour source: a solid colour, an 8 x 8 hatch, or a tiled pattern anchored at the brush origin.
 * pen_paint captures the pen state, and make_mask rasterises a cairo path into one covered-or-not
 * flag per pixel. paint_rect, paint_region and paint_mask visit only pixels inside the target's
 * clip rectangles and combine the brush with the destination through rop3. draw_polyline walks
 * width-1 pens pixel by pixel, carrying the dash pattern across segments, and strokes wider pens
 * through a mask.
 */
#include "gdi/raster.h"

#include <algorithm>
#include <cstdlib>

namespace platform::gdi {

namespace {

// 8 x 8 hatch patterns, one byte a row, bit 7 the leftmost pixel; set bits are the lines.
constexpr uint8_t kHatches[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF},  // HS_HORIZONTAL
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0xFF},  // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
};

// Keeps tiling continuous to the left of and above the origin: -3 mod 8 gives 5, not -3.
int positive_mod(int a, int m) {
  int r = a % m;
  return r < 0 ? r + m : r;
}

// Visits each pixel of the area that falls inside each clip rectangle, row by row.
template <class Fn>
void for_each_clipped(const Target& t, RECT area, Fn&& fn) {
  for (const RECT& c : t.clip().rects()) {
    RECT r = rect_intersection(c, area);
    for (LONG y = r.top; y < r.bottom; ++y)
      for (LONG x = r.left; x < r.right; ++x) fn(int(x), int(y));
  }
}

}  // namespace

// ---- Brushes ----

BrushPaint::BrushPaint(Dc& dc, const Brush* brush, const Target& target) {
  // The monochrome flag is recorded first, so it holds even for a brush that paints nothing.
  target_mono_ = target.mono();
  // With no brush or a null-style brush, the kind stays None and at() reports nothing to paint.
  if (!brush || brush->style == BS_NULL) return;
  // Tiles are anchored at the target's device origin plus the DC's brush origin.
  org_ = POINT{target.device_origin().x + dc.at.brush_org.x, target.device_origin().y + dc.at.brush_org.y};
  switch (brush->style) {
    case BS_SOLID:
      kind_ = Kind::Solid;
      // A brush that follows the DC colour takes the DC brush colour as it is when this object is
      // built.
      colour_ = pixel_from_colorref(brush->follows_dc_colour ? dc.at.dc_brush_color : brush->color);
      break;
    case BS_HATCHED:
      kind_ = Kind::Hatch;
      colour_ = pixel_from_colorref(brush->color);
      background_ = pixel_from_colorref(dc.at.bk_color);
      // In transparent background mode, the gaps between hatch lines leave the destination
      // untouched.
      transparent_gaps_ = dc.at.bk_mode == TRANSPARENT;
      // A hatch index out of range falls back to the first pattern.
      hatch_ = brush->hatch <= HS_DIAGCROSS ? int(brush->hatch) : 0;
      break;
    case BS_PATTERN:
    case BS_DIBPATTERN:
    case BS_DIBPATTERNPT:
      if (!brush->pattern) return;
      kind_ = Kind::Pattern;
      pattern_ = brush->pattern.get();
      pattern_mono_ = pattern_->mono();
      // In a monochrome pattern, zero bits take the text colour and set bits take the background
      // colour.
      mono_zero_ = pixel_from_colorref(dc.at.text_color);
      mono_one_ = pixel_from_colorref(dc.at.bk_color);
      break;
    default: return;
  }
}

BrushPaint BrushPaint::solid(Pixel colour) {
  BrushPaint b;
  b.kind_ = Kind::Solid;
  b.colour_ = colour;
  return b;
}

// Returns false where the brush paints nothing (a None brush or a transparent hatch gap), and
// callers then skip the pixel.
bool BrushPaint::at(int x, int y, Pixel& out) const {
  switch (kind_) {
    case Kind::None: return false;
    case Kind::Solid: out = colour_; break;
    case Kind::Hatch: {
      int px = positive_mod(x - org_.x, 8), py = positive_mod(y - org_.y, 8);
      // Bit 7 is the leftmost pixel, so column px reads bit 7 - px.
      bool line = (kHatches[hatch_][py] >> (7 - px)) & 1;
      if (!line && transparent_gaps_) return false;
      out = line ? colour_ : background_;
      break;
    }
    case Kind::Pattern: {
      int px = positive_mod(x - org_.x, pattern_->width()), py = positive_mod(y - org_.y, pattern_->height());
      Pixel p = pattern_->view().get(px, py) & kColourBits;
      if (pattern_mono_) p = p ? mono_one_ : mono_zero_;
      out = p;
      break;
    }
  }
  // Applies to every kind, so even a solid colour lands as black or white on a monochrome target.
  if (target_mono_) out = mono_of(out);
  return true;
}

Pixel brush_colour(Dc& dc, const Brush* brush) {
  if (!brush) return 0;
  return pixel_from_colorref(brush->follows_dc_colour ? dc.at.dc_brush_color : brush->color);
}

// ---- Masks ----

Mask make_mask(RECT bounds, const std::function<void(cairo_t*)>& draw) {
  // Returns an empty mask for empty bounds, a disallowed size or a failed surface, and paint_mask
  // skips an empty mask.
  Mask mask;
  if (rect_empty(bounds)) return mask;
  int w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
  if (!image_size_allowed(w, h)) return mask;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return mask;
  }
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // The translation maps surface coordinates onto the mask's top-left corner.
  cairo_translate(cr, -double(bounds.left), -double(bounds.top));
  draw(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  mask.bounds = bounds;
  mask.cover.resize(size_t(w) * size_t(h));
  const uint8_t* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) mask.cover[size_t(y) * size_t(w) + size_t(x)] = data[y * stride + x] >= 128;
  cairo_surface_destroy(surface);
  return mask;
}

// ---- Painting ----

void paint_rect(const Target& t, RECT area, const BrushPaint& brush, uint8_t rop) {
  if (!t.ok()) return;
  bool use_pattern = rop_uses_pattern(rop);
  // An operation that reads the pattern draws nothing with a null brush; one that does not, such
  // as inversion, runs with a pattern of 0.
  if (use_pattern && brush.null()) return;
  const PixelView& v = t.view();
  for_each_clipped(t, area, [&](int x, int y) {
    Pixel p = 0;
    if (use_pattern && !brush.at(x, y, p)) return;
    // No source image takes part, so the source operand is always 0.
    v.put(x, y, rop3(rop, p, 0, v.get(x, y)));
  });
}

void paint_region(const Target& t, const Region& area, const BrushPaint& brush, uint8_t rop) {
  for (const RECT& r : area.rects()) paint_rect(t, r, brush, rop);
}

void paint_mask(const Target& t, const Mask& mask, const BrushPaint& brush, uint8_t rop) {
  if (!t.ok() || mask.cover.empty()) return;
  bool use_pattern = rop_uses_pattern(rop);
  if (use_pattern && brush.null()) return;
  const PixelView& v = t.view();
  for_each_clipped(t, mask.bounds, [&](int x, int y) {
    if (!mask.covered(x, y)) return;
    Pixel p = 0;
    if (use_pattern && !brush.at(x, y, p)) return;
    v.put(x, y, rop3(rop, p, 0, v.get(x, y)));
  });
}

// Tests the clip for this single pixel and converts the colour for monochrome targets before
// combining.
void plot(const Target& t, int x, int y, Pixel colour, uint8_t rop) {
  if (!t.ok() || !t.clip().contains(x, y)) return;
  const PixelView& v = t.view();
  if (t.mono()) colour = mono_of(colour);
  v.put(x, y, rop3(rop, colour, 0, v.get(x, y)));
}

// ---- Pens and lines ----

PenPaint pen_paint(Dc& dc, const Target& t) {
  PenPaint p;
  Pen* pen = dc_pen(dc);
  UINT style = pen->line_style();
  if (style == PS_NULL) {
    p.null = true;
    return p;
  }
  p.colour = pixel_from_colorref(pen->follows_dc_colour ? dc.at.dc_pen_color : pen->color);
  p.background = pixel_from_colorref(dc.at.bk_color);
  if (t.mono()) {
    p.colour = mono_of(p.colour);
    p.background = mono_of(p.background);
  }
  p.opaque_gaps = dc.at.bk_mode == OPAQUE;
  p.rop = rop3_of_rop2(dc.at.rop2);
  // Width is at least 1, so a zero-width pen draws as a one-pixel line.
  p.width = std::max(1, pen->width);
  p.inside_frame = style == PS_INSIDEFRAME;
  // End caps and joins are read only for geometric pens; other pens keep the PenPaint defaults.
  if (pen->style & PS_GEOMETRIC) {
    p.end_cap = pen->style & PS_ENDCAP_MASK;
    p.join = pen->style & PS_JOIN_MASK;
  }
  if (p.width == 1) {  // wide pens draw solid
    switch (style) {
      case PS_DASH: p.dashes = {18, 6}; break;
      case PS_DOT: p.dashes = {3, 3}; break;
      case PS_DASHDOT: p.dashes = {9, 6, 3, 6}; break;
      case PS_DASHDOTDOT: p.dashes = {9, 3, 3, 3, 3, 3}; break;
      case PS_ALTERNATE: p.dashes = {1, 1}; break;
      case PS_USERSTYLE:
        // Each user dash entry is capped at 65536 pixels.
        for (DWORD d : pen->user_style) p.dashes.push_back(int(std::min<DWORD>(d, 1u << 16)));
        break;
      default: break;
    }
    int total = 0;
    for (int d : p.dashes) total += d;
    // An all-zero pattern is dropped, because DashWalker would otherwise loop forever skipping
    // zero-length entries.
    if (total == 0) p.dashes.clear();
  }
  return p;
}

namespace {

// Walks the dash pattern one pixel at a time.
struct DashWalker {
  // Entries at even indices are drawn and entries at odd indices are gaps; left counts the pixels
  // remaining in the current entry.
  const std::vector<int>& dashes;
  size_t index = 0;
  int left = 0;
  explicit DashWalker(const std::vector<int>& d) : dashes(d), left(d.empty() ? 0 : d[0]) {}
  // Whether the current pixel is on a dash; then steps to the next pixel.
  bool step() {
    if (dashes.empty()) return true;
    // Skips zero-length entries; with dashes {3,3}, pixels 0 to 2 are on and pixels 3 to 5 are
    // off.
    while (left == 0) {
      index = (index + 1) % dashes.size();
      left = dashes[index];
    }
    bool on = index % 2 == 0;
    --left;
    return on;
  }
};

// Plots max(dx, dy) pixels starting at a and stops before b, so joined segments never plot a
// shared point twice, which matters for XOR operations; a segment with a equal to b plots nothing.
void cosmetic_segment(const Target& t, const PenPaint& pen, POINT a, POINT b, DashWalker& dash) {
  int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
  int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  int x = a.x, y = a.y;
  int steps = std::max(dx, dy);
  // The error term starts at half the major axis, so the minor step happens halfway along each
  // run.
  int err = (dx >= dy ? dx : dy) / 2;
  for (int i = 0; i < steps; ++i) {
    bool on = dash.step();
    if (on) plot(t, x, y, pen.colour, pen.rop);
    else if (pen.opaque_gaps) plot(t, x, y, pen.background, pen.rop);
    if (dx >= dy) {
      x += sx;
      err -= dy;
      if (err < 0) {
        y += sy;
        err += dx;
      }
    } else {
      y += sy;
      err -= dx;
      if (err < 0) {
        x += sx;
        err += dy;
      }
    }
  }
}

}  // namespace

void draw_polyline(const Target& t, const PenPaint& pen, const std::vector<POINT>& points, bool closed) {
  if (pen.null || !t.ok() || points.empty()) return;
  if (pen.width <= 1) {
    // One walker serves the whole polyline, so the dash phase carries on across corners.
    DashWalker dash(pen.dashes);
    for (size_t i = 0; i + 1 < points.size(); ++i) cosmetic_segment(t, pen, points[i], points[i + 1], dash);
    if (closed && points.size() > 1) cosmetic_segment(t, pen, points.back(), points.front(), dash);
    return;
  }
  LONG minx = points[0].x, maxx = points[0].x, miny = points[0].y, maxy = points[0].y;
  for (const POINT& p : points) {
    minx = std::min(minx, p.x);
    maxx = std::max(maxx, p.x);
    miny = std::min(miny, p.y);
    maxy = std::max(maxy, p.y);
  }
  // Margin around the points so the stroke and its caps fit inside the mask.
  int grow = pen.width + 2;
  RECT bounds = rect_intersection(RECT{minx - grow, miny - grow, maxx + grow, maxy + grow}, t.clip().box());
  Mask mask = make_mask(bounds, [&](cairo_t* cr) {
    cairo_set_line_width(cr, pen.width);
    cairo_set_line_cap(cr, pen.end_cap == PS_ENDCAP_FLAT     ? CAIRO_LINE_CAP_BUTT
                           : pen.end_cap == PS_ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE
                                                             : CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, pen.join == PS_JOIN_BEVEL   ? CAIRO_LINE_JOIN_BEVEL
                            : pen.join == PS_JOIN_MITER ? CAIRO_LINE_JOIN_MITER
                                                        : CAIRO_LINE_JOIN_ROUND);
    // The half-pixel offset puts the stroke's centre line through pixel centres.
    cairo_move_to(cr, points[0].x + 0.5, points[0].y + 0.5);
    for (size_t i = 1; i < points.size(); ++i) cairo_line_to(cr, points[i].x + 0.5, points[i].y + 0.5);
    if (closed) cairo_close_path(cr);
    cairo_stroke(cr);
  });
  paint_mask(t, mask, BrushPaint::solid(pen.colour), pen.rop);
}

}  // namespace platform::gdi
