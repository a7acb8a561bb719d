// Sending and posting: nested sends, posted order, WM_QUIT, nested message loops, filters,
// other threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "platform/testing.h"
#include "window_test_support.h"

using namespace window_test;

namespace {

// Current nesting depth of nesting_proc's WM_USER handling, with g_max_depth holding the deepest
// level reached; both are globals that no test resets, so only the first test that uses
// nesting_proc can check g_max_depth.
int g_depth = 0;
int g_max_depth = 0;

// A WM_USER with wParam n sends itself WM_USER with n - 1 and adds one to the answer, stopping at
// n = 0, which returns 0; n = 2 therefore runs three levels and returns 0, then 1, then 2 on the
// way back out.
LRESULT CALLBACK nesting_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_USER) {
    ++g_depth;
    g_max_depth = std::max(g_max_depth, g_depth);
    LRESULT r = wParam > 0 ? SendMessageA(hwnd, WM_USER, wParam - 1, lParam) + 1 : 0;
    --g_depth;
    return r;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Registers a class that has only a procedure and a name, then creates a 10 x 10 popup of it; each
// test passes its own class name so that each procedure gets its own class.
HWND make_window(const char* cls, WNDPROC proc) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = cls;
  RegisterClassA(&wc);
  return CreateWindowExA(0, cls, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

TEST(SendMessage, NestedSendsReenterTheProcedure) {
  HWND h = make_window("Nesting", nesting_proc);
  // wParam 20 runs the procedure at 20, 19 and so on down to 0, which is 21 levels, and each level
  // above the innermost adds one, giving 20.
  EXPECT_EQ(SendMessageA(h, WM_USER, 20, 0), 20);
  EXPECT_EQ(g_max_depth, 21);
  EXPECT_EQ(g_depth, 0);
  EXPECT_FALSE(InSendMessage());  // same-thread sends are plain calls
}

TEST(SendMessage, TimeoutOnTheSameThreadCallsDirectly) {
  HWND h = make_window("NestingTimeout", nesting_proc);
  DWORD_PTR result = 0;
  // On the owning thread the timeout plays no part; the procedure's return, 3 for a nesting of
  // three, is stored in result.
  EXPECT_TRUE(SendMessageTimeoutA(h, WM_USER, 3, 0, SMTO_NORMAL, 5000, &result));
  EXPECT_EQ(result, 3u);
  SetLastError(0);
  DestroyWindow(h);
  // After destruction the handle no longer names a window, so the send returns 0; the
  // SetLastError(0) above makes sure the error checked next was set by this call.
  EXPECT_EQ(SendMessageTimeoutA(h, WM_USER, 3, 0, SMTO_NORMAL, 5000, &result), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST(PostMessage, PostedMessagesKeepTheirOrder) {
  HWND h = make_top_level();
  clear_log();
  // Five window messages are posted before one thread message, so PeekMessage must return the five
  // in posting order and then the thread message, whose hwnd is null.
  for (WPARAM i = 0; i < 5; ++i) PostMessageA(h, WM_USER + 1, i, 0);
  PostThreadMessageA(GetCurrentThreadId(), WM_USER + 2, 9, 0);
  MSG msg;
  for (WPARAM i = 0; i < 5; ++i) {
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, h);
    EXPECT_EQ(msg.wParam, i);
  }
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, nullptr);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2));
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST(PostMessage, PeekFiltersAndNoRemove) {
  HWND a = make_top_level();
  HWND b = make_top_level();
  PostMessageA(a, WM_USER + 1, 0, 0);
  PostMessageA(b, WM_USER + 2, 0, 0);
  PostMessageA(a, WM_USER + 3, 0, 0);
  MSG msg;
  // PM_NOREMOVE with b as the window filter returns b's message but leaves it queued, so it comes
  // back later, after a's first message.
  ASSERT_TRUE(PeekMessageA(&msg, b, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2));
  // A message-range filter takes the third posted message ahead of older ones, and the two left
  // over keep their posting order.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 3, WM_USER + 3, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 3));
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2));
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST(PostMessage, PointerMessagesCannotBePosted) {
  HWND h = make_top_level();
  SetLastError(0);
  // WM_SETTEXT carries a pointer in lParam, so the post is refused with ERROR_MESSAGE_SYNC_ONLY
  // rather than being queued.
  EXPECT_FALSE(PostMessageA(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("x")));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MESSAGE_SYNC_ONLY));
  // No thread has this id, so the post fails with ERROR_INVALID_THREAD_ID.
  EXPECT_FALSE(PostThreadMessageA(0x7FFFFFF0, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_THREAD_ID));
}

TEST(PostMessage, QueueRefusesPastItsLimit) {
  HWND h = make_top_level();
  // Posting stops at the first refusal, or at 20000 so the loop ends even if no limit is hit; the
  // queue must take exactly 10000, and pumping must then deliver every one of them.
  int accepted = 0;
  while (PostMessageA(h, WM_USER, 0, 0) && accepted < 20000) ++accepted;
  EXPECT_EQ(accepted, 10000);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_QUOTA));
  EXPECT_EQ(ptest_pump_messages(), 10000);
}

