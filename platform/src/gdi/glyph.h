// Small pixel glyphs (check marks, arrows, caption symbols) built to a size and painted in one
// colour, and the solid fills the user32 drawing functions share.
#pragma once

#include <vector>

#include "gdi/dc.h"
#include "gdi/raster.h"

namespace platform::gdi {

class Glyph {
 public:
  Glyph(int width, int height) : width_(width), height_(height), bits_(size_t(width) * size_t(height)) {}
  int width() const { return width_; }
  int height() const { return height_; }
  void set(int x, int y) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) bits_[size_t(y) * size_t(width_) + size_t(x)] = 1;
  }
  bool at(int x, int y) const { return bits_[size_t(y) * size_t(width_) + size_t(x)] != 0; }
  void fill(int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) set(x, y);
  }

 private:
  int width_;
  int height_;
  std::vector<uint8_t> bits_;
};

// Paints the glyph's pixels with its top-left corner at surface (x, y).
void paint_glyph(const Target& t, const Glyph& g, int x, int y, COLORREF colour);
// Fills a surface rectangle with a colour (mapped for monochrome targets).
void fill_solid(const Target& t, const RECT& r, COLORREF colour);

// The shapes of the frame controls, sized to fit a box.
Glyph check_mark_glyph(int box);                         // the menu and check-box tick
Glyph bullet_glyph(int box);                             // the radio menu dot
Glyph arrow_glyph(int box, int direction);               // 0 up, 1 down, 2 left, 3 right: a filled triangle
Glyph caption_glyph(int width, int height, UINT which);  // DFCS_CAPTIONCLOSE ... DFCS_CAPTIONHELP

}  // namespace platform::gdi
