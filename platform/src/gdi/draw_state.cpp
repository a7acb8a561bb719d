// State drawing: text, icons, bitmaps or a caller's drawing, as they are, in one brush (mono),
// embossed (disabled) or dithered (union).
#include <cstring>

#include "gdi/blit.h"
#include "gdi/dc.h"
#include "gdi/font.h"
#include "gdi/icon.h"
#include "gdi/raster.h"
#include "gdi/syscolors.h"
#include "winuser_draw.h"

using namespace platform;
using namespace platform::gdi;

namespace {

// The item type sits in the low four bits of the flags; the remaining bits are prefix, alignment
// and effect options.
constexpr UINT kTypeMask = 0x000F;
constexpr UINT kEffects = DSS_UNION | DSS_DISABLED | DSS_MONO;

struct Item {
  UINT type;
  LPARAM data;
  WPARAM extra;
  DRAWSTATEPROC callback;

  // `extra` is a byte length; zero means the text runs to its terminating NUL.
  std::string_view text() const {
    const char* s = reinterpret_cast<const char*>(data);
    if (!s) return {};
    return extra ? std::string_view(s, size_t(extra)) : std::string_view(s);
  }
};

// Text is always laid out on one line and without clipping to its rectangle.
UINT prefix_flags(UINT flags) {
  UINT dt = DT_SINGLELINE | DT_NOCLIP;
  if (flags & DSS_HIDEPREFIX) dt |= DT_HIDEPREFIX;
  if (flags & DSS_PREFIXONLY) dt |= DT_PREFIXONLY;
  if (flags & DSS_RIGHT) dt |= DT_RIGHT;
  return dt;
}

// Text is measured with DT_CALCRECT. DST_TEXT adds DT_NOPREFIX so '&' is measured as a plain
// character. An unknown type or missing object gives 0 x 0, which makes DrawStateA fail unless the
// caller gave both sizes.
SIZE natural_size(HDC hdc, const Item& item, UINT flags) {
  SIZE s{0, 0};
  switch (item.type) {
    case DST_TEXT:
    case DST_PREFIXTEXT: {
      std::string_view text = item.text();
      RECT r{0, 0, 0, 0};
      DrawTextA(hdc, text.data(), int(text.size()), &r,
                DT_CALCRECT | (item.type == DST_TEXT ? DT_NOPREFIX : 0) | prefix_flags(flags));
      s = SIZE{r.right - r.left, r.bottom - r.top};
      break;
    }
    case DST_ICON:
      if (IconObject* icon = find_icon(reinterpret_cast<HICON>(item.data))) s = SIZE{icon->width(), icon->height()};
      break;
    case DST_BITMAP:
      if (Bitmap* b = find_bitmap(reinterpret_cast<HBITMAP>(item.data)); b && b->image)
        s = SIZE{b->image->width(), b->image->height()};
      break;
    default: break;
  }
  return s;
}

// Draws the item with its top-left corner at logical (x, y) of hdc.
bool render(HDC hdc, const Item& item, int x, int y, int cx, int cy, UINT flags) {
  // The callback draws at its own (0,0): the viewport origin is shifted by (x, y) for the call and
  // put back afterwards.
  if (item.callback && (item.type == DST_COMPLEX || item.type == DST_TEXT || item.type == DST_PREFIXTEXT)) {
    POINT old;
    OffsetViewportOrgEx(hdc, x, y, &old);
    BOOL ok = item.callback(hdc, item.data, item.extra, cx, cy);
    SetViewportOrgEx(hdc, old.x, old.y, nullptr);
    return ok;
  }
  switch (item.type) {
    case DST_TEXT:
    case DST_PREFIXTEXT: {
      std::string_view text = item.text();
      RECT r{x, y, x + cx, y + cy};
      DrawTextA(hdc, text.data(), int(text.size()), &r,
                (item.type == DST_TEXT ? DT_NOPREFIX : 0) | prefix_flags(flags));
      return true;
    }
    case DST_ICON: return DrawIconEx(hdc, x, y, reinterpret_cast<HICON>(item.data), cx, cy, 0, nullptr, DI_NORMAL);
    case DST_BITMAP: {
      Dc* dc = find_dc(hdc);
      Bitmap* b = find_bitmap(reinterpret_cast<HBITMAP>(item.data));
      if (!dc || !b || !b->image) return false;
      BlitSource source;
      source.view = b->image->view();
      // Copies the bitmap from its top-left, cx by cy, without stretching.
      return blit(*dc, x, y, cx, cy, &source, 0, 0, cx, cy, SRCCOPY);
    }
    default: return false;
  }
}

}  // namespace

