// Window captions: background (solid or gradient), small icon and text.
#include "gdi/caption.h"

#include <algorithm>
#include <cstring>

#include "gdi/dc.h"
#include "gdi/syscolors.h"
#include "winuser_draw.h"

namespace platform::gdi {

namespace {

// A single CaptionSource held in a function-local static. set_caption_source replaces it
// wholesale.
CaptionSource& caption_source() {
  static CaptionSource source;
  return source;
}

// Pixels between the left edge, the icon and the text, and before the right edge.
constexpr int kIconGap = 2;

}  // namespace

void set_caption_source(CaptionSource source) { caption_source() = source; }

}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

// Passes no font, icon or text, so these are taken from the caption source and the system metrics.
BOOL DrawCaption(HWND hwnd, HDC hdc, const RECT* lprect, UINT flags) {
  return DrawCaptionTempA(hwnd, hdc, lprect, nullptr, nullptr, nullptr, flags);
}

BOOL DrawCaptionTempA(HWND hwnd, HDC hdc, const RECT* lprect, HFONT hFont, HICON hIcon, LPCSTR str, UINT uFlags) {
  Dc* dc = find_dc(hdc);
  if (!dc || !lprect) return FALSE;
  RECT r = *lprect;
  // An empty rectangle counts as success with nothing drawn.
  if (r.right <= r.left || r.bottom <= r.top) return TRUE;
  bool active = uFlags & DC_ACTIVE;
  COLORREF text_colour;
  // DC_INBUTTON takes precedence over DC_GRADIENT, and either replaces the plain fill.
  if (uFlags & DC_INBUTTON) {
    HBRUSH face = GetSysColorBrush(COLOR_3DFACE);
    FillRect(hdc, &r, face);
    text_colour = sys_color(COLOR_BTNTEXT);
  } else if (uFlags & DC_GRADIENT) {
    COLORREF a = sys_color(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    COLORREF b = sys_color(active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION);
    // TRIVERTEX channels are 16-bit, so each 8-bit value shifts left 8 (0x80 becomes 0x8000). The
    // fill runs horizontally from the caption colour to the gradient colour.
    TRIVERTEX v[2] = {
        {r.left, r.top, COLOR16(GetRValue(a) << 8), COLOR16(GetGValue(a) << 8), COLOR16(GetBValue(a) << 8), 0},
        {r.right, r.bottom, COLOR16(GetRValue(b) << 8), COLOR16(GetGValue(b) << 8), COLOR16(GetBValue(b) << 8), 0}};
    GRADIENT_RECT g{0, 1};
    GradientFill(hdc, v, 2, &g, 1, GRADIENT_FILL_RECT_H);
    text_colour = sys_color(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT);
  } else {
    FillRect(hdc, &r, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    text_colour = sys_color(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT);
  }
  int x = r.left + kIconGap;
  if (uFlags & DC_ICON) {
    HICON icon = hIcon;
    // The callback is consulted only when no icon is passed and a window is given.
    if (!icon && hwnd && caption_source().small_icon) icon = caption_source().small_icon(hwnd);
    int size = GetSystemMetrics(SM_CXSMICON);
    if (icon) DrawIconEx(hdc, x, r.top + (r.bottom - r.top - size) / 2, icon, size, size, 0, nullptr, DI_NORMAL);
    // The icon slot is reserved even when no icon is found, so the text position stays the same.
    x += size + kIconGap;
  }
  if (uFlags & DC_TEXT) {
    std::string text;
    if (str) text = str;
    else if (hwnd && caption_source().text) text = caption_source().text(hwnd);
    HFONT font = hFont;
    bool own_font = false;
    if (!font) {
      NONCLIENTMETRICSA m{};
      m.cbSize = sizeof m;
      SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0);
      // A font is created from the nonclient metrics only when none is passed, and it is deleted
      // after drawing.
      font = CreateFontIndirectA((uFlags & DC_SMALLCAP) ? &m.lfSmCaptionFont : &m.lfCaptionFont);
      own_font = true;
    }
    HGDIOBJ old_font = SelectObject(hdc, font);
    COLORREF old_colour = SetTextColor(hdc, text_colour);
    int old_mode = SetBkMode(hdc, TRANSPARENT);
    RECT tr{x, r.top, r.right - kIconGap, r.bottom};
    DrawTextA(hdc, text.c_str(), int(text.size()), &tr,
              DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
    // Restores mode, colour and font in reverse order of setting, leaving the DC as it was.
    SetBkMode(hdc, old_mode);
    SetTextColor(hdc, old_colour);
    SelectObject(hdc, old_font);
    if (own_font) DeleteObject(font);
  }
  return TRUE;
}
