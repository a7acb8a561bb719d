/*
 * Draws icons into a screen-compatible memory bitmap and reads the pixels back, so tests can
 * compare two icons and find one in a window's frame. IconsDrawAlike compares two icons drawn over
 * black and over white. IconPlaceInFrame keeps only the pixels that come out the same over both
 * colours and slides that pattern over the frame's top-left corner. ExpectIcons uses both to check
 * the icons a window reports and the one its caption shows, and ExpectTangoIcons loads the
 * expected icons from theme files and destroys them afterwards.
 */
#include "icon_probe.h"

#include "platform/gdi_scope.h"
#include "platform/testing.h"

#include <gtest/gtest.h>

namespace apptest {
namespace {

// Every offset from 0 to 47 on both axes is tried, 2304 positions in all.
constexpr int kSearchSide = 48;  // the caption's icon lies this close to the window's corner
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

}  // namespace

// The bitmap is filled with the background first, so pixels the icon leaves transparent read as
// that colour. When DrawIconEx fails the vector stays empty, which IconPlaceInFrame takes as no
// icon.
std::vector<COLORREF> DrawnIcon(HICON icon, int size, COLORREF background) {
  // A screen-compatible bitmap read back pixel by pixel: another road than the platform's own
  // icon conversion, so that the probe does not check the code with itself.
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  platform::GdiHandle<HBITMAP> bitmap(CreateCompatibleBitmap(screen, size, size));
  // The screen DC only serves as a pattern for the memory DC and bitmap, so it is released at
  // once.
  ReleaseDC(nullptr, screen);
  std::vector<COLORREF> out;
  {
    // The block closes so that the selection and the brush end before DeleteDC runs.
    platform::SelectInDc selected(dc, bitmap.get());
    platform::GdiHandle<HBRUSH> brush(CreateSolidBrush(background));
    RECT all{0, 0, size, size};
    FillRect(dc, &all, brush.get());
    if (DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL))
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) out.push_back(GetPixel(dc, x, y));
  }
  DeleteDC(dc);
  return out;
}

bool IconsDrawAlike(HICON a, HICON b, int size) {
  // Two icons with the same colours but different masks differ over one of the two backgrounds.
  for (COLORREF background : {kBlack, kWhite})
    if (DrawnIcon(a, size, background) != DrawnIcon(b, size, background)) return false;
  return true;
}

std::optional<POINT> IconPlaceInFrame(HWND hwnd, HICON icon) {
  const int size = GetSystemMetrics(SM_CXSMICON);
  const std::vector<COLORREF> on_black = DrawnIcon(icon, size, kBlack);
  const std::vector<COLORREF> on_white = DrawnIcon(icon, size, kWhite);
  if (on_black.empty()) return std::nullopt;
  struct Opaque {
    int x, y;
    COLORREF colour;
  };
  std::vector<Opaque> opaque;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Row-major, in the order DrawnIcon pushes pixels: at size 16, x 3 and y 2 give index 35.
      const size_t i = size_t(y) * size_t(size) + size_t(x);
      // A pixel is opaque when it is equal over black and over white; pixels that show the
      // background differ and are skipped, since the frame behind them is unknown.
      if (on_black[i] == on_white[i]) opaque.push_back({x, y, on_black[i]});
    }
  // At 16 pixels at least 64 opaque pixels are needed.
  if (opaque.size() < size_t(size * size / 4)) return std::nullopt;  // too little to tell
  // The first offset, taken row by row, where every opaque pixel matches the frame is returned.
  for (int top = 0; top < kSearchSide; ++top)
    for (int left = 0; left < kSearchSide; ++left) {
      bool all = true;
      for (const Opaque& o : opaque)
        if (ptest_window_frame_pixel(hwnd, left + o.x, top + o.y) != o.colour) {
          all = false;
          break;
        }
      if (all) return POINT{left, top};
    }
  return std::nullopt;
}

HICON ExpectIcons(HWND hwnd, HICON small, HICON big) {
  auto shown_small = reinterpret_cast<HICON>(SendMessageA(hwnd, WM_GETICON, ICON_SMALL, 0));
  auto shown_big = reinterpret_cast<HICON>(SendMessageA(hwnd, WM_GETICON, ICON_BIG, 0));
  if (!shown_small || !shown_big || !small || !big) {
    ADD_FAILURE() << "an icon is missing";
    return nullptr;
  }
  const bool small_alike = IconsDrawAlike(shown_small, small, 16);
  const bool big_alike = IconsDrawAlike(shown_big, big, 32);
  // Only the presence of the icon in the frame is checked, not where it lies.
  const bool shown = IconPlaceInFrame(hwnd, shown_small).has_value();
  EXPECT_TRUE(small_alike) << "the small icon is not the expected 16 pixel one";
  EXPECT_TRUE(big_alike) << "the big icon is not the expected 32 pixel one";
  EXPECT_TRUE(shown) << "the caption does not show the small icon";
  // The handle returned is the window's own, not small or big, so it stays valid after the caller
  // frees those.
  return small_alike && big_alike && shown ? shown_small : nullptr;
}

HICON ExpectTangoIcons(HWND hwnd, const std::string& file) {
  HICON small = TangoIcon("16x16/" + file);
  HICON big = TangoIcon("32x32/" + file);
  HICON result = ExpectIcons(hwnd, small, big);
  // Either load may have failed, so only non-null handles are destroyed.
  for (HICON icon : {small, big})
    if (icon) DestroyIcon(icon);
  return result;
}

HICON ProgramIcon(int id, int size) {
  return static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), IMAGE_ICON, size, size, 0));
}

HICON TangoIcon(const std::string& file) {
  return static_cast<HICON>(
      LoadImageA(nullptr, ("/usr/share/icons/Tango/" + file).c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
}

}  // namespace apptest
