/*
 * Pins the fixed desktop the platform reports: the classic system colour palette, the shared
 * system colour brushes, system metrics for a 1280 x 1024 screen, SystemParametersInfoA queries,
 * and device capabilities. None of these tests draw. Each one compares returned values with
 * constants, so changing any reported value means changing its table or expectation here.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "gdi_test_canvas.h"

namespace {

TEST(GdiSysColor, ClassicPalette) {
  struct Case {
    int index;
    COLORREF colour;
  };
  const Case cases[] = {
      {COLOR_SCROLLBAR, RGB(192, 192, 192)},
      {COLOR_BACKGROUND, RGB(0, 128, 128)},
      {COLOR_ACTIVECAPTION, RGB(0, 0, 128)},
      {COLOR_INACTIVECAPTION, RGB(128, 128, 128)},
      {COLOR_MENU, RGB(192, 192, 192)},
      {COLOR_WINDOW, RGB(255, 255, 255)},
      {COLOR_WINDOWFRAME, RGB(0, 0, 0)},
      {COLOR_MENUTEXT, RGB(0, 0, 0)},
      {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
      {COLOR_CAPTIONTEXT, RGB(255, 255, 255)},
      {COLOR_ACTIVEBORDER, RGB(192, 192, 192)},
      {COLOR_INACTIVEBORDER, RGB(192, 192, 192)},
      {COLOR_APPWORKSPACE, RGB(128, 128, 128)},
      {COLOR_HIGHLIGHT, RGB(0, 0, 128)},
      {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)},
      {COLOR_BTNFACE, RGB(192, 192, 192)},
      {COLOR_BTNSHADOW, RGB(128, 128, 128)},
      {COLOR_GRAYTEXT, RGB(128, 128, 128)},
      {COLOR_BTNTEXT, RGB(0, 0, 0)},
      {COLOR_INACTIVECAPTIONTEXT, RGB(192, 192, 192)},
      {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)},
      {COLOR_3DDKSHADOW, RGB(0, 0, 0)},
      {COLOR_3DLIGHT, RGB(192, 192, 192)},
      {COLOR_INFOTEXT, RGB(0, 0, 0)},
      {COLOR_INFOBK, RGB(255, 255, 225)},
      {COLOR_HOTLIGHT, RGB(0, 0, 128)},
      {COLOR_GRADIENTACTIVECAPTION, RGB(16, 132, 208)},
      {COLOR_GRADIENTINACTIVECAPTION, RGB(181, 181, 181)},
      {COLOR_MENUHILIGHT, RGB(0, 0, 128)},
      {COLOR_MENUBAR, RGB(192, 192, 192)},
  };
  // Each failure message names the index, so a wrong palette entry is easy to find.
  for (const Case& c : cases) EXPECT_EQ(GetSysColor(c.index), c.colour) << c.index;
  // COLORREF keeps red in the low byte, and grey 192 reads as 0xC0C0C0 because all three bytes are
  // equal.
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), 0xC0C0C0u);
}

TEST(GdiSysColor, BrushesAreSharedAndSurviveDeletion) {
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  ASSERT_NE(face, nullptr);
  // Repeated calls give back the same handle rather than a new brush each time.
  EXPECT_EQ(face, GetSysColorBrush(COLOR_BTNFACE));
  LOGBRUSH lb;
  ASSERT_EQ(GetObjectA(face, sizeof lb, &lb), int(sizeof lb));
  EXPECT_EQ(lb.lbColor, GetSysColor(COLOR_BTNFACE));
  // DeleteObject reports success on a system brush, yet the brush still answers GetObjectA
  // afterwards.
  EXPECT_TRUE(DeleteObject(face));
  EXPECT_EQ(GetObjectA(face, sizeof lb, &lb), int(sizeof lb));
  // 31 lies past the last index in the palette table above, so there is no brush for it.
  EXPECT_EQ(GetSysColorBrush(31), nullptr);
}

TEST(GdiSystemMetrics, ClassicValues) {
  struct Case {
    int index;
    int value;
  };
  const Case cases[] = {
      {SM_CXSCREEN, 1280}, {SM_CYSCREEN, 1024},  {SM_CXEDGE, 2},        {SM_CYEDGE, 2},       {SM_CXBORDER, 1},
      {SM_CXFRAME, 4},     {SM_CXDLGFRAME, 3},   {SM_CYCAPTION, 19},    {SM_CYSMCAPTION, 16}, {SM_CXSMSIZE, 12},
      {SM_CYMENU, 19},     {SM_CXMENUCHECK, 13}, {SM_CXVSCROLL, 16},    {SM_CYHSCROLL, 16},   {SM_CXICON, 32},
      {SM_CXSMICON, 16},   {SM_CXHTHUMB, 16},    {SM_CXDOUBLECLK, 4},   {SM_SWAPBUTTON, 0},   {SM_CXMINTRACK, 112},
      {SM_CXSIZE, 18},     {SM_CYSIZE, 18},      {SM_CMOUSEBUTTONS, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(GetSystemMetrics(c.index), c.value) << c.index;
}

TEST(GdiSystemParameters, NonClientMetricsWithTheirFonts) {
  NONCLIENTMETRICSA m{};
  // The V1 size leaves out the field that later versions of the structure add at the end. The call
  // must accept it and leave cbSize at 340.
  m.cbSize = NONCLIENTMETRICSA_V1_SIZE;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, m.cbSize, &m, 0));
  EXPECT_EQ(m.cbSize, 340u);
  EXPECT_EQ(m.iBorderWidth, 1);
  EXPECT_EQ(m.iScrollWidth, 16);
  EXPECT_EQ(m.iCaptionHeight, 18);
  EXPECT_EQ(m.iMenuHeight, 18);
  for (const LOGFONTA* lf : {&m.lfCaptionFont, &m.lfSmCaptionFont, &m.lfMenuFont, &m.lfStatusFont, &m.lfMessageFont}) {
    EXPECT_STREQ(lf->lfFaceName, "Tahoma");
    EXPECT_EQ(lf->lfHeight, -11);
  }
  EXPECT_EQ(m.lfCaptionFont.lfWeight, FW_BOLD);
  EXPECT_EQ(m.lfMenuFont.lfWeight, FW_NORMAL);
  // A cbSize that matches no known layout makes the call fail.
  NONCLIENTMETRICSA bad{};
  bad.cbSize = 100;
  EXPECT_FALSE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 0, &bad, 0));
  LOGFONTA icon{};
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof icon, &icon, 0));
  EXPECT_EQ(icon.lfHeight, -11);
}

TEST(GdiSystemParameters, WorkAreaFlatMenuAndKeyboardCues) {
  RECT work{};
  // The work area reaches the full screen size, so nothing reserves a strip of the screen.
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(work.right, 1280);
  EXPECT_EQ(work.bottom, 1024);
  BOOL flat = TRUE, cues = FALSE;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETFLATMENU, 0, &flat, 0));
  EXPECT_FALSE(flat);
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETKEYBOARDCUES, 0, &cues, 0));
  EXPECT_TRUE(cues);
  // An unknown action code returns FALSE.
  EXPECT_FALSE(SystemParametersInfoA(0xFFFF, 0, &cues, 0));
}

TEST(GdiDeviceCaps, DisplayAndMemoryContexts) {
  HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(screen, PLANES), 1);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 1280);
  EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 1024);
  HDC mem = CreateCompatibleDC(screen);
  EXPECT_EQ(GetDeviceCaps(mem, BITSPIXEL), 32);  // the device's depth, not the selected bitmap's
  EXPECT_EQ(GetObjectType(mem), DWORD(OBJ_MEMDC));
  EXPECT_EQ(GetObjectType(screen), DWORD(OBJ_DC));
  // SetMapMode returns the previous mode, so MM_TEXT here shows that MM_TEXT was already the
  // default.
  EXPECT_EQ(SetMapMode(mem, MM_TEXT), MM_TEXT);
  // Any mapping mode other than MM_TEXT is refused with 0.
  EXPECT_EQ(SetMapMode(mem, MM_LOMETRIC), 0);
  DeleteDC(mem);
  DeleteDC(screen);
  // A dc opens only for the display driver name; a printer request gives null.
  EXPECT_EQ(CreateDCA("WINSPOOL", "printer", nullptr, nullptr), nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 0);  // deleted
}

}  // namespace
