// The keyed image list through its class identifier: the key table, inserting before a key,
// removing, swapping and copying, masks, draw states probed by their pixels, pictures, files
// and resources, picture boxes, errors and late binding.
#include "library_fixture.h"

#include "canvas.h"
#include "fixtures.h"

#include "commctrl.h"
#include "olectl.h"
#include "platform/testing.h"
#include "runtime/com/bstr.h"
#include "runtime/com/dispatch.h"
#include "runtime/com/object.h"
#include "runtime/com/variant.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace vltest {
namespace {

using runtime::com::Bstr;
using runtime::com::ComPtr;
using runtime::com::Variant;

// Each channel is 0 or 255, so blends and per-pixel counts can tell the colours apart exactly.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kCyan = RGB(0, 255, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// kNoColour passes "no mask colour" to the add methods; the two high-bit values name system
// colours, which TranslateColor resolves to COLOR_WINDOW and COLOR_BTNFACE.
constexpr LONG kNoColour = -1;
constexpr LONG kWindowColour = static_cast<LONG>(0x80000005u);
constexpr LONG kButtonFace = static_cast<LONG>(0x8000000Fu);
constexpr char kSource[] = "vlcore.wraxImageList";

// Error numbers 9 and 457 converted to the HRESULTs the list returns when it raises them.
const HRESULT kError9 = runtime::hresult_from_error_number(9);
const HRESULT kError457 = runtime::hresult_from_error_number(457);

// Handles cross the interface as LONG; LongOf narrows through LONG_PTR and HandleOf widens back
// through it, sign-extending the value.
template <class H>
LONG LongOf(H handle) {
  return static_cast<LONG>(reinterpret_cast<LONG_PTR>(handle));
}
template <class H>
H HandleOf(LONG value) {
  return reinterpret_cast<H>(static_cast<LONG_PTR>(value));
}

// Missing() marks an optional argument as not given; Key builds a String and Number a long, which
// the list treats differently as keys.
Variant Missing() { return Variant::missing(); }
Variant Key(const char* text) { return Variant(text); }
Variant Number(LONG n) { return Variant(n); }

// A 32-bit bitmap of the given size, not selected into any context.
HBITMAP MakeBitmap(int width, int height, const std::function<COLORREF(int, int)>& colour) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height makes the DIB top-down, so pixels[y * width + x] is the pixel at (x, y)
  // counting from the top.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  // 32-bit BI_RGB pixels are laid out as 0x00RRGGBB while COLORREF is 0x00BBGGRR, so the loop
  // moves red to bits 16-23 and blue to bits 0-7: kRed 0x0000FF becomes 0x00FF0000.
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* pixels = static_cast<DWORD*>(bits);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const COLORREF c = colour(x, y);
      pixels[y * width + x] =
          static_cast<DWORD>(GetRValue(c)) << 16 | static_cast<DWORD>(GetGValue(c)) << 8 | GetBValue(c);
    }
  return bitmap;
}

// A solid, wholly opaque 16 x 16 icon.
class Icon {
 public:
  explicit Icon(COLORREF colour) {
    HBITMAP image = MakeBitmap(16, 16, [&](int, int) { return colour; });
    // An all-zero monochrome AND mask, 16 rows of 2 bytes, so every pixel is opaque; both bitmaps
    // are deleted once CreateIconIndirect has built the icon from them.
    const std::vector<BYTE> opaque(2 * 16, 0);
    HBITMAP mask = CreateBitmap(16, 16, 1, 1, opaque.data());
    ICONINFO info{TRUE, 0, 0, mask, image};
    handle = CreateIconIndirect(&info);
    DeleteObject(image);
    DeleteObject(mask);
  }
  // Copying is deleted so the icon is destroyed once; a test that hands the handle to a picture
  // sets handle to nullptr first.
  ~Icon() { DestroyIcon(handle); }
  Icon(const Icon&) = delete;
  Icon& operator=(const Icon&) = delete;
  LONG value() const { return LongOf(handle); }

  HICON handle = nullptr;
};

using testsupport::FixturePath;

// Each channel within one step of the expected colour (blends round their halves).
void ExpectNear(COLORREF got, COLORREF want, const std::string& what) {
  // One step of tolerance per channel because Half truncates while the drawn blend may round the
  // other way.
  EXPECT_NEAR(GetRValue(got), GetRValue(want), 1) << what;
  EXPECT_NEAR(GetGValue(got), GetGValue(want), 1) << what;
  EXPECT_NEAR(GetBValue(got), GetBValue(want), 1) << what;
}

COLORREF Half(COLORREF a, COLORREF b) {
  // Integer halving per channel: Half(kRed, kBlue) is RGB(127, 0, 127).
  return RGB((GetRValue(a) + GetRValue(b)) / 2, (GetGValue(a) + GetGValue(b)) / 2, (GetBValue(a) + GetBValue(b)) / 2);
}

class ImageLists : public RegisteredLibrary {
 protected:
  void SetUp() override {
    RegisteredLibrary::SetUp();
    // A fatal base failure leaves list unset, so no list is created against a library that failed
    // to load.
    if (HasFatalFailure()) return;
    list = NewList();
  }
  void TearDown() override {
    // Releases the list before the base tear-down runs, so the object is freed while the library
    // is still set up.
    list = nullptr;
    RegisteredLibrary::TearDown();
  }

  ComPtr<vlWRAXImageList> NewList() {
    ComPtr<vlWRAXImageList> made = Create<vlWRAXImageList>(CLSID_vlWRAXImageList);
    VARIANT_BOOL created = VARIANT_FALSE;
    // Create must succeed before anything can be added; it returns S_OK either way and reports
    // success through created.
    EXPECT_EQ(made->Create(&created), S_OK);
    EXPECT_EQ(created, VARIANT_TRUE);
    return made;
  }

  bool AddIcon(COLORREF colour, const Variant& key = Missing(), const Variant& after = Missing(),
               vlWRAXImageList* to = nullptr) {
    // The Icon is destroyed on return, so an image the list keeps has to be its own copy; to lets
    // a test fill a second list.
    Icon icon(colour);
    VARIANT_BOOL added = VARIANT_FALSE;
    EXPECT_EQ((to ? to : list.get())->AddFromHandle(icon.value(), vlIMAGE_ICON, key, kNoColour, after, &added), S_OK);
    return added == VARIANT_TRUE;
  }
  // Red "a", green "b", blue "c".
  void AddThree() {
    ASSERT_TRUE(AddIcon(kRed, Key("a")));
    ASSERT_TRUE(AddIcon(kGreen, Key("b")));
    ASSERT_TRUE(AddIcon(kBlue, Key("c")));
  }

