// The flat-scroll-bar functions. They act on the window's own bars (the same state the standard
// functions keep); InitializeFlatSB lets each bar take one of the FSB_ looks, and the flat
// looks follow the mouse over their parts.
#include "system_controls/scroll_bar.h"
#include "user/window.h"

using namespace platform::controls;

namespace {

constexpr UINT_PTR kHotTimerId = 0xFFF9;
constexpr UINT kHotCheckPeriod = 50;  // ms between checks that the mouse is still on the part

std::shared_ptr<WindowScrollBars> flat_bars(HWND hwnd) {
  auto bars = window_scroll_bars(hwnd, false);
  return bars && bars->flat ? bars : nullptr;
}

void redraw_both(HWND hwnd) {
  redraw_scroll_bar(hwnd, SB_HORZ);
  redraw_scroll_bar(hwnd, SB_VERT);
}

// The bar and part under a screen point, for a bar in a flat look.
std::pair<int, ScrollPart> part_under(HWND hwnd, const WindowScrollBars& bars, POINT screen) {
  for (int bar : {SB_HORZ, SB_VERT}) {
    if (bars.mode[bar] == FSB_REGULAR_MODE) continue;
    ScrollGeometry g;
    POINT p;
    if (!scroll_geometry_at(hwnd, bar, screen, &g, &p)) continue;
    ScrollPart part = scroll_part_at(g, p);
    if (part == kPartFirstPage || part == kPartLastPage) part = kPartNone;  // the track shows no hover
    if (part != kPartNone) return {bar, part};
  }
  return {-1, kPartNone};
}

bool set_hot(HWND hwnd, WindowScrollBars& bars, int bar, ScrollPart part) {
  if (bars.hot_bar == bar && bars.hot_part == part) return false;
  bars.hot_bar = bar;
  bars.hot_part = part;
  redraw_both(hwnd);
  return true;
}

// The mouse may leave the window without another message to it, so a timer looks.
void CALLBACK check_hot(HWND hwnd, UINT, UINT_PTR, DWORD) {
  auto bars = flat_bars(hwnd);
  POINT screen{};
  if (!bars || !GetCursorPos(&screen)) {
    KillTimer(hwnd, kHotTimerId);
    return;
  }
  auto [bar, part] = part_under(hwnd, *bars, screen);
  if (WindowFromPoint(screen) != hwnd) {
    bar = -1;
    part = kPartNone;
  }
  set_hot(hwnd, *bars, bar, part);
  if (part == kPartNone) KillTimer(hwnd, kHotTimerId);
}

bool valid_style(INT_PTR mode) { return mode == FSB_REGULAR_MODE || mode == FSB_ENCARTA_MODE || mode == FSB_FLAT_MODE; }

}  // namespace

namespace platform::controls {

void hot_track_window_scroll_bar(HWND hwnd, POINT screen) {
  auto bars = flat_bars(hwnd);
  if (!bars) return;
  auto [bar, part] = part_under(hwnd, *bars, screen);
  set_hot(hwnd, *bars, bar, part);
  if (part != kPartNone) SetTimer(hwnd, kHotTimerId, kHotCheckPeriod, check_hot);
}

}  // namespace platform::controls

PLATFORM_API BOOL InitializeFlatSB(HWND hwnd) {
  auto bars = window_scroll_bars(hwnd, true);
  if (!bars) {
    if (!platform::user::get_window(hwnd)) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  bars->flat = true;
  return TRUE;
}

PLATFORM_API HRESULT UninitializeFlatSB(HWND hwnd) {
  auto bars = window_scroll_bars(hwnd, false);
  if (!bars || !bars->flat) return S_OK;
  for (const ScrollBarData& d : bars->bars)
    if (d.pressed_part != kPartNone || d.tracking) return E_FAIL;
  bars->flat = false;
  bars->mode[SB_HORZ] = bars->mode[SB_VERT] = FSB_REGULAR_MODE;
  bars->hot_bar = -1;
  bars->hot_part = kPartNone;
  KillTimer(hwnd, kHotTimerId);
  redraw_both(hwnd);
  return S_OK;
}

PLATFORM_API BOOL FlatSB_GetScrollInfo(HWND hwnd, int code, LPSCROLLINFO psi) { return GetScrollInfo(hwnd, code, psi); }

PLATFORM_API int FlatSB_SetScrollInfo(HWND hwnd, int code, LPSCROLLINFO psi, BOOL fRedraw) {
  return SetScrollInfo(hwnd, code, psi, fRedraw);
}

PLATFORM_API BOOL FlatSB_ShowScrollBar(HWND hwnd, int code, BOOL fShow) { return ShowScrollBar(hwnd, code, fShow); }

PLATFORM_API BOOL FlatSB_EnableScrollBar(HWND hwnd, int wSBflags, UINT wArrows) {
  return EnableScrollBar(hwnd, static_cast<UINT>(wSBflags), wArrows);
}

PLATFORM_API BOOL FlatSB_SetScrollProp(HWND hwnd, UINT index, INT_PTR newValue, BOOL fRedraw) {
  auto bars = flat_bars(hwnd);
  if (!bars || (index != WSB_PROP_HSTYLE && index != WSB_PROP_VSTYLE) || !valid_style(newValue)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const int bar = index == WSB_PROP_HSTYLE ? SB_HORZ : SB_VERT;
  bars->mode[bar] = static_cast<int>(newValue);
  if (bars->hot_bar == bar && newValue == FSB_REGULAR_MODE) {
    bars->hot_bar = -1;
    bars->hot_part = kPartNone;
  }
  if (fRedraw) redraw_scroll_bar(hwnd, bar);
  return TRUE;
}

PLATFORM_API BOOL FlatSB_GetScrollProp(HWND hwnd, int propIndex, int* pValue) {
  auto bars = flat_bars(hwnd);
  if (!bars || !pValue || (propIndex != WSB_PROP_HSTYLE && propIndex != WSB_PROP_VSTYLE)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *pValue = bars->mode[propIndex == WSB_PROP_HSTYLE ? SB_HORZ : SB_VERT];
  return TRUE;
}
