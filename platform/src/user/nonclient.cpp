/*
 * Works out, from style bits and size alone, where a window's frame, caption, caption buttons,
 * menu bar, scroll bars and client area lie, in window coordinates. The default client rectangle
 * and the default hit test are both read off that one layout, so what is hit matches what the
 * client area leaves over. AdjustWindowRectEx runs the same layout on a window of zero size to
 * learn how much the frame adds. All sizes come from GetSystemMetrics, so a change of metrics
 * moves all three together.
 */
#include "user/nonclient.h"

#include <algorithm>

#include "user/window_pos.h"

namespace platform::user {
namespace {

// The first matching style wins: a sizing frame over a dialog frame over a thin border. A window
// with none of them has no border.
int border_width(DWORD style, DWORD ex_style) {
  if (style & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
  if ((style & WS_DLGFRAME) || (ex_style & WS_EX_DLGMODALFRAME)) return GetSystemMetrics(SM_CXDLGFRAME);
  if (style & WS_BORDER) return GetSystemMetrics(SM_CXBORDER);
  return 0;
}

// Both edges add up when both are set; they sit inside the border, so they widen the frame but not
// the caption's inset.
int edge_width(DWORD ex_style) {
  int e = 0;
  if (ex_style & WS_EX_CLIENTEDGE) e += GetSystemMetrics(SM_CXEDGE);
  if (ex_style & WS_EX_STATICEDGE) e += GetSystemMetrics(SM_CXBORDER);
  return e;
}

bool inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

// Built from the top down: border, caption row, menu bar, client edge, and then the scroll bars
// are cut from the client's right and bottom. With border 4, caption 20, no menu, no edges, width
// 200 and height 100, the caption is {4,4,196,23} and the client is {4,24,196,96}.
NonClientLayout nonclient_layout(DWORD style, DWORD ex_style, bool has_menu, int width, int height) {
  NonClientLayout l;
  l.border = border_width(style, ex_style);
  l.frame = l.border + edge_width(ex_style);
  l.sizing_frame = style & WS_THICKFRAME;
  // Caption and menu bar lie inside the outer frame; the client edges go round what is below.
  int f = l.border;
  int top = f;
  // WS_CAPTION is two bits, border and dialog frame; a window with only one of them gets no
  // caption row.
  if ((style & WS_CAPTION) == WS_CAPTION) {
    bool tool = ex_style & WS_EX_TOOLWINDOW;
    int h = GetSystemMetrics(tool ? SM_CYSMCAPTION : SM_CYCAPTION);
    l.caption = RECT{f, top, width - f, top + h - 1};
    // Buttons are packed from the right: close first, a 2-pixel gap, then maximize and minimize
    // touching each other. A tool window gets only the close button.
    int button_w = GetSystemMetrics(tool ? SM_CXSMSIZE : SM_CXSIZE) - 2;
    int button_h = h - 5;
    int by = top + 2;
    int right = width - f - 2;
    if (style & WS_SYSMENU) {
      l.close_button = RECT{right - button_w, by, right, by + button_h};
      right -= button_w + 2;
      if (!(ex_style & WS_EX_TOOLWINDOW) && (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX))) {
        l.maximize_button = RECT{right - button_w, by, right, by + button_h};
        right -= button_w;
        l.minimize_button = RECT{right - button_w, by, right, by + button_h};
      }
      if (!(ex_style & WS_EX_TOOLWINDOW)) l.system_menu_button = RECT{f + 2, by, f + 2 + h - 3, by + button_h};
    }
    top += h;
  }
  if (has_menu) {
    int menu = GetSystemMetrics(SM_CYMENU);
    l.menu_bar = RECT{f, top, width - f, top + menu};
    top += menu;
  }
  // The edge width is added only after caption and menu, so client edges lie below the menu bar
  // and not around the caption.
  top += l.frame - l.border;
  f = l.frame;
  const int kScrollBarSize = GetSystemMetrics(SM_CXVSCROLL);
  RECT client{f, top, width - f, height - f};
  // A scroll bar is left out entirely when the client is narrower (or lower) than the bar.
  if ((style & WS_VSCROLL) && client.right - client.left >= kScrollBarSize) {
    l.vertical_scroll = RECT{client.right - kScrollBarSize, client.top, client.right, client.bottom};
    client.right -= kScrollBarSize;
  }
  if ((style & WS_HSCROLL) && client.bottom - client.top >= kScrollBarSize) {
    l.horizontal_scroll = RECT{client.left, client.bottom - kScrollBarSize, client.right, client.bottom};
    client.bottom -= kScrollBarSize;
    // With both bars, the vertical one stops above the horizontal one, so the corner square
    // belongs to neither. A placed vertical bar always has a nonzero right edge.
    if (l.vertical_scroll.right) l.vertical_scroll.bottom = client.bottom;
  }
  // A window too small for its frame gets an empty client rather than an inverted one. At width
  // and height 0, right becomes f and bottom becomes top, so client.top still holds the height of
  // everything above the client.
  client.right = std::max(client.right, client.left);
  client.bottom = std::max(client.bottom, client.top);
  l.client = client;
  return l;
}

bool has_menu_bar(const Window& w) { return !(w.style & WS_CHILD) && w.id != 0; }

NonClientLayout nonclient_layout(const Window& w) {
  return nonclient_layout(w.style, w.ex_style, has_menu_bar(w), w.window_rect.right - w.window_rect.left,
                          w.window_rect.bottom - w.window_rect.top);
}

// A minimised window gets an empty client at its top-left corner. Otherwise the layout's client is
// shifted by the window rectangle's origin, so the result is in the same coordinates as
// window_rect.
RECT default_client_rect(const Window& w, const RECT& window_rect) {
  if (w.style & WS_MINIMIZE) return RECT{window_rect.left, window_rect.top, window_rect.left, window_rect.top};
  NonClientLayout l = nonclient_layout(w.style, w.ex_style, has_menu_bar(w), window_rect.right - window_rect.left,
                                       window_rect.bottom - window_rect.top);
  RECT c = l.client;
  return RECT{window_rect.left + c.left, window_rect.top + c.top, window_rect.left + c.right,
              window_rect.top + c.bottom};
}

// The order of tests decides overlaps: outside, client, sizing frame, buttons, caption, menu,
// scroll bars, and HTBORDER for anything left. A maximised window's frame does not size.
LRESULT default_hit_test(const Window& w, POINT screen) {
  RECT wr = window_rect_on_screen(w);
  if (screen.x < wr.left || screen.x >= wr.right || screen.y < wr.top || screen.y >= wr.bottom) return HTNOWHERE;
  NonClientLayout l = nonclient_layout(w);
  POINT p{screen.x - wr.left, screen.y - wr.top};
  // A minimised window is its caption strip: its buttons, and the caption everywhere else.
  if (w.style & WS_MINIMIZE) {
    if (inside(l.close_button, p)) return HTCLOSE;
    if (inside(l.maximize_button, p)) return HTMAXBUTTON;
    if (inside(l.minimize_button, p)) return HTMINBUTTON;
    return HTCAPTION;
  }
  // The client test uses client_rect_on_screen, not l.client.
  RECT cr = client_rect_on_screen(w);
  if (screen.x >= cr.left && screen.x < cr.right && screen.y >= cr.top && screen.y < cr.bottom) return HTCLIENT;
  int width = wr.right - wr.left, height = wr.bottom - wr.top;
  if (l.sizing_frame && !(w.style & WS_MAXIMIZE)) {
    // A point within the frame of two sides gives the corner code. With frame 4 and width 200, p
    // {2,2} is HTTOPLEFT and p {2,50} is HTLEFT.
    bool left = p.x < l.frame, right = p.x >= width - l.frame;
    bool top = p.y < l.frame, bottom = p.y >= height - l.frame;
    if (top && left) return HTTOPLEFT;
    if (top && right) return HTTOPRIGHT;
    if (bottom && left) return HTBOTTOMLEFT;
    if (bottom && right) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
  }
  if (inside(l.close_button, p)) return HTCLOSE;
  if (inside(l.maximize_button, p)) return HTMAXBUTTON;
  if (inside(l.minimize_button, p)) return HTMINBUTTON;
  if (inside(l.system_menu_button, p)) return HTSYSMENU;
  // The second test also takes the caption's bottom row, which inside() leaves out, across the
  // width between the frames. A nonzero caption.bottom means a caption exists.
  if (inside(l.caption, p) ||
      (l.caption.bottom && p.y >= l.caption.top && p.y <= l.caption.bottom && p.x >= l.frame && p.x < width - l.frame))
    return HTCAPTION;
  if (inside(l.menu_bar, p)) return HTMENU;
  if (inside(l.vertical_scroll, p)) return HTVSCROLL;
  if (inside(l.horizontal_scroll, p)) return HTHSCROLL;
  return HTBORDER;
}

}  // namespace platform::user

using namespace platform::user;

// The sides and the bottom grow by the frame, and the top grows by everything above the client.
// Scroll bars are taken out of the style first, so they never count. With border 4 and caption 20,
// {0,0,100,100} becomes {-4,-24,104,104}.
PLATFORM_API BOOL AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle) {
  if (!lpRect) return FALSE;
  // A window of zero client size shows how much the frame adds on each side.
  NonClientLayout l = nonclient_layout(dwStyle & ~(WS_VSCROLL | WS_HSCROLL), dwExStyle, bMenu, 0, 0);
  int top = l.client.top;
  int f = l.frame;
  lpRect->left -= f;
  lpRect->right += f;
  lpRect->top -= top;
  lpRect->bottom += f;
  return TRUE;
}

// The same with no extended style.
PLATFORM_API BOOL AdjustWindowRect(LPRECT lpRect, DWORD dwStyle, BOOL bMenu) {
  return AdjustWindowRectEx(lpRect, dwStyle, bMenu, 0);
}