  SHORT Count() {
    // Starts at -1 so a getter that writes nothing shows up as a wrong count.
    SHORT count = -1;
    EXPECT_EQ(list->get_ImageCount(&count), S_OK);
    return count;
  }
  LONG Index(const Variant& key) {
    LONG index = -1;
    EXPECT_EQ(list->get_ItemIndex(key, &index), S_OK) << Variant(key).to_string();
    return index;
  }
  std::string KeyOf(LONG number) {
    Variant key;
    EXPECT_EQ(list->get_ItemKey(number, key.put()), S_OK) << number;
    // Anything other than a String comes back as "<not a String>", so a key check fails instead of
    // comparing an empty variant.
    return key.vt == VT_BSTR ? key.to_string() : "<not a String>";
  }
  bool Exists(const char* key) {
    VARIANT_BOOL exists = VARIANT_FALSE;
    EXPECT_EQ(list->get_KeyExists(Bstr(key).get(), &exists), S_OK);
    return exists == VARIANT_TRUE;
  }
  // The colour the image shows in the middle when drawn over white.
  COLORREF ColourOf(const Variant& key) {
    Canvas canvas(16, 16, kWhite);
    // Draws at the origin on white with every state left out and no external list (0); the centre
    // pixel at (8, 8) is away from any border.
    EXPECT_EQ(list->DrawImage(key, LongOf(canvas.dc), 0, 0, Missing(), Missing(), Missing(), kWindowColour, 0), S_OK);
    return canvas.At(8, 8);
  }
  void ExpectError(HRESULT hr, HRESULT want, const std::string& what) {
    // ASSERT_EQ returns from this helper only, so source and description are checked just when the
    // HRESULT matches.
    ASSERT_EQ(hr, want) << what;
    const runtime::Error error = ErrorOf(hr);
    EXPECT_EQ(error.source(), kSource) << what;
    EXPECT_FALSE(error.description().empty()) << what;
  }

  ComPtr<vlWRAXImageList> list;
};

// ---- Creation and settings --------------------------------------------------------------------

TEST_F(ImageLists, CreateMakesOneListWithTheSettingsAndDestroyFreesIt) {
  LONG sizeX = 0, sizeY = 0;
  eilColourDepth depth = vlILC_COLOR32;
  EXPECT_EQ(list->get_IconSizeX(&sizeX), S_OK);
  EXPECT_EQ(list->get_IconSizeY(&sizeY), S_OK);
  EXPECT_EQ(list->get_ColourDepth(&depth), S_OK);
  // The defaults before anything is set: 16 by 16 and vlILC_COLOR.
  EXPECT_EQ(sizeX, 16);
  EXPECT_EQ(sizeY, 16);
  EXPECT_EQ(depth, vlILC_COLOR);

  // Counts the image lists alive, so calling Create again must replace the list, not add a second.
  const size_t lists = ptest_imagelist_count();
  list->put_IconSizeX(24);
  list->put_IconSizeY(20);
  list->put_ColourDepth(vlILC_COLOR32);
  VARIANT_BOOL created = VARIANT_FALSE;
  ASSERT_EQ(list->Create(&created), S_OK);
  EXPECT_EQ(created, VARIANT_TRUE);
  EXPECT_EQ(ptest_imagelist_count(), lists);  // the old list went
  LONG himl = 0;
  list->get_hIml(&himl);
  int cx = 0, cy = 0;
  ASSERT_TRUE(ImageList_GetIconSize(HandleOf<HIMAGELIST>(himl), &cx, &cy));
  EXPECT_EQ(cx, 24);
  EXPECT_EQ(cy, 20);

  // After Destroy the handle reads 0, the count 0, and one list fewer is alive.
  ASSERT_EQ(list->Destroy(), S_OK);
  list->get_hIml(&himl);
  EXPECT_EQ(himl, 0);
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(ptest_imagelist_count(), lists - 1);
}

TEST_F(ImageLists, CreateFailsForASizeTheSystemRefuses) {
  const size_t lists = ptest_imagelist_count();
  // A width of 0 is refused: Create still returns S_OK, the old list is freed first, and later
  // adds report failure.
  list->put_IconSizeX(0);
  VARIANT_BOOL created = VARIANT_TRUE;
  ASSERT_EQ(list->Create(&created), S_OK);
  EXPECT_EQ(created, VARIANT_FALSE);
  LONG himl = -1;
  list->get_hIml(&himl);
  EXPECT_EQ(himl, 0);
  EXPECT_EQ(ptest_imagelist_count(), lists - 1);
  EXPECT_FALSE(AddIcon(kRed, Key("a")));
}

TEST_F(ImageLists, ReleasingTheObjectFreesItsListAndCopies) {
  const size_t lists = ptest_imagelist_count();
  const size_t icons = ptest_icon_count();
  AddThree();
  LONG copy = 0;
  // ItemCopyOfIcon hands the caller a new icon, one more in the count, which the caller must
  // destroy.
  ASSERT_EQ(list->get_ItemCopyOfIcon(Key("b"), &copy), S_OK);
  EXPECT_EQ(ptest_icon_count(), icons + 1);
  EXPECT_TRUE(DestroyIcon(HandleOf<HICON>(copy)));
  // Releasing the last reference frees the list, and no icon is left behind.
  list = nullptr;
  EXPECT_EQ(ptest_imagelist_count(), lists - 1);
  EXPECT_EQ(ptest_icon_count(), icons);
}

TEST_F(ImageLists, SystemColourDepthIsTheDisplaysBitsPerPixel) {
  HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  const int bits = GetDeviceCaps(display, BITSPIXEL);
  DeleteDC(display);
  eilColourDepth depth = vlILC_COLOR;
  ASSERT_EQ(list->get_SystemColourDepth(&depth), S_OK);
  EXPECT_EQ(depth, bits);
  // Compared with the display's BITSPIXEL as read directly.
  EXPECT_GT(bits, 8);
}

// ---- Keys -------------------------------------------------------------------------------------

TEST_F(ImageLists, NumbersAndKeysNameImages) {
  AddThree();
  EXPECT_EQ(Count(), 3);
  struct Case {
    Variant key;
    LONG index;
  };
  // Numbers are 1-based, so Number(1) is index 0; text that reads as a number is taken as one, and
  // 2.5 rounds to 2, index 1.
  const Case found[] = {
      {Key("a"), 0},          {Key("b"), 1},  {Key("c"), 2},
      {Number(1), 0},         {Number(3), 2}, {Key("2"), 1},  // a text that reads as a number is a number
      {Variant(2.5), 1},                                      // whole numbers round halves to even
      {Variant(SHORT{3}), 2},
  };
  for (const Case& c : found) EXPECT_EQ(Index(c.key), c.index) << Variant(c.key).to_string();
  // Keys compare case-sensitively ("A"); numbers out of 1..3, empty text with no keyless image,
  // missing and empty variants all raise 9.
  const Variant unknown[] = {Key("A"), Key("d"), Number(4), Number(0), Number(-1), Key(""), Missing(), Variant()};
  for (const Variant& key : unknown) {
    LONG index = 77;
    // Labels a failure with the variant's type, since some keys have no text.
    ExpectError(list->get_ItemIndex(key, &index), kError9, "ItemIndex of " + std::to_string(key.vt));
  }
  EXPECT_EQ(KeyOf(1), "a");
  EXPECT_EQ(KeyOf(3), "c");
  EXPECT_TRUE(Exists("b"));
  EXPECT_FALSE(Exists("B"));
  EXPECT_FALSE(Exists(""));
}

TEST_F(ImageLists, ATextKeyThatLooksLikeANumberBeyondTheCountIsStillAKey) {
  ASSERT_TRUE(AddIcon(kRed, Key("10")));
  ASSERT_TRUE(AddIcon(kGreen, Key("1")));
  // Only two images exist, so "10" is no number in range and is matched as the key of image 0; "1"
  // is read as image number 1, also index 0.
  EXPECT_EQ(Index(Key("10")), 0);  // no image 10: compared as a key
  EXPECT_EQ(Index(Key("1")), 0);   // image 1 comes first
}

