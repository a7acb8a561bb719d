/*
 * Tests DrawFrameControl for caption buttons, menu marks, check boxes, radio buttons, push buttons
 * and scroll arrows by reading frame corners and counting glyph colours inside. States like
 * DFCS_INACTIVE, DFCS_PUSHED, DFCS_FLAT, DFCS_MONO and DFCS_ADJUSTRECT change which system colours
 * the frame and glyph use, or the rectangle passed in. One test draws a menu mark into a
 * monochrome bitmap and uses it as an AND mask.
 */
#include <gtest/gtest.h>

#include "gdi_test_canvas.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

TEST(GdiFrameControl, CaptionButtonsShowDistinctGlyphs) {
  const UINT glyphs[] = {DFCS_CAPTIONCLOSE, DFCS_CAPTIONMIN, DFCS_CAPTIONMAX, DFCS_CAPTIONRESTORE, DFCS_CAPTIONHELP};
  // Keeps the full pixel array of each caption button already drawn, so every glyph is compared
  // with all those before it.
  std::vector<std::vector<COLORREF>> seen;
  for (UINT g : glyphs) {
    GdiCanvas canvas(16, 14);
    RECT r{0, 0, 16, 14};
    ASSERT_TRUE(DrawFrameControl(canvas.dc, &r, DFC_CAPTION, g));
    EXPECT_EQ(canvas.at(0, 0), GetSysColor(COLOR_3DHILIGHT)) << g;  // a raised soft frame
    EXPECT_EQ(canvas.at(15, 13), GetSysColor(COLOR_3DDKSHADOW)) << g;
    // The inner area 2 to 13 by 2 to 11 excludes the two frame rings, so text-colour pixels there
    // come from the glyph.
    int marks = canvas.count(RECT{2, 2, 14, 12}, GetSysColor(COLOR_BTNTEXT));
    EXPECT_GT(marks, 4) << g;
    std::vector<COLORREF> pixels(16 * 14);
    ptest_bitmap_pixels(canvas.bitmap, pixels.data(), pixels.size());
    for (const auto& other : seen) EXPECT_NE(other, pixels) << g;
    seen.push_back(pixels);
  }
}

TEST(GdiFrameControl, InactiveCaptionGlyphIsEmbossedAndPushedIsSunken) {
  GdiCanvas canvas(16, 14);
  RECT r{0, 0, 16, 14};
  // Inactive glyphs are embossed in shadow with a highlight copy. The highlight box reaches one
  // pixel further right and down because that copy is shifted.
  DrawFrameControl(canvas.dc, &r, DFC_CAPTION, DFCS_CAPTIONCLOSE | DFCS_INACTIVE);
  EXPECT_EQ(canvas.count(RECT{2, 2, 14, 12}, GetSysColor(COLOR_BTNTEXT)), 0);
  EXPECT_GT(canvas.count(RECT{2, 2, 14, 12}, GetSysColor(COLOR_3DSHADOW)), 4);
  EXPECT_GT(canvas.count(RECT{2, 2, 15, 13}, GetSysColor(COLOR_3DHILIGHT)), 4);
  // Drawn over the same canvas, the pushed state repaints the frame sunken, which swaps the corner
  // colours.
  DrawFrameControl(canvas.dc, &r, DFC_CAPTION, DFCS_CAPTIONCLOSE | DFCS_PUSHED);
  EXPECT_EQ(canvas.at(0, 0), GetSysColor(COLOR_3DSHADOW));
  EXPECT_EQ(canvas.at(15, 13), GetSysColor(COLOR_3DHILIGHT));
}

TEST(GdiFrameControl, MenuMarksAreBlackOnWhite) {
  for (UINT mark : {DFCS_MENUCHECK, DFCS_MENUBULLET, DFCS_MENUARROW}) {
    // An odd background shows that the mark's call paints all 13 x 13 = 169 pixels, black or
    // white.
    GdiCanvas canvas(13, 13, RGB(10, 20, 30));
    RECT r{0, 0, 13, 13};
    ASSERT_TRUE(DrawFrameControl(canvas.dc, &r, DFC_MENU, mark));
    int black = canvas.count(kBlack), white = canvas.count(kWhite);
    EXPECT_GT(black, 4) << mark;
    EXPECT_EQ(black + white, 169) << mark;
  }
}

TEST(GdiFrameControl, MenuMarkDrawnIntoAMonochromeBitmapMakesAMask) {
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP mono = CreateBitmap(13, 13, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(mem, mono);
  RECT r{0, 0, 13, 13};
  // With one bit per pixel, the black mark becomes 0 bits and the white background 1 bits.
  DrawFrameControl(mem, &r, DFC_MENU, DFCS_MENUCHECK);
  int black = 0;
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 13; ++x) black += ptest_bitmap_pixel(mono, x, y) == kBlack;
  EXPECT_GT(black, 10);
  // AND onto a colour target with a white background marks only the glyph, in the text colour.
  GdiCanvas canvas(13, 13, RGB(0, 255, 0));
  SetBkColor(canvas.dc, kWhite);
  SetTextColor(canvas.dc, kBlack);
  // In SRCAND a monochrome source maps 0 bits to the text colour (black) and 1 bits to the
  // background colour (white). ANDing with black clears a pixel, and ANDing with white keeps the
  // green.
  BitBlt(canvas.dc, 0, 0, 13, 13, mem, 0, 0, SRCAND);
  EXPECT_EQ(canvas.count(kBlack), black);
  EXPECT_EQ(canvas.count(RGB(0, 255, 0)), 169 - black);
  // The mono bitmap is deselected before it is deleted, since a bitmap still selected into a DC
  // cannot be deleted.
  SelectObject(mem, old);
  DeleteObject(mono);
  DeleteDC(mem);
}

