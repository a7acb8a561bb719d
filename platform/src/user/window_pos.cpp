// SetWindowPos, MoveWindow, SetParent, the rectangle queries and coordinate mapping.
#include "user/window_pos.h"

#include <algorithm>

#include "paint/window_changes.h"
#include "user/display_backend.h"
#include "user/focus.h"
#include "user/paint_state.h"
#include "user/remote_window.h"
#include "user/send_message.h"
#include "user/system_metrics.h"
#include "user/thread_state.h"
#include "user/window_tree.h"
#include "winbase.h"

namespace platform::user {

// Adds each ancestor's client offset to the window's own client top-left, which is stored relative
// to its parent's client area; a root's client rect already is in screen coordinates, so the walk
// ends there. For example, client (5,30) inside a parent whose client is at (10,40) on the desktop
// at (0,0) gives (15,70). The user lock is held across the whole walk.
POINT client_origin_on_screen(const Window& w) {
  UserLock lock(user_mutex());
  POINT p{w.client_rect.left, w.client_rect.top};
  for (Window* parent = find_window(w.parent); parent; parent = find_window(parent->parent)) {
    p.x += parent->client_rect.left;
    p.y += parent->client_rect.top;
  }
  return p;
}

RECT parent_client_on_screen(const Window& w) {
  Window* parent = find_window(w.parent);
  // A window with no parent is a root, and its own rect already covers the screen area it stands
  // for.
  if (!parent) return w.window_rect;
  POINT o = client_origin_on_screen(*parent);
  return RECT{o.x, o.y, o.x + parent->client_rect.right - parent->client_rect.left,
              o.y + parent->client_rect.bottom - parent->client_rect.top};
}

RECT window_rect_on_screen(const Window& w) {
  RECT parent = parent_client_on_screen(w);
  // Roots keep screen coordinates; every other window's rects are relative to its parent's client
  // area and are shifted by that area's screen origin.
  if (w.is_root) return w.window_rect;
  RECT r = w.window_rect;
  OffsetRect(&r, parent.left, parent.top);
  return r;
}

RECT client_rect_on_screen(const Window& w) {
  RECT parent = parent_client_on_screen(w);
  if (w.is_root) return w.client_rect;
  RECT r = w.client_rect;
  OffsetRect(&r, parent.left, parent.top);
  return r;
}

// True for a window with a sizing frame, or for an overlapped one (neither popup nor child).
bool wants_min_max_info(DWORD style) { return (style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD)); }

// Fills the defaults and then lets the window change them through WM_GETMINMAXINFO; an unknown
// handle gets all zeros and no message.
MINMAXINFO min_max_info(HWND hwnd) {
  MINMAXINFO info{};
  Window* w = find_window(hwnd);
  if (!w) return info;
  int border = 0;
  {
    // AdjustWindowRectEx grows an empty rect outward by the frame, so the negated left edge is the
    // frame's width without the caption.
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, w->style & ~WS_CAPTION, FALSE, w->ex_style);
    border = -frame.left;
  }
  RECT area;
  if (w->style & WS_CHILD) {
    Window* parent = find_window(w->parent);
    area = parent ? RECT{0, 0, parent->client_rect.right - parent->client_rect.left,
                         parent->client_rect.bottom - parent->client_rect.top}
                  : RECT{};
  } else {
    area = display().work_area();
  }
  // The maximised frame hangs one border outside the area on every side: a 1920x1040 work area
  // with an 8-pixel border gives a size of 1936x1056 at (-8,-8).
  info.ptMaxSize = POINT{area.right - area.left + 2 * border, area.bottom - area.top + 2 * border};
  info.ptMaxPosition = POINT{area.left - border, area.top - border};
  // Only a full caption (both of its bits) or a sizing frame gets the system minimum tracking
  // size; other windows may shrink to nothing.
  bool framed = (w->style & WS_CAPTION) == WS_CAPTION || (w->style & WS_THICKFRAME);
  info.ptMinTrackSize = framed ? POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)} : POINT{0, 0};
  info.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  return info;
}

