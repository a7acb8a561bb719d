#include <gtest/gtest.h>

#include <commctrl.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "mToolbar.h"
#include "platform/testing.h"

namespace {

struct Client final : mToolbar::KeyboardClient {
  bool handles = false;
  bool throws = false;
  std::vector<LONG> asked;
  void HandleAltKey(LONG vKey, bool& bHandled) override {
    asked.push_back(vKey);
    if (throws) throw std::runtime_error("a failing client");
    bHandled = handles;
  }
};

// A focused top-level window that counts the keys that reach it.
struct Target {
  static int& keys() {
    static int n = 0;
    return n;
  }
  static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_SYSKEYDOWN || msg == WM_KEYDOWN) ++keys();
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  HWND hwnd{};
  Target() {
    static bool registered = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = proc;
      wc.lpszClassName = "HookTarget";
      return RegisterClassA(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    hwnd = CreateWindowExA(0, "HookTarget", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                           nullptr, nullptr);
    SetFocus(hwnd);
    keys() = 0;
  }
  ~Target() { DestroyWindow(hwnd); }
};

// The keys a client was asked about; the Alt key's own press may come too, and counts for nothing.
std::vector<LONG> letters(const Client& c) {
  std::vector<LONG> out;
  for (LONG k : c.asked)
    if (k != VK_MENU) out.push_back(k);
  return out;
}

// Each key is taken from the queue before the next one comes, as a typist's would be.
void key(UINT vk, BOOL down) {
  ptest_inject_key(vk, down);
  ptest_pump_messages();
}

void alt_press(UINT vk, bool shift = false) {
  if (shift) key(VK_LSHIFT, TRUE);
  key(VK_MENU, TRUE);
  key(vk, TRUE);
  key(vk, FALSE);
  key(VK_MENU, FALSE);
  if (shift) key(VK_LSHIFT, FALSE);
}

TEST(mToolbar, AltAndAKeyGoesToTheFirstToolbarThatTakesIt) {
  Target target;
  Client first, second;
  mToolbar::AddKeyboardClient(first);
  mToolbar::AddKeyboardClient(first);  // once only
  mToolbar::AddKeyboardClient(second);
  first.handles = true;
  alt_press('F');
  EXPECT_EQ(letters(first), std::vector<LONG>{'F'});
  EXPECT_TRUE(letters(second).empty());
  int before = Target::keys();

  first.handles = false;
  second.handles = false;
  alt_press('E');
  EXPECT_EQ(letters(second), std::vector<LONG>{'E'});
  EXPECT_GE(Target::keys(), before + 1);  // nobody took it: it reached the window

  alt_press('F', true);  // Shift held: nobody is asked
  EXPECT_EQ(letters(first), (std::vector<LONG>{'F', 'E'}));

  mToolbar::RemoveKeyboardClient(first);
  EXPECT_TRUE(mToolbar::KeyboardHookInstalled());
  mToolbar::RemoveKeyboardClient(second);
  EXPECT_FALSE(mToolbar::KeyboardHookInstalled());
}

TEST(mToolbar, AFailingClientNeitherUnwindsThroughTheHookNorPassesTheKeyOn) {
  Target target;
  Client failing;
  failing.throws = true;
  mToolbar::AddKeyboardClient(failing);
  alt_press('F');
  EXPECT_EQ(letters(failing), std::vector<LONG>{'F'});
  mToolbar::RemoveKeyboardClient(failing);
}

TEST(mToolbar, BarsLeaveRoomForTheVisibleBarsRegisteredBeforeThem) {
  HWND parent = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 500, nullptr, nullptr,
                                nullptr, nullptr);
  HWND left =
      CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 300, parent, nullptr, nullptr, nullptr);
  HWND top = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 400, 30, parent, nullptr, nullptr, nullptr);
  SetPropA(left, "wrax:cRebarPosition", reinterpret_cast<HANDLE>(1));
  mToolbar::AddDockedBar(left, parent);
  mToolbar::AddDockedBar(top, parent);
  LONG x = 0, y = 0, w = 500, h = 30;
  mToolbar::AdjustForDockedBars(top, x, y, w, h);
  EXPECT_EQ(x, 102);
  EXPECT_EQ(w, 398);
  EXPECT_EQ(y, 0);
  ShowWindow(left, SW_HIDE);
  x = 0, w = 500;
  mToolbar::AdjustForDockedBars(top, x, y, w, h);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(w, 500);
  // The earlier bar is not moved for the later one.
  ShowWindow(left, SW_SHOW);
  x = 0, y = 0, w = 100, h = 300;
  mToolbar::AdjustForDockedBars(left, x, y, w, h);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(h, 300);
  mToolbar::RemoveDockedBar(left);
  mToolbar::RemoveDockedBar(top);
  DestroyWindow(parent);
}

TEST(mToolbar, TheVersionComesFromTheCommonControlsLibrary) {
  LONG major = -1, minor = -1, build = -1;
  EXPECT_TRUE(mToolbar::ComCtl32Version(major, minor, build));
  EXPECT_EQ(major, 5);
  EXPECT_EQ(minor, 81);
  ptest_set_common_controls_version(0, 0, 0);  // a library that cannot say
  EXPECT_TRUE(mToolbar::ComCtl32Version(major, minor, build));
  EXPECT_EQ(major, 0);
  EXPECT_EQ(minor, 0);
  ptest_set_common_controls_version(5, 81, 4974);
}

TEST(mToolbar, CommandIdsStartAtOneAndKeepGrowing) {
  // Each user-interface thread counts its own; a new thread has handed out none yet, whatever
  // the toolbars of other tests on this thread took.
  std::thread([] {
    LONG first = mToolbar::NewCommandId();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(mToolbar::NewCommandId(), 2);
  }).join();
}

TEST(mToolbar, TheSharedTooltipGoesWithTheLastOfItsTools) {
  HWND a = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND b = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  mToolbar::AddTooltipTool(a);
  mToolbar::AddTooltipTool(b);
  HWND tip = mToolbar::SharedTooltip();
  ASSERT_TRUE(IsWindow(tip));
  EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 2);
  mToolbar::RemoveTooltipTool(a);
  EXPECT_TRUE(IsWindow(tip));
  mToolbar::RemoveTooltipTool(b);
  EXPECT_FALSE(IsWindow(tip));
  mToolbar::RemoveTooltipTool(b);  // nothing left: nothing happens
  DestroyWindow(a);
  DestroyWindow(b);
}

TEST(mToolbar, ARegistryKeyOfAnObjectThatWentFindsNothing) {
  struct Thing {};
  mToolbar::CheckedRegistry<Thing> registry;
  Thing one, two;
  LONG_PTR k1 = registry.Add(one);
  EXPECT_EQ(registry.Add(one), k1);
  LONG_PTR k2 = registry.Add(two);
  EXPECT_NE(k1, k2);
  EXPECT_EQ(registry.Find(k1), &one);
  registry.Remove(one);
  EXPECT_EQ(registry.Find(k1), nullptr);
  LONG_PTR k3 = registry.Add(one);  // back again: a new key, the old one stays dead
  EXPECT_NE(k3, k1);
  EXPECT_EQ(registry.Find(k1), nullptr);
  EXPECT_EQ(registry.Find(k2), &two);
}

}  // namespace
