// Presses, repeats and releases of the X keyboard, and the key state when the keyboard comes
// back, against a private Xvfb server; skipped where Xvfb is not installed. Real keys go in
// through the server's test extension (as the user's keyboard would), sent keys with XSendEvent
// (as some tools and on-screen keyboards type).
#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <vector>

#include "platform/testing.h"
#include "windows.h"
#include "x11_test_support.h"

namespace {

constexpr int kRounds = 50;
// The server's auto-repeat runs on its own clock: enough rounds for many repeats at kRepeatMs.
constexpr int kRepeatRounds = 20000;
constexpr unsigned kRepeatMs = 5;
constexpr LPARAM kPreviousDown = LPARAM(1) << 30;

struct Logged {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<Logged> g_log;

LRESULT CALLBACK logging_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR: g_log.push_back(Logged{msg, wParam, lParam}); break;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

std::vector<Logged> logged(UINT message) {
  std::vector<Logged> out;
  for (const Logged& l : g_log)
    if (l.message == message) out.push_back(l);
  return out;
}

class KeysX11 : public xvfb::X11Test {
 protected:
  void SetUp() override {
    X11Test::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(dpy_, &event_base, &error_base, &major, &minor));
    WNDCLASSA wc{};
    wc.lpfnWndProc = logging_proc;
    wc.lpszClassName = "X11KeysTestWindow";
    RegisterClassA(&wc);
    hwnd_ = CreateWindowExA(0, "X11KeysTestWindow", "X11 keys test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 50, 240, 160,
                            nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd_, nullptr);
    // Another program's window, where the keyboard goes meanwhile.
    other_ = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 400, 300, 100, 100, 0, 0, 0);
    XSelectInput(dpy_, other_, KeyPressMask | KeyReleaseMask | StructureNotifyMask);
    XMapWindow(dpy_, other_);
    ASSERT_TRUE(settle([&] { return (xwin_ = xvfb::find_x_window(dpy_, "X11 keys test")) && x_focus() == xwin_; }));
    g_log.clear();
  }
  void TearDown() override {
    if (hwnd_) DestroyWindow(hwnd_);
    g_log.clear();
    X11Test::TearDown();
  }

  template <class Done>
  bool settle(Done&& done, int rounds = kRounds) {
    return settle_rounds(
        rounds, [] {}, done);
  }

  // One round: the program reads what the server sent it so far.
  void catch_up() {
    XSync(dpy_, False);
    ptest_sync_display();
    ptest_pump_messages();
  }

  KeyCode code(KeySym sym) { return XKeysymToKeycode(dpy_, sym); }
  // A key of the server's keyboard: it goes to the window with the X focus.
  void real_key(KeySym sym, bool down) {
    XTestFakeKeyEvent(dpy_, code(sym), down ? True : False, CurrentTime);
    XSync(dpy_, False);
  }
  // A key another program sends to one window.
  void sent_key(Window to, KeySym sym, bool down, unsigned state = 0) {
    XEvent ev{};
    ev.xkey.type = down ? KeyPress : KeyRelease;
    ev.xkey.display = dpy_;
    ev.xkey.window = to;
    ev.xkey.root = DefaultRootWindow(dpy_);
    ev.xkey.same_screen = True;
    ev.xkey.state = state;
    ev.xkey.keycode = code(sym);
    XSendEvent(dpy_, to, True, down ? KeyPressMask : KeyReleaseMask, &ev);
    XSync(dpy_, False);
  }
  // The keyboard goes to the other program's window and comes back, as the user or a window
  // manager moves it.
  void focus_other() {
    XSetInputFocus(dpy_, other_, RevertToParent, CurrentTime);
    ASSERT_TRUE(settle([&] { return x_focus() == other_ && GetActiveWindow() == nullptr; }));
  }
  void focus_back() {
    XSetInputFocus(dpy_, xwin_, RevertToParent, CurrentTime);
    ASSERT_TRUE(settle([&] { return x_focus() == xwin_ && GetFocus() == hwnd_; }));
  }

