// The clipboard shared with other X programs through the selection CLIPBOARD, against a private
// Xvfb; skipped where Xvfb is not installed.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "clipboard_test_support.h"
#include "platform/testing.h"
#include "windows.h"
#include "x11_test_support.h"

namespace {

constexpr int kRounds = 100;

using clipboard_test::clipboard_text;
using clipboard_test::put_clipboard_text;

// Another program that owns a selection and answers the requests for it with `offered`, on its
// own thread, while the program under test waits for the answer.
class Answerer {
 public:
  Answerer(Display* dpy, Atom utf8, std::string offered)
      : dpy_(dpy), utf8_(utf8), offered_(std::move(offered)), thread_([this] { run(); }) {}
  ~Answerer() {
    stop_ = true;
    thread_.join();
  }

 private:
  void run() {
    while (!stop_) {
      pollfd fd{ConnectionNumber(dpy_), POLLIN, 0};
      poll(&fd, 1, 20);
      while (XPending(dpy_)) {
        XEvent ev;
        XNextEvent(dpy_, &ev);
        if (ev.type != SelectionRequest) continue;
        XSelectionRequestEvent& req = ev.xselectionrequest;
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = req.requestor;
        reply.xselection.selection = req.selection;
        reply.xselection.target = req.target;
        reply.xselection.time = req.time;
        reply.xselection.property = None;
        if (req.target == utf8_) {
          XChangeProperty(dpy_, req.requestor, req.property, utf8_, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(offered_.data()), int(offered_.size()));
          reply.xselection.property = req.property;
        }
        XSendEvent(dpy_, req.requestor, False, NoEventMask, &reply);
        XFlush(dpy_);
      }
    }
  }

  Display* dpy_;
  Atom utf8_;
  std::string offered_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The test's connection (`dpy_`) is the other program that reads and writes the selections.
class ClipboardX11 : public xvfb::X11Test {
 protected:
  ClipboardX11() : X11Test("640x480x24") {}
  void SetUp() override {
    X11Test::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    other_window_ = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 1, 1, 0, 0, 0);
    clipboard_ = XInternAtom(dpy_, "CLIPBOARD", False);
    utf8_ = XInternAtom(dpy_, "UTF8_STRING", False);
    property_ = XInternAtom(dpy_, "TEST_PROPERTY", False);
  }
  // What another program gets when it asks for the clipboard (or another selection) as `target`.
  std::optional<std::string> other_reads(Atom target, Atom selection = None) {
    XConvertSelection(dpy_, selection == None ? clipboard_ : selection, target, property_, other_window_, CurrentTime);
    XFlush(dpy_);
    for (int i = 0; i < kRounds; ++i) {
      ptest_sync_display();
      ptest_pump_messages();
      XSync(dpy_, False);
      XEvent ev;
      if (!XCheckTypedWindowEvent(dpy_, other_window_, SelectionNotify, &ev)) continue;
      if (ev.xselection.property == None) return std::nullopt;
      Atom type;
      int format;
      unsigned long count, after;
      unsigned char* data = nullptr;
      XGetWindowProperty(dpy_, other_window_, property_, 0, 1 << 20, True, AnyPropertyType, &type, &format, &count,
                         &after, &data);
      std::string s(reinterpret_cast<char*>(data), count);
      XFree(data);
      return s;
    }
    return std::nullopt;
  }

  Window other_window_ = 0;
  Atom clipboard_ = 0, utf8_ = 0, property_ = 0;
};

}  // namespace

TEST_F(ClipboardX11, TextPutHereIsOfferedToOtherPrograms) {
  HWND owner = CreateWindowExA(0, "EDIT", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 40, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(put_clipboard_text("caf\xC3\xA9 \xE2\x82\xAC", owner));
  ptest_sync_display();
  ptest_pump_messages();
  EXPECT_NE(XGetSelectionOwner(dpy_, clipboard_), Window(None));
  EXPECT_EQ(other_reads(utf8_), "caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(other_reads(XA_STRING), "caf\xE9 ?");  // Latin-1, the euro sign beyond it
  EXPECT_EQ(other_reads(XInternAtom(dpy_, "IMAGE/PNG", False)), std::nullopt);
  // Another program taking the selection empties ours and tells the owner.
  XSetSelectionOwner(dpy_, clipboard_, other_window_, CurrentTime);
  XSync(dpy_, False);
  for (int i = 0; i < 5; ++i) {
    ptest_sync_display();
    ptest_pump_messages();
  }
  EXPECT_EQ(GetClipboardOwner(), nullptr);
  DestroyWindow(owner);
}

TEST_F(ClipboardX11, TextOfAnotherProgramIsReadOnDemand) {
  const std::string offered = "from another program \xC3\xBC";
  XSetSelectionOwner(dpy_, clipboard_, other_window_, CurrentTime);
  XSync(dpy_, False);
  // The other program answers requests on its own thread while ours waits for the answer.
  Answerer answerer(dpy_, utf8_, offered);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_EQ(clipboard_text(), offered);
  // An edit pastes it.
  HWND edit = CreateWindowExA(0, "EDIT", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 40, nullptr, nullptr, nullptr, nullptr);
  SendMessageA(edit, WM_PASTE, 0, 0);
  char text[64] = {};
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_EQ(std::string(text), offered);
  DestroyWindow(edit);
}

TEST_F(ClipboardX11, TextSelectedInAnEditIsTheDesktopsPrimarySelection) {
  HWND edit = CreateWindowExA(0, "EDIT", "pick me", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 160, 60, nullptr, nullptr,
                              nullptr, nullptr);
  SetFocus(edit);
  SendMessageA(edit, EM_SETSEL, 0, 4);
  ptest_sync_display();
  ptest_pump_messages();
  EXPECT_NE(XGetSelectionOwner(dpy_, XA_PRIMARY), Window(None));
  EXPECT_EQ(other_reads(utf8_, XA_PRIMARY), "pick");
  // The clipboard is not touched by a selection.
  EXPECT_EQ(XGetSelectionOwner(dpy_, clipboard_), Window(None));

  // Another program selects text: a middle click pastes that one at the point.
  const std::string offered = "far text";
  XSetSelectionOwner(dpy_, XA_PRIMARY, other_window_, CurrentTime);
  XSync(dpy_, False);
  for (int i = 0; i < 5; ++i) {
    ptest_sync_display();
    ptest_pump_messages();
  }
  Answerer answerer(dpy_, utf8_, offered);
  SendMessageA(edit, EM_SETSEL, 7, 7);
  LRESULT end = SendMessageA(edit, EM_POSFROMCHAR, 6, 0);
  SendMessageA(edit, WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(LOWORD(end) + 30, HIWORD(end) + 3));
  char text[64] = {};
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_EQ(std::string(text), "pick mefar text");
  DestroyWindow(edit);
}
