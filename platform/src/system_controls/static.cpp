// The "STATIC" class: text, icons, bitmaps, filled and framed rectangles and etched lines. It
// paints on the brush its parent answers to WM_CTLCOLORSTATIC; with SS_NOTIFY it reports clicks,
// without it the mouse passes through to what lies below.
#include <string>

#include "system_controls/control_paint.h"
#include "system_controls/control_state.h"
#include "system_controls/system_classes.h"
#include "system_controls/window_text.h"

namespace platform::controls {
namespace {

// Per-window state. The font comes from WM_SETFONT. The icon and bitmap come either from the
// resource named at creation or from STM_SETICON and STM_SETIMAGE; both creation and those
// messages set the handles without freeing any handle held before.
struct StaticState {
  HFONT font{};
  HICON icon{};
  HBITMAP bitmap{};
};

// States are keyed by window. static_proc creates one at WM_NCCREATE and erases it at
// WM_NCDESTROY.
ControlStates<StaticState>& states() { return control_states<StaticState>(); }

// The SS_ type values form one numeric field, not separate flags, so the style is masked and then
// compared for equality.
UINT type_of(HWND hwnd) { return style_of(hwnd) & SS_TYPEMASK; }

// WM_COMMAND goes to the parent only when SS_NOTIFY is set. The control ID is in the low word of
// wParam, the code in the high word, and the control's handle in lParam.
void notify(HWND hwnd, int code) {
  if (!(style_of(hwnd) & SS_NOTIFY)) return;
  if (HWND parent = GetParent(hwnd))
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code), reinterpret_cast<LPARAM>(hwnd));
}

// UpdateWindow paints at once, so a change shows before the caller continues rather than at the
// next idle paint.
void repaint(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, TRUE);
  UpdateWindow(hwnd);
}

// Example: SS_CENTER with SS_CENTERIMAGE gives DT_EXPANDTABS, DT_CENTER, DT_SINGLELINE and
// DT_VCENTER. The word break is dropped.
UINT text_format(DWORD style) {
  UINT f = DT_EXPANDTABS;
  switch (style & SS_TYPEMASK) {
    case SS_CENTER: f |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: f |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_LEFTNOWORDWRAP: f |= DT_LEFT; break;
    case SS_SIMPLE: f |= DT_LEFT | DT_SINGLELINE; break;
    default: f |= DT_LEFT | DT_WORDBREAK; break;
  }
  if (style & SS_NOPREFIX) f |= DT_NOPREFIX;
  // DT_VCENTER works only together with DT_SINGLELINE, so centring text vertically gives up
  // wrapping.
  if (style & SS_CENTERIMAGE) f = (f & ~static_cast<UINT>(DT_WORDBREAK)) | DT_SINGLELINE | DT_VCENTER;
  // The ellipsis styles are values of one field, so at most one DT_*_ELLIPSIS flag is added.
  switch (style & SS_ELLIPSISMASK) {
    case SS_ENDELLIPSIS: f |= DT_END_ELLIPSIS; break;
    case SS_PATHELLIPSIS: f |= DT_PATH_ELLIPSIS; break;
    case SS_WORDELLIPSIS: f |= DT_WORD_ELLIPSIS; break;
  }
  return f;
}

// Returns 0 by 0 for a null handle or one GetObjectA cannot read, so nothing gets drawn.
SIZE bitmap_size(HBITMAP bm) {
  BITMAP info{};
  if (!bm || !GetObjectA(bm, sizeof info, &info)) return SIZE{0, 0};
  return SIZE{info.bmWidth, info.bmHeight};
}

// Starts from the system icon size, which is kept when the handle is null or GetIconInfo fails.
SIZE icon_size(HICON icon) {
  SIZE size{GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)};
  ICONINFO ii{};
  if (icon && GetIconInfo(icon, &ii)) {
    if (ii.hbmColor) size = bitmap_size(ii.hbmColor);
    else if (ii.hbmMask) size = SIZE{bitmap_size(ii.hbmMask).cx, bitmap_size(ii.hbmMask).cy / 2};
    // GetIconInfo hands back bitmaps that the caller owns, so both are deleted once measured.
    if (ii.hbmColor) DeleteObject(ii.hbmColor);
    if (ii.hbmMask) DeleteObject(ii.hbmMask);
  }
  return size;
}

