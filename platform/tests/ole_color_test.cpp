/*
 * Checks OleTranslateColor on each form an OLE_COLOR takes: a plain RGB value, a system colour
 * index under the high bit, a palette index with 0x01 in the top byte, and a value with 0x02 in
 * the top byte that comes back unchanged. Every other value, or a wrong palette, must give
 * E_INVALIDARG and leave the output as it was. Each case also runs with a null output pointer,
 * which must give the same HRESULT.
 */
#include <gtest/gtest.h>

#include <olectl.h>

namespace {

// The output is preset to this marker before each call, and every refused case expects it to be
// left there.
constexpr COLORREF kUntouched = 0xDEADBEEF;

TEST(OleTranslateColor, TranslatesEachFormAndRefusesTheRest) {
  HPALETTE palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));  // 20 entries
  struct Case {
    OLE_COLOR colour;
    HPALETTE palette;
    HRESULT hr;
    COLORREF expected;
  };
  // The default palette's 20 entries make 0x00 to 0x13 valid indices, so 0x01000013 passes and
  // 0x01000014 is refused; a palette index also needs its second byte to be zero.
  const Case cases[] = {
      {RGB(1, 2, 3), nullptr, S_OK, RGB(1, 2, 3)},
      {0x00000000, nullptr, S_OK, 0x00000000},
      {0x00FFFFFF, palette, S_OK, 0x00FFFFFF},
      {0x80000000u | COLOR_BTNFACE, nullptr, S_OK, GetSysColor(COLOR_BTNFACE)},
      {0x80000000u | COLOR_WINDOW, palette, S_OK, GetSysColor(COLOR_WINDOW)},
      {0x80000000u | COLOR_SCROLLBAR, nullptr, S_OK, GetSysColor(COLOR_SCROLLBAR)},
      {0x80000000u | COLOR_MENUBAR, nullptr, S_OK, GetSysColor(COLOR_MENUBAR)},
      {0x80000000u | (COLOR_MENUBAR + 1), nullptr, E_INVALIDARG, kUntouched},
      {0x800000FFu, nullptr, E_INVALIDARG, kUntouched},
      {0x80010005u, nullptr, E_INVALIDARG, kUntouched},  // bits above the index byte
      {0x01000005u, palette, S_OK, 0x01000005u},
      {0x01000013u, palette, S_OK, 0x01000013u},         // the last entry
      {0x01000014u, palette, E_INVALIDARG, kUntouched},  // past the end
      {0x01000005u, nullptr, E_INVALIDARG, kUntouched},  // an index needs a palette
      {0x01010005u, palette, E_INVALIDARG, kUntouched},
      {0x02102030u, nullptr, S_OK, 0x02102030u},
      {0x03000000u, nullptr, E_INVALIDARG, kUntouched},
      {0x40000000u, nullptr, E_INVALIDARG, kUntouched},
      {0xFFFFFFFFu, nullptr, E_INVALIDARG, kUntouched},  // -1, "no colour"
  };
  for (const Case& c : cases) {
    COLORREF out = kUntouched;
    EXPECT_EQ(OleTranslateColor(c.colour, c.palette, &out), c.hr) << std::hex << c.colour;
    EXPECT_EQ(out, c.expected) << std::hex << c.colour;
    // Passing no output pointer must not change the result, so the translation is still checked
    // even when nothing is written.
    EXPECT_EQ(OleTranslateColor(c.colour, c.palette, nullptr), c.hr) << "test only, " << std::hex << c.colour;
  }
}

TEST(OleTranslateColor, SystemColoursFollowTheSystem) {
  // Every system colour index the platform has translates to exactly what GetSysColor says.
  for (int index = COLOR_SCROLLBAR; index <= COLOR_MENUBAR; ++index) {
    COLORREF out = kUntouched;
    ASSERT_EQ(OleTranslateColor(0x80000000u | OLE_COLOR(index), nullptr, &out), S_OK) << index;
    EXPECT_EQ(out, GetSysColor(index)) << index;
  }
}

TEST(OleTranslateColor, APaletteIndexNeedsARealPalette) {
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  COLORREF out = kUntouched;
  // A brush handle passed as the palette is refused, and the output keeps its marker.
  EXPECT_EQ(OleTranslateColor(0x01000001u, reinterpret_cast<HPALETTE>(brush), &out), E_INVALIDARG);
  EXPECT_EQ(out, kUntouched);
  DeleteObject(brush);
}

}  // namespace
