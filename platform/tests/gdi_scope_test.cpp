// The GDI scopes: a paint that ends itself, a selection that is undone, an object that is deleted.
#include <gtest/gtest.h>

#include "paint_test_support.h"
#include "platform/gdi_scope.h"

using namespace paint_test;

namespace {

// A system colour index plus one stands for that colour's brush, here the window colour.
HBRUSH white() { return reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)); }

TEST(GdiScope, PaintScopeValidatesAndGivesTheClientRectangle) {
  HWND h = make_window(white(), WS_POPUP | WS_VISIBLE, 0, 0, 120, 80);
  pump();
  InvalidateRect(h, nullptr, FALSE);
  {
    platform::PaintScope paint(h);
    ASSERT_TRUE(paint);
    EXPECT_EQ(paint.client().right, 120);
    EXPECT_EQ(paint.client().bottom, 80);
    EXPECT_EQ(paint.ps().rcPaint.right, 120);
  }
  // Leaving the scope ended the paint and validated the window, so it no longer needs painting.
  EXPECT_FALSE(ptest_window_needs_paint(h));
  DestroyWindow(h);
}

TEST(GdiScope, PaintScopeSelectsItsFontAndSurvivesADestroyedWindow) {
  HWND h = make_window(white(), WS_POPUP | WS_VISIBLE, 0, 0, 120, 80);
  pump();
  LOGFONTA lf{};
  lf.lfHeight = -12;
  // GdiHandle owns the font and deletes it when the test ends.
  platform::GdiHandle<HFONT> font(CreateFontIndirectA(&lf));
  ASSERT_TRUE(font);
  InvalidateRect(h, nullptr, FALSE);
  HGDIOBJ before = nullptr;
  {
    platform::PaintScope paint(h, font.get());
    EXPECT_EQ(GetCurrentObject(paint.dc(), OBJ_FONT), font.get());
    before = paint.dc();
    // The end of the scope must cope with a window that no longer exists. The test passes if
    // leaving the block does not fail.
    DestroyWindow(h);  // a handler may take the window down mid-paint
  }
  EXPECT_NE(before, nullptr);
  EXPECT_FALSE(IsWindow(h));
}

TEST(GdiScope, SelectInDcPutsTheOldObjectBack) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = GetCurrentObject(dc, OBJ_BRUSH);
  platform::GdiHandle<HBRUSH> brush(CreateSolidBrush(RGB(1, 2, 3)));
  {
    platform::SelectInDc select(dc, brush.get());
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush.get());
  }
  // Leaving the SelectInDc scope undid the selection and put the dc's original brush back.
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), old);
  DeleteDC(dc);
}

TEST(GdiScope, GdiHandleDeletesItsObjectOnceAndReleaseGivesItUp) {
  HBRUSH kept = nullptr;
  HBRUSH deleted = nullptr;
  {
    platform::GdiHandle<HBRUSH> a(CreateSolidBrush(RGB(1, 2, 3)));
    platform::GdiHandle<HBRUSH> b(CreateSolidBrush(RGB(4, 5, 6)));
    deleted = a.get();
    // release hands back b's brush without deleting it, so only a's brush is deleted at the end of
    // the scope.
    kept = b.release();
    platform::GdiHandle<HBRUSH> moved(std::move(a));
    // A moved-from handle is empty, so the brush is deleted once, by moved.
    EXPECT_FALSE(a);
    EXPECT_EQ(moved.get(), deleted);
  }
  EXPECT_EQ(GetObjectType(deleted), 0u);
  EXPECT_EQ(GetObjectType(kept), static_cast<DWORD>(OBJ_BRUSH));
  DeleteObject(kept);
}

TEST(GdiScope, WindowDcIsAWorkingDcOfTheWindow) {
  HWND h = make_window(white(), WS_POPUP | WS_VISIBLE, 0, 0, 120, 80);
  pump();
  {
    platform::WindowDc dc(h);
    ASSERT_TRUE(dc);
    RECT r{0, 0, 10, 10};
    platform::fill_solid(dc.get(), r, RGB(255, 0, 0));
  }
  // Drawing through WindowDc reaches the window's own pixels; outside the filled 10 x 10 corner
  // the window stays white.
  EXPECT_EQ(ptest_window_pixel(h, 5, 5), RGB(255, 0, 0));
  EXPECT_EQ(ptest_window_pixel(h, 15, 15), RGB(255, 255, 255));
  DestroyWindow(h);
}

}  // namespace