TEST_F(ImageLists, WithoutAListNothingIsNamedAndNothingIsAdded) {
  // Without a list, reads answer empty or false, lookups raise 9, adds report nothing added, and
  // RemoveImage returns S_OK.
  list->Destroy();
  EXPECT_EQ(Count(), 0);
  EXPECT_FALSE(Exists(""));
  EXPECT_FALSE(Exists("a"));
  LONG index = 0;
  ExpectError(list->get_ItemIndex(Number(1), &index), kError9, "ItemIndex");
  Variant key;
  ExpectError(list->get_ItemKey(1, key.put()), kError9, "ItemKey");
  EXPECT_FALSE(AddIcon(kRed, Key("a")));
  LONG added = -1;
  ASSERT_EQ(list->AddFromFile(Bstr(FixturePath("blue_16.ico")).get(), vlIMAGE_ICON, Missing(), VARIANT_FALSE, kNoColour,
                              Missing(), &added),
            S_OK);
  // AddFromFile reports through a LONG: 0 when nothing was added, -1 when the image was added.
  EXPECT_EQ(added, 0);
  EXPECT_EQ(list->RemoveImage(Number(1)), S_OK);  // nothing to remove, nothing raised
}

TEST_F(ImageLists, EmptyListHasNoKeys) {
  EXPECT_EQ(Count(), 0);
  EXPECT_FALSE(Exists(""));
  EXPECT_FALSE(Exists("a"));
  LONG index = 0;
  ExpectError(list->get_ItemIndex(Number(1), &index), kError9, "ItemIndex on an empty list");
}

TEST_F(ImageLists, ItemKeyWritesTheKeyOfAnImageInRange) {
  AddThree();
  // ItemKey numbers images from 1; the old key "a" stops existing once replaced.
  ASSERT_EQ(list->put_ItemKey(1, Key("first")), S_OK);
  EXPECT_EQ(KeyOf(1), "first");
  EXPECT_EQ(Index(Key("first")), 0);
  EXPECT_FALSE(Exists("a"));
  ASSERT_EQ(list->put_ItemKey(2, Number(12)), S_OK);  // stored as its text
  EXPECT_EQ(KeyOf(2), "12");
  EXPECT_TRUE(Exists("12"));
  ASSERT_EQ(list->put_ItemKey(3, Variant()), S_OK);  // empty clears it
  EXPECT_EQ(KeyOf(3), "");
  EXPECT_FALSE(Exists("c"));
  // 0, 4 and -1 lie outside 1..3 and raise 9 on both read and write; the failed writes store no
  // "x".
  for (LONG bad : {LONG{0}, LONG{4}, LONG{-1}}) {
    Variant key;
    ExpectError(list->get_ItemKey(bad, key.put()), kError9, "ItemKey read " + std::to_string(bad));
    ExpectError(list->put_ItemKey(bad, Key("x")), kError9, "ItemKey write " + std::to_string(bad));
  }
  EXPECT_FALSE(Exists("x"));
}

TEST_F(ImageLists, AnEmptyKeyNamesTheFirstImageWithoutAKey) {
  ASSERT_TRUE(AddIcon(kRed, Key("a")));
  EXPECT_FALSE(Exists(""));
  LONG index = 77;
  // With every image keyed, empty text names nothing and raises 9.
  ExpectError(list->get_ItemIndex(Key(""), &index), kError9, "no image without a key yet");
  // A missing key and an empty key both leave the image keyless; "" then finds the first of them,
  // green at index 1.
  ASSERT_TRUE(AddIcon(kGreen));
  ASSERT_TRUE(AddIcon(kBlue, Key("")));
  EXPECT_TRUE(Exists(""));
  EXPECT_EQ(Index(Key("")), 1);
  EXPECT_EQ(ColourOf(Key("")), kGreen);
}

TEST_F(ImageLists, ADuplicateKeyStillAddsTheImageWithoutTheKeyAndIsReported) {
  AddThree();
  const size_t icons = ptest_icon_count();
  // The image goes in at the end without a key, so the later indexes stay as the caller
  // counted them, and the key still names one image.
  testing::internal::CaptureStderr();
  EXPECT_TRUE(AddIcon(kYellow, Key("a")));
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find("\"a\" is taken"), std::string::npos) << report;
  EXPECT_NE(report.find("image 4"), std::string::npos) << report;
  EXPECT_EQ(Count(), 4);
  EXPECT_EQ(Index(Key("a")), 0);
  EXPECT_EQ(ColourOf(Key("a")), kRed);
  EXPECT_EQ(ColourOf(Number(4)), kYellow);
  EXPECT_EQ(KeyOf(4), "");
  // The Icon wrapper destroyed its handle and the list holds its own copy, so the icon count is
  // unchanged.
  EXPECT_EQ(ptest_icon_count(), icons);  // the list copied the icon; nothing is left over
  ASSERT_TRUE(AddIcon(kCyan, Key("d")));
  // "d" lands at index 4, so the duplicate still takes position 3.
  EXPECT_EQ(Index(Key("d")), 4);
  // Writing another image's key raises "This key is already associated ..." and changes nothing.
  ExpectError(list->put_ItemKey(2, Key("a")), kError457, "ItemKey write of a taken key");
  EXPECT_EQ(KeyOf(1), "a");
  EXPECT_EQ(KeyOf(2), "b");
  // An image may keep its own key, and images without keys are no clash.
  testing::internal::CaptureStderr();
  // Rewriting an image's own key and adding keyless images are no clash, so stderr must stay
  // empty.
  EXPECT_EQ(list->put_ItemKey(1, Key("a")), S_OK);
  EXPECT_TRUE(AddIcon(kYellow));
  EXPECT_TRUE(AddIcon(kCyan, Key("")));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(Count(), 7);
  EXPECT_EQ(KeyOf(6), "");
  EXPECT_EQ(KeyOf(7), "");
}

// ---- Adding -----------------------------------------------------------------------------------

TEST_F(ImageLists, KeyAfterPutsTheNewImageInThePlaceOfTheImageItNames) {
  AddThree();
  // Inserting after "b" puts the new image at b's index 1 and shifts b and c down one.
  ASSERT_TRUE(AddIcon(kYellow, Key("n"), Key("b")));
  EXPECT_EQ(Count(), 4);
  EXPECT_EQ(Index(Key("a")), 0);
  EXPECT_EQ(Index(Key("n")), 1);
  EXPECT_EQ(Index(Key("b")), 2);
  EXPECT_EQ(Index(Key("c")), 3);
  EXPECT_EQ(KeyOf(2), "n");
  const COLORREF colours[] = {kRed, kYellow, kGreen, kBlue};
  for (LONG n = 1; n <= 4; ++n) EXPECT_EQ(ColourOf(Number(n)), colours[n - 1]) << n;

  // Before the first image, by number.
  ASSERT_TRUE(AddIcon(kCyan, Key("top"), Number(1)));
  EXPECT_EQ(Index(Key("top")), 0);
  EXPECT_EQ(ColourOf(Number(1)), kCyan);
  EXPECT_EQ(Index(Key("c")), 4);
}

TEST_F(ImageLists, KeyAfterZeroOrOmittedAppends) {
  AddThree();
  // Both 0 and an empty variant as the place append at the end.
  ASSERT_TRUE(AddIcon(kYellow, Key("z"), Number(0)));
  EXPECT_EQ(Index(Key("z")), 3);
  ASSERT_TRUE(AddIcon(kCyan, Key("y"), Variant()));
  EXPECT_EQ(Index(Key("y")), 4);
}

TEST_F(ImageLists, AKeyAfterThatNamesNoImageRaises9AndAddsNothing) {
  AddThree();
  Icon icon(kYellow);
  VARIANT_BOOL added = VARIANT_TRUE;
  // The place is checked before adding, so the count stays 3 and "n" is never stored.
  ExpectError(list->AddFromHandle(icon.value(), vlIMAGE_ICON, Key("n"), kNoColour, Key("zz"), &added), kError9,
              "AddFromHandle after an unknown key");
  EXPECT_EQ(Count(), 3);
  EXPECT_FALSE(Exists("n"));
}

