/*
 * Builds GDI bitmaps and icons in memory, wraps them in pictures with OleCreatePictureIndirect and
 * checks how those pictures behave. The helpers paint a known 4 x 2 colour pattern or a solid icon
 * with one transparent corner. Canvas gives every Render call a background-filled target whose
 * pixels are read back afterwards. The tests cover which handles a picture deletes on its last
 * Release, which descriptions are refused, HIMETRIC sizes, how source rectangles map onto the
 * target, SelectPicture, palettes and the format flag, and the same members reached by name and
 * DISPID through IDispatch.
 */
#include <gtest/gtest.h>

#include <olectl.h>
#include <winbase.h>

#include <vector>

#include "platform/testing_gdi.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kCyan = RGB(0, 255, 255);
constexpr COLORREF kMagenta = RGB(255, 0, 255);
// Fills every Canvas, so a pixel still in this colour after Render was left untouched; it differs
// from all eight pattern colours.
constexpr COLORREF kBackground = RGB(10, 20, 30);

// Rows of the test bitmap: red green blue white over black yellow cyan magenta.
const COLORREF kTopRow[4] = {kRed, kGreen, kBlue, kWhite};
const COLORREF kBottomRow[4] = {kBlack, kYellow, kCyan, kMagenta};

// Only the display's format is needed, so the display DC is deleted as soon as the memory DC
// exists.
HDC screen_compatible_dc() {
  HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  HDC dc = CreateCompatibleDC(screen);
  DeleteDC(screen);
  return dc;
}

// Takes the display's format; a bitmap made from a fresh memory DC would be monochrome.
HBITMAP screen_bitmap(int cx, int cy) {
  HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  HBITMAP b = CreateCompatibleBitmap(screen, cx, cy);
  DeleteDC(screen);
  return b;
}

// Calls paint(dc) with the bitmap selected into a memory DC.
template <class Paint>
void paint_on(HBITMAP bitmap, Paint&& paint) {
  // The old object is put back before DeleteDC, because a bitmap still selected into a DC cannot
  // be selected into another DC or deleted.
  HDC dc = screen_compatible_dc();
  HGDIOBJ old = SelectObject(dc, bitmap);
  paint(dc);
  SelectObject(dc, old);
  DeleteDC(dc);
}

// Pixel (x, 0) gets kTopRow[x] and pixel (x, 1) gets kBottomRow[x], giving the 4 x 2 pattern the
// render tests check.
HBITMAP make_test_bitmap() {
  HBITMAP b = screen_bitmap(4, 2);
  paint_on(b, [](HDC dc) {
    for (int x = 0; x < 4; ++x) {
      SetPixel(dc, x, 0, kTopRow[x]);
      SetPixel(dc, x, 1, kBottomRow[x]);
    }
  });
  return b;
}

HBITMAP make_solid_bitmap(int cx, int cy, COLORREF colour) {
  HBITMAP b = screen_bitmap(cx, cy);
  paint_on(b, [&](HDC dc) {
    HBRUSH brush = CreateSolidBrush(colour);
    RECT r{0, 0, cx, cy};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
  });
  return b;
}

// A solid icon whose top-left pixel is transparent.
HICON make_icon(int size, COLORREF colour) {
  HBITMAP colour_bitmap = make_solid_bitmap(size, size, colour);
  // Black in the colour bitmap under a white mask pixel leaves the target unchanged: the mask
  // keeps the destination and a black XOR changes nothing.
  paint_on(colour_bitmap, [](HDC dc) { SetPixel(dc, 0, 0, kBlack); });
  // One plane at one bit per pixel makes a monochrome mask, which starts fully black via BLACKNESS
  // so only (0, 0) is transparent.
  HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr);
  paint_on(mask, [&](HDC dc) {
    PatBlt(dc, 0, 0, size, size, BLACKNESS);
    SetPixel(dc, 0, 0, kWhite);
  });
  // TRUE marks an icon rather than a cursor, so the two zero hotspot fields do not matter.
  // CreateIconIndirect copies both bitmaps, so deleting them next leaves the icon whole.
  ICONINFO info{TRUE, 0, 0, mask, colour_bitmap};
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(colour_bitmap);
  DeleteObject(mask);
  return icon;
}