TEST(MessageLoop, QuitComesAfterPostedMessages) {
  HWND h = make_top_level();
  // The quit is asked for before the post, yet GetMessage returns the posted message first;
  // WM_QUIT comes only when nothing else is queued, GetMessage returns FALSE for it with the exit
  // code 7 in wParam, and the quit is not left behind in the queue.
  PostQuitMessage(7);
  PostMessageA(h, WM_USER, 1, 0);
  MSG msg;
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST(MessageLoop, BadWindowFilterGivesMinusOne) {
  HWND h = make_top_level();
  DestroyWindow(h);
  MSG msg;
  // A destroyed window used as the filter makes GetMessage return -1 rather than FALSE, which is
  // why the loops in this file run only while it returns > 0.
  EXPECT_EQ(GetMessageA(&msg, h, 0, 0), -1);
}

namespace modal {

// trace records, in order, each level's entry, each posted message handled and each level's exit;
// done[i] ends level i's loop, and ModalLoopsNest resets both before it runs.
std::vector<std::string> trace;
bool done[3] = {};

// A WM_USER at level w < 2 posts WM_USER + 1 for w and then sends WM_USER for w + 1 before
// starting its own loop, so level 2 is entered before any posted message is handled; WM_USER + 1
// posts WM_USER + 2, and WM_USER + 2 sets done for its level.
LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_USER) {
    // A modal loop inside a sent message, itself running another one further in.
    trace.push_back("enter " + std::to_string(wParam));
    if (wParam < 2) {
      PostMessageA(hwnd, WM_USER + 1, wParam, 0);
      SendMessageA(hwnd, WM_USER, wParam + 1, 0);
    }
    MSG m;
    while (!done[wParam] && GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
    trace.push_back("leave " + std::to_string(wParam));
    return 0;
  }
  if (msg == WM_USER + 1) {
    trace.push_back("posted " + std::to_string(wParam));
    PostMessageA(hwnd, WM_USER + 2, wParam, 0);
    return 0;
  }
  if (msg == WM_USER + 2) {
    done[wParam] = true;
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace modal

TEST(MessageLoop, ModalLoopsNest) {
  modal::trace.clear();
  std::fill(std::begin(modal::done), std::end(modal::done), false);
  HWND h = make_window("ModalLoops", modal::proc);
  // Queued before anything else, this message is the first one level 2 fetches, so level 2 leaves
  // at once; level 1 then handles posted 0 and posted 1, which queue WM_USER + 2 for 0 and then
  // for 1; these set done[0] and then done[1], level 1 leaves, and level 0 finds its flag already
  // set.
  PostMessageA(h, WM_USER + 2, 2, 0);
  SendMessageA(h, WM_USER, 0, 0);
  EXPECT_EQ(modal::trace, (std::vector<std::string>{"enter 0", "enter 1", "enter 2", "leave 2", "posted 0", "posted 1",
                                                    "leave 1", "leave 0"}));
}

// A forged WM_TIMER whose lParam points at a callback reaches the window procedure like any other
// message; DispatchMessage must not call that function, so called stays 0 and the log holds only
// WM_TIMER.
TEST(MessageLoop, DispatchIgnoresForgedTimerProcedures) {
  static int called = 0;
  struct Local {
    static VOID CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) { ++called; }
  };
  HWND h = make_top_level();
  clear_log();
  MSG forged{h, WM_TIMER, 5, reinterpret_cast<LPARAM>(&Local::tick), 0, {}};
  DispatchMessageA(&forged);
  EXPECT_EQ(called, 0);
  EXPECT_EQ(logged_messages(h), (std::vector<UINT>{WM_TIMER}));
}

TEST(CrossThread, PostWakesABlockedGetMessage) {
  make_top_level();  // gives this thread its queue
  DWORD me = GetCurrentThreadId();
  // GetMessage below blocks on an empty queue, so it can only return once the post from the other
  // thread has arrived and woken it.
  std::thread poster([me] { PostThreadMessageA(me, WM_USER + 9, 42, 0); });
  MSG msg;
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 9));
  EXPECT_EQ(msg.wParam, 42u);
  poster.join();
}

TEST(CrossThread, SendWaitsForTheOwnerThread) {
  static std::atomic<bool> in_send{false};
  struct Local {
    static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
      if (msg == WM_USER) {
        // InSendMessage is recorded here to show that a send from another thread counts as one,
        // unlike the same-thread sends at the top of the file.
        in_send = InSendMessage() != FALSE;
        return static_cast<LRESULT>(wParam * 2);
      }
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
  };
  HWND h = make_window("CrossSend", Local::proc);
  std::atomic<LRESULT> answer{0};
  std::atomic<bool> done{false};
  // The sender blocks in SendMessage until this thread's loop dispatches the message; it then sets
  // done and posts WM_NULL so the GetMessage waiting below returns and the loop sees done.
  std::thread sender([&] {
    answer = SendMessageA(h, WM_USER, 21, 0);
    done = true;
    PostMessageA(h, WM_NULL, 0, 0);
  });
  MSG msg;
  while (!done && GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  sender.join();
  EXPECT_EQ(answer.load(), 42);
  EXPECT_TRUE(in_send.load());
}

TEST(CrossThread, SendTimeoutGivesUpOnTheClock) {
  HWND h = make_top_level();
  std::atomic<LRESULT> sent{-1};
  std::atomic<DWORD> error{0};
  std::thread sender([&] {
    DWORD_PTR result = 0;
    // No loop on this thread ever takes the message, so the 100 ms timeout is the only way for
    // this send to end.
    sent = SendMessageTimeoutA(h, WM_USER, 0, 0, SMTO_NORMAL, 100, &result);
    error = GetLastError();
  });
  // This thread never answers; the sender gives up once the clock has moved on.
  while (sent == -1) ptest_advance_clock(50);
  sender.join();
  EXPECT_EQ(sent.load(), 0);
  EXPECT_EQ(error.load(), static_cast<DWORD>(ERROR_TIMEOUT));
  ptest_pump_messages();  // the late message is dropped, nobody waits for it
}
