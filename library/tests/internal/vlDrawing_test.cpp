// The drawing helpers, probed by their pixels: gradient bands and ends, origin-aligned tiling,
// masked system glyphs and the per-thread glyph cache.
#include "vlDrawing.h"

#include "../canvas.h"

#include <gtest/gtest.h>

#include <vector>

namespace vltest {
namespace {

using vlcore::DrawGlyphMasked;
using vlcore::DrawListImage;
using vlcore::DrawListImageDisabled;
using vlcore::FillGradient;
using vlcore::ReleaseGlyphCache;
using vlcore::TileBlt;

// The red, yellow and white constants fill canvases beforehand, so a count of them shows which
// pixels a call left untouched.
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);

COLORREF Grey(int level) { return RGB(level, level, level); }

// Black at the left or top, white at the right or bottom: each band's grey level falls by
// 255 x band / span, rounded, from the white end.
struct GradientCase {
  // Length of the gradient along its direction, in pixels. The cross direction is always 2 pixels
  // in the test below.
  int span;
  struct Probe {
    int at;
    int grey;
  };
  // Positions along the span, counted from the black end, and the grey level expected at each.
  std::vector<Probe> probes;
};

// In each row the two bands at the white end stay 255, so the black end is never reached. For
// 1020, the leftmost band is the 255th from the white end and gets 255 - 253 = 2. For 100, pixel 0
// is a narrower last band that still takes the next step, 10.
const GradientCase kGradients[] = {
    // Bands of 3: the two bands at the end are white, then 247 (255 - 7.65), 240 (255 - 15.3).
    {100, {{99, 255}, {94, 255}, {93, 247}, {91, 247}, {90, 240}, {88, 240}, {0, 10}}},
    // 1000 / 255 is 3 too: steps of 0.765.
    {1000, {{999, 255}, {994, 255}, {993, 254}, {991, 254}, {990, 253}, {0, 1}}},
    // 1020 / 255 is 4: steps of exactly one level per band.
    {1020, {{1019, 255}, {1012, 255}, {1011, 254}, {1008, 254}, {1007, 253}, {3, 2}, {0, 2}}},
};

// The same probes are checked on a horizontal and a vertical canvas, along row 1 and column 1. No
// red left over means every pixel of the span was painted, partial bands included.
TEST(FillGradient, BandsRunFromTheFirstColourToTheSecond) {
  for (const GradientCase& c : kGradients) {
    Canvas horizontal(c.span, 2, kRed);
    FillGradient(horizontal.dc, RECT{0, 0, c.span, 2}, kBlack, kWhite, false);
    Canvas vertical(2, c.span, kRed);
    FillGradient(vertical.dc, RECT{0, 0, 2, c.span}, kBlack, kWhite, true);
    for (const auto& p : c.probes) {
      EXPECT_EQ(horizontal.At(p.at, 1), Grey(p.grey)) << "span " << c.span << " x " << p.at;
      EXPECT_EQ(vertical.At(1, p.at), Grey(p.grey)) << "span " << c.span << " y " << p.at;
    }
    EXPECT_EQ(horizontal.Count(kRed), 0) << c.span;
    EXPECT_EQ(vertical.Count(kRed), 0) << c.span;
  }
}

TEST(FillGradient, StaysInsideItsRectangleAndRoundsHalvesToEven) {
  // Span 12, bands of 3: the left band has t = 0.5 exactly, so 100.5 -> 100 and 101.5 -> 102.
  Canvas canvas(20, 4, kRed);
  FillGradient(canvas.dc, RECT{4, 1, 16, 3}, RGB(101, 102, 0), RGB(100, 101, 0), false);
  // The right end gets the second colour exactly. The red count outside the rectangle is 80 - 24 =
  // 56 pixels that must stay untouched.
  EXPECT_EQ(canvas.At(4, 1), RGB(100, 102, 0));
  EXPECT_EQ(canvas.At(15, 2), RGB(100, 101, 0));
  EXPECT_EQ(canvas.Count(RECT{4, 1, 16, 3}, kRed), 0);
  EXPECT_EQ(canvas.Count(kRed), 20 * 4 - 12 * 2);
}

// A 16 x 16 tile whose pixel (x, y) is RGB(x * 10, y * 10, 0).
class Tile {
 public:
  // Every pixel gets a distinct colour, so a probed target pixel names the tile pixel that landed
  // there.
  Tile() : canvas(kSize, kSize) {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) SetPixel(canvas.dc, x, y, Colour(x, y));
  }
  // x and y stay below 16, so channels reach at most 150 and never clip.
  static COLORREF Colour(int x, int y) { return RGB(x * 10, y * 10, 0); }
  static constexpr int kSize = 16;
  Canvas canvas;
};

