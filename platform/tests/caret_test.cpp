// The caret: creation, the hide count, position, blinking on the virtual clock, staying clear of
// painting, and going away with its window or the focus.
#include <gtest/gtest.h>

#include "platform/gdi_scope.h"
#include "platform/testing.h"
#include "window_test_support.h"

using namespace window_test;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A window that paints itself white.
LRESULT CALLBACK white_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) {
    platform::PaintScope paint(hwnd);
    FillRect(paint.dc(), &paint.client(), static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class CaretTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA wc{};
    wc.lpfnWndProc = white_proc;
    wc.lpszClassName = "CaretTestWindow";
    RegisterClassA(&wc);
    window = CreateWindowExA(0, "CaretTestWindow", "caret", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 200, 150, nullptr,
                             nullptr, nullptr, nullptr);
    SetFocus(window);
    ptest_pump_messages();
  }
  void TearDown() override {
    if (IsWindow(window)) DestroyWindow(window);
  }
  COLORREF at(int x, int y) { return ptest_window_pixel(window, x, y); }
  HWND window = nullptr;
};

}  // namespace

TEST_F(CaretTest, ShownAfterShowCaretAndCountedByHideCaret) {
  ASSERT_TRUE(CreateCaret(window, nullptr, 2, 10));
  ASSERT_TRUE(SetCaretPos(20, 30));
  EXPECT_EQ(at(20, 30), kWhite);  // a new caret is hidden
  ASSERT_TRUE(ShowCaret(window));
  EXPECT_EQ(at(20, 30), kBlack);
  EXPECT_EQ(at(21, 39), kBlack);
  EXPECT_EQ(at(22, 30), kWhite);
  HideCaret(window);
  HideCaret(nullptr);
  EXPECT_EQ(at(20, 30), kWhite);
  ShowCaret(window);
  EXPECT_EQ(at(20, 30), kWhite);  // hidden twice, shown once
  ShowCaret(window);
  EXPECT_EQ(at(20, 30), kBlack);
  POINT p{};
  ASSERT_TRUE(GetCaretPos(&p));
  EXPECT_EQ(p.x, 20);
  EXPECT_EQ(p.y, 30);
  SetCaretPos(50, 60);
  EXPECT_EQ(at(20, 30), kWhite);
  EXPECT_EQ(at(50, 60), kBlack);
}

TEST_F(CaretTest, BlinksOnTheVirtualClock) {
  CreateCaret(window, nullptr, 1, 8);
  SetCaretPos(10, 10);
  ShowCaret(window);
  UINT blink = GetCaretBlinkTime();
  ASSERT_GT(blink, 0u);
  struct Step {
    DWORD advance;
    COLORREF want;
  };
  const Step steps[] = {{blink - 1, kBlack}, {1, kWhite}, {blink, kBlack}, {blink, kWhite}};
  for (const Step& s : steps) {
    ptest_advance_clock(s.advance);
    ptest_pump_messages();
    EXPECT_EQ(at(10, 10), s.want);
  }
  ASSERT_TRUE(SetCaretBlinkTime(100));
  EXPECT_EQ(GetCaretBlinkTime(), 100u);
  EXPECT_EQ(at(10, 10), kBlack);  // a new blink time starts with the caret on
  ptest_advance_clock(100);
  ptest_pump_messages();
  EXPECT_EQ(at(10, 10), kWhite);
}

TEST_F(CaretTest, PaintingNeverMixesWithTheCaret) {
  CreateCaret(window, nullptr, 3, 8);
  SetCaretPos(10, 10);
  ShowCaret(window);
  ASSERT_EQ(at(10, 10), kBlack);
  // A paint fills the window white again: the caret is taken off before and put back after, so
  // it is still seen (and not inverted twice into white).
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
  EXPECT_EQ(at(10, 10), kBlack);
  HDC dc = GetDC(window);
  EXPECT_EQ(GetPixel(dc, 10, 10), kWhite);  // while a DC is out the caret is off
  RECT r{0, 0, 50, 50};
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(window, dc);
  EXPECT_EQ(at(10, 10), kBlack);
  HideCaret(window);
  EXPECT_EQ(at(10, 10), kWhite);
}

TEST_F(CaretTest, GreyAndBitmapCarets) {
  ASSERT_TRUE(CreateCaret(window, reinterpret_cast<HBITMAP>(1), 2, 6));
  SetCaretPos(5, 5);
  ShowCaret(window);
  COLORREF grey = at(5, 5);
  EXPECT_NE(grey, kWhite);
  EXPECT_NE(grey, kBlack);
  HBITMAP bitmap = CreateBitmap(4, 3, 1, 1, nullptr);
  ASSERT_TRUE(CreateCaret(window, bitmap, 0, 0));
  EXPECT_EQ(at(5, 5), kWhite);  // the old caret went
  DeleteObject(bitmap);
}

TEST_F(CaretTest, FailsWithoutACaretAndForAnotherWindow) {
  EXPECT_FALSE(DestroyCaret());
  EXPECT_FALSE(SetCaretPos(1, 1));
  EXPECT_FALSE(ShowCaret(nullptr));
  HWND other = make_top_level("other");
  CreateCaret(window, nullptr, 1, 5);
  EXPECT_FALSE(HideCaret(other));
  EXPECT_TRUE(HideCaret(nullptr));
  EXPECT_FALSE(CreateCaret(reinterpret_cast<HWND>(static_cast<INT_PTR>(0x1234)), nullptr, 1, 1));
  DestroyWindow(other);
  EXPECT_TRUE(DestroyCaret());
}

TEST_F(CaretTest, GoesWithItsWindowAndWithTheFocus) {
  HWND child =
      CreateWindowExA(0, "CaretTestWindow", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, window, nullptr, nullptr, nullptr);
  SetFocus(child);
  CreateCaret(child, nullptr, 1, 5);
  ShowCaret(child);
  SetFocus(window);
  EXPECT_FALSE(SetCaretPos(2, 2));  // the focus left the owner: the caret is gone
  CreateCaret(child, nullptr, 1, 5);
  DestroyWindow(child);
  EXPECT_FALSE(DestroyCaret());
}