WPARAM size_type_of(const Window& w) {
  if (w.style & WS_MINIMIZE) return SIZE_MINIMIZED;
  if (w.style & WS_MAXIMIZE) return SIZE_MAXIMIZED;
  return SIZE_RESTORED;
}

// Each message looks the window up again, because a WM_SIZE handler may destroy it; WM_MOVE then
// is not sent.
void send_size_and_move(HWND hwnd, bool size, bool move) {
  if (size) {
    Window* w = find_window(hwnd);
    if (!w) return;
    LONG cx = w->client_rect.right - w->client_rect.left, cy = w->client_rect.bottom - w->client_rect.top;
    SendMessageA(hwnd, WM_SIZE, size_type_of(*w), MAKELPARAM(cx, cy));
  }
  if (move) {
    Window* w = find_window(hwnd);
    if (!w) return;
    // WM_MOVE carries the client area's top-left in the parent's client coordinates.
    SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(w->client_rect.left, w->client_rect.top));
  }
}

// Makes the display record once, and only for a window parented to the desktop, so message-only
// windows and children never get one.
void create_display_window(Window& w) {
  if (w.display_id || !is_top_level(w)) return;
  Window* parent = find_window(w.parent);
  if (!parent || parent != desktop_window()) return;
  DisplayWindowInfo info{w.handle, window_rect_on_screen(w), w.style, w.ex_style, w.owner, w.text};
  w.display_id = display().create_window(info);
  // From its first top-level window on, the process is reachable by the user's other processes.
  remote_server_start();
}

void restack_display_window(Window& w) {
  if (!w.display_id) return;
  // The nearest window above it that the display shows too.
  DisplayWindowId above = 0;
  // Siblings run from top to bottom, so the last displayed one met before this window is the
  // nearest above it; 0 when none precedes it.
  for (HWND h : children_of(w.parent)) {
    if (h == w.handle) break;
    if (Window* other = find_window(h); other && other->display_id) above = other->display_id;
  }
  display().restack(w.display_id, above);
}

DisplayRelations display_relations_of(const Window& w) {
  DisplayRelations r;
  bool owner_disabled = false;
  // Climbs the owner chain to the first owner that is visible and displayed; a disabled owner
  // anywhere up to and including that one makes the window modal.
  for (Window* o = find_window(w.owner); o; o = find_window(o->owner)) {
    owner_disabled = owner_disabled || (o->style & WS_DISABLED);
    if (o->display_id && (o->style & WS_VISIBLE)) {
      r.transient_for = o->display_id;
      break;
    }
  }
  r.modal = r.transient_for && owner_disabled;
  // An owned window whose owners are all hidden (a box at start, owned by the splash) stands
  // alone: the task bar and the window manager's switching are the way back to it, and a window
  // manager gives the keyboard only to the windows they list.
  r.skip_taskbar = (w.ex_style & WS_EX_TOOLWINDOW) || (r.transient_for && !(w.ex_style & WS_EX_APPWINDOW));
  return r;
}

void sync_display_relations(Window& w) {
  if (!w.display_id) return;
  display().set_relations(w.display_id, display_relations_of(w));
  // The windows it owns point at it, or past it while it is hidden.
  for (HWND h : owned_windows_of(w.handle))
    if (Window* o = find_window(h); o && o->display_id)
      display().set_relations(o->display_id, display_relations_of(*o));
}

void sync_display_window(Window& w) {
  if (!w.display_id) return;
  sync_display_relations(w);
  // A window the window manager keeps iconic stays where it was on the display.
  const bool iconic = (w.style & WS_MINIMIZE) && display().keeps_minimized_windows();
  // Relations go first, then position, iconic state and visibility, in that order.
  if (!iconic) display().move_window(w.display_id, window_rect_on_screen(w));
  display().set_iconic(w.display_id, iconic);
  display().show_window(w.display_id, (w.style & WS_VISIBLE) != 0);
}