TEST_F(ImageLists, NothingToAddGivesFalse) {
  VARIANT_BOOL added = VARIANT_TRUE;
  // A zero handle, an image type of 7 and an icon passed as a bitmap each return S_OK with added
  // false, and store neither image nor key.
  ASSERT_EQ(list->AddFromHandle(0, vlIMAGE_ICON, Key("a"), kNoColour, Missing(), &added), S_OK);
  EXPECT_EQ(added, VARIANT_FALSE);
  Icon icon(kRed);
  ASSERT_EQ(list->AddFromHandle(icon.value(), static_cast<ImageTypes>(7), Key("a"), kNoColour, Missing(), &added),
            S_OK);
  EXPECT_EQ(added, VARIANT_FALSE);
  // A bitmap handle that is no bitmap.
  ASSERT_EQ(list->AddFromHandle(icon.value(), vlIMAGE_BMP, Key("a"), kNoColour, Missing(), &added), S_OK);
  EXPECT_EQ(added, VARIANT_FALSE);
  EXPECT_EQ(Count(), 0);
  EXPECT_FALSE(Exists("a"));
}

TEST_F(ImageLists, ABitmapIsTransparentWhereItHasItsTopLeftColour) {
  HBITMAP bitmap =
      MakeBitmap(16, 16, [](int x, int y) { return x == 0 || y == 0 || x == 15 || y == 15 ? kMagenta : kRed; });
  VARIANT_BOOL added = VARIANT_FALSE;
  // With kNoColour the top-left pixel, magenta, becomes the mask colour, so the border shows the
  // green canvas: 60 green, 196 red.
  ASSERT_EQ(list->AddFromHandle(LongOf(bitmap), vlIMAGE_BMP, Key("m"), kNoColour, Missing(), &added), S_OK);
  ASSERT_EQ(added, VARIANT_TRUE);
  // An explicit mask colour is used as it is.
  ASSERT_EQ(list->AddFromHandle(LongOf(bitmap), vlIMAGE_BMP, Key("r"), static_cast<LONG>(kRed), Missing(), &added),
            S_OK);
  ASSERT_EQ(added, VARIANT_TRUE);
  // The caller keeps its bitmap.
  EXPECT_EQ(GetObjectType(bitmap), static_cast<DWORD>(OBJ_BITMAP));
  DeleteObject(bitmap);

  // 40 pixels wide so images at x = 2 and x = 20 fill the separate rects 2..18 and 20..36.
  Canvas canvas(40, 16, kGreen);
  ASSERT_EQ(list->DrawImage(Key("m"), LongOf(canvas.dc), 2, 0, Missing(), Missing(), Missing(), kWindowColour, 0),
            S_OK);
  EXPECT_EQ(canvas.Count(RECT{2, 0, 18, 16}, kMagenta), 0);
  EXPECT_EQ(canvas.Count(RECT{2, 0, 18, 16}, kGreen), 60);
  EXPECT_EQ(canvas.Count(RECT{2, 0, 18, 16}, kRed), 196);
  ASSERT_EQ(list->DrawImage(Key("r"), LongOf(canvas.dc), 20, 0, Missing(), Missing(), Missing(), kWindowColour, 0),
            S_OK);
  EXPECT_EQ(canvas.Count(RECT{20, 0, 36, 16}, kMagenta), 60);
  EXPECT_EQ(canvas.Count(RECT{20, 0, 36, 16}, kGreen), 196);
}

TEST_F(ImageLists, AddFromFileLoadsBitmapsAndIcons) {
  LONG added = 0;
  // The bitmap is added with its top-left colour as mask, as with a bitmap handle.
  ASSERT_EQ(list->AddFromFile(Bstr(FixturePath("magenta_border_16.bmp")).get(), vlIMAGE_BMP, Key("bmp"), VARIANT_FALSE,
                              kNoColour, Missing(), &added),
            S_OK);
  EXPECT_EQ(added, -1);
  // Placed at "bmp", so the icon goes first at index 0.
  ASSERT_EQ(list->AddFromFile(Bstr(FixturePath("blue_16.ico")).get(), vlIMAGE_ICON, Key("ico"), VARIANT_FALSE,
                              kNoColour, Key("bmp"), &added),
            S_OK);
  EXPECT_EQ(added, -1);
  EXPECT_EQ(Index(Key("ico")), 0);
  EXPECT_EQ(ColourOf(Key("ico")), kBlue);
  Canvas canvas(16, 16, kGreen);
  list->DrawImage(Key("bmp"), LongOf(canvas.dc), 0, 0, Missing(), Missing(), Missing(), kWindowColour, 0);
  // The fixture's border is masked out, so the corner shows the canvas and the centre shows red.
  EXPECT_EQ(canvas.At(0, 0), kGreen);
  EXPECT_EQ(canvas.At(8, 8), kRed);

  const size_t icons = ptest_icon_count();
  // A missing file returns S_OK with 0 and adds nothing.
  ASSERT_EQ(list->AddFromFile(Bstr(FixturePath("no_such_file.bmp")).get(), vlIMAGE_BMP, Key("none"), VARIANT_FALSE,
                              kNoColour, Missing(), &added),
            S_OK);
  EXPECT_EQ(added, 0);
  // The loaded copy is freed again.
  ASSERT_EQ(list->AddFromFile(Bstr(FixturePath("blue_16.ico")).get(), vlIMAGE_ICON, Missing(), VARIANT_FALSE, kNoColour,
                              Missing(), &added),
            S_OK);
  EXPECT_EQ(added, -1);
  EXPECT_EQ(ptest_icon_count(), icons);
  EXPECT_EQ(Count(), 3);
}

TEST_F(ImageLists, AddFromResourceIDLoadsAModulesBitmapAndASystemIcon) {
  // This handle is used only as the module under which the resource is registered below.
  HINSTANCE module = HandleOf<HINSTANCE>(0x1000);
  const std::string file = testsupport::Fixture("magenta_border_16.bmp");
  ASSERT_GT(file.size(), 14u);
  // A bitmap resource is the file without its file header.
  ASSERT_TRUE(ptest_register_resource(module, RT_BITMAP, MAKEINTRESOURCEA(7), file.data() + 14, file.size() - 14));
  LONG added = 0;
  ASSERT_EQ(
      list->AddFromResourceID(7, LongOf(module), vlIMAGE_BMP, Key("res"), VARIANT_FALSE, kNoColour, Missing(), &added),
      S_OK);
  EXPECT_EQ(added, -1);
  EXPECT_EQ(ColourOf(Key("res")), kRed);
  // Resource 8 was never registered, so the result is 0 and nothing is added.
  ASSERT_EQ(
      list->AddFromResourceID(8, LongOf(module), vlIMAGE_BMP, Key("none"), VARIANT_FALSE, kNoColour, Missing(), &added),
      S_OK);
  EXPECT_EQ(added, 0);
  // Module 0: the system's own images, at the list's icon size.
  ASSERT_EQ(list->AddFromResourceID(32512, 0, vlIMAGE_ICON, Key("app"), VARIANT_FALSE, kNoColour, Missing(), &added),
            S_OK);
  EXPECT_EQ(added, -1);
  // Two images, "res" and "app"; the failed load added none.
  EXPECT_EQ(Count(), 2);
  // Clears the registered resources so later tests do not find them.
  ptest_clear_resources();
}

