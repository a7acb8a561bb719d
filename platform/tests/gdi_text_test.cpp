/*
 * Checks how the GDI text layer measures and draws text: font metrics for negative and positive
 * heights, fixed and variable pitch, bold weight and face mapping, TextOut colours, alignment and
 * clipping, and per-byte extents from GetTextExtentExPointA. Each test builds a GdiCanvas and
 * selects a font through SelectedFont, whose destructor puts back the previous font and deletes
 * the new one when the scope ends. Widths come from text_width, which reports only the horizontal
 * extent. Multibyte text is given as UTF-8 bytes, and the extent arrays hold one entry per byte.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "gdi_test_canvas.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

// Starts from a zeroed LOGFONTA, so every field except height, weight and face keeps its default;
// strncpy copies at most LF_FACESIZE - 1 bytes, and the zeroed last byte keeps even a long face
// name terminated.
HFONT make_font(const char* face, LONG height, LONG weight = FW_NORMAL) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

// Selects a font into a DC for one scope; members are initialised in declaration order, so old is
// taken from SelectObject only after dc and font are set.
struct SelectedFont {
  HDC dc;
  HFONT font;
  HGDIOBJ old;
  SelectedFont(HDC d, HFONT f) : dc(d), font(f), old(SelectObject(d, f)) {}
  ~SelectedFont() {
    // Putting the previous font back first means the font is no longer selected when it is
    // deleted.
    SelectObject(dc, old);
    DeleteObject(font);
  }
};

// The length comes from strlen, so a zero byte ends the measured text, and only the width is
// returned.
int text_width(HDC dc, const char* s) {
  SIZE size{};
  GetTextExtentPoint32A(dc, s, int(std::strlen(s)), &size);
  return size.cx;
}

// A negative lfHeight asks for the character height, so tmHeight minus tmInternalLeading must
// equal it (-13 gives 13, inside a taller cell); a positive lfHeight asks for the whole cell,
// which may come out up to two pixels short.
TEST(GdiFontMetrics, NegativeHeightIsTheCharacterHeightPositiveTheCell) {
  GdiCanvas canvas(10, 10);
  for (LONG em : {8, 11, 13, 20, 32}) {
    SelectedFont f(canvas.dc, make_font("Tahoma", -em));
    TEXTMETRICA tm;
    ASSERT_TRUE(GetTextMetricsA(canvas.dc, &tm));
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, em) << em;
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_GT(tm.tmHeight, em);
  }
  for (LONG cell : {12, 13, 16, 24}) {
    SelectedFont f(canvas.dc, make_font("MS Sans Serif", cell));
    TEXTMETRICA tm;
    GetTextMetricsA(canvas.dc, &tm);
    EXPECT_LE(tm.tmHeight, cell) << cell;
    EXPECT_GE(tm.tmHeight, cell - 2) << cell;
  }
}

TEST(GdiFontMetrics, MonospaceFacesHaveEqualAdvances) {
  GdiCanvas canvas(10, 10);
  {
    SelectedFont f(canvas.dc, make_font("Courier New", -13));
    EXPECT_EQ(text_width(canvas.dc, "iiii"), text_width(canvas.dc, "WWWW"));
    TEXTMETRICA tm;
    GetTextMetricsA(canvas.dc, &tm);
    EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);  // the bit means variable pitch
    EXPECT_EQ(tm.tmAveCharWidth, tm.tmMaxCharWidth);
    // Every letter of a fixed-pitch face advances by the average width, so with an average of 8
    // four letters measure 32.
    EXPECT_EQ(text_width(canvas.dc, "iiii"), 4 * tm.tmAveCharWidth);
  }
  {
    SelectedFont f(canvas.dc, make_font("Tahoma", -13));
    EXPECT_LT(text_width(canvas.dc, "iiii"), text_width(canvas.dc, "WWWW"));
    TEXTMETRICA tm;
    GetTextMetricsA(canvas.dc, &tm);
    EXPECT_NE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
  }
}

// Compares one string at FW_NORMAL and FW_BOLD, then checks that each requested face name is
// reported back by GetTextFaceA and compares the widths it measures.
TEST(GdiFontMetrics, BoldIsWiderAndFacesMapToInstalledFonts) {
  GdiCanvas canvas(10, 10);
  int regular, bold;
  {
    SelectedFont f(canvas.dc, make_font("Arial", -13));
    regular = text_width(canvas.dc, "Bold text here");
  }
  {
    SelectedFont f(canvas.dc, make_font("Arial", -13, FW_BOLD));
    bold = text_width(canvas.dc, "Bold text here");
    TEXTMETRICA tm;
    GetTextMetricsA(canvas.dc, &tm);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
  }
  EXPECT_GT(bold, regular);
  // Tahoma, MS Sans Serif, Arial and Verdana are one sans face here.
  int widths[4];
  const char* faces[] = {"Tahoma", "MS Sans Serif", "Arial", "Verdana"};
  for (int i = 0; i < 4; ++i) {
    SelectedFont f(canvas.dc, make_font(faces[i], -11));
    widths[i] = text_width(canvas.dc, "Sample");
    char name[LF_FACESIZE];
    GetTextFaceA(canvas.dc, sizeof name, name);
    EXPECT_STREQ(name, faces[i]);
  }
  EXPECT_EQ(widths[0], widths[1]);
  EXPECT_EQ(widths[0], widths[3]);
}

TEST(GdiFontMetrics, ArialKeepsTheWidthsFormsWereLaidOutFor) {
  // A 9.75 pt bold Arial caption of a form's 1215-twip (81-pixel) label column fits it.
  GdiCanvas canvas(10, 10);
  SelectedFont arial(canvas.dc, make_font("Arial", -13, FW_BOLD));
  int width = text_width(canvas.dc, "Description:");
  // The upper bound is the 81-pixel column from the comment above; the lower bound of 70 keeps the
  // width close to it.
  EXPECT_LE(width, 81);
  EXPECT_GE(width, 70);
  char name[LF_FACESIZE];
  GetTextFaceA(canvas.dc, sizeof name, name);
  EXPECT_STREQ(name, "Arial");
}

// A new memory DC starts with the stock SYSTEM_FONT selected, so its metrics are read here without
// selecting a font.
TEST(GdiFontMetrics, StockFontsAndTheDefaultFont) {
  GdiCanvas canvas(10, 10);
  LOGFONTA lf;
  // GetObjectA returns the number of bytes it wrote, so a full LOGFONTA comes back only for a font
  // handle.
  ASSERT_EQ(GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf), int(sizeof lf));
  EXPECT_EQ(lf.lfHeight, -11);
  ASSERT_EQ(GetObjectA(GetStockObject(SYSTEM_FONT), sizeof lf, &lf), int(sizeof lf));
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
  TEXTMETRICA tm;
  GetTextMetricsA(canvas.dc, &tm);
  EXPECT_EQ(tm.tmWeight, FW_BOLD);
  EXPECT_LE(tm.tmHeight, 16);
}

// In the default opaque mode every pixel of the text cell is either text or background, and
// everything outside the cell stays white; in transparent mode the same glyph pixels turn red and
// no background is painted.
TEST(GdiTextOut, DrawsInTheTextColourOverAnOpaqueBackground) {
  GdiCanvas canvas(100, 30);
  SelectedFont f(canvas.dc, make_font("Tahoma", -11));
  SetTextColor(canvas.dc, kRed);
  SetBkColor(canvas.dc, RGB(0, 0, 255));
  ASSERT_TRUE(TextOutA(canvas.dc, 5, 5, "Hello", 5));
  SIZE size;
  GetTextExtentPoint32A(canvas.dc, "Hello", 5, &size);
  // The cell starts at the TextOut point because the default alignment is top-left.
  RECT cell{5, 5, 5 + size.cx, 5 + size.cy};
  int red = canvas.count(cell, kRed), blue = canvas.count(cell, RGB(0, 0, 255));
  EXPECT_GT(red, 20);
  EXPECT_EQ(red + blue, size.cx * size.cy);  // no anti-aliased shades
  EXPECT_EQ(canvas.count(kWhite), 100 * 30 - size.cx * size.cy);
  canvas.clear(kWhite);
  SetBkMode(canvas.dc, TRANSPARENT);
  TextOutA(canvas.dc, 5, 5, "Hello", 5);
  EXPECT_EQ(canvas.count(RGB(0, 0, 255)), 0);
  EXPECT_EQ(canvas.count(kRed), red);
}

TEST(GdiTextOut, AlignmentMovesTheTextAroundThePoint) {
  GdiCanvas canvas(200, 60);
  SelectedFont f(canvas.dc, make_font("Tahoma", -11));
  SetBkMode(canvas.dc, TRANSPARENT);
  SIZE size;
  GetTextExtentPoint32A(canvas.dc, "Right", 5, &size);
  TEXTMETRICA tm;
  GetTextMetricsA(canvas.dc, &tm);
  // With TA_RIGHT | TA_BASELINE the point (100, 30) is the right end of the baseline, so black ink
  // in the default text colour must lie left of x = 100 and between 30 - tmAscent and 30.
  SetTextAlign(canvas.dc, TA_RIGHT | TA_BASELINE);
  TextOutA(canvas.dc, 100, 30, "Right", 5);
  EXPECT_EQ(canvas.count(RECT{100, 0, 200, 60}, RGB(0, 0, 0)), 0);
  EXPECT_GT(canvas.count(RECT{100 - size.cx, 30 - tm.tmAscent, 100, 30}, RGB(0, 0, 0)), 10);
  EXPECT_EQ(canvas.count(RECT{0, 0, 200, 30 - tm.tmAscent}, RGB(0, 0, 0)), 0);
  // TA_UPDATECP writes at the current position and moves it on.
  SetTextAlign(canvas.dc, TA_UPDATECP);
  MoveToEx(canvas.dc, 10, 40, nullptr);
  // Under TA_UPDATECP the (0, 0) arguments are ignored and drawing starts at (10, 40); afterwards
  // the current x has moved on by the string's width.
  TextOutA(canvas.dc, 0, 0, "ab", 2);
  POINT p;
  GetCurrentPositionEx(canvas.dc, &p);
  SIZE ab;
  GetTextExtentPoint32A(canvas.dc, "ab", 2, &ab);
  EXPECT_EQ(p.x, 10 + ab.cx);
}

TEST(GdiTextOut, ExtTextOutOpaqueFillsAndClips) {
  GdiCanvas canvas(60, 20);
  SelectedFont f(canvas.dc, make_font("Tahoma", -11));
  SetBkColor(canvas.dc, RGB(0, 255, 0));
  RECT r{0, 0, 30, 20};
  // ETO_OPAQUE with no string still fills the rectangle with the background colour: 30 x 20 = 600
  // pixels.
  ASSERT_TRUE(ExtTextOutA(canvas.dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr));
  EXPECT_EQ(canvas.count(RGB(0, 255, 0)), 600);
  canvas.clear(kWhite);
  SetBkMode(canvas.dc, TRANSPARENT);
  RECT clip{0, 0, 10, 20};
  // ETO_CLIPPED keeps the six wide letters inside the 10-pixel clip, so ink may appear left of x =
  // 10 but none to its right.
  ExtTextOutA(canvas.dc, 2, 2, ETO_CLIPPED, &clip, "WWWWWW", 6, nullptr);
  EXPECT_GT(canvas.count(RECT{0, 0, 10, 20}, RGB(0, 0, 0)), 0);
  EXPECT_EQ(canvas.count(RECT{10, 0, 60, 20}, RGB(0, 0, 0)), 0);
}

// Each byte's dx entry is the extent up to the end of the character that byte belongs to, so every
// byte of the first grapheme reports the same position as byte 0, entries never decrease, and the
// last entry equals the total width.
TEST(GdiTextExtent, GraphemesOfSeveralCharactersEndTogetherAndTheLastEndsTheLine) {
  GdiCanvas canvas(10, 10);
  SelectedFont f(canvas.dc, make_font("Tahoma", -13));
  struct Case {
    const char* name;
    std::string text;
    size_t grapheme_end;  // bytes of the first grapheme
  };
  const Case cases[] = {
      {"combining accent", "e\xCC\x81t\xC3\xA9", 3},
      {"emoji joined by ZWJ", "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB ok \xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", 11},
      {"Devanagari conjunct", "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87", 3},
  };
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.text.size());
    std::vector<int> dx(c.text.size());
    SIZE size{};
    int fit = 0;
    // The 100000 limit is wider than any of these strings, so fit is not checked here.
    ASSERT_TRUE(GetTextExtentExPointA(canvas.dc, c.text.data(), n, 100000, &fit, dx.data(), &size)) << c.name;
    EXPECT_EQ(dx.back(), size.cx) << c.name;
    for (size_t i = 1; i < dx.size(); ++i) EXPECT_LE(dx[i - 1], dx[i]) << c.name << " at " << i;
    for (size_t i = 1; i < c.grapheme_end; ++i) EXPECT_EQ(dx[i], dx[0]) << c.name << " at " << i;
    EXPECT_GT(dx[0], 0) << c.name;
  }
}

TEST(GdiTextExtent, InvalidBytesAreMeasuredOneByOneAndPositionsAreBytes) {
  GdiCanvas canvas(10, 10);
  SelectedFont f(canvas.dc, make_font("Tahoma", -11));
  // "a", an invalid byte, "é" (two bytes), "b".
  const char text[] =
      "a\xFF\xC3\xA9"
      "b";
  int dx[5] = {};
  int fit = -1;
  SIZE size;
  // A limit of 1000 is wide enough for all five bytes.
  ASSERT_TRUE(GetTextExtentExPointA(canvas.dc, text, 5, 1000, &fit, dx, &size));
  EXPECT_EQ(fit, 5);
  EXPECT_EQ(dx[4], size.cx);
  EXPECT_LT(dx[0], dx[1]);
  EXPECT_EQ(dx[2], dx[3]);  // both bytes of one character end at the same place
  EXPECT_LT(dx[1], dx[3]);
  // A limit inside the two-byte character fits only the bytes before it.
  ASSERT_TRUE(GetTextExtentExPointA(canvas.dc, text, 5, dx[3] - 1, &fit, nullptr, &size));
  EXPECT_EQ(fit, 2);
  SIZE two;
  GetTextExtentPoint32A(canvas.dc, "\xFF\xFF", 2, &two);
  SIZE one;
  GetTextExtentPoint32A(canvas.dc, "\xFF", 1, &one);
  // Two invalid bytes measure exactly twice one, so each counts as a separate character of the
  // same width.
  EXPECT_EQ(two.cx, 2 * one.cx);
  EXPECT_GT(one.cx, 0);
}

// A line of 300,000 wide characters passes 2^31 of the text engine's units: every place and the
// line's width are still counted in whole, growing with the text.
TEST(GdiTextExtent, AVeryLongLineIsMeasuredWhole) {
  GdiCanvas canvas(10, 10);
  SelectedFont f(canvas.dc, make_font("Tahoma", -13));
  const int one = text_width(canvas.dc, "W");
  ASSERT_GT(one, 0);
  const std::string text(300000, 'W');
  std::vector<int> dx(text.size());
  SIZE size{};
  int fit = 0;
  // INT_MAX as the limit lets every byte fit.
  ASSERT_TRUE(GetTextExtentExPointA(canvas.dc, text.data(), int(text.size()), INT_MAX, &fit, dx.data(), &size));
  EXPECT_EQ(fit, int(text.size()));
  EXPECT_EQ(dx.back(), size.cx);
  // Both sides are widened to int64_t so one * 299000 cannot overflow int; the bound leaves room
  // for 1000 letters' width.
  EXPECT_GE(int64_t{size.cx}, int64_t{one} * 299000);
  EXPECT_GT(dx[0], 0);
  size_t backwards = 0;
  // Decreases are counted instead of checked at each index, so a failure is reported once rather
  // than once per index.
  for (size_t i = 1; i < dx.size(); ++i) backwards += dx[i] < dx[i - 1] ? 1 : 0;
  EXPECT_EQ(backwards, 0u);
}

}  // namespace