// The tile grid starts at logical 0, not at the destination corner. For example, x = 20 takes tile
// column 20 mod 16 = 4, x = 32 wraps to 0, and (59, 59) takes (11, 11).
TEST(TileBlt, AlignsTheTileGridToTheOrigin) {
  Tile tile;
  Canvas target(64, 64, kRed);
  TileBlt(target.dc, 20, 20, 40, 40, tile.canvas.dc, Tile::kSize, Tile::kSize);
  struct Probe {
    int x, y, sx, sy;
  };
  const Probe probes[] = {
      {20, 20, 4, 4}, {31, 20, 15, 4}, {32, 20, 0, 4}, {35, 37, 3, 5}, {59, 59, 11, 11}, {48, 32, 0, 0},
  };
  for (const Probe& p : probes) EXPECT_EQ(target.At(p.x, p.y), Tile::Colour(p.sx, p.sy)) << p.x << "," << p.y;
  EXPECT_EQ(target.Count(RECT{20, 20, 60, 60}, kRed), 0);
  EXPECT_EQ(target.Count(kRed), 64 * 64 - 40 * 40);
}

// With the viewport origin at (8, 8), device x is logical x + 8. Device (7, 4) is logical (-1,
// -4), which takes tile (15, 12), and device (8, 8) is logical 0.
TEST(TileBlt, LeftOfAndAboveTheOriginTheGridStaysAligned) {
  Tile tile;
  Canvas target(32, 32, kRed);
  // Logical (-4, -4) is device (4, 4): it takes the tile's pixel (12, 12), as (-4) mod 16 is 12.
  SetViewportOrgEx(target.dc, 8, 8, nullptr);
  TileBlt(target.dc, -4, -4, 20, 20, tile.canvas.dc, Tile::kSize, Tile::kSize);
  EXPECT_EQ(target.At(4, 4), Tile::Colour(12, 12));
  EXPECT_EQ(target.At(7, 4), Tile::Colour(15, 12));
  EXPECT_EQ(target.At(8, 8), Tile::Colour(0, 0));
  EXPECT_EQ(target.At(23, 23), Tile::Colour(15, 15));
  // Logical -8..24 is the whole 32 x 32 device surface under this origin. Only the 20 x 20 drawn
  // square may lose its red.
  EXPECT_EQ(target.Count(RECT{-8, -8, 24, 24}, kRed), 32 * 32 - 20 * 20);
}

// A zero width or a negative height in the source must leave all 64 pixels red.
TEST(TileBlt, ASourceWithoutPixelsDrawsNothing) {
  Tile tile;
  Canvas target(8, 8, kRed);
  TileBlt(target.dc, 0, 0, 8, 8, tile.canvas.dc, 0, Tile::kSize);
  TileBlt(target.dc, 0, 0, 8, 8, tile.canvas.dc, Tile::kSize, -1);
  EXPECT_EQ(target.Count(kRed), 64);
}

// The pixels DrawFrameControl marks black for a menu mark of the given size.
std::vector<bool> GlyphMask(int size, UINT state) {
  // The reference canvas starts white, and DrawFrameControl marks the glyph black. The mask is
  // row-major (index y * size + x), as read back in the tests.
  Canvas reference(size, size);
  RECT r{0, 0, size, size};
  DrawFrameControl(reference.dc, &r, DFC_MENU, state);
  std::vector<bool> mask;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) mask.push_back(reference.At(x, y) == kBlack);
  return mask;
}