  HWND hwnd_{};
  Window xwin_ = 0;
  Window other_ = 0;
};

// However the release of a key went elsewhere, the key's next press is a new press: it types,
// and its lParam says the key was up before.
TEST_F(KeysX11, AKeyWhoseReleaseWentElsewhereIsANewPressWhenPressedAgain) {
  enum class Away { FocusToAnotherProgram, KeyboardGrab, WindowWentAway, SentToAnotherWindow };
  struct Case {
    const char* name;
    Away away;
  };
  const Case cases[] = {{"the focus went to another program's window", Away::FocusToAnotherProgram},
                        {"another program grabbed the keyboard", Away::KeyboardGrab},
                        {"the window that had the keyboard went away", Away::WindowWentAway},
                        {"a sent release went to another window", Away::SentToAnotherWindow}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_log.clear();
    const bool sent = c.away == Away::SentToAnotherWindow;
    HWND gone{};
    if (c.away == Away::WindowWentAway) {
      gone = CreateWindowExA(0, "X11KeysTestWindow", "X11 keys gone", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 250, 120,
                             80, nullptr, nullptr, nullptr, nullptr);
      ASSERT_TRUE(
          settle([&] { return x_focus() == xvfb::find_x_window(dpy_, "X11 keys gone") && GetFocus() == gone; }));
    }
    if (sent) sent_key(xwin_, XK_s, true);
    else real_key(XK_s, true);
    ASSERT_TRUE(settle([] { return logged(WM_CHAR).size() == 1; }));
    switch (c.away) {
      case Away::FocusToAnotherProgram:
        focus_other();
        real_key(XK_s, false);
        focus_back();
        break;
      case Away::KeyboardGrab:
        ASSERT_EQ(XGrabKeyboard(dpy_, other_, False, GrabModeAsync, GrabModeAsync, CurrentTime), GrabSuccess);
        real_key(XK_s, false);
        XUngrabKeyboard(dpy_, CurrentTime);
        // The keyboard is back before the key is pressed again.
        catch_up();
        break;
      case Away::WindowWentAway:
        // The keyboard falls back to the window under the pointer: another program's.
        XWarpPointer(dpy_, None, other_, 0, 0, 0, 0, 10, 10);
        DestroyWindow(gone);
        catch_up();
        real_key(XK_s, false);
        ASSERT_TRUE(settle([&] { return x_focus() == xwin_ && GetFocus() == hwnd_; }));
        break;
      case Away::SentToAnotherWindow: sent_key(other_, XK_s, false); break;
    }
    if (sent) sent_key(xwin_, XK_s, true);
    else real_key(XK_s, true);
    ASSERT_TRUE(settle([] { return logged(WM_CHAR).size() == 2; }));
    const std::vector<Logged> downs = logged(WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[1].wParam, WPARAM('S'));
    EXPECT_EQ(downs[1].lParam & kPreviousDown, 0) << "the second press came as a repeat";
    EXPECT_EQ(logged(WM_CHAR)[1].wParam, WPARAM('s'));
    if (sent) sent_key(xwin_, XK_s, false);
    else real_key(XK_s, false);
    ASSERT_TRUE(settle([] { return logged(WM_KEYUP).size() == 1; }));
    EXPECT_EQ(GetAsyncKeyState('S'), 0);
  }
}