// A picture box as the forms runtime shows it to late binding: its hDC and its Picture.
class PictureBox final : public runtime::com::Object<PictureBox, IDispatch> {
 public:
  // The device context is not owned; the picture is held through ComPtr.
  PictureBox(HDC dc, IPictureDisp* picture) : dc_(dc), picture_(picture) {}

  static const runtime::com::DispatchTable<PictureBox>& dispatch_table() {
    using namespace runtime::com;
    // hDC (id 1) and Picture (id 2) are property gets; Picture adds a reference because the
    // returned VARIANT owns one for the caller.
    static const DispatchTable<PictureBox> table{
        Member<PictureBox>{"hDC",
                           1,
                           MemberKind::PropertyGet,
                           {},
                           [](PictureBox& self, Args&, VARIANT& result) -> HRESULT {
                             result.vt = VT_I4;
                             result.lVal = LongOf(self.dc_);
                             return S_OK;
                           }},
        Member<PictureBox>{"Picture",
                           2,
                           MemberKind::PropertyGet,
                           {},
                           [](PictureBox& self, Args&, VARIANT& result) -> HRESULT {
                             result.vt = VT_DISPATCH;
                             result.pdispVal = self.picture_.get();
                             if (result.pdispVal) result.pdispVal->AddRef();
                             return S_OK;
                           }},
    };
    return table;
  }

 private:
  HDC dc_;
  ComPtr<IPictureDisp> picture_;
};

ComPtr<IPictureDisp> BitmapPictureOf(int width, int height) {
  PICTDESC description{};
  description.cbSizeofstruct = sizeof description;
  description.picType = PICTYPE_BITMAP;
  // With fOwn TRUE the picture deletes its bitmap when released; the box's picture gives the list
  // a 20 x 12 extent to copy within.
  description.bmp.hbitmap = MakeBitmap(width, height, [](int, int) { return kWhite; });
  ComPtr<IPictureDisp> picture;
  EXPECT_EQ(OleCreatePictureIndirect(&description, IID_IPictureDisp, TRUE, picture.put_void()), S_OK);
  return picture;
}

TEST_F(ImageLists, AddFromPictureBoxCopiesABlockOverItsBackground) {
  // A 20 x 12 picture box: cyan, with red from (10, 2) on.
  Canvas box(20, 12, kCyan);
  box.Fill(RECT{10, 2, 20, 12}, kRed);
  auto pictureBox = runtime::com::make<PictureBox>(box.dc, BitmapPictureOf(20, 12).get());

  LONG added = 0;
  // Copies from (8, 0): of the 16 x 16 icon, 12 columns (x 8..19) and 12 rows lie inside the 20 x
  // 12 picture.
  ASSERT_EQ(list->AddFromPictureBox(LongOf(box.dc), pictureBox.get(), Key("pb"), 8, 0, kNoColour, &added), S_OK);
  EXPECT_EQ(added, -1);
  EXPECT_EQ(Index(Key("pb")), 0);
  // 12 x 12 pixels from (8, 0) over the box's top-left colour, which is also the mask colour.
  Canvas drawn(16, 16, kYellow);
  list->DrawImage(Key("pb"), LongOf(drawn.dc), 0, 0, Missing(), Missing(), Missing(), kWindowColour, 0);
  // Red starts at (10, 2) in the box, so in the copy it covers columns and rows 2..11: 10 x 10 =
  // 100 pixels; the cyan copied around it matches the mask and shows through, leaving 256 - 100 =
  // 156 yellow.
  EXPECT_EQ(drawn.Count(kRed), 10 * 10);
  EXPECT_EQ(drawn.Count(RECT{2, 2, 12, 12}, kRed), 10 * 10);
  EXPECT_EQ(drawn.Count(kYellow), 256 - 100);

  // A given background is filled in and masked; the copied cyan stays.
  ASSERT_EQ(
      list->AddFromPictureBox(LongOf(box.dc), pictureBox.get(), Key("green"), 8, 0, static_cast<LONG>(kGreen), &added),
      S_OK);
  EXPECT_EQ(added, -1);
  drawn.Fill(kYellow);
  list->DrawImage(Key("green"), LongOf(drawn.dc), 0, 0, Missing(), Missing(), Missing(), kWindowColour, 0);
  EXPECT_EQ(drawn.At(0, 0), kCyan);
  EXPECT_EQ(drawn.At(5, 5), kRed);
  // Outside the 12 x 12 block is the green background, masked; inside it 12 x 12 = 144 pixels are
  // cyan or red.
  EXPECT_EQ(drawn.At(14, 14), kYellow);
  EXPECT_EQ(drawn.Count(kCyan) + drawn.Count(kRed), 12 * 12);

  // Beyond the picture nothing is copied: only the background, which is transparent.
  ASSERT_EQ(list->AddFromPictureBox(LongOf(box.dc), pictureBox.get(), Missing(), 20, 0, kNoColour, &added), S_OK);
  drawn.Fill(kYellow);
  list->DrawImage(Number(3), LongOf(drawn.dc), 0, 0, Missing(), Missing(), Missing(), kWindowColour, 0);
  EXPECT_EQ(drawn.Count(kYellow), 256);
}

// ---- Removing, swapping, copying --------------------------------------------------------------

TEST_F(ImageLists, RemoveImageTakesItsKeyAlong) {
  AddThree();
  // Removing shifts later images up by one and drops the removed image's key.
  ASSERT_EQ(list->RemoveImage(Key("b")), S_OK);
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(Index(Key("a")), 0);
  EXPECT_EQ(Index(Key("c")), 1);
  EXPECT_FALSE(Exists("b"));
  EXPECT_EQ(ColourOf(Number(2)), kBlue);
  ASSERT_EQ(list->RemoveImage(Number(1)), S_OK);
  EXPECT_EQ(KeyOf(1), "c");
  ASSERT_EQ(list->RemoveImage(Key("c")), S_OK);
  EXPECT_EQ(Count(), 0);
  EXPECT_FALSE(Exists("c"));
  // A new first image does not inherit the last key.
  ASSERT_TRUE(AddIcon(kRed));
  EXPECT_EQ(KeyOf(1), "");
}

TEST_F(ImageLists, RemovingAnUnknownImageRaises9AndChangesNothing) {
  AddThree();
  // Neither an unknown key nor number 4 removes anything; keys and count stay as before.
  ExpectError(list->RemoveImage(Key("x")), kError9, "RemoveImage");
  ExpectError(list->RemoveImage(Number(4)), kError9, "RemoveImage");
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(KeyOf(1), "a");
  EXPECT_EQ(KeyOf(3), "c");
}

TEST_F(ImageLists, ImagesAddedThroughTheHandleStayInStepWithTheKeys) {
  AddThree();
  LONG himl = 0;
  list->get_hIml(&himl);
  Icon icon(kYellow);
  // Another user of the list adds an image directly.
  ASSERT_EQ(ImageList_AddIcon(HandleOf<HIMAGELIST>(himl), icon.handle), 3);
  EXPECT_EQ(Count(), 4);
  EXPECT_EQ(KeyOf(4), "");
  // After removing "b" the keys still line up: c at index 1 and the direct image third and
  // keyless.
  ASSERT_EQ(list->RemoveImage(Key("b")), S_OK);
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(Index(Key("c")), 1);
  EXPECT_EQ(KeyOf(3), "");
  EXPECT_EQ(ColourOf(Number(3)), kYellow);
  ASSERT_EQ(list->put_ItemKey(3, Key("y")), S_OK);
  EXPECT_EQ(ColourOf(Key("y")), kYellow);
}

