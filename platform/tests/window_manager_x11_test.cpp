// How the X11 back end's windows stand before a window manager: owned and modal windows, the
// task bar, minimising, the minimised strip's buttons, and moving by the caption or the keys;
// against a private Xvfb server, skipped where Xvfb is not installed. "With a window manager"
// tests play one on the test's own connection: it holds WM_S0, takes the map, configure and
// iconify requests of the program's windows and answers in WM_STATE.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/testing.h"
#include "windows.h"
#include "x11_test_support.h"

namespace {

constexpr int kRounds = 50;

std::vector<WPARAM> g_sizes;

LRESULT CALLBACK sizes_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_SIZE) g_sizes.push_back(wParam);
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

HWND make_window(const char* title, DWORD style, DWORD ex_style, HWND owner, RECT r = {60, 50, 300, 210}) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = sizes_proc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  wc.lpszClassName = "X11WmTestWindow";
  RegisterClassA(&wc);
  return CreateWindowExA(ex_style, "X11WmTestWindow", title, style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         owner, nullptr, nullptr, nullptr);
}

std::vector<unsigned long> property(Display* dpy, Window win, const char* name) {
  std::vector<unsigned long> values;
  Atom type;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy, win, XInternAtom(dpy, name, False), 0, 64, False, AnyPropertyType, &type, &format, &count,
                         &after, &data) == Success &&
      data && format == 32) {
    auto* longs = reinterpret_cast<unsigned long*>(data);
    values.assign(longs, longs + count);
  }
  if (data) XFree(data);
  return values;
}

bool has_atom(Display* dpy, Window win, const char* name, const char* atom) {
  auto values = property(dpy, win, name);
  return std::find(values.begin(), values.end(), XInternAtom(dpy, atom, False)) != values.end();
}

Window transient_for(Display* dpy, Window win) {
  Window owner = 0;
  return XGetTransientForHint(dpy, win, &owner) ? owner : 0;
}

struct Geometry {
  int x = 0, y = 0;
  unsigned width = 0, height = 0;
  bool viewable = false;
};

Geometry geometry_of(Display* dpy, Window win) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(dpy, win, &a)) return Geometry{};
  return Geometry{a.x, a.y, unsigned(a.width), unsigned(a.height), a.map_state == IsViewable};
}