// A key held down repeats as the server repeats it: presses without releases, each after the
// first with the key down before; its release ends it, and the next press is new.
TEST_F(KeysX11, AHeldKeyRepeatsAsRepeats) {
  XkbSetAutoRepeatRate(dpy_, XkbUseCoreKbd, kRepeatMs, kRepeatMs);
  real_key(XK_a, true);
  ASSERT_TRUE(settle([] { return logged(WM_KEYDOWN).size() >= 3; }, kRepeatRounds));
  real_key(XK_a, false);
  ASSERT_TRUE(settle([] { return logged(WM_KEYUP).size() == 1; }));
  const std::vector<Logged> downs = logged(WM_KEYDOWN);
  EXPECT_EQ(downs[0].lParam & kPreviousDown, 0);
  for (size_t i = 1; i < downs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(downs[i].wParam, WPARAM('A'));
    EXPECT_NE(downs[i].lParam & kPreviousDown, 0);
  }
  EXPECT_EQ(logged(WM_CHAR).size(), downs.size());
  EXPECT_EQ(g_log.back().message, UINT(WM_KEYUP));
  g_log.clear();
  real_key(XK_a, true);
  ASSERT_TRUE(settle([] { return logged(WM_KEYDOWN).size() == 1; }));
  EXPECT_EQ(logged(WM_KEYDOWN)[0].lParam & kPreviousDown, 0);
  real_key(XK_a, false);
}

// Keys released while another program had the keyboard are up once it comes back, in the
// asynchronous state and the thread's, without a message for the releases the window never saw.
TEST_F(KeysX11, TheKeyStateIsBroughtUpToDateWhenTheKeyboardComesBack) {
  real_key(XK_Shift_L, true);
  real_key(XK_s, true);
  ASSERT_TRUE(settle([] { return logged(WM_KEYDOWN).size() == 2; }));
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  EXPECT_NE(GetAsyncKeyState('S'), 0);
  focus_other();
  real_key(XK_s, false);
  real_key(XK_Shift_L, false);
  focus_back();
  EXPECT_EQ(GetAsyncKeyState('S'), 0);
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
  EXPECT_EQ(GetAsyncKeyState(VK_LSHIFT), 0);
  EXPECT_GE(GetKeyState('S'), 0);
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  EXPECT_TRUE(logged(WM_KEYUP).empty());
  // A key still held when the keyboard comes back stays down.
  real_key(XK_Control_L, true);
  ASSERT_TRUE(settle([] { return logged(WM_KEYDOWN).size() == 3; }));
  focus_other();
  focus_back();
  EXPECT_NE(GetAsyncKeyState(VK_CONTROL), 0);
  real_key(XK_Control_L, false);
  ASSERT_TRUE(settle([] { return logged(WM_KEYUP).size() == 1; }));
  EXPECT_EQ(GetAsyncKeyState(VK_CONTROL), 0);
}

// A tool presses a key through the server and sends its release: the server still holds the
// key, so it drops the key's next press, and that key's release is all that comes of it. The
// key types all the same.
TEST_F(KeysX11, APressTheServerDropsAfterASentReleaseStillTypes) {
  real_key(XK_s, true);
  ASSERT_TRUE(settle([] { return logged(WM_CHAR).size() == 1; }));
  sent_key(xwin_, XK_s, false);
  ASSERT_TRUE(settle([] { return logged(WM_KEYUP).size() == 1; }));
  EXPECT_EQ(GetAsyncKeyState('S'), 0);
  g_log.clear();
  real_key(XK_s, true);
  real_key(XK_s, false);
  ASSERT_TRUE(settle([] { return logged(WM_KEYUP).size() == 1; }));
  ASSERT_EQ(logged(WM_KEYDOWN).size(), 1u);
  EXPECT_EQ(logged(WM_KEYDOWN)[0].lParam & kPreviousDown, 0);
  ASSERT_EQ(logged(WM_CHAR).size(), 1u);
  EXPECT_EQ(logged(WM_CHAR)[0].wParam, WPARAM('s'));
  EXPECT_EQ(GetAsyncKeyState('S'), 0);
  // The server no longer holds it: the next press comes as it is.
  g_log.clear();
  real_key(XK_s, true);
  real_key(XK_s, false);
  ASSERT_TRUE(settle([] { return logged(WM_KEYUP).size() == 1; }));
  EXPECT_EQ(logged(WM_CHAR).size(), 1u);
}

}  // namespace
