#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "paint_test_support.h"

using namespace paint_test;

namespace {

std::string temp_path(const char* name) { return std::string(std::getenv("QUORVEL_TEST_TMP")) + "/" + name; }

// The width and height a PNG file's header gives, or (0, 0) when it is no PNG.
std::pair<uint32_t, uint32_t> png_size(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() < 24 || !std::equal(std::begin(signature), std::end(signature), bytes.begin())) return {0, 0};
  auto be32 = [&](size_t at) {
    return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) | (uint32_t(bytes[at + 2]) << 8) |
           bytes[at + 3];
  };
  return {be32(16), be32(20)};
}

TEST(PaintPng, SavesAWindowAndTheScreen) {
  HWND back = make_window(GetSysColorBrush(COLOR_BTNFACE), WS_POPUP | WS_VISIBLE, 100, 100, 120, 90);
  HWND front = make_window(GetSysColorBrush(COLOR_HIGHLIGHT), WS_POPUP | WS_VISIBLE, 150, 120, 80, 60);
  pump();
  std::string window_png = temp_path("window.png"), screen_png = temp_path("screen.png");
  ASSERT_TRUE(ptest_save_window_png(back, window_png.c_str()));
  EXPECT_EQ(png_size(window_png), std::make_pair(120u, 90u));
  ASSERT_TRUE(ptest_save_screen_png(screen_png.c_str()));
  EXPECT_EQ(png_size(screen_png),
            std::make_pair(uint32_t(GetSystemMetrics(SM_CXSCREEN)), uint32_t(GetSystemMetrics(SM_CYSCREEN))));
  // The screen is the windows in z-order over the desktop.
  EXPECT_EQ(ptest_screen_pixel(110, 110), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(ptest_screen_pixel(160, 130), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(ptest_screen_pixel(10, 10), GetSysColor(COLOR_DESKTOP));
  SetWindowPos(back, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(ptest_screen_pixel(160, 130), GetSysColor(COLOR_BTNFACE));
  ShowWindow(back, SW_HIDE);
  EXPECT_EQ(ptest_screen_pixel(110, 110), GetSysColor(COLOR_DESKTOP));
  // A bad window or path fails.
  EXPECT_FALSE(ptest_save_window_png(nullptr, window_png.c_str()));
  EXPECT_FALSE(ptest_save_window_png(front, "/nonexistent-folder/x.png"));
  DestroyWindow(back);
  DestroyWindow(front);
}

TEST(PaintPng, ScreenDcSeesTheWindows) {
  HWND h = make_window(GetSysColorBrush(COLOR_HIGHLIGHT), WS_POPUP | WS_VISIBLE, 40, 50, 30, 20);
  pump();
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetPixel(screen, 45, 55), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(GetPixel(screen, 5, 5), GetSysColor(COLOR_DESKTOP));
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
  COLORREF pixels[4];
  RECT r{0, 0, 2, 2};
  EXPECT_TRUE(ptest_window_pixels(h, &r, pixels, 4));
  EXPECT_EQ(pixels[3], GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_FALSE(ptest_window_pixels(h, &r, pixels, 3));
  DestroyWindow(h);
}

// Taking the display DC only to read its resolution or measure text must not paint the whole
// screen: the image is made when the DC's pixels are first used, and shows the screen then.
TEST(PaintPng, ScreenDcComposesTheScreenWhenItsPixelsAreFirstUsed) {
  HWND h = make_window(GetSysColorBrush(COLOR_HIGHLIGHT), WS_POPUP | WS_VISIBLE, 40, 50, 30, 20);
  pump();
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
  ShowWindow(h, SW_HIDE);
  pump();
  EXPECT_EQ(GetPixel(screen, 45, 55), GetSysColor(COLOR_DESKTOP));
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
  DestroyWindow(h);
}

}  // namespace
