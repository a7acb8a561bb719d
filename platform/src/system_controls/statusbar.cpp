// "msctls_statusbar32": a bar of parts along the bottom (or top) of its parent, each with text,
// an icon and a tip, or one simple part across the whole bar; parts may be drawn by the parent
// (SBT_OWNERDRAW). It picks its own height from its font and docks itself when the parent
// forwards WM_SIZE, draws a sizing grip (SBARS_SIZEGRIP) that resizes the window it sits in,
// and tells the parent of clicks with WM_NOTIFY.
//
// Tips: a part's tip text (SB_SETTIPTEXTA) is kept and read back; while SBARS_TOOLTIPS is set,
// resting the mouse on a part whose text does not fit, or which shows only an icon, shows the tip
// in a small popup until the mouse leaves the part.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "commctrl.h"
#include "system_controls/control_paint.h"
#include "system_controls/control_state.h"
#include "system_controls/statusbar_paint.h"
#include "system_controls/statusbar_tip.h"
#include "system_controls/system_classes.h"
#include "system_controls/window_text.h"

namespace platform::controls {
namespace {

// SB_GETBORDERS: no border at the ends, two pixels above the parts, two between them.
constexpr int kBorderX = 0;
// Inset of each part from the top of the bar. Parts reach the bottom edge.
constexpr int kBorderY = 2;
constexpr int kBetween = 2;
// Room the text needs above and below its line, inside the part's border.
constexpr int kTextPadding = 3;
// Largest part count SB_SETPARTS accepts.
constexpr int kMaxParts = 256;

// The text and data of a part are used one at a time. Owner-drawn parts keep data, the others keep
// text. type holds the SBT_ flags from the high byte of SB_SETTEXTA's wParam.
struct Part {
  int right = -1;  // -1: to the end of the bar
  std::string text;
  UINT type = 0;
  LPARAM data = 0;  // what an owner-drawn part hands to WM_DRAWITEM
  HICON icon{};
  std::string tip;
};

// start is the screen point of the press and start_size is the target's window size then. Each
// move adds the distance travelled to that size.
struct GripDrag {
  bool active = false;
  HWND target{};
  POINT start{};
  SIZE start_size{};
};

// Starts with one part reaching the end of the bar. The simple part is kept apart, so switching
// modes keeps the contents of both.
struct StatusBar {
  std::vector<Part> parts = std::vector<Part>(1);
  Part simple;
  bool simple_mode = false;
  HFONT font{};
  int min_height = 0;
  COLORREF background = CLR_DEFAULT;
  bool docking = false;  // inside its own SetWindowPos
  GripDrag drag;
  StatusTip tip;
};

ControlStates<StatusBar>& states() { return control_states<StatusBar>(); }

// A client rectangle starts at 0,0, so its right and bottom are the width and height.
SIZE client_size(HWND hwnd) {
  RECT c;
  GetClientRect(hwnd, &c);
  return SIZE{c.right, c.bottom};
}

HFONT font_of(const StatusBar& bar) { return control_font(bar.font); }

// Example: a 16 pixel font gives max(19, 0) + 4 = 23. SB_SETMINHEIGHT can only raise the inner
// height.
int bar_height(HWND hwnd, const StatusBar& bar) {
  int text = FontDc(hwnd, font_of(bar)).text_height();
  return std::max(text + kTextPadding, bar.min_height) + 2 * kBorderY;
}

// The window the grip sizes: the nearest ancestor with a sizing frame, unless it is maximised.
HWND grip_target(HWND hwnd) {
  // The walk stops at the first ancestor with a sizing frame, or at a top-level window without
  // one. A maximised or minimised frame gets no grip.
  for (HWND h = GetParent(hwnd); h; h = GetParent(h)) {
    DWORD style = style_of(h);
    if (style & WS_THICKFRAME) return (style & (WS_MAXIMIZE | WS_MINIMIZE)) ? HWND{} : h;
    if (!(style & WS_CHILD)) break;
  }
  return HWND{};
}

// Painting and hit testing both use this check, so the grip is never drawn without also being
// grabbable.
bool grip_shown(HWND hwnd) { return (style_of(hwnd) & SBARS_SIZEGRIP) && grip_target(hwnd); }

// A square at the bottom-right corner, as wide as a vertical scroll bar, shrunk to the bar's
// height when the bar is lower.
RECT grip_rect(HWND hwnd) {
  SIZE s = client_size(hwnd);
  int side = std::min<int>(GetSystemMetrics(SM_CXVSCROLL), s.cy);
  return RECT{s.cx - side, s.cy - side, s.cx, s.cy};
}

// SB_SETTEXTA puts SBT_ flags in the high byte, so only the low byte is the index. SB_SIMPLEID
// names the simple part, and an index past the end gives null.
Part* part_at(StatusBar& bar, WPARAM index) {
  int i = static_cast<int>(index & 0xFF);
  if (i == SB_SIMPLEID) return &bar.simple;
  if (i >= static_cast<int>(bar.parts.size())) return nullptr;
  return &bar.parts[static_cast<size_t>(i)];
}

// The part rectangle in client coordinates, as SB_GETRECT reports it.
bool part_rect(HWND hwnd, const StatusBar& bar, int index, RECT* out) {
  SIZE s = client_size(hwnd);
  if (bar.simple_mode) {
    if (index != 0 && index != SB_SIMPLEID) return false;
    *out = RECT{kBorderX, kBorderY, s.cx - kBorderX, s.cy};
    return true;
  }
  if (index < 0 || index >= static_cast<int>(bar.parts.size())) return false;
  auto right_of = [&](int i) {
    int r = bar.parts[static_cast<size_t>(i)].right;
    return r < 0 ? s.cx - kBorderX : r;
  };
  int left = index == 0 ? kBorderX : right_of(index - 1) + kBetween;
  *out = RECT{left, kBorderY, std::max(left, right_of(index)), s.cy};
  return true;
}

// Only what is on screen is repainted. Changes to the simple part matter only in simple mode, and
// changes to the other parts only outside it.
void invalidate_part(HWND hwnd, const StatusBar& bar, WPARAM index) {
  int i = static_cast<int>(index & 0xFF);
  RECT r;
  if (i == SB_SIMPLEID) {
    if (bar.simple_mode) InvalidateRect(hwnd, nullptr, TRUE);
  } else if (!bar.simple_mode && part_rect(hwnd, bar, i, &r)) {
    InvalidateRect(hwnd, &r, TRUE);
  }
}

// ---- Docking ----

void dock(HWND hwnd, StatusBar& bar) {
  // CCS_NORESIZE leaves placement to the caller. The docking flag stops the WM_SIZE sent by this
  // function's own SetWindowPos from docking again.
  DWORD style = style_of(hwnd);
  if ((style & CCS_NORESIZE) || bar.docking) return;
  HWND parent = GetParent(hwnd);
  RECT pc{};
  if (parent) GetClientRect(parent, &pc);
  int h = bar_height(hwnd, bar);
  RECT wr;
  GetWindowRect(hwnd, &wr);
  POINT at{wr.left, wr.top};
  if (parent) ScreenToClient(parent, &at);
  // Default: along the bottom of the parent's client area, full width. Example: a 400 by 300
  // client and a height of 23 give (0, 277, 400, 23).
  int x = 0, y = pc.bottom - h;
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  if (style & CCS_NOPARENTALIGN) {
    x = at.x;
    y = at.y;
  } else if ((style & CCS_BOTTOM) == CCS_TOP) {
    y = 0;
  } else if ((style & CCS_BOTTOM) == CCS_NOMOVEY) {
    y = at.y;
  }
  bar.docking = true;
  SetWindowPos(hwnd, HWND{}, x, y, pc.right - x, h, flags);
  bar.docking = false;
  // Parts that end at -1 and the grip move with the width, so the whole bar is redrawn.
  InvalidateRect(hwnd, nullptr, TRUE);
}

// ---- Painting ----

void paint_part(HWND hwnd, HDC hdc, const Part& part, RECT r, UINT item) {
  // The border is drawn first and gives back the inner rectangle that the contents or the parent
  // draw in.
  RECT inside = draw_status_border(hdc, r, part.type);
  if (part.type & SBT_OWNERDRAW) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_STATIC;
    dis.CtlID = static_cast<UINT>(GetWindowLongPtrA(hwnd, GWLP_ID));
    dis.itemID = item;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.hwndItem = hwnd;
    dis.hDC = hdc;
    dis.rcItem = inside;
    dis.itemData = static_cast<ULONG_PTR>(part.data);
    // Saving and restoring the DC keeps whatever the parent selects or sets from leaking into the
    // parts drawn after it.
    int saved = SaveDC(hdc);
    SendMessageA(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    RestoreDC(hdc, saved);
    return;
  }
  draw_status_contents(hdc, inside, part.text, part.type, part.icon);
}

void paint_bar(HWND hwnd, HDC hdc, StatusBar& bar) {
  RECT client{};
  GetClientRect(hwnd, &client);
  // The fill covers the whole client area because WM_ERASEBKGND is skipped. CLR_DEFAULT means the
  // system face colour.
  if (bar.background == CLR_DEFAULT) {
    fill_sys(hdc, client, COLOR_3DFACE);
  } else {
    fill_solid(hdc, client, bar.background);
  }
  SelectInDc font(hdc, font_of(bar));
  RECT r;
  if (bar.simple_mode) {
    part_rect(hwnd, bar, SB_SIMPLEID, &r);
    paint_part(hwnd, hdc, bar.simple, r, SB_SIMPLEID);
  } else {
    // Parts pushed to zero width by their edges are skipped.
    for (size_t i = 0; i < bar.parts.size(); ++i)
      if (part_rect(hwnd, bar, static_cast<int>(i), &r) && r.right > r.left)
        paint_part(hwnd, hdc, bar.parts[i], r, static_cast<UINT>(i));
  }
  // The grip is drawn last, so it lies over the end of the last part.
  if (grip_shown(hwnd)) {
    RECT g = grip_rect(hwnd);
    DrawFrameControl(hdc, &g, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  }
}

LRESULT on_paint(HWND hwnd, StatusBar& bar, HDC given) {
  // WM_PRINTCLIENT, and a WM_PAINT that carries one, pass a DC in wParam. Otherwise painting goes
  // through BeginPaint.
  if (given) {
    paint_bar(hwnd, given, bar);
    return 0;
  }
  if (PaintScope paint(hwnd); paint) { paint_bar(hwnd, paint.dc(), bar); }
  return 0;
}

// ---- Messages ----

LRESULT on_set_text(HWND hwnd, StatusBar& bar, WPARAM wParam, LPARAM lParam) {
  // Returns FALSE for an unknown index. The high byte of wParam becomes the part's type.
  Part* part = part_at(bar, wParam);
  if (!part) return FALSE;
  part->type = static_cast<UINT>(wParam & 0xFF00);
  // An owner-drawn part keeps lParam as its data, not as text. A null text pointer stores an empty
  // string.
  if (part->type & SBT_OWNERDRAW) {
    part->data = lParam;
    part->text.clear();
  } else {
    part->data = 0;
    part->text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
  }
  invalidate_part(hwnd, bar, wParam);
  return TRUE;
}

// Low word is the length, high word is the type. For example, "Ready" with SBT_POPOUT gives
// MAKELONG(5, SBT_POPOUT). An owner-drawn part answers with its data.
LRESULT text_answer(const Part& part) {
  if (part.type & SBT_OWNERDRAW) return part.data;
  return static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(static_cast<WORD>(part.text.size()), part.type)));
}

LRESULT on_get_text(StatusBar& bar, WPARAM wParam, LPARAM lParam, bool copy) {
  Part* part = part_at(bar, wParam);
  if (!part) return 0;
  // The caller's buffer must hold the length from SB_GETTEXTLENGTHA plus the terminator.
  if (copy && lParam && !(part->type & SBT_OWNERDRAW)) {
    auto* out = reinterpret_cast<char*>(lParam);
    std::memcpy(out, part->text.data(), part->text.size());
    out[part->text.size()] = 0;
  }
  return text_answer(*part);
}

// The count must be between 1 and kMaxParts. Existing parts keep their text, added parts start
// empty, and edges are stored unsorted.
LRESULT on_set_parts(HWND hwnd, StatusBar& bar, WPARAM count, LPARAM lParam) {
  const int* edges = reinterpret_cast<const int*>(lParam);
  if (count == 0 || count > kMaxParts || !edges) return FALSE;
  bar.parts.resize(count);
  for (size_t i = 0; i < count; ++i) bar.parts[i].right = edges[i];
  if (!bar.simple_mode) InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

// Copies at most count edges, and returns the real count even when the buffer is null or shorter.
LRESULT on_get_parts(const StatusBar& bar, WPARAM count, LPARAM lParam) {
  if (auto* out = reinterpret_cast<int*>(lParam))
    for (size_t i = 0; i < std::min<size_t>(count, bar.parts.size()); ++i) out[i] = bar.parts[i].right;
  return static_cast<LRESULT>(bar.parts.size());
}

LRESULT on_simple(HWND hwnd, StatusBar& bar, WPARAM on) {
  bool simple = on != 0;
  // Setting the mode the bar already has sends no notification.
  if (simple == bar.simple_mode) return 0;
  bar.simple_mode = simple;
  InvalidateRect(hwnd, nullptr, TRUE);
  NMHDR nm{hwnd, static_cast<UINT_PTR>(GetWindowLongPtrA(hwnd, GWLP_ID)), SBN_SIMPLEMODECHANGE};
  SendMessageA(GetParent(hwnd), WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm));
  return 0;
}

LRESULT on_get_rect(HWND hwnd, const StatusBar& bar, WPARAM index, LPARAM lParam) {
  RECT r;
  if (!lParam || !part_rect(hwnd, bar, static_cast<int>(index), &r)) return FALSE;
  *reinterpret_cast<RECT*>(lParam) = r;
  return TRUE;
}

// Fills three ints: horizontal border, vertical border, and gap between parts.
LRESULT on_get_borders(LPARAM lParam) {
  auto* out = reinterpret_cast<int*>(lParam);
  if (!out) return FALSE;
  out[0] = kBorderX;
  out[1] = kBorderY;
  out[2] = kBetween;
  return TRUE;
}

// SB_SETICON and SB_GETICON name the simple part -1.
Part* icon_part(StatusBar& bar, WPARAM index) {
  if (static_cast<int>(index) == -1) return &bar.simple;
  if (index >= bar.parts.size()) return nullptr;
  return &bar.parts[index];
}

LRESULT on_set_icon(HWND hwnd, StatusBar& bar, WPARAM index, LPARAM lParam) {
  Part* part = icon_part(bar, index);
  if (!part) return FALSE;
  part->icon = reinterpret_cast<HICON>(lParam);
  // invalidate_part knows the simple part only as SB_SIMPLEID.
  invalidate_part(hwnd, bar, static_cast<int>(index) == -1 ? SB_SIMPLEID : index);
  return TRUE;
}

LRESULT on_get_icon(StatusBar& bar, WPARAM index) {
  Part* part = icon_part(bar, index);
  return part ? reinterpret_cast<LRESULT>(part->icon) : 0;
}

LRESULT on_set_tip_text(StatusBar& bar, WPARAM index, LPARAM lParam) {
  if (Part* part = part_at(bar, index)) part->tip = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
  return 0;
}

// The low word of wParam is the part, the high word the buffer size. The tip is cut to size minus
// one. An unknown part yields an empty string.
LRESULT on_get_tip_text(StatusBar& bar, WPARAM wParam, LPARAM lParam) {
  Part* part = part_at(bar, LOWORD(wParam));
  auto* out = reinterpret_cast<char*>(lParam);
  size_t size = HIWORD(wParam);
  if (!out || size == 0) return 0;
  std::string_view tip = part ? std::string_view(part->tip) : std::string_view();
  size_t n = std::min(tip.size(), size - 1);
  std::memcpy(out, tip.data(), n);
  out[n] = 0;
  return 0;
}

// Returns the colour before the change, CLR_DEFAULT when none was set.
LRESULT on_set_bk_color(HWND hwnd, StatusBar& bar, LPARAM lParam) {
  COLORREF previous = bar.background;
  bar.background = static_cast<COLORREF>(lParam);
  InvalidateRect(hwnd, nullptr, TRUE);
  return static_cast<LRESULT>(previous);
}

LRESULT on_set_font(HWND hwnd, StatusBar& bar, WPARAM wParam, LPARAM lParam) {
  // Only the height computed in dock follows the font, so the bar resizes at the next WM_SIZE, not
  // here.
  bar.font = reinterpret_cast<HFONT>(wParam);
  if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
  return 0;
}

// The part under a client point, SB_SIMPLEID in simple mode, -1 when none.
DWORD_PTR part_from_point(HWND hwnd, const StatusBar& bar, POINT p) {
  // Parts span the full height, so only x is tested. The first part containing x wins.
  if (bar.simple_mode) return SB_SIMPLEID;
  for (size_t i = 0; i < bar.parts.size(); ++i) {
    RECT r;
    if (part_rect(hwnd, bar, static_cast<int>(i), &r) && p.x >= r.left && p.x < r.right) return i;
  }
  return static_cast<DWORD_PTR>(-1);
}

void notify_mouse(HWND hwnd, const StatusBar& bar, UINT code, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  NMMOUSE nm{};
  nm.hdr = NMHDR{hwnd, static_cast<UINT_PTR>(GetWindowLongPtrA(hwnd, GWLP_ID)), code};
  nm.dwItemSpec = part_from_point(hwnd, bar, p);
  // Item data is reported only for a part that exists outside simple mode.
  if (nm.dwItemSpec < bar.parts.size() && !bar.simple_mode)
    nm.dwItemData = static_cast<DWORD_PTR>(bar.parts[nm.dwItemSpec].data);
  nm.pt = p;
  SendMessageA(GetParent(hwnd), WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

LRESULT on_nc_hit_test(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  // HTBOTTOMRIGHT over the grip makes the press arrive as WM_NCLBUTTONDOWN with that hit code.
  // lParam is in screen coordinates here.
  if (grip_shown(hwnd)) {
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ScreenToClient(hwnd, &p);
    RECT g = grip_rect(hwnd);
    if (PtInRect(&g, p)) return HTBOTTOMRIGHT;
  }
  return DefWindowProcA(hwnd, WM_NCHITTEST, wParam, lParam);
}

// The grip drags the bottom-right corner of the window it sizes; the bar follows through the
// WM_SIZE its parent forwards.
LRESULT on_nc_button_down(HWND hwnd, StatusBar& bar, WPARAM hit, LPARAM lParam) {
  HWND target = grip_target(hwnd);
  // Any other hit, or a grip with no target, is handled by default processing.
  if (hit != HTBOTTOMRIGHT || !target) return DefWindowProcA(hwnd, WM_NCLBUTTONDOWN, hit, lParam);
  RECT wr;
  GetWindowRect(target, &wr);
  bar.drag = GripDrag{true, target, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)},
                      SIZE{wr.right - wr.left, wr.bottom - wr.top}};
  // The capture brings every later move here as WM_MOUSEMOVE in client coordinates, even off the
  // bar.
  SetCapture(hwnd);
  return 0;
}

void drag_to(HWND hwnd, StatusBar& bar, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // Example: start (500, 400) with size 300 by 200 and the mouse at (520, 390) gives 320 by 190.
  // SWP_NOMOVE keeps the top-left corner fixed.
  ClientToScreen(hwnd, &p);
  GripDrag d = bar.drag;
  if (!IsWindow(d.target)) return;
  SetWindowPos(d.target, HWND{}, 0, 0, d.start_size.cx + p.x - d.start.x, d.start_size.cy + p.y - d.start.y,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT on_mouse_move(HWND hwnd, StatusBar& bar, WPARAM wParam, LPARAM lParam) {
  if (bar.drag.active) {
    // Without the button held the drag is over.
    if (!(wParam & MK_LBUTTON)) {
      bar.drag.active = false;
      ReleaseCapture();
    } else {
      drag_to(hwnd, bar, lParam);
    }
    return 0;
  }
  // Tips are offered only for a part with tip text whose text does not fit or which shows only an
  // icon. hover with -1 hides any tip shown.
  if (style_of(hwnd) & SBARS_TOOLTIPS) {
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    DWORD_PTR index = part_from_point(hwnd, bar, p);
    const Part* part = bar.simple_mode ? &bar.simple : index < bar.parts.size() ? &bar.parts[index] : nullptr;
    RECT r{};
    if (part) part_rect(hwnd, bar, bar.simple_mode ? SB_SIMPLEID : static_cast<int>(index), &r);
    bool wanted = part && !part->tip.empty() && tip_wanted(hwnd, font_of(bar), part->text, part->icon != nullptr, r);
    bar.tip.hover(hwnd, wanted ? static_cast<int>(index) : -1, wanted ? part->tip : std::string(), r);
  }
  return DefWindowProcA(hwnd, WM_MOUSEMOVE, wParam, lParam);
}

LRESULT on_button_up(HWND hwnd, StatusBar& bar, UINT msg, LPARAM lParam) {
  // Only a left release ends a grip drag. Every other release is reported to the parent as a
  // click.
  if (msg == WM_LBUTTONUP && bar.drag.active) {
    drag_to(hwnd, bar, lParam);
    bar.drag.active = false;
    ReleaseCapture();
    return 0;
  }
  notify_mouse(hwnd, bar, msg == WM_LBUTTONUP ? NM_CLICK : NM_RCLICK, lParam);
  return 0;
}

// The window's title is the first part's text, as a later WM_SETTEXT is.
LRESULT on_create(HWND hwnd, StatusBar& bar, LPARAM lParam) {
  auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
  // An ordinal name made with MAKEINTRESOURCE is not text and is ignored.
  if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) bar.parts[0].text = cs->lpszName;
  dock(hwnd, bar);
  return 0;
}

LRESULT CALLBACK status_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // State exists from WM_NCCREATE on. Messages without it go to DefWindowProcA.
  if (msg == WM_NCCREATE) states().create(hwnd);
  StatusBar* bar = states().find(hwnd);
  if (!bar) return DefWindowProcA(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_CREATE: return on_create(hwnd, *bar, lParam);
    case SB_SETTEXTA: return on_set_text(hwnd, *bar, wParam, lParam);
    case SB_GETTEXTA: return on_get_text(*bar, wParam, lParam, true);
    case SB_GETTEXTLENGTHA: return on_get_text(*bar, wParam, 0, false);
    case SB_SETPARTS: return on_set_parts(hwnd, *bar, wParam, lParam);
    case SB_GETPARTS: return on_get_parts(*bar, wParam, lParam);
    case SB_GETBORDERS: return on_get_borders(lParam);
    case SB_SETMINHEIGHT: bar->min_height = static_cast<int>(wParam); return 0;
    case SB_SIMPLE: return on_simple(hwnd, *bar, wParam);
    case SB_ISSIMPLE: return bar->simple_mode;
    case SB_GETRECT: return on_get_rect(hwnd, *bar, wParam, lParam);
    case SB_SETICON: return on_set_icon(hwnd, *bar, wParam, lParam);
    case SB_GETICON: return on_get_icon(*bar, wParam);
    case SB_SETTIPTEXTA: return on_set_tip_text(*bar, wParam, lParam);
    case SB_GETTIPTEXTA: return on_get_tip_text(*bar, wParam, lParam);
    case SB_SETBKCOLOR: return on_set_bk_color(hwnd, *bar, lParam);
    case SB_SETUNICODEFORMAT:
    case SB_GETUNICODEFORMAT: return FALSE;
    // With wParam 0 the first part gets its text and its type flags are cleared.
    case WM_SETTEXT: return on_set_text(hwnd, *bar, 0, lParam);
    case WM_GETTEXT: {
      // Copies at most wParam minus one characters and returns how many were copied.
      if (!lParam || wParam == 0) return 0;
      const std::string& text = bar->parts[0].text;
      size_t n = std::min(text.size(), static_cast<size_t>(wParam - 1));
      std::memcpy(reinterpret_cast<char*>(lParam), text.data(), n);
      reinterpret_cast<char*>(lParam)[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(bar->parts[0].text.size());
    case WM_SETFONT: return on_set_font(hwnd, *bar, wParam, lParam);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(bar->font);
    case WM_SIZE: dock(hwnd, *bar); return 0;
    case WM_NCHITTEST: return on_nc_hit_test(hwnd, wParam, lParam);
    case WM_NCLBUTTONDOWN: return on_nc_button_down(hwnd, *bar, wParam, lParam);
    case WM_MOUSEMOVE: return on_mouse_move(hwnd, *bar, wParam, lParam);
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: return on_button_up(hwnd, *bar, msg, lParam);
    case WM_LBUTTONDBLCLK: notify_mouse(hwnd, *bar, NM_DBLCLK, lParam); return 0;
    case WM_RBUTTONDBLCLK: notify_mouse(hwnd, *bar, NM_RDBLCLK, lParam); return 0;
    // Losing the capture another way ends a grip drag without a final resize.
    case WM_CAPTURECHANGED: bar->drag.active = false; return 0;
    case WM_TIMER:
      // Timers the tip does not own fall through to default processing.
      if (bar->tip.on_timer(hwnd, wParam)) return 0;
      break;
    case WM_ERASEBKGND: return 1;  // the paint covers the whole client area
    case WM_PAINT:
    case WM_PRINTCLIENT: return on_paint(hwnd, *bar, reinterpret_cast<HDC>(wParam));
    // The tip popup closes while the window is still valid. The state itself goes at WM_NCDESTROY.
    case WM_DESTROY: bar->tip.close(); break;
    case WM_NCDESTROY: states().erase(hwnd); break;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Double-click class style lets NM_DBLCLK and NM_RDBLCLK arrive.
const SystemClassEntry kStatusClass{
    SystemClass{STATUSCLASSNAMEA, status_proc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, 0, IDC_ARROW, -1}};

}  // namespace
}  // namespace platform::controls

PLATFORM_API HWND CreateStatusWindowA(LONG style, LPCSTR lpszText, HWND hwndParent, UINT wID) {
  // Zero position and size are fine because WM_CREATE docks the bar. wID passes as the child ID
  // through the menu handle.
  return CreateWindowExA(0, STATUSCLASSNAMEA, lpszText, static_cast<DWORD>(style), 0, 0, 0, 0, hwndParent,
                         reinterpret_cast<HMENU>(static_cast<UINT_PTR>(wID)), HINSTANCE{}, nullptr);
}
