// Thread hooks: chain order, CallNextHookEx, discarding keys, unhooking inside a chain, the
// message hooks and CallMsgFilterA.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing.h"
#include "window_test_support.h"

using namespace window_test;

namespace {

// Shared with the hook procedures, which are plain functions and cannot reach the fixture: g_calls
// logs each call as name, code and wParam, g_first and g_second hold the handles passed to
// CallNextHookEx, and the two settings steer second_hook; SetUp resets the log and settings.
std::vector<std::string> g_calls;
HHOOK g_first = nullptr;
HHOOK g_second = nullptr;
LRESULT g_second_answer = 0;
bool g_unhook_self = false;

LRESULT CALLBACK first_hook(int code, WPARAM wParam, LPARAM lParam) {
  g_calls.push_back("first " + std::to_string(code) + " " + std::to_string(wParam));
  return CallNextHookEx(g_first, code, wParam, lParam);
}

// When g_unhook_self is set, the hook removes itself first; a nonzero g_second_answer then ends
// the chain so first_hook is never called, and otherwise the call is passed on.
LRESULT CALLBACK second_hook(int code, WPARAM wParam, LPARAM lParam) {
  g_calls.push_back("second " + std::to_string(code) + " " + std::to_string(wParam));
  if (g_unhook_self) {
    UnhookWindowsHookEx(g_second);
    g_second = nullptr;
  }
  if (g_second_answer) return g_second_answer;
  return CallNextHookEx(g_second, code, wParam, lParam);
}

class HookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    g_second_answer = 0;
    g_unhook_self = false;
    window = make_top_level("hooked", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ptest_pump_messages();
    clear_log();
  }
  // Unhooking here keeps a failed assertion from leaving a hook that would see the next test's
  // keys; second_hook clears g_second when it unhooks itself, so it is not unhooked twice.
  void TearDown() override {
    if (g_first) UnhookWindowsHookEx(g_first);
    if (g_second) UnhookWindowsHookEx(g_second);
    g_first = g_second = nullptr;
  }
  HWND window = nullptr;
};

}  // namespace

// The hook installed last is called first: second_hook passes the key on to first_hook, both log
// virtual-key 65 for 'A', and the key still reaches the window as WM_KEYDOWN and WM_CHAR.
TEST_F(HookTest, NewestHookRunsFirstAndChains) {
  g_first = SetWindowsHookExA(WH_KEYBOARD, first_hook, nullptr, GetCurrentThreadId());
  g_second = SetWindowsHookExA(WH_KEYBOARD, second_hook, nullptr, GetCurrentThreadId());
  ASSERT_NE(g_first, nullptr);
  ptest_inject_key('A', TRUE);
  ptest_pump_messages();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"second 0 65", "first 0 65"}));
  EXPECT_EQ(logged_messages(window), (std::vector<UINT>{WM_KEYDOWN, WM_CHAR}));
}

// A nonzero answer from a keyboard hook discards the key event, so first_hook is never reached and
// the window logs nothing.
TEST_F(HookTest, NonzeroAnswerDiscardsTheKey) {
  g_first = SetWindowsHookExA(WH_KEYBOARD, first_hook, nullptr, GetCurrentThreadId());
  g_second = SetWindowsHookExA(WH_KEYBOARD, second_hook, nullptr, GetCurrentThreadId());
  g_second_answer = 1;
  ptest_inject_key('B', TRUE);
  ptest_pump_messages();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"second 0 66"}));
  EXPECT_TRUE(logged_messages(window).empty());
  // The key is still down for the thread: it was pressed, only its message went.
  EXPECT_LT(GetKeyState('B'), 0);
}

TEST_F(HookTest, UnhookInsideTheChainIsSafe) {
  g_first = SetWindowsHookExA(WH_KEYBOARD, first_hook, nullptr, GetCurrentThreadId());
  g_second = SetWindowsHookExA(WH_KEYBOARD, second_hook, nullptr, GetCurrentThreadId());
  // Kept because second_hook clears g_second when it unhooks itself.
  HHOOK second = g_second;
  g_unhook_self = true;
  // The hook removes itself in the middle of its own call, yet the chain still goes on to
  // first_hook; the old handle then fails with ERROR_INVALID_HOOK_HANDLE, and the key release
  // reaches first_hook only.
  ptest_inject_key('C', TRUE);
  ptest_pump_messages();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"second 0 67", "first 0 67"}));
  SetLastError(0);
  EXPECT_FALSE(UnhookWindowsHookEx(second));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HOOK_HANDLE));
  g_calls.clear();
  ptest_inject_key('C', FALSE);
  ptest_pump_messages();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"first 0 67"}));
}

TEST_F(HookTest, PeekWithoutRemoveCallsWithNoRemove) {
  g_first = SetWindowsHookExA(WH_KEYBOARD, first_hook, nullptr, GetCurrentThreadId());
  ptest_inject_key('D', TRUE);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  // Code 3 is HC_NOREMOVE for the peek that leaves the key queued and code 0 is HC_ACTION for the
  // peek that removes it, so one key reaches the hook twice.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"first 3 68", "first 0 68"}));
}

