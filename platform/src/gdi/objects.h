// The graphics objects reached through HPEN, HBRUSH, HFONT, HBITMAP, HRGN and HPALETTE, kept in
// one checked handle table, and the stock objects that live as long as the process.
#pragma once

#include <memory>
#include <vector>

#include "gdi/image.h"
#include "gdi/region.h"
#include "handle_table.h"
#include "wingdi.h"

namespace platform::gdi {

class FontFace;

struct GdiObject {
  explicit GdiObject(DWORD object_type) : type(object_type) {}
  virtual ~GdiObject() = default;
  DWORD type;          // OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP, OBJ_REGION, OBJ_PAL, OBJ_EXTPEN
  bool stock = false;  // DeleteObject leaves it alone
};

struct Pen : GdiObject {
  Pen() : GdiObject(OBJ_PEN) {}
  UINT style = PS_SOLID;  // the full style word, PS_GEOMETRIC and end caps included
  int width = 0;
  COLORREF color = 0;
  bool follows_dc_colour = false;  // the DC_PEN stock pen
  std::vector<DWORD> user_style;   // PS_USERSTYLE dash lengths

  UINT line_style() const { return style & PS_STYLE_MASK; }
};

struct Brush : GdiObject {
  Brush() : GdiObject(OBJ_BRUSH) {}
  UINT style = BS_SOLID;
  COLORREF color = 0;
  ULONG_PTR hatch = 0;
  std::unique_ptr<Image> pattern;  // a private copy for BS_PATTERN and BS_DIBPATTERN
  bool follows_dc_colour = false;  // the DC_BRUSH stock brush
};

struct Font : GdiObject {
  Font() : GdiObject(OBJ_FONT) {}
  LOGFONTA lf{};
  std::shared_ptr<FontFace> face;  // realised on first use
};

struct Bitmap : GdiObject {
  Bitmap() : GdiObject(OBJ_BITMAP) {}
  std::unique_ptr<Image> image;
  bool dib_section = false;
  BITMAPINFOHEADER dib{};       // the header it was made from, for DIB sections
  int bits_pixel = 32;          // as reported by GetObject
  uintptr_t selected_into = 0;  // the memory DC holding it, 0 when none
  SIZE dimension{};
};

struct RegionObject : GdiObject {
  RegionObject() : GdiObject(OBJ_REGION) {}
  Region region;
};

struct Palette : GdiObject {
  Palette() : GdiObject(OBJ_PAL) {}
};

HandleTable<GdiObject>& object_table();

// Stores a new object; returns 0 when the table is full.
HGDIOBJ add_object(std::unique_ptr<GdiObject> object);

// The object behind a handle when it is alive and of the given type, else nullptr.
GdiObject* find_object(HGDIOBJ h);
Pen* find_pen(HGDIOBJ h);
Brush* find_brush(HGDIOBJ h);
Font* find_font(HGDIOBJ h);
Bitmap* find_bitmap(HGDIOBJ h);
RegionObject* find_region(HGDIOBJ h);

// The 1x1 monochrome bitmap every new memory DC holds.
HBITMAP stock_bitmap();
HGDIOBJ stock_object(int index);

// A bitmap object over an image (GetObject reports 1 or 32 bits per pixel).
HBITMAP add_bitmap(std::unique_ptr<Image> image);

}  // namespace platform::gdi