namespace {

bool is_special_insert_after(HWND h) {
  return h == HWND_TOP || h == HWND_BOTTOM || h == HWND_TOPMOST || h == HWND_NOTOPMOST;
}

// For a top-level window, topmost status is set or cleared before linking, because link_window
// uses it to choose the topmost or the normal band. A child has no bands, so HWND_TOPMOST and
// HWND_NOTOPMOST act as HWND_TOP there.
void apply_z_order(Window& w, HWND after, UINT flags) {
  Window* parent = find_window(w.parent);
  if (!parent) return;
  bool top_level = parent->is_root;
  if (top_level) {
    if (after == HWND_TOPMOST) w.ex_style |= WS_EX_TOPMOST;
    else if (after == HWND_NOTOPMOST || after == HWND_BOTTOM) w.ex_style &= ~WS_EX_TOPMOST;
  } else if (after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
    after = HWND_TOP;
  }
  link_window(w, *parent, after);
  // Owned windows stay above their owner.
  if (top_level && !(flags & SWP_NOOWNERZORDER) && after != HWND_BOTTOM) {
    std::vector<HWND> owned = owned_windows_of(w.handle);
    std::vector<HWND> siblings = children_of(parent->handle);
    std::vector<HWND> ordered;
    for (HWND s : siblings)
      if (std::find(owned.begin(), owned.end(), s) != owned.end()) ordered.push_back(s);
    // Owned windows in the same band as the window are relinked, from the lowest up, each one just
    // after whatever now lies directly above the window, so it ends up right above it; if the
    // window is first, HWND_TOP is used.
    for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) {
      Window* o = find_window(*it);
      HWND above = GetWindow(w.handle, GW_HWNDPREV);
      if (o && !(o->ex_style & WS_EX_TOPMOST) == !(w.ex_style & WS_EX_TOPMOST))
        link_window(*o, *parent, above ? above : HWND_TOP);
    }
  }
}

}  // namespace