TEST_F(ImageLists, SwapExchangesImagesAndKeysSoEachKeyKeepsItsImage) {
  AddThree();
  // Swap exchanges both images and keys, so each key still draws its own colour while their
  // indexes trade.
  ASSERT_EQ(list->SwapOrCopyImage(Key("a"), Key("c"), eilSwap), S_OK);
  EXPECT_EQ(Index(Key("a")), 2);
  EXPECT_EQ(Index(Key("c")), 0);
  EXPECT_EQ(ColourOf(Key("a")), kRed);
  EXPECT_EQ(ColourOf(Key("c")), kBlue);
  EXPECT_EQ(ColourOf(Number(1)), kBlue);
  EXPECT_EQ(ColourOf(Key("b")), kGreen);
}

TEST_F(ImageLists, CopyPutsTheSourceImageInTheDestinationsPlace) {
  AddThree();
  // Copy puts red at position 3 as well, and the keys trade indexes, so "a" and "c" both draw red.
  ASSERT_EQ(list->SwapOrCopyImage(Key("a"), Key("c"), eilCopy), S_OK);
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(ColourOf(Key("a")), kRed);
  EXPECT_EQ(ColourOf(Key("c")), kRed);
  EXPECT_EQ(ColourOf(Number(1)), kRed);
  EXPECT_EQ(ColourOf(Number(3)), kRed);
  EXPECT_EQ(Index(Key("a")), 2);
  EXPECT_EQ(Index(Key("c")), 0);
}

TEST_F(ImageLists, SwapWithAnUnknownKeyRaises9AndChangesNothing) {
  AddThree();
  // An unknown key raises 9 before any image or key moves.
  ExpectError(list->SwapOrCopyImage(Key("a"), Key("x"), eilSwap), kError9, "SwapOrCopyImage");
  EXPECT_EQ(ColourOf(Key("a")), kRed);
  EXPECT_EQ(Index(Key("a")), 0);
}

// ---- Drawing ----------------------------------------------------------------------------------

TEST_F(ImageLists, DrawStatesBlendCutAndEmboss) {
  ASSERT_TRUE(AddIcon(kRed, Key("a")));
  // Read at run time because the expected blends depend on the system's colours.
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  struct Case {
    const char* what;
    bool selected, cut;
    LONG cutColour;
    COLORREF want;
  };
  // Selected blends half with the highlight colour; cut blends with the cut colour, which
  // overrides selected; a colour that cannot be resolved falls back to the window colour.
  const Case cases[] = {
      {"normal", false, false, kWindowColour, kRed},
      {"selected", true, false, kWindowColour, Half(kRed, highlight)},
      {"cut with the window colour", false, true, kWindowColour, Half(kRed, window)},
      {"cut with blue", false, true, static_cast<LONG>(kBlue), Half(kRed, kBlue)},
      {"cut and selected", true, true, static_cast<LONG>(kBlue), Half(kRed, kBlue)},
      {"cut with a colour that has no RGB", false, true, static_cast<LONG>(0x8000007Fu), Half(kRed, window)},
  };
  for (const Case& c : cases) {
    // 20 x 20 yellow with the icon at (2, 2) covering 2..17: (10, 10) is inside, (1, 1) and (18,
    // 18) must stay untouched.
    Canvas canvas(20, 20, kYellow);
    ASSERT_EQ(list->DrawImage(Key("a"), LongOf(canvas.dc), 2, 2, Variant(c.selected), Variant(c.cut), Variant(false),
                              c.cutColour, 0),
              S_OK)
        << c.what;
    ExpectNear(canvas.At(10, 10), c.want, c.what);
    EXPECT_EQ(canvas.At(1, 1), kYellow) << c.what;
    EXPECT_EQ(canvas.At(18, 18), kYellow) << c.what;
  }
}

TEST_F(ImageLists, DisabledDrawsTheImageEmbossedAndGreyed) {
  ASSERT_TRUE(AddIcon(kRed, Key("a")));
  Canvas canvas(24, 24, kYellow);
  // Disabled drawing goes through a temporary icon, which must be freed by the time DrawImage
  // returns.
  const size_t icons = ptest_icon_count();
  ASSERT_EQ(list->DrawImage(Key("a"), LongOf(canvas.dc), 2, 2, Variant(false), Variant(false), Variant(true),
                            kWindowColour, 0),
            S_OK);
  EXPECT_EQ(ptest_icon_count(), icons);  // the icon copy is gone again
  EXPECT_EQ(canvas.Count(kRed), 0);
  // The icon is wholly opaque, so all 16 x 16 pixels of its shape turn shadow colour and no red is
  // left.
  EXPECT_EQ(canvas.Count(RECT{2, 2, 18, 18}, GetSysColor(COLOR_3DSHADOW)), 16 * 16);
  // The highlight shows one pixel right of and below the shape.
  EXPECT_EQ(canvas.At(18, 10), GetSysColor(COLOR_3DHILIGHT));
  EXPECT_EQ(canvas.At(10, 18), GetSysColor(COLOR_3DHILIGHT));
  EXPECT_EQ(canvas.At(1, 1), kYellow);
  // Cut wins over disabled.
  canvas.Fill(kYellow);
  list->DrawImage(Key("a"), LongOf(canvas.dc), 2, 2, Variant(false), Variant(true), Variant(true),
                  static_cast<LONG>(kBlue), 0);
  ExpectNear(canvas.At(10, 10), Half(kRed, kBlue), "cut and disabled");
}

TEST_F(ImageLists, AnExternalListIsDrawnFromWithThisListsNumbers) {
  ASSERT_TRUE(AddIcon(kRed, Key("a")));
  ASSERT_TRUE(AddIcon(kRed, Key("b")));
  // The other list has green at index 0 and blue at 1; "b" is index 1 here, so drawing from the
  // external list gives blue.
  ComPtr<vlWRAXImageList> other = NewList();
  ASSERT_TRUE(AddIcon(kGreen, Missing(), Missing(), other.get()));
  ASSERT_TRUE(AddIcon(kBlue, Missing(), Missing(), other.get()));
  LONG external = 0;
  other->get_hIml(&external);
  Canvas canvas(16, 16, kWhite);
  ASSERT_EQ(
      list->DrawImage(Key("b"), LongOf(canvas.dc), 0, 0, Missing(), Missing(), Missing(), kWindowColour, external),
      S_OK);
  EXPECT_EQ(canvas.At(8, 8), kBlue);
  // The disabled look always comes from this list: the shape of "b" here, not a blue one.
  canvas.Fill(kWhite);
  list->DrawImage(Key("b"), LongOf(canvas.dc), 0, 0, Missing(), Missing(), Variant(true), kWindowColour, external);
  EXPECT_EQ(canvas.Count(kBlue), 0);
  // The shadow colour at the centre, with no blue, shows the disabled shape came from this list.
  EXPECT_EQ(canvas.At(8, 8), GetSysColor(COLOR_3DSHADOW));
  // A key this list does not have raises "Subscript out of range" even though the other list has an
  // image there.
  ExpectError(
      list->DrawImage(Number(3), LongOf(canvas.dc), 0, 0, Missing(), Missing(), Missing(), kWindowColour, external),
      kError9, "DrawImage");
}

// ---- Pictures and colours ----------------------------------------------------------------------

