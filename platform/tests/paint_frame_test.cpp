/*
 * Checks non-client drawing: the sizing frame, caption gradient, title text and caption buttons of
 * an overlapped window, and how the caption turns inactive and redraws new text. It also checks
 * the edges drawn for each border style, scroll bars with their size box, and the cursor chosen
 * for each border hit code. Pixels are read in window coordinates and compared with system
 * colours.
 */
#include <gtest/gtest.h>

#include "paint_test_support.h"

using namespace paint_test;

namespace {

constexpr COLORREF kClient = RGB(10, 200, 30);

// One brush shared by every window in these tests, made once and never deleted, so it outlives
// each window.
HBRUSH client_brush() {
  static HBRUSH b = CreateSolidBrush(kClient);
  return b;
}

// Counts the pixels of r that equal c, in window coordinates; r is half-open, so a 60 x 10
// rectangle visits 600 pixels.
int count_frame(HWND h, RECT r, COLORREF c) {
  int n = 0;
  for (LONG y = r.top; y < r.bottom; ++y)
    for (LONG x = r.left; x < r.right; ++x)
      if (ptest_window_frame_pixel(h, x, y) == c) ++n;
  return n;
}

TEST(PaintFrame, CaptionedWindowDrawsFrameCaptionAndButtons) {
  const int W = 300, H = 200;
  HWND h = CreateWindowExA(0, paint_class(client_brush()), "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, W, H,
                           nullptr, nullptr, nullptr, nullptr);
  pump();
  ASSERT_EQ(GetActiveWindow(), h);
  // b serves as the frame width on every side, the top included, so the caption starts b pixels
  // down.
  const int b = GetSystemMetrics(SM_CXFRAME), cap = GetSystemMetrics(SM_CYCAPTION);
  // The sizing frame: a raised edge, then the border colour.
  EXPECT_EQ(ptest_window_frame_pixel(h, 0, 0), GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(ptest_window_frame_pixel(h, 1, 1), GetSysColor(COLOR_3DHIGHLIGHT));
  EXPECT_EQ(ptest_window_frame_pixel(h, W - 1, H - 1), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(ptest_window_frame_pixel(h, W - 2, H - 2), GetSysColor(COLOR_3DSHADOW));
  EXPECT_EQ(ptest_window_frame_pixel(h, 2, H / 2), GetSysColor(COLOR_ACTIVEBORDER));
  // The caption runs from the active caption colour towards the gradient colour.
  EXPECT_EQ(ptest_window_frame_pixel(h, b, b + 1), GetSysColor(COLOR_ACTIVECAPTION));
  // The last caption pixel before the right frame is compared with the gradient colour by its blue
  // component only, within 3 levels.
  COLORREF end = ptest_window_frame_pixel(h, W - b - 1, b), want = GetSysColor(COLOR_GRADIENTACTIVECAPTION);
  EXPECT_NEAR(GetBValue(end), GetBValue(want), 3);
  EXPECT_GT(count_frame(h, RECT{b + 20, b, b + 80, b + cap - 1}, GetSysColor(COLOR_CAPTIONTEXT)), 10);
  EXPECT_EQ(ptest_window_frame_pixel(h, W / 2, b + cap - 1), GetSysColor(COLOR_3DFACE));
  // The close button at the right with its cross; minimise and maximise to its left.
  RECT close{W - b - 2 - 16, b + 2, W - b - 2, b + 2 + 14};
  EXPECT_GT(count_frame(h, close, GetSysColor(COLOR_BTNTEXT)), 10);
  EXPECT_GT(count_frame(h, close, GetSysColor(COLOR_3DFACE)), 50);
  // A 32-pixel strip ending 2 pixels left of the close button, where minimise and maximise sit.
  RECT others{close.left - 34, close.top, close.left - 2, close.bottom};
  EXPECT_GT(count_frame(h, others, GetSysColor(COLOR_BTNTEXT)), 6);
  // The client area starts below the caption.
  EXPECT_EQ(ptest_window_frame_pixel(h, b, b + cap), kClient);
  EXPECT_EQ(ptest_window_pixel(h, 0, 0), kClient);
  EXPECT_EQ(ptest_window_pixel(h, -1, -1), GetSysColor(COLOR_3DFACE));

  // Another window takes the activation: this caption turns inactive at once.
  HWND other = CreateWindowExA(0, paint_class(client_brush()), "Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 500, 100, 200,
                               100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_EQ(GetActiveWindow(), other);
  // No pump runs before this check, so the caption must be repainted as the activation moves.
  EXPECT_EQ(ptest_window_frame_pixel(h, b, b + 1), GetSysColor(COLOR_INACTIVECAPTION));
  // A new text is drawn straight away.
  int before = count_frame(h, RECT{b + 20, b, W - 60, b + cap - 1}, GetSysColor(COLOR_INACTIVECAPTIONTEXT));
  SetWindowTextA(h, "A much longer caption text than before");
  EXPECT_GT(count_frame(h, RECT{b + 20, b, W - 60, b + cap - 1}, GetSysColor(COLOR_INACTIVECAPTIONTEXT)), before);
  DestroyWindow(other);
  DestroyWindow(h);
}

TEST(PaintFrame, BordersAndClientEdges) {
  struct Probe {
    int x, y;    // window coordinates; negative counts from the right or bottom
    int colour;  // a system colour, or -1 for the client brush
  };
  struct Case {
    const char* name;
    DWORD style, ex_style;
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      {"thin border", WS_POPUP | WS_BORDER, 0, {{0, 0, COLOR_WINDOWFRAME}, {-1, -1, COLOR_WINDOWFRAME}, {1, 1, -1}}},
      {"dialog frame",
       WS_POPUP | WS_DLGFRAME,
       0,
       {{0, 0, COLOR_3DLIGHT}, {1, 1, COLOR_3DHIGHLIGHT}, {2, 2, COLOR_3DFACE}, {-2, -2, COLOR_3DSHADOW}, {3, 3, -1}}},
      {"client edge",
       WS_POPUP,
       WS_EX_CLIENTEDGE,
       {{0, 0, COLOR_3DSHADOW},
        {1, 1, COLOR_3DDKSHADOW},
        {-1, -1, COLOR_3DHIGHLIGHT},
        {-2, -2, COLOR_3DLIGHT},
        {2, 2, -1}}},
      {"border and client edge",
       WS_POPUP | WS_BORDER,
       WS_EX_CLIENTEDGE,
       {{0, 0, COLOR_WINDOWFRAME}, {1, 1, COLOR_3DSHADOW}, {2, 2, COLOR_3DDKSHADOW}, {3, 3, -1}}},
      {"static edge", WS_POPUP, WS_EX_STATICEDGE, {{0, 0, COLOR_3DSHADOW}, {-1, -1, COLOR_3DHIGHLIGHT}, {1, 1, -1}}},
  };
  const int W = 60, H = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND h = make_window(client_brush(), c.style | WS_VISIBLE, 0, 0, W, H, nullptr, c.ex_style);
    pump();
    for (const Probe& p : c.probes) {
      // A negative probe counts from the far edge: with W = 60, x = -2 becomes 58.
      int x = p.x < 0 ? W + p.x : p.x, y = p.y < 0 ? H + p.y : p.y;
      COLORREF want = p.colour < 0 ? kClient : GetSysColor(p.colour);
      EXPECT_EQ(ptest_window_frame_pixel(h, x, y), want) << "at " << x << "," << y;
    }
    DestroyWindow(h);
  }
}

TEST(PaintFrame, ScrollBarsAndSizeBox) {
  HWND h = make_window(client_brush(), WS_POPUP | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 0, 0, 100, 80);
  pump();
  const int s = GetSystemMetrics(SM_CXVSCROLL);
  RECT client;
  GetClientRect(h, &client);
  // Each scroll bar takes s pixels from the client area; with s = 17 the client is 83 x 63.
  EXPECT_EQ(client.right, 100 - s);
  EXPECT_EQ(client.bottom, 80 - s);
  // Arrow buttons at both ends, the track between, the size box in the corner.
  EXPECT_GT(count_frame(h, RECT{100 - s, 0, 100, s}, GetSysColor(COLOR_BTNTEXT)), 3);
  EXPECT_GT(count_frame(h, RECT{0, 80 - s, s, 80}, GetSysColor(COLOR_BTNTEXT)), 3);
  // The middle of the vertical bar, between its arrow buttons, shows the track colour.
  EXPECT_EQ(ptest_window_frame_pixel(h, 100 - s / 2, 40), GetSysColor(COLOR_SCROLLBAR));
  // The corner where both bars meet is the size box, filled with the face colour.
  EXPECT_EQ(ptest_window_frame_pixel(h, 100 - s / 2, 80 - s / 2), GetSysColor(COLOR_3DFACE));
  DestroyWindow(h);
}

}  // namespace

namespace {

TEST(PaintFrame, BordersShowTheSizingCursors) {
  struct Case {
    int hit;
    LPCSTR cursor;
  };
  const Case cases[] = {{HTLEFT, IDC_SIZEWE},
                        {HTBOTTOM, IDC_SIZENS},
                        {HTTOPLEFT, IDC_SIZENWSE},
                        {HTBOTTOMLEFT, IDC_SIZENESW},
                        {HTCAPTION, IDC_ARROW}};
  HWND h = make_window(client_brush(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 80);
  for (const Case& c : cases) {
    // Clearing the cursor first means each check sees only the cursor chosen by this WM_SETCURSOR.
    SetCursor(nullptr);
    // The low word of lParam carries the hit-test code and the high word the mouse message.
    SendMessageA(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(c.hit, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, c.cursor)) << c.hit;
  }
  DestroyWindow(h);
}

}  // namespace
