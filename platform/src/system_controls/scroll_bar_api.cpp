// SetScrollInfo and the other scroll-bar functions. The bars of a window (SB_HORZ, SB_VERT) keep
// their state with the window and show, hide or disable themselves as their range asks; SB_CTL
// passes the call to the "SCROLLBAR" control as its SBM_ message, so a subclassed control sees it.
#include <cstdint>

#include "system_controls/scroll_bar.h"
#include "user/window.h"

using namespace platform::controls;

namespace {

// Accepts the full record or the older one without the trailing nTrackPos field. A null pointer
// fails.
bool size_ok(const SCROLLINFO* si) {
  // The record of older callers lacks nTrackPos.
  return si && (si->cbSize == sizeof(SCROLLINFO) || si->cbSize == sizeof(SCROLLINFO) - sizeof(int));
}

// Any value other than SB_VERT maps to the horizontal bit.
DWORD style_bit(int bar) { return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL; }

// Shows or hides window bars through their style bits; the frame is laid out again.
void show_window_bars(HWND hwnd, DWORD bits, bool show) {
  platform::user::Window* w = platform::user::find_window(hwnd);
  if (!w) return;
  DWORD style = show ? (w->style | bits) : (w->style & ~bits);
  // When the bits are already as asked, the frame is not laid out again.
  if (style == w->style) return;
  w->style = style;
  // SWP_FRAMECHANGED makes the frame be laid out anew with the new style bits. The other flags
  // keep size, position, z-order and activation as they are.
  SetWindowPos(hwnd, HWND{}, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Only range or page changes show or hide the bar. When scrolling is needed the bar is shown, and
// its arrows are enabled again if the caller passed SIF_DISABLENOSCROLL or the range had disabled
// them. When it is not needed, SIF_DISABLENOSCROLL keeps the bar shown with both arrows disabled;
// otherwise the bar is hidden. The call answers with the new position.
int set_window_scroll_info(HWND hwnd, int bar, const SCROLLINFO& si, BOOL redraw) {
  // Holding `bars` keeps `d` valid while SetWindowPos in show_window_bars runs window procedures.
  auto bars = window_scroll_bars(hwnd, true);
  if (!bars) return 0;
  ScrollBarData& d = bars->bars[bar];
  // This snapshot is compared after the change so that an unchanged bar is not redrawn. track_pos
  // is not part of the comparison.
  ScrollBarData before = d;
  apply_scroll_info(d, si);
  if (si.fMask & (SIF_RANGE | SIF_PAGE)) {
    bool needed = scroll_range_needed(d);
    if (needed) {
      if ((si.fMask & SIF_DISABLENOSCROLL) || d.disabled_for_range) {
        d.disabled_arrows = ESB_ENABLE_BOTH;
        d.disabled_for_range = false;
      }
      show_window_bars(hwnd, style_bit(bar), true);
    } else if (si.fMask & SIF_DISABLENOSCROLL) {
      d.disabled_arrows = ESB_DISABLE_BOTH;
      d.disabled_for_range = true;
      show_window_bars(hwnd, style_bit(bar), true);
    } else {
      show_window_bars(hwnd, style_bit(bar), false);
    }
  }
  bool changed = before.min != d.min || before.max != d.max || before.page != d.page || before.pos != d.pos ||
                 before.disabled_arrows != d.disabled_arrows;
  if (redraw && changed) redraw_scroll_bar(hwnd, bar);
  return d.pos;
}

// An unknown window fails without an error code being set here. SB_BOTH and SB_CTL are refused
// with ERROR_INVALID_PARAMETER.
bool window_bar_args_ok(HWND hwnd, int bar) {
  if (!platform::user::get_window(hwnd)) return false;
  if (bar != SB_HORZ && bar != SB_VERT) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return true;
}

// Never creates state, so a window without bars or scroll style bits fails with
// ERROR_NO_SCROLLBARS.
ScrollBarData* existing_bar(HWND hwnd, int bar) {
  ScrollBarData* d = scroll_bar_data(hwnd, bar, false);
  if (!d) SetLastError(ERROR_NO_SCROLLBARS);
  return d;
}

}  // namespace

// cbSize is checked before SB_CTL is forwarded. For window bars only the five fields are copied
// into a full-size record, so a short record's missing nTrackPos is never read.
PLATFORM_API int SetScrollInfo(HWND hwnd, int nBar, LPCSCROLLINFO lpsi, BOOL redraw) {
  if (!size_ok(lpsi)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (nBar == SB_CTL)
    return static_cast<int>(
        SendMessageA(hwnd, SBM_SETSCROLLINFO, static_cast<WPARAM>(redraw), reinterpret_cast<LPARAM>(lpsi)));
  if (!window_bar_args_ok(hwnd, nBar)) return 0;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = lpsi->fMask;
  si.nMin = lpsi->nMin;
  si.nMax = lpsi->nMax;
  si.nPage = lpsi->nPage;
  si.nPos = lpsi->nPos;
  return set_window_scroll_info(hwnd, nBar, si, redraw);
}

// Fails when fMask holds none of the SIF_ALL bits. nTrackPos is written only into a full-size
// record, and is the drag position while tracking, otherwise the position.
PLATFORM_API BOOL GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO lpsi) {
  if (!size_ok(lpsi)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (nBar == SB_CTL) return SendMessageA(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(lpsi)) ? TRUE : FALSE;
  if (!window_bar_args_ok(hwnd, nBar)) return FALSE;
  ScrollBarData* d = existing_bar(hwnd, nBar);
  if (!d) return FALSE;
  if (!(lpsi->fMask & SIF_ALL)) return FALSE;
  if (lpsi->fMask & SIF_RANGE) {
    lpsi->nMin = d->min;
    lpsi->nMax = d->max;
  }
  if (lpsi->fMask & SIF_PAGE) lpsi->nPage = d->page;
  if (lpsi->fMask & SIF_POS) lpsi->nPos = d->pos;
  if ((lpsi->fMask & SIF_TRACKPOS) && lpsi->cbSize == sizeof(SCROLLINFO))
    lpsi->nTrackPos = d->tracking ? d->track_pos : d->pos;
  return TRUE;
}

// Answers the position from before the change. The state is created if needed, so the position is
// clamped to the default range at the least.
PLATFORM_API int SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw) {
  if (nBar == SB_CTL) return static_cast<int>(SendMessageA(hWnd, SBM_SETPOS, static_cast<WPARAM>(nPos), bRedraw));
  if (!window_bar_args_ok(hWnd, nBar)) return 0;
  ScrollBarData* d = scroll_bar_data(hWnd, nBar, true);
  int old = d ? d->pos : 0;
  // The fields are, in order, cbSize, fMask, nMin, nMax, nPage, nPos and nTrackPos.
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, nPos, 0};
  set_window_scroll_info(hWnd, nBar, si, bRedraw);
  return old;
}

// 0 is both a valid position and the failure answer.
PLATFORM_API int GetScrollPos(HWND hWnd, int nBar) {
  if (nBar == SB_CTL) return static_cast<int>(SendMessageA(hWnd, SBM_GETPOS, 0, 0));
  if (!window_bar_args_ok(hWnd, nBar)) return 0;
  ScrollBarData* d = existing_bar(hWnd, nBar);
  return d ? d->pos : 0;
}

// The range is checked here with the same bound as apply_scroll_info but with its own error code,
// for SB_CTL too. For example, min 10 and max 5 give size -5 and are refused. SB_CTL answers TRUE
// whatever the control returns.
PLATFORM_API BOOL SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
  int64_t size = static_cast<int64_t>(nMaxPos) - nMinPos;
  if (size < 0 || size > 0x7FFFFFFF) {
    SetLastError(ERROR_INVALID_SCROLLBAR_RANGE);
    return FALSE;
  }
  if (nBar == SB_CTL) {
    SendMessageA(hWnd, bRedraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(nMinPos), nMaxPos);
    return TRUE;
  }
  if (!window_bar_args_ok(hWnd, nBar)) return FALSE;
  SCROLLINFO si{sizeof si, SIF_RANGE, nMinPos, nMaxPos, 0, 0, 0};
  set_window_scroll_info(hWnd, nBar, si, bRedraw);
  return TRUE;
}

