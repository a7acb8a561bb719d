// The "SCROLLBAR" control: one scroll bar as a child window. It answers the SBM_ messages (which
// SetScrollInfo and the other functions send for SB_CTL), tracks the mouse like a window bar
// and sends its requests to the parent with lParam = the control; with the focus the arrow keys,
// Page Up/Down and Home/End scroll it.
#include "system_controls/scroll_bar_control.h"

#include "system_controls/control_paint.h"
#include "system_controls/control_state.h"
#include "system_controls/system_classes.h"

namespace platform::controls {
namespace {

// Holds one ScrollBarData per control window, keyed by its HWND.
ControlStates<ScrollBarData>& states() { return control_states<ScrollBarData>(); }

bool is_vertical(HWND hwnd) { return GetWindowLongA(hwnd, GWL_STYLE) & SBS_VERT; }

// A size box or size grip draws a grip instead of a bar and ignores clicks.
bool is_size_box(HWND hwnd) { return GetWindowLongA(hwnd, GWL_STYLE) & (SBS_SIZEBOX | SBS_SIZEGRIP); }

// The track brush comes from WM_CTLCOLORSCROLLBAR. The bar fills the whole client area, and a
// disabled window shows no thumb and disabled arrows.
LRESULT on_paint(HWND hwnd, ScrollBarData& d) {
  PaintScope paint(hwnd);
  if (!paint) return 0;
  HDC hdc = paint.dc();
  RECT client = paint.client();
  if (is_size_box(hwnd)) {
    fill_sys(hdc, client, COLOR_3DFACE);
    DrawFrameControl(hdc, &client, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  } else {
    HBRUSH track = control_brush(hwnd, hdc, WM_CTLCOLORSCROLLBAR);
    bool enabled = IsWindowEnabled(hwnd);
    paint_scroll_bar(hdc, scroll_geometry(client, is_vertical(hwnd), d, enabled), d, enabled, track);
  }
  return 0;
}

// Unlike window bars, the control is never hidden. SIF_DISABLENOSCROLL sets the arrows from the
// range alone, replacing any SBM_ENABLE_ARROWS choice. A null record answers 0.
LRESULT on_set_scroll_info(HWND hwnd, ScrollBarData& d, WPARAM redraw, const SCROLLINFO* si) {
  if (!si) return 0;
  ScrollBarData before = d;
  apply_scroll_info(d, *si);
  if (si->fMask & SIF_DISABLENOSCROLL) d.disabled_arrows = scroll_range_needed(d) ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH;
  bool changed = before.min != d.min || before.max != d.max || before.page != d.page || before.pos != d.pos ||
                 before.disabled_arrows != d.disabled_arrows;
  if (redraw && changed) redraw_scroll_bar(hwnd, SB_CTL);
  return d.pos;
}

LRESULT on_get_scroll_info(const ScrollBarData& d, SCROLLINFO* si) {
  if (!si || !(si->fMask & SIF_ALL)) return FALSE;
  if (si->fMask & SIF_RANGE) {
    si->nMin = d.min;
    si->nMax = d.max;
  }
  if (si->fMask & SIF_PAGE) si->nPage = d.page;
  if (si->fMask & SIF_POS) si->nPos = d.pos;
  // nTrackPos is written only for a full-size record.
  if ((si->fMask & SIF_TRACKPOS) && si->cbSize == sizeof(SCROLLINFO)) si->nTrackPos = d.tracking ? d.track_pos : d.pos;
  return TRUE;
}

// Answers the position from before the change.
LRESULT on_set_pos(HWND hwnd, ScrollBarData& d, int pos, BOOL redraw) {
  int old = d.pos;
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, pos, 0};
  on_set_scroll_info(hwnd, d, static_cast<WPARAM>(redraw), &si);
  return old;
}

// Answers the previous position. `redraw` separates SBM_SETRANGE from SBM_SETRANGEREDRAW.
LRESULT on_set_range(HWND hwnd, ScrollBarData& d, int min, int max, bool redraw) {
  int old = d.pos;
  SCROLLINFO si{sizeof si, SIF_RANGE, min, max, 0, 0, 0};
  on_set_scroll_info(hwnd, d, redraw, &si);
  return old;
}

// A null pointer in either parameter is skipped.
LRESULT on_get_range(const ScrollBarData& d, WPARAM wParam, LPARAM lParam) {
  if (auto* min = reinterpret_cast<int*>(wParam)) *min = d.min;
  if (auto* max = reinterpret_cast<int*>(lParam)) *max = d.max;
  return 0;
}

LRESULT on_enable_arrows(HWND hwnd, ScrollBarData& d, UINT arrows) {
  // Unknown bits, or the same arrows as now, answer FALSE without a redraw.
  if (arrows & ~static_cast<UINT>(ESB_DISABLE_BOTH) || d.disabled_arrows == arrows) return FALSE;
  d.disabled_arrows = arrows;
  redraw_scroll_bar(hwnd, SB_CTL);
  return TRUE;
}

// Arrow keys act only along the bar's direction, while Page Up/Down and Home/End act on both
// kinds. Each key sends its request followed by SB_ENDSCROLL. The control does not move itself, so
// the parent sets the position.
LRESULT on_key_down(HWND hwnd, WPARAM vk) {
  bool vertical = is_vertical(hwnd);
  int request = -1;
  switch (vk) {
    case VK_UP:
      if (vertical) request = SB_LINEUP;
      break;
    case VK_DOWN:
      if (vertical) request = SB_LINEDOWN;
      break;
    case VK_LEFT:
      if (!vertical) request = SB_LINELEFT;
      break;
    case VK_RIGHT:
      if (!vertical) request = SB_LINERIGHT;
      break;
    case VK_PRIOR: request = SB_PAGEUP; break;
    case VK_NEXT: request = SB_PAGEDOWN; break;
    case VK_HOME: request = SB_TOP; break;
    case VK_END: request = SB_BOTTOM; break;
  }
  if (request < 0) return 0;
  send_scroll_request(hwnd, SB_CTL, request, 0);
  send_scroll_request(hwnd, SB_CTL, SB_ENDSCROLL, 0);
  return 0;
}

LRESULT on_button_down(HWND hwnd, LPARAM lParam) {
  if (is_size_box(hwnd)) return 0;
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // The point is converted because track_scroll_bar takes screen coordinates.
  ClientToScreen(hwnd, &p);
  track_scroll_bar(hwnd, SB_CTL, p);
  return 0;
}

LRESULT CALLBACK scroll_bar_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) states().create(hwnd);
  // A message that arrives before WM_NCCREATE made the state, or after WM_NCDESTROY erased it,
  // goes to DefWindowProcA.
  auto hold = states().hold(hwnd);
  if (!hold) return DefWindowProcA(hwnd, msg, wParam, lParam);
  ScrollBarData& d = *hold;
  switch (msg) {
    case WM_NCDESTROY: states().erase(hwnd); return 0;
    case WM_PAINT: return on_paint(hwnd, d);
    // Answers that the background is erased; on_paint covers the whole client area.
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return on_button_down(hwnd, lParam);
    case WM_KEYDOWN: return on_key_down(hwnd, wParam);
    // Asking for the arrow keys keeps a dialog from using them to move the focus, so they reach
    // on_key_down.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_ENABLE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    // Geometry and the disabled look depend on these, so the whole control is painted again.
    case WM_SIZE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case SBM_SETSCROLLINFO: return on_set_scroll_info(hwnd, d, wParam, reinterpret_cast<const SCROLLINFO*>(lParam));
    case SBM_GETSCROLLINFO: return on_get_scroll_info(d, reinterpret_cast<SCROLLINFO*>(lParam));
    case SBM_SETPOS: return on_set_pos(hwnd, d, static_cast<int>(wParam), static_cast<BOOL>(lParam));
    case SBM_GETPOS: return d.pos;
    case SBM_SETRANGE: return on_set_range(hwnd, d, static_cast<int>(wParam), static_cast<int>(lParam), false);
    case SBM_SETRANGEREDRAW: return on_set_range(hwnd, d, static_cast<int>(wParam), static_cast<int>(lParam), true);
    case SBM_GETRANGE: return on_get_range(d, wParam, lParam);
    case SBM_ENABLE_ARROWS: return on_enable_arrows(hwnd, d, static_cast<UINT>(wParam));
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// With CS_DBLCLKS the second click of a pair arrives as WM_LBUTTONDBLCLK and is handled as a
// press. The redraw styles repaint the control on every resize.
const SystemClassEntry kScrollBarClass{
    SystemClass{"SCROLLBAR", scroll_bar_proc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, 0, IDC_ARROW, -1}};

}  // namespace

// Answers nullptr for a window that holds no control state.
ScrollBarData* scroll_control_data(HWND hwnd) { return states().find(hwnd); }

}  // namespace platform::controls
