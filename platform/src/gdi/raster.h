// The painter every drawing call ends in: brush patterns resolved for a DC, coverage masks made
// by cairo without anti-aliasing, cosmetic lines on the pixel grid, and exact per-pixel raster
// operations inside the clip region.
#pragma once

#include <cairo.h>

#include <functional>
#include <vector>

#include "gdi/dc.h"
#include "gdi/pixels.h"

namespace platform::gdi {

// A brush as it paints in one DC: solid colour, hatch over the background colour, or a tiled
// pattern (monochrome patterns take the DC's text and background colours).
class BrushPaint {
 public:
  BrushPaint() = default;
  BrushPaint(Dc& dc, const Brush* brush, const Target& target);
  static BrushPaint solid(Pixel colour);

  bool null() const { return kind_ == Kind::None; }
  // The brush's pixel at surface (x, y); false where a hatch gap stays transparent.
  bool at(int x, int y, Pixel& out) const;

 private:
  enum class Kind { None, Solid, Hatch, Pattern };
  Kind kind_ = Kind::None;
  Pixel colour_ = 0;
  Pixel background_ = 0;
  bool transparent_gaps_ = false;
  int hatch_ = 0;
  const Image* pattern_ = nullptr;
  bool pattern_mono_ = false;
  Pixel mono_zero_ = 0;
  Pixel mono_one_ = 0;
  POINT org_{0, 0};
  bool target_mono_ = false;
};

// Pixels covered by a shape, in surface coordinates.
struct Mask {
  RECT bounds{0, 0, 0, 0};
  std::vector<uint8_t> cover;  // one byte a pixel, row by row over bounds; non-zero = covered

  int width() const { return bounds.right - bounds.left; }
  int height() const { return bounds.bottom - bounds.top; }
  bool covered(int x, int y) const {
    if (x < bounds.left || y < bounds.top || x >= bounds.right || y >= bounds.bottom) return false;
    return cover[size_t(y - bounds.top) * size_t(width()) + size_t(x - bounds.left)] != 0;
  }
};

// Builds a mask by drawing with cairo (anti-aliasing off) in surface coordinates; `bounds` is
// the area the drawing may cover.
Mask make_mask(RECT bounds, const std::function<void(cairo_t*)>& draw);

// Applies a ternary operation with the brush as pattern to the pixels of `area` inside the clip.
void paint_rect(const Target& t, RECT area, const BrushPaint& brush, uint8_t rop);
void paint_region(const Target& t, const Region& area, const BrushPaint& brush, uint8_t rop);
void paint_mask(const Target& t, const Mask& mask, const BrushPaint& brush, uint8_t rop);

// Writes one pixel through the clip with a pen operation.
inline bool clip_contains(const Target& t, int x, int y) { return t.clip().contains(x, y); }
void plot(const Target& t, int x, int y, Pixel colour, uint8_t rop);

// A pen as it draws lines in one DC.
struct PenPaint {
  bool null = false;
  int width = 1;  // 1 for cosmetic pens
  Pixel colour = 0;
  Pixel background = 0;
  bool opaque_gaps = false;
  uint8_t rop = 0xF0;       // ternary code of the DC's binary operation
  std::vector<int> dashes;  // on, off, on, off ... in pixels; empty = solid
  UINT end_cap = PS_ENDCAP_ROUND;
  UINT join = PS_JOIN_ROUND;
  bool inside_frame = false;
};
PenPaint pen_paint(Dc& dc, const Target& t);

// Draws a polyline with the pen; the last point is not drawn (Windows' exclusive end), and the
// dash pattern runs on across segments. `closed` joins the last point to the first.
void draw_polyline(const Target& t, const PenPaint& pen, const std::vector<POINT>& points, bool closed);

// The fill colour of a DC's brush as a solid pixel, for the DC_BRUSH colour and system brushes.
Pixel brush_colour(Dc& dc, const Brush* brush);

}  // namespace platform::gdi