class WindowManagerX11 : public xvfb::X11Test {
 protected:
  // The test's window manager takes the screen, before the program's first window.
  void become_window_manager() {
    Window root = DefaultRootWindow(dpy_);
    XSelectInput(dpy_, root, SubstructureRedirectMask | SubstructureNotifyMask);
    Window check = XCreateSimpleWindow(dpy_, root, 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(dpy_, XInternAtom(dpy_, "WM_S0", False), check, CurrentTime);
    XSync(dpy_, False);
    wm_ = true;
  }

  void set_wm_state(Window win, long state) { xvfb::set_wm_state(dpy_, win, state); }

  // The window manager's answers to what the program asked of it so far.
  void run_window_manager() {
    while (wm_ && XPending(dpy_)) {
      XEvent ev;
      XNextEvent(dpy_, &ev);
      if (ev.type == MapRequest) {
        XMapWindow(dpy_, ev.xmaprequest.window);
        set_wm_state(ev.xmaprequest.window, NormalState);
      } else if (ev.type == ConfigureRequest) {
        xvfb::grant_configure_request(dpy_, ev.xconfigurerequest);
      } else if (ev.type == ClientMessage && ev.xclient.message_type == XInternAtom(dpy_, "WM_CHANGE_STATE", False) &&
                 ev.xclient.data.l[0] == IconicState) {
        ++iconify_requests_;
        XUnmapWindow(dpy_, ev.xclient.window);
        set_wm_state(ev.xclient.window, IconicState);
      }
    }
    XSync(dpy_, False);
  }

  template <class Done>
  bool settle(Done&& done) {
    return settle_rounds(
        kRounds, [this] { run_window_manager(); }, done);
  }

  bool wm_ = false;
  int iconify_requests_ = 0;
};

// A dialog owned by a hidden helper (the host of a common dialog) that its visible form owns.
TEST_F(WindowManagerX11, AnOwnedWindowPointsAtTheVisibleWindowOfItsOwnerChain) {
  HWND main = make_window("X11 wm main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, nullptr);
  HWND helper = make_window("X11 wm helper", WS_OVERLAPPEDWINDOW, 0, main);
  HWND dialog = make_window("X11 wm dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, helper);
  ASSERT_TRUE(main && helper && dialog);
  EnableWindow(helper, FALSE);  // as a modal dialog disables its owner
  ShowWindow(dialog, SW_SHOW);
  Window xmain = 0, xdialog = 0;
  ASSERT_TRUE(settle([&] {
    xmain = xvfb::find_x_window(dpy_, "X11 wm main");
    xdialog = xvfb::find_x_window(dpy_, "X11 wm dialog");
    return xmain && xdialog && geometry_of(dpy_, xdialog).viewable;
  }));
  EXPECT_EQ(transient_for(dpy_, xdialog), xmain);
  EXPECT_TRUE(has_atom(dpy_, xdialog, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG"));
  EXPECT_TRUE(has_atom(dpy_, xdialog, "_NET_WM_STATE", "_NET_WM_STATE_MODAL"));
  EXPECT_TRUE(has_atom(dpy_, xdialog, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"));
  // The main window is an ordinary one in the task bar.
  EXPECT_EQ(transient_for(dpy_, xmain), 0u);
  EXPECT_TRUE(has_atom(dpy_, xmain, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL"));
  EXPECT_FALSE(has_atom(dpy_, xmain, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"));
  // Its owner enabled again, the dialog is no longer modal.
  EnableWindow(helper, TRUE);
  EXPECT_TRUE(settle([&] { return !has_atom(dpy_, xdialog, "_NET_WM_STATE", "_NET_WM_STATE_MODAL"); }));
  DestroyWindow(main);
}

// A window that is given an owner after it was made (a modal form shown over another) points
// at it from then on; a window manager is asked to change the states of a mapped window.
TEST_F(WindowManagerX11, AWindowGivenAnOwnerLaterIsTiedToIt) {
  become_window_manager();
  HWND main = make_window("X11 wm owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, nullptr);
  HWND form = make_window("X11 wm form", WS_OVERLAPPEDWINDOW, 0, nullptr);
  SetWindowLongPtrA(form, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(main));
  EnableWindow(main, FALSE);
  ShowWindow(form, SW_SHOW);
  Window xmain = 0, xform = 0;
  ASSERT_TRUE(settle([&] {
    xmain = xvfb::find_x_window(dpy_, "X11 wm owner");
    xform = xvfb::find_x_window(dpy_, "X11 wm form");
    return xmain && xform && geometry_of(dpy_, xform).viewable;
  }));
  EXPECT_EQ(transient_for(dpy_, xform), xmain);
  EXPECT_TRUE(has_atom(dpy_, xform, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG"));
  EXPECT_TRUE(has_atom(dpy_, xform, "_NET_WM_STATE", "_NET_WM_STATE_MODAL"));
  EXPECT_TRUE(has_atom(dpy_, xform, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"));
  EnableWindow(main, TRUE);
  DestroyWindow(form);
  DestroyWindow(main);
}

// Clicking the disabled owner (the window manager gives it the keyboard) brings the modal
// window forward with the keyboard.
TEST_F(WindowManagerX11, ActivatingTheOwnerOfAModalWindowBringsTheModalWindowForward) {
  HWND main = make_window("X11 wm front main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, nullptr);
  HWND dialog = make_window("X11 wm front dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, main,
                            RECT{100, 80, 260, 180});
  EnableWindow(main, FALSE);
  ShowWindow(dialog, SW_SHOW);
  Window xmain = 0, xdialog = 0;
  ASSERT_TRUE(settle([&] {
    xmain = xvfb::find_x_window(dpy_, "X11 wm front main");
    xdialog = xvfb::find_x_window(dpy_, "X11 wm front dialog");
    return xmain && xdialog && geometry_of(dpy_, xdialog).viewable;
  }));
  ASSERT_EQ(GetActiveWindow(), dialog);
  XRaiseWindow(dpy_, xmain);
  XSetInputFocus(dpy_, xmain, RevertToParent, CurrentTime);
  Window focus = 0;
  int revert = 0;
  EXPECT_TRUE(settle([&] {
    XGetInputFocus(dpy_, &focus, &revert);
    Window root_return, parent_return, *children = nullptr;
    unsigned count = 0;
    XQueryTree(dpy_, DefaultRootWindow(dpy_), &root_return, &parent_return, &children, &count);
    bool dialog_on_top = count && children[count - 1] == xdialog;
    if (children) XFree(children);
    return focus == xdialog && dialog_on_top;
  })) << "the X focus is on "
      << focus;
  EXPECT_EQ(GetActiveWindow(), dialog);
  EnableWindow(main, TRUE);
  DestroyWindow(main);
}

TEST_F(WindowManagerX11, WithoutAWindowManagerAMinimisedWindowIsACaptionStripAtTheBottomLeft) {
  HWND h = make_window("X11 wm strip", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, nullptr);
  Window xwin = 0;
  ASSERT_TRUE(settle([&] { return (xwin = xvfb::find_x_window(dpy_, "X11 wm strip")) != 0; }));
  ShowWindow(h, SW_MINIMIZE);
  const int cx = GetSystemMetrics(SM_CXMINIMIZED), cy = GetSystemMetrics(SM_CYMINIMIZED);
  Geometry g;
  ASSERT_TRUE(settle([&] {
    g = geometry_of(dpy_, xwin);
    return g.x == 0 && g.y == 600 - cy;
  })) << g.x
      << "," << g.y;
  EXPECT_EQ(g.width, unsigned(cx));
  EXPECT_EQ(g.height, unsigned(cy));
  EXPECT_TRUE(g.viewable);
  EXPECT_TRUE(IsIconic(h));
  ShowWindow(h, SW_RESTORE);
  EXPECT_TRUE(settle([&] {
    g = geometry_of(dpy_, xwin);
    return g.x == 60 && g.y == 50 && g.width == 240 && g.height == 160;
  })) << g.x
      << "," << g.y;
  DestroyWindow(h);
}

// The notices of the strip's place may still wait to be read when the window is restored: they
// tell of a place the window has left and leave the restored window where it is.
TEST_F(WindowManagerX11, NoticesOfTheStripReadAfterTheRestoreLeaveTheWindowWhole) {
  HWND h = make_window("X11 wm late notices", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, nullptr);
  Window xwin = 0;
  ASSERT_TRUE(settle([&] { return (xwin = xvfb::find_x_window(dpy_, "X11 wm late notices")) != 0; }));
  ShowWindow(h, SW_MINIMIZE);
  ptest_sync_display();
  ShowWindow(h, SW_RESTORE);
  Geometry g;
  EXPECT_TRUE(settle([&] {
    g = geometry_of(dpy_, xwin);
    return g.x == 60 && g.y == 50 && g.width == 240 && g.height == 160;
  })) << g.x
      << "," << g.y << " " << g.width << "x" << g.height;
  for (int i = 0; i < 5; ++i) {
    XSync(dpy_, False);
    ptest_sync_display();
    ptest_pump_messages();
  }
  RECT r{};
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 60);
  EXPECT_EQ(r.top, 50);
  EXPECT_EQ(r.right - r.left, 240);
  EXPECT_EQ(r.bottom - r.top, 160);
  g = geometry_of(dpy_, xwin);
  EXPECT_EQ(g.width, 240u);
  EXPECT_EQ(g.height, 160u);
  DestroyWindow(h);
}

TEST_F(WindowManagerX11, WithAWindowManagerMinimisingIconifiesAndFollowsItsState) {
  become_window_manager();
  HWND h = make_window("X11 wm iconic", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, nullptr);
  Window xwin = 0;
  ASSERT_TRUE(
      settle([&] { return (xwin = xvfb::find_x_window(dpy_, "X11 wm iconic")) && geometry_of(dpy_, xwin).viewable; }));
  g_sizes.clear();
  SendMessageA(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(settle([&] { return iconify_requests_ == 1; }));
  EXPECT_TRUE(IsIconic(h));
  EXPECT_EQ(g_sizes, std::vector<WPARAM>{SIZE_MINIMIZED});
  // The X window keeps its place; the window manager hides it.
  Geometry g = geometry_of(dpy_, xwin);
  EXPECT_EQ(g.x, 60);
  EXPECT_EQ(g.width, 240u);
  EXPECT_FALSE(g.viewable);
  // The task bar maps it back: the program restores it.
  g_sizes.clear();
  XMapWindow(dpy_, xwin);
  set_wm_state(xwin, NormalState);
  ASSERT_TRUE(settle([&] { return !IsIconic(h); }));
  EXPECT_EQ(g_sizes, std::vector<WPARAM>{SIZE_RESTORED});
  RECT r{};
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 60);
  EXPECT_EQ(r.right - r.left, 240);
  // The window manager iconifies it on its own (its own minimise button): the program follows.
  XUnmapWindow(dpy_, xwin);
  set_wm_state(xwin, IconicState);
  EXPECT_TRUE(settle([&] { return IsIconic(h) != FALSE; }));
  // Restored by the program (a second start), it is mapped whole again.
  ShowWindow(h, SW_RESTORE);
  EXPECT_TRUE(settle([&] { return geometry_of(dpy_, xwin).viewable; }));
  EXPECT_FALSE(IsIconic(h));
  DestroyWindow(h);
}

// Mouse and key events as the server sends them to the program's X window, at root coordinates.
void send_button(Display* dpy, Window win, int type, POINT root, unsigned state) {
  XEvent ev{};
  ev.xbutton.type = type;
  ev.xbutton.display = dpy;
  ev.xbutton.window = win;
  ev.xbutton.root = DefaultRootWindow(dpy);
  ev.xbutton.same_screen = True;
  ev.xbutton.button = Button1;
  ev.xbutton.state = state;
  ev.xbutton.x_root = root.x;
  ev.xbutton.y_root = root.y;
  XSendEvent(dpy, win, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &ev);
}

void send_motion(Display* dpy, Window win, POINT root) {
  XEvent ev{};
  ev.xmotion.type = MotionNotify;
  ev.xmotion.display = dpy;
  ev.xmotion.window = win;
  ev.xmotion.root = DefaultRootWindow(dpy);
  ev.xmotion.same_screen = True;
  ev.xmotion.state = Button1Mask;
  ev.xmotion.x_root = root.x;
  ev.xmotion.y_root = root.y;
  XSendEvent(dpy, win, True, PointerMotionMask, &ev);
}

void send_key_press(Display* dpy, Window win, KeySym sym) {
  for (int type : {KeyPress, KeyRelease}) {
    XEvent ev{};
    ev.xkey.type = type;
    ev.xkey.display = dpy;
    ev.xkey.window = win;
    ev.xkey.root = DefaultRootWindow(dpy);
    ev.xkey.same_screen = True;
    ev.xkey.keycode = XKeysymToKeycode(dpy, sym);
    XSendEvent(dpy, win, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &ev);
  }
  XFlush(dpy);
}

// A press, two moves and the release, all sent at once: the loop the press starts reads the rest.
void send_drag(Display* dpy, Window win, POINT from, POINT to) {
  send_button(dpy, win, ButtonPress, from, 0);
  send_motion(dpy, win, POINT{(from.x + to.x) / 2, (from.y + to.y) / 2});
  send_motion(dpy, win, to);
  send_button(dpy, win, ButtonRelease, to, Button1Mask);
  XFlush(dpy);
}

// Ends a modal loop that waits longer than a test would for input from the server.
struct LoopGuard {
  Display* dpy;
  int idle_calls = 0;
  static void idle(HWND, UINT, void* context) {
    auto& g = *static_cast<LoopGuard*>(context);
    XSync(g.dpy, False);
    if (++g.idle_calls == 2000) ptest_inject_key_press(VK_ESCAPE);
    if (g.idle_calls == 2001) ptest_inject_mouse_button(PTEST_BUTTON_LEFT, FALSE, 0, 0);
  }
};

LRESULT CALLBACK plain_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

HWND make_child_with_caption(HWND parent) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = plain_proc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
  wc.lpszClassName = "X11WmTestChild";
  RegisterClassA(&wc);
  return CreateWindowExA(0, "X11WmTestChild", "child", WS_CHILD | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 20, 20, 150, 90,
                         parent, nullptr, nullptr, nullptr);
}

RECT rect_in_parent(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

TEST_F(WindowManagerX11, ACaptionDragMovesTheWindowAndAChildInItWithAndWithoutAWindowManager) {
  for (bool manager : {false, true}) {
    SCOPED_TRACE(manager ? "with a window manager" : "without a window manager");
    if (manager) become_window_manager();
    HWND h = make_window("X11 wm drag", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, nullptr, RECT{60, 50, 460, 350});
    HWND child = make_child_with_caption(h);
    Window xwin = 0;
    ASSERT_TRUE(
        settle([&] { return (xwin = xvfb::find_x_window(dpy_, "X11 wm drag")) && geometry_of(dpy_, xwin).viewable; }));
    LoopGuard guard{dpy_};
    ptest_set_modal_idle_proc(LoopGuard::idle, &guard);
    // The child's caption, 30 pixels right and 20 down.
    RECT cr{};
    GetWindowRect(child, &cr);
    const RECT child_before = rect_in_parent(child);
    const POINT grab{cr.left + 40, cr.top + GetSystemMetrics(SM_CYDLGFRAME) + 5};
    ASSERT_EQ(SendMessageA(child, WM_NCHITTEST, 0, MAKELPARAM(grab.x, grab.y)), HTCAPTION);
    send_drag(dpy_, xwin, grab, POINT{grab.x + 30, grab.y + 20});
    RECT child_after{};
    EXPECT_TRUE(settle([&] {
      child_after = rect_in_parent(child);
      return child_after.left != child_before.left;
    }));
    EXPECT_EQ(child_after.left - child_before.left, 30);
    EXPECT_EQ(child_after.top - child_before.top, 20);
    EXPECT_EQ(GetCapture(), nullptr);
    // The window's own caption, 50 pixels right and 40 down: the X window follows.
    ptest_advance_clock(2000);  // not a double click
    const POINT top_grab{60 + 200, 50 + GetSystemMetrics(SM_CYFRAME) + 5};
    ASSERT_EQ(SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(top_grab.x, top_grab.y)), HTCAPTION);
    send_drag(dpy_, xwin, top_grab, POINT{top_grab.x + 50, top_grab.y + 40});
    Geometry g;
    EXPECT_TRUE(settle([&] {
      g = geometry_of(dpy_, xwin);
      return g.x == 110 && g.y == 90;
    })) << g.x
        << "," << g.y;
    RECT wr{};
    GetWindowRect(h, &wr);
    EXPECT_EQ(wr.left, 110);
    EXPECT_EQ(wr.top, 90);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_LT(guard.idle_calls, 2000);
    ptest_set_modal_idle_proc(nullptr, nullptr);
    DestroyWindow(h);
    settle([] { return false; });
  }
}

TEST_F(WindowManagerX11, TheWindowMenusMoveMovesTheWindowByKeysWithAndWithoutAWindowManager) {
  for (bool manager : {false, true}) {
    SCOPED_TRACE(manager ? "with a window manager" : "without a window manager");
    if (manager) become_window_manager();
    HWND h = make_window("X11 wm keys", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, nullptr, RECT{60, 50, 300, 210});
    Window xwin = 0;
    ASSERT_TRUE(
        settle([&] { return (xwin = xvfb::find_x_window(dpy_, "X11 wm keys")) && geometry_of(dpy_, xwin).viewable; }));
    SetFocus(h);
    ASSERT_EQ(GetFocus(), h);
    // The keys come from the server while the loop runs, one each time it waits.
    struct Keys {
      std::function<void()> window_manager;
      Display* dpy;
      Window xwin;
      std::vector<KeySym> keys;
      size_t next = 0;
      int idle_calls = 0;
    } keys{[this] { run_window_manager(); }, dpy_, xwin, {XK_Right, XK_Right, XK_Down, XK_Return}};
    ptest_set_modal_idle_proc(
        [](HWND, UINT, void* context) {
          auto& k = *static_cast<Keys*>(context);
          k.window_manager();
          if (++k.idle_calls % 20 == 0 && k.next < k.keys.size()) send_key_press(k.dpy, k.xwin, k.keys[k.next++]);
          if (k.idle_calls > 4000) ptest_inject_key_press(VK_ESCAPE);
        },
        &keys);
    SendMessageA(h, WM_SYSCOMMAND, SC_MOVE, 0);
    ptest_set_modal_idle_proc(nullptr, nullptr);
    EXPECT_EQ(keys.next, keys.keys.size());
    EXPECT_LE(keys.idle_calls, 4000);
    Geometry g;
    EXPECT_TRUE(settle([&] {
      g = geometry_of(dpy_, xwin);
      return g.x == 76 && g.y == 58;
    })) << g.x
        << "," << g.y;
    RECT wr{};
    GetWindowRect(h, &wr);
    EXPECT_EQ(wr.left, 76);
    EXPECT_EQ(wr.top, 58);
    EXPECT_EQ(GetCapture(), nullptr);
    DestroyWindow(h);
    settle([] { return false; });
  }
}

TEST_F(WindowManagerX11, WithoutAWindowManagerTheStripsButtonsRestoreMaximiseAndClose) {
  struct Case {
    const char* name;
    LRESULT hit;
    bool restored, maximized, closed;
  };
  const Case cases[] = {{"restore", HTMINBUTTON, true, false, false},
                        {"maximise", HTMAXBUTTON, false, true, false},
                        {"close", HTCLOSE, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND h = make_window("X11 wm strip buttons", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, nullptr);
    Window xwin = 0;
    ASSERT_TRUE(settle([&] { return (xwin = xvfb::find_x_window(dpy_, "X11 wm strip buttons")) != 0; }));
    ShowWindow(h, SW_MINIMIZE);
    const int cy = GetSystemMetrics(SM_CYMINIMIZED);
    ASSERT_TRUE(settle([&] {
      Geometry g = geometry_of(dpy_, xwin);
      return g.x == 0 && g.y == 600 - cy;
    }));
    // The button's middle, where the strip hit-tests it.
    POINT p{-1, -1};
    RECT r{};
    GetWindowRect(h, &r);
    for (int x = r.left; x < r.right && p.x < 0; ++x)
      if (SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(x, r.top + cy / 2)) == c.hit)
        p = POINT{x + (GetSystemMetrics(SM_CXSIZE) - 2) / 2, r.top + cy / 2};
    ASSERT_GE(p.x, 0);
    ptest_advance_clock(2000);  // not a double click
    send_button(dpy_, xwin, ButtonPress, p, 0);
    send_button(dpy_, xwin, ButtonRelease, p, Button1Mask);
    XFlush(dpy_);
    EXPECT_TRUE(settle([&] { return !IsWindow(h) || !IsIconic(h); }));
    EXPECT_EQ(!IsWindow(h), c.closed);
    if (c.closed) {
      EXPECT_TRUE(settle([&] { return xvfb::find_x_window(dpy_, "X11 wm strip buttons") == 0; }));
      continue;
    }
    EXPECT_EQ(IsZoomed(h) != FALSE, c.maximized);
    Geometry g;
    const bool placed = settle([&] {
      g = geometry_of(dpy_, xwin);
      return c.restored ? g.x == 60 && g.y == 50 && g.width == 240 && g.height == 160 : g.width >= 800u;
    });
    EXPECT_TRUE(placed) << g.x << "," << g.y << " " << g.width << "x" << g.height;
    DestroyWindow(h);
    settle([] { return false; });
  }
}

}  // namespace
