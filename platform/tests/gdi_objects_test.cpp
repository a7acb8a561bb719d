/*
 * Tests the handle table behind GDI objects and device contexts. It checks that selection returns
 * the object it replaces, that GetObjectA and GetObjectType describe each kind, and that deleted
 * handles stop working. The counters ptest_gdi_object_count and ptest_dc_count must follow
 * creation and deletion. Several tests also check what a dc does when an object it holds is
 * deleted while still selected.
 */
#include <gtest/gtest.h>

#include "gdi_test_canvas.h"

namespace {

TEST(GdiObjects, SelectObjectReturnsThePreviousObject) {
  GdiCanvas canvas(4, 4);
  HPEN pen = CreatePen(PS_DASH, 1, RGB(1, 2, 3));
  HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
  // A fresh canvas dc starts with BLACK_PEN and WHITE_BRUSH selected.
  EXPECT_EQ(SelectObject(canvas.dc, pen), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(canvas.dc, brush), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_PEN), pen);
  EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_BRUSH), brush);
  EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_BITMAP), canvas.bitmap);
  EXPECT_EQ(SelectObject(canvas.dc, GetStockObject(BLACK_PEN)), pen);
  EXPECT_EQ(SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH)), brush);
  // A region selects as the clip and answers its kind.
  HRGN rgn = CreateRectRgn(0, 0, 2, 2);
  // For a region, SelectObject returns the region kind cast to a handle rather than a previous
  // object.
  EXPECT_EQ(reinterpret_cast<intptr_t>(SelectObject(canvas.dc, rgn)), SIMPLEREGION);
  DeleteObject(rgn);
  DeleteObject(pen);
  DeleteObject(brush);
}

TEST(GdiObjects, GetObjectDescribesEachKind) {
  HPEN pen = CreatePen(PS_DOT, 1, RGB(1, 2, 3));
  LOGPEN lp;
  ASSERT_EQ(GetObjectA(pen, sizeof lp, &lp), int(sizeof lp));
  EXPECT_EQ(lp.lopnStyle, UINT(PS_DOT));
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(9, 8, 7));
  LOGBRUSH lb;
  ASSERT_EQ(GetObjectA(hatch, sizeof lb, &lb), int(sizeof lb));
  EXPECT_EQ(lb.lbStyle, UINT(BS_HATCHED));
  EXPECT_EQ(lb.lbHatch, ULONG_PTR(HS_CROSS));
  HFONT font = CreateFontA(-13, 0, 0, 0, FW_BOLD, TRUE, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Verdana");
  LOGFONTA lf;
  ASSERT_EQ(GetObjectA(font, sizeof lf, &lf), int(sizeof lf));
  EXPECT_EQ(lf.lfHeight, -13);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_STREQ(lf.lfFaceName, "Verdana");
  // A null buffer asks only for the number of bytes the structure needs.
  EXPECT_EQ(GetObjectA(font, 0, nullptr), int(sizeof lf));
  HBITMAP bmp = CreateBitmap(10, 3, 1, 1, nullptr);
  BITMAP bm;
  ASSERT_EQ(GetObjectA(bmp, sizeof bm, &bm), int(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 10);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  // Ten one-bit pixels fill two bytes, so each row spans 2 bytes.
  EXPECT_EQ(bm.bmWidthBytes, 2);
  EXPECT_EQ(GetObjectType(pen), DWORD(OBJ_PEN));
  EXPECT_EQ(GetObjectType(hatch), DWORD(OBJ_BRUSH));
  EXPECT_EQ(GetObjectType(font), DWORD(OBJ_FONT));
  EXPECT_EQ(GetObjectType(bmp), DWORD(OBJ_BITMAP));
  for (HGDIOBJ o : {HGDIOBJ(pen), HGDIOBJ(hatch), HGDIOBJ(font), HGDIOBJ(bmp)}) EXPECT_TRUE(DeleteObject(o));
  // After deletion both queries fail, returning 0 bytes and type 0.
  EXPECT_EQ(GetObjectA(pen, sizeof lp, &lp), 0);
  EXPECT_EQ(GetObjectType(pen), 0u);
}

TEST(GdiObjects, StaleAndForeignHandlesAreRefused) {
  size_t before = ptest_gdi_object_count();
  HBRUSH brush = CreateSolidBrush(RGB(1, 1, 1));
  EXPECT_EQ(ptest_gdi_object_count(), before + 1);
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_EQ(ptest_gdi_object_count(), before);
  EXPECT_FALSE(DeleteObject(brush));
  HBRUSH reused = CreateSolidBrush(RGB(2, 2, 2));  // may take the same slot with a new generation
  // The new handle must differ from the deleted one even if its slot is reused, so the stale
  // handle cannot reach the new brush.
  EXPECT_NE(reused, brush);
  GdiCanvas canvas(2, 2);
  // The stale handle is refused both by selection and by drawing.
  EXPECT_EQ(SelectObject(canvas.dc, brush), nullptr);
  RECT r{0, 0, 2, 2};
  EXPECT_FALSE(FillRect(canvas.dc, &r, brush));
  EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(canvas.dc)));  // a DC is not a GDI object
  // A GDI object handle passed where a dc is expected is rejected as well.
  EXPECT_EQ(SelectObject(reinterpret_cast<HDC>(reused), GetStockObject(BLACK_PEN)), nullptr);
  DeleteObject(reused);
  // DeleteObject reports success for a stock object, but the object is still valid afterwards.
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));  // stock objects stay
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_BRUSH)), DWORD(OBJ_BRUSH));
}

