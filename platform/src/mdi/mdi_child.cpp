// DefMDIChildProcA: what a document window of an MDI client does with the messages its
// procedure passes on. Its caption commands act the MDI way: closing asks the client to destroy
// it, minimising leaves an iconic title bar at the bottom of the client, maximising fills the
// client with the document's client area (its caption just outside, so only the frame's caption
// shows it, as "Frame - [Document]"), and the activation follows clicks, focus and commands.
//
// The frame of this system has no menu bar; a maximised document's minimise, restore and close
// stay reachable through WM_SYSCOMMAND (and WM_MDIRESTORE), which is what the program's own
// caption buttons send.
#include "mdi/mdi_client.h"

namespace platform::mdi {
namespace {

constexpr WORD kMenuCharClose = 1;  // MNC_CLOSE

void activate(HWND client, HWND document) {
  MdiClient* c = client_state(client);
  if (c && c->active != document) activate_document(client, document);
}

LRESULT on_sys_command(HWND hwnd, HWND client, WPARAM wParam, LPARAM lParam) {
  switch (wParam & 0xFFF0) {
    case SC_MINIMIZE: {
      ShowWindow(hwnd, SW_SHOWMINNOACTIVE);
      if (!IsWindow(hwnd) || !IsIconic(hwnd)) return 0;
      place_icon(client, hwnd);
      // The activation moves to a document that is not minimised, when there is one.
      MdiClient* c = client_state(client);
      if (c && c->active == hwnd) {
        HWND next = neighbour_document(client, hwnd, false);
        while (next && next != hwnd && IsIconic(next)) next = neighbour_document(client, next, false);
        if (next && next != hwnd) activate_document(client, next);
      }
      return 0;
    }
    case SC_MAXIMIZE:
      ShowWindow(hwnd, SW_SHOWMAXIMIZED);
      if (IsWindow(hwnd)) activate(client, hwnd);
      return 0;
    case SC_RESTORE:
      ShowWindow(hwnd, SW_RESTORE);
      if (IsWindow(hwnd)) activate(client, hwnd);
      return 0;
    case SC_NEXTWINDOW:
    case SC_PREVWINDOW:
      SendMessageA(client, WM_MDINEXT, reinterpret_cast<WPARAM>(hwnd), (wParam & 0xFFF0) == SC_PREVWINDOW);
      return 0;
    case SC_KEYMENU:
      // Alt+hyphen opens the document's own window menu; the menu bar is the frame's.
      if (lParam == '-') {
        track_document_menu(hwnd, document_menu_place(client, hwnd));
      } else if (MdiClient* c = client_state(client)) {
        SendMessageA(c->frame, WM_SYSCOMMAND, wParam, lParam);
      }
      return 0;
    case SC_MOUSEMENU:
      if ((wParam & 0x000F) == HTSYSMENU) {
        track_document_menu(hwnd, document_menu_place(client, hwnd));
      } else if (MdiClient* c = client_state(client)) {
        SendMessageA(c->frame, WM_SYSCOMMAND, wParam, lParam);
      }
      return 0;
  }
  return DefWindowProcA(hwnd, WM_SYSCOMMAND, wParam, lParam);
}

LRESULT on_size(HWND hwnd, HWND client, WPARAM wParam, LPARAM lParam) {
  MdiClient* c = client_state(client);
  if (c && wParam == SIZE_MAXIMIZED) {
    // One maximised document at a time.
    for (HWND other : std::vector<HWND>(c->children))
      if (other != hwnd && IsZoomed(other)) ShowWindow(other, SW_SHOWNOACTIVATE);
  }
  update_frame_title(client);
  return DefWindowProcA(hwnd, WM_SIZE, wParam, lParam);
}

LRESULT on_get_min_max_info(HWND hwnd, HWND client, LPARAM lParam) {
  auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
  if (!info) return 0;
  RECT r = maximized_rect(client, hwnd);
  info->ptMaxPosition = POINT{r.left, r.top};
  info->ptMaxSize = POINT{r.right - r.left, r.bottom - r.top};
  info->ptMaxTrackSize.x = std::max(info->ptMaxTrackSize.x, info->ptMaxSize.x);
  info->ptMaxTrackSize.y = std::max(info->ptMaxTrackSize.y, info->ptMaxSize.y);
  return 0;
}

LRESULT on_window_pos_changed(HWND hwnd, HWND client, LPARAM lParam) {
  auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
  MdiClient* c = client_state(client);
  if (wp && c) {
    // Shown: it becomes the active document; hidden: the activation passes on.
    if ((wp->flags & SWP_SHOWWINDOW) && c->active != hwnd) {
      activate_document(client, hwnd);
    } else if ((wp->flags & SWP_HIDEWINDOW) && c->active == hwnd) {
      HWND next = neighbour_document(client, hwnd, false);
      activate_document(client, next == hwnd ? HWND{} : next);
    }
    if ((wp->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) || !(wp->flags & SWP_NOMOVE) || !(wp->flags & SWP_NOSIZE))
      recalc_scroll(client);
  }
  return DefWindowProcA(hwnd, WM_WINDOWPOSCHANGED, 0, lParam);
}

// A press on the frame makes the document the active one; moving and sizing it are the default
// procedure's own loop, which keeps the mouse until the release whatever the document's own
// procedure does with mouse messages.
LRESULT on_nc_button_down(HWND hwnd, HWND client, WPARAM hit, LPARAM lParam) {
  activate(client, hwnd);
  if (!IsWindow(hwnd)) return 0;
  return DefWindowProcA(hwnd, WM_NCLBUTTONDOWN, hit, lParam);
}

}  // namespace
}  // namespace platform::mdi

