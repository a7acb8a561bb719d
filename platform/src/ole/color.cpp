// OLE colours: what a control's colour property holds (an RGB value, a system colour index or
// a palette reference) turned into the COLORREF that GDI draws with.
#include <olectl.h>

namespace {

// The top byte selects the form: 0 or kPaletteRgb is used as it stands, kSystemColour carries an
// index in the low 24 bits, and kPaletteIndex carries one in the low 16 bits.
constexpr OLE_COLOR kFormMask = 0xFF000000u;
constexpr OLE_COLOR kSystemColour = 0x80000000u;
constexpr OLE_COLOR kPaletteIndex = 0x01000000u;
constexpr OLE_COLOR kPaletteRgb = 0x02000000u;
constexpr OLE_COLOR kSystemIndexMask = 0x00FFFFFFu;
constexpr OLE_COLOR kPaletteIndexMask = 0x0000FFFFu;
constexpr int kLastSystemColour = COLOR_MENUBAR;

// Indices run from 0 through COLOR_MENUBAR; being unsigned, none can fall below zero.
bool is_system_colour_index(OLE_COLOR index) { return index <= OLE_COLOR(kLastSystemColour); }

bool palette_has_entry(HPALETTE hpal, OLE_COLOR index) {
  if (!hpal || GetObjectType(hpal) != OBJ_PAL) return false;
  WORD entries = 0;
  // GetObject on a palette fills in its entry count as a WORD; anything but exactly two bytes back
  // is refused.
  if (GetObjectA(hpal, sizeof entries, &entries) != sizeof entries) return false;
  return index < entries;
}

}  // namespace

HRESULT OleTranslateColor(OLE_COLOR clr, HPALETTE hpal, COLORREF* lpcolorref) {
  COLORREF result;
  switch (clr & kFormMask) {
    case 0:
    case kPaletteRgb: result = clr; break;
    case kSystemColour: {
      OLE_COLOR index = clr & kSystemIndexMask;
      if (!is_system_colour_index(index)) return E_INVALIDARG;
      // For example 0x80000005 gives index 5 and the colour GetSysColor reports for it.
      result = GetSysColor(int(index));
      break;
    }
    case kPaletteIndex:
      // Bits 16 to 23 must be clear, so only a 16-bit index under the palette-index byte passes on
      // to the entry check.
      if ((clr & ~(kFormMask | kPaletteIndexMask)) != 0) return E_INVALIDARG;
      if (!palette_has_entry(hpal, clr & kPaletteIndexMask)) return E_INVALIDARG;
      result = clr;
      break;
    default: return E_INVALIDARG;
  }
  // With no output pointer the colour is still checked, so the call then only validates.
  if (lpcolorref) *lpcolorref = result;
  return S_OK;
}
