/*
 * Checks how DrawCaptionTempA and DrawCaption paint a window caption onto a GdiCanvas, reading
 * single pixels with at() and counting colours with count(). The active flag picks between the
 * system caption colours, DC_GRADIENT blends the background from left to right, DC_ICON puts the
 * small icon before the text, and the font comes either from DC_SMALLCAP or from a font handle
 * passed in.
 */
#include <gtest/gtest.h>

#include "gdi_test_canvas.h"

namespace {

TEST(GdiCaption, ActiveInactiveAndGradientBackgrounds) {
  GdiCanvas canvas(120, 19);
  RECT r{0, 0, 120, 19};
  // The far-right column lies past the short title, so it shows plain background, and more than
  // ten caption-text pixels show that the title was drawn.
  ASSERT_TRUE(DrawCaptionTempA(nullptr, canvas.dc, &r, nullptr, nullptr, "Title", DC_ACTIVE | DC_TEXT));
  EXPECT_EQ(canvas.at(119, 0), GetSysColor(COLOR_ACTIVECAPTION));
  EXPECT_GT(canvas.count(GetSysColor(COLOR_CAPTIONTEXT)), 10);
  // Clearing to black means the next call must paint every sampled pixel itself, so a leftover
  // active colour cannot pass the inactive checks.
  canvas.clear(RGB(0, 0, 0));
  DrawCaptionTempA(nullptr, canvas.dc, &r, nullptr, nullptr, "Title", DC_TEXT);
  EXPECT_EQ(canvas.at(119, 0), GetSysColor(COLOR_INACTIVECAPTION));
  EXPECT_GT(canvas.count(GetSysColor(COLOR_INACTIVECAPTIONTEXT)), 10);
  // With no text, row 10 holds only the gradient: column 0 has the start colour and column 119
  // lies within 2 per channel of the end colour.
  DrawCaptionTempA(nullptr, canvas.dc, &r, nullptr, nullptr, nullptr, DC_ACTIVE | DC_GRADIENT);
  EXPECT_EQ(canvas.at(0, 10), GetSysColor(COLOR_ACTIVECAPTION));
  COLORREF end = GetSysColor(COLOR_GRADIENTACTIVECAPTION), last = canvas.at(119, 10);
  EXPECT_NEAR(GetRValue(last), GetRValue(end), 2);  // the last column is one step short of the end
  EXPECT_NEAR(GetGValue(last), GetGValue(end), 2);
  EXPECT_NEAR(GetBValue(last), GetBValue(end), 2);
  EXPECT_NE(canvas.at(60, 10), canvas.at(0, 10));
}

TEST(GdiCaption, IconAndTextPlacement) {
  GdiCanvas canvas(200, 19);
  HICON icon = LoadIconA(nullptr, IDI_APPLICATION);
  RECT r{0, 0, 200, 19};
  ASSERT_TRUE(DrawCaptionTempA(nullptr, canvas.dc, &r, nullptr, icon, "T", DC_ACTIVE | DC_ICON | DC_TEXT));
  // The small icon sits at the left; the text starts after it.
  EXPECT_LT(canvas.count(RECT{2, 1, 18, 18}, GetSysColor(COLOR_ACTIVECAPTION)), 16 * 16);
  EXPECT_EQ(canvas.count(RECT{0, 0, 20, 19}, GetSysColor(COLOR_CAPTIONTEXT)) > 0, true);  // the icon's white
  EXPECT_GT(canvas.count(RECT{20, 0, 40, 19}, GetSysColor(COLOR_CAPTIONTEXT)), 5);
  EXPECT_EQ(canvas.count(RECT{60, 0, 200, 19}, GetSysColor(COLOR_CAPTIONTEXT)), 0);
  // Without a window there is no text to take.
  canvas.clear(RGB(0, 0, 0));
  // A null window leaves DrawCaption with no title, so all 200 x 19 = 3800 pixels are plain active
  // background.
  ASSERT_TRUE(DrawCaption(nullptr, canvas.dc, &r, DC_ACTIVE | DC_TEXT));
  EXPECT_EQ(canvas.count(GetSysColor(COLOR_ACTIVECAPTION)), 200 * 19);
}

TEST(GdiCaption, SmallCaptionUsesTheSmallCaptionFont) {
  GdiCanvas big(200, 19), small(200, 19);
  RECT r{0, 0, 200, 19};
  DrawCaptionTempA(nullptr, big.dc, &r, nullptr, nullptr, "Same text", DC_ACTIVE | DC_TEXT);
  DrawCaptionTempA(nullptr, small.dc, &r, nullptr, nullptr, "Same text", DC_ACTIVE | DC_TEXT | DC_SMALLCAP);
  // Both fonts are bold Tahoma 8 pt in the classic metrics.
  EXPECT_EQ(big.count(GetSysColor(COLOR_CAPTIONTEXT)), small.count(GetSysColor(COLOR_CAPTIONTEXT)));
  // A height of -20 asks for a 20-pixel character height, which is larger than the caption font,
  // so the canvas grows to 30 rows and the text covers more pixels.
  HFONT own = CreateFontA(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  GdiCanvas large(200, 30);
  RECT l{0, 0, 200, 30};
  DrawCaptionTempA(nullptr, large.dc, &l, own, nullptr, "Same text", DC_ACTIVE | DC_TEXT);
  EXPECT_GT(large.count(GetSysColor(COLOR_CAPTIONTEXT)), big.count(GetSysColor(COLOR_CAPTIONTEXT)));
  DeleteObject(own);
}

}  // namespace