using namespace platform::mdi;

PLATFORM_API LRESULT DefMDIChildProcA(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  HWND client{};
  MdiClient* c = client_of_document(hWnd, &client);
  if (!c) return DefWindowProcA(hWnd, uMsg, wParam, lParam);
  switch (uMsg) {
    case WM_SETTEXT: {
      LRESULT done = DefWindowProcA(hWnd, uMsg, wParam, lParam);
      if ((c = client_state(client)) && c->active == hWnd) update_frame_title(client);
      else refresh_window_menu(client);
      return done;
    }
    case WM_SETICON: {
      // The frame shows a maximised document's icon where its menu bar or caption buttons are.
      LRESULT previous = DefWindowProcA(hWnd, uMsg, wParam, lParam);
      if ((c = client_state(client)) && c->active == hWnd && IsZoomed(hWnd)) update_frame_title(client, true);
      return previous;
    }
    case WM_CLOSE: SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(hWnd), 0); return 0;
    case WM_SETFOCUS:
      if (c->active != hWnd) activate_document(client, hWnd);
      break;
    case WM_CHILDACTIVATE: activate(client, hWnd); return 0;
    case WM_GETMINMAXINFO: return on_get_min_max_info(hWnd, client, lParam);
    case WM_SIZE: return on_size(hWnd, client, wParam, lParam);
    case WM_SYSCOMMAND: return on_sys_command(hWnd, client, wParam, lParam);
    case WM_WINDOWPOSCHANGED: return on_window_pos_changed(hWnd, client, lParam);
    case WM_NCLBUTTONDOWN: return on_nc_button_down(hWnd, client, wParam, lParam);
    case WM_MENUCHAR:
      // Alt+hyphen opens the document's window menu, through the frame's menu bar.
      if (LOWORD(wParam) == '-') {
        SendMessageA(c->frame, WM_SYSCOMMAND, SC_KEYMENU, '-');
        return MAKELRESULT(0, kMenuCharClose);
      }
      break;
    case WM_DESTROY: document_going(client, hWnd); break;
  }
  return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}