// For each state, glyph pixels must take the target's text colour and all others must stay white,
// both inside and outside the 14 x 14 rectangle at (10, 8).
TEST(DrawGlyphMasked, OnlyTheGlyphMarksTheTargetInItsTextColour) {
  for (UINT state : {UINT{DFCS_MENUCHECK}, UINT{DFCS_MENUBULLET}, UINT{DFCS_MENUCHECK | DFCS_INACTIVE}}) {
    const std::vector<bool> mask = GlyphMask(14, state);
    Canvas target(30, 30, kWhite);
    SetTextColor(target.dc, kRed);
    DrawGlyphMasked(target.dc, RECT{10, 8, 24, 22}, DFC_MENU, state);
    int marked = 0;
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 14; ++x) {
        const bool glyph = mask[static_cast<size_t>(y * 14 + x)];
        marked += glyph;
        EXPECT_EQ(target.At(10 + x, 8 + y), glyph ? kRed : kWhite) << state << " at " << x << "," << y;
      }
    // Requiring some marked pixels stops an empty glyph from passing trivially.
    EXPECT_GT(marked, 4) << state;
    EXPECT_EQ(target.Count(kRed), marked) << state;
    // The target's background colour is still white after the call.
    EXPECT_EQ(GetBkColor(target.dc), kWhite);
  }
  // Freeing the cache here keeps its DC and objects out of later tests' handle counts.
  ReleaseGlyphCache();
}

TEST(DrawGlyphMasked, KeepsTheBackgroundUnderTheGlyphsLightPixels) {
  Canvas target(20, 20, kYellow);
  SetTextColor(target.dc, kBlack);
  DrawGlyphMasked(target.dc, RECT{2, 2, 18, 18}, DFC_MENU, DFCS_MENUCHECK);
  const int dark = target.Count(kBlack);
  EXPECT_GT(dark, 4);
  // Every one of the 400 pixels is either the text colour or the untouched yellow, so no blended
  // or white pixel leaks through.
  EXPECT_EQ(target.Count(kYellow) + dark, 400);
  ReleaseGlyphCache();
}

TEST(DrawGlyphMasked, TheCacheGrowsForALargerGlyphAndServesSmallerOnes) {
  Canvas target(40, 40);
  SetTextColor(target.dc, kBlack);
  const size_t dcs = ptest_dc_count();
  const size_t objects = ptest_gdi_object_count();
  DrawGlyphMasked(target.dc, RECT{0, 0, 13, 13}, DFC_MENU, DFCS_MENUCHECK);
  const size_t cacheDcs = ptest_dc_count();
  const size_t cacheObjects = ptest_gdi_object_count();
  // The first draw creates the per-thread cache, which raises both the DC and the GDI object
  // counts.
  EXPECT_GT(cacheDcs, dcs);
  EXPECT_GT(cacheObjects, objects);
  // A larger glyph replaces the cache; a smaller one reuses it.
  DrawGlyphMasked(target.dc, RECT{0, 0, 20, 20}, DFC_MENU, DFCS_MENUCHECK);
  // Counts equal after a larger glyph means the old cache objects were freed as the new ones were
  // made.
  EXPECT_EQ(ptest_dc_count(), cacheDcs);
  EXPECT_EQ(ptest_gdi_object_count(), cacheObjects);
  target.Fill(kWhite);
  DrawGlyphMasked(target.dc, RECT{20, 20, 33, 33}, DFC_MENU, DFCS_MENUCHECK);
  EXPECT_EQ(ptest_dc_count(), cacheDcs);
  EXPECT_EQ(ptest_gdi_object_count(), cacheObjects);
  const std::vector<bool> mask = GlyphMask(13, DFCS_MENUCHECK);
  int expected = 0;
  for (bool b : mask) expected += b;
  // The smaller glyph, drawn from the larger cache, must mark exactly the pixels of a 13-size
  // reference, and nothing outside its rectangle.
  EXPECT_EQ(target.Count(RECT{20, 20, 33, 33}, kBlack), expected);
  EXPECT_EQ(target.Count(kBlack), expected);
  ReleaseGlyphCache();
  // Releasing returns both counts to their values before the first draw.
  EXPECT_EQ(ptest_dc_count(), dcs);
  EXPECT_EQ(ptest_gdi_object_count(), objects);
}

