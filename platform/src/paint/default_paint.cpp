/*
 * Draws a window's frame (border, caption with icon, text and buttons, menu bar, client edges,
 * scroll bars and the square where they meet) into a window DC that excludes the client area and
 * may be limited to the region sent with WM_NCPAINT. It also installs, at static initialisation,
 * the callbacks the caption drawing uses for window text and icon, and fills a client area with
 * the class background brush.
 */
#include "paint/default_paint.h"

#include <algorithm>

#include "system_controls/control_hooks.h"
#include "gdi/caption.h"
#include "gdi/objects.h"
#include "menu/menu_hooks.h"
#include "paint/window_dc.h"
#include "user/nonclient.h"
#include "user/paint_state.h"
#include "user/window.h"
#include "user/window_pos.h"

namespace platform::paint {
namespace {

using gdi::Region;
using user::NonClientLayout;
using user::Window;

// Pixels kept between the caption text and the leftmost visible button.
constexpr int kCaptionTextGap = 2;

// Prefers the small icons, then the big ones, window before class each time.
HICON small_icon_of(const Window& w) {
  if (w.icon_small) return w.icon_small;
  if (w.window_class->icon_small) return w.window_class->icon_small;
  if (w.icon_big) return w.icon_big;
  if (w.window_class->icon) return w.window_class->icon;
  // Windows with a system menu show the application icon when they have none of their own;
  // dialog frames show none.
  if ((w.style & WS_SYSMENU) && !(w.ex_style & (WS_EX_DLGMODALFRAME | WS_EX_TOOLWINDOW)))
    return LoadIconA(nullptr, IDI_APPLICATION);
  return nullptr;
}

// The caption draws the window manager's text and icon.
const bool kCaptionSourceInstalled = [] {
  gdi::CaptionSource source;
  source.text = [](HWND hwnd) -> std::string {
    Window* w = user::find_window(hwnd);
    return w ? w->text : std::string();
  };
  source.small_icon = [](HWND hwnd) -> HICON {
    Window* w = user::find_window(hwnd);
    return w ? small_icon_of(*w) : nullptr;
  };
  gdi::set_caption_source(source);
  return true;
}();

void fill(HDC hdc, RECT r, int colour) {
  if (r.right > r.left && r.bottom > r.top) FillRect(hdc, &r, GetSysColorBrush(colour));
}

// Fills a ring `width` pixels wide along the inside of `r`, and moves `r` inside it.
void fill_ring(HDC hdc, RECT& r, int width, int colour) {
  if (width <= 0) return;
  // For r {0,0,100,50} and width 3: top {0,0,100,3}, bottom {0,47,100,50}, sides {0,3,3,47} and
  // {97,3,100,47}, then r becomes {3,3,97,47}; the sides stop short of the bands, so no corner is
  // painted twice.
  fill(hdc, RECT{r.left, r.top, r.right, r.top + width}, colour);
  fill(hdc, RECT{r.left, r.bottom - width, r.right, r.bottom}, colour);
  fill(hdc, RECT{r.left, r.top + width, r.left + width, r.bottom - width}, colour);
  fill(hdc, RECT{r.right - width, r.top + width, r.right, r.bottom - width}, colour);
  InflateRect(&r, -width, -width);
}

void draw_border(HDC hdc, const Window& w, const NonClientLayout& l, bool active, RECT& r) {
  if (l.border <= 0) return;
  if (w.style & WS_THICKFRAME) {
    // BF_ADJUST shrinks r inside the raised edge, so the ring is the border less two border
    // widths: a border of 4 with SM_CXBORDER 1 leaves a 2-pixel ring.
    DrawEdge(hdc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    fill_ring(hdc, r, l.border - 2 * GetSystemMetrics(SM_CXBORDER), active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
  } else if ((w.style & WS_DLGFRAME) || (w.ex_style & WS_EX_DLGMODALFRAME)) {
    DrawEdge(hdc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    fill_ring(hdc, r, l.border - 2 * GetSystemMetrics(SM_CXBORDER), COLOR_3DFACE);
  } else {
    fill_ring(hdc, r, l.border, COLOR_WINDOWFRAME);
  }
}

void draw_caption_buttons(HDC hdc, const Window& w, const NonClientLayout& l) {
  auto button = [&](RECT r, UINT state) {
    // A zero-width rectangle means the layout has no such button.
    if (r.right > r.left) DrawFrameControl(hdc, &r, DFC_CAPTION, state);
  };
  // The close button is drawn inactive when the class has CS_NOCLOSE.
  button(l.close_button, DFCS_CAPTIONCLOSE | ((w.window_class->style & CS_NOCLOSE) ? DFCS_INACTIVE : 0));
  button(l.maximize_button, ((w.style & WS_MAXIMIZE) ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX) |
                                ((w.style & WS_MAXIMIZEBOX) ? 0 : DFCS_INACTIVE));
  button(l.minimize_button, ((w.style & WS_MINIMIZE) ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMIN) |
                                ((w.style & WS_MINIMIZEBOX) ? 0 : DFCS_INACTIVE));
}

void draw_caption(HDC hdc, HWND hwnd, const Window& w, const NonClientLayout& l, bool active) {
  RECT caption = l.caption;
  if (caption.right <= caption.left) return;
  bool tool = w.ex_style & WS_EX_TOOLWINDOW;
  BOOL gradient = FALSE;
  SystemParametersInfoA(SPI_GETGRADIENTCAPTIONS, 0, &gradient, 0);
  UINT flags = (active ? DC_ACTIVE : 0) | (gradient ? DC_GRADIENT : 0) | (tool ? DC_SMALLCAP : 0);
  // An icon is drawn only when one exists and the layout gives a system menu button; tool windows
  // never get one.
  if (!tool && small_icon_of(w) && !IsRectEmpty(&l.system_menu_button)) flags |= DC_ICON;
  // This first pass draws the ground across the whole caption, under the buttons as well.
  DrawCaption(hwnd, hdc, &caption, flags);
  // The text stops short of the buttons; the ground goes on under them.
  LONG text_right = caption.right;
  for (const RECT& b : {l.minimize_button, l.maximize_button, l.close_button})
    if (b.right > b.left) text_right = std::min(text_right, b.left - kCaptionTextGap);
  int saved = SaveDC(hdc);
  IntersectClipRect(hdc, caption.left, caption.top, text_right, caption.bottom);
  DrawCaption(hwnd, hdc, &caption, flags | DC_TEXT);
  RestoreDC(hdc, saved);
  // A one-pixel 3D-face line just below the caption.
  fill(hdc, RECT{caption.left, caption.bottom, caption.right, caption.bottom + 1}, COLOR_3DFACE);
  draw_caption_buttons(hdc, w, l);
}

void draw_client_edges(HDC hdc, const Window& w, const NonClientLayout& l, int width, int height) {
  // The width of the client edge between border and client.
  int edge = l.frame - l.border;
  if (edge <= 0) return;
  // The rectangle starts one edge width above the client top and runs to the inside of the border
  // on the other sides.
  RECT r{l.border, l.client.top - edge, width - l.border, height - l.border};
  if (w.ex_style & WS_EX_CLIENTEDGE) DrawEdge(hdc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  if (w.ex_style & WS_EX_STATICEDGE) DrawEdge(hdc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
}

}  // namespace

void paint_nonclient(HWND hwnd, HRGN region) {
  Window* w = user::find_window(hwnd);
  // Root windows and windows with a hidden ancestor are not drawn.
  if (!w || w->is_root || !user::ancestors_visible(*w)) return;
  NonClientLayout l = user::nonclient_layout(*w);
  int width = w->window_rect.right - w->window_rect.left, height = w->window_rect.bottom - w->window_rect.top;
  RECT whole{0, 0, width, height};
  // A window whose client area fills it has no frame to draw.
  if (EqualRect(&l.client, &whole) || width <= 0 || height <= 0) return;
  // Only sibling clipping is taken from the style; the client area is cut out through exclude.
  WindowDcRequest request(DCX_WINDOW | (style_clip_flags(*w) & DCX_CLIPSIBLINGS));
  request.exclude = Region(l.client);
  // Region 1 means the whole frame; a region handle that find_region does not know also leaves the
  // frame unlimited.
  if (region && region != reinterpret_cast<HRGN>(1))
    if (gdi::RegionObject* r = gdi::find_region(region)) {
      RECT corner = user::window_rect_on_screen(*w);
      Region part = r->region;
      // The region is in screen coordinates; subtracting the window's screen corner puts it in
      // window coordinates.
      part.offset(-corner.left, -corner.top);
      request.intersect = std::move(part);
    }
  HDC hdc = make_window_dc(hwnd, request);
  if (!hdc) return;
  bool active = w->frame_active;
  RECT inside = whole;
  draw_border(hdc, *w, l, active, inside);
  draw_caption(hdc, hwnd, *w, l, active);
  menu::paint_menu_bar(hwnd, hdc, l.menu_bar);
  draw_client_edges(hdc, *w, l, width, height);
  if (l.vertical_scroll.right > l.vertical_scroll.left) controls::paint_window_scroll_bar(hdc, hwnd, SB_VERT);
  if (l.horizontal_scroll.right > l.horizontal_scroll.left) controls::paint_window_scroll_bar(hdc, hwnd, SB_HORZ);
  // With both scroll bars, the square where they meet is filled in the 3D face colour.
  if (l.vertical_scroll.right > l.vertical_scroll.left && l.horizontal_scroll.right > l.horizontal_scroll.left)
    fill(hdc,
         RECT{l.vertical_scroll.left, l.horizontal_scroll.top, l.vertical_scroll.right, l.horizontal_scroll.bottom},
         COLOR_3DFACE);
  release_window_dc(hdc);
}

bool erase_background(HWND hwnd, HDC hdc) {
  Window* w = user::find_window(hwnd);
  // Without a window, a DC or a class brush nothing is erased and false is returned.
  if (!w || !hdc || !w->window_class->background) return false;
  RECT client{0, 0, w->client_rect.right - w->client_rect.left, w->client_rect.bottom - w->client_rect.top};
  // A class brush may be a system colour index plus one; FillRect takes both.
  return FillRect(hdc, &client, w->window_class->background) != 0;
}

}  // namespace platform::paint
