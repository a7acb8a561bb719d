// Pens and brushes.
#include <cstdlib>

#include "gdi/bitmap_convert.h"
#include "gdi/error.h"
#include "gdi/objects.h"
#include "winerror.h"

using namespace platform;
using namespace platform::gdi;

namespace {

// Registers the object and returns its handle; a null handle sets ERROR_NOT_ENOUGH_MEMORY.
template <class T>
T add(std::unique_ptr<GdiObject> object) {
  T h = static_cast<T>(add_object(std::move(object)));
  if (!h) set_error(ERROR_NOT_ENOUGH_MEMORY);
  return h;
}

// A null pattern, from a failed copy or decode, yields a null handle without setting an error
// here.
HBRUSH pattern_brush(std::unique_ptr<Image> pattern, UINT style) {
  if (!pattern) return nullptr;
  auto brush = std::make_unique<Brush>();
  brush->style = style;
  brush->pattern = std::move(pattern);
  return add<HBRUSH>(std::move(brush));
}

}  // namespace

HPEN CreatePen(int iStyle, int cWidth, COLORREF color) {
  // Styles outside the PS_SOLID to PS_INSIDEFRAME range are rejected.
  if (iStyle < PS_SOLID || iStyle > PS_INSIDEFRAME) {
    set_error(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto pen = std::make_unique<Pen>();
  pen->style = UINT(iStyle);
  // A negative width is taken as its magnitude.
  pen->width = std::abs(cWidth);
  // Only the colour bits of the COLORREF are kept, and the top byte is dropped.
  pen->color = color & 0xFFFFFF;
  return add<HPEN>(std::move(pen));
}

HPEN CreatePenIndirect(const LOGPEN* plpen) {
  if (!plpen) return nullptr;
  // Only the x part of lopnWidth is used as the width.
  return CreatePen(int(plpen->lopnStyle), plpen->lopnWidth.x, plpen->lopnColor);
}

HPEN ExtCreatePen(DWORD iPenStyle, DWORD cWidth, const LOGBRUSH* plbrush, DWORD cStyle, const DWORD* pstyle) {
  DWORD style = iPenStyle & PS_STYLE_MASK;
  bool geometric = (iPenStyle & PS_TYPE_MASK) == PS_GEOMETRIC;
  // Rejects a missing brush, an unknown style, an alternate geometric pen, a cosmetic pen wider
  // than 1, a user style without 1 to 16 entries or without an array, and style entries given for
  // any other style.
  if (!plbrush || style > PS_ALTERNATE || (style == PS_ALTERNATE && geometric) || (!geometric && cWidth != 1) ||
      (style == PS_USERSTYLE && (cStyle == 0 || cStyle > 16 || !pstyle)) || (style != PS_USERSTYLE && cStyle != 0)) {
    set_error(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto pen = std::make_unique<Pen>();
  pen->type = OBJ_EXTPEN;
  pen->style = iPenStyle;
  pen->width = int(cWidth);
  pen->color = plbrush->lbStyle == BS_NULL ? 0 : plbrush->lbColor & 0xFFFFFF;
  // A null-style brush turns the pen into a null pen with colour 0, keeping the type and flag
  // bits.
  if (plbrush->lbStyle == BS_NULL) pen->style = (iPenStyle & ~PS_STYLE_MASK) | PS_NULL;
  // The user's dash lengths are copied, so the caller's array need not outlive the pen.
  if (style == PS_USERSTYLE) pen->user_style.assign(pstyle, pstyle + cStyle);
  return add<HPEN>(std::move(pen));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto brush = std::make_unique<Brush>();
  brush->color = color & 0xFFFFFF;
  return add<HBRUSH>(std::move(brush));
}

HBRUSH CreateHatchBrush(int iHatch, COLORREF color) {
  if (iHatch < HS_HORIZONTAL || iHatch > HS_DIAGCROSS) {
    set_error(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto brush = std::make_unique<Brush>();
  brush->style = BS_HATCHED;
  brush->color = color & 0xFFFFFF;
  brush->hatch = ULONG_PTR(iHatch);
  return add<HBRUSH>(std::move(brush));
}

HBRUSH CreatePatternBrush(HBITMAP hbm) {
  Bitmap* b = find_bitmap(hbm);
  if (!b || !b->image) {
    set_error(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // The brush keeps its own copy: the bitmap may be deleted while the brush lives.
  return pattern_brush(b->image->clone_plain(), BS_PATTERN);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* plbrush) {
  if (!plbrush) return nullptr;
  switch (plbrush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(plbrush->lbColor);
    // Returns the shared stock null brush instead of creating an object.
    case BS_NULL: return static_cast<HBRUSH>(stock_object(NULL_BRUSH));
    case BS_HATCHED: return CreateHatchBrush(int(plbrush->lbHatch), plbrush->lbColor);
    // lbHatch carries the bitmap handle here.
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(plbrush->lbHatch));
    case BS_DIBPATTERNPT: {
      // A packed bitmap: header, colours, then the bits.
      const auto* info = reinterpret_cast<const BITMAPINFO*>(plbrush->lbHatch);
      DibFormat f;
      // The packed buffer has no stated length, so the header parser gets SIZE_MAX as its limit
      // and receives lbColor as its last argument.
      if (!info || !parse_dib_header(reinterpret_cast<const uint8_t*>(info), SIZE_MAX, f, UINT(plbrush->lbColor)))
        return nullptr;
      // The pixel bits start right after the header and colours, header_bytes into the buffer.
      const uint8_t* bits = reinterpret_cast<const uint8_t*>(info) + f.header_bytes;
      return pattern_brush(decode_dib(f, bits, f.image_bytes), BS_DIBPATTERNPT);
    }
    default: set_error(ERROR_INVALID_PARAMETER); return nullptr;
  }
}