TEST(ReleaseGlyphCache, FreesTheCacheOnceAndTheNextDrawMakesANewOne) {
  Canvas target(20, 20);
  SetTextColor(target.dc, kBlack);
  const size_t dcs = ptest_dc_count();
  const size_t objects = ptest_gdi_object_count();
  DrawGlyphMasked(target.dc, RECT{0, 0, 16, 16}, DFC_MENU, DFCS_MENUBULLET);
  ReleaseGlyphCache();
  EXPECT_EQ(ptest_dc_count(), dcs);
  EXPECT_EQ(ptest_gdi_object_count(), objects);

  // Objects made after the release may get the freed handles; a second release must not
  // reach them.
  Canvas later(4, 4);
  // The second release must leave the canvas made after the first release valid.
  ReleaseGlyphCache();
  EXPECT_EQ(GetObjectType(later.dc), static_cast<DWORD>(OBJ_MEMDC));
  EXPECT_EQ(GetObjectType(later.bitmap), static_cast<DWORD>(OBJ_BITMAP));

  target.Fill(kWhite);
  // A draw after a release builds a fresh cache, and the next release frees only that one.
  DrawGlyphMasked(target.dc, RECT{2, 2, 18, 18}, DFC_MENU, DFCS_MENUBULLET);
  EXPECT_GT(target.Count(kBlack), 4);
  EXPECT_EQ(GetObjectType(later.dc), static_cast<DWORD>(OBJ_MEMDC));
  ReleaseGlyphCache();
  EXPECT_EQ(GetObjectType(later.bitmap), static_cast<DWORD>(OBJ_BITMAP));
}

// In a COLORREF, shift 0 is red, 8 is green and 16 is blue.
int Channel(COLORREF c, int shift) { return (c >> shift) & 0xFF; }

// Each channel of image x (100 - percent) % + with x percent %, within one step.
void ExpectBlend(COLORREF got, COLORREF image, COLORREF with, int percent, const char* what) {
  for (int shift : {0, 8, 16}) {
    // Integer division truncates, hence the tolerance of one. For example, a channel of 255
    // blended 50 % with 0 expects 127.
    const int want = (Channel(image, shift) * (100 - percent) + Channel(with, shift) * percent) / 100;
    EXPECT_NEAR(Channel(got, shift), want, 1) << what << " channel " << shift;
  }
}

// selected blends 50 % with the highlight and blend25 blends 25 %. When both are set, the 50 %
// wins. The image covers 2..17, so (1, 1) and (18, 18) must stay white.
TEST(DrawListImage, DrawsTransparentlyAndBlendsWithTheHighlight) {
  SolidIconList red(kRed);
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  struct Case {
    const char* what;
    bool selected, blend25;
    int percent;
  };
  const Case cases[] = {
      {"plain", false, false, 0},
      {"selected", true, false, 50},
      {"blend 25", false, true, 25},
      {"selected and blend 25", true, true, 50},
  };
  for (const Case& c : cases) {
    Canvas canvas(20, 20, kWhite);
    DrawListImage(canvas.dc, red.list, 0, 2, 2, c.selected, c.blend25);
    ExpectBlend(canvas.At(10, 10), kRed, highlight, c.percent, c.what);
    EXPECT_EQ(canvas.At(1, 1), kWhite) << c.what;
    EXPECT_EQ(canvas.At(18, 18), kWhite) << c.what;
  }
}

TEST(DrawListImageDisabled, EmbossesTheImageInItsSquareAndFreesTheCopy) {
  SolidIconList red(kRed);
  // The icon count is taken after the list exists, so only icons made by the draw itself would
  // change it.
  const size_t icons = ptest_icon_count();
  Canvas canvas(24, 24, kYellow);
  DrawListImageDisabled(canvas.dc, red.list, 0, 2, 2, 16);
  EXPECT_EQ(ptest_icon_count(), icons);
  EXPECT_EQ(canvas.Count(kRed), 0);
  // The whole 16 x 16 square takes the shadow colour. The highlight shows one pixel down and
  // right, at (18, 18), and no red of the image remains.
  EXPECT_EQ(canvas.Count(RECT{2, 2, 18, 18}, GetSysColor(COLOR_3DSHADOW)), 16 * 16);
  EXPECT_EQ(canvas.At(18, 18), GetSysColor(COLOR_3DHILIGHT));
  EXPECT_EQ(canvas.At(1, 1), kYellow);
  // An image the list does not have draws nothing.
  canvas.Fill(kYellow);
  // The list holds only index 0, so index 3 must change no pixel and leave no icon behind.
  DrawListImageDisabled(canvas.dc, red.list, 3, 2, 2, 16);
  EXPECT_EQ(canvas.Count(kYellow), 24 * 24);
  EXPECT_EQ(ptest_icon_count(), icons);
}

}  // namespace
}  // namespace vltest
