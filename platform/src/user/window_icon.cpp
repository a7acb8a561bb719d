/*
 * Turns a top-level window's icons into 32-bit ARGB pixel arrays and hands them to the display
 * back end. sync_display_icon takes the window's own icons, falls back to its class's, and uses
 * each of small and big in place of the other when one is missing. argb_image has render draw an
 * icon twice, over black and over white, and works out straight colour and alpha from the
 * difference between the two. An icon that fails to render is left out of the list, and with no
 * icon at all an empty list is still passed to set_icon.
 */
#include "user/window_icon.h"

#include <algorithm>

#include "platform/gdi_scope.h"
#include "user/display_backend.h"
#include "user/window.h"

namespace platform::user {
namespace {

using platform::GdiHandle;
using platform::SelectInDc;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The icon drawn at `size` over a plain background, as 0x00RRGGBB words.
std::vector<uint32_t> render(HICON icon, int size, COLORREF background) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = size;
  info.bmiHeader.biHeight = -size;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  struct MemoryDc {
    // A memory DC compatible with the screen, deleted by the destructor on every return path,
    // including the early return when no bitmap can be made.
    HDC dc = CreateCompatibleDC(nullptr);
    ~MemoryDc() {
      if (dc) DeleteDC(dc);
    }
  } memory;
  void* bits = nullptr;
  // Top-down 32-bit DIB section whose pixel memory comes back in bits and is read directly below.
  // A failed DC or section gives an empty vector.
  GdiHandle<HBITMAP> bitmap(memory.dc ? CreateDIBSection(memory.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0)
                                      : HBITMAP{});
  if (!bitmap || !bits) return {};
  SelectInDc selected(memory.dc, bitmap.get());
  RECT all{0, 0, size, size};
  GdiHandle<HBRUSH> brush(CreateSolidBrush(background));
  FillRect(memory.dc, &all, brush.get());
  DrawIconEx(memory.dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
  // Batched GDI drawing is flushed so that the fill and the icon are really in the bits before
  // they are copied out.
  GdiFlush();
  const auto* pixels = static_cast<const uint32_t*>(bits);
  return std::vector<uint32_t>(pixels, pixels + size_t(size) * size_t(size));
}

// Drawn once over black and once over white, the icon gives its own colour and coverage.
DisplayBackend::IconImage argb_image(HICON icon, int size) {
  DisplayBackend::IconImage image;
  const std::vector<uint32_t> on_black = render(icon, size, kBlack);
  const std::vector<uint32_t> on_white = render(icon, size, kWhite);
  // The two renders must both succeed at the same size. Otherwise size stays 0 and
  // sync_display_icon drops the image.
  if (on_black.empty() || on_black.size() != on_white.size()) return image;
  image.size = size;
  image.argb.resize(on_black.size());
  for (size_t i = 0; i < on_black.size(); ++i) {
    auto channel = [](uint32_t p, int shift) { return int((p >> shift) & 0xFF); };
    // White minus black is what the background still shows through: 255 - alpha.
    const int alpha = 255 - (channel(on_white[i], 8) - channel(on_black[i], 8));
    uint32_t argb = uint32_t(std::clamp(alpha, 0, 255)) << 24;
    for (int shift : {16, 8, 0}) {
      const int premultiplied = channel(on_black[i], shift);
      // Undoes the premultiplication of the black render. A fully transparent pixel gets colour 0,
      // and the result is capped at 255 against rounding.
      const int straight = alpha > 0 ? std::min(255, premultiplied * 255 / alpha) : 0;
      argb |= uint32_t(straight) << shift;
    }
    image.argb[i] = argb;
  }
  return image;
}

}  // namespace

void sync_display_icon(HWND hwnd) {
  Window* w = find_window(hwnd);
  // Only windows that have a display window and are not children take part; any other handle
  // returns without touching the display.
  if (!w || !w->display_id || (w->style & WS_CHILD)) return;
  HICON small = w->icon_small ? w->icon_small : w->window_class->icon_small;
  HICON big = w->icon_big ? w->icon_big : w->window_class->icon;
  if (!small) small = big;
  if (!big) big = small;
  std::vector<DisplayBackend::IconImage> images;
  if (small) {
    // The small icon is rendered at the small-icon metric and the big one at the icon metric, in
    // that order, so the list holds 0, 1 or 2 images.
    const std::pair<HICON, int> sizes[] = {{small, GetSystemMetrics(SM_CXSMICON)}, {big, GetSystemMetrics(SM_CXICON)}};
    for (auto [icon, size] : sizes) {
      DisplayBackend::IconImage image = argb_image(icon, size);
      if (image.size > 0) images.push_back(std::move(image));
    }
  }
  display().set_icon(w->display_id, images);
}

}  // namespace platform::user
