// How the X11 back end's windows get the keyboard under a window manager: the program asks it
// (_NET_ACTIVE_WINDOW) with the time of the user's last press, its windows carry that time
// (_NET_WM_USER_TIME), and a window standing alone is one the window manager lists. Against a
// private Xvfb server, skipped where Xvfb is not installed; the test's connection plays the
// window manager.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <map>
#include <vector>

#include "platform/testing.h"
#include "windows.h"
#include "x11_test_support.h"

namespace {

constexpr int kRounds = 50;

HWND make_window(const char* title, DWORD style, DWORD ex_style, HWND owner) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  wc.lpszClassName = "X11ActivationTestWindow";
  RegisterClassA(&wc);
  return CreateWindowExA(ex_style, "X11ActivationTestWindow", title, style, 60, 50, 240, 160, owner, nullptr, nullptr,
                         nullptr);
}

struct Request {
  Window window;
  long source, time, current;
};

class ActivationX11 : public xvfb::X11Test {
 protected:
  void SetUp() override {
    X11Test::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Window root = DefaultRootWindow(dpy_);
    XSelectInput(dpy_, root, SubstructureRedirectMask | SubstructureNotifyMask);
    // Its own window, out of sight, as window managers keep one.
    XSetWindowAttributes a{};
    a.override_redirect = True;
    check_ = XCreateWindow(dpy_, root, -10, -10, 1, 1, 0, CopyFromParent, InputOutput, CopyFromParent,
                           CWOverrideRedirect, &a);
    XMapWindow(dpy_, check_);
    XChangeProperty(dpy_, root, atom("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&check_), 1);
    XSetSelectionOwner(dpy_, atom("WM_S0"), check_, CurrentTime);
    XSync(dpy_, False);
  }

  Atom atom(const char* name) { return XInternAtom(dpy_, name, False); }

  // The user time a window carries, 0 for none.
  long user_time(Window win) {
    long time = 0;
    Atom type;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy_, win, atom("_NET_WM_USER_TIME"), 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        data && format == 32 && count == 1)
      time = reinterpret_cast<long*>(data)[0];
    if (data) XFree(data);
    return time;
  }

  bool has_state(Window win, const char* state) {
    Atom type;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(dpy_, win, atom("_NET_WM_STATE"), 0, 32, False, XA_ATOM, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 32) {
      auto* atoms = reinterpret_cast<Atom*>(data);
      found = std::find(atoms, atoms + count, atom(state)) != atoms + count;
    }
    if (data) XFree(data);
    return found;
  }

  // The window manager: maps what the program maps (noting the user time it carries then) and
  // gives the keyboard to the windows the program asks it for.
  void run_window_manager() {
    while (XPending(dpy_)) {
      XEvent ev;
      XNextEvent(dpy_, &ev);
      if (ev.type == MapRequest) {
        Window win = ev.xmaprequest.window;
        time_at_map_[win] = user_time(win);
        XMapWindow(dpy_, win);
        xvfb::set_wm_state(dpy_, win, NormalState);
      } else if (ev.type == ConfigureRequest) {
        xvfb::grant_configure_request(dpy_, ev.xconfigurerequest);
      } else if (ev.type == ClientMessage && ev.xclient.message_type == atom("_NET_ACTIVE_WINDOW")) {
        const Request r{ev.xclient.window, ev.xclient.data.l[0], ev.xclient.data.l[1], ev.xclient.data.l[2]};
        requests_.push_back(r);
        XSetInputFocus(dpy_, r.window, RevertToPointerRoot, Time(r.time));
      }
    }
    XSync(dpy_, False);
  }

  template <class Done>
  bool settle(Done&& done) {
    return settle_rounds(
        kRounds, [this] { run_window_manager(); }, done);
  }

  // Shows the window and waits until the window manager gave it the keyboard.
  Window show_focused(HWND h, const char* title) {
    ShowWindow(h, SW_SHOW);
    Window x = 0;
    EXPECT_TRUE(settle([&] { return (x = xvfb::find_x_window(dpy_, title)) && x_focus() == x; })) << title;
    return x;
  }

  Window check_ = 0;
  std::map<Window, long> time_at_map_;
  std::vector<Request> requests_;
};

// The program's first window, before the user pressed anything in the program (a box at
// start): it asks for the keyboard as the program, at the server's time, and gets it.
TEST_F(ActivationX11, AWindowAsksTheWindowManagerForTheKeyboardAsTheProgramAtTheServersTime) {
  HWND h = make_window("X11 activation first", WS_OVERLAPPEDWINDOW, 0, nullptr);
  Window x = show_focused(h, "X11 activation first");
  ASSERT_FALSE(requests_.empty());
  const Request& r = requests_.back();
  EXPECT_EQ(r.window, x);
  EXPECT_EQ(r.source, 1) << "the request comes from the program";
  EXPECT_NE(r.time, 0) << "the request carries a time";
  EXPECT_EQ(r.current, 0) << "no window of the program had the keyboard";
  EXPECT_EQ(time_at_map_[x], 0) << "no press of the user's to tell of";
  EXPECT_TRUE(settle([&] { return GetActiveWindow() == h; }));
  DestroyWindow(h);
}

// A press gives its time to its window, to the windows mapped after it and to their requests.
TEST_F(ActivationX11, TheUserTimeOfAPressGoesWithTheWindowsAndTheRequestsAfterIt) {
  HWND main = make_window("X11 activation main", WS_OVERLAPPEDWINDOW, 0, nullptr);
  Window xmain = show_focused(main, "X11 activation main");
  XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, XK_a), True, CurrentTime);
  XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, XK_a), False, CurrentTime);
  long pressed = 0;
  ASSERT_TRUE(settle([&] { return (pressed = user_time(xmain)) != 0; }));
  HWND box = make_window("X11 activation box", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, main);
  EnableWindow(main, FALSE);
  Window xbox = show_focused(box, "X11 activation box");
  EXPECT_EQ(time_at_map_[xbox], pressed);
  ASSERT_FALSE(requests_.empty());
  EXPECT_EQ(requests_.back().window, xbox);
  EXPECT_EQ(requests_.back().time, pressed);
  EXPECT_EQ(requests_.back().current, long(xmain));
  EnableWindow(main, TRUE);
  DestroyWindow(box);
  DestroyWindow(main);
}