// GetObjectA returns 0 once the handle has been deleted, which is how the ownership tests see a
// Release.
bool bitmap_alive(HBITMAP b) {
  BITMAP bm{};
  return GetObjectA(b, sizeof bm, &bm) != 0;
}

// GetIconInfo succeeds only for a live icon; the bitmaps it hands out are deleted straight away so
// the probe does not leak.
bool icon_alive(HICON icon) {
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return false;
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  return true;
}

template <class I>
I* picture_of_bitmap(HBITMAP b, BOOL own, HRESULT* hr_out = nullptr) {
  PICTDESC desc{};
  desc.cbSizeofstruct = sizeof desc;
  desc.picType = PICTYPE_BITMAP;
  desc.bmp.hbitmap = b;
  I* picture = nullptr;
  HRESULT hr = OleCreatePictureIndirect(&desc, uuidof<I>(), own, reinterpret_cast<void**>(&picture));
  if (hr_out) *hr_out = hr;
  return picture;
}

// Unlike picture_of_bitmap, a failed creation is recorded here as a test failure.
IPicture* picture_of_icon(HICON icon, BOOL own) {
  PICTDESC desc{};
  desc.cbSizeofstruct = sizeof desc;
  desc.picType = PICTYPE_ICON;
  desc.icon.hicon = icon;
  IPicture* picture = nullptr;
  EXPECT_EQ(OleCreatePictureIndirect(&desc, IID_IPicture, own, reinterpret_cast<void**>(&picture)), S_OK);
  return picture;
}

// A memory DC with a bitmap of its own, filled with the background colour.
struct Canvas {
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
  // The background bitmap stays selected for the Canvas's whole life, so Render calls draw
  // straight into it.
  Canvas(int cx, int cy) : dc(screen_compatible_dc()), bitmap(make_solid_bitmap(cx, cy, kBackground)) {
    old = SelectObject(dc, bitmap);
  }
  // The old bitmap is selected back before DeleteObject, since a bitmap cannot be deleted while it
  // is selected into the DC.
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  // Reads the pixel from the bitmap handle, not from the DC.
  COLORREF at(int x, int y) const { return ptest_bitmap_pixel(bitmap, x, y); }
};

// ---- Ownership ----------------------------------------------------------------------------------

TEST(OlePictureOwnership, ReleaseDeletesOnlyWhatThePictureOwns) {
  // With own TRUE the last Release must delete the handle; with FALSE it must survive, and the
  // test then deletes it.
  for (BOOL own : {TRUE, FALSE}) {
    HBITMAP b = make_test_bitmap();
    IPicture* bitmap_picture = picture_of_bitmap<IPicture>(b, own);
    ASSERT_NE(bitmap_picture, nullptr);
    EXPECT_TRUE(bitmap_alive(b));
    bitmap_picture->Release();
    EXPECT_EQ(bitmap_alive(b), !own) << "bitmap, own " << own;
    if (!own) DeleteObject(b);

    HICON icon = make_icon(16, kBlue);
    IPicture* icon_picture = picture_of_icon(icon, own);
    ASSERT_NE(icon_picture, nullptr);
    EXPECT_TRUE(icon_alive(icon));
    icon_picture->Release();
    EXPECT_EQ(icon_alive(icon), !own) << "icon, own " << own;
    if (!own) DestroyIcon(icon);
  }
}

