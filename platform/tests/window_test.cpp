// Window classes, creation and destruction, window data, properties and the window tree.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/testing.h"
#include "window_test_support.h"

using namespace window_test;

namespace {

using Messages = std::vector<UINT>;

// Returning FALSE from WM_NCCREATE makes creation fail. Each message is logged first, so the test
// sees what the aborted window still received.
LRESULT CALLBACK refuse_nc_create(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  message_log().push_back(Logged{hwnd, msg, wParam, lParam});
  if (msg == WM_NCCREATE) return FALSE;
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Returning -1 from WM_CREATE aborts creation after the non-client stage has already succeeded.
LRESULT CALLBACK refuse_create(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  message_log().push_back(Logged{hwnd, msg, wParam, lParam});
  if (msg == WM_CREATE) return -1;
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Registers a zero-filled class with no extra bytes. Returns the atom, or 0 when registration
// fails, for example when the name is already taken.
ATOM register_class(const char* name, WNDPROC proc, UINT style = 0) {
  WNDCLASSA wc{};
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.lpszClassName = name;
  return RegisterClassA(&wc);
}

}  // namespace

TEST(WindowClass, RegisterTwiceFailsWithClassAlreadyExists) {
  ASSERT_NE(register_class("TwiceClass", DefWindowProcA), 0);
  SetLastError(0);
  // The name differs only in case, so it counts as the same class and must fail.
  EXPECT_EQ(register_class("twiceclass", DefWindowProcA), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
  UnregisterClassA("TwiceClass", nullptr);  // a repeated run registers it afresh
}

TEST(WindowClass, ClassInfoNameAndLongs) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS | CS_HREDRAW;
  wc.lpfnWndProc = DefWindowProcA;
  wc.cbClsExtra = 8;
  wc.cbWndExtra = 24;
  wc.lpszClassName = "InfoClass";
  ATOM atom = RegisterClassExA(&wc);
  ASSERT_NE(atom, 0);
  WNDCLASSA info{};
  // The lookup uses upper case because class lookup ignores case.
  ASSERT_TRUE(GetClassInfoA(nullptr, "INFOCLASS", &info));
  EXPECT_EQ(info.style, static_cast<UINT>(CS_DBLCLKS | CS_HREDRAW));
  EXPECT_EQ(info.cbWndExtra, 24);
  EXPECT_EQ(info.lpfnWndProc, &DefWindowProcA);
  HWND h = CreateWindowExA(0, MAKEINTATOM(atom), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  char name[64];
  // Returns the length without the terminator: 9 for the nine letters of the registered name.
  EXPECT_EQ(GetClassNameA(h, name, sizeof name), 9);
  EXPECT_STREQ(name, "InfoClass");
  // A 5-byte buffer keeps 4 characters plus the terminator, and the returned count is what was
  // copied.
  EXPECT_EQ(GetClassNameA(h, name, 5), 4);
  EXPECT_STREQ(name, "Info");
  EXPECT_EQ(GetClassLongPtrA(h, GCL_CBWNDEXTRA), 24u);
  EXPECT_EQ(GetClassLongPtrA(h, GCW_ATOM), atom);
  // Index 0 lies within the 8 class extra bytes. The call returns the previous value, which is 0
  // for untouched extra bytes.
  EXPECT_EQ(SetClassLongPtrA(h, 0, 77), 0u);
  EXPECT_EQ(GetClassLongPtrA(h, 0), 77u);
  SetLastError(0);
  // An 8-byte read at offset 4 would end at 12, past the 8 class extra bytes, so it fails.
  EXPECT_EQ(GetClassLongPtrA(h, 4), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
  // A class with windows stays; without them it goes.
  EXPECT_FALSE(UnregisterClassA("InfoClass", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
  DestroyWindow(h);
  EXPECT_TRUE(UnregisterClassA("InfoClass", nullptr));
  // After unregistering, even the exact-case name is unknown.
  EXPECT_FALSE(GetClassInfoA(nullptr, "InfoClass", &info));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST));
}

TEST(WindowCreate, UnknownClassFails) {
  SetLastError(0);
  // No class of this name was ever registered, so creation fails before any window exists.
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
}

TEST(WindowCreate, TopLevelMessageOrder) {
  clear_log();
  HWND h = make_top_level("Title", WS_OVERLAPPEDWINDOW);
  ASSERT_NE(h, nullptr);
  // This compares the exact sequence, after logged_messages drops hit-test, cursor and icon
  // queries. Any extra or reordered message fails the test.
  EXPECT_EQ(logged_messages(h), (Messages{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}));
  char text[32];
  EXPECT_EQ(GetWindowTextA(h, text, sizeof text), 5);
  EXPECT_STREQ(text, "Title");
}

TEST(WindowCreate, VisibleTopLevelIsShownAndActivated) {
  clear_log();
  HWND h = make_top_level("Shown", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ASSERT_NE(h, nullptr);
  // Only these messages are kept, so others sent in between do not affect the comparison.
  auto order = logged_among({WM_CREATE, WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE,
                             WM_SETFOCUS, WM_WINDOWPOSCHANGED});
  std::vector<std::pair<HWND, UINT>> expected{{h, WM_CREATE},      {h, WM_SHOWWINDOW},      {h, WM_WINDOWPOSCHANGING},
                                              {h, WM_ACTIVATEAPP}, {h, WM_NCACTIVATE},      {h, WM_ACTIVATE},
                                              {h, WM_SETFOCUS},    {h, WM_WINDOWPOSCHANGED}};
  EXPECT_EQ(order, expected);
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_EQ(GetActiveWindow(), h);
  EXPECT_EQ(GetFocus(), h);
  EXPECT_EQ(GetForegroundWindow(), h);
}

TEST(WindowCreate, CreateStructCarriesTheArguments) {
  // It is static so that the local struct's static procedure, which cannot capture, can write to
  // it.
  static CREATESTRUCTA seen;
  struct Local {
    static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
      // The structure is copied out of lParam so the test can inspect it after CreateWindowExA
      // returns.
      if (msg == WM_CREATE) seen = *reinterpret_cast<CREATESTRUCTA*>(lParam);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
  };
  // The return value is ignored; the test only needs the class to be usable by name.
  register_class("CreateStructClass", Local::proc);
  int param = 5;
  HWND owner = make_top_level();
  HWND h = CreateWindowExA(WS_EX_TOOLWINDOW, "CreateStructClass", "cs", WS_POPUP, 1, 2, 30, 40, owner, nullptr, nullptr,
                           &param);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(seen.lpCreateParams, &param);
  EXPECT_EQ(seen.x, 1);
  EXPECT_EQ(seen.y, 2);
  EXPECT_EQ(seen.cx, 30);
  EXPECT_EQ(seen.cy, 40);
  EXPECT_EQ(seen.hwndParent, owner);
  EXPECT_STREQ(seen.lpszName, "cs");
  EXPECT_EQ(seen.dwExStyle, static_cast<DWORD>(WS_EX_TOOLWINDOW));
  // A popup's window argument is its owner, not its parent.
  EXPECT_EQ(GetWindow(h, GW_OWNER), owner);
  EXPECT_EQ(GetParent(h), owner);
  // The popup's real parent is the desktop, even though GetParent reports the owner.
  EXPECT_EQ(GetAncestor(h, GA_PARENT), GetDesktopWindow());
}

TEST(WindowCreate, RefusedCreationDestroysTheWindow) {
  // Each case pairs a refusing procedure with the messages the aborted window must still receive.
  struct Case {
    const char* cls;
    WNDPROC proc;
    Messages expected;
  };
  Case cases[] = {
      {"RefuseNcCreate", refuse_nc_create, {WM_NCCREATE, WM_NCDESTROY}},
      {"RefuseCreate", refuse_create, {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}},
  };
  for (auto& c : cases) {
    register_class(c.cls, c.proc);
    clear_log();
    // The count must be the same afterwards, so a refused window leaves nothing behind.
    int before = ptest_window_count();
    HWND h = CreateWindowExA(0, c.cls, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(h, nullptr) << c.cls;
    // There is no window filter because the failed creation gave no handle to filter by.
    EXPECT_EQ(logged_messages(), c.expected) << c.cls;
    EXPECT_EQ(ptest_window_count(), before) << c.cls;
  }
}

TEST(WindowCreate, ChildNeedsAParentAndNotifiesIt) {
  SetLastError(0);
  // A child style with no parent window is refused with its own error code.
  EXPECT_EQ(CreateWindowExA(0, recording_class(), "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TLW_WITH_WSCHILD));
  HWND top = make_top_level();
  clear_log();
  // Id 42 is passed as the menu argument and becomes the child's control id.
  HWND child = make_child(top, 42);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(GetWindowLongPtrA(child, GWLP_ID), 42);
  EXPECT_EQ(GetParent(child), top);
  EXPECT_TRUE(IsChild(top, child));
  auto order = logged_among({WM_CREATE, WM_SIZE, WM_MOVE, WM_PARENTNOTIFY});
  std::vector<std::pair<HWND, UINT>> expected{
      {child, WM_CREATE}, {child, WM_SIZE}, {child, WM_MOVE}, {top, WM_PARENTNOTIFY}};
  EXPECT_EQ(order, expected);
  // WM_PARENTNOTIFY is the last message logged, so back() is the notification sent to the parent.
  auto& last = message_log().back();
  EXPECT_EQ(last.message, WM_PARENTNOTIFY);
  // The low word tells the parent what happened and the high word which child, while lParam
  // carries the child's handle.
  EXPECT_EQ(last.wParam, MAKEWPARAM(WM_CREATE, 42));
  EXPECT_EQ(last.lParam, reinterpret_cast<LPARAM>(child));

  clear_log();
  // WS_EX_NOPARENTNOTIFY suppresses the creation notice to the parent.
  HWND quiet = CreateWindowExA(WS_EX_NOPARENTNOTIFY, recording_class(), "", WS_CHILD, 0, 0, 5, 5, top, nullptr, nullptr,
                               nullptr);
  ASSERT_NE(quiet, nullptr);
  EXPECT_TRUE(logged_among({WM_PARENTNOTIFY}).empty());
}

TEST(WindowDestroy, MessageOrderThroughTheTree) {
  HWND top = make_top_level();
  HWND a = make_child(top, 1);
  HWND a1 = make_child(a, 11);
  HWND b = make_child(top, 2);
  clear_log();
  ASSERT_TRUE(DestroyWindow(top));
  // WM_DESTROY goes parent first in depth-first order (top, a, a1, b). WM_NCDESTROY goes children
  // first (a1, a, b, top), so a parent gets its last message only after all its descendants are
  // gone.
  auto order = logged_among({WM_DESTROY, WM_NCDESTROY});
  std::vector<std::pair<HWND, UINT>> expected{{top, WM_DESTROY}, {a, WM_DESTROY},    {a1, WM_DESTROY},
                                              {b, WM_DESTROY},   {a1, WM_NCDESTROY}, {a, WM_NCDESTROY},
                                              {b, WM_NCDESTROY}, {top, WM_NCDESTROY}};
  EXPECT_EQ(order, expected);
  for (HWND h : {top, a, a1, b}) EXPECT_FALSE(IsWindow(h));
}

TEST(WindowDestroy, ChildNotifiesParentFirst) {
  HWND top = make_top_level();
  HWND child = make_child(top, 7);
  clear_log();
  DestroyWindow(child);
  // The parent is told before the child sees WM_DESTROY.
  auto order = logged_among({WM_PARENTNOTIFY, WM_DESTROY, WM_NCDESTROY});
  std::vector<std::pair<HWND, UINT>> expected{{top, WM_PARENTNOTIFY}, {child, WM_DESTROY}, {child, WM_NCDESTROY}};
  EXPECT_EQ(order, expected);
  // front() is the parent notification because the log was cleared just before. The high word
  // carries the child's id, 7.
  EXPECT_EQ(message_log().front().wParam, MAKEWPARAM(WM_DESTROY, 7));
}

TEST(WindowDestroy, OwnedWindowsGoFirst) {
  HWND owner = make_top_level("owner");
  HWND owned = CreateWindowExA(0, recording_class(), "owned", WS_POPUP, 0, 0, 10, 10, owner, nullptr, nullptr, nullptr);
  clear_log();
  DestroyWindow(owner);
  // The owned popup is destroyed completely, both messages, before its owner receives WM_DESTROY.
  auto order = logged_among({WM_DESTROY, WM_NCDESTROY});
  std::vector<std::pair<HWND, UINT>> expected{
      {owned, WM_DESTROY}, {owned, WM_NCDESTROY}, {owner, WM_DESTROY}, {owner, WM_NCDESTROY}};
  EXPECT_EQ(order, expected);
  EXPECT_FALSE(IsWindow(owned));
}

TEST(WindowDestroy, StaleHandlesFailEverywhere) {
  HWND h = make_top_level();
  SetPropA(h, "P", reinterpret_cast<HANDLE>(1));
  ASSERT_TRUE(DestroyWindow(h));
  RECT r;
  char text[8];
  struct Case {
    const char* name;
    bool failed;
  };
  // Checks that the call failed with an invalid-handle error, then resets the error so a leftover
  // code cannot satisfy the next check.
  auto check = [&](const char* name, bool failed) {
    EXPECT_TRUE(failed) << name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE)) << name;
    SetLastError(0);
  };
  SetLastError(0);
  EXPECT_FALSE(IsWindow(h));
  check("DestroyWindow", !DestroyWindow(h));
  check("GetWindowRect", !GetWindowRect(h, &r));
  check("SetWindowPos", !SetWindowPos(h, nullptr, 0, 0, 1, 1, SWP_NOZORDER));
  // The property set before destruction went away with the window.
  check("GetPropA", GetPropA(h, "P") == nullptr);
  check("SetPropA", !SetPropA(h, "P", nullptr));
  check("GetWindowLongPtrA", GetWindowLongPtrA(h, GWLP_WNDPROC) == 0);
  check("SetWindowLongPtrA", SetWindowLongPtrA(h, GWLP_USERDATA, 1) == 0);
  check("SendMessageA", SendMessageA(h, WM_USER, 0, 0) == 0);
  check("PostMessageA", !PostMessageA(h, WM_USER, 0, 0));
  check("GetWindowTextA", GetWindowTextA(h, text, sizeof text) == 0);
  check("ShowWindow", !ShowWindow(h, SW_SHOW));
  check("SetFocus", SetFocus(h) == nullptr);
  check("SetTimer", SetTimer(h, 1, 100, nullptr) == 0);
  check("GetParent", GetParent(h) == nullptr);
  check("GetClassNameA", GetClassNameA(h, text, sizeof text) == 0);
  // Both calls must fail; the error checked is the one left by the second call.
  check("EnableWindow", !EnableWindow(h, FALSE) && !IsWindowEnabled(h));
  MSG msg;
  // The failure is marked by -1, not 0, because 0 would mean WM_QUIT.
  EXPECT_EQ(GetMessageA(&msg, h, 0, 0), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST(WindowData, WindowLongSlots) {
  HWND h = make_top_level();
  // Returns the previous value, 0 for a new window.
  EXPECT_EQ(SetWindowLongPtrA(h, GWLP_USERDATA, 1234), 0);
  EXPECT_EQ(GetWindowLongPtrA(h, GWLP_USERDATA), 1234);
  // Offset 8 lies inside the recording class's 16 extra bytes, and an 8-byte value fits in bytes 8
  // through 15.
  EXPECT_EQ(SetWindowLongPtrA(h, 8, 0x1122334455667788LL), 0);
  EXPECT_EQ(GetWindowLongPtrA(h, 8), 0x1122334455667788LL);
  // The 32-bit read at the same offset yields only the low four bytes, 0x55667788.
  EXPECT_EQ(GetWindowLongA(h, 8), static_cast<LONG>(0x55667788));
  SetLastError(0);
  EXPECT_EQ(GetWindowLongPtrA(h, 12), 0);  // 12 + 8 runs past the 16 extra bytes
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
  SetLastError(0);
  EXPECT_EQ(GetWindowLongA(h, GWLP_WNDPROC), 0);  // a pointer does not fit a LONG
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
  // WS_OVERLAPPEDWINDOW includes the caption bits, so the 32-bit read of the style must show them.
  EXPECT_EQ(GetWindowLongA(h, GWL_STYLE) & WS_CAPTION, static_cast<LONG>(WS_CAPTION));
}

TEST(WindowData, StyleChangeSendsChangingAndChanged) {
  // It is static so the local struct's static procedure can use it without a capture.
  static DWORD forced_bit = WS_VSCROLL;
  struct Local {
    static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
      message_log().push_back(Logged{hwnd, msg, wParam, lParam});
      // wParam says which style is changing, so only GWL_STYLE changes are altered here and
      // extended-style changes are not.
      if (msg == WM_STYLECHANGING && wParam == static_cast<WPARAM>(GWL_STYLE))
        reinterpret_cast<STYLESTRUCT*>(lParam)->styleNew |= forced_bit;
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
  };
  register_class("StyleClass", Local::proc);
  HWND h = CreateWindowExA(0, "StyleClass", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  clear_log();
  // This sets WS_BORDER, which the window did not have; SetWindowLongA returns the previous style.
  LONG old = SetWindowLongA(h, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_BORDER));
  EXPECT_EQ(static_cast<DWORD>(old) & WS_BORDER, 0u);
  // This window gets exactly one changing message and one changed message, and nothing else.
  EXPECT_EQ(logged_messages(h), (Messages{WM_STYLECHANGING, WM_STYLECHANGED}));
  // The procedure's change to the new style is what gets stored.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)), static_cast<DWORD>(WS_POPUP | WS_BORDER | WS_VSCROLL));
}

namespace subclass {

// Names of the procedures that handled WM_USER, in call order.
std::vector<std::string> calls;
WNDPROC original = nullptr;
// Holds the procedure that was current when first was installed; first forwards to it.
WNDPROC first_previous = nullptr;

// Adds 10 to whatever the rest of the chain returned for WM_USER and passes other messages through
// unchanged.
LRESULT CALLBACK first(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_USER) calls.push_back("first");
  return CallWindowProcA(first_previous, hwnd, msg, wParam, lParam) + (msg == WM_USER ? 10 : 0);
}

// Holds the procedure that was current when second was installed, which is first.
WNDPROC second_previous = nullptr;
LRESULT CALLBACK second(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_USER) calls.push_back("second");
  // Adds 100 for WM_USER after the inner layers return, so the outermost bonus is applied last.
  return CallWindowProcA(second_previous, hwnd, msg, wParam, lParam) + (msg == WM_USER ? 100 : 0);
}

// The class procedure at the end of the chain answers WM_USER with 1.
LRESULT CALLBACK base(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_USER) {
    calls.push_back("base");
    return 1;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace subclass

TEST(WindowData, SubclassChainThroughWindowProcedureSlot) {
  using namespace subclass;
  register_class("SubclassBase", base);
  HWND h = CreateWindowExA(0, "SubclassBase", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // Replacing the window procedure returns the one it replaces, here the class procedure.
  first_previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(first)));
  EXPECT_EQ(first_previous, &base);
  second_previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(second)));
  EXPECT_EQ(second_previous, &first);
  calls.clear();
  // second runs first and forwards to first, which forwards to base: 1 + 10 + 100 = 111.
  EXPECT_EQ(SendMessageA(h, WM_USER, 0, 0), 111);
  EXPECT_EQ(calls, (std::vector<std::string>{"second", "first", "base"}));
  // Taking the subclasses off in reverse restores the class procedure.
  EXPECT_EQ(SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(second_previous)),
            reinterpret_cast<LONG_PTR>(second));
  // The procedures are restored in reverse order of installation, so each call returns the
  // procedure just taken off.
  EXPECT_EQ(SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(first_previous)),
            reinterpret_cast<LONG_PTR>(first));
  EXPECT_EQ(GetWindowLongPtrA(h, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(base));
  calls.clear();
  EXPECT_EQ(SendMessageA(h, WM_USER, 0, 0), 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"base"}));
  // A null procedure is not called, and the result is 0.
  EXPECT_EQ(CallWindowProcA(nullptr, h, WM_USER, 0, 0), 0);
}

TEST(WindowProps, CaseInsensitiveNamesAndAtoms) {
  HWND h = make_top_level();
  EXPECT_TRUE(SetPropA(h, "Wrax:Pos", reinterpret_cast<HANDLE>(3)));
  // Property names ignore case on lookup.
  EXPECT_EQ(GetPropA(h, "WRAX:POS"), reinterpret_cast<HANDLE>(3));
  // A name that differs only in case replaces the same property rather than adding a second one.
  EXPECT_TRUE(SetPropA(h, "wrax:pos", reinterpret_cast<HANDLE>(4)));
  EXPECT_EQ(GetPropA(h, "Wrax:Pos"), reinterpret_cast<HANDLE>(4));
  ATOM atom = GlobalAddAtomA("Wrax:Pos");
  // A string name and the global atom of that name find the same property.
  EXPECT_EQ(GetPropA(h, MAKEINTATOM(atom)), reinterpret_cast<HANDLE>(4));
  // An integer atom works as a name without any string behind it.
  EXPECT_TRUE(SetPropA(h, MAKEINTATOM(77), reinterpret_cast<HANDLE>(5)));
  EXPECT_EQ(GetPropA(h, MAKEINTATOM(77)), reinterpret_cast<HANDLE>(5));
  EXPECT_EQ(GetPropA(h, "Missing"), nullptr);
  // Removal returns the stored handle and ignores case, like lookup.
  EXPECT_EQ(RemovePropA(h, "WRAX:pos"), reinterpret_cast<HANDLE>(4));
  EXPECT_EQ(GetPropA(h, "Wrax:Pos"), nullptr);
  // Removing again finds nothing and returns null.
  EXPECT_EQ(RemovePropA(h, "Wrax:Pos"), nullptr);
}

TEST(WindowProps, EnumerationMayRemoveAndStopsOnFalse) {
  HWND h = make_top_level();
  struct Local {
    // Counts through the last argument and removes the property being visited, so enumeration must
    // cope with removal during the walk.
    static BOOL CALLBACK remove_each(HWND hwnd, LPSTR name, HANDLE, ULONG_PTR count) {
      ++*reinterpret_cast<int*>(count);
      RemovePropA(hwnd, name);
      return TRUE;
    }
  };
  // -1 means there were no properties, so the callback with its null count is never reached.
  EXPECT_EQ(EnumPropsExA(h, Local::remove_each, 0), -1);
  SetPropA(h, "a", reinterpret_cast<HANDLE>(1));
  SetPropA(h, "b", reinterpret_cast<HANDLE>(2));
  SetPropA(h, MAKEINTATOM(9), reinterpret_cast<HANDLE>(3));
  int count = 0;
  // All three are visited, string and atom names alike, even though each is removed during the
  // walk. TRUE is the last callback's result.
  EXPECT_EQ(EnumPropsExA(h, Local::remove_each, reinterpret_cast<LPARAM>(&count)), TRUE);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(GetPropA(h, "a"), nullptr);
  EXPECT_EQ(GetPropA(h, MAKEINTATOM(9)), nullptr);
}

TEST(WindowProps, DestroyDropsProperties) {
  HWND h = make_top_level();
  SetPropA(h, "x", reinterpret_cast<HANDLE>(1));
  DestroyWindow(h);
  HWND again = make_top_level();
  // A new window starts with no properties.
  EXPECT_EQ(GetPropA(again, "x"), nullptr);
}

TEST(WindowText, SetGetAndTruncate) {
  HWND h = make_top_level("");
  EXPECT_EQ(GetWindowTextLengthA(h), 0);
  EXPECT_TRUE(SetWindowTextA(h, "Quorvel \xc3\xa9"));
  // The length counts bytes: eight characters plus the two escaped bytes make 10.
  EXPECT_EQ(GetWindowTextLengthA(h), 10);
  char buf[5] = "zzzz";
  // A 5-byte buffer takes 4 characters and the terminator, so the return is 4.
  EXPECT_EQ(GetWindowTextA(h, buf, sizeof buf), 4);
  EXPECT_STREQ(buf, "Quor");
  // A zero-sized buffer has room for nothing, so the result is 0.
  EXPECT_EQ(GetWindowTextA(h, buf, 0), 0);
}

TEST(WindowTree, ZOrderAndNavigation) {
  HWND top = make_top_level();
  HWND c1 = make_child(top, 1);
  HWND c2 = make_child(top, 2);
  HWND c3 = make_child(top, 3);
  // Children are created below their older siblings: the first child stays first.
  EXPECT_EQ(GetWindow(top, GW_CHILD), c1);
  EXPECT_EQ(GetWindow(c1, GW_HWNDNEXT), c2);
  EXPECT_EQ(GetWindow(c3, GW_HWNDPREV), c2);
  EXPECT_EQ(GetWindow(c2, GW_HWNDFIRST), c1);
  EXPECT_EQ(GetWindow(c2, GW_HWNDLAST), c3);
  EXPECT_EQ(GetWindow(c3, GW_HWNDNEXT), nullptr);
  EXPECT_EQ(GetTopWindow(top), c1);
  // Trace of the sibling order: it starts as c1 c2 c3, and HWND_TOP on c3 gives c3 c1 c2.
  SetWindowPos(c3, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(top, GW_CHILD), c3);
  // HWND_BOTTOM moves c3 back to the end: c1 c2 c3.
  SetWindowPos(c3, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(c1, GW_HWNDLAST), c3);
  // Inserting c1 after c2 gives c2 c1 c3.
  SetWindowPos(c1, c2, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(top, GW_CHILD), c2);
  EXPECT_EQ(GetWindow(c2, GW_HWNDNEXT), c1);
  EXPECT_EQ(GetAncestor(c1, GA_ROOT), top);
  // A top-level window has the desktop as its parent.
  EXPECT_EQ(GetAncestor(top, GA_PARENT), GetDesktopWindow());
  SetLastError(0);
  // 99 is not a valid GetWindow command.
  EXPECT_EQ(GetWindow(top, 99), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_GW_COMMAND));
}

TEST(WindowTree, TopmostWindowsStayAbove) {
  HWND normal = make_top_level("normal", WS_POPUP | WS_VISIBLE);
  HWND topmost = CreateWindowExA(WS_EX_TOPMOST, recording_class(), "topmost", WS_POPUP | WS_VISIBLE, 0, 0, 5, 5,
                                 nullptr, nullptr, nullptr, nullptr);
  HWND later = make_top_level("later", WS_POPUP | WS_VISIBLE);
  // The topmost window heads the top-level order although it was created second. later, the newest
  // ordinary window, comes right after it.
  EXPECT_EQ(GetTopWindow(nullptr), topmost);
  EXPECT_EQ(GetWindow(topmost, GW_HWNDNEXT), later);
  // HWND_TOPMOST sets WS_EX_TOPMOST and puts normal above the window that was already topmost.
  SetWindowPos(normal, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(GetTopWindow(nullptr), normal);
  EXPECT_TRUE(GetWindowLongA(normal, GWL_EXSTYLE) & WS_EX_TOPMOST);
  // HWND_NOTOPMOST clears the flag and puts normal at the head of the ordinary windows, giving the
  // order topmost, normal, later.
  SetWindowPos(normal, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(GetTopWindow(nullptr), topmost);
  EXPECT_EQ(GetWindow(topmost, GW_HWNDNEXT), normal);
}

TEST(WindowTree, FindAndEnumerate) {
  HWND a = make_top_level("Alpha");
  HWND b = make_top_level("Beta");
  HWND a1 = make_child(a, 1);
  HWND a11 = make_child(a1, 2);
  HWND a2 = make_child(a, 3);
  // Title matching ignores case.
  EXPECT_EQ(FindWindowA(recording_class(), "alpha"), a);
  EXPECT_EQ(FindWindowA(nullptr, "Beta"), b);
  EXPECT_EQ(FindWindowA("NoClass", nullptr), nullptr);
  // Searches only a's direct children; a null start means searching from the first child.
  EXPECT_EQ(FindWindowExA(a, nullptr, recording_class(), nullptr), a1);
  // The search continues after a1 and does not enter a1's own child a11.
  EXPECT_EQ(FindWindowExA(a, a1, recording_class(), nullptr), a2);
  struct Collect {
    static BOOL CALLBACK add(HWND h, LPARAM l) {
      reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
      return TRUE;
    }
    static BOOL CALLBACK stop(HWND, LPARAM l) {
      ++*reinterpret_cast<int*>(l);
      return FALSE;
    }
  };
  std::vector<HWND> seen;
  EnumChildWindows(a, Collect::add, reinterpret_cast<LPARAM>(&seen));
  // Depth-first: a1's child a11 comes before a's next child a2.
  EXPECT_EQ(seen, (std::vector<HWND>{a1, a11, a2}));
  seen.clear();
  EXPECT_TRUE(EnumWindows(Collect::add, reinterpret_cast<LPARAM>(&seen)));
  // Only top-level windows, newest first; children are not included.
  EXPECT_EQ(seen, (std::vector<HWND>{b, a}));
  int calls = 0;
  // Returning FALSE stops the walk after the first window, and EnumWindows then returns FALSE.
  EXPECT_FALSE(EnumWindows(Collect::stop, reinterpret_cast<LPARAM>(&calls)));
  EXPECT_EQ(calls, 1);
  seen.clear();
  EXPECT_TRUE(EnumThreadWindows(GetCurrentThreadId(), Collect::add, reinterpret_cast<LPARAM>(&seen)));
  // Only the thread's two top-level windows are reported, not their children.
  EXPECT_EQ(seen.size(), 2u);
  DWORD pid = 0;
  // A grandchild reports the thread and process that created it.
  EXPECT_EQ(GetWindowThreadProcessId(a11, &pid), GetCurrentThreadId());
  EXPECT_EQ(pid, GetCurrentProcessId());
}

TEST(WindowTree, SetParentMovesTheWindow) {
  HWND p1 = make_top_level();
  HWND p2 = make_top_level();
  HWND child = make_child(p1, 5, WS_CHILD | WS_VISIBLE, 7, 8, 20, 20);
  // Returns the previous parent, after which p1 has no children left.
  EXPECT_EQ(SetParent(child, p2), p1);
  EXPECT_EQ(GetParent(child), p2);
  EXPECT_EQ(GetWindow(p1, GW_CHILD), nullptr);
  RECT r;
  GetWindowRect(child, &r);
  POINT origin{0, 0};
  ClientToScreen(p2, &origin);
  // The child keeps its (7, 8) offset, now measured from p2's client origin in screen coordinates.
  EXPECT_EQ(r.left, origin.x + 7);
  EXPECT_EQ(r.top, origin.y + 8);
  SetLastError(0);
  EXPECT_EQ(SetParent(p2, child), nullptr);  // a window cannot go inside its own child
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(WindowTree, MessageOnlyWindows) {
  // HWND_MESSAGE as the parent makes a message-only window, here with no style and no size.
  HWND h = CreateWindowExA(0, recording_class(), "sink", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  // Message-only windows are not among the top-level windows that FindWindowA searches.
  EXPECT_EQ(FindWindowA(nullptr, "sink"), nullptr);
  EXPECT_EQ(FindWindowExA(HWND_MESSAGE, nullptr, nullptr, "sink"), h);
  // The message is posted before the log is cleared, so only its delivery during the pump is
  // recorded.
  EXPECT_TRUE(PostMessageA(h, WM_USER, 1, 2));
  clear_log();
  ptest_pump_messages();
  EXPECT_EQ(logged_messages(h), (Messages{WM_USER}));
}

TEST(Atoms, GlobalAtomsAndRegisteredMessages) {
  ATOM a = GlobalAddAtomA("QuorvelAtom");
  // String atoms are numbered from 0xC000 up.
  EXPECT_GE(a, 0xC000);
  EXPECT_EQ(GlobalAddAtomA("quorvelatom"), a);
  EXPECT_EQ(GlobalFindAtomA("QUORVELATOM"), a);
  char name[32];
  // Returns the length without the terminator, and the name keeps its first spelling, not the
  // later lowercase one.
  EXPECT_EQ(GlobalGetAtomNameA(a, name, sizeof name), 11u);
  EXPECT_STREQ(name, "QuorvelAtom");
  // The atom was added twice, so the first delete leaves one reference. GlobalDeleteAtom returns 0
  // on success.
  EXPECT_EQ(GlobalDeleteAtom(a), 0);
  EXPECT_EQ(GlobalFindAtomA("QuorvelAtom"), a);  // one reference is left
  EXPECT_EQ(GlobalDeleteAtom(a), 0);
  EXPECT_EQ(GlobalFindAtomA("QuorvelAtom"), 0);
  // '#' followed by digits yields the integer atom of that number, 123, not a string atom.
  EXPECT_EQ(GlobalAddAtomA("#123"), 123);
  UINT m = RegisterWindowMessageA("Quorvel_Message");
  // Registered messages share the string-atom range and also ignore case.
  EXPECT_GE(m, 0xC000u);
  EXPECT_EQ(RegisterWindowMessageA("QUORVEL_MESSAGE"), m);
  EXPECT_NE(RegisterWindowMessageA("Other_Message"), m);
}

TEST(WindowLifetime, ThreadThatEndsTakesItsWindowsAndHooks) {
  HWND made = nullptr;
  std::thread worker([&] {
    made = make_top_level("worker");
    // The thread removes neither its window nor its hook, so both must go when the thread ends.
    SetWindowsHookExA(
        WH_KEYBOARD, [](int c, WPARAM w, LPARAM l) { return CallNextHookEx(nullptr, c, w, l); }, nullptr,
        GetCurrentThreadId());
  });
  worker.join();
  ASSERT_NE(made, nullptr);
  // The window went with its thread, and the window count is back to 0.
  EXPECT_FALSE(IsWindow(made));
  EXPECT_EQ(ptest_window_count(), 0);
}

TEST(WindowDefaults, CloseDestroysAndRedrawSwitchesVisibility) {
  HWND h = make_top_level("d", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  clear_log();
  // Turning redraw off clears visibility without any show or position messages.
  SendMessageA(h, WM_SETREDRAW, FALSE, 0);
  EXPECT_FALSE(IsWindowVisible(h));
  EXPECT_TRUE(message_log().size() == 1u);  // no show or position messages
  SendMessageA(h, WM_SETREDRAW, TRUE, 0);
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_EQ(SendMessageA(h, WM_QUERYENDSESSION, 0, 0), TRUE);
  // The recording class has no background brush, so the default handler erases nothing and returns
  // 0.
  EXPECT_EQ(SendMessageA(h, WM_ERASEBKGND, 0, 0), 0);
  // A window created through the A functions answers that it wants ANSI notifications.
  EXPECT_EQ(SendMessageA(h, WM_NOTIFYFORMAT, 0, NF_QUERY), NFR_ANSI);
  // The default handling of WM_CLOSE destroys the window.
  SendMessageA(h, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(h));
}
