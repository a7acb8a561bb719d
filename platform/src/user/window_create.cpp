// CreateWindowExA: WM_GETMINMAXINFO (top-level and sizable windows), WM_NCCREATE, WM_NCCALCSIZE,
// WM_CREATE, WM_SIZE, WM_MOVE, the show of a WS_VISIBLE window, and WM_PARENTNOTIFY last.
#include <algorithm>
#include <atomic>

#include "menu/menu_hooks.h"
#include "user/display_backend.h"
#include "user/thread_state.h"
#include "user/window.h"
#include "user/window_lifetime.h"
#include "user/window_pos.h"
#include "user/window_tree.h"
#include "winbase.h"

namespace platform::user {
namespace {

// Each default-positioned window moves kCascadeStep pixels down and right from the last, wrapping
// after kCascadeCount. For example, the tenth such window takes counter 9, so k = 1 and it sits 26
// pixels in from the work area's top-left corner.
constexpr int kCascadeStep = 26;
constexpr int kCascadeCount = 8;

// Atomic, so windows created on different threads at the same time each take their own step.
std::atomic<int> g_next_cascade{0};

POINT default_position() {
  RECT work = display().work_area();
  int k = g_next_cascade++ % kCascadeCount;
  return POINT{work.left + kCascadeStep * k, work.top + kCascadeStep * k};
}

// Three quarters of the work area each way; a 1920 by 1040 work area gives 1440 by 780.
SIZE default_size() {
  RECT work = display().work_area();
  return SIZE{(work.right - work.left) * 3 / 4, (work.bottom - work.top) * 3 / 4};
}

// A dialog modal frame, or a dialog or thick frame without a static edge, gets WS_EX_WINDOWEDGE.
// Every other window has that bit cleared, even when the caller passed it.
DWORD adjust_ex_style(DWORD style, DWORD ex_style) {
  if ((ex_style & WS_EX_DLGMODALFRAME) || (!(ex_style & WS_EX_STATICEDGE) && (style & (WS_DLGFRAME | WS_THICKFRAME))))
    return ex_style | WS_EX_WINDOWEDGE;
  return ex_style & ~WS_EX_WINDOWEDGE;
}

}  // namespace

// The child id goes in the high word of wParam, and the child's own handle in lParam, both
// unchanged as the notice climbs.
void send_parent_notify(HWND hwnd, UINT event) {
  Window* w = find_window(hwnd);
  if (!w) return;
  WPARAM wParam = MAKEWPARAM(event, static_cast<WORD>(w->id));
  // The notice climbs while the windows it passes are children that take notices.
  for (Window* c = w; c && (c->style & WS_CHILD) && !(c->ex_style & WS_EX_NOPARENTNOTIFY);) {
    // Stops below the roots. The next window is looked up again after each SendMessageA, because a
    // handler may destroy windows, and the climb ends when it is gone.
    Window* parent = find_window(c->parent);
    if (!parent || parent->is_root) break;
    HWND next = parent->handle;
    SendMessageA(next, WM_PARENTNOTIFY, wParam, reinterpret_cast<LPARAM>(hwnd));
    c = find_window(next);
  }
}

}  // namespace platform::user

using namespace platform::user;

