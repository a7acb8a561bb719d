// The screen's resolution and the LOGFONT of a font description.
#include <gtest/gtest.h>

#include <string>

#include "platform/screen.h"
#include "windows.h"

namespace {

TEST(Screen, ResolutionIsTheDisplays) {
  EXPECT_EQ(platform::screen_dpi(LOGPIXELSX), 96);
  EXPECT_EQ(platform::screen_dpi(LOGPIXELSY), 96);
}

TEST(Screen, LogfontHeightRoundsHalvesAwayFromZeroWithAFloorOfOnePixel) {
  struct Case {
    LONGLONG size_cy;
    LONGLONG num, den;
    LONG height;
  } cases[] = {
      {82500, 0, 1, -11},     // 8.25 points: 11 pixels
      {93750, 0, 1, -13},     // 9.375 points: 12.5 pixels, the half goes up
      {101250, 0, 1, -14},    // 10.125 points: 13.5 pixels
      {1000, 0, 1, -1},       // too small for a pixel: the smallest font, not the default
      {100000, 192, 1, -27},  // a ratio of twice the resolution
      {100000, 2540 * 96, 1270, -27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size_cy);
    LOGFONTA lf = platform::logfont_for_screen(
        {.name = "Tahoma", .size_cy = c.size_cy, .pixels_per_inch_num = c.num, .pixels_per_inch_den = c.den});
    EXPECT_EQ(lf.lfHeight, c.height);
  }
}

TEST(Screen, LogfontCarriesTheStylesAndCutsTheNameBeforeAPartCharacter) {
  std::string name(30, 'a');
  name += "\xC3\xA9";  // a two-byte character across the 31-byte limit
  LOGFONTA lf = platform::logfont_for_screen({.name = name,
                                              .size_cy = 100000,
                                              .weight = FW_BOLD,
                                              .italic = true,
                                              .underline = true,
                                              .strikethrough = true,
                                              .charset = SYMBOL_CHARSET});
  EXPECT_EQ(std::string(lf.lfFaceName), std::string(30, 'a'));
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_EQ(lf.lfUnderline, 1);
  EXPECT_EQ(lf.lfStrikeOut, 1);
  EXPECT_EQ(lf.lfCharSet, SYMBOL_CHARSET);
}

}  // namespace