TEST(OlePictureOwnership, TheHandleGoesWithTheLastReference) {
  HBITMAP b = make_test_bitmap();
  IPicture* picture = picture_of_bitmap<IPicture>(b, TRUE);
  ASSERT_NE(picture, nullptr);
  IPictureDisp* disp = nullptr;
  ASSERT_EQ(picture->QueryInterface(IID_IPictureDisp, reinterpret_cast<void**>(&disp)), S_OK);
  // Release of the IPicture reference only drops the count, because the IPictureDisp from
  // QueryInterface still holds the same object.
  picture->Release();
  EXPECT_TRUE(bitmap_alive(b));  // the dispatch reference still holds the picture
  disp->Release();
  EXPECT_FALSE(bitmap_alive(b));
}

TEST(OlePictureOwnership, AFailedCreationLeavesTheHandleWithTheCaller) {
  HBITMAP b = make_test_bitmap();
  HRESULT hr = S_OK;
  // The picture offers no IFont, so creation fails with E_NOINTERFACE; even with own TRUE the
  // bitmap stays with the caller.
  IFont* wrong = picture_of_bitmap<IFont>(b, TRUE, &hr);
  EXPECT_EQ(hr, E_NOINTERFACE);
  EXPECT_EQ(wrong, nullptr);
  EXPECT_TRUE(bitmap_alive(b));
  DeleteObject(b);
}

// ---- Descriptions -------------------------------------------------------------------------------

TEST(OlePictureCreate, TypesAndRefusedDescriptions) {
  HBITMAP b = make_test_bitmap();
  HBRUSH brush = CreateSolidBrush(kRed);
  struct Case {
    const char* what;
    UINT size;
    UINT type;
    HANDLE handle;
    HRESULT hr;
    SHORT expected_type;
  };
  // Handle-less types succeed with a null handle. A bitmap needs a real bitmap handle, a brush is
  // refused as either type, a metafile type holding a bitmap is refused, 9 is no known type, and a
  // cbSizeofstruct of 8 is too small.
  const Case cases[] = {
      {"none", sizeof(PICTDESC), PICTYPE_NONE, nullptr, S_OK, PICTYPE_NONE},
      {"uninitialized", sizeof(PICTDESC), UINT(PICTYPE_UNINITIALIZED), nullptr, S_OK, PICTYPE_UNINITIALIZED},
      {"bitmap", sizeof(PICTDESC), PICTYPE_BITMAP, b, S_OK, PICTYPE_BITMAP},
      {"null bitmap", sizeof(PICTDESC), PICTYPE_BITMAP, nullptr, E_INVALIDARG, 0},
      {"brush as bitmap", sizeof(PICTDESC), PICTYPE_BITMAP, brush, E_INVALIDARG, 0},
      {"brush as icon", sizeof(PICTDESC), PICTYPE_ICON, brush, E_INVALIDARG, 0},
      {"metafile", sizeof(PICTDESC), PICTYPE_METAFILE, b, E_INVALIDARG, 0},
      {"unknown type", sizeof(PICTDESC), 9, b, E_INVALIDARG, 0},
      {"size too small", 8, PICTYPE_BITMAP, b, E_INVALIDARG, 0},
  };
  for (const Case& c : cases) {
    PICTDESC desc{};
    desc.cbSizeofstruct = c.size;
    desc.picType = c.type;
    // PICTDESC holds the handle in a union, so the member written has to match the type.
    if (c.type == PICTYPE_ICON) desc.icon.hicon = static_cast<HICON>(c.handle);
    else desc.bmp.hbitmap = static_cast<HBITMAP>(c.handle);
    IPicture* picture = nullptr;
    // own is FALSE, so no picture may delete b, and the check after the loop confirms that it
    // survived.
    EXPECT_EQ(OleCreatePictureIndirect(&desc, IID_IPicture, FALSE, reinterpret_cast<void**>(&picture)), c.hr) << c.what;
    if (FAILED(c.hr)) {
      EXPECT_EQ(picture, nullptr) << c.what;
      continue;
    }
    ASSERT_NE(picture, nullptr) << c.what;
    // The starting values 99 here and 1 below differ from every expected result, so they show the
    // getters really wrote.
    SHORT type = 99;
    EXPECT_EQ(picture->get_Type(&type), S_OK);
    EXPECT_EQ(type, c.expected_type) << c.what;
    OLE_HANDLE handle = 1;
    picture->get_Handle(&handle);
    // The none and uninitialized cases carry a null handle, so their pictures must report 0.
    EXPECT_EQ(handle, OLE_HANDLE(reinterpret_cast<uintptr_t>(c.handle))) << c.what;
    picture->Release();
  }
  EXPECT_TRUE(bitmap_alive(b));
  DeleteObject(brush);
  DeleteObject(b);
}

