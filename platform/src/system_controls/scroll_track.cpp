// The mouse on a scroll bar: a modal loop with the capture that sends the requests of the part
// pressed, repeats them on a timer while the button stays down over that part, drags the thumb
// (SB_THUMBTRACK, then SB_THUMBPOSITION) and ends with SB_ENDSCROLL.
#include <algorithm>

#include "system_controls/modal_loop.h"
#include "system_controls/scroll_bar.h"
#include "user/nonclient.h"
#include "user/window.h"
#include "user/window_pos.h"

namespace platform::controls {
namespace {

constexpr UINT_PTR kRepeatTimerId = 0xFFFA;
constexpr UINT kFirstRepeatDelay = 200;  // ms before a held arrow or page area repeats
constexpr UINT kRepeatPeriod = 50;

struct Tracker {
  HWND hwnd{};
  int bar = SB_VERT;
  ScrollPart part = kPartNone;
  int grab_offset = 0;  // where the thumb was taken, from its leading edge
  int start_pos = 0;
};

bool vertical_bar(HWND hwnd, int bar) {
  if (bar == SB_CTL) return GetWindowLongA(hwnd, GWL_STYLE) & SBS_VERT;
  return bar == SB_VERT;
}

// The bar's rectangle and the point, in the same coordinates (window corner or client origin).
bool bar_place(HWND hwnd, int bar, POINT screen, RECT* rect, POINT* p) {
  if (bar == SB_CTL) {
    GetClientRect(hwnd, rect);
    *p = screen;
    ScreenToClient(hwnd, p);
    return true;
  }
  user::Window* w = user::find_window(hwnd);
  if (!w) return false;
  user::NonClientLayout l = user::nonclient_layout(*w);
  *rect = bar == SB_VERT ? l.vertical_scroll : l.horizontal_scroll;
  RECT corner = user::window_rect_on_screen(*w);
  *p = POINT{screen.x - corner.left, screen.y - corner.top};
  return !IsRectEmpty(rect);
}

bool geometry_now(const Tracker& t, POINT screen, ScrollGeometry* g, POINT* p) {
  return scroll_geometry_at(t.hwnd, t.bar, screen, g, p);
}

int request_of(ScrollPart part) {
  switch (part) {
    case kPartFirstArrow: return SB_LINEUP;
    case kPartLastArrow: return SB_LINEDOWN;
    case kPartFirstPage: return SB_PAGEUP;
    case kPartLastPage: return SB_PAGEDOWN;
    default: return -1;
  }
}

bool part_disabled(const ScrollBarData& d, ScrollPart part) {
  if (part == kPartFirstArrow) return d.disabled_arrows & ESB_DISABLE_LTUP;
  if (part == kPartLastArrow) return d.disabled_arrows & ESB_DISABLE_RTDN;
  return false;
}

void set_pressed(Tracker& t, int part) {
  ScrollBarData* d = scroll_bar_data(t.hwnd, t.bar, false);
  if (!d || d->pressed_part == part) return;
  d->pressed_part = part;
  redraw_scroll_bar(t.hwnd, t.bar);
}

// Whether the held part is still under the mouse, so that the request repeats. A page area stops
// once the thumb has come to the point.
bool still_over(const Tracker& t, POINT screen) {
  ScrollGeometry g;
  POINT p;
  if (!geometry_now(t, screen, &g, &p)) return false;
  return scroll_part_at(g, p) == t.part;
}

void drag_thumb(Tracker& t, POINT screen) {
  ScrollGeometry g;
  POINT p;
  if (!geometry_now(t, screen, &g, &p)) return;
  ScrollBarData* d = scroll_bar_data(t.hwnd, t.bar, false);
  int along = g.vertical ? p.y - g.track.top : p.x - g.track.left;
  int pos = scroll_pos_from_offset(g, *d, along - t.grab_offset);
  if (pos == d->track_pos) return;
  d->track_pos = pos;
  redraw_scroll_bar(t.hwnd, t.bar);
  send_scroll_request(t.hwnd, t.bar, SB_THUMBTRACK, pos);
}

void run_loop(Tracker& t) {
  for (;;) {
    if (!IsWindow(t.hwnd) || GetCapture() != t.hwnd) return;
    MSG m;
    if (!PeekMessageA(&m, HWND{}, 0, 0, PM_REMOVE)) {
      modal_loop_idle(t.hwnd, MSGF_SCROLLBAR, HWND{});
      continue;
    }
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));
      return;
    }
    if (CallMsgFilterA(&m, MSGF_SCROLLBAR)) continue;
    switch (m.message) {
      case WM_LBUTTONUP:
      case WM_NCLBUTTONUP: return;
      case WM_MOUSEMOVE:
      case WM_NCMOUSEMOVE:
        if (t.part == kPartThumb) drag_thumb(t, m.pt);
        else set_pressed(t, still_over(t, m.pt) ? t.part : kPartNone);
        break;
      case WM_TIMER:
        if (m.hwnd == t.hwnd && m.wParam == kRepeatTimerId) {
          if (t.part != kPartThumb && still_over(t, m.pt)) {
            send_scroll_request(t.hwnd, t.bar, request_of(t.part), 0);
            SetTimer(t.hwnd, kRepeatTimerId, kRepeatPeriod, nullptr);
          }
          break;
        }
        DispatchMessageA(&m);
        break;
      case WM_KEYDOWN:
      case WM_KEYUP:
      case WM_CHAR:
      case WM_SYSKEYDOWN:
      case WM_SYSKEYUP:
        // Keys wait until the mouse lets go, as they do on the classic bar; Esc ends it.
        if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) return;
        break;
      default: TranslateMessage(&m); DispatchMessageA(&m);
    }
  }
}

}  // namespace

