// The graphics layer's part of the test-control interface.
#include <cairo.h>

#include "gdi/dc.h"
#include "gdi/icon.h"
#include "platform/testing_gdi.h"

using namespace platform;
using namespace platform::gdi;

namespace {

// Copies the view into a cairo RGB24 surface and writes it as PNG; returns FALSE for an invalid
// view, a null path, a failed surface or a failed write.
BOOL save_view(const PixelView& v, const char* path) {
  if (!v.valid() || !path) return FALSE;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, v.width, v.height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return FALSE;
  }
  // Direct access to cairo's pixel data must be bracketed by a flush before and a mark_dirty
  // after.
  cairo_surface_flush(s);
  uint8_t* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < v.height; ++y)
    for (int x = 0; x < v.width; ++x) {
      // The top byte is set to 0xFF whatever the source held; each pixel lands at y * stride + x *
      // 4, since a cairo row may be wider than width * 4.
      Pixel p = v.get(x, y) | 0xFF000000u;
      __builtin_memcpy(data + y * stride + x * 4, &p, 4);
    }
  cairo_surface_mark_dirty(s);
  bool ok = cairo_surface_write_to_png(s, path) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  return ok;
}

}  // namespace

COLORREF ptest_bitmap_pixel(HBITMAP hbm, int x, int y) {
  Bitmap* b = find_bitmap(hbm);
  // A bad handle, a bitmap without an image or a point outside it gives CLR_INVALID instead of
  // reading outside the image.
  if (!b || !b->image || x < 0 || y < 0 || x >= b->image->width() || y >= b->image->height()) return CLR_INVALID;
  return colorref_from_pixel(b->image->view().get(x, y));
}

BYTE ptest_bitmap_alpha(HBITMAP hbm, int x, int y) {
  Bitmap* b = find_bitmap(hbm);
  // Alpha is read only from Xrgb32 images, as the top byte; every other failure also returns 0.
  if (!b || !b->image || x < 0 || y < 0 || x >= b->image->width() || y >= b->image->height() ||
      b->image->view().format != PixelFormat::Xrgb32)
    return 0;
  return BYTE(b->image->view().get(x, y) >> 24);
}

BOOL ptest_bitmap_pixels(HBITMAP hbm, COLORREF* out, size_t count) {
  Bitmap* b = find_bitmap(hbm);
  // count must equal width * height exactly; pixels are written row by row from the top row.
  if (!b || !b->image || !out || count != size_t(b->image->width()) * size_t(b->image->height())) return FALSE;
  const PixelView& v = b->image->view();
  for (int y = 0; y < v.height; ++y)
    for (int x = 0; x < v.width; ++x) *out++ = colorref_from_pixel(v.get(x, y));
  return TRUE;
}

COLORREF ptest_dc_pixel(HDC hdc, int x, int y) {
  Dc* dc = find_dc(hdc);
  if (!dc) return CLR_INVALID;
  Target t(*dc);
  // Bounds are checked after mapping to surface pixels, so a logical point landing outside the
  // surface gives CLR_INVALID.
  POINT p = t.to_surface(x, y);
  if (!t.ok() || p.x < 0 || p.y < 0 || p.x >= t.view().width || p.y >= t.view().height) return CLR_INVALID;
  return colorref_from_pixel(t.view().get(p.x, p.y));
}

int ptest_count_pixels(HDC hdc, const RECT* rect, COLORREF color) {
  Dc* dc = find_dc(hdc);
  // -1 means a bad handle or null rect, while 0 also comes from a target with no pixels.
  if (!dc || !rect) return -1;
  Target t(*dc);
  if (!t.ok()) return 0;
  // The mapped rect is clipped to the surface, and only the colour bits (kColourBits) of each
  // pixel are compared with the wanted colour.
  RECT r = rect_intersection(t.to_surface(*rect), RECT{0, 0, t.view().width, t.view().height});
  Pixel want = pixel_from_colorref(color);
  int n = 0;
  for (LONG y = r.top; y < r.bottom; ++y)
    for (LONG x = r.left; x < r.right; ++x)
      if ((t.view().get(int(x), int(y)) & kColourBits) == want) ++n;
  return n;
}

BOOL ptest_save_png(HDC hdc, const char* path) {
  Dc* dc = find_dc(hdc);
  if (!dc) return FALSE;
  Target t(*dc);
  return save_view(t.view(), path);
}

BOOL ptest_save_bitmap_png(HBITMAP hbm, const char* path) {
  Bitmap* b = find_bitmap(hbm);
  if (!b || !b->image) return FALSE;
  return save_view(b->image->view(), path);
}

size_t ptest_gdi_object_count(void) {
  find_object(nullptr);  // the stock objects exist from the first look
  return object_table().size();
}

size_t ptest_dc_count(void) { return dc_table().size(); }
size_t ptest_icon_count(void) { return icon_table().size(); }