TEST(OlePictureCreate, NoDescriptionMakesAnUninitializedPicture) {
  IPicture* picture = nullptr;
  // A null description is accepted and yields a picture with no contents and zero size.
  ASSERT_EQ(OleCreatePictureIndirect(nullptr, IID_IPicture, TRUE, reinterpret_cast<void**>(&picture)), S_OK);
  SHORT type = 0;
  picture->get_Type(&type);
  EXPECT_EQ(type, PICTYPE_UNINITIALIZED);
  OLE_XSIZE_HIMETRIC width = -1;
  picture->get_Width(&width);
  EXPECT_EQ(width, 0);
  Canvas canvas(4, 4);
  EXPECT_EQ(picture->Render(canvas.dc, 0, 0, 4, 4, 0, 0, 0, 0, nullptr), S_OK);  // nothing to draw
  // The background colour survives, so the S_OK Render drew nothing.
  EXPECT_EQ(canvas.at(1, 1), kBackground);
  picture->Release();
}

// ---- Sizes --------------------------------------------------------------------------------------

TEST(OlePictureSize, WidthAndHeightAreHimetricOfTheScreensPixels) {
  struct Case {
    int cx, cy;
    LONG width, height;
  };
  // pixels * 2540 / 96, rounded.
  const Case cases[] = {{16, 16, 423, 423}, {32, 32, 847, 847}, {1, 1, 26, 26}, {100, 50, 2646, 1323}, {4, 2, 106, 53}};
  // For example, 100 x 50 pixels is 2645.83 by 1322.92 HIMETRIC, so 2646 by 1323.
  for (const Case& c : cases) {
    HBITMAP b = make_solid_bitmap(c.cx, c.cy, kRed);
    IPicture* picture = picture_of_bitmap<IPicture>(b, TRUE);
    ASSERT_NE(picture, nullptr);
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    EXPECT_EQ(picture->get_Width(&width), S_OK);
    EXPECT_EQ(picture->get_Height(&height), S_OK);
    EXPECT_EQ(width, c.width) << c.cx;
    EXPECT_EQ(height, c.height) << c.cy;
    picture->Release();
  }
  // A 32-pixel icon has the same 847 width as a 32-pixel bitmap, and icons report
  // PICTURE_TRANSPARENT as their only attribute.
  HICON icon = make_icon(32, kBlue);
  IPicture* picture = picture_of_icon(icon, TRUE);
  OLE_XSIZE_HIMETRIC width = 0;
  picture->get_Width(&width);
  EXPECT_EQ(width, 847);
  DWORD attributes = 0;
  picture->get_Attributes(&attributes);
  EXPECT_EQ(attributes, DWORD(PICTURE_TRANSPARENT));
  picture->Release();
}

// ---- Rendering ----------------------------------------------------------------------------------

void expect_rows(const Canvas& canvas, int x0, int y0, const COLORREF (&top)[4], const COLORREF (&bottom)[4],
                 const char* what) {
  // Checks the 4 x 2 block whose top-left corner is (x0, y0), one column at a time.
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(canvas.at(x0 + x, y0), top[x]) << what << " top " << x;
    EXPECT_EQ(canvas.at(x0 + x, y0 + 1), bottom[x]) << what << " bottom " << x;
  }
}