TEST(GdiObjects, DeletingASelectedObjectFallsBackToTheDefault) {
  GdiCanvas canvas(8, 2);
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  SelectObject(canvas.dc, red);
  // Deleting a selected pen succeeds, and the dc falls back to BLACK_PEN, so the line below comes
  // out black.
  DeleteObject(red);
  MoveToEx(canvas.dc, 0, 0, nullptr);
  EXPECT_TRUE(LineTo(canvas.dc, 8, 0));
  EXPECT_EQ(canvas.at(3, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  // A deleted bitmap leaves a memory DC drawing nowhere.
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP b = CreateBitmap(4, 4, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(mem, b);
  DeleteObject(b);
  // With its bitmap deleted the dc has no pixels to read, yet PatBlt still reports success.
  EXPECT_EQ(GetPixel(mem, 0, 0), CLR_INVALID);
  EXPECT_TRUE(PatBlt(mem, 0, 0, 4, 4, WHITENESS));
  SelectObject(mem, old);
  DeleteDC(mem);
}

TEST(GdiObjects, ABitmapLivesInOneMemoryDcAtATime) {
  HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateBitmap(4, 4, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(a, bmp);
  EXPECT_NE(old, nullptr);
  // While a holds bmp, b cannot select it and gets null.
  EXPECT_EQ(SelectObject(b, bmp), nullptr);
  SelectObject(a, old);
  EXPECT_NE(SelectObject(b, bmp), nullptr);
  DeleteDC(b);
  // Deleting b released the bitmap, so a can select it again.
  EXPECT_NE(SelectObject(a, bmp), nullptr);  // free again once its DC is gone
  DeleteDC(a);
  DeleteObject(bmp);
}

TEST(GdiObjects, DcsAreCountedAndChecked) {
  size_t before = ptest_dc_count();
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(ptest_dc_count(), before + 1);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(ptest_dc_count(), before);
  // Once deleted, the handle fails every call: a second DeleteDC, SetTextColor and Rectangle.
  EXPECT_FALSE(DeleteDC(dc));
  EXPECT_EQ(SetTextColor(dc, 0), CLR_INVALID);
  EXPECT_FALSE(Rectangle(dc, 0, 0, 1, 1));
}

}  // namespace
