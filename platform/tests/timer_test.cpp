// Timers on the virtual clock.
#include <gtest/gtest.h>

#include <vector>

#include "platform/testing.h"
#include "window_test_support.h"

using namespace window_test;

namespace {

// Entries are appended in pairs by record_tick, so index i of this vector and of g_tick_windows
// describe the same call; SetUp clears both before every test.
std::vector<UINT_PTR> g_ticks;
std::vector<HWND> g_tick_windows;

// Timer procedure for the tests that pass one to SetTimer; it checks that the message is WM_TIMER
// and records the id and window it was called with.
VOID CALLBACK record_tick(HWND hwnd, UINT msg, UINT_PTR id, DWORD) {
  EXPECT_EQ(msg, static_cast<UINT>(WM_TIMER));
  g_ticks.push_back(id);
  g_tick_windows.push_back(hwnd);
}

// The log is cleared only in SetUp, so the counts the tests compare against are running totals
// since the test began, not per pump.
int timer_messages(HWND h) {
  int n = 0;
  for (UINT m : logged_messages(h)) n += m == WM_TIMER;
  return n;
}

class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_ticks.clear();
    g_tick_windows.clear();
    window = make_top_level();
    // Pumping and then clearing the log drops whatever window creation queued, so only timer
    // traffic is counted afterwards.
    ptest_pump_messages();
    clear_log();
  }
  HWND window = nullptr;
};

}  // namespace

// Due time is the set time plus the interval: 99 ms is not enough, 100 ms delivers exactly one
// WM_TIMER, a second pump with no clock movement adds nothing, and another 100 ms brings the
// second one.
TEST_F(TimerTest, WindowTimerFiresOnlyWhenDue) {
  EXPECT_EQ(SetTimer(window, 7, 100, nullptr), 7u);
  ptest_pump_messages();
  EXPECT_EQ(timer_messages(window), 0);
  ptest_advance_clock(99);
  ptest_pump_messages();
  EXPECT_EQ(timer_messages(window), 0);
  ptest_advance_clock(1);
  ptest_pump_messages();
  EXPECT_EQ(timer_messages(window), 1);
  EXPECT_EQ(message_log().back().wParam, 7u);
  ptest_pump_messages();
  EXPECT_EQ(timer_messages(window), 1);
  ptest_advance_clock(100);
  ptest_pump_messages();
  EXPECT_EQ(timer_messages(window), 2);
}

// A 50 ms timer left for 1000 ms still yields one message, and the next falls due 50 ms after that
// delivery (at 1050, not 1049), so missed periods neither queue up nor shift the schedule earlier.
TEST_F(TimerTest, MissedPeriodsAreNotMadeUp) {
  SetTimer(window, 1, 50, nullptr);
  ptest_advance_clock(1000);
  ptest_pump_messages();
  EXPECT_EQ(timer_messages(window), 1);
  ptest_advance_clock(49);
  ptest_pump_messages();
  EXPECT_EQ(timer_messages(window), 1);
  ptest_advance_clock(1);
  ptest_pump_messages();
  EXPECT_EQ(timer_messages(window), 2);
}

// Setting id 3 again at 80 ms restarts the period: the timer is due at 180, so 160 gives nothing
// and 180 gives one.
TEST_F(TimerTest, SameIdReplacesTheTimer) {
  SetTimer(window, 3, 100, nullptr);
  ptest_advance_clock(80);
  SetTimer(window, 3, 100, nullptr);  // starts over
  ptest_advance_clock(80);
  ptest_pump_messages();
  EXPECT_EQ(timer_messages(window), 0);
  ptest_advance_clock(20);
  ptest_pump_messages();
  EXPECT_EQ(timer_messages(window), 1);
}

