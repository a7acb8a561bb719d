/*
 * Loads fixture image files through OleLoadPicturePath and OleLoadPictureFile and checks the
 * pictures that come back. load wraps the path call and describe reads a loaded IPicture's type,
 * HIMETRIC size and handle into a Loaded record. The tests compare that record, pixel reads and
 * handle lifetimes against the known fixtures. The failure test writes scratch files under the
 * directory that temporary picks, and expects a distinct CTL_E error for each kind of unusable
 * path.
 */
#include <gtest/gtest.h>

#include <olectl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fixtures.h"
#include "platform/testing_gdi.h"

namespace {

using testsupport::FixturePath;

// Builds a scratch path from the directory in the QUORVEL_TEST_TMP environment variable, or /tmp
// when it is unset; the directory itself is not created here.
std::string temporary(const char* name) {
  const char* dir = std::getenv("QUORVEL_TEST_TMP");
  return std::string(dir ? dir : "/tmp") + "/" + name;
}

// Sets *out to null before the call, so a failed load leaves the caller's pointer null even when
// the loader writes nothing. The path goes in as the OLE string with no conversion, and
// IID_IPicture asks for the IPicture interface.
HRESULT load(const std::string& path, IPicture** out) {
  *out = nullptr;
  return OleLoadPicturePath(const_cast<LPOLESTR>(path.c_str()), nullptr, 0, 0, IID_IPicture,
                            reinterpret_cast<void**>(out));
}

struct Loaded {
  SHORT type = 0;
  LONG width = 0;
  LONG height = 0;
  HANDLE handle = nullptr;
};

// No getter's HRESULT is checked, so a getter that fails leaves its field at the zero default. The
// OLE_HANDLE is widened through uintptr_t before it becomes a HANDLE.
Loaded describe(IPicture* picture) {
  Loaded d;
  OLE_HANDLE handle = 0;
  picture->get_Type(&d.type);
  picture->get_Width(&d.width);
  picture->get_Height(&d.height);
  picture->get_Handle(&handle);
  d.handle = reinterpret_cast<HANDLE>(uintptr_t(handle));
  return d;
}

TEST(OlePictureLoad, EachFileKindBecomesItsPictureType) {
  struct Case {
    const char* file;
    SHORT type;
    LONG width, height;  // HIMETRIC of 4 x 2, 16 x 16, 32 x 32 pixels
  };
  // Both the BMP and the PNG fixture expect PICTYPE_BITMAP, and the cursor file also comes back as
  // an icon. Sizes follow pixels * 2540 / 96, rounded: 4 px is 105.83, so 106, and 16 px is
  // 423.33, so 423.
  const Case cases[] = {
      {"ole_picture_4x2.bmp", PICTYPE_BITMAP, 106, 53},
      {"ole_picture_4x2.png", PICTYPE_BITMAP, 106, 53},
      {"ole_icon_16.ico", PICTYPE_ICON, 423, 423},
      {"ole_cursor_32.cur", PICTYPE_ICON, 847, 847},
  };
  for (const Case& c : cases) {
    IPicture* picture = nullptr;
    ASSERT_EQ(load(FixturePath(c.file), &picture), S_OK) << c.file;
    Loaded d = describe(picture);
    EXPECT_EQ(d.type, c.type) << c.file;
    EXPECT_EQ(d.width, c.width) << c.file;
    EXPECT_EQ(d.height, c.height) << c.file;
    EXPECT_NE(d.handle, nullptr) << c.file;
    picture->Release();
  }
}

// Pixels are read as (x, y) with y = 0 the top row, so (3, 0) is the last pixel of the top row;
// rows stored the other way up would fail these checks.
TEST(OlePictureLoad, TheBitmapHoldsTheFilesPixelsTheRightWayUp) {
  for (const char* file : {"ole_picture_4x2.bmp", "ole_picture_4x2.png"}) {
    IPicture* picture = nullptr;
    ASSERT_EQ(load(FixturePath(file), &picture), S_OK);
    HBITMAP b = static_cast<HBITMAP>(describe(picture).handle);
    EXPECT_EQ(ptest_bitmap_pixel(b, 0, 0), RGB(255, 0, 0)) << file;
    EXPECT_EQ(ptest_bitmap_pixel(b, 3, 0), RGB(255, 255, 255)) << file;
    EXPECT_EQ(ptest_bitmap_pixel(b, 1, 1), RGB(255, 255, 0)) << file;
    EXPECT_EQ(ptest_bitmap_pixel(b, 3, 1), RGB(255, 0, 255)) << file;
    picture->Release();
  }
}

TEST(OlePictureLoad, ALoadedPictureOwnsItsHandle) {
  IPicture* bitmap_picture = nullptr;
  ASSERT_EQ(load(FixturePath("ole_picture_4x2.bmp"), &bitmap_picture), S_OK);
  HANDLE bitmap = describe(bitmap_picture).handle;
  BITMAP bm{};
  // GetObjectA fills the BITMAP and returns non-zero only while the handle is live; after Release
  // the picture has deleted it, and the same call returns 0.
  EXPECT_NE(GetObjectA(bitmap, sizeof bm, &bm), 0);
  bitmap_picture->Release();
  EXPECT_EQ(GetObjectA(bitmap, sizeof bm, &bm), 0);

  IPicture* icon_picture = nullptr;
  ASSERT_EQ(load(FixturePath("ole_icon_16.ico"), &icon_picture), S_OK);
  HICON icon = static_cast<HICON>(describe(icon_picture).handle);
  ICONINFO info{};
  // GetIconInfo hands back new colour and mask bitmaps that the caller must delete, so the two
  // DeleteObject calls keep this check from leaking them.
  ASSERT_TRUE(GetIconInfo(icon, &info));
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  icon_picture->Release();
  EXPECT_FALSE(GetIconInfo(icon, &info));
}

TEST(OlePictureLoad, FilesThatGiveNoPictureSayWhy) {
  const std::string folder = temporary("pictures");
  std::filesystem::create_directories(folder);
  const std::string unreadable = folder + "/locked.bmp";
  std::filesystem::copy_file(FixturePath("ole_picture_4x2.bmp"), unreadable);
  std::filesystem::permissions(unreadable, std::filesystem::perms::none);
  const bool can_lock = !std::ifstream(unreadable).is_open();  // root reads everything
  const std::string truncated = folder + "/truncated.bmp";
  // Writes only four bytes, a header cut short, so the file exists but holds no readable picture.
  std::ofstream(truncated, std::ios::binary) << "BM\x10\x00";
  struct Case {
    std::string path;
    HRESULT hr;
  };
  // Each path maps to its own error: an unparsable file or a cut-short one to invalid picture, a
  // missing file in an existing folder to file not found, a missing folder to path not found, a
  // folder given as a file to an access error, and an empty name to a bad file name.
  const Case cases[] = {
      {FixturePath("ole_not_a_picture.gif"), CTL_E_INVALIDPICTURE},
      {truncated, CTL_E_INVALIDPICTURE},
      {folder + "/missing.bmp", CTL_E_FILENOTFOUND},
      {folder + "/no such folder/missing.bmp", CTL_E_PATHNOTFOUND},
      {folder, CTL_E_PATHFILEACCESSERROR},
      {"", CTL_E_BADFILENAME},
  };
  for (const Case& c : cases) {
    IPicture* picture = reinterpret_cast<IPicture*>(1);
    EXPECT_EQ(load(c.path, &picture), c.hr) << c.path;
    EXPECT_EQ(picture, nullptr) << c.path;
  }
  // The permission case runs only when the locked copy really could not be opened.
  if (can_lock) {
    IPicture* picture = nullptr;
    EXPECT_EQ(load(unreadable, &picture), CTL_E_PERMISSIONDENIED);
  }
}

TEST(OlePictureLoad, LoadPictureFileTakesTheNameInAVariant) {
  VARIANT name;
  VariantInit(&name);
  name.vt = VT_BSTR;
  // The BSTR is built straight from the fixture path's characters.
  name.bstrVal = SysAllocString(FixturePath("ole_icon_16.ico").c_str());
  IDispatch* picture = nullptr;
  ASSERT_EQ(OleLoadPictureFile(name, &picture), S_OK);
  IPictureDisp* disp = nullptr;
  EXPECT_EQ(picture->QueryInterface(IID_IPictureDisp, reinterpret_cast<void**>(&disp)), S_OK);
  disp->Release();
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VARIANT type;
  VariantInit(&type);
  // Reads the Type property by DISPID through Invoke with no arguments; the short comes back in
  // iVal.
  ASSERT_EQ(picture->Invoke(DISPID_PICT_TYPE, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &type, nullptr, nullptr), S_OK);
  EXPECT_EQ(type.iVal, PICTYPE_ICON);
  picture->Release();
  VariantClear(&name);

  // A name that holds a zero byte names no file.
  name.vt = VT_BSTR;
  // The explicit length of 7 keeps the characters after the embedded zero inside the BSTR.
  name.bstrVal = SysAllocStringLen("a\0b.bmp", 7);
  // A non-null starting value shows that the failed call writes null into the out-pointer.
  picture = reinterpret_cast<IDispatch*>(1);
  EXPECT_EQ(OleLoadPictureFile(name, &picture), CTL_E_BADFILENAME);
  EXPECT_EQ(picture, nullptr);
  VariantClear(&name);
}

}  // namespace