PLATFORM_API HWND CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y,
                                  int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                                  LPVOID lpParam) {
  ThreadState& t = thread_state();
  auto cls = find_class(lpClassName, hInstance);
  if (!cls) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return HWND{};
  }
  Window* parent = nullptr;
  HWND owner{};
  // HWND_MESSAGE puts the window under the message root. A given window becomes the parent only
  // for WS_CHILD. Otherwise the new window goes on the desktop and, unless the given window is a
  // root, is owned by that window's top-level ancestor.
  if (hWndParent == HWND_MESSAGE) {
    parent = message_root();
  } else if (hWndParent) {
    Window* given = get_window(hWndParent);
    if (!given) return HWND{};
    if (dwStyle & WS_CHILD) {
      parent = given;
    } else {
      parent = desktop_window();
      if (!given->is_root) owner = top_level_of(hWndParent);
    }
  } else {
    // With no parent, WS_CHILD alone is refused. WS_CHILD together with WS_POPUP goes on to the
    // desktop.
    if ((dwStyle & (WS_CHILD | WS_POPUP)) == WS_CHILD) {
      SetLastError(ERROR_TLW_WITH_WSCHILD);
      return HWND{};
    }
    parent = desktop_window();
  }

  // A top-level window's hMenu is its menu bar, and it must be a menu.
  if (!(dwStyle & WS_CHILD) && !platform::menu::check_creation_menu(hMenu)) return HWND{};

  DWORD style = dwStyle;
  bool overlapped = !(style & (WS_POPUP | WS_CHILD));
  if (!(style & WS_CHILD)) {
    style |= WS_CLIPSIBLINGS;
    if (overlapped) style |= WS_CAPTION;
  }
  DWORD ex_style = adjust_ex_style(style, dwExStyle);

  int show_command = SW_SHOW;
  // CW_USEDEFAULT asks for a default only for an overlapped window on a root. There, a defaulted X
  // makes Y the show command unless Y is CW_USEDEFAULT too, and a defaulted width also defaults
  // the height. Everywhere else the value becomes 0.
  if (overlapped && parent->is_root) {
    if (X == CW_USEDEFAULT) {
      if (Y != CW_USEDEFAULT) show_command = Y;
      POINT p = default_position();
      X = p.x;
      Y = p.y;
    }
    if (nWidth == CW_USEDEFAULT) {
      SIZE s = default_size();
      nWidth = s.cx;
      nHeight = s.cy;
    } else if (nHeight == CW_USEDEFAULT) {
      nHeight = default_size().cy;
    }
  } else {
    if (X == CW_USEDEFAULT) X = 0;
    if (Y == CW_USEDEFAULT) Y = 0;
    if (nWidth == CW_USEDEFAULT) nWidth = 0;
    if (nHeight == CW_USEDEFAULT) nHeight = 0;
  }

  auto made = std::make_unique<Window>();
  made->window_class = cls;
  made->thread_id = t.thread_id;
  made->queue = t.queue;
  made->wndproc = cls->wndproc;
  // The visible, minimised and maximised bits are kept out of the stored style. They take effect
  // later, through ShowWindow or set_initial_state, after the creation messages.
  made->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
  made->ex_style = ex_style;
  made->owner = owner;
  made->id = reinterpret_cast<LONG_PTR>(hMenu);
  made->instance = hInstance;
  made->extra.assign(static_cast<size_t>(cls->wnd_extra_size), 0);
  HWND hwnd = add_window(std::move(made));
  if (!hwnd) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return HWND{};
  }
  {
    // UnregisterClassA reads this count under the same lock and refuses while it is nonzero.
    UserLock lock(user_mutex());
    ++cls->window_count;
  }
  Window* w = find_window(hwnd);
  if (!(style & WS_CHILD) && hMenu) platform::menu::attach_bar(hwnd, hMenu);
  // Children go to the bottom of their siblings' z-order, other windows to the top.
  link_window(*w, *parent, (style & WS_CHILD) ? HWND_BOTTOM : HWND_TOP);

  if (wants_min_max_info(style)) {
    MINMAXINFO info = min_max_info(hwnd);
    if (!(w = find_window(hwnd))) return HWND{};
    // The size is clamped to the tracking limits. When the maximum is below the minimum, it is
    // raised to the minimum so the clamp bounds stay ordered.
    nWidth = std::clamp<int>(nWidth, info.ptMinTrackSize.x, std::max(info.ptMinTrackSize.x, info.ptMaxTrackSize.x));
    nHeight = std::clamp<int>(nHeight, info.ptMinTrackSize.y, std::max(info.ptMinTrackSize.y, info.ptMaxTrackSize.y));
  }
  nWidth = std::max(nWidth, 0);
  nHeight = std::max(nHeight, 0);
  w->window_rect = RECT{X, Y, X + nWidth, Y + nHeight};
  w->client_rect = w->window_rect;
  w->normal_rect = w->window_rect;

  // The window procedure receives the caller's original style and parent, with the position and
  // size as resolved above.
  CREATESTRUCTA cs{lpParam,      hInstance,   hMenu,    hWndParent, nHeight, nWidth, Y, X, static_cast<LONG>(dwStyle),
                   lpWindowName, lpClassName, dwExStyle};
  // A zero reply refuses creation. The window then gets WM_NCDESTROY only, with no WM_DESTROY, and
  // the call returns null.
  if (!SendMessageA(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    if (IsWindow(hwnd)) destroy_without_notice(hwnd);
    return HWND{};
  }
  // After each message the window is looked up again, because the procedure may have destroyed it.
  // If it is gone, the call returns null.
  if (!(w = find_window(hwnd))) return HWND{};
  RECT client = w->window_rect;
  // The client area starts as the whole window rectangle, and the procedure may shrink it.
  SendMessageA(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
  if (!(w = find_window(hwnd))) return HWND{};
  w->client_rect = client;
  create_display_window(*w);

  // A reply of -1 to WM_CREATE ends the window through the full DestroyWindow sequence.
  if (SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    return HWND{};
  }
  if (!IsWindow(hwnd)) return HWND{};
  send_size_and_move(hwnd, true, true);
  if (!IsWindow(hwnd)) return HWND{};

  // A visible window created minimised or maximised is shown in that state; an invisible one only
  // records the state.
  if (dwStyle & (WS_MINIMIZE | WS_MAXIMIZE)) {
    if (dwStyle & WS_VISIBLE) show_command = (dwStyle & WS_MINIMIZE) ? SW_SHOWMINIMIZED : SW_SHOWMAXIMIZED;
    else set_initial_state(hwnd, dwStyle & WS_MINIMIZE);
  }
  if (dwStyle & WS_VISIBLE) ShowWindow(hwnd, show_command);
  if (!IsWindow(hwnd)) return HWND{};
  if (dwStyle & WS_CHILD) send_parent_notify(hwnd, WM_CREATE);
  return IsWindow(hwnd) ? hwnd : HWND{};
}