TEST(GdiFrameControl, CheckBoxStates) {
  struct Case {
    UINT state;
    COLORREF inside;
    COLORREF mark;  // 0xFFFFFFFF: no mark expected
  };
  // The sunken frame is the same in every state. Only the inside colour and the mark colour
  // change. CLR_INVALID rows expect no mark.
  const Case cases[] = {
      {DFCS_BUTTONCHECK, GetSysColor(COLOR_WINDOW), CLR_INVALID},
      {DFCS_BUTTONCHECK | DFCS_CHECKED, GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT)},
      {DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE, GetSysColor(COLOR_3DFACE), GetSysColor(COLOR_GRAYTEXT)},
      {DFCS_BUTTONCHECK | DFCS_PUSHED, GetSysColor(COLOR_3DFACE), CLR_INVALID},
  };
  for (const Case& c : cases) {
    GdiCanvas canvas(13, 13, RGB(1, 1, 1));
    RECT r{0, 0, 13, 13};
    ASSERT_TRUE(DrawFrameControl(canvas.dc, &r, DFC_BUTTON, c.state));
    EXPECT_EQ(canvas.at(0, 0), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(canvas.at(1, 1), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(canvas.at(12, 12), GetSysColor(COLOR_3DHILIGHT));
    EXPECT_EQ(canvas.at(2, 2), c.inside) << c.state;
    // The inside of 2 to 10 by 2 to 10 has 81 pixels. With no mark, all of them must be the inside
    // colour.
    if (c.mark == CLR_INVALID) EXPECT_EQ(canvas.count(RECT{2, 2, 11, 11}, c.inside), 81) << c.state;
    else EXPECT_GT(canvas.count(RECT{2, 2, 11, 11}, c.mark), 10) << c.state;
  }
}

TEST(GdiFrameControl, RadioButtonIsRoundWithADotWhenChecked) {
  GdiCanvas canvas(12, 12, RGB(1, 1, 1));
  RECT r{0, 0, 12, 12};
  ASSERT_TRUE(DrawFrameControl(canvas.dc, &r, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED));
  // A round button leaves the corners of its square unpainted.
  EXPECT_EQ(canvas.at(0, 0), RGB(1, 1, 1));  // corners stay as they were
  EXPECT_EQ(canvas.at(11, 11), RGB(1, 1, 1));
  EXPECT_EQ(canvas.at(6, 6), GetSysColor(COLOR_WINDOWTEXT));
  // Row 3 is between the dot and the ring, so it shows the window colour.
  EXPECT_EQ(canvas.at(6, 3), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(canvas.at(6, 0), GetSysColor(COLOR_3DSHADOW));
  EXPECT_EQ(canvas.at(6, 11), GetSysColor(COLOR_3DHILIGHT));
}

TEST(GdiFrameControl, PushButtonFlatMonoAndAdjust) {
  GdiCanvas canvas(20, 20, RGB(1, 1, 1));
  RECT r{0, 0, 20, 20};
  // DFCS_ADJUSTRECT shrinks the rectangle by the 2-pixel frame on each side, from 0 and 20 to 2
  // and 18.
  ASSERT_TRUE(DrawFrameControl(canvas.dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT));
  EXPECT_EQ(r.left, 2);
  EXPECT_EQ(r.right, 18);
  EXPECT_EQ(canvas.at(10, 10), GetSysColor(COLOR_3DFACE));
  EXPECT_EQ(canvas.at(19, 10), GetSysColor(COLOR_3DDKSHADOW));
  RECT f{0, 0, 20, 20};
  DrawFrameControl(canvas.dc, &f, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_FLAT);
  EXPECT_EQ(canvas.at(0, 10), GetSysColor(COLOR_3DSHADOW));
  EXPECT_EQ(canvas.at(19, 10), GetSysColor(COLOR_3DSHADOW));
  DrawFrameControl(canvas.dc, &f, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_MONO);
  EXPECT_EQ(canvas.at(0, 10), GetSysColor(COLOR_WINDOWFRAME));
  EXPECT_EQ(canvas.at(10, 10), GetSysColor(COLOR_WINDOW));
  DrawFrameControl(canvas.dc, &f, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
  EXPECT_EQ(canvas.at(0, 10), GetSysColor(COLOR_3DSHADOW));
  EXPECT_EQ(canvas.at(19, 10), GetSysColor(COLOR_3DHILIGHT));
}

TEST(GdiFrameControl, ScrollArrowsPointTheirWay) {
  // Counts text-colour arrow pixels in one half of the button. An arrow's wide base puts more of
  // its ink in the half it points away from.
  auto arrow_pixels = [](UINT kind, RECT half) {
    GdiCanvas canvas(16, 16);
    RECT r{0, 0, 16, 16};
    DrawFrameControl(canvas.dc, &r, DFC_SCROLL, kind);
    return canvas.count(half, GetSysColor(COLOR_BTNTEXT));
  };
  RECT top{2, 2, 14, 8}, bottom{2, 8, 14, 14};
  EXPECT_GT(arrow_pixels(DFCS_SCROLLUP, bottom), arrow_pixels(DFCS_SCROLLUP, top));
  EXPECT_GT(arrow_pixels(DFCS_SCROLLDOWN, top), arrow_pixels(DFCS_SCROLLDOWN, bottom));
}

}  // namespace