// The keyboard parked on the window manager's own window belongs to no other program: the
// active window stays active and asks for the keyboard again. On another program's window the
// program is left.
TEST_F(ActivationX11, TheKeyboardOnTheWindowManagersOwnWindowLeavesTheProgramActive) {
  struct Case {
    const char* name;
    bool window_managers;
  };
  const Case cases[] = {{"the window manager's own window", true}, {"another program's window", false}};
  Window other = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 500, 400, 50, 50, 0, 0, 0);
  XMapWindow(dpy_, other);
  run_window_manager();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND h = make_window("X11 activation parked", WS_OVERLAPPEDWINDOW, 0, nullptr);
    Window x = show_focused(h, "X11 activation parked");
    ASSERT_TRUE(settle([&] { return GetActiveWindow() == h; }));
    const size_t asked = requests_.size();
    XSetInputFocus(dpy_, c.window_managers ? check_ : other, RevertToPointerRoot, CurrentTime);
    if (c.window_managers) {
      EXPECT_TRUE(settle([&] { return requests_.size() > asked && x_focus() == x; }));
      EXPECT_EQ(GetActiveWindow(), h);
    } else {
      EXPECT_TRUE(settle([&] { return GetActiveWindow() == nullptr; }));
      EXPECT_EQ(requests_.size(), asked);
    }
    DestroyWindow(h);
  }
}

// An owned window whose owners are all hidden (a box at start, owned by the splash) stands
// alone: it is on the task bar, where the window manager lists the windows it gives the
// keyboard to; tied to a shown owner it is not.
TEST_F(ActivationX11, AnOwnedWindowStandingAloneIsOnTheTaskBar) {
  struct Case {
    const char* name;
    bool owner_shown;
  };
  const Case cases[] = {{"owner hidden", false}, {"owner shown", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND owner = make_window("X11 activation owner", WS_POPUP, 0, nullptr);
    if (c.owner_shown) ShowWindow(owner, SW_SHOWNOACTIVATE);
    HWND box = make_window("X11 activation alone", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, owner);
    Window xbox = show_focused(box, "X11 activation alone");
    EXPECT_EQ(has_state(xbox, "_NET_WM_STATE_SKIP_TASKBAR"), c.owner_shown);
    Window transient = 0;
    EXPECT_EQ(XGetTransientForHint(dpy_, xbox, &transient) != 0, c.owner_shown);
    DestroyWindow(box);
    DestroyWindow(owner);
    settle([] { return false; });
  }
}

}  // namespace
