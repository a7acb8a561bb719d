// "STATIC": text alignment and prefixes, the parent's colours, images, etched lines, the mouse
// passing through without SS_NOTIFY and its notifications with it.
#include <gtest/gtest.h>

#include "controls_test_support.h"

using namespace controls_test;

namespace {

// Control id given to every label made by label(); commands_from(kId) reads the notifications sent
// under this id.
constexpr int kId = 700;

// Each test gets a fresh parent. Messages are pumped and notices cleared before the test starts,
// so nothing from the parent's creation is counted. Destroying the parent in TearDown also
// destroys any child labels a test leaves behind.
class StaticTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parent = make_parent();
    ptest_pump_messages();
    clear_notices();
  }
  void TearDown() override { DestroyWindow(parent); }
  // All labels share position (10,10) and id kId, so a test destroys one before making the next at
  // the same spot. Pumping after creation lets the label paint before its pixels are read.
  HWND label(DWORD style, const char* text, int cx = 200, int cy = 20) {
    HWND h = make_control("STATIC", text, WS_CHILD | WS_VISIBLE | style, 10, 10, cx, cy, parent, kId);
    ptest_pump_messages();
    return h;
  }
  // The leftmost and rightmost columns holding text pixels.
  static std::pair<int, int> text_columns(HWND h, int cx, int cy) {
    // Each column is scanned top to bottom, stopping at its first text pixel. lo is the first
    // column that has one and hi the last, and both stay -1 when the label shows no text. For
    // example, text covering columns 4 to 30 gives {4, 30}.
    int lo = -1, hi = -1;
    for (int x = 0; x < cx; ++x)
      for (int y = 0; y < cy; ++y)
        if (ptest_window_pixel(h, x, y) == GetSysColor(COLOR_WINDOWTEXT)) {
          if (lo < 0) lo = x;
          hi = x;
          break;
        }
    return {lo, hi};
  }
  HWND parent = nullptr;
};

}  // namespace

// Only the left edge of the text is bounded. On a 200-pixel label, centred "Text" must start
// between 60 and 110 and right-aligned text between 150 and 199, while the three left-aligned
// styles start within 3 pixels of the edge.
TEST_F(StaticTest, AlignmentStylesPlaceTheText) {
  struct Case {
    DWORD style;
    int min_left, max_left;
  };
  const Case cases[] = {
      {SS_LEFT, 0, 3}, {SS_CENTER, 60, 110}, {SS_RIGHT, 150, 199}, {SS_SIMPLE, 0, 3}, {SS_LEFTNOWORDWRAP, 0, 3}};
  for (const Case& c : cases) {
    HWND h = label(c.style, "Text");
    auto cols = text_columns(h, 200, 20);
    EXPECT_GE(cols.first, c.min_left) << "style " << c.style;
    EXPECT_LE(cols.first, c.max_left) << "style " << c.style;
    DestroyWindow(h);
  }
}