// The hook gets the key message's lParam: repeat count in bits 0 to 15, scan code in bits 16 to
// 23, Alt context in bit 29, previous state in bit 30 and transition in bit 31; the repeated F is
// 0x20210001 plus bit 30 (0x40000000) = 0x60210001.
TEST_F(HookTest, KeyboardHookSeesTheLParamBits) {
  // Static so the hook, a function that captures nothing, can reach it.
  static std::vector<LPARAM> seen;
  struct Local {
    static LRESULT CALLBACK hook(int code, WPARAM wParam, LPARAM lParam) {
      seen.push_back(lParam);
      return CallNextHookEx(nullptr, code, wParam, lParam);
    }
  };
  seen.clear();
  g_first = SetWindowsHookExA(WH_KEYBOARD, Local::hook, nullptr, GetCurrentThreadId());
  ptest_inject_key(VK_MENU, TRUE);
  ptest_inject_key('F', TRUE);
  ptest_inject_key('F', TRUE);
  ptest_inject_key('F', FALSE);
  ptest_inject_key(VK_MENU, FALSE);
  ptest_pump_messages();
  ASSERT_EQ(seen.size(), 5u);
  auto bits = [](LPARAM l) { return static_cast<DWORD>(l); };
  EXPECT_EQ(bits(seen[0]), 0x20380001u);  // Alt down: scan 0x38, context bit
  EXPECT_EQ(bits(seen[1]), 0x20210001u);  // F down with Alt
  EXPECT_EQ(bits(seen[2]), 0x60210001u);  // repeat: previous state set
  EXPECT_EQ(bits(seen[3]), 0xE0210001u);  // up: transition and previous state
  EXPECT_EQ(bits(seen[4]), 0xE0380001u);  // Alt up
}

// Hook type 99 is not a known filter, a null procedure is refused, and a hook on thread 0 is
// global and so needs a module, each with its own error; CallNextHookEx with no hook to call
// returns 0.
TEST_F(HookTest, ArgumentErrors) {
  SetLastError(0);
  EXPECT_EQ(SetWindowsHookExA(99, first_hook, nullptr, GetCurrentThreadId()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HOOK_FILTER));
  EXPECT_EQ(SetWindowsHookExA(WH_KEYBOARD, nullptr, nullptr, GetCurrentThreadId()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FILTER_PROC));
  EXPECT_EQ(SetWindowsHookExA(WH_KEYBOARD, first_hook, nullptr, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HOOK_NEEDS_HMOD));
  EXPECT_EQ(CallNextHookEx(nullptr, 0, 0, 0), 0);
}

// WH_GETMESSAGE runs before PeekMessageA returns, and its changes to the MSG reach the caller, so
// wParam 1 becomes 99; the logged "1 1" is PM_REMOVE and the offset from WM_USER.
TEST_F(HookTest, GetMessageHookMaySeeAndChangeMessages) {
  struct Local {
    static LRESULT CALLBACK hook(int code, WPARAM wParam, LPARAM lParam) {
      auto* msg = reinterpret_cast<MSG*>(lParam);
      g_calls.push_back("get " + std::to_string(wParam) + " " + std::to_string(msg->message - WM_USER));
      if (msg->message == WM_USER + 1) msg->wParam = 99;
      return CallNextHookEx(nullptr, code, wParam, lParam);
    }
  };
  g_first = SetWindowsHookExA(WH_GETMESSAGE, Local::hook, nullptr, GetCurrentThreadId());
  PostMessageA(window, WM_USER + 1, 1, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 99u);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"get 1 1"}));
}

// WH_CALLWNDPROC sees a sent message before the procedure runs, with a nonzero wParam because the
// sender is the current thread; WH_CALLWNDPROCRET sees it afterwards together with the procedure's
// result, 0 here.
TEST_F(HookTest, CallWndProcHooksSurroundSentMessages) {
  struct Local {
    static LRESULT CALLBACK before(int code, WPARAM wParam, LPARAM lParam) {
      auto* cwp = reinterpret_cast<CWPSTRUCT*>(lParam);
      if (cwp->message == WM_USER + 5) g_calls.push_back("before " + std::to_string(wParam));
      return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static LRESULT CALLBACK after(int code, WPARAM wParam, LPARAM lParam) {
      auto* ret = reinterpret_cast<CWPRETSTRUCT*>(lParam);
      if (ret->message == WM_USER + 5) g_calls.push_back("after " + std::to_string(ret->lResult));
      return CallNextHookEx(nullptr, code, wParam, lParam);
    }
  };
  g_first = SetWindowsHookExA(WH_CALLWNDPROC, Local::before, nullptr, GetCurrentThreadId());
  g_second = SetWindowsHookExA(WH_CALLWNDPROCRET, Local::after, nullptr, GetCurrentThreadId());
  SendMessageA(window, WM_USER + 5, 0, 0);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"before 1", "after 0"}));
  // A posted message reaches the procedure without these hooks.
  PostMessageA(window, WM_USER + 5, 0, 0);
  ptest_pump_messages();
  EXPECT_EQ(g_calls.size(), 2u);
}

// The code the filter receives is the context passed to CallMsgFilterA: for MSGF_MENU (2) with a
// key-down the filter returns 1, which CallMsgFilterA reports as true, and MSGF_DIALOGBOX (0) goes
// on down the chain and yields false.
TEST_F(HookTest, CallMsgFilterRunsTheFilterChain) {
  struct Local {
    static LRESULT CALLBACK filter(int code, WPARAM wParam, LPARAM lParam) {
      auto* msg = reinterpret_cast<MSG*>(lParam);
      g_calls.push_back("filter " + std::to_string(code));
      if (code == MSGF_MENU && msg->message == WM_KEYDOWN) return 1;
      return CallNextHookEx(nullptr, code, wParam, lParam);
    }
  };
  MSG msg{window, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
  EXPECT_FALSE(CallMsgFilterA(&msg, MSGF_MENU));  // no hook yet
  g_first = SetWindowsHookExA(WH_MSGFILTER, Local::filter, nullptr, GetCurrentThreadId());
  EXPECT_TRUE(CallMsgFilterA(&msg, MSGF_MENU));
  EXPECT_FALSE(CallMsgFilterA(&msg, MSGF_DIALOGBOX));
  EXPECT_EQ(g_calls, (std::vector<std::string>{"filter 2", "filter 0"}));
}