PLATFORM_API BOOL GetScrollRange(HWND hWnd, int nBar, int* lpMinPos, int* lpMaxPos) {
  if (!lpMinPos || !lpMaxPos) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *lpMinPos = *lpMaxPos = 0;
  if (nBar == SB_CTL) {
    SendMessageA(hWnd, SBM_GETRANGE, reinterpret_cast<WPARAM>(lpMinPos), reinterpret_cast<LPARAM>(lpMaxPos));
    return TRUE;
  }
  if (!window_bar_args_ok(hWnd, nBar)) return FALSE;
  ScrollBarData* d = existing_bar(hWnd, nBar);
  if (!d) return FALSE;
  *lpMinPos = d->min;
  *lpMaxPos = d->max;
  return TRUE;
}

// SB_CTL shows or hides the control window itself. The other values toggle style bits, and SB_BOTH
// toggles both.
PLATFORM_API BOOL ShowScrollBar(HWND hWnd, int wBar, BOOL bShow) {
  if (!platform::user::get_window(hWnd)) return FALSE;
  DWORD bits = 0;
  switch (wBar) {
    case SB_CTL: ShowWindow(hWnd, bShow ? SW_SHOW : SW_HIDE); return TRUE;
    case SB_HORZ: bits = WS_HSCROLL; break;
    case SB_VERT: bits = WS_VSCROLL; break;
    case SB_BOTH: bits = WS_HSCROLL | WS_VSCROLL; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
  }
  // Creating the state first gives a bar shown by this call the default range.
  window_scroll_bars(hWnd, true);
  show_window_bars(hWnd, bits, bShow != FALSE);
  return TRUE;
}

// SB_CTL is forwarded before the window is checked. Window bars are never created here. Setting
// arrows clears disabled_for_range, so a later range that needs scrolling enables them again only
// when SIF_DISABLENOSCROLL is passed.
PLATFORM_API BOOL EnableScrollBar(HWND hWnd, UINT wSBflags, UINT wArrows) {
  if (wSBflags == SB_CTL) return SendMessageA(hWnd, SBM_ENABLE_ARROWS, wArrows, 0) ? TRUE : FALSE;
  if (!platform::user::get_window(hWnd)) return FALSE;
  if (wSBflags > SB_BOTH || (wArrows & ~static_cast<UINT>(ESB_DISABLE_BOTH))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto bars = window_scroll_bars(hWnd, false);
  if (!bars) {
    SetLastError(ERROR_NO_SCROLLBARS);
    return FALSE;
  }
  bool changed = false;
  for (int bar : {SB_HORZ, SB_VERT}) {
    if (wSBflags != SB_BOTH && static_cast<int>(wSBflags) != bar) continue;
    ScrollBarData& d = bars->bars[bar];
    if (d.disabled_arrows == wArrows) continue;
    d.disabled_arrows = wArrows;
    d.disabled_for_range = false;
    changed = true;
    redraw_scroll_bar(hWnd, bar);
  }
  // The answer says whether anything changed, as the system's does.
  return changed ? TRUE : FALSE;
}