// In HIMETRIC source space y = 0 is the bottom edge of the picture and y = h its top.
TEST(OlePictureRender, TheSourceRectangleRunsUpwardsFromTheBottomEdge) {
  HBITMAP b = make_test_bitmap();
  IPicture* picture = picture_of_bitmap<IPicture>(b, TRUE);
  ASSERT_NE(picture, nullptr);
  OLE_XSIZE_HIMETRIC w = 0;
  OLE_YSIZE_HIMETRIC h = 0;
  picture->get_Width(&w);
  picture->get_Height(&h);

  Canvas upright(8, 6);
  // ySrc = h with cySrc = -h starts at the top edge and runs down, so the rows land upright in the
  // 4 x 2 block at (2, 3).
  ASSERT_EQ(picture->Render(upright.dc, 2, 3, 4, 2, 0, h, w, -h, nullptr), S_OK);
  expect_rows(upright, 2, 3, kTopRow, kBottomRow, "upright");
  EXPECT_EQ(upright.at(1, 3), kBackground);  // nothing outside the target
  EXPECT_EQ(upright.at(6, 4), kBackground);
  EXPECT_EQ(upright.at(2, 2), kBackground);
  EXPECT_EQ(upright.at(2, 5), kBackground);

  Canvas flipped(4, 2);
  // ySrc = 0 with cySrc = h runs up from the bottom edge, so the bottom row lands first and the
  // image comes out upside down.
  ASSERT_EQ(picture->Render(flipped.dc, 0, 0, 4, 2, 0, 0, w, h, nullptr), S_OK);
  expect_rows(flipped, 0, 0, kBottomRow, kTopRow, "flipped");
  picture->Release();
}

TEST(OlePictureRender, StretchesAndDrawsAPartOfTheBitmap) {
  HBITMAP b = make_test_bitmap();
  IPicture* picture = picture_of_bitmap<IPicture>(b, TRUE);
  OLE_XSIZE_HIMETRIC w = 0;
  OLE_YSIZE_HIMETRIC h = 0;
  picture->get_Width(&w);
  picture->get_Height(&h);

  Canvas stretched(8, 4);
  // Each source pixel fills a 2 x 2 block; for (5, 3), x / 2 = 2 and y >= 2 give kBottomRow[2],
  // cyan.
  ASSERT_EQ(picture->Render(stretched.dc, 0, 0, 8, 4, 0, h, w, -h, nullptr), S_OK);
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 4; ++y) EXPECT_EQ(stretched.at(x, y), (y < 2 ? kTopRow : kBottomRow)[x / 2]) << x << "," << y;

  // The right half of the top row: source x from w / 2, y from h (top) down half the height.
  Canvas part(2, 1);
  // With w = 106 and h = 53 this is xSrc 53, cxSrc 53 and cySrc -26 (integer division), which
  // selects source columns 2 and 3 of the top row.
  ASSERT_EQ(picture->Render(part.dc, 0, 0, 2, 1, w / 2, h, w / 2, -h / 2, nullptr), S_OK);
  EXPECT_EQ(part.at(0, 0), kBlue);
  EXPECT_EQ(part.at(1, 0), kWhite);
  picture->Release();
}

TEST(OlePictureRender, IconsDrawWholeWithTheirTransparency) {
  HICON icon = make_icon(16, kBlue);
  IPicture* picture = picture_of_icon(icon, TRUE);
  Canvas canvas(40, 40);
  // The zero source arguments do not stop the icon from being drawn whole into x and y 4 to 19,
  // and the corner under the white mask pixel keeps the background.
  ASSERT_EQ(picture->Render(canvas.dc, 4, 4, 16, 16, 0, 0, 0, 0, nullptr), S_OK);
  EXPECT_EQ(canvas.at(4, 4), kBackground);  // the transparent corner
  EXPECT_EQ(canvas.at(5, 4), kBlue);
  EXPECT_EQ(canvas.at(19, 19), kBlue);
  EXPECT_EQ(canvas.at(20, 20), kBackground);
  // Scaled to the target rectangle.
  ASSERT_EQ(picture->Render(canvas.dc, 0, 24, 32, 8, 0, 0, 0, 0, nullptr), S_OK);
  // The second target covers x 0 to 31 and y 24 to 31, so (31, 31) is its last pixel and (31, 32)
  // lies just below it.
  EXPECT_EQ(canvas.at(31, 31), kBlue);
  EXPECT_EQ(canvas.at(31, 32), kBackground);
  picture->Release();
}