// Only the owning thread may move a window; roots are refused by get_user_window.
bool set_window_pos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
  Window* w = get_user_window(hwnd);
  if (!w) return false;
  if (w->thread_id != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  bool visible = w->style & WS_VISIBLE;
  // Show and hide together cancel out, and a show of a visible or hide of a hidden window is
  // dropped, so later steps see only real changes.
  if ((flags & SWP_SHOWWINDOW) && (flags & SWP_HIDEWINDOW)) flags &= ~(SWP_SHOWWINDOW | SWP_HIDEWINDOW);
  if (visible) flags &= ~SWP_SHOWWINDOW;
  else flags &= ~SWP_HIDEWINDOW;
  // Inserting after itself or after a window with another parent leaves the z-order alone; an
  // unknown insert-after handle fails the call.
  if (after == hwnd) flags |= SWP_NOZORDER;
  if (!(flags & SWP_NOZORDER) && !is_special_insert_after(after)) {
    Window* a = get_window(after);
    if (!a) return false;
    if (a->parent != w->parent) flags |= SWP_NOZORDER;
  }
  if (!(flags & SWP_NOSIZE)) {
    cx = std::max(cx, 0);
    cy = std::max(cy, 0);
  }

  WINDOWPOS wp{hwnd, after, x, y, cx, cy, flags};
  // WINDOWPOS always carries a full position, with the current values standing in for what is not
  // changing.
  if (flags & SWP_NOMOVE) {
    wp.x = w->window_rect.left;
    wp.y = w->window_rect.top;
  }
  if (flags & SWP_NOSIZE) {
    wp.cx = w->window_rect.right - w->window_rect.left;
    wp.cy = w->window_rect.bottom - w->window_rect.top;
  }
  if (!(flags & SWP_NOSENDCHANGING)) {
    SendMessageA(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    // The handler may destroy the window or overwrite the handle; its flags are kept, plus
    // SWP_STATECHANGED from the caller.
    w = find_window(hwnd);
    if (!w) return false;
    wp.hwnd = hwnd;
  }
  flags = wp.flags | (flags & SWP_STATECHANGED);

  RECT old_window = w->window_rect, old_client = w->client_rect;
  RECT new_window = old_window;
  if (!(flags & SWP_NOMOVE)) OffsetRect(&new_window, wp.x - old_window.left, wp.y - old_window.top);
  if (!(flags & SWP_NOSIZE)) {
    // Sizes are clamped again, because the WM_WINDOWPOSCHANGING handler may have written negative
    // ones.
    new_window.right = new_window.left + std::max(wp.cx, 0);
    new_window.bottom = new_window.top + std::max(wp.cy, 0);
  }
  bool moved = new_window.left != old_window.left || new_window.top != old_window.top;
  bool resized = new_window.right - new_window.left != old_window.right - old_window.left ||
                 new_window.bottom - new_window.top != old_window.bottom - old_window.top;
  RECT new_client = old_client;
  if (resized || (flags & SWP_FRAMECHANGED)) {
    NCCALCSIZE_PARAMS params{{new_window, old_window, old_client}, &wp};
    // The new window rect is stored before WM_NCCALCSIZE so the handler sees it; rgrc[0] comes
    // back holding the new client rect.
    w->window_rect = new_window;
    SendMessageA(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
    w = find_window(hwnd);
    if (!w) return false;
    new_client = params.rgrc[0];
  } else {
    // Without a resize the client keeps its place within the frame: a window moving from (10,10)
    // to (50,20) takes a client at (14,40) to (54,50).
    OffsetRect(&new_client, new_window.left - old_window.left, new_window.top - old_window.top);
  }
  w->window_rect = new_window;
  w->client_rect = new_client;

  if (!(flags & SWP_NOZORDER)) {
    apply_z_order(*w, after, flags);
    restack_display_window(*w);
  }

  bool client_resized = new_client.right - new_client.left != old_client.right - old_client.left ||
                        new_client.bottom - new_client.top != old_client.bottom - old_client.top;
  bool client_moved = new_client.left != old_client.left || new_client.top != old_client.top;

  if (flags & SWP_SHOWWINDOW) {
    w->style |= WS_VISIBLE;
  } else if (flags & SWP_HIDEWINDOW) {
    w->style &= ~WS_VISIBLE;
    // Hiding a child that holds the focus, or one of whose descendants does, gives the focus to
    // its parent; SetFocus runs handlers, hence the lookup after it.
    if (!is_top_level(*w)) {
      HWND focus = GetFocus();
      if (focus && is_self_or_descendant(hwnd, focus)) SetFocus(w->parent);
    }
    w = find_window(hwnd);
    if (!w) return false;
  }
  // Painting is told the old rect and the old visibility so it can work out what to repaint.
  paint::window_position_changed(*w, paint::PositionChange{old_window, visible, flags});
  sync_display_window(*w);

  if (flags & SWP_HIDEWINDOW) {
    if (GetActiveWindow() == hwnd) activate_other_window(hwnd);
  } else if (!(flags & SWP_NOACTIVATE) && (w->style & WS_VISIBLE)) {
    if (is_top_level(*w)) {
      if (GetActiveWindow() != hwnd) activate_window(hwnd, WA_ACTIVE, false);
    } else if (w->style & WS_CHILD) {
      SendMessageA(hwnd, WM_CHILDACTIVATE, 0, 0);
    }
  }
  // Activation handlers may destroy the window; the move itself is already done, so that still
  // counts as success.
  w = find_window(hwnd);
  if (!w) return true;

  WINDOWPOS done{hwnd,
                 wp.hwndInsertAfter,
                 new_window.left,
                 new_window.top,
                 new_window.right - new_window.left,
                 new_window.bottom - new_window.top,
                 flags};
  // WM_WINDOWPOSCHANGED reports what really changed; moving a window 10 pixels without resizing
  // adds SWP_NOSIZE and SWP_NOCLIENTSIZE.
  if (!moved) done.flags |= SWP_NOMOVE;
  if (!resized) done.flags |= SWP_NOSIZE;
  if (!client_moved) done.flags |= SWP_NOCLIENTMOVE;
  if (!client_resized) done.flags |= SWP_NOCLIENTSIZE;
  SendMessageA(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&done));
  return true;
}

}  // namespace platform::user

using namespace platform::user;

PLATFORM_API BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags) {
  // SWP_NOCLIENTSIZE and SWP_NOCLIENTMOVE are removed from what callers may pass, since
  // set_window_pos sets them itself on WM_WINDOWPOSCHANGED; caller bits outside the mask are
  // dropped too.
  const UINT kCallerFlags = 0x77FF & ~(SWP_NOCLIENTSIZE | SWP_NOCLIENTMOVE);
  return set_window_pos(hWnd, hWndInsertAfter, X, Y, cx, cy, uFlags & kCallerFlags);
}

