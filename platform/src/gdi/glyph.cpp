/*
 * Builds one-bit glyphs at a requested size and paints them, or solid rectangles, through the
 * raster layer with raster op 0xF0. The tick and question mark are scaled up from fixed patterns;
 * bullets, triangles and caption symbols are computed. Colours become pixels first and are reduced
 * with mono_of on monochrome targets.
 */
#include "gdi/glyph.h"

#include <algorithm>

#include "winuser_draw.h"

namespace platform::gdi {

namespace {

// The classic 7 x 7 tick, one string a row.
constexpr const char* kCheck[7] = {"......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#...."};
// A question mark, 5 x 7.
constexpr const char* kQuestion[7] = {".###.", "##.##", "...##", "..##.", "..##.", ".....", "..##."};

// Each '#' becomes a scale x scale block, so every row string must hold at least w characters.
Glyph from_pattern(const char* const* rows, int w, int h, int scale) {
  Glyph g(w * scale, h * scale);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (rows[y][x] == '#') g.fill(x * scale, y * scale, (x + 1) * scale, (y + 1) * scale);
  return g;
}

void outline(Glyph& g, int x0, int y0, int x1, int y1, int top_thickness) {
  g.fill(x0, y0, x1, y0 + top_thickness);
  g.fill(x0, y1 - 1, x1, y1);
  g.fill(x0, y0, x0 + 1, y1);
  g.fill(x1 - 1, y0, x1, y1);
}

}  // namespace

// Each glyph bit becomes one coverage value of a mask whose bounds are the glyph's rectangle at
// (x, y).
void paint_glyph(const Target& t, const Glyph& g, int x, int y, COLORREF colour) {
  Mask mask;
  mask.bounds = RECT{x, y, x + g.width(), y + g.height()};
  mask.cover.resize(size_t(g.width()) * size_t(g.height()));
  for (int yy = 0; yy < g.height(); ++yy)
    for (int xx = 0; xx < g.width(); ++xx) mask.cover[size_t(yy) * size_t(g.width()) + size_t(xx)] = g.at(xx, yy);
  Pixel p = pixel_from_colorref(colour);
  paint_mask(t, mask, BrushPaint::solid(t.mono() ? mono_of(p) : p), 0xF0);
}

void fill_solid(const Target& t, const RECT& r, COLORREF colour) {
  Pixel p = pixel_from_colorref(colour);
  paint_rect(t, r, BrushPaint::solid(t.mono() ? mono_of(p) : p), 0xF0);
}

// The scale is box / 13, at least 1: a 26-pixel box gives a 14 x 14 tick, and anything under 26
// gives 7 x 7.
Glyph check_mark_glyph(int box) { return from_pattern(kCheck, 7, 7, std::max(1, box / 13)); }

Glyph bullet_glyph(int box) {
  // The diameter is 6/16 of the box, at least 3: a 16 box gives 6. The extra 0.25 lets edge pixels
  // just outside the radius count as inside.
  int d = std::max(3, box * 6 / 16);
  Glyph g(d, d);
  double r = d / 2.0;
  for (int y = 0; y < d; ++y)
    for (int x = 0; x < d; ++x) {
      double dx = x + 0.5 - r, dy = y + 0.5 - r;
      if (dx * dx + dy * dy <= r * r + 0.25) g.set(x, y);
    }
  return g;
}

Glyph arrow_glyph(int box, int direction) {
  // h is made odd so the triangle ends in a one-pixel tip. For a 16 box, h = 8 | 1 = 9 and w = 5,
  // and rows i = 0 to 4 span 9, 7, 5, 3 and 1 pixels.
  int h = std::max(3, (box / 2) | 1);
  int w = (h + 1) / 2;
  bool vertical = direction < 2;
  Glyph g(vertical ? h : w, vertical ? w : h);
  for (int i = 0; i < w; ++i)
    for (int j = i; j < h - i; ++j) {
      switch (direction) {
        case 0: g.set(j, w - 1 - i); break;  // up: the tip at the top
        case 1: g.set(j, i); break;          // down
        case 2: g.set(w - 1 - i, j); break;  // left
        default: g.set(i, j); break;         // right
      }
    }
  return g;
}

Glyph caption_glyph(int width, int height, UINT which) {
  // The glyph is one pixel wider than tall: a height of 14 gives 8 x 7, and the minimum is 6 x 5.
  int gh = std::max(5, height / 2);
  int gw = gh + 1;
  (void)width;
  Glyph g(gw, gh);
  switch (which) {
    case DFCS_CAPTIONCLOSE:
      for (int y = 0; y < gh; ++y) {
        // Each row sets two 2-pixel strokes, one on each diagonal, which cross in the middle to
        // form the X.
        int x = y * (gw - 2) / (gh - 1);
        g.fill(x, y, x + 2, y + 1);
        g.fill(gw - 2 - x, y, gw - x, y + 1);
      }
      break;
    case DFCS_CAPTIONMIN: g.fill(1, gh - 2, std::max(3, gw * 3 / 4), gh); break;
    case DFCS_CAPTIONMAX: outline(g, 0, 0, gw, gh, 2); break;
    case DFCS_CAPTIONRESTORE: {
      // The restore symbol is the back window's outline at the top right with the pixels under the
      // front window cut out, then the front window's outline at the bottom left.
      int bw = std::max(4, gw * 3 / 4), bh = std::max(4, gh * 3 / 4);
      Glyph back(gw, gh);
      outline(back, gw - bw, 0, gw, bh, 2);
      int fx0 = 0, fy0 = gh - bh, fx1 = bw, fy1 = gh;
      for (int y = 0; y < gh; ++y)
        for (int x = 0; x < gw; ++x)
          if (back.at(x, y) && !(x >= fx0 && x < fx1 && y >= fy0 && y < fy1)) g.set(x, y);
      outline(g, fx0, fy0, fx1, fy1, 2);
      break;
    }
    case DFCS_CAPTIONHELP: {
      // The 5 x 7 question mark is scaled by gh / 7 and centred; with the minimum scale of 1, gh =
      // 5 clips its top and bottom rows.
      int scale = std::max(1, gh / 7);
      Glyph q = from_pattern(kQuestion, 5, 7, scale);
      int ox = (gw - q.width()) / 2, oy = (gh - q.height()) / 2;
      for (int y = 0; y < q.height(); ++y)
        for (int x = 0; x < q.width(); ++x)
          if (q.at(x, y)) g.set(ox + x, oy + y);
      break;
    }
    default: break;
  }
  return g;
}

}  // namespace platform::gdi