TEST_F(TimerTest, KillTimerStopsItAndUnknownIdsFail) {
  SetTimer(window, 4, 10, nullptr);
  EXPECT_TRUE(KillTimer(window, 4));
  ptest_advance_clock(100);
  ptest_pump_messages();
  EXPECT_EQ(timer_messages(window), 0);
  EXPECT_FALSE(KillTimer(window, 4));
  EXPECT_FALSE(KillTimer(nullptr, 12345));
}

// With no window and id 0, SetTimer hands out a fresh non-zero id per call, and the procedure is
// called with a null window.
TEST_F(TimerTest, WindowlessTimersGetSystemIdsAndCallTheProcedure) {
  UINT_PTR a = SetTimer(nullptr, 0, 25, record_tick);
  UINT_PTR b = SetTimer(nullptr, 0, 25, record_tick);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  ptest_advance_clock(25);
  ptest_pump_messages();
  EXPECT_EQ(g_ticks.size(), 2u);
  EXPECT_EQ(g_tick_windows, (std::vector<HWND>{nullptr, nullptr}));
  // Giving an existing window-less id replaces that timer and keeps the id.
  EXPECT_EQ(SetTimer(nullptr, a, 500, record_tick), a);
  // After the reset, a runs on a 500 ms period, so only b is due 25 ms later.
  g_ticks.clear();
  ptest_advance_clock(25);
  ptest_pump_messages();
  EXPECT_EQ(g_ticks, (std::vector<UINT_PTR>{b}));
  EXPECT_TRUE(KillTimer(nullptr, a));
  EXPECT_TRUE(KillTimer(nullptr, b));
}

// KillTimer from inside the procedure must take effect at once: the second due time calls nothing,
// and the id is already unknown afterwards.
TEST_F(TimerTest, ProcedureMayKillItsOwnTimer) {
  struct Local {
    static VOID CALLBACK once(HWND, UINT, UINT_PTR id, DWORD) {
      g_ticks.push_back(id);
      KillTimer(nullptr, id);
    }
  };
  UINT_PTR id = SetTimer(nullptr, 0, 25, Local::once);
  ptest_advance_clock(25);
  ptest_pump_messages();
  ptest_advance_clock(25);
  ptest_pump_messages();
  EXPECT_EQ(g_ticks, (std::vector<UINT_PTR>{id}));
  EXPECT_FALSE(KillTimer(nullptr, id));
}

// When a window timer has a procedure, the procedure receives the window handle and no WM_TIMER
// reaches the window's log.
TEST_F(TimerTest, WindowTimerWithProcedureCallsItInsteadOfTheWindow) {
  SetTimer(window, 9, 30, record_tick);
  ptest_advance_clock(30);
  ptest_pump_messages();
  EXPECT_EQ(g_ticks, (std::vector<UINT_PTR>{9}));
  EXPECT_EQ(g_tick_windows, (std::vector<HWND>{window}));
  EXPECT_EQ(timer_messages(window), 0);
}

TEST_F(TimerTest, TimersComeAfterPostedMessagesAndDieWithTheirWindow) {
  SetTimer(window, 1, 10, nullptr);
  ptest_advance_clock(10);
  // The timer is due before this post, yet the posted message is expected first in the log.
  PostMessageA(window, WM_USER, 0, 0);
  ptest_pump_messages();
  auto messages = logged_messages(window);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], static_cast<UINT>(WM_USER));
  EXPECT_EQ(messages[1], static_cast<UINT>(WM_TIMER));
  // Destroying the window removes its timer, so even once it would be due, no WM_TIMER is queued.
  DestroyWindow(window);
  ptest_advance_clock(10);
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
}

// A 1 ms interval behaves as 10 ms here: nothing after 9 ms, one message at 10.
TEST_F(TimerTest, TinyIntervalsAreRaisedToTheMinimum) {
  SetTimer(window, 2, 1, nullptr);
  ptest_advance_clock(9);
  ptest_pump_messages();
  EXPECT_EQ(timer_messages(window), 0);
  ptest_advance_clock(1);
  ptest_pump_messages();
  EXPECT_EQ(timer_messages(window), 1);
}