TEST_F(ImageLists, ItemPictureIsAnIconPictureOfACopy) {
  AddThree();
  // The picture wraps a copy of the icon: one more icon while it lives and none once released.
  const size_t icons = ptest_icon_count();
  ComPtr<IPictureDisp> picture;
  ASSERT_EQ(list->get_ItemPicture(Key("b"), picture.put()), S_OK);
  ASSERT_TRUE(picture);
  ComPtr<IPicture> pic = picture.as<IPicture>();
  ASSERT_TRUE(pic);
  SHORT type = 0;
  pic->get_Type(&type);
  EXPECT_EQ(type, PICTYPE_ICON);
  OLE_HANDLE handle = 0;
  pic->get_Handle(&handle);
  Canvas canvas(16, 16, kWhite);
  ASSERT_TRUE(DrawIconEx(canvas.dc, 0, 0, HandleOf<HICON>(static_cast<LONG>(handle)), 16, 16, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(canvas.At(8, 8), kGreen);
  EXPECT_EQ(ptest_icon_count(), icons + 1);
  pic = nullptr;
  picture = nullptr;
  EXPECT_EQ(ptest_icon_count(), icons);  // the picture owned its icon

  // An unknown key raises 9 and leaves the out picture null.
  ExpectError(list->get_ItemPicture(Key("x"), picture.put()), kError9, "ItemPicture");
  EXPECT_FALSE(picture);
}

TEST_F(ImageLists, ImagePictureStripNeedsTwoImagesAndKeepsTheirPlaces) {
  Canvas owner(4, 4);
  // The owner context is set before any strip is asked for; with one image the strip is S_OK and
  // null.
  list->put_OwnerHDC(LongOf(owner.dc));
  ComPtr<IPictureDisp> strip;
  ASSERT_TRUE(AddIcon(kRed, Key("a")));
  ASSERT_EQ(list->get_ImagePictureStrip(Missing(), Missing(), kButtonFace, strip.put()), S_OK);
  EXPECT_FALSE(strip);

  ASSERT_TRUE(AddIcon(kGreen, Key("b")));
  ASSERT_TRUE(AddIcon(kBlue, Key("c")));
  const size_t objects = ptest_gdi_object_count();
  ASSERT_EQ(list->get_ImagePictureStrip(Missing(), Missing(), kButtonFace, strip.put()), S_OK);
  ASSERT_TRUE(strip);
  OLE_HANDLE handle = 0;
  strip.as<IPicture>()->get_Handle(&handle);
  HBITMAP bitmap = HandleOf<HBITMAP>(static_cast<LONG>(handle));
  BITMAP size{};
  ASSERT_EQ(GetObjectA(bitmap, sizeof size, &size), static_cast<int>(sizeof size));
  // Three 16-pixel images side by side make a 48 x 16 bitmap; their centres are at x = 8, 24 and
  // 40.
  EXPECT_EQ(size.bmWidth, 48);
  EXPECT_EQ(size.bmHeight, 16);
  EXPECT_EQ(ptest_bitmap_pixel(bitmap, 8, 8), kRed);
  EXPECT_EQ(ptest_bitmap_pixel(bitmap, 24, 8), kGreen);
  EXPECT_EQ(ptest_bitmap_pixel(bitmap, 40, 8), kBlue);

  // From "b" on: the strip keeps room for the first image, in the back colour.
  ASSERT_EQ(list->get_ImagePictureStrip(Key("b"), Missing(), static_cast<LONG>(kYellow), strip.put()), S_OK);
  ASSERT_TRUE(strip);
  strip.as<IPicture>()->get_Handle(&handle);
  bitmap = HandleOf<HBITMAP>(static_cast<LONG>(handle));
  EXPECT_EQ(ptest_bitmap_pixel(bitmap, 8, 8), kYellow);
  EXPECT_EQ(ptest_bitmap_pixel(bitmap, 24, 8), kGreen);
  EXPECT_EQ(ptest_bitmap_pixel(bitmap, 40, 8), kBlue);

  // A range of one image gives nothing.
  ASSERT_EQ(list->get_ImagePictureStrip(Key("c"), Key("c"), kButtonFace, strip.put()), S_OK);
  EXPECT_FALSE(strip);
  EXPECT_EQ(ptest_gdi_object_count(), objects);  // the pictures took their bitmaps along
}

TEST_F(ImageLists, IconAndBitmapPicturesOwnTheirHandles) {
  ComPtr<IPictureDisp> picture;
  // A zero handle gives S_OK and a null picture for both conversions.
  ASSERT_EQ(list->IconToPicture(0, picture.put()), S_OK);
  EXPECT_FALSE(picture);
  ASSERT_EQ(list->BitmapToPicture(0, picture.put()), S_OK);
  EXPECT_FALSE(picture);

  const size_t icons = ptest_icon_count();
  auto icon = std::make_unique<Icon>(kRed);
  ASSERT_EQ(list->IconToPicture(icon->value(), picture.put()), S_OK);
  ASSERT_TRUE(picture);
  icon->handle = nullptr;  // the picture has it now
  icon.reset();
  // The icon count stays one up after the wrapper is gone, so the picture holds the original
  // handle and frees it on release.
  EXPECT_EQ(ptest_icon_count(), icons + 1);
  picture = nullptr;
  EXPECT_EQ(ptest_icon_count(), icons);

  HBITMAP bitmap = MakeBitmap(4, 4, [](int, int) { return kRed; });
  ASSERT_EQ(list->BitmapToPicture(LongOf(bitmap), picture.put()), S_OK);
  ASSERT_TRUE(picture);
  SHORT type = 0;
  picture.as<IPicture>()->get_Type(&type);
  EXPECT_EQ(type, PICTYPE_BITMAP);
  picture = nullptr;
  // GetObjectType returns 0 once the handle no longer names a GDI object: the released picture
  // deleted the bitmap.
  EXPECT_EQ(GetObjectType(bitmap), 0u);
}

TEST_F(ImageLists, TranslateColorGivesRgbOrMinusOne) {
  struct Case {
    LONG in;
    LONG want;
  };
  // System colours resolve to GetSysColor, a plain RGB passes through unchanged, and an
  // unresolvable one gives -1.
  const Case cases[] = {
      {kWindowColour, static_cast<LONG>(GetSysColor(COLOR_WINDOW))},
      {kButtonFace, static_cast<LONG>(GetSysColor(COLOR_BTNFACE))},
      {static_cast<LONG>(RGB(1, 2, 3)), static_cast<LONG>(RGB(1, 2, 3))},
      {static_cast<LONG>(0x8000007Fu), -1},
  };
  for (const Case& c : cases) {
    LONG palette = 0;
    LONG rgb = 0;
    ASSERT_EQ(list->TranslateColor(c.in, &palette, &rgb), S_OK);
    EXPECT_EQ(rgb, c.want) << std::hex << c.in;
    // The palette argument may be null and the result is the same.
    ASSERT_EQ(list->TranslateColor(c.in, nullptr, &rgb), S_OK);
    EXPECT_EQ(rgb, c.want) << std::hex << c.in;
  }
}

// ---- Late binding -----------------------------------------------------------------------------

class LateBound {
 public:
  // object_ is not owned; the caller keeps the object alive.
  explicit LateBound(IDispatch* object) : object_(object) {}

  // Calls a member by name with the arguments in natural order; a put passes its value last.
  HRESULT Call(const char* name, WORD flags, std::vector<Variant> args, Variant* result = nullptr) {
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    HRESULT hr = object_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr)) return hr;
    // args is taken by value, so it is reversed in place into IDispatch's last-to-first order.
    std::reverse(args.begin(), args.end());
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params{args.data(), nullptr, static_cast<UINT>(args.size()), 0};
    // A put must name its single value argument DISPID_PROPERTYPUT, which is rgvarg[0]: after
    // reversal the last natural argument, so {Number(2), Key("red")} puts "red".
    if (flags & DISPATCH_PROPERTYPUT) {
      params.rgdispidNamedArgs = &put;
      params.cNamedArgs = 1;
    }
    // Invoke is always given a result to write to; ignored takes it when the caller passes none.
    Variant ignored;
    EXCEPINFO info{};
    hr = object_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result ? result->put() : ignored.put(),
                         &info, nullptr);
    // info starts zeroed and is filled only when the call raises, so otherwise source reads empty
    // and scode S_OK; bstrSource is adopted and freed, the other two strings freed directly.
    source = Bstr::adopt(info.bstrSource).str();
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
    scode = info.scode;
    return hr;
  }

  std::string source;
  HRESULT scode = S_OK;

 private:
  IDispatch* object_;
};

