// How the X11 back end's windows stand before a window manager: owned and modal windows, the
// task bar, and minimising; against a private Xvfb server, skipped where Xvfb is not installed.
// "With a window manager" tests play one on the test's own connection: it holds WM_S0, takes
// the map requests and iconify requests of the program's windows and answers in WM_STATE.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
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

  void set_wm_state(Window win, long state) {
    long data[2] = {state, 0};
    Atom wm_state = XInternAtom(dpy_, "WM_STATE", False);
    XChangeProperty(dpy_, win, wm_state, wm_state, 32, PropModeReplace, reinterpret_cast<unsigned char*>(data), 2);
  }

  // The window manager's answers to what the program asked of it so far.
  void run_window_manager() {
    while (wm_ && XPending(dpy_)) {
      XEvent ev;
      XNextEvent(dpy_, &ev);
      if (ev.type == MapRequest) {
        XMapWindow(dpy_, ev.xmaprequest.window);
        set_wm_state(ev.xmaprequest.window, NormalState);
      } else if (ev.type == ConfigureRequest) {
        XWindowChanges c{};
        c.x = ev.xconfigurerequest.x;
        c.y = ev.xconfigurerequest.y;
        c.width = ev.xconfigurerequest.width;
        c.height = ev.xconfigurerequest.height;
        XConfigureWindow(dpy_, ev.xconfigurerequest.window,
                         unsigned(ev.xconfigurerequest.value_mask & (CWX | CWY | CWWidth | CWHeight)), &c);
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
    for (int i = 0; i < kRounds; ++i) {
      XSync(dpy_, False);
      run_window_manager();
      ptest_sync_display();
      ptest_pump_messages();
      run_window_manager();
      if (done()) return true;
    }
    return false;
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

}  // namespace