TEST(OlePictureRender, RefusesABadDcAndIgnoresAnEmptyTarget) {
  HBITMAP b = make_test_bitmap();
  IPicture* picture = picture_of_bitmap<IPicture>(b, TRUE);
  // A null DC is refused outright, before the target size is looked at.
  EXPECT_EQ(picture->Render(nullptr, 0, 0, 4, 2, 0, 0, 10, 10, nullptr), E_INVALIDARG);
  Canvas canvas(4, 2);
  // A zero-width target returns S_OK and draws nothing, as the untouched (0, 0) shows.
  EXPECT_EQ(picture->Render(canvas.dc, 0, 0, 0, 2, 0, 0, 10, 10, nullptr), S_OK);
  EXPECT_EQ(canvas.at(0, 0), kBackground);
  picture->Release();
}

TEST(OlePictureRender, ABitmapSelectedThroughSelectPictureStillRenders) {
  HBITMAP b = make_test_bitmap();
  IPicture* picture = picture_of_bitmap<IPicture>(b, TRUE);
  HDC dc = screen_compatible_dc();
  HGDIOBJ original = GetCurrentObject(dc, OBJ_BITMAP);
  HDC before = reinterpret_cast<HDC>(1);
  OLE_HANDLE previous = 0;
  // before starts non-null to show it is set to null, since the picture was in no DC; previous
  // receives the bitmap the DC held.
  ASSERT_EQ(picture->SelectPicture(dc, &before, &previous), S_OK);
  EXPECT_EQ(before, nullptr);
  EXPECT_EQ(previous, OLE_HANDLE(reinterpret_cast<uintptr_t>(original)));
  HDC current = nullptr;
  picture->get_CurDC(&current);
  EXPECT_EQ(current, dc);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), HGDIOBJ(b));

  OLE_XSIZE_HIMETRIC w = 0;
  OLE_YSIZE_HIMETRIC h = 0;
  picture->get_Width(&w);
  picture->get_Height(&h);
  Canvas canvas(4, 2);
  // Render still works while b stays selected into the other DC.
  ASSERT_EQ(picture->Render(canvas.dc, 0, 0, 4, 2, 0, h, w, -h, nullptr), S_OK);
  expect_rows(canvas, 0, 0, kTopRow, kBottomRow, "selected");
  // The DC's own bitmap goes back before DeleteDC, and before Release deletes b.
  SelectObject(dc, original);
  DeleteDC(dc);
  picture->Release();
}

TEST(OlePicture, PaletteAndFormatFlags) {
  HBITMAP b = make_test_bitmap();
  IPicture* picture = picture_of_bitmap<IPicture>(b, TRUE);
  HGDIOBJ palette = GetStockObject(DEFAULT_PALETTE);
  // A stock palette is accepted and read back unchanged; a brush handle is refused with
  // E_INVALIDARG.
  EXPECT_EQ(picture->set_hPal(OLE_HANDLE(reinterpret_cast<uintptr_t>(palette))), S_OK);
  OLE_HANDLE got = 0;
  picture->get_hPal(&got);
  EXPECT_EQ(got, OLE_HANDLE(reinterpret_cast<uintptr_t>(palette)));
  HBRUSH brush = CreateSolidBrush(kRed);
  EXPECT_EQ(picture->set_hPal(OLE_HANDLE(reinterpret_cast<uintptr_t>(brush))), E_INVALIDARG);
  DeleteObject(brush);
  BOOL keep = TRUE;
  // keep starts TRUE so the FALSE result shows the getter wrote the default.
  picture->get_KeepOriginalFormat(&keep);
  EXPECT_FALSE(keep);
  picture->put_KeepOriginalFormat(TRUE);
  picture->get_KeepOriginalFormat(&keep);
  EXPECT_TRUE(keep);
  picture->Release();
  // The palette stays the caller's: the stock palette is still there.
  EXPECT_EQ(GetObjectType(palette), DWORD(OBJ_PAL));
}

