// The state, geometry and painting shared by window scroll bars and the "SCROLLBAR" control.
#include "system_controls/scroll_bar.h"

#include <algorithm>
#include <cstdint>

#include "system_controls/control_paint.h"
#include "system_controls/scroll_bar_control.h"
#include "user/nonclient.h"
#include "user/window.h"

namespace platform::controls {
namespace {

// The thumb never shrinks below this many pixels when a page is set, so even a small page over a
// large range leaves a thumb that can be grabbed.
constexpr int kMinThumbSize = 8;
// The largest max - min a range may have. Sizes are computed in 64 bits so that, for example, nMin
// = INT_MIN with nMax = INT_MAX gives 0xFFFFFFFF and is refused instead of wrapping.
constexpr int64_t kMaxRangeSize = 0x7FFFFFFF;

// The result is max - min, less page - 1 when a page is set, and never below 0. For example, range
// 0..99 with page 10 gives 99 - 9 = 90, so positions 0..90. Page 0 counts the same as page 1.
int thumb_span(const ScrollBarData& d) {
  // How many positions the thumb can take, less one.
  int64_t span = static_cast<int64_t>(d.max) - d.min;
  if (d.page) span -= static_cast<int64_t>(d.page) - 1;
  return static_cast<int>(std::max<int64_t>(span, 0));
}

// Any bar value other than SB_VERT gets the horizontal rectangle from the frame layout.
RECT window_bar_rect(const user::Window& w, int bar) {
  user::NonClientLayout l = user::nonclient_layout(w);
  return bar == SB_VERT ? l.vertical_scroll : l.horizontal_scroll;
}

}  // namespace

// Applies the range, then the page, then the position, and clamps only afterwards, so a position
// sent together with a new range is clamped to that new range. A refused range still lets the page
// and position of the same call through. For example, with range 0..99, page 150 is cut to 100,
// and with page 10 position 95 becomes 90.
bool apply_scroll_info(ScrollBarData& d, const SCROLLINFO& si) {
  bool range_ok = true;
  if (si.fMask & SIF_RANGE) {
    int64_t size = static_cast<int64_t>(si.nMax) - si.nMin;
    if (size < 0 || size > kMaxRangeSize) {
      range_ok = false;
    } else {
      d.min = si.nMin;
      d.max = si.nMax;
    }
  }
  if (si.fMask & SIF_PAGE) d.page = si.nPage;
  if (si.fMask & SIF_POS) d.pos = si.nPos;
  // The page is never larger than the range holds, the position never past what the page leaves.
  int64_t size = static_cast<int64_t>(d.max) - d.min + 1;
  if (static_cast<int64_t>(d.page) > size) d.page = static_cast<UINT>(size);
  // std::clamp needs lo <= hi. This holds because thumb_span is never negative, so max_scroll_pos
  // is never below min.
  d.pos = std::clamp(d.pos, d.min, max_scroll_pos(d));
  return range_ok;
}

int max_scroll_pos(const ScrollBarData& d) { return d.min + thumb_span(d); }

// Empty and single-position ranges never need scrolling. Otherwise the page must be smaller than
// the number of positions: for range 0..99, page 99 needs scrolling and page 100 does not.
bool scroll_range_needed(const ScrollBarData& d) {
  if (d.max <= d.min) return false;
  return static_cast<int64_t>(d.page) <= static_cast<int64_t>(d.max) - d.min;
}

// Each arrow is square (side = bar thickness) but at most half the length, so a short bar shows
// two arrows and an empty track. Thumb fields stay 0 whenever no thumb is shown.
ScrollGeometry scroll_geometry(const RECT& bar, bool vertical, const ScrollBarData& d, bool enabled) {
  ScrollGeometry g;
  g.vertical = vertical;
  g.bar = bar;
  int length = vertical ? bar.bottom - bar.top : bar.right - bar.left;
  int thickness = vertical ? bar.right - bar.left : bar.bottom - bar.top;
  // For a degenerate bar every rectangle stays empty and thumb_size stays 0.
  if (length <= 0 || thickness <= 0) return g;
  // A vertical bar 17 wide and 200 long gets 17-pixel arrows and a 166-pixel track. One 17 wide
  // and 20 long gets 10-pixel arrows and no track.
  int arrow = std::min(thickness, length / 2);
  if (vertical) {
    g.first_arrow = RECT{bar.left, bar.top, bar.right, bar.top + arrow};
    g.last_arrow = RECT{bar.left, bar.bottom - arrow, bar.right, bar.bottom};
    g.track = RECT{bar.left, g.first_arrow.bottom, bar.right, g.last_arrow.top};
  } else {
    g.first_arrow = RECT{bar.left, bar.top, bar.left + arrow, bar.bottom};
    g.last_arrow = RECT{bar.right - arrow, bar.top, bar.right, bar.bottom};
    g.track = RECT{g.first_arrow.right, bar.top, g.last_arrow.left, bar.bottom};
  }
  int track = length - 2 * arrow;
  bool all_disabled = (d.disabled_arrows & ESB_DISABLE_BOTH) == ESB_DISABLE_BOTH;
  // No thumb is drawn while the bar is disabled, both arrows are disabled, or there is nothing to
  // scroll. scroll_part_at then reports the track as no part.
  if (!enabled || all_disabled || d.max <= d.min || !scroll_range_needed(d)) return g;
  // Without a page the thumb is square, the same size as an arrow.
  int thumb = arrow;
  if (d.page) {
    int64_t size = static_cast<int64_t>(d.max) - d.min + 1;
    // The thumb is proportional to page / positions. With track 166, page 10 and range 0..99, it
    // is 166 * 10 / 100 = 16 pixels. Page 1 gives 1, which is raised to 8.
    thumb = static_cast<int>(static_cast<int64_t>(track) * d.page / size);
    thumb = std::max(thumb, kMinThumbSize);
  }
  if (thumb >= track) return g;
  int span = thumb_span(d);
  // While the thumb is dragged it is drawn at the drag position, not at the committed pos.
  int at = d.tracking ? d.track_pos : d.pos;
  // The offset maps the position linearly onto the free room. With track 166 and thumb 16 (room
  // 150), span 90 and pos 45, the offset is 150 * 45 / 90 = 75.
  int offset = span > 0 ? static_cast<int>(static_cast<int64_t>(track - thumb) * (at - d.min) / span) : 0;
  // The clamp keeps the thumb inside the track even for a track_pos outside the range.
  offset = std::clamp(offset, 0, track - thumb);
  g.thumb_size = thumb;
  g.thumb_offset = offset;
  if (vertical) g.thumb = RECT{bar.left, g.track.top + offset, bar.right, g.track.top + offset + thumb};
  else g.thumb = RECT{g.track.left + offset, bar.top, g.track.left + offset + thumb, bar.bottom};
  return g;
}

// Arrows are tested before the thumb. Without a thumb the track answers kPartNone. Otherwise a
// point before the thumb's leading edge is the first page and one after it is the last page.
ScrollPart scroll_part_at(const ScrollGeometry& g, POINT p) {
  if (!PtInRect(&g.bar, p)) return kPartNone;
  if (PtInRect(&g.first_arrow, p)) return kPartFirstArrow;
  if (PtInRect(&g.last_arrow, p)) return kPartLastArrow;
  if (!g.thumb_size) return kPartNone;
  if (PtInRect(&g.thumb, p)) return kPartThumb;
  int along = g.vertical ? p.y : p.x;
  int thumb_start = g.vertical ? g.thumb.top : g.thumb.left;
  return along < thumb_start ? kPartFirstPage : kPartLastPage;
}

// This reverses the offset mapping of scroll_geometry, rounding to the nearest position. With room
// 150 and span 90, offset 75 gives (6750 + 75) / 150 = 45 and offset 76 gives (6840 + 75) / 150 =
// 46.
int scroll_pos_from_offset(const ScrollGeometry& g, const ScrollBarData& d, int offset) {
  int track = g.vertical ? g.track.bottom - g.track.top : g.track.right - g.track.left;
  int room = track - g.thumb_size;
  int span = thumb_span(d);
  // When there is no room to move or nothing to scroll, every offset means the minimum.
  if (room <= 0 || span <= 0) return d.min;
  offset = std::clamp(offset, 0, room);
  return d.min + static_cast<int>((static_cast<int64_t>(offset) * span + room / 2) / room);
}

// Turns geometry and state into a ScrollBarLook for draw_scroll_bar. An arrow is drawn disabled
// when the bar is disabled, has nothing to scroll, or has that arrow's ESB_ flag. A disabled arrow
// never shows as hot, but the thumb does.
void paint_scroll_bar(HDC hdc, const ScrollGeometry& g, const ScrollBarData& d, bool enabled, HBRUSH track, int mode,
                      ScrollPart hot) {
  ScrollBarLook look;
  look.vertical = g.vertical;
  look.first_arrow = g.first_arrow;
  look.last_arrow = g.last_arrow;
  look.track = g.track;
  look.thumb = g.thumb;
  bool usable = enabled && scroll_range_needed(d);
  look.first_disabled = !usable || (d.disabled_arrows & ESB_DISABLE_LTUP);
  look.last_disabled = !usable || (d.disabled_arrows & ESB_DISABLE_RTDN);
  look.first_pushed = d.pressed_part == kPartFirstArrow;
  look.last_pushed = d.pressed_part == kPartLastArrow;
  // 1 marks the first page, 2 the last page and 0 neither.
  look.pressed_page = d.pressed_part == kPartFirstPage ? 1 : d.pressed_part == kPartLastPage ? 2 : 0;
  look.track_brush = track;
  look.mode = mode;
  look.first_hot = hot == kPartFirstArrow && !look.first_disabled;
  look.last_hot = hot == kPartLastArrow && !look.last_disabled;
  look.thumb_hot = hot == kPartThumb;
  look.thumb_pushed = d.pressed_part == kPartThumb;
  draw_scroll_bar(hdc, look);
}

// The state lives on the window behind a shared_ptr. The returned copy lets callers keep it while
// window procedures run. Root windows never get bars. Without `create`, state is made only for
// windows whose style already has a scroll bit. New bars start with range 0..kWindowBarDefaultMax.
std::shared_ptr<WindowScrollBars> window_scroll_bars(HWND hwnd, bool create) {
  user::Window* w = user::find_window(hwnd);
  if (!w || w->is_root) return nullptr;
  if (!w->scroll_bars) {
    if (!create && !(w->style & (WS_HSCROLL | WS_VSCROLL))) return nullptr;
    w->scroll_bars = std::make_shared<WindowScrollBars>();
    for (ScrollBarData& d : w->scroll_bars->bars) d.max = kWindowBarDefaultMax;
  }
  return w->scroll_bars;
}

// SB_CTL goes to the control's own state. Any other value besides SB_HORZ and SB_VERT gives
// nullptr.
ScrollBarData* scroll_bar_data(HWND hwnd, int bar, bool create) {
  if (bar == SB_CTL) return scroll_control_data(hwnd);
  if (bar != SB_HORZ && bar != SB_VERT) return nullptr;
  auto bars = window_scroll_bars(hwnd, create);
  return bars ? &bars->bars[bar] : nullptr;
}

// This creates the state when missing, so a window with the style bit but no scroll calls paints
// the default range. Window bars are always painted enabled, with a null track brush. The flat
// mode and hot part apply only once flat is set, and the hot part only on the bar that holds it.
void paint_window_scroll_bar(HDC window_dc, HWND hwnd, int bar) {
  user::Window* w = user::find_window(hwnd);
  if (!w) return;
  RECT r = window_bar_rect(*w, bar);
  if (IsRectEmpty(&r)) return;
  auto bars = window_scroll_bars(hwnd, true);
  if (!bars) return;
  const ScrollBarData& d = bars->bars[bar];
  const int mode = bars->flat ? bars->mode[bar] : FSB_REGULAR_MODE;
  const ScrollPart hot = bars->flat && bars->hot_bar == bar ? bars->hot_part : kPartNone;
  paint_scroll_bar(window_dc, scroll_geometry(r, bar == SB_VERT, d, true), d, true, HBRUSH{}, mode, hot);
}

// The control is invalidated and then updated so that it paints before this returns. A window bar
// is drawn straight into a window DC, and only while its style bit is set.
void redraw_scroll_bar(HWND hwnd, int bar) {
  if (!IsWindowVisible(hwnd)) return;
  if (bar == SB_CTL) {
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
    return;
  }
  user::Window* w = user::find_window(hwnd);
  if (!w || !(w->style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL))) return;
  if (HDC dc = GetWindowDC(hwnd)) {
    paint_window_scroll_bar(dc, hwnd, bar);
    ReleaseDC(hwnd, dc);
  }
}

// Only the low 16 bits of pos fit into wParam, so 70000 arrives as 4464. A control reads its
// direction from SBS_VERT and sends nothing when it has no parent.
void send_scroll_request(HWND hwnd, int bar, int request, int pos) {
  WPARAM wParam = MAKEWPARAM(request, static_cast<WORD>(pos));
  if (bar == SB_CTL) {
    bool vertical = GetWindowLongA(hwnd, GWL_STYLE) & SBS_VERT;
    HWND parent = GetParent(hwnd);
    if (!parent) return;
    SendMessageA(parent, vertical ? WM_VSCROLL : WM_HSCROLL, wParam, reinterpret_cast<LPARAM>(hwnd));
    return;
  }
  SendMessageA(hwnd, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, wParam, 0);
}

// Window bars use the same tracking loop as the control.
void track_window_scroll_bar(HWND hwnd, int bar, POINT screen) { track_scroll_bar(hwnd, bar, screen); }

}  // namespace platform::controls
