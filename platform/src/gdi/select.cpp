// Selecting, describing and deleting graphics objects.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

#include "gdi/bitmap.h"
#include "gdi/clip.h"
#include "gdi/dc.h"
#include "gdi/error.h"
#include "winerror.h"

using namespace platform;
using namespace platform::gdi;

namespace {

// With no buffer, returns the full size needed. Otherwise copies at most c bytes and returns how
// many, or 0 when c is zero or negative.
int copy_out(const void* data, int size, int c, LPVOID pv) {
  if (!pv) return size;
  int n = std::min(c, size);
  if (n <= 0) return 0;
  std::memcpy(pv, data, size_t(n));
  return n;
}

}  // namespace

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
  Dc* dc = find_dc(hdc);
  GdiObject* object = find_object(h);
  if (!dc || !object) {
    set_error(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  switch (object->type) {
    case OBJ_PEN:
    // std::exchange stores the new handle and returns the previously selected one. Only the handle
    // is kept, which is why a deleted object can still be named by a DC.
    case OBJ_EXTPEN: return std::exchange(dc->at.pen, h);
    case OBJ_BRUSH: return std::exchange(dc->at.brush, h);
    case OBJ_FONT: return std::exchange(dc->at.font, h);
    case OBJ_PAL: return std::exchange(dc->at.palette, h);
    case OBJ_BITMAP: return dc_select_bitmap(*dc, hdc, static_cast<HBITMAP>(h));
    case OBJ_REGION: {
      // No DC field takes the region handle. It is passed to select_clip with RGN_COPY, and the
      // returned kind comes back cast to a handle, or HGDI_ERROR when select_clip returns ERROR.
      int kind = select_clip(*dc, &static_cast<RegionObject*>(object)->region, RGN_COPY);
      return kind == ERROR ? HGDI_ERROR : reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(kind));
    }
    default: return nullptr;
  }
}

BOOL DeleteObject(HGDIOBJ ho) {
  GdiObject* object = find_object(ho);
  if (!object) {
    set_error(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Stock objects report success but stay in the table.
  if (object->stock) return TRUE;
  // A DC that still holds the object falls back to its stock default on the next use: DCs keep
  // handles, never addresses.
  object_table().remove(handle_value(ho));
  return TRUE;
}

int GetObjectA(HANDLE h, int c, LPVOID pv) {
  GdiObject* object = find_object(h);
  if (!object) {
    set_error(ERROR_INVALID_HANDLE);
    return 0;
  }
  switch (object->type) {
    case OBJ_PEN: {
      auto* pen = static_cast<Pen*>(object);
      // LOGPEN keeps only the style bits under PS_STYLE_MASK, and the width becomes the x of a
      // POINT.
      LOGPEN lp{pen->style & (PS_STYLE_MASK), POINT{pen->width, 0}, pen->color};
      return copy_out(&lp, sizeof lp, c, pv);
    }
    case OBJ_EXTPEN: {
      auto* pen = static_cast<Pen*>(object);
      EXTLOGPEN ep{};
      ep.elpPenStyle = pen->style;
      ep.elpWidth = DWORD(pen->width);
      ep.elpBrushStyle = BS_SOLID;
      ep.elpColor = pen->color;
      // Only the fixed part up to elpStyleEntry is reported, so no style entries are copied or
      // counted.
      return copy_out(&ep, int(offsetof(EXTLOGPEN, elpStyleEntry)), c, pv);
    }
    case OBJ_BRUSH: {
      auto* brush = static_cast<Brush*>(object);
      LOGBRUSH lb{brush->style, brush->color, brush->hatch};
      return copy_out(&lb, sizeof lb, c, pv);
    }
    case OBJ_FONT: return copy_out(&static_cast<Font*>(object)->lf, sizeof(LOGFONTA), c, pv);
    case OBJ_BITMAP: {
      auto* b = static_cast<Bitmap*>(object);
      if (!b->image) return 0;
      BITMAP bm{};
      bm.bmWidth = b->image->width();
      bm.bmHeight = b->image->height();
      bm.bmPlanes = 1;
      bm.bmBitsPixel = WORD(b->bits_pixel);
      if (b->dib_section) {
        bm.bmWidthBytes = LONG(b->image->row_bytes());
        bm.bmBits = b->image->bits();
        // A buffer of DIBSECTION size or more receives the full DIBSECTION; a smaller one gets
        // only the BITMAP part.
        if (c >= int(sizeof(DIBSECTION))) {
          DIBSECTION ds{};
          ds.dsBm = bm;
          ds.dsBmih = b->dib;
          // For BI_BITFIELDS the reported red, green and blue masks are fixed rather than read
          // from the bitmap.
          if (b->dib.biCompression == BI_BITFIELDS) {
            ds.dsBitfields[0] = 0xFF0000;
            ds.dsBitfields[1] = 0xFF00;
            ds.dsBitfields[2] = 0xFF;
          }
          return copy_out(&ds, sizeof ds, c, pv);
        }
      } else {
        // Device bitmaps report the row size from ddb_row_bytes and leave bmBits null.
        bm.bmWidthBytes = LONG(ddb_row_bytes(bm.bmWidth, b->bits_pixel));
      }
      return copy_out(&bm, sizeof bm, c, pv);
    }
    case OBJ_PAL: {
      WORD entries = 20;  // the default palette's static colours
      return copy_out(&entries, sizeof entries, c, pv);
    }
    default: return 0;
  }
}

DWORD GetObjectType(HGDIOBJ h) {
  if (GdiObject* object = find_object(h)) return object->type;
  // Handles not in the object table are tried as DCs: OBJ_MEMDC for memory DCs, OBJ_DC for the
  // rest.
  if (Dc* dc = find_dc(static_cast<HDC>(h))) return dc->kind == Dc::Kind::Memory ? OBJ_MEMDC : OBJ_DC;
  set_error(ERROR_INVALID_HANDLE);
  return 0;
}

HGDIOBJ GetStockObject(int i) { return stock_object(i); }

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  Dc* dc = find_dc(hdc);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN:
    // When the selected handle no longer resolves to the DC's pen, brush or font, the matching
    // stock object is reported instead.
    case OBJ_EXTPEN: return dc_pen(*dc) == find_pen(dc->at.pen) ? dc->at.pen : stock_object(BLACK_PEN);
    case OBJ_BRUSH: return find_brush(dc->at.brush) ? dc->at.brush : stock_object(WHITE_BRUSH);
    case OBJ_FONT: return find_font(dc->at.font) ? dc->at.font : stock_object(SYSTEM_FONT);
    case OBJ_PAL: return dc->at.palette;
    // Only memory DCs report a selected bitmap.
    case OBJ_BITMAP: return dc->kind == Dc::Kind::Memory ? dc->at.bitmap : nullptr;
    default: return nullptr;
  }
}
