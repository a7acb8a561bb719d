// The colour routines: HLS conversions, the lighter-colour rule, OLE colour translation and
// the display test.
#include "vlColour.h"

#include "windows.h"

#include <gtest/gtest.h>

namespace vltest {
namespace {

using vlcore::HLS;
using vlcore::HLSToRGB;
using vlcore::LighterColour;
using vlcore::RGBToHLS;
using vlcore::TranslateOleColour;

// The high bit marks the value as a system colour. OR-ed with a COLOR_ index, the tests expect
// TranslateOleColour to give that index's GetSysColor, and an index of 0x7F to give -1.
constexpr LONG kSystemColour = static_cast<LONG>(0x80000000u);

// One input colour, given as channels 0 to 255, and the hue, lightness and saturation RGBToHLS
// must return for it.
struct HlsCase {
  LONG r, g, b;
  float h, l, s;
};

// Hue in sixths of the circle from -1 to 5: red 0, yellow 1, green 2, cyan 3, blue 4, and
// magenta -1 (red is its first maximum).
const HlsCase kHlsCases[] = {
    {255, 0, 0, 0.0f, 0.5f, 1.0f},
    {255, 255, 0, 1.0f, 0.5f, 1.0f},
    {0, 255, 0, 2.0f, 0.5f, 1.0f},
    {0, 255, 255, 3.0f, 0.5f, 1.0f},
    {0, 0, 255, 4.0f, 0.5f, 1.0f},
    {255, 0, 255, -1.0f, 0.5f, 1.0f},
    {255, 255, 255, 0.0f, 1.0f, 0.0f},
    {0, 0, 0, 0.0f, 0.0f, 0.0f},
    {128, 128, 128, 0.0f, 128 / 255.0f, 0.0f},
    {128, 0, 64, -0.5f, 64 / 255.0f, 1.0f},
    {255, 128, 128, 0.0f, 383 / 510.0f, 127 / 255.0f / (2 - 1 - 128 / 255.0f)},
};

// Worked row: 128,0,64 has max 128/255 (red) and min 0, so l = 64/255. Since l < 0.5, s = delta /
// (max + min) = 1, and hue = (g - b) / delta = -64/128 = -0.5. For 255,128,128, l > 0.5, so s
// divides by 2 - max - min.
TEST(RGBToHLS, GivesHueInSixthsLightnessAndSaturation) {
  for (const HlsCase& c : kHlsCases) {
    const HLS hls = RGBToHLS(c.r, c.g, c.b);
    EXPECT_NEAR(hls.h, c.h, 1e-5) << c.r << "," << c.g << "," << c.b;
    EXPECT_NEAR(hls.l, c.l, 1e-5) << c.r << "," << c.g << "," << c.b;
    EXPECT_NEAR(hls.s, c.s, 1e-5) << c.r << "," << c.g << "," << c.b;
  }
}

// Each colour goes to HLS and back, and the channels must match exactly. The list spans every hue
// sector plus greys and near-whites, so a rounding slip in any sector fails here.
TEST(HLSToRGB, TurnsEveryHueSectorBackIntoItsColour) {
  const LONG colours[][3] = {{255, 0, 0},   {200, 150, 0}, {90, 255, 20},  {0, 120, 60},    {10, 200, 255},
                             {40, 30, 250}, {220, 0, 230}, {128, 0, 64},   {255, 192, 203}, {0, 64, 64},
                             {128, 128, 0}, {17, 17, 17},  {250, 251, 252}};
  for (const auto& c : colours) {
    const vlcore::RGBChannels back = HLSToRGB(RGBToHLS(c[0], c[1], c[2]));
    EXPECT_EQ(back.r, c[0]) << c[0] << "," << c[1] << "," << c[2];
    EXPECT_EQ(back.g, c[1]) << c[0] << "," << c[1] << "," << c[2];
    EXPECT_EQ(back.b, c[2]) << c[0] << "," << c[1] << "," << c[2];
  }
}

TEST(HLSToRGB, RoundsChannelsHalvesToEven) {
  // A grey of lightness 0.5 is 127.5 per channel, which rounds to 128.
  const vlcore::RGBChannels grey = HLSToRGB(HLS{0, 0.5f, 0});
  EXPECT_EQ(grey.r, 128);
  EXPECT_EQ(grey.g, 128);
  EXPECT_EQ(grey.b, 128);
  // Exact halves go to the even neighbour, negatives included, rather than away from zero.
  EXPECT_EQ(vlcore::RoundHalfEven(2.5), 2);
  EXPECT_EQ(vlcore::RoundHalfEven(3.5), 4);
  EXPECT_EQ(vlcore::RoundHalfEven(-2.5), -2);
}

// Worked row: 0,0,128 has l = 64/255 and s = 1. l x 1.25 = 80/255, and with s = 1 and l < 0.5 the
// strongest channel is 2l = 160/255, giving 160.
TEST(LighterColour, LightensByAQuarterAndDarkensWhite) {
  struct Case {
    COLORREF in, out;
  };
  const Case cases[] = {
      {RGB(255, 255, 255), RGB(204, 204, 204)},  // L = 1 becomes 0.8
      {RGB(128, 128, 128), RGB(160, 160, 160)},  // L x 1.25
      {RGB(0, 0, 0), RGB(0, 0, 0)},
      {RGB(240, 240, 240), RGB(255, 255, 255)},  // L x 1.25 is capped at 1
      {RGB(0, 0, 128), RGB(0, 0, 160)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LighterColour(static_cast<LONG>(c.in)), static_cast<LONG>(c.out)) << std::hex << c.in;
    // The second call answers from the cache with the same colour.
    EXPECT_EQ(LighterColour(static_cast<LONG>(c.in)), static_cast<LONG>(c.out)) << std::hex << c.in;
  }
}

// The system colour is resolved before lightening, so both calls agree. An index with no system
// colour makes LighterColour return -1 as well.
TEST(LighterColour, TranslatesSystemColoursFirst) {
  const LONG face = static_cast<LONG>(GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(LighterColour(kSystemColour | COLOR_BTNFACE), LighterColour(face));
  EXPECT_EQ(LighterColour(kSystemColour | 0x7F), -1);
}

TEST(TranslateOleColour, GivesRgbForSystemColoursAndMinusOneForInvalidOnes) {
  EXPECT_EQ(TranslateOleColour(kSystemColour | COLOR_WINDOW), static_cast<LONG>(GetSysColor(COLOR_WINDOW)));
  EXPECT_EQ(TranslateOleColour(kSystemColour | COLOR_HIGHLIGHT), static_cast<LONG>(GetSysColor(COLOR_HIGHLIGHT)));
  // A value without the high bit passes through unchanged.
  EXPECT_EQ(TranslateOleColour(static_cast<LONG>(RGB(1, 2, 3))), static_cast<LONG>(RGB(1, 2, 3)));
  EXPECT_EQ(TranslateOleColour(kSystemColour | 0x7F), -1);
}

// The expected answer is computed independently from a fresh display DC's BITSPIXEL. Both argument
// values must match it on this display.
TEST(IsHighColourDisplay, AnswersFromTheDisplaysBitsPerPixel) {
  HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_NE(display, nullptr);
  const bool high = GetDeviceCaps(display, BITSPIXEL) > 8;
  DeleteDC(display);
  EXPECT_EQ(vlcore::IsHighColourDisplay(true), high);
  EXPECT_EQ(vlcore::IsHighColourDisplay(false), high);
}

}  // namespace
}  // namespace vltest
