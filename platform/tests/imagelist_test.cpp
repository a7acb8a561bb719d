/*
 * Exercises the image list API with 16 x 16 solid-colour images whose top-left pixel is magenta,
 * so that each image has exactly one masked pixel to check transparency against. List owns a list
 * handle for one test and adds images through ImageList_AddMasked with magenta as the mask colour.
 * drawn renders one image onto a fresh 16 x 16 canvas filled with kBack and reads back one pixel,
 * the centre (8,8) by default. Tests then compare that pixel with kBack, the image colour or
 * magenta to tell masked, shown and unmasked pixels apart.
 */
#include <gtest/gtest.h>

#include "commctrl.h"
#include "gdi_test_canvas.h"

namespace {

constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kBack = RGB(10, 20, 30);

// A 16 x 16 bitmap of one colour with a magenta top-left corner pixel.
HBITMAP solid_bitmap(COLORREF c, int width = 16) {
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP b = CreateBitmap(width, 16, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(mem, b);
  HBRUSH brush = CreateSolidBrush(c);
  RECT r{0, 0, width, 16};
  FillRect(mem, &r, brush);
  DeleteObject(brush);
  // One magenta pixel goes at the top-left of every 16-pixel block, so a strip 48 wide gives three
  // images, each with its own masked corner.
  for (int x = 0; x < width; x += 16) SetPixel(mem, x, 0, kMagenta);
  // The old object is selected back before the DC is deleted, so b is selected nowhere when
  // returned and can be added to a list or deleted.
  SelectObject(mem, old);
  DeleteDC(mem);
  return b;
}

// Creates a 16 x 16 list with room for 4 images that grows by 4, and destroys it when the test
// ends; the default flags give a 32-bit list with a mask.
struct List {
  HIMAGELIST h;
  explicit List(UINT flags = ILC_COLOR32 | ILC_MASK) : h(ImageList_Create(16, 16, flags, 4, 4)) {}
  ~List() { ImageList_Destroy(h); }
  int add(COLORREF c) {
    HBITMAP b = solid_bitmap(c);
    // The list keeps its own copy of the pixels, which later draws after this DeleteObject rely
    // on; the return is the new image's index.
    int i = ImageList_AddMasked(h, b, kMagenta);
    DeleteObject(b);
    return i;
  }
};

// The background argument is always CLR_DEFAULT, so the list's own background colour decides; fg
// left at CLR_DEFAULT makes blends use the highlight colour.
COLORREF drawn(HIMAGELIST h, int i, UINT style, int x = 8, int y = 8, COLORREF back = kBack,
               COLORREF fg = CLR_DEFAULT) {
  GdiCanvas canvas(16, 16, back);
  ImageList_DrawEx(h, i, canvas.dc, 0, 0, 0, 0, CLR_DEFAULT, fg, style);
  return canvas.at(x, y);
}

// ImageList_Add with a 48-pixel strip splits it into three images and returns the first new index,
// 0; AddMasked appends three more from index 3. Destroy lowers the live-list count, a second
// Destroy of the same handle fails, and a zero width refuses creation.
TEST(ImageList, CreateAddCountAndDestroy) {
  size_t before = ptest_imagelist_count();
  HIMAGELIST h = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 4, 4);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(ptest_imagelist_count(), before + 1);
  EXPECT_EQ(ImageList_GetImageCount(h), 0);
  HBITMAP strip = solid_bitmap(kRed, 48);  // three images side by side
  EXPECT_EQ(ImageList_Add(h, strip, nullptr), 0);
  EXPECT_EQ(ImageList_GetImageCount(h), 3);
  EXPECT_EQ(ImageList_AddMasked(h, strip, kMagenta), 3);
  EXPECT_EQ(ImageList_GetImageCount(h), 6);
  DeleteObject(strip);
  int cx = 0, cy = 0;
  EXPECT_TRUE(ImageList_GetIconSize(h, &cx, &cy));
  EXPECT_EQ(cx, 16);
  EXPECT_TRUE(ImageList_Destroy(h));
  EXPECT_EQ(ptest_imagelist_count(), before);
  EXPECT_FALSE(ImageList_Destroy(h));  // a stale handle is refused
  EXPECT_EQ(ImageList_GetImageCount(h), 0);
  EXPECT_EQ(ImageList_Create(0, 16, ILC_COLOR, 1, 1), nullptr);
}

TEST(ImageList, TransparentDrawLeavesMaskedPixels) {
  List list;
  ASSERT_EQ(list.add(kRed), 0);
  EXPECT_EQ(drawn(list.h, 0, ILD_TRANSPARENT, 0, 0), kBack);
  EXPECT_EQ(drawn(list.h, 0, ILD_TRANSPARENT, 8, 8), kRed);
  // Normal drawing without a background colour is transparent too; with one, it fills.
  EXPECT_EQ(drawn(list.h, 0, ILD_NORMAL, 0, 0), kBack);
  // SetBkColor returns the previous colour, CLR_NONE for a new list.
  EXPECT_EQ(ImageList_SetBkColor(list.h, kGreen), COLORREF(CLR_NONE));
  EXPECT_EQ(ImageList_GetBkColor(list.h), kGreen);
  EXPECT_EQ(drawn(list.h, 0, ILD_NORMAL, 0, 0), kGreen);
  EXPECT_EQ(drawn(list.h, 0, ILD_TRANSPARENT, 0, 0), kBack);
  // The mask itself: black where the image is, white where it is not.
  EXPECT_EQ(drawn(list.h, 0, ILD_MASK, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(drawn(list.h, 0, ILD_MASK, 8, 8), RGB(0, 0, 0));
}

TEST(ImageList, BlendedDrawingMixesWithTheHighlightOrTheGivenColour) {
  List list;
  list.add(RGB(200, 200, 200));
  COLORREF hl = GetSysColor(COLOR_HIGHLIGHT);  // 0, 0, 128
  // Weighted mix rounded to nearest: mix(200, 128, 50) = (10000 + 6400 + 50) / 100 = 164, and
  // mix(200, 0, 25) = (15000 + 50) / 100 = 150.
  auto mix = [](int a, int b, int percent) { return (a * (100 - percent) + b * percent + 50) / 100; };
  EXPECT_EQ(drawn(list.h, 0, ILD_TRANSPARENT | ILD_BLEND50),
            RGB(mix(200, GetRValue(hl), 50), mix(200, GetGValue(hl), 50), mix(200, GetBValue(hl), 50)));
  EXPECT_EQ(drawn(list.h, 0, ILD_TRANSPARENT | ILD_BLEND25),
            RGB(mix(200, GetRValue(hl), 25), mix(200, GetGValue(hl), 25), mix(200, GetBValue(hl), 25)));
  // A white foreground replaces the highlight in the blend: mix(200, 255, 50) = (10000 + 12750 +
  // 50) / 100 = 228.
  EXPECT_EQ(drawn(list.h, 0, ILD_TRANSPARENT | ILD_BLEND50, 8, 8, kBack, RGB(255, 255, 255)), RGB(228, 228, 228));
  EXPECT_EQ(drawn(list.h, 0, ILD_TRANSPARENT | ILD_BLEND50, 0, 0), kBack);  // masked pixels stay
}

TEST(ImageList, RemoveReplaceAndSetCount) {
  List list;
  list.add(kRed);
  list.add(kGreen);
  list.add(kBlue);
  // Removing index 1 shifts blue down to index 1, and removing an index past the end fails.
  EXPECT_TRUE(ImageList_Remove(list.h, 1));
  EXPECT_EQ(ImageList_GetImageCount(list.h), 2);
  EXPECT_EQ(drawn(list.h, 1, ILD_TRANSPARENT), kBlue);
  EXPECT_FALSE(ImageList_Remove(list.h, 5));
  HBITMAP green = solid_bitmap(kGreen);
  EXPECT_TRUE(ImageList_Replace(list.h, 0, green, nullptr));
  EXPECT_EQ(drawn(list.h, 0, ILD_TRANSPARENT, 0, 0), kMagenta);  // no mask given: all of it shows
  DeleteObject(green);
  // SetImageCount grows the list to 5, and Remove with -1 then empties it.
  EXPECT_TRUE(ImageList_SetImageCount(list.h, 5));
  EXPECT_EQ(ImageList_GetImageCount(list.h), 5);
  EXPECT_TRUE(ImageList_Remove(list.h, -1));
  EXPECT_EQ(ImageList_GetImageCount(list.h), 0);
}

// ILCF_SWAP exchanges images 0 and 2. ILCF_MOVE copies source 0, now blue, into 1, and the source
// keeps its image. Copying from another list or from index 9 of a three-image list fails.
TEST(ImageList, CopySwapsOrDuplicatesWithinTheList) {
  List list;
  list.add(kRed);
  list.add(kGreen);
  list.add(kBlue);
  EXPECT_TRUE(ImageList_Copy(list.h, 0, list.h, 2, ILCF_SWAP));
  EXPECT_EQ(drawn(list.h, 0, ILD_TRANSPARENT), kBlue);
  EXPECT_EQ(drawn(list.h, 2, ILD_TRANSPARENT), kRed);
  EXPECT_TRUE(ImageList_Copy(list.h, 1, list.h, 0, ILCF_MOVE));
  EXPECT_EQ(drawn(list.h, 1, ILD_TRANSPARENT), kBlue);
  EXPECT_EQ(drawn(list.h, 0, ILD_TRANSPARENT), kBlue);
  List other;
  other.add(kRed);
  EXPECT_FALSE(ImageList_Copy(list.h, 0, other.h, 0, ILCF_MOVE));
  EXPECT_FALSE(ImageList_Copy(list.h, 0, list.h, 9, ILCF_SWAP));
}

TEST(ImageList, IconsInAndOut) {
  List list;
  list.add(kRed);
  // GetIcon builds an icon whose mask keeps the magenta corner transparent, as the canvas check
  // shows. AddIcon appends it at index 1 with that mask intact. ReplaceIcon returns the index for
  // an existing image and -1 for index 7.
  HICON icon = ImageList_GetIcon(list.h, 0, ILD_NORMAL);
  ASSERT_NE(icon, nullptr);
  GdiCanvas canvas(16, 16, kBack);
  DrawIconEx(canvas.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
  EXPECT_EQ(canvas.at(0, 0), kBack);
  EXPECT_EQ(canvas.at(5, 5), kRed);
  EXPECT_EQ(ImageList_AddIcon(list.h, icon), 1);
  EXPECT_EQ(drawn(list.h, 1, ILD_TRANSPARENT, 0, 0), kBack);
  EXPECT_EQ(drawn(list.h, 1, ILD_TRANSPARENT, 5, 5), kRed);
  EXPECT_EQ(ImageList_ReplaceIcon(list.h, 0, icon), 0);
  EXPECT_EQ(ImageList_ReplaceIcon(list.h, 7, icon), -1);
  // A 32 x 32 icon is scaled to the list's size.
  HICON big = LoadIconA(nullptr, IDI_APPLICATION);
  EXPECT_EQ(ImageList_AddIcon(list.h, big), 2);
  // Only the icon made by GetIcon is destroyed; big is a shared system icon.
  DestroyIcon(icon);
}

// Image 1 sits at x 16 to 32 in the list's single image bitmap, so the rectangle and the pixels at
// x 20 are green in hbmImage and black in hbmMask. x 16, y 0 is its magenta corner, white in the
// mask. Changing the icon size empties the list.
TEST(ImageList, ImageInfoAndIconSize) {
  List list;
  list.add(kRed);
  list.add(kGreen);
  IMAGEINFO info{};
  ASSERT_TRUE(ImageList_GetImageInfo(list.h, 1, &info));
  EXPECT_EQ(info.rcImage.left, 16);
  EXPECT_EQ(info.rcImage.right, 32);
  EXPECT_EQ(ptest_bitmap_pixel(info.hbmImage, 20, 8), kGreen);
  EXPECT_EQ(ptest_bitmap_pixel(info.hbmMask, 16, 0), RGB(255, 255, 255));
  EXPECT_EQ(ptest_bitmap_pixel(info.hbmMask, 20, 8), RGB(0, 0, 0));
  EXPECT_FALSE(ImageList_GetImageInfo(list.h, 2, &info));
  EXPECT_TRUE(ImageList_SetIconSize(list.h, 24, 24));
  EXPECT_EQ(ImageList_GetImageCount(list.h), 0);
}

// A list created without ILC_MASK keeps no mask, so the magenta corner is drawn as it is.
TEST(ImageList, WithoutMaskEverythingIsDrawn) {
  List list(ILC_COLOR24);
  list.add(kRed);
  EXPECT_EQ(drawn(list.h, 0, ILD_TRANSPARENT, 0, 0), kMagenta);
}

TEST(ImageList, DrawExDrawsOnlyTheAskedPart) {
  List list;
  list.add(kRed);
  GdiCanvas canvas(16, 16, kBack);
  // A cx and cy of 4 limit drawing to the top-left 4 x 4 block, and CLR_NONE leaves masked pixels
  // as kBack instead of filling them.
  ImageList_DrawEx(list.h, 0, canvas.dc, 0, 0, 4, 4, CLR_NONE, CLR_NONE, ILD_NORMAL);
  EXPECT_EQ(canvas.count(kRed), 15);  // 4 x 4 less the masked corner
}

}  // namespace
