/*
 * Turns display input into queued input messages and finishes them when the message loop takes
 * them. Keys, characters and wheel turns go to the keyboard target, which is the focus window or
 * active window of the foreground window's queue. Mouse moves and buttons go through route_mouse
 * to the capture window or the hit-tested window, which picks client or non-client messages and
 * turns a second quick press into a double click. The asynchronous key state changes at delivery,
 * and the thread's key state follows when process_input_message handles the message, together with
 * the keyboard hook, click activation, WM_PARENTNOTIFY and WM_SETCURSOR.
 */
#include "user/input_delivery.h"

#include <cstdlib>

#include "kernel/clock.h"
#include "user/focus.h"
#include "user/hooks.h"
#include "user/input_state.h"
#include "user/keyboard_layout.h"
#include "user/mouse_tracking.h"
#include "user/paint_state.h"
#include "user/thread_state.h"
#include "user/window.h"
#include "user/window_pos.h"
#include "user/window_tree.h"
#include "winbase.h"

namespace platform::user {
namespace {

// The non-client mouse messages sit a fixed distance below their client counterparts in the same
// order, so subtracting this turns WM_LBUTTONDOWN into WM_NCLBUTTONDOWN; route_mouse and
// apply_button_to_thread rely on that.
constexpr UINT kNonClientOffset = WM_MOUSEMOVE - WM_NCMOUSEMOVE;

struct ButtonInfo {
  UINT vk;
  UINT down_message;
};
// Indexed by button number (0 left, 1 right, 2 middle); each release message is its down message
// plus one.
constexpr ButtonInfo kButtons[] = {
    {VK_LBUTTON, WM_LBUTTONDOWN}, {VK_RBUTTON, WM_RBUTTONDOWN}, {VK_MBUTTON, WM_MBUTTONDOWN}};

// The last press, for double-click detection.
struct LastPress {
  bool valid = false;
  int button = 0;
  HWND hwnd{};
  bool client = true;
  uint64_t time = 0;
  POINT point{};
};
// One record is shared by every window and thread, so a press anywhere else breaks a pending
// double click.
LastPress g_last_press;

// The queue and window that take keyboard input.
struct KeyTarget {
  std::shared_ptr<MessageQueue> queue;
  HWND hwnd{};
  bool focus = false;
};

// A window inside a disabled top-level window (the owner of a modal dialog) takes no keys.
bool takes_keys(HWND hwnd) {
  HWND top = top_level_of(hwnd);
  return !top || IsWindowEnabled(top);
}

// A live focus window wins; if its top-level window is disabled the key goes nowhere rather than
// to the active window. With no focus window, the active window gets the key with focus false,
// which makes deliver_key send a system key.
KeyTarget keyboard_target() {
  HWND top = GetForegroundWindow();
  std::shared_ptr<MessageQueue> queue;
  if (Window* w = find_window(top)) queue = w->queue;
  if (!queue) queue = thread_state().queue;
  HWND focus = queue->focus;
  if (IsWindow(focus)) return takes_keys(focus) ? KeyTarget{queue, focus, true} : KeyTarget{};
  HWND active = queue->active;
  if (IsWindow(active) && takes_keys(active)) return KeyTarget{queue, active, false};
  return KeyTarget{};
}

// Read from the asynchronous state, so the flags describe the buttons and modifiers at delivery,
// not when the message is taken.
WPARAM mouse_key_flags() {
  WPARAM flags = 0;
  if (async_key(VK_LBUTTON) & kKeyDown) flags |= MK_LBUTTON;
  if (async_key(VK_RBUTTON) & kKeyDown) flags |= MK_RBUTTON;
  if (async_key(VK_MBUTTON) & kKeyDown) flags |= MK_MBUTTON;
  if (async_key(VK_SHIFT) & kKeyDown) flags |= MK_SHIFT;
  if (async_key(VK_CONTROL) & kKeyDown) flags |= MK_CONTROL;
  return flags;
}

// Routes a mouse message to the capture window or the window under the point.
void route_mouse(UINT client_message, POINT screen, int button) {
  // Capture overrides hit testing, and hit stays HTCLIENT, so a captured window always gets client
  // messages, even over its frame.
  HWND target = capture_window();
  int hit = HTCLIENT;
  if (!target) {
    target = window_at_point(screen, &hit);
    mouse_moved_to(target, hit == HTCLIENT);
  } else if (mouse_tracking_active()) {
    // A captured mouse still leaves the windows it is no longer over.
    int under_hit = HTNOWHERE;
    HWND under = window_at_point(screen, &under_hit);
    mouse_moved_to(under, under_hit == HTCLIENT);
  }
  Window* w = find_window(target);
  if (!w || !w->queue) return;
  if (hit == HTERROR) {
    // Disabled: the press goes nowhere, but a modal window over it comes forward for the user.
    bool press = button >= 0 && client_message == kButtons[button].down_message;
    if (HWND popup = press ? enabled_popup_of(top_level_of(target)) : HWND{}) SetForegroundWindow(popup);
    return;
  }
  bool client = hit == HTCLIENT || capture_window() == target;
  UINT message = client ? client_message : client_message - kNonClientOffset;
  bool is_press = button >= 0 && client_message == kButtons[button].down_message;
  if (is_press) {
    uint64_t now = now_ms();
    // Non-client presses always may double-click; client presses only when the class has
    // CS_DBLCLKS. The point must lie within half the double-click box each way: with
    // SM_CXDOUBLECLK 4, x may move at most 2 pixels.
    bool wants_double = !client || (w->window_class->style & CS_DBLCLKS);
    LastPress& last = g_last_press;
    bool near = std::abs(screen.x - last.point.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                std::abs(screen.y - last.point.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    if (wants_double && last.valid && last.button == button && last.hwnd == target && last.client == client &&
        now - last.time <= GetDoubleClickTime() && near) {
      // Adds the fixed distance from down to double-click, for client and non-client messages
      // alike. Clearing the record makes a third quick press start a new pair instead of another
      // double click.
      message += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
      last.valid = false;
    } else {
      // A press that is not a double click becomes the first half of the next one.
      last = LastPress{true, button, target, client, now, screen};
    }
  }
  InputMessage in;
  in.hit_test = hit;
  in.msg.hwnd = target;
  in.msg.message = message;
  in.msg.time = GetTickCount();
  in.msg.pt = screen;
  // Client messages carry key flags and client coordinates; non-client messages carry the hit-test
  // code and screen coordinates.
  if (client) {
    POINT origin = client_origin_on_screen(*w);
    in.msg.wParam = mouse_key_flags();
    in.msg.lParam = MAKELPARAM(screen.x - origin.x, screen.y - origin.y);
  } else {
    in.msg.wParam = static_cast<WPARAM>(hit);
    in.msg.lParam = MAKELPARAM(screen.x, screen.y);
  }
  w->queue->post_input(in);
}

bool is_key_message(UINT m) { return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP; }

bool is_button_press(UINT m) {
  switch (m) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDBLCLK: return true;
  }
  return false;
}

bool is_mouse_message(UINT m) {
  return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK);
}

// The button state the thread sees changes as the button messages are taken.
void apply_button_to_thread(ThreadState& t, UINT m) {
  // Non-client button messages are mapped to their client counterparts so one switch handles both;
  // moves and wheel turns change nothing.
  UINT base = m >= WM_MOUSEFIRST ? m : m + kNonClientOffset;
  switch (base) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: apply_key_transition(t.key_state.data(), VK_LBUTTON, true); break;
    case WM_LBUTTONUP: apply_key_transition(t.key_state.data(), VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: apply_key_transition(t.key_state.data(), VK_RBUTTON, true); break;
    case WM_RBUTTONUP: apply_key_transition(t.key_state.data(), VK_RBUTTON, false); break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: apply_key_transition(t.key_state.data(), VK_MBUTTON, true); break;
    case WM_MBUTTONUP: apply_key_transition(t.key_state.data(), VK_MBUTTON, false); break;
  }
}

// A press in a child tells its parents first, each with the point in its own client coordinates,
// while the windows it climbs through are children that take notices (the MDI client activates
// the document pressed this way).
void notify_parents_of_press(HWND hwnd, UINT m, POINT screen) {
  // Only plain button downs notify. The walk stops at a window that is not a child, has
  // WS_EX_NOPARENTNOTIFY, or whose parent is the root, so top-level windows never hear of it.
  // Screen (300,200) with a parent client origin of (100,50) gives (200,150).
  if (m != WM_LBUTTONDOWN && m != WM_RBUTTONDOWN && m != WM_MBUTTONDOWN) return;
  for (HWND child = hwnd; child;) {
    Window* c = find_window(child);
    if (!c || !(c->style & WS_CHILD) || (c->ex_style & WS_EX_NOPARENTNOTIFY)) break;
    Window* parent = find_window(c->parent);
    if (!parent || parent->is_root) break;
    HWND next = parent->handle;
    POINT p = client_origin_on_screen(*parent);
    SendMessageA(next, WM_PARENTNOTIFY, MAKEWPARAM(m, 0), MAKELPARAM(screen.x - p.x, screen.y - p.y));
    child = next;
  }
}

}  // namespace

bool deliver_key(UINT vk, bool down, UINT scan) {
  // A generic modifier becomes its left-side key (VK_SHIFT gives VK_LSHIFT) for the state tables,
  // while wParam carries the generic code.
  UINT specific = specific_key(vk & 0xFF);
  UINT generic = generic_key(specific);
  KeyInfo info = key_info(specific);
  if (scan) info.scan = scan;
  bool was_down = async_key(specific) & kKeyDown;
  bool alt_before = async_key(VK_MENU) & kKeyDown;
  apply_async_key_transition(specific, down);
  // On a release, Alt is read from before the change, so releasing Alt itself still sets the
  // context bit and counts as a system key.
  bool alt = down ? (async_key(VK_MENU) & kKeyDown) : alt_before;
  bool ctrl = async_key(VK_CONTROL) & kKeyDown;
  KeyTarget target = keyboard_target();
  if (!target.hwnd) return false;
  // Alt without Ctrl, F10, or no focus window makes a system key; Ctrl+Alt+key is a plain
  // WM_KEYDOWN.
  bool sys = (alt && !ctrl) || generic == VK_F10 || !target.focus;
  UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  // Repeat count 1, scan code in bits 16-23, extended key bit 24, context bit 29, previous-state
  // bit 30 (set on auto-repeat and on every release), transition bit 31 on release.
  LPARAM lparam = 1 | (static_cast<LPARAM>(info.scan & 0xFF) << 16) | (info.extended ? (1 << 24) : 0) |
                  (alt ? (1 << 29) : 0) | ((down ? was_down : true) ? (1 << 30) : 0) |
                  (down ? 0 : (static_cast<LPARAM>(1) << 31));
  InputMessage in;
  in.msg = MSG{target.hwnd,    message,          generic, static_cast<LPARAM>(static_cast<DWORD>(lparam)),
               GetTickCount(), cursor_position()};
  // Keeps the side-specific key so the thread state updates both it and the generic entry.
  in.key_vk = specific;
  target.queue->post_input(in);
  return true;
}

// Same target as keys; lParam 1 is a repeat count of one with no scan code.
bool deliver_char(UINT ch) {
  KeyTarget target = keyboard_target();
  if (!target.hwnd) return false;
  InputMessage in;
  in.msg = MSG{target.hwnd, WM_CHAR, ch, 1, GetTickCount(), cursor_position()};
  target.queue->post_input(in);
  return true;
}

void deliver_mouse_move(POINT screen) {
  set_cursor_position(screen);
  // set_cursor_position clamps to the screen, so the clamped position is routed rather than the
  // raw point.
  route_mouse(WM_MOUSEMOVE, cursor_position(), -1);
}

void deliver_mouse_left(POINT screen) {
  set_cursor_position(screen);
  // A captured mouse still belongs to its window; its release says where it went.
  if (!capture_window()) mouse_moved_to(HWND{}, false);
}

void deliver_mouse_button(int button, bool down, POINT screen) {
  // Button numbers outside 0 to 2 are ignored.
  if (button < 0 || button > 2) return;
  set_cursor_position(screen);
  apply_async_key_transition(kButtons[button].vk, down);
  UINT message = kButtons[button].down_message + (down ? 0 : 1);
  route_mouse(message, cursor_position(), button);
}

void deliver_mouse_wheel(int delta, POINT screen) {
  set_cursor_position(screen);
  // The wheel goes to the keyboard target, not the window under the pointer; the signed delta is
  // in the high word of wParam and the point in screen coordinates.
  KeyTarget target = keyboard_target();
  if (!target.hwnd) return;
  InputMessage in;
  in.msg = MSG{target.hwnd,
               WM_MOUSEWHEEL,
               MAKEWPARAM(mouse_key_flags(), static_cast<SHORT>(delta)),
               MAKELPARAM(screen.x, screen.y),
               GetTickCount(),
               cursor_position()};
  target.queue->post_input(in);
}

// Posted, so the window handles it later from its own message loop.
void deliver_close_request(HWND hwnd) { PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); }

