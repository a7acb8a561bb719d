#include "gdi/syscolors.h"

#include "winuser_draw.h"

namespace platform::gdi {

namespace {

// The classic "Windows Standard" scheme.
constexpr COLORREF kClassic[kSysColorCount] = {
    RGB(192, 192, 192),  // COLOR_SCROLLBAR
    RGB(0, 128, 128),    // COLOR_BACKGROUND
    RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
    RGB(192, 192, 192),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
    RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(0, 0, 128),      // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(192, 192, 192),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(0, 0, 0),        // COLOR_3DDKSHADOW
    RGB(192, 192, 192),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(181, 181, 181),  // 25: the alternate button face
    RGB(0, 0, 128),      // COLOR_HOTLIGHT
    RGB(16, 132, 208),   // COLOR_GRADIENTACTIVECAPTION
    RGB(181, 181, 181),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(0, 0, 128),      // COLOR_MENUHILIGHT
    RGB(192, 192, 192),  // COLOR_MENUBAR
};

struct SysBrushes {
  HBRUSH brushes[kSysColorCount] = {};
  SysBrushes() {
    for (int i = 0; i < kSysColorCount; ++i) {
      auto b = std::make_unique<Brush>();
      b->color = kClassic[i];
      b->stock = true;  // never deleted, like the system's own
      brushes[i] = static_cast<HBRUSH>(add_object(std::move(b)));
    }
  }
};

SysBrushes& sys_brushes() {
  static SysBrushes instance;
  return instance;
}

}  // namespace

COLORREF sys_color(int index) {
  if (index < 0 || index >= kSysColorCount) return 0;
  return kClassic[index];
}

Brush* resolve_brush(HBRUSH hbr) {
  uintptr_t v = handle_value(hbr);
  if (v >= 1 && v <= uintptr_t(kSysColorCount)) return find_brush(sys_brushes().brushes[v - 1]);
  return find_brush(hbr);
}

}  // namespace platform::gdi

using namespace platform::gdi;

DWORD GetSysColor(int nIndex) { return sys_color(nIndex); }

HBRUSH GetSysColorBrush(int nIndex) {
  if (nIndex < 0 || nIndex >= kSysColorCount) return nullptr;
  return sys_brushes().brushes[nIndex];
}