TEST_F(ImageLists, EveryMemberIsReachedByName) {
  LateBound late(list.get());
  Icon red(kRed), green(kGreen);
  Variant result;
  // The trailing optional arguments are left out; only handle, type and key are passed.
  ASSERT_EQ(late.Call("AddFromHandle", DISPATCH_METHOD, {Number(red.value()), Number(vlIMAGE_ICON), Key("a")}, &result),
            S_OK);
  EXPECT_EQ(result.vt, VT_BOOL);
  EXPECT_EQ(result.boolVal, VARIANT_TRUE);
  // A lower-case name must also resolve; placed at "a", green goes to index 0.
  ASSERT_EQ(late.Call("addfromhandle", DISPATCH_METHOD,
                      {Number(green.value()), Number(vlIMAGE_ICON), Key("g"), Number(kNoColour), Key("a")}, &result),
            S_OK);
  ASSERT_EQ(late.Call("ImageCount", DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_I2);
  EXPECT_EQ(result.iVal, 2);
  ASSERT_EQ(late.Call("ItemIndex", DISPATCH_PROPERTYGET, {Key("g")}, &result), S_OK);
  EXPECT_EQ(result.lVal, 0);
  // Image 2 is now the red one, keyed "a", which takes the key "red".
  ASSERT_EQ(late.Call("ItemKey", DISPATCH_PROPERTYPUT, {Number(2), Key("red")}), S_OK);
  ASSERT_EQ(late.Call("ItemKey", DISPATCH_PROPERTYGET, {Number(2)}, &result), S_OK);
  EXPECT_EQ(result.to_string(), "red");
  ASSERT_EQ(late.Call("KeyExists", DISPATCH_PROPERTYGET, {Key("red")}, &result), S_OK);
  EXPECT_EQ(result.boolVal, VARIANT_TRUE);

  Canvas canvas(16, 16, kWhite);
  // Only the first four arguments are passed; the states and colours left out take their defaults.
  ASSERT_EQ(late.Call("DrawImage", DISPATCH_METHOD, {Key("red"), Number(LongOf(canvas.dc)), Number(0), Number(0)}),
            S_OK);
  EXPECT_EQ(canvas.At(8, 8), kRed);
  ASSERT_EQ(late.Call("DrawImage", DISPATCH_METHOD,
                      {Key("g"), Number(LongOf(canvas.dc)), Number(0), Number(0), Variant(false), Variant(true)}),
            S_OK);
  // Cut is given without a cut colour, so the blend uses the window colour.
  ExpectNear(canvas.At(8, 8), Half(kGreen, GetSysColor(COLOR_WINDOW)), "cut by name with the default colour");

  // With the third argument left out the call swaps, moving "g" to index 1.
  ASSERT_EQ(late.Call("SwapOrCopyImage", DISPATCH_METHOD, {Key("g"), Key("red")}), S_OK);  // swap by default
  ASSERT_EQ(late.Call("ItemIndex", DISPATCH_PROPERTYGET, {Key("g")}, &result), S_OK);
  EXPECT_EQ(result.lVal, 1);
  ASSERT_EQ(late.Call("SystemColourDepth", DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_GT(result.lVal, 8);
  ASSERT_EQ(late.Call("TranslateColor", DISPATCH_METHOD, {Number(kButtonFace)}, &result), S_OK);
  EXPECT_EQ(result.lVal, static_cast<LONG>(GetSysColor(COLOR_BTNFACE)));
  ASSERT_EQ(late.Call("hIml", DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_NE(result.lVal, 0);
  ASSERT_EQ(late.Call("OwnerHDC", DISPATCH_PROPERTYPUT, {Number(LongOf(canvas.dc))}), S_OK);
  // The strip needs the owner context set just above and at least two images.
  ASSERT_EQ(late.Call("ImagePictureStrip", DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_DISPATCH);
  EXPECT_NE(result.pdispVal, nullptr);
  ASSERT_EQ(late.Call("ItemPicture", DISPATCH_PROPERTYGET, {Number(1)}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_DISPATCH);
  ASSERT_EQ(late.Call("ItemCopyOfIcon", DISPATCH_PROPERTYGET, {Number(1)}, &result), S_OK);
  // The copied icon belongs to the caller and is destroyed here.
  EXPECT_TRUE(DestroyIcon(HandleOf<HICON>(result.lVal)));
  ASSERT_EQ(late.Call("RemoveImage", DISPATCH_METHOD, {Key("g")}), S_OK);
  ASSERT_EQ(
      late.Call("AddFromFile", DISPATCH_METHOD, {Variant(FixturePath("blue_16.ico")), Number(vlIMAGE_ICON)}, &result),
      S_OK);
  EXPECT_EQ(result.lVal, -1);
  ASSERT_EQ(late.Call("AddFromResourceID", DISPATCH_METHOD, {Number(32512), Number(0), Number(vlIMAGE_ICON)}, &result),
            S_OK);
  EXPECT_EQ(result.lVal, -1);
  ASSERT_EQ(late.Call("IconSizeX", DISPATCH_PROPERTYPUT, {Number(32)}), S_OK);
  ASSERT_EQ(late.Call("IconSizeX", DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.lVal, 32);
  ASSERT_EQ(late.Call("ColourDepth", DISPATCH_PROPERTYPUT, {Number(vlILC_COLOR24)}), S_OK);
  ASSERT_EQ(late.Call("ColourDepth", DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.lVal, vlILC_COLOR24);
  // Clear leaves zero images; Create then reports success and Destroy frees the list.
  ASSERT_EQ(late.Call("Clear", DISPATCH_METHOD, {}), S_OK);
  ASSERT_EQ(late.Call("ImageCount", DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.iVal, 0);
  ASSERT_EQ(late.Call("Create", DISPATCH_METHOD, {}, &result), S_OK);
  EXPECT_EQ(result.boolVal, VARIANT_TRUE);
  ASSERT_EQ(late.Call("Destroy", DISPATCH_METHOD, {}), S_OK);
}

TEST_F(ImageLists, LateBoundErrorsCarryNumberAndSource) {
  AddThree();
  LateBound late(list.get());
  Variant result;
  // A raise through Invoke returns DISP_E_EXCEPTION, with the raised HRESULT in scode and the
  // source in bstrSource.
  EXPECT_EQ(late.Call("ItemIndex", DISPATCH_PROPERTYGET, {Key("nope")}, &result), DISP_E_EXCEPTION);
  EXPECT_EQ(late.scode, kError9);
  EXPECT_EQ(late.source, kSource);
  // Image 2 is "b", and writing "a" onto it clashes with image 1, raising 457.
  EXPECT_EQ(late.Call("ItemKey", DISPATCH_PROPERTYPUT, {Number(2), Key("a")}), DISP_E_EXCEPTION);
  EXPECT_EQ(late.scode, kError457);
  EXPECT_EQ(late.source, kSource);
}

}  // namespace
}  // namespace vltest