// ---- Late binding -------------------------------------------------------------------------------

DISPID id_of(IDispatch* d, const char* name) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  // 12345 is only a starting value; on any failure DISPID_UNKNOWN is returned, so unknown names
  // compare directly against it.
  DISPID id = 12345;
  HRESULT hr = d->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  return SUCCEEDED(hr) ? id : DISPID_UNKNOWN;
}

HRESULT get_property(IDispatch* d, DISPID id, VARIANT& result) {
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  // result is initialised before Invoke, and the empty DISPPARAMS passes no arguments to the
  // property get.
  VariantInit(&result);
  return d->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr);
}

TEST(OlePictureDisp, MembersByNameAndByDispid) {
  HBITMAP b = make_test_bitmap();
  IPictureDisp* disp = picture_of_bitmap<IPictureDisp>(b, TRUE);
  ASSERT_NE(disp, nullptr);
  struct Case {
    const char* name;
    DISPID id;
  };
  // Lookup ignores case, as "handle" and "width" show, while "Picture" and the empty name are
  // unknown.
  const Case cases[] = {{"Handle", DISPID_PICT_HANDLE}, {"handle", DISPID_PICT_HANDLE}, {"HPAL", DISPID_PICT_HPAL},
                        {"Type", DISPID_PICT_TYPE},     {"width", DISPID_PICT_WIDTH},   {"Height", DISPID_PICT_HEIGHT},
                        {"Render", DISPID_PICT_RENDER}, {"Picture", DISPID_UNKNOWN},    {"", DISPID_UNKNOWN}};
  for (const Case& c : cases) EXPECT_EQ(id_of(disp, c.name), c.id) << c.name;

  VARIANT v;
  // Handle and the sizes come back as VT_I4 and Type as VT_I2; the sizes are 106 by 53, the
  // HIMETRIC of the 4 x 2 bitmap.
  ASSERT_EQ(get_property(disp, id_of(disp, "Handle"), v), S_OK);
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(OLE_HANDLE(v.lVal), OLE_HANDLE(reinterpret_cast<uintptr_t>(b)));
  ASSERT_EQ(get_property(disp, DISPID_PICT_TYPE, v), S_OK);
  EXPECT_EQ(v.vt, VT_I2);
  EXPECT_EQ(v.iVal, PICTYPE_BITMAP);
  ASSERT_EQ(get_property(disp, DISPID_PICT_WIDTH, v), S_OK);
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(v.lVal, 106);
  ASSERT_EQ(get_property(disp, DISPID_PICT_HEIGHT, v), S_OK);
  EXPECT_EQ(v.lVal, 53);
  // 77 is no member of the picture, so the get fails with DISP_E_MEMBERNOTFOUND.
  EXPECT_EQ(get_property(disp, 77, v), DISP_E_MEMBERNOTFOUND);

  // The picture's default value is its handle, so it converts to a Long.
  VARIANT object;
  VariantInit(&object);
  object.vt = VT_DISPATCH;
  // object borrows disp without AddRef and is never cleared, so the disp->Release below stays the
  // only release.
  object.pdispVal = disp;
  VARIANT as_long;
  VariantInit(&as_long);
  ASSERT_EQ(VariantChangeType(&as_long, &object, 0, VT_I4), S_OK);
  EXPECT_EQ(OLE_HANDLE(as_long.lVal), OLE_HANDLE(reinterpret_cast<uintptr_t>(b)));
  disp->Release();
}

