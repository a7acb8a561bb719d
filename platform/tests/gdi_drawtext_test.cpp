/*
 * Tests DrawTextA layout with the default GUI font on a white TextCanvas: DT_CALCRECT measuring,
 * line and word breaks, alignment, the three ellipsis modes with DT_MODIFYSTRING, access-key
 * prefixes, tab expansion and clipping. Results are checked against GetTextExtentPoint32A widths
 * and the cached text metrics, or against where black ink lands on the canvas.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gdi_test_canvas.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);

// A canvas set up for text: transparent background mode so only glyph ink changes pixels, and the
// selected font's metrics cached in tm for height and average-width checks.
struct TextCanvas : GdiCanvas {
  TEXTMETRICA tm{};
  TextCanvas(int w, int h) : GdiCanvas(w, h) {
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    GetTextMetricsA(dc, &tm);
  }
  int width_of(const char* s) {
    SIZE size;
    GetTextExtentPoint32A(dc, s, int(std::strlen(s)), &size);
    return size.cx;
  }
  // The leftmost and rightmost columns with ink.
  void ink(int& left, int& right, int& top, int& bottom) {
    left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (at(x, y) == kBlack) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
  }
};

TEST(GdiDrawText, CalcRectSingleAndMultipleLines) {
  TextCanvas c(200, 100);
  RECT r{10, 5, 10, 5};
  // DT_CALCRECT keeps left and top and moves right and bottom: from {10, 5} they become 10 plus
  // the text width and 5 plus tmHeight. The return value is the height.
  int h = DrawTextA(c.dc, "Hello", -1, &r, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(h, c.tm.tmHeight);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.right, 10 + c.width_of("Hello"));
  EXPECT_EQ(r.bottom, 5 + c.tm.tmHeight);
  EXPECT_EQ(c.count(kBlack), 0);  // measuring draws nothing
  RECT m{0, 0, 0, 0};
  // "\r\n" and a lone "\n" both end a line, which gives three lines, and the width is that of the
  // widest line.
  h = DrawTextA(c.dc, "one\r\nlonger line\nx", -1, &m, DT_CALCRECT);
  EXPECT_EQ(h, 3 * c.tm.tmHeight);
  EXPECT_EQ(m.right, c.width_of("longer line"));
  // Word breaking keeps the width and grows the height.
  int two = std::max(c.width_of("alpha beta"), c.width_of("gamma delta"));
  // The 2-pixel slack fits "alpha beta" but not "alpha beta gamma", so the text breaks into two
  // lines and right shrinks to the wider line.
  RECT w{0, 0, two + 2, 0};
  h = DrawTextA(c.dc, "alpha beta gamma delta", -1, &w, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(h, 2 * c.tm.tmHeight);
  EXPECT_EQ(w.right, two);
  // A word longer than the width stays whole on its own line.
  RECT narrow{0, 0, 5, 0};
  // At 5 pixels nothing fits, so each word gets its own line, and right widens to the longer word
  // instead of cutting it.
  DrawTextA(c.dc, "unbreakable word", -1, &narrow, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(narrow.right, c.width_of("unbreakable"));
  EXPECT_EQ(narrow.bottom, 2 * c.tm.tmHeight);
}

TEST(GdiDrawText, HorizontalAndVerticalAlignment) {
  struct Case {
    UINT flags;
    int expect_left;  // -1: check centring
    int expect_top;
  };
  // Used only for measuring, and its own size does not affect the width.
  TextCanvas probe(10, 10);
  int tw = probe.width_of("Mid");
  const int W = 120, H = 60;
  for (UINT flags : {DT_LEFT | DT_TOP, DT_CENTER | DT_VCENTER, DT_RIGHT | DT_BOTTOM}) {
    TextCanvas c(W, H);
    RECT r{0, 0, W, H};
    int result = DrawTextA(c.dc, "Mid", -1, &r, flags | DT_SINGLELINE);
    int l, rt, t, b;
    c.ink(l, rt, t, b);
    ASSERT_GE(rt, 0);
    // The expected cell, for a text 20 pixels wide, starts at (120 - 20) / 2 = 50 when centred and
    // at 100 when right-aligned.
    int cell_left = (flags & DT_CENTER) ? (W - tw) / 2 : (flags & DT_RIGHT) ? W - tw : 0;
    int cell_top = (flags & DT_VCENTER) ? (H - c.tm.tmHeight) / 2 : (flags & DT_BOTTOM) ? H - c.tm.tmHeight : 0;
    EXPECT_GE(l, cell_left) << flags;
    EXPECT_LE(rt, cell_left + tw) << flags;
    EXPECT_GE(t, cell_top) << flags;
    EXPECT_LT(b, cell_top + c.tm.tmHeight) << flags;
    // The return value is the bottom of the text cell, measured from the rectangle's top: tmHeight
    // for DT_TOP, and H = 60 for DT_BOTTOM.
    EXPECT_EQ(result, cell_top + c.tm.tmHeight) << flags;
  }
}

TEST(GdiDrawText, EndEllipsisFitsTheWidth) {
  TextCanvas c(300, 20);
  const int width = c.width_of("A fairly long");
  char text[64] = "A fairly long caption that does not fit";
  RECT r{0, 0, width, 20};
  // DT_MODIFYSTRING writes the shortened text back into text, which is why it is a writable
  // 64-byte array and not a literal.
  DrawTextA(c.dc, text, -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
  std::string shown = text;
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
  EXPECT_LE(c.width_of(text), width);
  EXPECT_EQ(shown.rfind("A fairly", 0), 0u);
  int l, rt, t, b;
  c.ink(l, rt, t, b);
  EXPECT_LT(rt, width);
  // Text that fits is left alone.
  char short_text[16] = "Fits";
  RECT s{0, 0, 200, 20};
  DrawTextA(c.dc, short_text, -1, &s, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
  EXPECT_STREQ(short_text, "Fits");
}

// A megabyte line (a page title) is cut like a short one: the longest start that leaves room for
// the ellipsis, one more character would not fit.
TEST(GdiDrawText, MegabyteLineIsCutToTheLongestStartThatFits) {
  struct Case {
    const char* unit;
    UINT format;
  };
  for (const Case& k : {Case{"wordy ", DT_END_ELLIPSIS}, Case{"x", DT_END_ELLIPSIS}, Case{"folder/", DT_PATH_ELLIPSIS},
                        Case{"wordy ", DT_WORD_ELLIPSIS}}) {
    TextCanvas c(300, 20);
    std::string text;
    while (text.size() < 1024 * 1024) text += k.unit;
    text += "end";
    // Four extra NULs give room past the text for the written-back string, and c_str() on the next
    // lines stops at the first NUL.
    std::string buffer = text + std::string(4, '\0');
    RECT r{0, 0, 200, 20};
    DrawTextA(c.dc, buffer.data(), int(text.size()), &r, DT_SINGLELINE | DT_NOPREFIX | DT_MODIFYSTRING | k.format);
    const std::string shown = buffer.c_str();
    ASSERT_GT(shown.size(), 3u) << k.unit;
    ASSERT_LT(shown.size(), 200u) << k.unit;
    EXPECT_LE(c.width_of(shown.c_str()), 200) << k.unit;
    const size_t dots = shown.find("...");
    ASSERT_NE(dots, std::string::npos) << k.unit;
    // Everything before the dots must match the start of the original text.
    EXPECT_EQ(text.compare(0, dots, shown, 0, dots), 0) << k.unit;
    if (k.format == DT_END_ELLIPSIS) {
      // One more character plus "..." must be wider than 200, which proves the cut kept the
      // longest start that fits.
      const std::string longer = text.substr(0, dots + 1) + "...";
      EXPECT_GT(c.width_of(longer.c_str()), 200) << k.unit;
    }
    // The path ellipsis keeps the last segment, "end", after the slash that precedes it.
    if (k.format == DT_PATH_ELLIPSIS) { EXPECT_EQ(shown.substr(dots), ".../end") << k.unit; }
    // The word ellipsis cuts on a word boundary, so the five characters before the dots are a
    // whole "wordy" with its trailing space dropped.
    if (k.format == DT_WORD_ELLIPSIS) { EXPECT_EQ(shown.substr(dots - 5, 5), "wordy") << k.unit; }
  }
}

TEST(GdiDrawText, PathAndWordEllipsis) {
  TextCanvas c(400, 20);
  char path[128] = "/home/user/documents/projects/site/index.html";
  // The width leaves room for the first directory and the file name around the dots, and the
  // middle directories go.
  int width = c.width_of("/home/.../index.html") + 1;
  RECT r{0, 0, width, 20};
  DrawTextA(c.dc, path, -1, &r, DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_MODIFYSTRING);
  std::string shown = path;
  EXPECT_NE(shown.find("..."), std::string::npos);
  EXPECT_EQ(shown.substr(shown.size() - 11), "/index.html");
  EXPECT_EQ(shown.rfind("/home", 0), 0u);
  EXPECT_LE(c.width_of(path), width);
  char words[64] = "alpha beta gamma";
  // "gamma" does not fit beside the dots and is dropped whole.
  RECT w{0, 0, c.width_of("alpha beta...") + 1, 20};
  DrawTextA(c.dc, words, -1, &w, DT_SINGLELINE | DT_WORD_ELLIPSIS | DT_MODIFYSTRING);
  EXPECT_STREQ(words, "alpha beta...");
}

TEST(GdiDrawText, PrefixUnderlinesAndDoubleAmpersandShowsOne) {
  TextCanvas plain(100, 20), prefixed(100, 20), hidden(100, 20), noprefix(100, 20);
  RECT r{0, 0, 100, 20};
  DrawTextA(plain.dc, "File", -1, &r, DT_SINGLELINE);
  DrawTextA(prefixed.dc, "&File", -1, &r, DT_SINGLELINE);
  DrawTextA(hidden.dc, "&File", -1, &r, DT_SINGLELINE | DT_HIDEPREFIX);
  DrawTextA(noprefix.dc, "&File", -1, &r, DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(hidden.count(kBlack), plain.count(kBlack));
  EXPECT_GT(prefixed.count(kBlack), plain.count(kBlack));
  // The underline lies under the F only.
  int fw = plain.width_of("F");
  // Ink below the ascent line that plain text lacks is the underline, and it may be no wider than
  // the F.
  int under = prefixed.count(RECT{0, plain.tm.tmAscent, 100, 20}, kBlack) -
              plain.count(RECT{0, plain.tm.tmAscent, 100, 20}, kBlack);
  EXPECT_GT(under, 0);
  EXPECT_LE(under, fw);
  EXPECT_GT(noprefix.count(kBlack), plain.count(kBlack));  // the & is drawn
  RECT m{0, 0, 0, 0};
  // "&&" shows one ampersand, and a single "&" takes no width.
  DrawTextA(plain.dc, "A&&B", -1, &m, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(m.right, plain.width_of("A&B"));
  RECT p{0, 0, 0, 0};
  DrawTextA(plain.dc, "&File", -1, &p, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(p.right, plain.width_of("File"));
  TextCanvas only(100, 20);
  DrawTextA(only.dc, "&File", -1, &r, DT_SINGLELINE | DT_PREFIXONLY);
  EXPECT_EQ(only.count(kBlack), under);
}

TEST(GdiDrawText, ExpandTabsAndClipping) {
  TextCanvas c(300, 20);
  RECT r{0, 0, 0, 0};
  DrawTextA(c.dc, "a\tb", -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
  // The default tab stop is 8 average character widths, so "b" starts at 8 * tmAveCharWidth.
  EXPECT_EQ(r.right, 8 * c.tm.tmAveCharWidth + c.width_of("b"));
  // The tab size takes the flags' second byte, so this draws (DT_CALCRECT's bit is the size).
  RECT t{0, 0, 300, 20};
  DrawTextA(c.dc, "a\tb", -1, &t, DT_SINGLELINE | DT_EXPANDTABS | DT_TABSTOP | (4 << 8));
  int stop = 4 * c.tm.tmAveCharWidth;
  // Between the end of "a" and the 4-character stop there is no ink, and "b" starts at the stop.
  EXPECT_EQ(c.count(RECT{c.width_of("a") + 1, 0, stop, 20}, kBlack), 0);
  EXPECT_GT(c.count(RECT{stop, 0, stop + c.width_of("b"), 20}, kBlack), 0);
  c.clear(RGB(255, 255, 255));
  RECT clip{0, 0, 10, 20};
  // Eight W's are far wider than the 10-pixel rectangle. Without DT_NOCLIP nothing reaches x 10 or
  // beyond.
  DrawTextA(c.dc, "WWWWWWWW", -1, &clip, DT_SINGLELINE);
  EXPECT_EQ(c.count(RECT{10, 0, 300, 20}, kBlack), 0);
  c.clear(RGB(255, 255, 255));
  DrawTextA(c.dc, "WWWWWWWW", -1, &clip, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(c.count(RECT{10, 0, 300, 20}, kBlack), 0);
}

}  // namespace
