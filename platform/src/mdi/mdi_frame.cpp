// DefFrameProcA: what an MDI frame does with the messages its procedure passes on, and the
// documents' keyboard accelerators (TranslateMDISysAccel).
#include <algorithm>

#include "mdi/mdi_client.h"

namespace platform::mdi {
namespace {

RECT rect_in_parent(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The frame's client area less the bars docked along its edges: visible children other than
// the client that span the whole remaining width at its top or bottom, or the whole remaining
// height at its left or right (status bars, tool bars, aligned panes).
RECT area_for_client(HWND frame, HWND client) {
  RECT area;
  GetClientRect(frame, &area);
  std::vector<RECT> bars;
  for (HWND h = GetWindow(frame, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
    if (h != client && IsWindowVisible(h)) bars.push_back(rect_in_parent(h));
  for (bool changed = true; changed;) {
    changed = false;
    for (auto it = bars.begin(); it != bars.end(); ++it) {
      const RECT& b = *it;
      bool wide = b.left <= area.left && b.right >= area.right;
      bool tall = b.top <= area.top && b.bottom >= area.bottom;
      if (wide && b.top <= area.top && b.bottom > area.top) area.top = b.bottom;
      else if (wide && b.bottom >= area.bottom && b.top < area.bottom) area.bottom = b.top;
      else if (tall && b.left <= area.left && b.right > area.left) area.left = b.right;
      else if (tall && b.right >= area.right && b.left < area.right) area.right = b.left;
      else continue;
      bars.erase(it);
      changed = true;
      break;
    }
  }
  area.right = std::max(area.right, area.left);
  area.bottom = std::max(area.bottom, area.top);
  return area;
}

LRESULT on_size(HWND frame, HWND client) {
  RECT area = area_for_client(frame, client);
  MoveWindow(client, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
  return 0;
}

// A document's entry of the window list, or a system command of the maximised document, which
// shows its caption's commands through the frame.
bool on_command(HWND client, MdiClient& c, WPARAM wParam) {
  UINT id = LOWORD(wParam);
  if (id >= c.first_child_id && id < c.first_child_id + c.children.size()) {
    HWND document = c.children[id - c.first_child_id];
    SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(document), 0);
    if (IsIconic(document)) SendMessageA(document, WM_SYSCOMMAND, SC_RESTORE, 0);
    return true;
  }
  if (id >= 0xF000 && c.active && IsZoomed(c.active)) {
    SendMessageA(c.active, WM_SYSCOMMAND, wParam, 0);
    return true;
  }
  return false;
}

}  // namespace
}  // namespace platform::mdi

using namespace platform::mdi;

PLATFORM_API LRESULT DefFrameProcA(HWND hWnd, HWND hWndMDIClient, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  MdiClient* c = client_state(hWndMDIClient);
  if (c) {
    switch (uMsg) {
      case WM_COMMAND:
        if (on_command(hWndMDIClient, *c, wParam)) return 0;
        break;
      case WM_NCACTIVATE: SendMessageA(hWndMDIClient, WM_NCACTIVATE, wParam, lParam); break;
      case WM_SETTEXT:
        if (set_frame_title(hWndMDIClient, reinterpret_cast<LPCSTR>(lParam))) return TRUE;
        break;
      case WM_SETFOCUS: SetFocus(hWndMDIClient); return 0;
      case WM_SIZE: return on_size(hWnd, hWndMDIClient);
      case WM_SYSCOMMAND:
        // Alt+hyphen reaches the frame from wherever the focus is: it opens the active
        // document's window menu.
        if ((wParam & 0xFFF0) == SC_KEYMENU && lParam == '-' && c->active && IsWindow(c->active)) {
          track_document_menu(c->active, document_menu_place(hWndMDIClient, c->active));
          return 0;
        }
        if ((wParam & 0xFFF0) == SC_NEXTWINDOW || (wParam & 0xFFF0) == SC_PREVWINDOW) {
          SendMessageA(hWndMDIClient, WM_MDINEXT, 0, (wParam & 0xFFF0) == SC_PREVWINDOW);
          return 0;
        }
        break;
    }
  }
  return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

PLATFORM_API BOOL TranslateMDISysAccel(HWND hWndClient, LPMSG lpMsg) {
  MdiClient* c = client_state(hWndClient);
  if (!c || !lpMsg || (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN)) return FALSE;
  if (!(GetKeyState(VK_CONTROL) & 0x8000) || (GetKeyState(VK_MENU) & 0x8000)) return FALSE;
  HWND active = c->active;
  if (!active || !IsWindow(active) || !IsWindowEnabled(active)) return FALSE;
  WPARAM command = 0;
  switch (lpMsg->wParam) {
    case VK_F4: command = SC_CLOSE; break;
    case VK_F6:
    case VK_TAB: command = (GetKeyState(VK_SHIFT) & 0x8000) ? SC_PREVWINDOW : SC_NEXTWINDOW; break;
    default: return FALSE;
  }
  SendMessageA(active, WM_SYSCOMMAND, command, static_cast<LPARAM>(lpMsg->wParam));
  return TRUE;
}
