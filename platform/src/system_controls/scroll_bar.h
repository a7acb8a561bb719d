// Scroll bars: the state of one bar, its geometry, and what the window manager calls for the
// bars of WS_HSCROLL / WS_VSCROLL windows (painting in the frame, tracking the mouse). The
// "SCROLLBAR" control keeps the same state and is painted and tracked by the same code.
#pragma once

#include <memory>

#include "commctrl.h"
#include "windows.h"

namespace platform::controls {

struct ScrollBarData {
  int min = 0;
  int max = 0;
  UINT page = 0;
  int pos = 0;
  int track_pos = 0;
  bool tracking = false;  // the thumb is being dragged: it is drawn at track_pos
  UINT disabled_arrows = ESB_ENABLE_BOTH;
  bool disabled_for_range = false;  // SIF_DISABLENOSCROLL disabled it, a useful range enables it
  int pressed_part = 0;             // a ScrollPart while the mouse holds it
};

// The range a new window bar starts with.
constexpr int kWindowBarDefaultMax = 100;

enum ScrollPart { kPartNone = 0, kPartFirstArrow, kPartFirstPage, kPartThumb, kPartLastPage, kPartLastArrow };

// A window's own bars, indexed by SB_HORZ and SB_VERT.
struct WindowScrollBars {
  ScrollBarData bars[2];
  // Set by InitializeFlatSB: each bar then has a look (FSB_ mode), and the flat looks follow
  // the mouse over their parts.
  bool flat = false;
  int mode[2] = {FSB_REGULAR_MODE, FSB_REGULAR_MODE};
  int hot_bar = -1;
  ScrollPart hot_part = kPartNone;
};

struct ScrollGeometry {
  bool vertical = true;
  RECT bar{}, first_arrow{}, last_arrow{}, track{}, thumb{};
  int thumb_size = 0;    // 0 when the bar shows no thumb
  int thumb_offset = 0;  // from the start of the track
};

// Applies SetScrollInfo's fields with Windows' clamping: the page to the range's size, the
// position to [min, max - max(page - 1, 0)]. A range whose size exceeds 0x7FFFFFFF (or whose
// minimum lies above its maximum) is refused and the old range kept. Answers false for such a
// range.
bool apply_scroll_info(ScrollBarData& d, const SCROLLINFO& si);
// Whether the range is larger than the page, so that there is something to scroll.
bool scroll_range_needed(const ScrollBarData& d);
// The highest position the range and page allow.
int max_scroll_pos(const ScrollBarData& d);

ScrollGeometry scroll_geometry(const RECT& bar, bool vertical, const ScrollBarData& d, bool enabled);
ScrollPart scroll_part_at(const ScrollGeometry& g, POINT p);
// The position the thumb stands for when its leading edge is `offset` pixels into the track.
int scroll_pos_from_offset(const ScrollGeometry& g, const ScrollBarData& d, int offset);

// Draws a bar (rectangles in the DC's coordinates) through the control painter, in an FSB_
// mode with the part under the mouse.
void paint_scroll_bar(HDC hdc, const ScrollGeometry& g, const ScrollBarData& d, bool enabled, HBRUSH track,
                      int mode = FSB_REGULAR_MODE, ScrollPart hot = kPartNone);

// The bar state of a window: its own bars for SB_HORZ / SB_VERT (made with the default range
// when `create`), or the "SCROLLBAR" control's for SB_CTL. nullptr when there is none.
ScrollBarData* scroll_bar_data(HWND hwnd, int bar, bool create);
// Keeps a window's bar state alive across calls that may run window procedures.
std::shared_ptr<WindowScrollBars> window_scroll_bars(HWND hwnd, bool create);

// Hooks of the window manager: the frame painter draws a window bar into a window DC, and
// DefWindowProcA's SC_HSCROLL / SC_VSCROLL tracks the mouse on it (point on the screen).
void paint_window_scroll_bar(HDC window_dc, HWND hwnd, int bar);
void track_window_scroll_bar(HWND hwnd, int bar, POINT screen);

// The bar's geometry and the screen point, in the same coordinates (window corner for window
// bars, client origin for the control); false when the bar is not there.
bool scroll_geometry_at(HWND hwnd, int bar, POINT screen, ScrollGeometry* g, POINT* p);

// WM_NCMOUSEMOVE of DefWindowProcA: the flat looks show the part under the mouse until it
// leaves the part (a timer watches for that).
void hot_track_window_scroll_bar(HWND hwnd, POINT screen);

// Runs the tracking loop for the bar under the point: window bars send WM_HSCROLL/WM_VSCROLL
// to the window itself with lParam 0, a "SCROLLBAR" control to its parent with lParam = the
// control. `bar_rect` is where the bar lies in the coordinates `to_bar` maps screen points to.
void track_scroll_bar(HWND hwnd, int bar, POINT screen);

// Draws a bar again at once after a change (window bars in the frame, the control in its
// client area); nothing when the window is hidden.
void redraw_scroll_bar(HWND hwnd, int bar);

// Sends one scroll request to the one who listens to the bar.
void send_scroll_request(HWND hwnd, int bar, int request, int pos);

}  // namespace platform::controls