BOOL DrawStateA(HDC hdc, HBRUSH hbrFore, DRAWSTATEPROC qfnCallBack, LPARAM lData, WPARAM wData, int x, int y, int cx,
                int cy, UINT uFlags) {
  Dc* dc = find_dc(hdc);
  if (!dc) return FALSE;
  Item item{uFlags & kTypeMask, lData, wData, qfnCallBack};
  // Types above DST_BITMAP are rejected, as is DST_COMPLEX without a callback, since it has
  // nothing to draw.
  if (item.type > DST_BITMAP || (item.type == DST_COMPLEX && !qfnCallBack)) return FALSE;
  // Only the non-positive dimensions are replaced by the natural size; a positive one given by the
  // caller is kept.
  if (cx <= 0 || cy <= 0) {
    SIZE s = natural_size(hdc, item, uFlags);
    if (cx <= 0) cx = s.cx;
    if (cy <= 0) cy = s.cy;
  }
  if (cx <= 0 || cy <= 0) return FALSE;

  UINT effects = uFlags & kEffects;
  if (effects == 0 || effects == DSS_UNION) {
    // Text alignment is forced to left/top so text starts at (x, y), then restored. DSS_UNION
    // draws the item here and still goes on to lay the dither over it.
    UINT align = SetTextAlign(hdc, TA_LEFT | TA_TOP);
    bool ok = render(hdc, item, x, y, cx, cy, uFlags);
    SetTextAlign(hdc, align);
    if (!ok) return FALSE;
    if (effects == 0) return TRUE;
  }

  // Draw the item black on white off screen; every pixel that is not white is its shape.
  HDC mem = CreateCompatibleDC(hdc);
  // A cx by cy, 32-bit off-screen bitmap. The destination's font is selected into it so text takes
  // the same shape there.
  HBITMAP bitmap = CreateBitmap(cx, cy, 1, 32, nullptr);
  if (!mem || !bitmap) {
    if (mem) DeleteDC(mem);
    if (bitmap) DeleteObject(bitmap);
    return FALSE;
  }
  HGDIOBJ old_bitmap = SelectObject(mem, bitmap);
  HGDIOBJ old_font = SelectObject(mem, dc->at.font);
  PatBlt(mem, 0, 0, cx, cy, WHITENESS);
  SetTextColor(mem, RGB(0, 0, 0));
  SetBkColor(mem, RGB(255, 255, 255));
  SetBkMode(mem, TRANSPARENT);
  bool ok = render(mem, item, 0, 0, cx, cy, uFlags);
  Target t(*dc);
  if (ok && t.ok()) {
    POINT p = t.to_surface(x, y);
    Mask shape;
    shape.bounds = RECT{p.x, p.y, p.x + cx, p.y + cy};
    shape.cover.resize(size_t(cx) * size_t(cy));
    Bitmap* b = find_bitmap(bitmap);
    for (int yy = 0; yy < cy; ++yy)
      for (int xx = 0; xx < cx; ++xx) {
        // Any pixel whose colour bits differ from white counts as part of the shape.
        bool on = (b->image->view().get(xx, yy) & kColourBits) != kWhite;
        // Only union alone dithers: it keeps pixels where x + y is even, a checkerboard.
        if (effects == DSS_UNION) on = on && ((xx + yy) & 1) == 0;
        shape.cover[size_t(yy) * size_t(cx) + size_t(xx)] = on;
      }
    auto solid = [&](COLORREF c) {
      Pixel px = pixel_from_colorref(c);
      return BrushPaint::solid(t.mono() ? mono_of(px) : px);
    };
    if (effects & DSS_DISABLED) {
      Mask highlight = shape;
      highlight.bounds = RECT{p.x + 1, p.y + 1, p.x + cx + 1, p.y + cy + 1};
      // The highlight is painted one pixel down and right, then the shadow over it at the true
      // position, so only a lower-right edge of highlight shows.
      paint_mask(t, highlight, solid(sys_color(COLOR_3DHILIGHT)), 0xF0);
      paint_mask(t, shape, solid(sys_color(COLOR_3DSHADOW)), 0xF0);
    } else if (effects & DSS_MONO) {
      // Without a brush, or when it does not resolve, the shape is painted in the DC's text
      // colour.
      Brush* brush = hbrFore ? resolve_brush(hbrFore) : nullptr;
      paint_mask(t, shape, brush ? BrushPaint(*dc, brush, t) : solid(dc->at.text_color), 0xF0);
    } else {  // DSS_UNION: every other pixel of the shape in the brush or the highlight colour
      Brush* brush = hbrFore ? resolve_brush(hbrFore) : nullptr;
      paint_mask(t, shape, brush ? BrushPaint(*dc, brush, t) : solid(sys_color(COLOR_HIGHLIGHT)), 0xF0);
    }
  }
  // The bitmap is selected out of the memory DC before both are deleted.
  SelectObject(mem, old_font);
  SelectObject(mem, old_bitmap);
  DeleteObject(bitmap);
  DeleteDC(mem);
  // The result reflects only the off-screen render; a destination without pixels still returns it.
  return ok;
}
