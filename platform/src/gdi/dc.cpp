/*
 * Keeps every DC in one handle table, as a memory DC drawing on its selected bitmap or as a
 * surface DC over a referenced cairo image surface. SaveDC copies the whole attribute block onto a
 * stack. Selected objects are resolved with stock fallbacks. Target snapshots, for one drawing
 * call, the pixels, the clip in surface pixels and the logical-to-surface offset. A Target flushes
 * its cairo surface first and marks it dirty on destruction, so each Target should span exactly
 * the direct pixel access of one operation.
 */
#include "gdi/dc.h"

#include <cstring>
#include <strings.h>

#include "gdi/display.h"
#include "gdi/error.h"
#include "winerror.h"

namespace platform::gdi {

namespace {

// Resets to the struct defaults first, then installs the stock pen, brush, font and palette so no
// handle field starts null.
void reset_attributes(DcAttributes& at) {
  at = DcAttributes{};
  at.pen = stock_object(BLACK_PEN);
  at.brush = stock_object(WHITE_BRUSH);
  at.font = stock_object(SYSTEM_FONT);
  at.palette = stock_object(DEFAULT_PALETTE);
}

// The kind is read before the unique_ptr is moved into the table. A memory DC then gets the stock
// bitmap, so a fresh one always has a bitmap to report and to swap out.
HDC add_dc(std::unique_ptr<Dc> dc) {
  reset_attributes(dc->at);
  Dc::Kind kind = dc->kind;
  HDC h = to_handle<HDC>(dc_table().add(std::move(dc)));
  if (!h) {
    set_error(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (kind == Dc::Kind::Memory) dc_select_bitmap(*find_dc(h), h, stock_bitmap());
  return h;
}

}  // namespace

// Releases the reference create_surface_dc took on the surface.
Dc::~Dc() {
  if (surface) cairo_surface_destroy(surface);
}

HandleTable<Dc>& dc_table() {
  static HandleTable<Dc> table(HandleKind::Dc);
  return table;
}

Dc* find_dc(HDC hdc) { return dc_table().get(handle_value(hdc)); }

namespace {
ScreenComposer g_screen_composer = nullptr;
}  // namespace

void set_screen_composer(ScreenComposer composer) { g_screen_composer = composer; }

// The image is rebuilt whenever display_size no longer matches it, so a resolution change yields a
// new surface of the new size on the next call.
cairo_surface_t* screen_surface() {
  static cairo_surface_t* screen = nullptr;
  SIZE size = display_size();
  if (!screen || cairo_image_surface_get_width(screen) != size.cx ||
      cairo_image_surface_get_height(screen) != size.cy) {
    // DCs that still draw on the old screen keep their own reference to it.
    if (screen) cairo_surface_destroy(screen);
    screen = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.cx, size.cy);
  }
  return screen;
}

// Only RGB24 image surfaces are accepted because Target reads their bytes directly as Xrgb32. The
// DC holds its own reference until it is deleted.
HDC create_surface_dc(cairo_surface_t* surface, POINT origin, const Region& visible, HWND owner) {
  if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(surface) != CAIRO_FORMAT_RGB24) {
    set_error(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto dc = std::make_unique<Dc>(Dc::Kind::Surface);
  dc->surface = cairo_surface_reference(surface);
  dc->origin = origin;
  dc->visible = visible;
  dc->owner = owner;
  return add_dc(std::move(dc));
}

// Refuses memory DCs and unknown handles with false. The attributes, including the application
// clip, are left as they are.
bool set_surface_dc_geometry(HDC hdc, POINT origin, const Region& visible) {
  Dc* dc = find_dc(hdc);
  if (!dc || dc->kind != Dc::Kind::Surface) return false;
  dc->origin = origin;
  dc->visible = visible;
  return true;
}

HWND surface_dc_owner(HDC hdc) {
  Dc* dc = find_dc(hdc);
  return dc ? dc->owner : nullptr;
}

// ---- Target ----

Target::Target(Dc& dc) {
  RECT bounds{0, 0, 0, 0};
  Region visible;
  switch (dc.kind) {
    // A memory DC whose bitmap has no image leaves the view empty, so ok() reports nothing to draw
    // on.
    case Dc::Kind::Memory: {
      Bitmap* bitmap = dc_bitmap(dc);
      if (bitmap && bitmap->image) {
        view_ = bitmap->image->view();
        bounds = RECT{0, 0, view_.width, view_.height};
        visible = Region(bounds);
      }
      break;
    }
    case Dc::Kind::Surface: {
      // Composes the screen image at most once, at first pixel use, and only if a composer has
      // been installed.
      if (dc.compose_pending) {
        dc.compose_pending = false;
        if (g_screen_composer) g_screen_composer(dc.surface);
      }
      // Cairo requires a flush before its pixel data is read or written directly.
      cairo_surface_flush(dc.surface);
      view_.row0 = cairo_image_surface_get_data(dc.surface);
      view_.stride = cairo_image_surface_get_stride(dc.surface);
      view_.width = cairo_image_surface_get_width(dc.surface);
      view_.height = cairo_image_surface_get_height(dc.surface);
      view_.format = PixelFormat::Xrgb32;
      surface_ = dc.surface;
      device_origin_ = dc.origin;
      visible = dc.visible.intersected(RECT{0, 0, view_.width, view_.height});
      break;
    }
  }
  // The application clip is in device pixels, so it is shifted by the device origin into surface
  // pixels before being intersected with the visible part.
  if (dc.at.clip) {
    Region app = *dc.at.clip;
    app.offset(device_origin_.x, device_origin_.y);
    clip_ = Region::combine(visible, app, RGN_AND);
  } else {
    clip_ = std::move(visible);
  }
  // Example: origin (100,50), viewport (0,0), window (10,0) gives dx 90 and dy 50, so logical
  // (0,0) lands at surface (90,50).
  dx_ = device_origin_.x + dc.at.viewport_org.x - dc.at.window_org.x;
  dy_ = device_origin_.y + dc.at.viewport_org.y - dc.at.window_org.y;
}

Target::~Target() {
  // Tells cairo the pixels were changed outside its API, so later cairo use sees them.
  if (surface_) cairo_surface_mark_dirty(surface_);
}

// ---- Selected objects ----

Pen* dc_pen(Dc& dc) {
  Pen* pen = find_pen(dc.at.pen);
  return pen ? pen : find_pen(stock_object(BLACK_PEN));
}

Brush* dc_brush(Dc& dc) {
  Brush* brush = find_brush(dc.at.brush);
  return brush ? brush : find_brush(stock_object(WHITE_BRUSH));
}

Font* dc_font(Dc& dc) {
  Font* font = find_font(dc.at.font);
  return font ? font : find_font(stock_object(SYSTEM_FONT));
}

// Non-memory DCs have no bitmap even though the attribute field exists for them.
Bitmap* dc_bitmap(Dc& dc) {
  if (dc.kind != Dc::Kind::Memory) return nullptr;
  return find_bitmap(dc.at.bitmap);
}

// A surface DC's bounds are the box of its visible region, moved into device pixels. Visible box
// {100,50,300,250} with origin (100,50) gives {0,0,200,200}.
RECT dc_device_bounds(Dc& dc) {
  switch (dc.kind) {
    case Dc::Kind::Memory: {
      Bitmap* b = dc_bitmap(dc);
      if (!b || !b->image) return RECT{0, 0, 0, 0};
      return RECT{0, 0, b->image->width(), b->image->height()};
    }
    case Dc::Kind::Surface: {
      RECT b = dc.visible.box();
      return RECT{b.left - dc.origin.x, b.top - dc.origin.y, b.right - dc.origin.x, b.bottom - dc.origin.y};
    }
  }
  return RECT{0, 0, 0, 0};
}

// For surface DCs the visible region itself is used, not its box, so a non-rectangular update
// region stays non-rectangular in the result.
Region dc_device_clip(Dc& dc) {
  Region bounds;
  if (dc.kind == Dc::Kind::Surface) {
    bounds = dc.visible;
    bounds.offset(-dc.origin.x, -dc.origin.y);
  } else {
    bounds = Region(dc_device_bounds(dc));
  }
  if (!dc.at.clip) return bounds;
  return Region::combine(bounds, *dc.at.clip, RGN_AND);
}

// Returns null, changing nothing, for a non-memory DC, an unknown bitmap, or a bitmap held by
// another live DC. A mark left by a deleted DC does not block the selection.
HGDIOBJ dc_select_bitmap(Dc& dc, HDC hdc, HBITMAP hbm) {
  Bitmap* bitmap = find_bitmap(hbm);
  if (!bitmap || dc.kind != Dc::Kind::Memory) return nullptr;
  uintptr_t self = handle_value(hdc);
  // A bitmap lives in one DC at a time; the stock bitmap may sit in any number of them.
  if (!bitmap->stock && bitmap->selected_into && bitmap->selected_into != self &&
      find_dc(to_handle<HDC>(bitmap->selected_into)))
    return nullptr;
  HGDIOBJ previous = dc.at.bitmap;
  // Clears the outgoing bitmap's mark only when it points at this DC, so it can be selected
  // elsewhere.
  if (Bitmap* old = find_bitmap(previous); old && old->selected_into == self) old->selected_into = 0;
  if (!bitmap->stock) bitmap->selected_into = self;
  dc.at.bitmap = hbm;
  // A DC with no bitmap yet, as in add_dc's first call, reports the stock bitmap as the previous
  // one.
  return previous ? previous : stock_bitmap();
}

}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

// ---- Creating and deleting ----

HDC CreateCompatibleDC(HDC hdc) {
  // A null reference DC is allowed; a non-null one must exist, but it is otherwise unused.
  if (hdc && !find_dc(hdc)) {
    set_error(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return add_dc(std::make_unique<Dc>(Dc::Kind::Memory));
}

HDC CreateDCA(LPCSTR pszDriver, LPCSTR pszDevice, LPCSTR pszPort, const void* pdm) {
  // The name "DISPLAY", in any letter case, is matched in the driver, or in the device when the
  // driver is null.
  bool display = (pszDriver && strcasecmp(pszDriver, "DISPLAY") == 0) ||
                 (!pszDriver && pszDevice && strcasecmp(pszDevice, "DISPLAY") == 0);
  if (!display) {
    set_error(ERROR_INVALID_PARAMETER);  // no printers or other devices
    return nullptr;
  }
  // The display DC is a surface DC over the screen image: the same path window DCs take.
  SIZE size = display_size();
  return create_surface_dc(screen_surface(), POINT{0, 0}, Region(RECT{0, 0, size.cx, size.cy}), nullptr);
}

BOOL DeleteDC(HDC hdc) {
  Dc* dc = find_dc(hdc);
  if (!dc) {
    set_error(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  uintptr_t self = handle_value(hdc);
  // Frees the selected bitmap's mark before removal so the bitmap can go into another DC.
  if (Bitmap* b = find_bitmap(dc->at.bitmap); b && b->selected_into == self) b->selected_into = 0;
  dc_table().remove(self);
  return TRUE;
}

int SaveDC(HDC hdc) {
  Dc* dc = find_dc(hdc);
  if (!dc) return 0;
  dc->saved.push_back(dc->at);
  // The returned level is the new stack depth, counting from 1.
  return int(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int nSavedDC) {
  Dc* dc = find_dc(hdc);
  if (!dc) return FALSE;
  int count = int(dc->saved.size());
  // A negative argument counts back from the top. With 3 saved, -1 gives level 3 and -3 gives
  // level 1; 0 or anything beyond the stack fails.
  int level = nSavedDC < 0 ? count + 1 + nSavedDC : nSavedDC;
  if (level < 1 || level > count) return FALSE;
  DcAttributes restored = dc->saved[size_t(level - 1)];
  // Drops the chosen level and every level above it.
  dc->saved.resize(size_t(level - 1));
  HGDIOBJ bitmap = restored.bitmap;
  // The current bitmap is kept for the moment so dc_select_bitmap sees it as the outgoing one and
  // updates both bitmaps' marks.
  restored.bitmap = dc->at.bitmap;
  dc->at = std::move(restored);
  if (dc->kind == Dc::Kind::Memory && bitmap != dc->at.bitmap) {
    // If the saved bitmap can no longer be selected (deleted, or now in another DC), the stock
    // bitmap is selected instead.
    if (!dc_select_bitmap(*dc, hdc, static_cast<HBITMAP>(bitmap))) dc_select_bitmap(*dc, hdc, stock_bitmap());
  }
  return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
  if (!find_dc(hdc)) return 0;
  SIZE screen = display_size();
  switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return DT_RASDISPLAY;
    // Millimetres with rounding: px * 25.4 / dpi, scaled by 10 with half the divisor added. 1280
    // px gives (325120 + 480) / 960 = 339.
    case HORZSIZE: return (screen.cx * 254 + kScreenDpi * 5) / (kScreenDpi * 10);
    case VERTSIZE: return (screen.cy * 254 + kScreenDpi * 5) / (kScreenDpi * 10);
    case HORZRES:
    case DESKTOPHORZRES: return screen.cx;
    case VERTRES:
    case DESKTOPVERTRES: return screen.cy;
    case BITSPIXEL: return kScreenBitsPixel;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS: return -1;
    case NUMFONTS: return 0;
    case ASPECTX:
    case ASPECTY: return 36;
    case ASPECTXY: return 51;
    case LOGPIXELSX:
    case LOGPIXELSY: return kScreenDpi;
    case SIZEPALETTE:
    case NUMRESERVED: return 0;
    case COLORRES: return 24;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case CLIPCAPS: return 1;
    case VREFRESH: return 60;
    case BLTALIGNMENT: return 0;
    default: return 0;
  }
}

// ---- Coordinates ----

int SetMapMode(HDC hdc, int iMode) {
  Dc* dc = find_dc(hdc);
  if (!dc) return 0;
  // Only pixel units are supported: nothing in the system scales its drawing.
  if (iMode != MM_TEXT) {
    set_error(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int previous = dc->at.map_mode;
  dc->at.map_mode = iMode;
  return previous;
}

int GetMapMode(HDC hdc) {
  Dc* dc = find_dc(hdc);
  return dc ? dc->at.map_mode : 0;
}

namespace {

// The pointer to member picks which origin to change. The old value is written out before the
// update, and relative mode adds the offset instead of replacing it.
BOOL set_point(HDC hdc, POINT DcAttributes::*member, int x, int y, bool relative, LPPOINT previous) {
  Dc* dc = find_dc(hdc);
  if (!dc) return FALSE;
  POINT& p = dc->at.*member;
  if (previous) *previous = p;
  if (relative) {
    p.x += x;
    p.y += y;
  } else {
    p = POINT{x, y};
  }
  return TRUE;
}

BOOL get_point(HDC hdc, POINT DcAttributes::*member, LPPOINT out) {
  Dc* dc = find_dc(hdc);
  if (!dc || !out) return FALSE;
  *out = dc->at.*member;
  return TRUE;
}

}  // namespace

BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  return set_point(hdc, &DcAttributes::viewport_org, x, y, false, lppt);
}
BOOL GetViewportOrgEx(HDC hdc, LPPOINT lppt) { return get_point(hdc, &DcAttributes::viewport_org, lppt); }
BOOL OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  return set_point(hdc, &DcAttributes::viewport_org, x, y, true, lppt);
}
BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  return set_point(hdc, &DcAttributes::window_org, x, y, false, lppt);
}
BOOL GetWindowOrgEx(HDC hdc, LPPOINT lppt) { return get_point(hdc, &DcAttributes::window_org, lppt); }
BOOL OffsetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  return set_point(hdc, &DcAttributes::window_org, x, y, true, lppt);
}
BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  return set_point(hdc, &DcAttributes::brush_org, x, y, false, lppt);
}
BOOL GetBrushOrgEx(HDC hdc, LPPOINT lppt) { return get_point(hdc, &DcAttributes::brush_org, lppt); }

BOOL LPtoDP(HDC hdc, LPPOINT lppt, int c) {
  Dc* dc = find_dc(hdc);
  // A null array is accepted only when the count is zero or negative, in which case nothing is
  // converted.
  if (!dc || (c > 0 && !lppt)) return FALSE;
  for (int i = 0; i < c; ++i) {
    lppt[i].x += dc->at.viewport_org.x - dc->at.window_org.x;
    lppt[i].y += dc->at.viewport_org.y - dc->at.window_org.y;
  }
  return TRUE;
}

BOOL DPtoLP(HDC hdc, LPPOINT lppt, int c) {
  Dc* dc = find_dc(hdc);
  if (!dc || (c > 0 && !lppt)) return FALSE;
  for (int i = 0; i < c; ++i) {
    lppt[i].x -= dc->at.viewport_org.x - dc->at.window_org.x;
    lppt[i].y -= dc->at.viewport_org.y - dc->at.window_org.y;
  }
  return TRUE;
}

// Drawing is done when each call returns, so there is never anything to flush.
BOOL GdiFlush(void) { return TRUE; }

// ---- Attributes ----

namespace {

// Returns the old value, or `failure` for an unknown DC. Range checks on the value are left to the
// callers.
template <class T>
T swap_attribute(HDC hdc, T DcAttributes::*member, T value, T failure) {
  Dc* dc = find_dc(hdc);
  if (!dc) return failure;
  T previous = dc->at.*member;
  dc->at.*member = value;
  return previous;
}

template <class T>
T read_attribute(HDC hdc, T DcAttributes::*member, T failure) {
  Dc* dc = find_dc(hdc);
  return dc ? dc->at.*member : failure;
}

}  // namespace

COLORREF SetTextColor(HDC hdc, COLORREF color) {
  // Only the low 24 bits of the colour are stored, for this and the other colour setters.
  return swap_attribute<COLORREF>(hdc, &DcAttributes::text_color, color & 0xFFFFFF, CLR_INVALID);
}
COLORREF GetTextColor(HDC hdc) { return read_attribute<COLORREF>(hdc, &DcAttributes::text_color, CLR_INVALID); }
COLORREF SetBkColor(HDC hdc, COLORREF color) {
  return swap_attribute<COLORREF>(hdc, &DcAttributes::bk_color, color & 0xFFFFFF, CLR_INVALID);
}
COLORREF GetBkColor(HDC hdc) { return read_attribute<COLORREF>(hdc, &DcAttributes::bk_color, CLR_INVALID); }

int SetBkMode(HDC hdc, int mode) {
  // Out-of-range values return 0 without touching the DC or setting an error; the other
  // range-checked setters do the same.
  if (mode != OPAQUE && mode != TRANSPARENT) return 0;
  return swap_attribute<int>(hdc, &DcAttributes::bk_mode, mode, 0);
}
int GetBkMode(HDC hdc) { return read_attribute<int>(hdc, &DcAttributes::bk_mode, 0); }

UINT SetTextAlign(HDC hdc, UINT align) {
  return swap_attribute<UINT>(hdc, &DcAttributes::text_align, align & TA_MASK, GDI_ERROR);
}
UINT GetTextAlign(HDC hdc) { return read_attribute<UINT>(hdc, &DcAttributes::text_align, GDI_ERROR); }

int SetROP2(HDC hdc, int rop2) {
  if (rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
  return swap_attribute<int>(hdc, &DcAttributes::rop2, rop2, 0);
}
int GetROP2(HDC hdc) { return read_attribute<int>(hdc, &DcAttributes::rop2, 0); }

int SetStretchBltMode(HDC hdc, int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return swap_attribute<int>(hdc, &DcAttributes::stretch_mode, mode, 0);
}
int GetStretchBltMode(HDC hdc) { return read_attribute<int>(hdc, &DcAttributes::stretch_mode, 0); }

int SetPolyFillMode(HDC hdc, int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  return swap_attribute<int>(hdc, &DcAttributes::poly_fill_mode, mode, 0);
}
int GetPolyFillMode(HDC hdc) { return read_attribute<int>(hdc, &DcAttributes::poly_fill_mode, 0); }

COLORREF SetDCBrushColor(HDC hdc, COLORREF color) {
  return swap_attribute<COLORREF>(hdc, &DcAttributes::dc_brush_color, color & 0xFFFFFF, CLR_INVALID);
}
COLORREF GetDCBrushColor(HDC hdc) { return read_attribute<COLORREF>(hdc, &DcAttributes::dc_brush_color, CLR_INVALID); }
COLORREF SetDCPenColor(HDC hdc, COLORREF color) {
  return swap_attribute<COLORREF>(hdc, &DcAttributes::dc_pen_color, color & 0xFFFFFF, CLR_INVALID);
}
COLORREF GetDCPenColor(HDC hdc) { return read_attribute<COLORREF>(hdc, &DcAttributes::dc_pen_color, CLR_INVALID); }

COLORREF GetNearestColor(HDC hdc, COLORREF color) {
  Dc* dc = find_dc(hdc);
  if (!dc) return CLR_INVALID;
  Bitmap* b = dc_bitmap(*dc);
  // Only a memory DC over a monochrome image maps the colour through mono_of; every other DC
  // returns the colour's low 24 bits.
  if (b && b->image && b->image->mono()) return colorref_from_pixel(mono_of(pixel_from_colorref(color)));
  return color & 0xFFFFFF;
}