void deliver_window_moved(HWND hwnd, const RECT& rect) {
  // Keeps the stacking order, and a move made by the display never activates the window.
  SetWindowPos(hwnd, HWND{}, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void deliver_iconic(HWND hwnd, bool iconic) {
  // A window already in that state gets no WM_SYSCOMMAND.
  if (bool(IsIconic(hwnd)) == iconic) return;
  SendMessageA(hwnd, WM_SYSCOMMAND, iconic ? SC_MINIMIZE : SC_RESTORE, 0);
  // A window that kept its state (its procedure refused) shows it again on the display.
  if (Window* w = find_window(hwnd); w && bool(w->style & WS_MINIMIZE) != iconic) sync_display_window(*w);
}

void deliver_expose(HWND hwnd, const RECT* rect) { InvalidateRect(hwnd, rect, TRUE); }

// For keys, a peek that keeps the message asks the hook with HC_NOREMOVE. The key state changes
// when the key is removed or discarded, so a discarded key still leaves the thread's state in
// step. Mouse messages that are only peeked pass untouched.
InputVerdict process_input_message(InputMessage& in, bool remove) {
  ThreadState& t = thread_state();
  UINT m = in.msg.message;
  if (is_key_message(m)) {
    bool discard = hooks_installed(WH_KEYBOARD) &&
                   call_hooks(WH_KEYBOARD, remove ? HC_ACTION : HC_NOREMOVE, in.msg.wParam, in.msg.lParam) != 0;
    if (remove || discard)
      apply_key_transition(t.key_state.data(), in.key_vk ? in.key_vk : specific_key(static_cast<UINT>(in.msg.wParam)),
                           m == WM_KEYDOWN || m == WM_SYSKEYDOWN);
    return discard ? InputVerdict::Discard : InputVerdict::Deliver;
  }
  if (!is_mouse_message(m) || !remove) return InputVerdict::Deliver;
  HWND hwnd = in.msg.hwnd;
  // A window that holds the capture gets no click activation, parent notices or WM_SETCURSOR.
  bool captured = GetCapture() == hwnd;
  bool eat = false;
  if (is_button_press(m) && !captured) {
    HWND top = top_level_of(hwnd);
    if (top && GetActiveWindow() != top) {
      LRESULT answer = SendMessageA(hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top), MAKELPARAM(in.hit_test, m));
      // An answer of 0 activates like MA_ACTIVATE. The top-level window is checked again because
      // the WM_MOUSEACTIVATE handler may have destroyed it.
      if ((answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT || answer == 0) && IsWindow(top))
        activate_window(top, WA_CLICKACTIVE, true);
      eat = answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT;
    }
  }
  // An eaten press tells no parent.
  if (!captured && !eat && IsWindow(hwnd)) notify_parents_of_press(hwnd, m, in.msg.pt);
  if (!captured && IsWindow(hwnd) && m != WM_MOUSEWHEEL && m != WM_MOUSEHWHEEL)
    SendMessageA(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(in.hit_test, m));
  // The button state changes even for an eaten press, so its later release finds the button down.
  apply_button_to_thread(t, m);
  if (eat || !IsWindow(hwnd)) return InputVerdict::Discard;
  return InputVerdict::Deliver;
}

}  // namespace platform::user
