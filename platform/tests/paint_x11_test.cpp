// The X11 back end against a private Xvfb server; skipped where Xvfb is not installed.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/testing.h"
#include "windows.h"
#include "x11_test_support.h"

namespace {

constexpr COLORREF kClient = RGB(30, 160, 90);
// How many pump-and-sync rounds a test waits for the server to show or deliver something.
constexpr int kRounds = 50;

struct Logged {
  UINT message;
  WPARAM wParam;
};
std::vector<Logged> g_log;

LRESULT CALLBACK logging_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSCHAR:
    case WM_SYSCOMMAND:
    case WM_CLOSE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_MOUSEWHEEL: g_log.push_back(Logged{msg, wParam}); break;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

HWND make_window(const char* title) {
  static HBRUSH brush = CreateSolidBrush(kClient);
  WNDCLASSA wc{};
  wc.lpfnWndProc = logging_proc;
  wc.hbrBackground = brush;
  wc.lpszClassName = "X11TestWindow";
  RegisterClassA(&wc);
  return CreateWindowExA(0, "X11TestWindow", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 50, 240, 160, nullptr,
                         nullptr, nullptr, nullptr);
}

COLORREF root_pixel(Display* dpy, int x, int y) {
  XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return CLR_INVALID;
  unsigned long p = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// Lets the program and the server answer each other until `done` holds.
template <class Done>
bool settle(Display* test_dpy, Done&& done) {
  for (int i = 0; i < kRounds; ++i) {
    XSync(test_dpy, False);
    ptest_sync_display();
    ptest_pump_messages();
    if (done()) return true;
  }
  return false;
}

// A key going down or up as the X server sends it; `state` is the modifiers before the event.
void send_key(Display* dpy, Window win, KeySym sym, bool down, unsigned state) {
  XEvent ev{};
  ev.xkey.type = down ? KeyPress : KeyRelease;
  ev.xkey.display = dpy;
  ev.xkey.window = win;
  ev.xkey.root = DefaultRootWindow(dpy);
  ev.xkey.same_screen = True;
  ev.xkey.state = state;
  ev.xkey.keycode = XKeysymToKeycode(dpy, sym);
  XSendEvent(dpy, win, True, down ? KeyPressMask : KeyReleaseMask, &ev);
  XFlush(dpy);
}

class PaintX11 : public xvfb::X11Test {};

// A window shown and painted while its program is busy (a splash during a long load) is on the
// screen without the message loop running again.
TEST_F(PaintX11, WindowPaintedWhileBusyIsOnTheScreenWithoutPumping) {
  HWND h = make_window("X11 busy window");
  ASSERT_NE(h, nullptr);
  UpdateWindow(h);
  RECT client;
  GetClientRect(h, &client);
  POINT middle{client.right / 2, client.bottom / 2};
  ClientToScreen(h, &middle);
  // The server carries out the program's requests before it answers this round trip, which
  // runs no message loop; the test's own connection is not ordered with the program's.
  ptest_sync_display();
  XSync(dpy_, False);
  EXPECT_EQ(root_pixel(dpy_, middle.x, middle.y), kClient);
  DestroyWindow(h);
}

TEST_F(PaintX11, WindowAppearsAndKeysReachItsProcedure) {
  HWND h = make_window("X11 paint test");
  ASSERT_NE(h, nullptr);
  RECT client;
  GetClientRect(h, &client);
  POINT middle{client.right / 2, client.bottom / 2};
  ClientToScreen(h, &middle);
  Window xwin = 0;
  ASSERT_TRUE(settle(dpy_, [&] {
    xwin = xvfb::find_x_window(dpy_, "X11 paint test");
    return xwin && root_pixel(dpy_, middle.x, middle.y) == kClient;
  }));
  // The frame is ours: the caption's active colour shows at its left end.
  RECT wr;
  GetWindowRect(h, &wr);
  int b = GetSystemMetrics(SM_CXFRAME);
  EXPECT_EQ(root_pixel(dpy_, wr.left + b, wr.top + b + 2), GetSysColor(COLOR_ACTIVECAPTION));

  ASSERT_EQ(GetFocus(), h);
  g_log.clear();
  send_key(dpy_, xwin, XK_a, true, 0);
  send_key(dpy_, xwin, XK_a, false, 0);
  send_key(dpy_, xwin, XK_Shift_L, true, 0);
  send_key(dpy_, xwin, XK_a, true, ShiftMask);
  send_key(dpy_, xwin, XK_a, false, ShiftMask);
  send_key(dpy_, xwin, XK_Shift_L, false, ShiftMask);
  // Alt held down, as the state of the key's event says, though its own press never came.
  send_key(dpy_, xwin, XK_x, true, Mod1Mask);
  ASSERT_TRUE(settle(dpy_, [] { return g_log.size() >= 12; }));
  std::vector<std::pair<UINT, WPARAM>> got;
  for (auto& l : g_log) got.emplace_back(l.message, l.wParam);
  std::vector<std::pair<UINT, WPARAM>> want = {
      {WM_KEYDOWN, 'A'},        {WM_CHAR, 'a'},       {WM_KEYUP, 'A'},   {WM_KEYDOWN, VK_SHIFT},
      {WM_KEYDOWN, 'A'},        {WM_CHAR, 'A'},       {WM_KEYUP, 'A'},   {WM_KEYUP, VK_SHIFT},
      {WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, 'X'}, {WM_SYSCHAR, 'x'}, {WM_SYSCOMMAND, SC_KEYMENU}};
  EXPECT_EQ(got, want);

  // Buttons and the wheel, at root coordinates inside the client area.
  g_log.clear();
  for (unsigned button : {Button1, Button3, Button4}) {
    XEvent ev{};
    ev.xbutton.display = dpy_;
    ev.xbutton.window = xwin;
    ev.xbutton.root = DefaultRootWindow(dpy_);
    ev.xbutton.same_screen = True;
    ev.xbutton.button = button;
    ev.xbutton.x_root = middle.x;
    ev.xbutton.y_root = middle.y;
    ev.xbutton.type = ButtonPress;
    XSendEvent(dpy_, xwin, True, ButtonPressMask, &ev);
    if (button == Button1) {
      ev.xbutton.type = ButtonRelease;
      XSendEvent(dpy_, xwin, True, ButtonReleaseMask, &ev);
    }
  }
  XFlush(dpy_);
  ASSERT_TRUE(settle(dpy_, [] { return g_log.size() >= 4; }));
  ASSERT_EQ(g_log.size(), 4u);
  EXPECT_EQ(g_log[0].message, UINT(WM_LBUTTONDOWN));
  EXPECT_EQ(g_log[1].message, UINT(WM_LBUTTONUP));
  EXPECT_EQ(g_log[2].message, UINT(WM_RBUTTONDOWN));
  EXPECT_EQ(g_log[3].message, UINT(WM_MOUSEWHEEL));
  EXPECT_EQ(short(HIWORD(g_log[3].wParam)), WHEEL_DELTA);

  // The close box of the window manager asks the window to close.
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = xwin;
  close.xclient.message_type = XInternAtom(dpy_, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = long(XInternAtom(dpy_, "WM_DELETE_WINDOW", False));
  XSendEvent(dpy_, xwin, False, NoEventMask, &close);
  ASSERT_TRUE(settle(dpy_, [&] { return !IsWindow(h); }));
  EXPECT_TRUE(settle(dpy_, [&] { return xvfb::find_x_window(dpy_, "X11 paint test") == 0; }));
}

TEST_F(PaintX11, MovingTheXWindowMovesTheWindow) {
  HWND h = make_window("X11 move test");
  Window xwin = 0;
  ASSERT_TRUE(settle(dpy_, [&] { return (xwin = xvfb::find_x_window(dpy_, "X11 move test")) != 0; }));
  // What a window manager does when the user drags or sizes the window.
  XMoveResizeWindow(dpy_, xwin, 200, 150, 300, 220);
  RECT wr{};
  ASSERT_TRUE(settle(dpy_, [&] {
    GetWindowRect(h, &wr);
    return wr.left == 200 && wr.top == 150;
  }));
  EXPECT_EQ(wr.right - wr.left, 300);
  EXPECT_EQ(wr.bottom - wr.top, 220);
  RECT client;
  GetClientRect(h, &client);
  POINT far_corner{client.right - 2, client.bottom - 2};
  ClientToScreen(h, &far_corner);
  EXPECT_TRUE(settle(dpy_, [&] { return root_pixel(dpy_, far_corner.x, far_corner.y) == kClient; }));
  DestroyWindow(h);
}

// A 16 x 16 icon: opaque red on its left half, transparent on its right half.
HICON half_red_icon() {
  HDC screen = GetDC(nullptr);
  HBITMAP colour = CreateCompatibleBitmap(screen, 16, 16);
  ReleaseDC(nullptr, screen);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, colour);
  RECT left{0, 0, 8, 16}, right{8, 0, 16, 16};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &left, red);
  FillRect(dc, &right, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  DeleteObject(red);
  SelectObject(dc, old);
  DeleteDC(dc);
  BYTE mask_bits[16 * 2];
  for (int row = 0; row < 16; ++row) {
    mask_bits[row * 2] = 0x00;      // left half: the colour shows
    mask_bits[row * 2 + 1] = 0xFF;  // right half: the background shows
  }
  HBITMAP mask = CreateBitmap(16, 16, 1, 1, mask_bits);
  ICONINFO ii{TRUE, 0, 0, mask, colour};
  HICON icon = CreateIconIndirect(&ii);
  DeleteObject(mask);
  DeleteObject(colour);
  return icon;
}

// The window's icons as the taskbar reads them: width, height, then ARGB pixels, per image.
std::vector<unsigned long> net_wm_icon(Display* dpy, Window win) {
  std::vector<unsigned long> values;
  Atom type;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Atom icon = XInternAtom(dpy, "_NET_WM_ICON", False);
  if (XGetWindowProperty(dpy, win, icon, 0, 1 << 16, False, AnyPropertyType, &type, &format, &count, &after, &data) ==
          Success &&
      data && format == 32) {
    auto* longs = reinterpret_cast<unsigned long*>(data);
    values.assign(longs, longs + count);
  }
  if (data) XFree(data);
  return values;
}

TEST_F(PaintX11, TheWindowsIconsReachTheTaskbar) {
  HWND h = make_window("X11 icon test");
  Window xwin = 0;
  ASSERT_TRUE(settle(dpy_, [&] { return (xwin = xvfb::find_x_window(dpy_, "X11 icon test")) != 0; }));
  EXPECT_TRUE(net_wm_icon(dpy_, xwin).empty());
  HICON icon = half_red_icon();
  ASSERT_NE(icon, nullptr);
  SendMessageA(h, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  std::vector<unsigned long> values;
  ASSERT_TRUE(settle(dpy_, [&] { return !(values = net_wm_icon(dpy_, xwin)).empty(); }));
  // The small icon alone stands for both sizes, 16 and 32.
  ASSERT_EQ(values.size(), 2 + 16u * 16 + 2 + 32u * 32);
  EXPECT_EQ(values[0], 16u);
  EXPECT_EQ(values[1], 16u);
  auto pixel16 = [&](int x, int y) { return values[2 + size_t(y) * 16 + size_t(x)] & 0xFFFFFFFFu; };
  EXPECT_EQ(pixel16(3, 5), 0xFFFF0000u);
  EXPECT_EQ(pixel16(12, 5) >> 24, 0u);
  const size_t big = 2 + 16 * 16;
  EXPECT_EQ(values[big], 32u);
  auto pixel32 = [&](int x, int y) { return values[big + 2 + size_t(y) * 32 + size_t(x)] & 0xFFFFFFFFu; };
  EXPECT_EQ(pixel32(6, 20), 0xFFFF0000u);
  EXPECT_EQ(pixel32(26, 20) >> 24, 0u);

  SendMessageA(h, WM_SETICON, ICON_SMALL, 0);
  EXPECT_TRUE(settle(dpy_, [&] { return net_wm_icon(dpy_, xwin).empty(); }));
  DestroyWindow(h);
  DestroyIcon(icon);
}

// Our window of that title when it has the X input focus, else 0.
Window x_focus_on(Display* dpy, const char* title) {
  Window xwin = xvfb::find_x_window(dpy, title);
  Window focus = 0;
  int revert = 0;
  if (xwin) XGetInputFocus(dpy, &focus, &revert);
  return xwin && focus == xwin ? xwin : 0;
}

// Another program shows a window and gives it the keyboard.
Window take_x_focus(Display* dpy) {
  Window other = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 400, 300, 100, 80, 0, 0, 0);
  XMapRaised(dpy, other);
  XSync(dpy, False);
  XSetInputFocus(dpy, other, RevertToParent, CurrentTime);
  XSync(dpy, False);
  return other;
}

// Another program takes the keyboard: it keeps it, and this program's window is no longer active.
TEST_F(PaintX11, AnotherProgramTakingTheKeyboardKeepsIt) {
  HWND h = make_window("X11 focus test");
  Window xwin = 0;
  ASSERT_TRUE(settle(dpy_, [&] { return (xwin = x_focus_on(dpy_, "X11 focus test")) != 0; }));
  Window other = take_x_focus(dpy_);
  EXPECT_TRUE(settle(dpy_, [&] { return GetActiveWindow() == nullptr; }));
  for (int i = 0; i < 5; ++i) settle(dpy_, [] { return false; });
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(dpy_, &focus, &revert);
  EXPECT_EQ(focus, other);
  XDestroyWindow(dpy_, other);
  DestroyWindow(h);
}

// Another program takes the keyboard, and before this one has heard of it, it brings its
// window forward again (a second start handing over a page): the keyboard comes back.
TEST_F(PaintX11, BringingTheActiveWindowForwardTakesTheKeyboardBack) {
  HWND h = make_window("X11 refocus test");
  Window xwin = 0;
  ASSERT_TRUE(settle(dpy_, [&] { return (xwin = x_focus_on(dpy_, "X11 refocus test")) != 0; }));
  ASSERT_EQ(GetActiveWindow(), h);
  Window other = take_x_focus(dpy_);
  SetForegroundWindow(h);  // nothing pumped yet: the window still counts as active here
  Window focus = 0;
  int revert = 0;
  EXPECT_TRUE(settle(dpy_,
                     [&] {
                       XGetInputFocus(dpy_, &focus, &revert);
                       return focus == xwin && GetActiveWindow() == h;
                     }))
      << "the X focus is on " << focus;
  g_log.clear();
  send_key(dpy_, xwin, XK_b, true, 0);
  send_key(dpy_, xwin, XK_b, false, 0);
  EXPECT_TRUE(settle(dpy_, [&] {
    return std::any_of(g_log.begin(), g_log.end(), [](const Logged& l) { return l.message == WM_KEYDOWN; });
  }));
  XDestroyWindow(dpy_, other);
  DestroyWindow(h);
}

TEST_F(PaintX11, LostConnectionEndsTheMessageLoop) {
  HWND h = make_window("X11 lost test");
  ASSERT_TRUE(settle(dpy_, [&] { return xvfb::find_x_window(dpy_, "X11 lost test") != 0; }));
  XCloseDisplay(dpy_);
  dpy_ = nullptr;
  server_->stop();
  alarm(60);  // a hang fails the test instead of stalling the suite
  MSG msg;
  BOOL got;
  while ((got = GetMessageA(&msg, nullptr, 0, 0)) > 0) DispatchMessageA(&msg);
  alarm(0);
  EXPECT_EQ(got, FALSE);
  EXPECT_EQ(msg.message, UINT(WM_QUIT));
  // The program goes on without a display.
  EXPECT_TRUE(IsWindow(h));
  EXPECT_TRUE(DestroyWindow(h));
}

}  // namespace

namespace {

int g_leaves = 0;

// Asks to hear when the cursor leaves, each time it moves in, as hot tracking does.
LRESULT CALLBACK tracking_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_MOUSEMOVE) {
    TRACKMOUSEEVENT request{sizeof(TRACKMOUSEEVENT), TME_LEAVE, hwnd, 0};
    TrackMouseEvent(&request);
  } else if (msg == WM_MOUSELEAVE) {
    ++g_leaves;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST_F(PaintX11, ThePointerLeavingForTheDesktopEndsATrackedWindowsHover) {
  static HBRUSH brush = CreateSolidBrush(kClient);
  WNDCLASSA wc{};
  wc.lpfnWndProc = tracking_proc;
  wc.hbrBackground = brush;
  wc.lpszClassName = "X11TrackingWindow";
  RegisterClassA(&wc);
  HWND h = CreateWindowExA(0, "X11TrackingWindow", "X11 leave test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 50, 240, 160,
                           nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  RECT client;
  GetClientRect(h, &client);
  POINT middle{client.right / 2, client.bottom / 2};
  ClientToScreen(h, &middle);
  ASSERT_TRUE(settle(dpy_, [&] { return root_pixel(dpy_, middle.x, middle.y) == kClient; }));
  g_leaves = 0;
  XWarpPointer(dpy_, None, DefaultRootWindow(dpy_), 0, 0, 0, 0, middle.x, middle.y);
  ASSERT_TRUE(settle(dpy_, [&] {
    TRACKMOUSEEVENT query{sizeof(TRACKMOUSEEVENT), TME_QUERY, nullptr, 0};
    return TrackMouseEvent(&query) && query.hwndTrack == h;
  })) << "the motion inside came and asked";
  EXPECT_EQ(g_leaves, 0);
  XWarpPointer(dpy_, None, DefaultRootWindow(dpy_), 0, 0, 0, 0, 700, 500);
  EXPECT_TRUE(settle(dpy_, [] { return g_leaves == 1; }));
  DestroyWindow(h);
}

}  // namespace

// A window of this program that had the keyboard hides just as another one of it comes up (the
// splash stepping aside for a message box at start-up): the X focus falls back to the root, and
// without a window manager nobody else gives it on. The new window keeps the activation and
// takes the keyboard.
TEST_F(PaintX11, TheKeyboardOfAHiddenWindowGoesToTheProgramsNewActiveWindow) {
  HWND first = make_window("X11 first window");
  ASSERT_TRUE(settle(dpy_, [&] { return x_focus_on(dpy_, "X11 first window") != 0; }));
  HWND second = make_window("X11 second window");
  ASSERT_EQ(GetActiveWindow(), second);
  ShowWindow(first, SW_HIDE);
  Window xwin = 0;
  EXPECT_TRUE(
      settle(dpy_, [&] { return (xwin = x_focus_on(dpy_, "X11 second window")) != 0 && GetActiveWindow() == second; }))
      << "active window " << GetActiveWindow();
  ASSERT_NE(xwin, 0u);
  g_log.clear();
  send_key(dpy_, xwin, XK_b, true, 0);
  send_key(dpy_, xwin, XK_b, false, 0);
  EXPECT_TRUE(settle(dpy_, [&] {
    return std::any_of(g_log.begin(), g_log.end(), [](const Logged& l) { return l.message == WM_KEYDOWN; });
  }));
  DestroyWindow(second);
  DestroyWindow(first);
}
