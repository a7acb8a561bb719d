/*
 * Tests the tooltip control against an owner window whose procedure records every tooltip
 * notification and answers TTN_NEEDTEXTA from the shared Owner record. Each test calls make() for
 * a fresh owner window, a parentless tooltip and a reset Owner. It then adds tools, moves the
 * mouse with relay(), advances the test clock with wait(), and checks the tip's visibility, text
 * and the owner's record. relay() must run before wait() so the tooltip has a tool under the mouse
 * when its timers fire.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commctrl.h"
#include "notify_parent.h"
#include "platform/testing.h"
#include "windows.h"

namespace {

struct Owner {
  // Stays empty while every tool gives its text directly, as MovingToTheNextTool checks.
  std::vector<UINT_PTR> asked;  // the ids TTN_NEEDTEXTA came for
  std::vector<UINT> codes;      // every tooltip notification, in order
  UINT flags_seen = 0;
  // The owner returns a pointer into this string's buffer, so clearing it makes the tooltip
  // receive an empty text.
  std::string answer = "Save the page";
};

// A function-local static, shared by the window procedure and the tests; make() resets it so
// records never carry over between tests.
Owner& owner() {
  static Owner o;
  return o;
}

// A window whose tools answer their texts through TTN_NEEDTEXTA and relay their mouse moves.
LRESULT CALLBACK owner_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NOTIFY) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    owner().codes.push_back(hdr->code);
    if (hdr->code == TTN_NEEDTEXTA) {
      auto* nm = reinterpret_cast<NMTTDISPINFOA*>(lParam);
      owner().asked.push_back(hdr->idFrom);
      owner().flags_seen = nm->uFlags;
      // The tooltip reads the text through this pointer after the handler returns, so `answer`
      // must stay alive and unchanged until the tip has taken it.
      nm->lpszText = owner().answer.data();
    }
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

struct Fixture {
  HWND frame{};
  HWND tip{};
};

Fixture make() {
  // Cleared before the frame is made, so notifications sent while the frame is created land in the
  // fresh record.
  owner() = Owner{};
  Fixture f;
  f.frame = testsupport::make_notify_parent("TipOwner", owner_proc, "owner", 400, 300);
  // Made as the command bars make their shared tooltip: no style, no parent.
  f.tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
  // Every test starts from an active tooltip; AnInactiveTooltip turns it off itself.
  SendMessageA(f.tip, TTM_ACTIVATE, TRUE, 0);
  return f;
}

// With TTF_IDISHWND the id is the window handle and the tool covers the whole window, so the rect
// can stay empty.
TOOLINFOA tool(HWND hwnd, UINT_PTR id, RECT r, LPSTR text, UINT flags = 0) {
  TOOLINFOA ti{};
  ti.cbSize = sizeof ti;
  ti.uFlags = flags;
  ti.hwnd = hwnd;
  ti.uId = id;
  ti.rect = r;
  ti.lpszText = text;
  return ti;
}

// Moves the mouse to a client point of `hwnd` and relays the move, as an owner does.
void relay(HWND tip, HWND hwnd, UINT message, int x, int y) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  ptest_inject_mouse_move(p.x, p.y);
  ptest_pump_messages();
  // The message carries client coordinates in lParam and the screen point in pt, as the system
  // queue would deliver them.
  MSG m{hwnd, message, 0, MAKELPARAM(x, y), 0, p};
  SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
}

void wait(UINT ms) {
  ptest_advance_clock(ms);
  ptest_pump_messages();
}

std::string tip_text(HWND tip) {
  char text[128]{};
  // Texts longer than 127 characters come back truncated.
  GetWindowTextA(tip, text, sizeof text);
  return text;
}

TEST(Tooltip, AWholeWindowToolShowsItsTextAfterTheInitialDelayWithoutTakingTheFocus) {
  Fixture f = make();
  TOOLINFOA ti = tool(f.frame, reinterpret_cast<UINT_PTR>(f.frame), RECT{}, LPSTR_TEXTCALLBACKA, TTF_IDISHWND);
  ASSERT_TRUE(SendMessageA(f.tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)));
  EXPECT_FALSE(SendMessageA(f.tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)));  // once per tool
  EXPECT_EQ(SendMessageA(f.tip, TTM_GETTOOLCOUNT, 0, 0), 1);
  SetFocus(f.frame);
  relay(f.tip, f.frame, WM_MOUSEMOVE, 50, 50);
  // Ten milliseconds short of the initial delay, which by default equals the double-click time;
  // the next wait(20) crosses it by ten.
  wait(GetDoubleClickTime() - 10);
  EXPECT_FALSE(IsWindowVisible(f.tip));
  wait(20);
  ASSERT_TRUE(IsWindowVisible(f.tip));
  EXPECT_EQ(tip_text(f.tip), "Save the page");
  ASSERT_EQ(owner().asked.size(), 1u);
  EXPECT_EQ(owner().asked[0], reinterpret_cast<UINT_PTR>(f.frame));
  EXPECT_TRUE(owner().flags_seen & TTF_IDISHWND);
  EXPECT_EQ(GetFocus(), f.frame);
  EXPECT_EQ(GetActiveWindow(), f.frame);
  EXPECT_TRUE(GetWindowLongA(f.tip, GWL_STYLE) & WS_POPUP);
  EXPECT_FALSE(GetWindowLongA(f.tip, GWL_STYLE) & WS_CAPTION);
  // It goes by itself after the auto-pop time.
  wait(GetDoubleClickTime() * 10 + 10);
  EXPECT_FALSE(IsWindowVisible(f.tip));
  EXPECT_EQ(owner().codes.back(), TTN_POP);
}

TEST(Tooltip, MovingToTheNextToolShowsItAfterTheShorterReshowDelay) {
  Fixture f = make();
  TOOLINFOA a = tool(f.frame, 1, RECT{0, 0, 50, 50}, const_cast<LPSTR>("first"));
  TOOLINFOA b = tool(f.frame, 2, RECT{50, 0, 100, 50}, const_cast<LPSTR>("second"));
  SendMessageA(f.tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&a));
  SendMessageA(f.tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&b));
  SendMessageA(f.tip, TTM_SETDELAYTIME, TTDT_INITIAL, 400);
  SendMessageA(f.tip, TTM_SETDELAYTIME, TTDT_RESHOW, 50);
  EXPECT_EQ(SendMessageA(f.tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 400);
  relay(f.tip, f.frame, WM_MOUSEMOVE, 10, 10);
  // 410 ms passes the 400 ms initial delay just set; likewise, the wait(60) below passes the 50 ms
  // reshow delay.
  wait(410);
  EXPECT_EQ(tip_text(f.tip), "first");
  relay(f.tip, f.frame, WM_MOUSEMOVE, 60, 10);
  EXPECT_FALSE(IsWindowVisible(f.tip));
  wait(60);
  EXPECT_TRUE(IsWindowVisible(f.tip));
  EXPECT_EQ(tip_text(f.tip), "second");
  // Outside every tool the tip goes; texts given directly need no question to the owner.
  relay(f.tip, f.frame, WM_MOUSEMOVE, 200, 200);
  EXPECT_FALSE(IsWindowVisible(f.tip));
  EXPECT_TRUE(owner().asked.empty());
}

TEST(Tooltip, AClickPutsTheTipAwayUntilTheMouseComesToAnotherTool) {
  Fixture f = make();
  TOOLINFOA a = tool(f.frame, 1, RECT{0, 0, 50, 50}, LPSTR_TEXTCALLBACKA);
  SendMessageA(f.tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&a));
  relay(f.tip, f.frame, WM_MOUSEMOVE, 10, 10);
  wait(GetDoubleClickTime() + 10);
  ASSERT_TRUE(IsWindowVisible(f.tip));
  // After the click, moves inside the same tool keep the tip hidden however long they wait. Only
  // leaving to 200,200 and coming back shows it again.
  relay(f.tip, f.frame, WM_LBUTTONDOWN, 10, 10);
  EXPECT_FALSE(IsWindowVisible(f.tip));
  relay(f.tip, f.frame, WM_MOUSEMOVE, 12, 12);
  wait(GetDoubleClickTime() * 2);
  EXPECT_FALSE(IsWindowVisible(f.tip));
  relay(f.tip, f.frame, WM_MOUSEMOVE, 200, 200);
  relay(f.tip, f.frame, WM_MOUSEMOVE, 10, 10);
  wait(GetDoubleClickTime() + 10);
  EXPECT_TRUE(IsWindowVisible(f.tip));
}

TEST(Tooltip, AnInactiveTooltipShowsNothingAndAnEmptyAnswerShowsNothing) {
  Fixture f = make();
  TOOLINFOA a = tool(f.frame, 1, RECT{0, 0, 50, 50}, LPSTR_TEXTCALLBACKA);
  SendMessageA(f.tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&a));
  SendMessageA(f.tip, TTM_ACTIVATE, FALSE, 0);
  relay(f.tip, f.frame, WM_MOUSEMOVE, 10, 10);
  wait(GetDoubleClickTime() + 10);
  EXPECT_FALSE(IsWindowVisible(f.tip));
  SendMessageA(f.tip, TTM_ACTIVATE, TRUE, 0);
  // The inactive phase must not have asked the owner, since asked holds exactly one entry once the
  // tip is active again.
  owner().answer.clear();
  relay(f.tip, f.frame, WM_MOUSEMOVE, 200, 200);
  relay(f.tip, f.frame, WM_MOUSEMOVE, 10, 10);
  wait(GetDoubleClickTime() + 10);
  EXPECT_EQ(owner().asked.size(), 1u);
  EXPECT_FALSE(IsWindowVisible(f.tip));
}

TEST(Tooltip, ToolsAreFoundByWindowAndIdAndTheirTextsReadBack) {
  Fixture f = make();
  TOOLINFOA a = tool(f.frame, 7, RECT{0, 0, 10, 10}, const_cast<LPSTR>("seven"));
  SendMessageA(f.tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&a));
  char text[80]{};
  TOOLINFOA q = tool(f.frame, 7, RECT{}, text);
  // TTM_GETTEXTA copies the tool's text into q.lpszText, which points at the 80-byte `text`
  // buffer.
  SendMessageA(f.tip, TTM_GETTEXTA, 0, reinterpret_cast<LPARAM>(&q));
  EXPECT_STREQ(text, "seven");
  TOOLINFOA update = tool(f.frame, 7, RECT{}, const_cast<LPSTR>("changed"));
  SendMessageA(f.tip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&update));
  SendMessageA(f.tip, TTM_GETTEXTA, 0, reinterpret_cast<LPARAM>(&q));
  EXPECT_STREQ(text, "changed");
  TOOLINFOA other = tool(f.frame, 8, RECT{}, nullptr);
  // Tool 8 was never added, so deleting it leaves the count at one.
  SendMessageA(f.tip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&other));
  EXPECT_EQ(SendMessageA(f.tip, TTM_GETTOOLCOUNT, 0, 0), 1);
  SendMessageA(f.tip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&q));
  EXPECT_EQ(SendMessageA(f.tip, TTM_GETTOOLCOUNT, 0, 0), 0);
}

}  // namespace