TEST(OlePictureDisp, HandleIsReadOnlyAndHPalIsWritable) {
  HBITMAP b = make_test_bitmap();
  IPictureDisp* disp = picture_of_bitmap<IPictureDisp>(b, TRUE);
  HGDIOBJ palette = GetStockObject(DEFAULT_PALETTE);
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_I4;
  value.lVal = LONG(reinterpret_cast<uintptr_t>(palette));
  DISPID put = DISPID_PROPERTYPUT;
  // A property put passes its value as one argument named DISPID_PROPERTYPUT.
  DISPPARAMS params{&value, &put, 1, 1};
  // Handle cannot be set, so its put is reported as member not found.
  EXPECT_EQ(disp->Invoke(DISPID_PICT_HANDLE, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(disp->Invoke(DISPID_PICT_HPAL, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr),
            S_OK);
  VARIANT got;
  ASSERT_EQ(get_property(disp, DISPID_PICT_HPAL, got), S_OK);
  EXPECT_EQ(got.lVal, value.lVal);
  // A handle that is no palette comes back as an exception with the error.
  HBRUSH brush = CreateSolidBrush(kRed);
  value.lVal = LONG(reinterpret_cast<uintptr_t>(brush));
  EXCEPINFO info{};
  // Because an EXCEPINFO is supplied, the refusal comes back as DISP_E_EXCEPTION and the real
  // error sits in info.scode.
  EXPECT_EQ(disp->Invoke(DISPID_PICT_HPAL, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, &info, nullptr),
            DISP_E_EXCEPTION);
  EXPECT_EQ(info.scode, E_INVALIDARG);
  DeleteObject(brush);
  disp->Release();
}

TEST(OlePictureDisp, RenderThroughInvokeDrawsThePicture) {
  HBITMAP b = make_test_bitmap();
  IPictureDisp* disp = picture_of_bitmap<IPictureDisp>(b, TRUE);
  Canvas canvas(4, 2);
  // Natural order: hdc, x, y, cx, cy, xSrc, ySrc, cxSrc, cySrc, bounds; DISPPARAMS holds it reversed.
  const LONG natural[10] = {LONG(reinterpret_cast<uintptr_t>(canvas.dc)), 0, 0, 4, 2, 0, 53, 106, -53, 0};
  std::vector<VARIANT> args(10);
  for (int i = 0; i < 10; ++i) {
    // args[9 - i] stores argument i in reverse, so cx, argument 3, sits at index 6.
    VariantInit(&args[9 - i]);
    args[9 - i].vt = VT_I4;
    args[9 - i].lVal = natural[i];
  }
  args[9 - 3].vt = VT_R8;  // cx as a Double converts like a Long
  args[9 - 3].dblVal = 4.0;
  // No arguments are named, so the ten stay purely positional.
  DISPPARAMS params{args.data(), nullptr, 10, 0};
  ASSERT_EQ(disp->Invoke(id_of(disp, "render"), IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
            S_OK);
  expect_rows(canvas, 0, 0, kTopRow, kBottomRow, "invoke");

  // A string that is no number is a type mismatch at its position.
  BSTR text = SysAllocString("wide");
  args[9 - 3].vt = VT_BSTR;
  args[9 - 3].bstrVal = text;
  // 99 is a starting value; the expected 6 is the rgvarg index of the bad argument, which is cx at
  // 9 - 3.
  UINT arg_err = 99;
  EXPECT_EQ(disp->Invoke(DISPID_PICT_RENDER, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, &arg_err),
            DISP_E_TYPEMISMATCH);
  EXPECT_EQ(arg_err, 6u);
  SysFreeString(text);
  // With only five arguments against Render's ten, Invoke fails with DISP_E_BADPARAMCOUNT.
  params.cArgs = 5;
  EXPECT_EQ(disp->Invoke(DISPID_PICT_RENDER, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
            DISP_E_BADPARAMCOUNT);
  disp->Release();
}

}  // namespace
