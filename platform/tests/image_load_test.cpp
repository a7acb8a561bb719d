/*
 * Loads bitmaps, icons and cursors from fixture files, registered resources and the program's own
 * resources through LoadImageA and its narrower relatives. It then checks the resulting objects'
 * size, depth, pixels, alpha and hotspots through GetObjectA, GetIconInfo and the ptest_ pixel
 * readers. load_bitmap is the shared entry for file bitmaps and adds LR_LOADFROMFILE to whatever
 * flags the caller gives. Malformed inputs must return null without leaving GDI objects or icons
 * behind, which is checked by comparing counters before and after. Resource data registered under
 * a made-up module handle is cleared at the end of its test, so later tests find none of it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fixtures.h"
#include "gdi_test_canvas.h"

namespace {

using testsupport::Fixture;
using testsupport::FixturePath;

// Loads a fixture file as a bitmap with LR_LOADFROMFILE ORed into flags; cx and cy of 0 keep the
// file's own size, and a failed load yields a null HBITMAP that callers assert against.
HBITMAP load_bitmap(const char* name, UINT flags = 0, int cx = 0, int cy = 0) {
  return static_cast<HBITMAP>(
      LoadImageA(nullptr, FixturePath(name).c_str(), IMAGE_BITMAP, cx, cy, LR_LOADFROMFILE | flags));
}

// Without LR_CREATEDIBSECTION the load gives a device-dependent bitmap: its depth follows the
// screen and bmBits stays null, so pixels are read through ptest_bitmap_pixel. y = 1 is the bottom
// row, the first one stored in the file, so red at x = 0 and blue at x = 2 show the rows were put
// into top-down order.
TEST(ImageLoadBitmap, TwentyFourBitsBottomUp) {
  HBITMAP b = load_bitmap("bitmap_24bpp.bmp");
  ASSERT_NE(b, nullptr);
  BITMAP bm;
  GetObjectA(b, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 3);
  EXPECT_EQ(bm.bmHeight, 2);
  EXPECT_EQ(bm.bmBitsPixel, 32);  // a device-dependent bitmap of the screen's depth
  EXPECT_EQ(bm.bmBits, nullptr);
  EXPECT_EQ(ptest_bitmap_pixel(b, 0, 1), RGB(255, 0, 0));
  EXPECT_EQ(ptest_bitmap_pixel(b, 2, 1), RGB(0, 0, 255));
  EXPECT_EQ(ptest_bitmap_pixel(b, 1, 0), RGB(128, 128, 128));
  DeleteObject(b);
}

// With LR_CREATEDIBSECTION the file's 24-bit depth is kept and bmBits points at the stored rows; a
// return of sizeof ds shows GetObjectA filled the whole DIBSECTION.
TEST(ImageLoadBitmap, DibSectionKeepsTheFilesDepth) {
  HBITMAP b = load_bitmap("bitmap_24bpp.bmp", LR_CREATEDIBSECTION);
  ASSERT_NE(b, nullptr);
  DIBSECTION ds;
  ASSERT_EQ(GetObjectA(b, sizeof ds, &ds), int(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmBitsPixel, 24);
  ASSERT_NE(ds.dsBm.bmBits, nullptr);
  // Bottom-up: the first row in memory is the bottom one, red green blue.
  const BYTE* bits = static_cast<const BYTE*>(ds.dsBm.bmBits);
  // Pixels are stored blue, green, red, three bytes each: byte 2 is the first pixel's red, byte 4
  // the second pixel's green and byte 6 the third pixel's blue.
  EXPECT_EQ(bits[2], 255);
  EXPECT_EQ(bits[4], 255);
  EXPECT_EQ(bits[6], 255);
  DeleteObject(b);
}

// A top-down 32-bit file has its first stored row at y = 0, so (0,0) is red without any flip. A
// 1-bit file stays 1 bit deep even as a device-dependent bitmap, and its pixels read back as pure
// white or black.
TEST(ImageLoadBitmap, TopDownAndOneBit) {
  HBITMAP top = load_bitmap("bitmap_32bpp_topdown.bmp");
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(ptest_bitmap_pixel(top, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(ptest_bitmap_pixel(top, 1, 1), RGB(255, 255, 255));
  DeleteObject(top);
  HBITMAP mono = load_bitmap("bitmap_1bpp.bmp");
  ASSERT_NE(mono, nullptr);
  BITMAP bm;
  GetObjectA(mono, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  EXPECT_EQ(ptest_bitmap_pixel(mono, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(ptest_bitmap_pixel(mono, 1, 0), RGB(0, 0, 0));
  EXPECT_EQ(ptest_bitmap_pixel(mono, 2, 0), RGB(255, 255, 255));
  DeleteObject(mono);
}

TEST(ImageLoadBitmap, Map3DColoursAndTransparentFirstPixel) {
  // Palette: magenta, 128 grey, 192 grey, 223 grey, white, black. Bottom row 0 1 2 3, top 4 5 0 2.
  HBITMAP plain = load_bitmap("bitmap_4bpp_greys.bmp");
  ASSERT_NE(plain, nullptr);
  // (0,1) is bottom row entry 0, magenta, which a plain load keeps.
  EXPECT_EQ(ptest_bitmap_pixel(plain, 0, 1), RGB(255, 0, 255));
  DeleteObject(plain);

  // LR_LOADMAP3DCOLORS rewrites the 128, 192 and 223 grey entries (1, 2 and 3 on the bottom row)
  // to the system 3D shadow, face and light colours; entry 0, magenta, is untouched.
  HBITMAP mapped = load_bitmap("bitmap_4bpp_greys.bmp", LR_LOADMAP3DCOLORS);
  EXPECT_EQ(ptest_bitmap_pixel(mapped, 1, 1), GetSysColor(COLOR_3DSHADOW));
  EXPECT_EQ(ptest_bitmap_pixel(mapped, 2, 1), GetSysColor(COLOR_3DFACE));
  EXPECT_EQ(ptest_bitmap_pixel(mapped, 3, 1), GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(ptest_bitmap_pixel(mapped, 0, 1), RGB(255, 0, 255));
  DeleteObject(mapped);

  // LR_LOADTRANSPARENT takes the colour-table entry of the first stored pixel, entry 0 at (0,1),
  // and replaces it with the window colour. Entry 1 stays 128 grey.
  HBITMAP transparent = load_bitmap("bitmap_4bpp_greys.bmp", LR_LOADTRANSPARENT);
  EXPECT_EQ(ptest_bitmap_pixel(transparent, 0, 1), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(ptest_bitmap_pixel(transparent, 2, 0), GetSysColor(COLOR_WINDOW));  // same colour-table entry
  EXPECT_EQ(ptest_bitmap_pixel(transparent, 1, 1), RGB(128, 128, 128));
  DeleteObject(transparent);

  // Both: the first pixel's colour becomes the button face.
  HBITMAP both = load_bitmap("bitmap_4bpp_greys.bmp", LR_LOADTRANSPARENT | LR_LOADMAP3DCOLORS);
  // Entry 0 becomes the button face, not the window colour, while the other greys are still mapped
  // as without LR_LOADTRANSPARENT.
  EXPECT_EQ(ptest_bitmap_pixel(both, 0, 1), GetSysColor(COLOR_3DFACE));
  EXPECT_EQ(ptest_bitmap_pixel(both, 1, 1), GetSysColor(COLOR_3DSHADOW));
  DeleteObject(both);
}

// A cx and cy of 6 and 4 stretch the 3 x 2 file to twice its size, and LR_MONOCHROME reduces the
// result to 1 bit per pixel; only the shape is checked.
TEST(ImageLoadBitmap, StretchedToTheAskedSizeAndMonochrome) {
  HBITMAP b = load_bitmap("bitmap_24bpp.bmp", LR_MONOCHROME, 6, 4);
  ASSERT_NE(b, nullptr);
  BITMAP bm;
  GetObjectA(b, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 6);
  EXPECT_EQ(bm.bmHeight, 4);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  DeleteObject(b);
}

// A PNG file asked for as IMAGE_BITMAP loads too and keeps a per-pixel alpha, which
// ptest_bitmap_alpha reads as 255, 128 and 0 across the first row.
TEST(ImageLoadBitmap, PngPictureKeepsItsAlpha) {
  HBITMAP b = load_bitmap("picture.png");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(ptest_bitmap_pixel(b, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(ptest_bitmap_alpha(b, 0, 0), 255);
  EXPECT_EQ(ptest_bitmap_alpha(b, 1, 0), 128);
  EXPECT_EQ(ptest_bitmap_alpha(b, 2, 0), 0);
  // The half-transparent pixel's colour is checked apart from its alpha: green scaled by 128/255
  // would come to about 128, so a value of 254 or more shows the channel was left unscaled.
  EXPECT_EQ(GetRValue(ptest_bitmap_pixel(b, 1, 0)), 0);
  EXPECT_GE(GetGValue(ptest_bitmap_pixel(b, 1, 0)), 254);  // straight, not premultiplied
  DeleteObject(b);
}

// Every case must load as null, each failure labelled with its file name. The cases include
// malformed bitmap, PNG and icon files, a valid icon file asked for as a cursor, a PNG and a
// bitmap asked for as icons, and a missing file.
TEST(ImageLoadHostile, EveryHostileFileFailsCleanly) {
  struct Case {
    const char* name;
    UINT type;
  };
  const Case cases[] = {
      {"hostile_truncated_header.bmp", IMAGE_BITMAP},
      {"hostile_huge_dimensions.bmp", IMAGE_BITMAP},
      {"hostile_offset_past_end.bmp", IMAGE_BITMAP},
      {"hostile_palette_overrun.bmp", IMAGE_BITMAP},
      {"hostile_pixels_truncated.bmp", IMAGE_BITMAP},
      {"hostile_huge.png", IMAGE_BITMAP},
      {"hostile_truncated.png", IMAGE_BITMAP},
      {"hostile_icon_offset_past_end.ico", IMAGE_ICON},
      {"hostile_icon_entry_truncated.ico", IMAGE_ICON},
      {"hostile_icon_no_entries.ico", IMAGE_ICON},
      {"hostile_icon_count_overrun.ico", IMAGE_ICON},
      {"hostile_huge.png", IMAGE_ICON},
      {"hostile_truncated_header.bmp", IMAGE_ICON},
      {"icon_16_and_32.ico", IMAGE_CURSOR},
      {"no_such_file.bmp", IMAGE_BITMAP},
  };
  // The counters are read once before all loads and compared once after, so a leak from any case
  // shows up, though not which case caused it.
  size_t objects = ptest_gdi_object_count(), icons = ptest_icon_count();
  for (const Case& c : cases)
    EXPECT_EQ(LoadImageA(nullptr, FixturePath(c.name).c_str(), c.type, 0, 0, LR_LOADFROMFILE), nullptr) << c.name;
  EXPECT_EQ(ptest_gdi_object_count(), objects);
  EXPECT_EQ(ptest_icon_count(), icons);
}

// The file holds a 16 and a 32 pixel image, red and blue at their centres as the cases expect. An
// exact size picks that image, LR_DEFAULTSIZE with 0 x 0 picks 32, and 0 x 0 alone keeps the first
// image. 24 x 24 is scaled from the 32 image, so its centre is blue.
TEST(ImageLoadIcon, ChoosesTheBestSize) {
  struct Case {
    int cx, cy;
    UINT flags;
    int size;
    COLORREF colour;
  };
  const Case cases[] = {
      {16, 16, 0, 16, RGB(255, 0, 0)}, {32, 32, 0, 32, RGB(0, 0, 255)}, {0, 0, LR_DEFAULTSIZE, 32, RGB(0, 0, 255)},
      {0, 0, 0, 16, RGB(255, 0, 0)},    // no size asked: the first image as it is
      {24, 24, 0, 24, RGB(0, 0, 255)},  // shrunk from the larger one
  };
  for (const Case& c : cases) {
    HICON icon = static_cast<HICON>(LoadImageA(nullptr, FixturePath("icon_16_and_32.ico").c_str(), IMAGE_ICON, c.cx,
                                               c.cy, LR_LOADFROMFILE | c.flags));
    ASSERT_NE(icon, nullptr) << c.cx;
    ICONINFO ii;
    ASSERT_TRUE(GetIconInfo(icon, &ii));
    EXPECT_TRUE(ii.fIcon);
    BITMAP bm;
    GetObjectA(ii.hbmColor, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, c.size) << c.cx;
    EXPECT_EQ(ptest_bitmap_pixel(ii.hbmColor, c.size / 2, c.size / 2), c.colour) << c.cx;
    // GetIconInfo hands out bitmaps that the caller owns, so both are deleted before the icon on
    // each pass.
    DeleteObject(ii.hbmColor);
    DeleteObject(ii.hbmMask);
    DestroyIcon(icon);
  }
}

// Drawn at (2,2) on green, the 16 x 16 image covers 2 to 17. The masked corner at (2,2) stays
// green, (3,2) and (17,17) are red, and (18,18) lies just outside the icon.
TEST(ImageLoadIcon, DrawsWithItsTransparentCorner) {
  HICON icon = static_cast<HICON>(
      LoadImageA(nullptr, FixturePath("icon_16_and_32.ico").c_str(), IMAGE_ICON, 16, 16, LR_LOADFROMFILE));
  ASSERT_NE(icon, nullptr);
  GdiCanvas canvas(20, 20, RGB(0, 255, 0));
  ASSERT_TRUE(DrawIconEx(canvas.dc, 2, 2, icon, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(canvas.at(2, 2), RGB(0, 255, 0));
  EXPECT_EQ(canvas.at(3, 2), RGB(255, 0, 0));
  EXPECT_EQ(canvas.at(17, 17), RGB(255, 0, 0));
  EXPECT_EQ(canvas.at(18, 18), RGB(0, 255, 0));
  DestroyIcon(icon);
}

// A PNG-compressed icon entry draws with its alpha: the transparent corner leaves white and the
// inside shows green. A .cur file gives an icon marked as a cursor (fIcon false), with hotspot 5,
// 7 taken from the file.
TEST(ImageLoadIcon, PngEntryAndCursorHotspot) {
  HICON icon = static_cast<HICON>(
      LoadImageA(nullptr, FixturePath("icon_png_entry.ico").c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
  ASSERT_NE(icon, nullptr);
  GdiCanvas canvas(16, 16, RGB(255, 255, 255));
  DrawIconEx(canvas.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
  EXPECT_EQ(canvas.at(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(canvas.at(5, 5), RGB(0, 200, 0));
  DestroyIcon(icon);
  HCURSOR cursor = LoadCursorFromFileA(FixturePath("cursor_hotspot.cur").c_str());
  ASSERT_NE(cursor, nullptr);
  ICONINFO ii;
  ASSERT_TRUE(GetIconInfo(cursor, &ii));
  EXPECT_FALSE(ii.fIcon);
  EXPECT_EQ(ii.xHotspot, 5u);
  EXPECT_EQ(ii.yHotspot, 7u);
  DeleteObject(ii.hbmColor);
  DeleteObject(ii.hbmMask);
  DestroyCursor(cursor);
}

// Registers resource data under a made-up module handle and loads it back through LoadImageA and
// LoadIconA. Another id or another module handle finds nothing.
TEST(ImageLoadResource, ModuleResourcesThroughTheLookup) {
  HINSTANCE module = reinterpret_cast<HINSTANCE>(0x1000);
  // A packed bitmap resource is a bitmap file without its file header.
  const std::string file = Fixture("bitmap_4bpp_greys.bmp");
  // The 14 bytes skipped are the BITMAPFILEHEADER, leaving the info header, colour table and
  // pixels, as a packed resource holds them.
  ASSERT_TRUE(ptest_register_resource(module, RT_BITMAP, MAKEINTRESOURCEA(49), file.data() + 14, file.size() - 14));
  HBITMAP b = static_cast<HBITMAP>(LoadImageA(module, MAKEINTRESOURCEA(49), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS));
  ASSERT_NE(b, nullptr);
  // The 3D mapping applies to resources too: (2,1) is colour entry 2, 192 grey, mapped to the
  // button face.
  EXPECT_EQ(ptest_bitmap_pixel(b, 2, 1), GetSysColor(COLOR_3DFACE));
  DeleteObject(b);
  EXPECT_EQ(LoadImageA(module, MAKEINTRESOURCEA(50), IMAGE_BITMAP, 0, 0, 0), nullptr);
  EXPECT_EQ(LoadImageA(reinterpret_cast<HINSTANCE>(0x2000), MAKEINTRESOURCEA(49), IMAGE_BITMAP, 0, 0, 0), nullptr);

  // An icon group naming two icon images.
  const std::string ico = Fixture("icon_16_and_32.ico");
  // Reads a little-endian 32-bit value from the icon file's bytes; the casts to uint8_t keep bytes
  // above 127 from sign-extending into the upper bits.
  auto u32 = [&](size_t at) {
    return uint32_t(uint8_t(ico[at])) | uint32_t(uint8_t(ico[at + 1])) << 8 | uint32_t(uint8_t(ico[at + 2])) << 16 |
           uint32_t(uint8_t(ico[at + 3])) << 24;
  };
  // The group starts with the file's 6-byte header of reserved, type and count. Each group entry
  // is the 12 common bytes of a file entry, then a 2-byte id in place of the file's 4-byte data
  // offset.
  std::vector<char> group(ico.begin(), ico.begin() + 6);
  for (int i = 0; i < 2; ++i) {
    // File entries are 16 bytes apart after the header, so entry 1 starts at 22, with its byte
    // size at e + 8 and its data offset at e + 12.
    size_t e = 6 + size_t(i) * 16;
    group.insert(group.end(), ico.begin() + long(e), ico.begin() + long(e) + 12);
    // The id is written little-endian as 10 or 11, the same id the RT_ICON resource below is
    // registered under.
    group.push_back(char(10 + i));
    group.push_back(0);
    // Each image's bytes, taken from the file at the entry's offset for the entry's size, become
    // their own RT_ICON resource.
    ptest_register_resource(module, RT_ICON, MAKEINTRESOURCEA(10 + i), ico.data() + u32(e + 12), u32(e + 8));
  }
  ptest_register_resource(module, RT_GROUP_ICON, "APPICON", group.data(), group.size());
  HICON big = LoadIconA(module, "appicon");  // names compare without case
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(LoadIconA(module, "APPICON"), big);  // shared
  EXPECT_TRUE(DestroyIcon(big));
  EXPECT_EQ(LoadIconA(module, "APPICON"), big);  // a shared icon outlives DestroyIcon
  // An asked 16 x 16 size picks the group's 16 pixel image, red at its centre, and this handle is
  // destroyed by the test as its own.
  HICON small = static_cast<HICON>(LoadImageA(module, "APPICON", IMAGE_ICON, 16, 16, 0));
  ICONINFO ii;
  GetIconInfo(small, &ii);
  EXPECT_EQ(ptest_bitmap_pixel(ii.hbmColor, 8, 8), RGB(255, 0, 0));
  DeleteObject(ii.hbmColor);
  DeleteObject(ii.hbmMask);
  DestroyIcon(small);
  // Clears the registered resources so that later tests do not find these ids under the same
  // made-up module.
  ptest_clear_resources();
}

// System cursors and icons come from a null module, and each id gives one shared handle that
// DestroyCursor does not remove. An id of 1 loads nothing. SetCursor returns the previous cursor,
// null the first time here.
TEST(ImageLoadSystem, SystemCursorsAndIconsAreSharedHandles) {
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow, LoadCursorA(nullptr, IDC_ARROW));
  HCURSOR beam = LoadCursorA(nullptr, IDC_IBEAM);
  EXPECT_NE(beam, arrow);
  EXPECT_TRUE(DestroyCursor(arrow));
  EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);
  EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
  EXPECT_EQ(SetCursor(beam), nullptr);
  EXPECT_EQ(GetCursor(), beam);
  EXPECT_EQ(SetCursor(arrow), beam);
  HICON app = LoadIconA(nullptr, IDI_APPLICATION);
  ASSERT_NE(app, nullptr);
  GdiCanvas canvas(32, 32, RGB(0, 128, 128));
  ASSERT_TRUE(DrawIcon(canvas.dc, 0, 0, app));
  // Drawing the application icon must change at least one of the 32 x 32 teal pixels, which is all
  // this checks of its image.
  EXPECT_LT(canvas.count(RGB(0, 128, 128)), 32 * 32);
}

}  // namespace

namespace {

// Bitmap 49 here comes from the test program's own compiled resources, not from the registered
// data above. The mapped load turns the 192 grey squares into the button face and leaves white as
// it is.
TEST(ImageLoadResource, CompiledBitmapOfTheProgram) {
  // The test program's resources hold bitmap 49, an 8 x 8 checkerboard of white and light grey.
  HINSTANCE program = GetModuleHandleA(nullptr);
  ASSERT_NE(program, nullptr);
  HBITMAP plain = LoadBitmapA(program, MAKEINTRESOURCEA(49));
  ASSERT_NE(plain, nullptr);
  BITMAP bm;
  GetObjectA(plain, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 8);
  EXPECT_EQ(ptest_bitmap_pixel(plain, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(ptest_bitmap_pixel(plain, 1, 0), RGB(192, 192, 192));
  DeleteObject(plain);
  HBITMAP mapped =
      static_cast<HBITMAP>(LoadImageA(program, MAKEINTRESOURCEA(49), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS));
  ASSERT_NE(mapped, nullptr);
  EXPECT_EQ(ptest_bitmap_pixel(mapped, 1, 0), GetSysColor(COLOR_3DFACE));
  EXPECT_EQ(ptest_bitmap_pixel(mapped, 0, 0), RGB(255, 255, 255));
  DeleteObject(mapped);
  // An id the program lacks loads as null.
  EXPECT_EQ(LoadBitmapA(program, MAKEINTRESOURCEA(4949)), nullptr);
}

}  // namespace
