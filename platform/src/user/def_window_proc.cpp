// DefWindowProcA: what a window does with a message its own procedure passes on.
#include <algorithm>
#include <cstring>

#include "system_controls/control_hooks.h"
#include "platform/gdi_scope.h"
#include "paint/default_paint.h"
#include "menu/menu_hooks.h"
#include "user/caption_button_loop.h"
#include "user/display_backend.h"
#include "user/move_size_loop.h"
#include "user/nonclient.h"
#include "user/paint_state.h"
#include "user/thread_state.h"
#include "user/window.h"
#include "user/window_pos.h"
#include "user/window_icon.h"
#include "user/window_text.h"
#include "user/window_tree.h"
#include "winbase.h"

namespace platform::user {
namespace {

// Null for a window without WS_CHILD and for a child whose parent is the root. The callers below
// use it to decide whether a message goes up to a parent.
HWND parent_of_child(const Window& w) {
  if (!(w.style & WS_CHILD)) return HWND{};
  Window* parent = find_window(w.parent);
  return parent && !parent->is_root ? parent->handle : HWND{};
}

// An integer resource id in lpszName is not stored as text. Returning TRUE lets the creation go
// on.
LRESULT on_nc_create(HWND hwnd, LPARAM lParam) {
  auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
  if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) store_window_text(hwnd, cs->lpszName);
  return TRUE;
}

// With wParam set, lParam is an NCCALCSIZE_PARAMS whose rgrc[0] holds the proposed window
// rectangle; otherwise it is a bare RECT. Either way, the rectangle is overwritten with the client
// area default_client_rect derives from it.
LRESULT on_nc_calc_size(Window& w, WPARAM wParam, LPARAM lParam) {
  if (!lParam) return 0;
  RECT* rect = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
  *rect = default_client_rect(w, *rect);
  return 0;
}

// Copies at most wParam - 1 bytes, terminates the buffer and returns the count without the
// terminator. For the text "Hello" with wParam 4, the buffer gets "Hel" and the result is 3. A
// wParam of 0 leaves the buffer untouched.
LRESULT on_get_text(Window& w, WPARAM wParam, LPARAM lParam) {
  auto* buffer = reinterpret_cast<char*>(lParam);
  if (!buffer || wParam == 0) return 0;
  size_t n = std::min(w.text.size(), static_cast<size_t>(wParam - 1));
  std::memcpy(buffer, w.text.data(), n);
  buffer[n] = 0;
  return static_cast<LRESULT>(n);
}

// Clamps the proposed size into the tracking limits. It is skipped for SWP_NOSIZE, for minimised
// and maximised windows, and for styles that wants_min_max_info rejects.
LRESULT on_window_pos_changing(HWND hwnd, Window& w, LPARAM lParam) {
  auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
  if (!wp || (wp->flags & SWP_NOSIZE) || (w.style & WS_MINIMIZE) || !wants_min_max_info(w.style)) return 0;
  MINMAXINFO info = min_max_info(hwnd);
  if (w.style & WS_MAXIMIZE) return 0;
  // The upper bound is raised to at least the minimum because std::clamp needs lo <= hi. With a
  // minimum of 100 and a maximum of 80, the width becomes exactly 100.
  wp->cx = std::clamp<int>(wp->cx, info.ptMinTrackSize.x, std::max(info.ptMinTrackSize.x, info.ptMaxTrackSize.x));
  wp->cy = std::clamp<int>(wp->cy, info.ptMinTrackSize.y, std::max(info.ptMinTrackSize.y, info.ptMaxTrackSize.y));
  return 0;
}

LRESULT on_window_pos_changed(HWND hwnd, LPARAM lParam) {
  auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
  if (!wp) return 0;
  // A state change such as minimise or maximise counts as a size change even when the client size
  // flags say otherwise.
  bool size = !(wp->flags & SWP_NOCLIENTSIZE) || (wp->flags & SWP_STATECHANGED);
  bool move = !(wp->flags & SWP_NOCLIENTMOVE);
  send_size_and_move(hwnd, size, move);
  return 0;
}

LRESULT on_mouse_activate(Window& w, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A child asks its parent first; the parent's answer stands when it gives one.
  if (HWND parent = parent_of_child(w)) {
    LRESULT answer = SendMessageA(parent, msg, wParam, lParam);
    if (answer) return answer;
  }
  return MA_ACTIVATE;
}

// A child's parent may claim the cursor first. In the client area, the class cursor is used, and
// the answer is FALSE when the class has none.
LRESULT on_set_cursor(Window& w, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (HWND parent = parent_of_child(w))
    if (SendMessageA(parent, msg, wParam, lParam)) return TRUE;
  // The hit code is read as a signed short so that negative codes such as HTERROR and
  // HTTRANSPARENT match their cases.
  short hit = static_cast<short>(LOWORD(lParam));
  if (hit == HTCLIENT) {
    if (!w.window_class->cursor) return FALSE;
    SetCursor(w.window_class->cursor);
    return TRUE;
  }
  // The frame shows which way a border sizes the window; the rest of it shows the arrow.
  LPCSTR shape = IDC_ARROW;
  switch (hit) {
    case HTLEFT:
    case HTRIGHT: shape = IDC_SIZEWE; break;
    case HTTOP:
    case HTBOTTOM: shape = IDC_SIZENS; break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: shape = IDC_SIZENWSE; break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: shape = IDC_SIZENESW; break;
    case HTERROR:
    case HTNOWHERE:
    case HTTRANSPARENT: return FALSE;
  }
  SetCursor(LoadCursorA(nullptr, shape));
  return FALSE;
}

// Falls back to the window itself when top_level_of gives no top-level window.
HWND top_level_window_of(HWND hwnd) {
  HWND top = top_level_of(hwnd);
  return top ? top : hwnd;
}

POINT mouse_point(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

LRESULT on_sys_command(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  // The low four bits of a system command carry extra data, so they are masked off before the
  // command is matched.
  switch (wParam & 0xFFF0) {
    case SC_HSCROLL:
    case SC_VSCROLL:
      platform::controls::track_window_scroll_bar(hwnd, (wParam & 0xFFF0) == SC_VSCROLL ? SB_VERT : SB_HORZ,
                                                  POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      break;
    case SC_CLOSE: SendMessageA(hwnd, WM_CLOSE, 0, 0); break;
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
    // From the mouse (the low bits name the part): the move or size loop, until the release;
    // from the window menu (no part): the keys move the window.
    case SC_MOVE:
      // A maximised window is not moved from the keyboard.
      if ((wParam & 0x000F) == HTCAPTION) run_move_size_loop(hwnd, HTCAPTION, mouse_point(lParam));
      else if ((wParam & 0x000F) == 0 && !IsZoomed(hwnd)) run_keyboard_move_loop(hwnd);
      break;
    case SC_SIZE: {
      int edge = static_cast<int>(wParam & 0x000F);
      // WMSZ_LEFT..WMSZ_BOTTOMRIGHT map in the same order onto HTLEFT..HTBOTTOMRIGHT. WMSZ_RIGHT
      // (2) gives 2 - 1 + 10 = 11, which is HTRIGHT.
      if (edge >= WMSZ_LEFT && edge <= WMSZ_BOTTOMRIGHT)
        run_move_size_loop(hwnd, edge - WMSZ_LEFT + HTLEFT, mouse_point(lParam));
      break;
    }
    // SC_KEYMENU and SC_MOUSEMENU open the menu bar, which the menu code answers.
    default: break;
  }
  return 0;
}

// Bit 29 of a key message's lParam is set while Alt is held.
bool alt_in(LPARAM lParam) { return (lParam & (1 << 29)) != 0; }

// menu_key_alone records whether Alt or F10 went down with no other key after it; an auto-repeat
// does not set it again, and any other key clears it. Alt+F4 closes the top-level window, on the
// first press only.
LRESULT on_sys_key_down(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  ThreadState& t = thread_state();
  bool repeat = (lParam & (1 << 30)) != 0;
  if (wParam == VK_MENU || wParam == VK_F10) {
    if (!repeat) t.menu_key_alone = true;
  } else {
    t.menu_key_alone = false;
  }
  if (wParam == VK_F4 && alt_in(lParam) && !repeat) SendMessageA(top_level_window_of(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
  return 0;
}

// The flag is cleared on every release, so at most one release opens the menu. The menu opens only
// when that release is of the menu key itself.
LRESULT on_sys_key_up(HWND hwnd, WPARAM wParam) {
  ThreadState& t = thread_state();
  bool alone = t.menu_key_alone;
  t.menu_key_alone = false;
  if (alone && (wParam == VK_MENU || wParam == VK_F10))
    SendMessageA(top_level_window_of(hwnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
  return 0;
}

LRESULT on_sys_char(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  // The typed character rides in lParam of SC_KEYMENU. Tab and Escape with Alt open no menu.
  if (alt_in(lParam) && wParam != VK_TAB && wParam != VK_ESCAPE)
    SendMessageA(top_level_window_of(hwnd), WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
  return 0;
}

LRESULT on_nc_button_down(HWND hwnd, Window& w, WPARAM hit, LPARAM lParam) {
  // Moving needs the caption; sizing needs a border hit and WS_THICKFRAME. Neither applies while
  // the window is maximised.
  bool movable = hit == HTCAPTION && !(w.style & WS_MAXIMIZE);
  bool sizable = hit >= HTLEFT && hit <= HTBOTTOMRIGHT && (w.style & WS_THICKFRAME) && !(w.style & WS_MAXIMIZE);
  if (movable || sizable) {
    // The window manager moves a top-level window when it can; else, and for a child, the
    // platform's own loop does.
    if (!(w.style & WS_CHILD) && w.display_id &&
        display().begin_move_size(w.display_id, static_cast<int>(hit), mouse_point(lParam)))
      return 0;
    // The inverse of the mapping in on_sys_command: HTCAPTION rides in the low bits of SC_MOVE,
    // and the border hit becomes a WMSZ code in the low bits of SC_SIZE.
    WPARAM command = movable ? SC_MOVE + HTCAPTION : SC_SIZE + (hit - HTLEFT + WMSZ_LEFT);
    SendMessageA(hwnd, WM_SYSCOMMAND, command, lParam);
    return 0;
  }
  switch (hit) {
    case HTHSCROLL: SendMessageA(hwnd, WM_SYSCOMMAND, SC_HSCROLL | HTHSCROLL, lParam); break;
    case HTVSCROLL: SendMessageA(hwnd, WM_SYSCOMMAND, SC_VSCROLL | HTVSCROLL, lParam); break;
    // A caption button acts when the press ends over it.
    case HTCLOSE:
      if (!(w.window_class->style & CS_NOCLOSE) && track_caption_button(hwnd, HTCLOSE))
        SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
    // A minimised window's strip shows its minimise button as the restore button.
    case HTMINBUTTON:
      // The window is looked up again after tracking because it may have changed state or been
      // destroyed while the button was held.
      if ((w.style & (WS_MINIMIZEBOX | WS_MINIMIZE)) && track_caption_button(hwnd, HTMINBUTTON)) {
        Window* now = find_window(hwnd);
        if (now) SendMessageA(hwnd, WM_SYSCOMMAND, (now->style & WS_MINIMIZE) ? SC_RESTORE : SC_MINIMIZE, 0);
      }
      break;
    case HTMAXBUTTON:
      if ((w.style & WS_MAXIMIZEBOX) && track_caption_button(hwnd, HTMAXBUTTON)) {
        Window* now = find_window(hwnd);
        if (now) SendMessageA(hwnd, WM_SYSCOMMAND, (now->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, 0);
      }
      break;
    // The menu bar and the window-menu button open their menus; the hit code rides along.
    case HTMENU:
    // The hit code is added to SC_MOUSEMENU, so the menu code can tell the menu bar from the
    // window-menu button.
    case HTSYSMENU: SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU + hit, lParam); break;
  }
  return 0;
}

LRESULT on_nc_double_click(HWND hwnd, Window& w, WPARAM hit) {
  // Toggles only a window that can both maximise and size. A minimised or maximised window is
  // restored; any other window is maximised.
  if (hit == HTCAPTION && (w.style & WS_MAXIMIZEBOX) && (w.style & WS_THICKFRAME))
    SendMessageA(hwnd, WM_SYSCOMMAND, (w.style & (WS_MAXIMIZE | WS_MINIMIZE)) ? SC_RESTORE : SC_MAXIMIZE, 0);
  return 0;
}

// Only the visible bit changes, so no show or hide messages are sent. Turning redraw back on
// invalidates the whole window.
LRESULT on_set_redraw(Window& w, WPARAM wParam) {
  // Redraw is switched with the visible bit and nothing else, so nothing moves.
  if (wParam) {
    w.style |= WS_VISIBLE;
    invalidate_window(w, nullptr, true);
  } else {
    w.style &= ~WS_VISIBLE;
  }
  return 0;
}

// The caption shows the window's text and icon, so it is drawn again when they change.
void redraw_caption(HWND hwnd) {
  Window* w = find_window(hwnd);
  if (w && (w->style & WS_CAPTION) == WS_CAPTION && ancestors_visible(*w)) paint::paint_nonclient(hwnd, nullptr);
}

LRESULT on_set_icon(HWND hwnd, Window& w, WPARAM wParam, LPARAM lParam) {
  // A wParam of ICON_BIG replaces the big icon; any other value replaces the small one. The
  // previous handle is returned.
  HICON& slot = wParam == ICON_BIG ? w.icon_big : w.icon_small;
  HICON old = slot;
  slot = reinterpret_cast<HICON>(lParam);
  redraw_caption(hwnd);
  sync_display_icon(hwnd);
  return reinterpret_cast<LRESULT>(old);
}

LRESULT on_set_text(HWND hwnd, LPARAM lParam) {
  // When storing the text fails, the result is FALSE and the caption is left as it was.
  if (!set_window_text_internal(hwnd, reinterpret_cast<LPCSTR>(lParam))) return FALSE;
  redraw_caption(hwnd);
  return TRUE;
}

LRESULT on_nc_activate(HWND hwnd, Window& w, WPARAM wParam, LPARAM lParam) {
  // The active state is recorded even when nothing is drawn, so a later paint of the frame uses
  // it.
  w.frame_active = wParam != 0;
  // An lParam of -1 asks for the state change without drawing.
  if (lParam != -1 && ancestors_visible(w)) paint::paint_nonclient(hwnd, nullptr);
  return TRUE;
}

LRESULT on_paint(HWND hwnd) {
  // Nothing is drawn; opening and closing the paint scope is what stops further WM_PAINT for the
  // region.
  PaintScope paint(hwnd);  // validates the update region
  return 0;
}

LRESULT on_get_icon(Window& w, WPARAM wParam) {
  if (wParam == ICON_BIG) return reinterpret_cast<LRESULT>(w.icon_big);
  if (wParam == ICON_SMALL) return reinterpret_cast<LRESULT>(w.icon_small);
  // Any other wParam gets the small icon, falling back to the big one.
  return reinterpret_cast<LRESULT>(w.icon_small ? w.icon_small : w.icon_big);
}

LRESULT pass_to_parent(Window& w, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A window with no eligible parent answers 0.
  if (HWND parent = parent_of_child(w)) return SendMessageA(parent, msg, wParam, lParam);
  return 0;
}

}  // namespace
}  // namespace platform::user

using namespace platform::user;

// A handle that names no window gets 0. WM_SYSCOMMAND is offered to the menu code first; only when
// that code declines does on_sys_command see it.
PLATFORM_API LRESULT DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  Window* w = find_window(hWnd);
  if (!w) return 0;
  // The menu keys and clicks (SC_KEYMENU, SC_MOUSEMENU) run the menu loop of the bar.
  if (Msg == WM_SYSCOMMAND && platform::menu::on_menu_sys_command(hWnd, wParam, lParam)) return 0;
  switch (Msg) {
    case WM_NCCREATE: return on_nc_create(hWnd, lParam);
    case WM_NCCALCSIZE: return on_nc_calc_size(*w, wParam, lParam);
    // lParam holds the screen point being tested.
    case WM_NCHITTEST: return default_hit_test(*w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCACTIVATE: return on_nc_activate(hWnd, *w, wParam, lParam);
    case WM_SETTEXT: return on_set_text(hWnd, lParam);
    case WM_GETTEXT: return on_get_text(*w, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE: DestroyWindow(hWnd); return 0;
    case WM_QUERYENDSESSION:
    // TRUE lets the session end or the minimised window open.
    case WM_QUERYOPEN: return TRUE;
    case WM_PAINT: return on_paint(hWnd);
    case WM_ERASEBKGND: return platform::paint::erase_background(hWnd, reinterpret_cast<HDC>(wParam)) ? 1 : 0;
    case WM_NCPAINT: platform::paint::paint_nonclient(hWnd, reinterpret_cast<HRGN>(wParam)); return 0;
    case WM_WINDOWPOSCHANGING: return on_window_pos_changing(hWnd, *w, lParam);
    case WM_WINDOWPOSCHANGED: return on_window_pos_changed(hWnd, lParam);
    // The MINMAXINFO is left as the sender filled it.
    case WM_GETMINMAXINFO: return 0;
    case WM_MOUSEACTIVATE: return on_mouse_activate(*w, Msg, wParam, lParam);
    case WM_SETCURSOR: return on_set_cursor(*w, Msg, wParam, lParam);
    case WM_ACTIVATE:
      // Activation moves the focus to the window unless the high word marks it minimised, as
      // activate_wparam sets it.
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) SetFocus(hWnd);
      return 0;
    case WM_SYSCOMMAND: return on_sys_command(hWnd, wParam, lParam);
    case WM_SYSKEYDOWN: return on_sys_key_down(hWnd, wParam, lParam);
    // A plain key press between the menu key's press and its release cancels the menu that release
    // would open.
    case WM_KEYDOWN: thread_state().menu_key_alone = false; return 0;
    case WM_SYSKEYUP:
    // Both kinds of release go through one check, so either clears menu_key_alone.
    case WM_KEYUP: return on_sys_key_up(hWnd, wParam);
    case WM_SYSCHAR: return on_sys_char(hWnd, wParam, lParam);
    case WM_NCLBUTTONDOWN: return on_nc_button_down(hWnd, *w, wParam, lParam);
    case WM_NCLBUTTONDBLCLK:
      // A double click on a scroll bar is one more press on it.
      if (wParam == HTHSCROLL || wParam == HTVSCROLL) return on_nc_button_down(hWnd, *w, wParam, lParam);
      return on_nc_double_click(hWnd, *w, wParam);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<LRESULT>(platform::controls::default_control_brush(reinterpret_cast<HDC>(wParam), Msg));
    case WM_RBUTTONUP: {
      // The right button's release asks for the context menu, at the screen point.
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(hWnd, &pt);
      // wParam names the window and lParam packs the screen point; a window that does not handle
      // it passes it to its parent below.
      SendMessageA(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), MAKELPARAM(pt.x, pt.y));
      return 0;
    }
    // Any open menu is cancelled, and capture is released only when this window holds it.
    case WM_CANCELMODE:
      platform::menu::on_cancel_mode(hWnd);
      if (GetCapture() == hWnd) ReleaseCapture();
      return 0;
    case WM_SETREDRAW: return on_set_redraw(*w, wParam);
    case WM_SETICON: return on_set_icon(hWnd, *w, wParam, lParam);
    case WM_GETICON: return on_get_icon(*w, wParam);
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_CONTEXTMENU:
    case WM_HELP: return pass_to_parent(*w, Msg, wParam, lParam);
    // Only NF_QUERY is answered; this procedure works with ANSI notifications.
    case WM_NOTIFYFORMAT: return lParam == NF_QUERY ? NFR_ANSI : 0;
    case WM_NCMOUSEMOVE:
      platform::controls::hot_track_window_scroll_bar(hWnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    // These need no default action beyond answering 0.
    case WM_SHOWWINDOW:
    case WM_CHILDACTIVATE:
    case WM_ENABLE:
    case WM_PARENTNOTIFY:
    case WM_NCDESTROY:
    case WM_DESTROY:
    case WM_CREATE: return 0;
  }
  return 0;
}

PLATFORM_API LRESULT CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  // A null procedure yields 0; otherwise the procedure is called directly with the same arguments.
  if (!lpPrevWndFunc) return 0;
  return lpPrevWndFunc(hWnd, Msg, wParam, lParam);
}
