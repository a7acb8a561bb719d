// Device contexts. A DC draws on pixels (a memory DC on its selected bitmap, a surface DC on a
// cairo image surface: a window's, or the screen image for the display DC) through an origin
// offset and a clip region, in MM_TEXT logical coordinates.
//
// Window painting seam: the window manager makes the DCs of GetDC, GetWindowDC and BeginPaint
// with create_surface_dc over the top-level window's surface, with the origin at the client (or
// window) corner and the visible region (the update region for BeginPaint) in surface pixels,
// and moves them with set_surface_dc_geometry. DeleteDC releases them; surface_dc_owner tells
// which window a DC belongs to (for ReleaseDC and WindowFromDC).
#pragma once

#include <cairo.h>

#include <memory>
#include <optional>
#include <vector>

#include "gdi/image.h"
#include "gdi/objects.h"
#include "gdi/region.h"
#include "handle_table.h"
#include "wingdi.h"

namespace platform::gdi {

// Everything SaveDC keeps.
struct DcAttributes {
  HGDIOBJ pen = nullptr;
  HGDIOBJ brush = nullptr;
  HGDIOBJ font = nullptr;
  HGDIOBJ bitmap = nullptr;  // memory DCs only
  HGDIOBJ palette = nullptr;
  COLORREF text_color = RGB(0, 0, 0);
  COLORREF bk_color = RGB(255, 255, 255);
  int bk_mode = OPAQUE;
  UINT text_align = TA_LEFT | TA_TOP | TA_NOUPDATECP;
  int rop2 = R2_COPYPEN;
  int stretch_mode = BLACKONWHITE;
  int poly_fill_mode = ALTERNATE;
  int map_mode = MM_TEXT;
  POINT brush_org{0, 0};
  POINT viewport_org{0, 0};
  POINT window_org{0, 0};
  POINT position{0, 0};
  COLORREF dc_brush_color = RGB(255, 255, 255);
  COLORREF dc_pen_color = RGB(0, 0, 0);
  std::optional<Region> clip;  // the application's clip region in device pixels; none = no clip
};

struct Dc {
  enum class Kind { Memory, Surface };
  explicit Dc(Kind k) : kind(k) {}
  ~Dc();
  Dc(const Dc&) = delete;
  Dc& operator=(const Dc&) = delete;

  Kind kind;
  DcAttributes at;
  std::vector<DcAttributes> saved;
  // Surface DCs: the surface (referenced while the DC lives), where device (0, 0) lies on it,
  // and the part of it the DC may draw on.
  cairo_surface_t* surface = nullptr;
  POINT origin{0, 0};
  Region visible;
  HWND owner = nullptr;
  // The display DC: the screen image is composed when its pixels are first used, not when the
  // DC is made (a DC taken only to measure text or read the resolution never composes it).
  bool compose_pending = false;
};

HandleTable<Dc>& dc_table();
Dc* find_dc(HDC hdc);

// ---- Window painting seam ----
// A DC over a cairo image surface of format CAIRO_FORMAT_RGB24; nullptr for any other surface.
HDC create_surface_dc(cairo_surface_t* surface, POINT origin, const Region& visible, HWND owner);
// Moves a surface DC's origin and replaces its visible region (surface pixels).
bool set_surface_dc_geometry(HDC hdc, POINT origin, const Region& visible);
HWND surface_dc_owner(HDC hdc);
// The screen image the display DC draws on (created on first use; the display back end may
// read it).
cairo_surface_t* screen_surface();
// How the window painting composes the screen image; called for a display DC before the first
// drawing or reading of its pixels.
using ScreenComposer = void (*)(cairo_surface_t* target);
void set_screen_composer(ScreenComposer composer);

// Where one drawing operation lands: the pixels, the clip in surface pixels and the mapping of
// logical coordinates. Marks a cairo surface as changed when it goes.
class Target {
 public:
  explicit Target(Dc& dc);
  ~Target();
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;

  bool ok() const { return view_.valid(); }
  const PixelView& view() const { return view_; }
  const Region& clip() const { return clip_; }
  bool mono() const { return view_.mono; }
  // Logical to surface pixels and back.
  POINT to_surface(int x, int y) const { return POINT{x + dx_, y + dy_}; }
  RECT to_surface(const RECT& r) const { return RECT{r.left + dx_, r.top + dy_, r.right + dx_, r.bottom + dy_}; }
  int dx() const { return dx_; }
  int dy() const { return dy_; }
  // Where device (0, 0) is on the surface: brush patterns are aligned to it.
  POINT device_origin() const { return device_origin_; }

 private:
  cairo_surface_t* surface_ = nullptr;
  PixelView view_;
  Region clip_;
  int dx_ = 0;
  int dy_ = 0;
  POINT device_origin_{0, 0};
};

// The objects a DC holds, resolved; a deleted object falls back to the stock default so a DC
// never reaches freed memory.
Pen* dc_pen(Dc& dc);
Brush* dc_brush(Dc& dc);
Font* dc_font(Dc& dc);
Bitmap* dc_bitmap(Dc& dc);  // memory DCs; nullptr otherwise

// The DC's clip region in device pixels, the application's clip applied to the DC's bounds.
Region dc_device_clip(Dc& dc);
// The DC's drawable bounds in device pixels (the bitmap, the screen or the visible region).
RECT dc_device_bounds(Dc& dc);

// Selects a bitmap into a memory DC, keeping the bitmaps' selected-into marks right.
HGDIOBJ dc_select_bitmap(Dc& dc, HDC hdc, HBITMAP hbm);

}  // namespace platform::gdi