bool scroll_geometry_at(HWND hwnd, int bar, POINT screen, ScrollGeometry* g, POINT* p) {
  ScrollBarData* d = scroll_bar_data(hwnd, bar, false);
  RECT rect;
  if (!d || !bar_place(hwnd, bar, screen, &rect, p)) return false;
  *g = scroll_geometry(rect, vertical_bar(hwnd, bar), *d, IsWindowEnabled(hwnd) || bar != SB_CTL);
  return true;
}

void track_scroll_bar(HWND hwnd, int bar, POINT screen) {
  if (bar == SB_CTL && !IsWindowEnabled(hwnd)) return;
  auto keep = bar == SB_CTL ? nullptr : window_scroll_bars(hwnd, false);
  ScrollBarData* d = scroll_bar_data(hwnd, bar, false);
  if (!d || (d->disabled_arrows & ESB_DISABLE_BOTH) == ESB_DISABLE_BOTH || !scroll_range_needed(*d)) return;
  Tracker t{hwnd, bar};
  ScrollGeometry g;
  POINT p;
  if (!geometry_now(t, screen, &g, &p)) return;
  t.part = scroll_part_at(g, p);
  if (t.part == kPartNone || part_disabled(*d, t.part)) return;
  SetCapture(hwnd);
  if (bar == SB_CTL) SetFocus(hwnd);
  if (t.part == kPartThumb) {
    t.grab_offset = (g.vertical ? p.y - g.thumb.top : p.x - g.thumb.left);
    t.start_pos = d->pos;
    d->tracking = true;
    d->track_pos = d->pos;
    d->pressed_part = kPartThumb;
  } else {
    set_pressed(t, t.part);
    send_scroll_request(hwnd, bar, request_of(t.part), 0);
    SetTimer(hwnd, kRepeatTimerId, kFirstRepeatDelay, nullptr);
  }
  run_loop(t);
  if (IsWindow(hwnd)) {
    KillTimer(hwnd, kRepeatTimerId);
    if (GetCapture() == hwnd) ReleaseCapture();
    if (ScrollBarData* now = scroll_bar_data(hwnd, bar, false)) {
      int track_pos = now->track_pos;
      bool was_thumb = t.part == kPartThumb;
      now->tracking = false;
      now->pressed_part = kPartNone;
      if (was_thumb) send_scroll_request(hwnd, bar, SB_THUMBPOSITION, track_pos);
      redraw_scroll_bar(hwnd, bar);
    }
    send_scroll_request(hwnd, bar, SB_ENDSCROLL, 0);
  }
}

}  // namespace platform::controls
