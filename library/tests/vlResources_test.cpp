// The library file carries its version information and the highlight bitmap of checked items.
#include "library_fixture.h"

#include "platform/testing_gdi.h"

#include <vector>

namespace {

// Looks up one string entry of the version block. VerQueryValueA fails when the entry is absent;
// returning "<missing>" then gives EXPECT_EQ a readable mismatch instead of reading through a null
// pointer.
std::string VersionText(const std::vector<BYTE>& block, const char* name) {
  void* value = nullptr;
  UINT len = 0;
  std::string key = std::string("\\StringFileInfo\\040904B0\\") + name;
  if (!VerQueryValueA(block.data(), key.c_str(), &value, &len)) return "<missing>";
  // The pointer refers into block, so the text is copied into the returned string while the
  // caller's vector is still alive.
  return static_cast<const char*>(value);
}

}  // namespace

TEST(VlResources, VersionInformationOfTheLibraryFile) {
  // The module is only loaded to prove the file is loadable. The version block is read straight
  // from the file path below.
  HMODULE module = LoadLibraryA(vltest::LibraryPath().c_str());
  ASSERT_NE(module, nullptr);
  DWORD size = GetFileVersionInfoSizeA(vltest::LibraryPath().c_str(), nullptr);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> block(size);
  ASSERT_TRUE(GetFileVersionInfoA(vltest::LibraryPath().c_str(), 0, size, block.data()));
  void* fixed = nullptr;
  UINT len = 0;
  // The root query "\\" yields the fixed-size VS_FIXEDFILEINFO part of the block.
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\", &fixed, &len));
  auto* info = static_cast<VS_FIXEDFILEINFO*>(fixed);
  // MAKELONG puts its first argument in the low word, so these two checks expect file version
  // 1.1.0.19.
  EXPECT_EQ(info->dwFileVersionMS, static_cast<DWORD>(MAKELONG(1, 1)));
  EXPECT_EQ(info->dwFileVersionLS, static_cast<DWORD>(MAKELONG(19, 0)));
  EXPECT_EQ(VersionText(block, "CompanyName"), "VORLANE");
  EXPECT_EQ(VersionText(block, "FileDescription"), "Orvex Studio");
  EXPECT_EQ(VersionText(block, "InternalName"), "vlcore");
  EXPECT_EQ(VersionText(block, "OriginalFilename"), "vlcore.dll");
  // An empty expected value still requires the entry to exist, because an absent entry reads back
  // as "<missing>".
  EXPECT_EQ(VersionText(block, "OLESelfRegister"), "");
  FreeLibrary(module);
}

TEST(VlResources, HighlightBitmapIsACheckerboardMappedToTheButtonFace) {
  HMODULE module = LoadLibraryA(vltest::LibraryPath().c_str());
  ASSERT_NE(module, nullptr);
  // LR_LOADMAP3DCOLORS makes the loader replace the bitmap's gray with the current button-face
  // color. That is why the expected pixels use GetSysColor rather than a fixed color.
  auto bitmap = static_cast<HBITMAP>(LoadImageA(module, MAKEINTRESOURCE(49), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS));
  ASSERT_NE(bitmap, nullptr);
  BITMAP bm{};
  ASSERT_EQ(GetObjectA(bitmap, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 8);
  EXPECT_EQ(bm.bmHeight, 8);
  // Each pixel whose coordinates sum to an even number must be white, and every other pixel must
  // be the button face. At (0,0) the pixel is white and at (1,0) it is the button face.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(ptest_bitmap_pixel(bitmap, x, y), (x + y) % 2 == 0 ? RGB(255, 255, 255) : GetSysColor(COLOR_BTNFACE))
          << x << "," << y;
  DeleteObject(bitmap);
  FreeLibrary(module);
}
