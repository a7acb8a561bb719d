// Resources compiled into the test program by the build's resource step.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "windows.h"
#include "winres.h"

TEST(Resources, LoadStringCopiesTextAndCutsAtCharacterBoundary) {
  char buf[64];
  EXPECT_EQ(LoadStringA(nullptr, 100, buf, sizeof buf), 4);
  EXPECT_STREQ(buf, "Open");
  EXPECT_EQ(std::string(buf, LoadStringA(nullptr, 101, buf, sizeof buf)), "Größe \"quoted\"");
  // "Gr" + the first byte of "ö" would split a character: only "Gr" is copied.
  EXPECT_EQ(LoadStringA(nullptr, 101, buf, 4), 2);
  EXPECT_STREQ(buf, "Gr");
  EXPECT_EQ(LoadStringA(nullptr, 102, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(LoadStringA(nullptr, 999, buf, sizeof buf), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
}

// A numeric id and its "#49" string form must resolve to the same handle, so the test compares
// handles rather than contents.
TEST(Resources, FindResourceByNumberAndHashName) {
  HRSRC r = FindResourceA(nullptr, MAKEINTRESOURCE(49), RT_BITMAP);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(FindResourceA(nullptr, "#49", RT_BITMAP), r);
  DWORD size = SizeofResource(nullptr, r);
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, r)));
  ASSERT_NE(bytes, nullptr);
  // The size is 54 bytes of headers plus 8 rows of 8 pixels at 3 bytes each: 54 + 8 * 24 = 246.
  ASSERT_EQ(size, 54u + 8 * 24);  // 8 x 8 at 24 bits, rows already 4-byte aligned
  EXPECT_EQ(bytes[0], 'B');
  // Bottom-up rows: the top-left pixel is the last row's first; it is white.
  const BYTE* top_left = bytes + 54 + 7 * 24;
  // Pixels are stored blue, green, red, so byte 0 is this pixel's blue and byte 3 is its right
  // neighbour's blue.
  EXPECT_EQ(top_left[0], 0xFF);
  EXPECT_EQ(top_left[3], 0xC0);  // its right neighbour is light grey
  EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCE(49), RT_ICON), nullptr);
  // A handle that FindResourceA never returned gives a size of 0.
  EXPECT_EQ(SizeofResource(nullptr, reinterpret_cast<HRSRC>(12345)), 0u);
}

TEST(Resources, VersionInformationOfTheProgram) {
  char path[MAX_PATH];
  ASSERT_GT(GetModuleFileNameA(nullptr, path, sizeof path), 0u);
  // The handle starts at 7 so that the check below shows the call overwrote it with 0.
  DWORD handle = 7;
  DWORD size = GetFileVersionInfoSizeA(path, &handle);
  ASSERT_GT(size, 0u);
  EXPECT_EQ(handle, 0u);
  std::vector<BYTE> block(size);
  ASSERT_TRUE(GetFileVersionInfoA(path, 0, size, block.data()));
  // A buffer one byte shorter than the reported size must make the copy fail.
  EXPECT_FALSE(GetFileVersionInfoA(path, 0, size - 1, block.data()));

  void* value = nullptr;
  UINT len = 0;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\", &value, &len));
  auto* fixed = static_cast<VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), 1);
  EXPECT_EQ(LOWORD(fixed->dwFileVersionMS), 1);
  // The low word of dwFileVersionLS must be 19, while the major and minor parts come from the high
  // and low words of dwFileVersionMS.
  EXPECT_EQ(LOWORD(fixed->dwFileVersionLS), 19);

  ASSERT_TRUE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904B0\\CompanyName", &value, &len));
  EXPECT_STREQ(static_cast<char*>(value), "VORLANE");
  // The length counts the terminator, so seven letters give 8.
  EXPECT_EQ(len, 8u);
  EXPECT_FALSE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904B0\\LegalCopyright", &value, &len));
  EXPECT_EQ(GetFileVersionInfoSizeA("/nonexistent/file", nullptr), 0u);
}

namespace {

// Draws the icon at size by size into a screen-compatible memory bitmap and reads the centre
// pixel. The old object is selected back before the bitmap is deleted, because GDI will not delete
// a bitmap still selected into a DC.
COLORREF middle_of(HICON icon, int size) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, size, size);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
  COLORREF c = GetPixel(dc, size / 2, size / 2);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return c;
}

}  // namespace

TEST(Resources, AnIconResourceKeepsEachImageAndCopiesFromTheOneOfTheSize) {
  // Resource 50 must hold a blue 32 pixel image and a red 16 pixel image. The centre colour tells
  // which image each handle was built from.
  HICON big = static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(50), IMAGE_ICON, 32, 32, 0));
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(middle_of(big, 32), RGB(0, 0, 255));
  HICON small = static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(50), IMAGE_ICON, 16, 16, 0));
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(middle_of(small, 16), RGB(255, 0, 0));
  // A copy at 16 from the resource takes the 16 pixel image; a plain copy shrinks the big one.
  HICON from_resource = static_cast<HICON>(CopyImage(big, IMAGE_ICON, 16, 16, LR_COPYFROMRESOURCE));
  ASSERT_NE(from_resource, nullptr);
  EXPECT_EQ(middle_of(from_resource, 16), RGB(255, 0, 0));
  HICON shrunk = static_cast<HICON>(CopyImage(big, IMAGE_ICON, 16, 16, 0));
  ASSERT_NE(shrunk, nullptr);
  EXPECT_EQ(middle_of(shrunk, 16), RGB(0, 0, 255));
  // Each of the four handles owns its own icon, so each one is destroyed.
  for (HICON icon : {big, small, from_resource, shrunk}) DestroyIcon(icon);
}