TEST_F(StaticTest, PrefixUnderlinesUnlessNoPrefix) {
  HWND with = label(SS_LEFT, "&Name");
  // The second label sits at y=40 with id 1 so it neither overlaps the first nor reports as kId.
  // The same 200x20 rectangle is counted in both labels.
  HWND without = make_control("STATIC", "&Name", WS_CHILD | WS_VISIBLE | SS_NOPREFIX, 10, 40, 200, 20, parent, 1);
  ptest_pump_messages();
  RECT r{0, 0, 200, 20};
  int a = ptest_count_window_pixels(with, &r, GetSysColor(COLOR_WINDOWTEXT));
  int b = ptest_count_window_pixels(without, &r, GetSysColor(COLOR_WINDOWTEXT));
  // With prefix handling the '&' is not drawn but still leaves more than 10 text pixels. The next
  // check needs the SS_NOPREFIX label to have more.
  EXPECT_GT(a, 10);
  EXPECT_GT(b, a);  // the '&' itself is drawn
  // A static control must answer WM_GETDLGCODE with DLGC_STATIC.
  EXPECT_EQ(SendMessageA(with, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

TEST_F(StaticTest, ParentBrushAndNewTextRepaint) {
  HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
  // The parent answers WM_CTLCOLORSTATIC with the yellow brush and returns false for every other
  // message, leaving them to default handling.
  set_handler(parent, [yellow](HWND, UINT msg, WPARAM, LPARAM, LRESULT* result) {
    if (msg != WM_CTLCOLORSTATIC) return false;
    *result = reinterpret_cast<LRESULT>(yellow);
    return true;
  });
  // Empty text, so every pixel should be the parent's brush and no text pixel should be found.
  HWND h = label(SS_LEFT, "");
  EXPECT_EQ(ptest_window_pixel(h, 100, 10), RGB(255, 255, 0));
  RECT r{0, 0, 200, 20};
  EXPECT_EQ(ptest_count_window_pixels(h, &r, GetSysColor(COLOR_WINDOWTEXT)), 0);
  SetWindowTextA(h, "Shown");
  EXPECT_GT(ptest_count_window_pixels(h, &r, GetSysColor(COLOR_WINDOWTEXT)), 10);  // at once
  // The label is destroyed before the brush is deleted, so it cannot paint with a deleted brush.
  DestroyWindow(h);
  DeleteObject(yellow);
}

TEST_F(StaticTest, MouseGoesThroughWithoutNotifyAndIsReportedWithIt) {
  HWND plain = label(SS_LEFT, "plain");
  // p stays in use after the plain label is destroyed, because the notifying label is created at
  // the same place.
  POINT p = screen_point(plain, 5, 5);
  EXPECT_EQ(WindowFromPoint(p), parent);
  DestroyWindow(plain);
  HWND notifying = label(SS_LEFT | SS_NOTIFY, "notify");
  EXPECT_EQ(WindowFromPoint(p), notifying);
  // Two clicks at one point are expected as one STN_CLICKED and then one STN_DBLCLK, not as two
  // clicks.
  click(notifying, 5, 5);
  click(notifying, 5, 5);
  EXPECT_EQ(commands_from(kId), (std::vector<int>{STN_CLICKED, STN_DBLCLK}));
  // Cleared so that the enable and disable codes are compared on their own.
  clear_notices();
  EnableWindow(notifying, FALSE);
  EnableWindow(notifying, TRUE);
  EXPECT_EQ(commands_from(kId), (std::vector<int>{STN_DISABLE, STN_ENABLE}));
}

TEST_F(StaticTest, IconAndBitmapImagesAreKeptAndDrawn) {
  HWND icon = label(SS_ICON, nullptr, 40, 40);
  HICON question = LoadIconA(nullptr, IDI_QUESTION);
  // STM_SETICON answers the previous icon, which is 0 on a new label.
  EXPECT_EQ(SendMessageA(icon, STM_SETICON, reinterpret_cast<WPARAM>(question), 0), 0);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(icon, STM_GETICON, 0, 0)), question);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(icon, STM_GETIMAGE, IMAGE_ICON, 0)), question);
  RECT r{0, 0, 32, 32};
  // Fewer than 32*32 face-coloured pixels means at least part of the icon was drawn.
  EXPECT_LT(ptest_count_window_pixels(icon, &r, GetSysColor(COLOR_3DFACE)), 32 * 32);
  // The 8x8 bitmap is filled red through a memory DC. It is then deselected and the DC deleted
  // before the bitmap goes to the control, because GDI lets a bitmap be selected into only one DC
  // at a time.
  HWND picture = make_control("STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_BITMAP, 100, 10, 40, 40, parent, 2);
  HDC screen = GetDC(nullptr);
  HBITMAP bm = CreateCompatibleBitmap(screen, 8, 8);
  ReleaseDC(nullptr, screen);
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, bm);
  RECT all{0, 0, 8, 8};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(mem, &all, red);
  SelectObject(mem, old);
  DeleteDC(mem);
  EXPECT_EQ(SendMessageA(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bm)), 0);
  ptest_pump_messages();
  EXPECT_EQ(ptest_window_pixel(picture, 3, 3), RGB(255, 0, 0));
  // Setting a null image answers the previous bitmap, which the test then deletes itself.
  EXPECT_EQ(SendMessageA(picture, STM_SETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(bm));
  DestroyWindow(picture);
  DeleteObject(bm);
  DeleteObject(red);
}

TEST_F(StaticTest, EtchedLinesAndSunkenEdgeComeFromThePainter) {
  // A 2-pixel high etched line has a shadow row on top and a highlight row below. The sunken label
  // has a shadow top-left pixel and a highlight pixel at its bottom-right corner (99,19).
  HWND line = label(SS_ETCHEDHORZ, "", 100, 2);
  EXPECT_EQ(ptest_window_pixel(line, 50, 0), GetSysColor(COLOR_3DSHADOW));
  EXPECT_EQ(ptest_window_pixel(line, 50, 1), GetSysColor(COLOR_3DHILIGHT));
  HWND sunken = make_control("STATIC", "", WS_CHILD | WS_VISIBLE | SS_SUNKEN, 10, 40, 100, 20, parent, 3);
  ptest_pump_messages();
  EXPECT_EQ(ptest_window_pixel(sunken, 0, 0), GetSysColor(COLOR_3DSHADOW));
  EXPECT_EQ(ptest_window_pixel(sunken, 99, 19), GetSysColor(COLOR_3DHILIGHT));
}