// With SS_CENTERIMAGE the image is centred. For example, a 100 by 50 client and a 32 by 32 image
// give (34, 9). Otherwise the image sits at the top-left corner.
POINT image_origin(DWORD style, const RECT& client, SIZE size) {
  if (style & SS_CENTERIMAGE)
    return POINT{client.left + (client.right - client.left - size.cx) / 2,
                 client.top + (client.bottom - client.top - size.cy) / 2};
  return POINT{client.left, client.top};
}

// Draws only when the style type matches a handle that has been set. A bitmap is copied from a
// memory DC, and its previous object is selected back before DeleteDC so the bitmap is released
// from that DC.
void paint_image(HDC hdc, HWND hwnd, const StaticState& s, RECT client) {
  DWORD style = style_of(hwnd);
  if (type_of(hwnd) == SS_ICON && s.icon) {
    SIZE size = icon_size(s.icon);
    POINT at = image_origin(style, client, size);
    DrawIconEx(hdc, at.x, at.y, s.icon, size.cx, size.cy, 0, nullptr, DI_NORMAL);
  } else if (type_of(hwnd) == SS_BITMAP && s.bitmap) {
    SIZE size = bitmap_size(s.bitmap);
    POINT at = image_origin(style, client, size);
    HDC mem = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(mem, s.bitmap);
    BitBlt(hdc, at.x, at.y, size.cx, size.cy, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
  }
}

// The parent draws the whole client area through WM_DRAWITEM, with ODS_DISABLED set while the
// window is disabled.
void paint_owner_drawn(HWND hwnd, HDC hdc, RECT client) {
  const UINT state = IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED;
  send_draw_item({ODT_STATIC, static_cast<UINT>(GetDlgCtrlID(hwnd)), 0, ODA_DRAWENTIRE, state, hwnd, hdc, client, 0});
}

// The rectangle, frame and etched types paint only in system colours. Only the text and image
// types ask the parent for a brush. WM_ERASEBKGND is skipped, so this fill is the only background.
LRESULT on_paint(HWND hwnd, StaticState& s) {
  PaintScope paint(hwnd, control_font(s.font));
  if (!paint) return 0;
  HDC hdc = paint.dc();
  RECT client = paint.client();
  DWORD style = style_of(hwnd);
  UINT type = style & SS_TYPEMASK;
  switch (type) {
    case SS_BLACKRECT: fill_sys(hdc, client, COLOR_WINDOWFRAME); break;
    case SS_GRAYRECT: fill_sys(hdc, client, COLOR_BACKGROUND); break;
    case SS_WHITERECT: fill_sys(hdc, client, COLOR_WINDOW); break;
    case SS_BLACKFRAME: FrameRect(hdc, &client, GetSysColorBrush(COLOR_WINDOWFRAME)); break;
    case SS_GRAYFRAME: FrameRect(hdc, &client, GetSysColorBrush(COLOR_BACKGROUND)); break;
    case SS_WHITEFRAME: FrameRect(hdc, &client, GetSysColorBrush(COLOR_WINDOW)); break;
    case SS_ETCHEDHORZ: draw_etched(hdc, client, BF_TOP); break;
    case SS_ETCHEDVERT: draw_etched(hdc, client, BF_LEFT); break;
    case SS_ETCHEDFRAME: draw_etched(hdc, client, BF_RECT); break;
    case SS_OWNERDRAW: paint_owner_drawn(hwnd, hdc, client); break;
    default: {
      HBRUSH ground = control_brush(hwnd, hdc, WM_CTLCOLORSTATIC);
      FillRect(hdc, &client, ground);
      RECT inside = client;
      if (style & SS_SUNKEN) draw_sunken_border(hdc, inside);
      if (type == SS_ICON || type == SS_BITMAP) paint_image(hdc, hwnd, s, inside);
      else draw_control_text(hdc, text_of(hwnd), inside, text_format(style), !IsWindowEnabled(hwnd));
      break;
    }
  }
  return 0;
}

// DefWindowProcA runs first so the window text is stored. An image type then loads its picture
// from the creating module. If loading fails the handle stays null and painting draws nothing.
LRESULT on_nc_create(HWND hwnd, StaticState& s, LPARAM lParam) {
  auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
  LRESULT r = DefWindowProcA(hwnd, WM_NCCREATE, 0, lParam);
  // An image static names its picture by its window text, the name of a resource.
  if (cs && cs->lpszName) {
    UINT type = static_cast<UINT>(cs->style) & SS_TYPEMASK;
    if (type == SS_ICON) s.icon = LoadIconA(cs->hInstance, cs->lpszName);
    if (type == SS_BITMAP) s.bitmap = LoadBitmapA(cs->hInstance, cs->lpszName);
  }
  return r;
}

// Icons and cursors share one slot. The previous handle goes back to the caller. An unknown image
// type returns 0 and changes nothing.
LRESULT on_set_image(HWND hwnd, StaticState& s, WPARAM type, LPARAM image) {
  HANDLE old{};
  if (type == IMAGE_ICON || type == IMAGE_CURSOR) {
    old = s.icon;
    s.icon = reinterpret_cast<HICON>(image);
  } else if (type == IMAGE_BITMAP) {
    old = s.bitmap;
    s.bitmap = reinterpret_cast<HBITMAP>(image);
  } else {
    return 0;
  }
  repaint(hwnd);
  return reinterpret_cast<LRESULT>(old);
}

LRESULT on_get_image(const StaticState& s, WPARAM type) {
  if (type == IMAGE_ICON || type == IMAGE_CURSOR) return reinterpret_cast<LRESULT>(s.icon);
  if (type == IMAGE_BITMAP) return reinterpret_cast<LRESULT>(s.bitmap);
  return 0;
}

// The font is only recorded. It is used at the next paint, which happens at once only if lParam is
// nonzero.
LRESULT on_set_font(HWND hwnd, StaticState& s, WPARAM font, LPARAM redraw) {
  s.font = reinterpret_cast<HFONT>(font);
  if (redraw) repaint(hwnd);
  return 0;
}

// The text is drawn from the window text at paint time, so storing it through the default handler
// and repainting is enough.
LRESULT on_set_text(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  LRESULT r = DefWindowProcA(hwnd, WM_SETTEXT, wParam, lParam);
  repaint(hwnd);
  return r;
}

// Repainting is needed because disabled text is drawn differently.
LRESULT on_enable(HWND hwnd, WPARAM enabled) {
  repaint(hwnd);
  notify(hwnd, enabled ? STN_ENABLE : STN_DISABLE);
  return 0;
}

LRESULT CALLBACK static_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // State is created before hold, so WM_NCCREATE and every later message find it. Messages before
  // creation or after erase go straight to DefWindowProcA.
  if (msg == WM_NCCREATE) states().create(hwnd);
  auto hold = states().hold(hwnd);
  if (!hold) return DefWindowProcA(hwnd, msg, wParam, lParam);
  StaticState& s = *hold;
  switch (msg) {
    case WM_NCCREATE: return on_nc_create(hwnd, s, lParam);
    case WM_NCDESTROY: states().erase(hwnd); return 0;
    case WM_NCHITTEST:
      // HTTRANSPARENT passes the mouse to the window beneath. With SS_NOTIFY the default hit test
      // runs, so the clicks below reach this control.
      if (!(style_of(hwnd) & SS_NOTIFY)) return HTTRANSPARENT;
      break;
    case WM_PAINT: return on_paint(hwnd, s);
    // on_paint fills the whole client area, so erasing would only cause a flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SETTEXT: return on_set_text(hwnd, wParam, lParam);
    case WM_SETFONT: return on_set_font(hwnd, s, wParam, lParam);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s.font);
    case WM_ENABLE: return on_enable(hwnd, wParam);
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_LBUTTONDOWN:
    case WM_NCLBUTTONDOWN: notify(hwnd, STN_CLICKED); return 0;
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDBLCLK: notify(hwnd, STN_DBLCLK); return 0;
    // STM_SETICON carries the icon in wParam, unlike STM_SETIMAGE.
    case STM_SETICON: return on_set_image(hwnd, s, IMAGE_ICON, static_cast<LPARAM>(wParam));
    case STM_GETICON: return reinterpret_cast<LRESULT>(s.icon);
    case STM_SETIMAGE: return on_set_image(hwnd, s, wParam, lParam);
    case STM_GETIMAGE: return on_get_image(s, wParam);
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// CS_DBLCLKS lets STN_DBLCLK fire. The redraw styles repaint on resize because centring and
// wrapping depend on the size.
const SystemClassEntry kStaticClass{
    SystemClass{"STATIC", static_proc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, 0, IDC_ARROW, -1}};

}  // namespace
}  // namespace platform::controls
