// The painting part of the test-control interface (platform/testing_paint.h).
#include "platform/testing_paint.h"

#include <cstring>

#include "gdi/dc.h"
#include "paint/screen_image.h"
#include "paint/window_surface.h"
#include "user/display_backend.h"
#include "user/window_pos.h"
#include "winuser.h"

using namespace platform;
using namespace platform::paint;

namespace {

// A window's pixels: its top-level surface and where the window's corner lies on it.
struct WindowPixels {
  cairo_surface_t* surface = nullptr;
  POINT corner{0, 0};  // the window's corner on the surface
  POINT client{0, 0};  // the client corner on the surface
  int width = 0;       // the window's size
  int height = 0;

  bool ok() const { return surface != nullptr; }
  // A point must fall inside both the window's rectangle and the surface. The pixel is a 32-bit
  // value in Cairo RGB24 layout, with red in bits 16 to 23 and the top byte ignored. For example,
  // 0x00FF8000 gives RGB(255, 128, 0).
  COLORREF at(int sx, int sy) const {
    if (sx < corner.x || sy < corner.y || sx >= corner.x + width || sy >= corner.y + height) return CLR_INVALID;
    if (sx < 0 || sy < 0 || sx >= cairo_image_surface_get_width(surface) ||
        sy >= cairo_image_surface_get_height(surface))
      return CLR_INVALID;
    uint32_t p;
    // The byte offset is row times stride plus four bytes per pixel; memcpy avoids relying on the
    // buffer's alignment.
    std::memcpy(&p, cairo_image_surface_get_data(surface) + sy * cairo_image_surface_get_stride(surface) + sx * 4, 4);
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
};

WindowPixels pixels_of(HWND hwnd) {
  WindowPixels px;
  user::Window* w = user::find_window(hwnd);
  // A child has no surface of its own, so its pixels are read from its top-level window's surface
  // at the child's corner.
  user::Window* top = w ? surface_window(*w) : nullptr;
  if (!top) return px;
  px.surface = window_surface(*top);
  // Flushing makes Cairo's pending drawing visible in the raw data that at() reads.
  cairo_surface_flush(px.surface);
  px.corner = window_corner_on_surface(*w, *top);
  px.client = client_corner_on_surface(*w, *top);
  px.width = w->window_rect.right - w->window_rect.left;
  px.height = w->window_rect.bottom - w->window_rect.top;
  return px;
}

cairo_surface_t* composed_screen() {
  SIZE size{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  // Sized from the screen metrics; the caller owns the surface and must destroy it.
  cairo_surface_t* screen = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.cx, size.cy);
  compose_screen(screen);
  return screen;
}

}  // namespace

COLORREF ptest_window_pixel(HWND hwnd, int x, int y) {
  WindowPixels px = pixels_of(hwnd);
  // Here x and y are relative to the client corner; the frame variant below measures from the
  // window corner instead.
  return px.ok() ? px.at(px.client.x + x, px.client.y + y) : CLR_INVALID;
}

COLORREF ptest_window_frame_pixel(HWND hwnd, int x, int y) {
  WindowPixels px = pixels_of(hwnd);
  return px.ok() ? px.at(px.corner.x + x, px.corner.y + y) : CLR_INVALID;
}

COLORREF ptest_screen_pixel(int x, int y) {
  cairo_surface_t* screen = composed_screen();
  COLORREF c = CLR_INVALID;
  // A failed create gives an error surface whose data cannot be read, so the status is checked
  // before any pixel is read.
  if (cairo_surface_status(screen) == CAIRO_STATUS_SUCCESS && x >= 0 && y >= 0 &&
      x < cairo_image_surface_get_width(screen) && y < cairo_image_surface_get_height(screen)) {
    uint32_t p;
    std::memcpy(&p, cairo_image_surface_get_data(screen) + y * cairo_image_surface_get_stride(screen) + x * 4, 4);
    c = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  cairo_surface_destroy(screen);
  return c;
}

BOOL ptest_window_pixels(HWND hwnd, const RECT* client_rect, COLORREF* out, size_t count) {
  WindowPixels px = pixels_of(hwnd);
  if (!px.ok() || !client_rect || !out) return FALSE;
  LONG w = client_rect->right - client_rect->left, h = client_rect->bottom - client_rect->top;
  // The buffer must hold exactly one entry per pixel; a 10 by 4 rectangle needs a count of 40.
  if (w <= 0 || h <= 0 || count != size_t(w) * size_t(h)) return FALSE;
  for (LONG y = client_rect->top; y < client_rect->bottom; ++y)
    for (LONG x = client_rect->left; x < client_rect->right; ++x) {
      COLORREF c = px.at(px.client.x + x, px.client.y + y);
      // A pixel outside the window or the surface fails the whole call, with the entries before it
      // already written.
      if (c == CLR_INVALID) return FALSE;
      *out++ = c;
    }
  return TRUE;
}

int ptest_count_window_pixels(HWND hwnd, const RECT* client_rect, COLORREF color) {
  WindowPixels px = pixels_of(hwnd);
  // It returns -1 on a bad window or rectangle; pixels outside the window read as CLR_INVALID and
  // so match no ordinary colour.
  if (!px.ok() || !client_rect) return -1;
  int n = 0;
  for (LONG y = client_rect->top; y < client_rect->bottom; ++y)
    for (LONG x = client_rect->left; x < client_rect->right; ++x)
      if (px.at(px.client.x + x, px.client.y + y) == color) ++n;
  return n;
}

BOOL ptest_save_window_png(HWND hwnd, const char* path) {
  WindowPixels px = pixels_of(hwnd);
  if (!px.ok() || !path || px.width <= 0 || px.height <= 0) return FALSE;
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, px.width, px.height);
  cairo_t* cr = cairo_create(out);
  // Shifting by minus the corner puts the window's top-left, frame included, at (0, 0) of the
  // image.
  cairo_set_source_surface(cr, px.surface, -px.corner.x, -px.corner.y);
  cairo_paint(cr);
  cairo_destroy(cr);
  bool ok = cairo_surface_write_to_png(out, path) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(out);
  return ok;
}

BOOL ptest_save_screen_png(const char* path) {
  if (!path) return FALSE;
  cairo_surface_t* screen = composed_screen();
  bool ok = cairo_surface_write_to_png(screen, path) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(screen);
  return ok;
}

// It waits until the display backend has caught up, so a test does not race drawing that is still
// in flight.
void ptest_sync_display(void) { user::display().sync(); }