PLATFORM_API BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
  // The z-order and activation stay as they are; without bRepaint, SWP_NOREDRAW is added.
  return set_window_pos(hWnd, HWND{}, X, Y, nWidth, nHeight,
                        SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}

PLATFORM_API BOOL GetWindowRect(HWND hWnd, LPRECT lpRect) {
  Window* w = get_window(hWnd);
  if (!w || !lpRect) return FALSE;
  *lpRect = window_rect_on_screen(*w);
  return TRUE;
}

PLATFORM_API BOOL GetClientRect(HWND hWnd, LPRECT lpRect) {
  Window* w = get_window(hWnd);
  if (!w || !lpRect) return FALSE;
  *lpRect = RECT{0, 0, w->client_rect.right - w->client_rect.left, w->client_rect.bottom - w->client_rect.top};
  return TRUE;
}

PLATFORM_API BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
  Window* w = get_window(hWnd);
  if (!w || !lpPoint) return FALSE;
  POINT o = client_origin_on_screen(*w);
  lpPoint->x += o.x;
  lpPoint->y += o.y;
  return TRUE;
}

PLATFORM_API BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
  Window* w = get_window(hWnd);
  if (!w || !lpPoint) return FALSE;
  POINT o = client_origin_on_screen(*w);
  lpPoint->x -= o.x;
  lpPoint->y -= o.y;
  return TRUE;
}

// A null handle stands for the screen, with origin (0,0). Mapping from a client at (100,50) to one
// at (30,20) adds (70,30) to each point and returns 70 in the low word and 30 in the high word,
// each cut to 16 bits. The last error is cleared so that a zero result can be told apart from a
// failure.
PLATFORM_API int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints) {
  POINT from{0, 0}, to{0, 0};
  if (hWndFrom) {
    Window* w = get_window(hWndFrom);
    if (!w) return 0;
    from = client_origin_on_screen(*w);
  }
  if (hWndTo) {
    Window* w = get_window(hWndTo);
    if (!w) return 0;
    to = client_origin_on_screen(*w);
  }
  int dx = from.x - to.x, dy = from.y - to.y;
  for (UINT i = 0; lpPoints && i < cPoints; ++i) {
    lpPoints[i].x += dx;
    lpPoints[i].y += dy;
  }
  SetLastError(ERROR_SUCCESS);
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

// A null new parent means the desktop, and HWND_MESSAGE means the message root; making a window
// its own ancestor is refused. The window is hidden, its display record is dropped, and it is
// linked at the top of the new parent, losing its owner unless that parent is a root. A display
// record is made again only under the desktop; it is then moved to the top with its old
// coordinates and shown again if it was visible. Returns the old parent.
PLATFORM_API HWND SetParent(HWND hWndChild, HWND hWndNewParent) {
  Window* w = get_user_window(hWndChild);
  if (!w) return HWND{};
  if (!hWndNewParent) hWndNewParent = GetDesktopWindow();
  else if (hWndNewParent == HWND_MESSAGE) hWndNewParent = message_root()->handle;
  Window* np = get_window(hWndNewParent);
  if (!np) return HWND{};
  if (is_self_or_descendant(hWndChild, hWndNewParent)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return HWND{};
  }
  HWND old_parent = w->parent;
  bool was_visible = w->style & WS_VISIBLE;
  if (was_visible)
    set_window_pos(hWndChild, HWND{}, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  w = find_window(hWndChild);
  np = find_window(hWndNewParent);
  if (!w || !np) return HWND{};
  if (w->display_id) {
    display().destroy_window(w->display_id);
    w->display_id = 0;
  }
  unlink_window(*w);
  link_window(*w, *np, HWND_TOP);
  if (!np->is_root) w->owner = HWND{};
  // The window keeps its coordinates, now read in the new parent's client area.
  create_display_window(*w);
  set_window_pos(hWndChild, HWND_TOP, w->window_rect.left, w->window_rect.top, 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE | (was_visible ? SWP_SHOWWINDOW : 0));
  return old_parent;
}
