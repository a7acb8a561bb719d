/*
 * Keeps icons and cursors in one process-wide handle table and implements the user32 icon calls
 * over it. Creation copies the given bitmaps, GetIconInfo hands out fresh bitmap copies, and
 * DestroyIcon removes entries that are not shared. Drawing resamples the mask and image to the
 * requested size and combines them with the destination inside each clip rectangle. A single
 * static handle holds the current cursor: SetCursor swaps it, and GetCursor clears it once its
 * icon no longer resolves.
 */
#include "gdi/icon.h"

#include <algorithm>
#include <utility>

#include "gdi/error.h"
#include "gdi/objects.h"
#include "gdi/raster.h"
#include "gdi/syscolors.h"
#include "winerror.h"
#include "winuser_draw.h"

namespace platform::gdi {

// shared and system_id are not copied, so a copy of a shared or system icon can be destroyed. If
// any image copy fails, the result is null.
std::unique_ptr<IconObject> IconObject::clone() const {
  auto copy = std::make_unique<IconObject>();
  copy->is_icon = is_icon;
  copy->hotspot = hotspot;
  copy->resource_module = resource_module;
  copy->resource_name = resource_name;
  if (colour) copy->colour = colour->clone_plain();
  if (mask) copy->mask = mask->clone_plain();
  if ((colour && !copy->colour) || (mask && !copy->mask)) return nullptr;
  return copy;
}

HandleTable<IconObject>& icon_table() {
  static HandleTable<IconObject> table(HandleKind::Icon);
  return table;
}

IconObject* find_icon(HICON h) { return icon_table().get(handle_value(h)); }

HICON add_icon(std::unique_ptr<IconObject> icon) {
  // An icon without a mask is refused with no error set; ERROR_NOT_ENOUGH_MEMORY is set only when
  // the table gives no handle.
  if (!icon || !icon->mask) return nullptr;
  HICON h = to_handle<HICON>(icon_table().add(std::move(icon)));
  if (!h) set_error(ERROR_NOT_ENOUGH_MEMORY);
  return h;
}

std::unique_ptr<IconObject> make_icon(std::unique_ptr<Image> colour, std::unique_ptr<Image> mask, bool is_icon,
                                      POINT hotspot) {
  if (!mask) return nullptr;
  auto icon = std::make_unique<IconObject>();
  icon->is_icon = is_icon;
  icon->hotspot = hotspot;
  icon->colour = std::move(colour);
  icon->mask = std::move(mask);
  return icon;
}

// Each output pixel covers the source range [x0, x1) x [y0, y1), computed in 64 bits so the
// products cannot overflow. Shrinking 32 to 16 gives output x 3 the source pixels 6 and 7.
// Enlarging 16 to 32 gives x 3 source pixel 1 alone, which is a nearest-neighbour copy.
std::unique_ptr<Image> resample(const Image& image, int width, int height) {
  if (width == image.width() && height == image.height()) return image.clone_plain();
  std::unique_ptr<Image> out = Image::create(width, height, image.mono());
  if (!out) return nullptr;
  const PixelView &src = image.view(), &dst = out->view();
  bool alpha = image.has_alpha();
  for (int y = 0; y < height; ++y) {
    int y0 = int(int64_t(y) * image.height() / height);
    int y1 = std::max(y0 + 1, int(int64_t(y + 1) * image.height() / height));
    for (int x = 0; x < width; ++x) {
      int x0 = int(int64_t(x) * image.width() / width);
      int x1 = std::max(x0 + 1, int(int64_t(x + 1) * image.width() / width));
      // Monochrome images and single-pixel source areas are copied without averaging.
      if (image.mono() || (x1 - x0 == 1 && y1 - y0 == 1)) {
        dst.put_raw(x, y, src.get(x0, y0));
        continue;
      }
      uint64_t r = 0, g = 0, b = 0, a = 0, weight = 0, n = 0;
      for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx) {
          Pixel p = src.get(xx, yy);
          // With alpha, each colour is weighted by its alpha so transparent pixels do not tint the
          // average, while alpha itself is a plain mean. If every pixel is transparent, the colour
          // stays 0.
          uint64_t w = alpha ? (p >> 24) : 1;
          r += ((p >> 16) & 0xFF) * w;
          g += ((p >> 8) & 0xFF) * w;
          b += (p & 0xFF) * w;
          a += p >> 24;
          weight += w;
          ++n;
        }
      Pixel v = 0;
      if (weight) v = Pixel((r / weight) << 16) | Pixel((g / weight) << 8) | Pixel(b / weight);
      if (alpha) v |= Pixel(a / n) << 24;
      dst.put_raw(x, y, v);
    }
  }
  return out;
}

void draw_icon(const Target& t, const IconObject& icon, int x, int y, int cx, int cy, UINT flags) {
  // The call returns unless at least one of DI_MASK and DI_IMAGE is set in flags.
  if (!t.ok() || cx <= 0 || cy <= 0 || !(flags & DI_NORMAL)) return;
  std::unique_ptr<Image> mask;
  std::unique_ptr<Image> colour;
  std::unique_ptr<Image> xor_part;
  int w = icon.width(), h = icon.height();
  if (icon.colour) {
    mask = resample(*icon.mask, cx, cy);
    colour = resample(*icon.colour, cx, cy);
  } else {
    // Split the double-height monochrome mask into its AND and XOR halves.
    auto top = Image::create(w, h, true), bottom = Image::create(w, h, true);
    if (!top || !bottom) return;
    for (int yy = 0; yy < h; ++yy)
      for (int xx = 0; xx < w; ++xx) {
        top->view().put_raw(xx, yy, icon.mask->view().get(xx, yy));
        bottom->view().put_raw(xx, yy, icon.mask->view().get(xx, yy + h));
      }
    mask = resample(*top, cx, cy);
    xor_part = resample(*bottom, cx, cy);
  }
  if (!mask || (icon.colour && !colour) || (!icon.colour && !xor_part)) return;
  // Alpha blending replaces the mask and XOR steps only when the colour image has alpha and both
  // DI_MASK and DI_IMAGE are requested.
  bool alpha = colour && colour->has_alpha();
  const PixelView& dv = t.view();
  RECT area = rect_intersection(RECT{x, y, x + cx, y + cy}, t.clip().box());
  for (const RECT& c : t.clip().rects()) {
    RECT r = rect_intersection(c, area);
    for (LONG yy = r.top; yy < r.bottom; ++yy)
      for (LONG xx = r.left; xx < r.right; ++xx) {
        int sx = int(xx - x), sy = int(yy - y);
        Pixel d = dv.get(int(xx), int(yy));
        Pixel image = colour ? colour->view().get(sx, sy) : xor_part->view().get(sx, sy);
        if (alpha && (flags & DI_NORMAL) == DI_NORMAL) {
          unsigned a = image >> 24;
          auto mix = [&](int shift) {
            // Per channel the result is (image * a + dest * (255 - a)) / 255: with a = 128, image
            // 255 over dest 0 gives 128. The written pixel has no alpha bits.
            return Pixel(((((image >> shift) & 0xFF) * a) + (((d >> shift) & 0xFF) * (255 - a))) / 255) << shift;
          };
          dv.put(int(xx), int(yy), mix(16) | mix(8) | mix(0));
          continue;
        }
        // A mask pixel with any colour bit set counts as white, which keeps the destination;
        // otherwise it counts as black, which clears it.
        Pixel m = (mask->view().get(sx, sy) & kColourBits) ? kWhite : kBlack;
        Pixel result = d;
        if (flags & DI_MASK) result &= m;
        // DI_IMAGE alone copies the image. With both flags, the destination is ANDed with the mask
        // and then XORed with the image, so white mask under black image leaves it unchanged.
        if ((flags & DI_NORMAL) == DI_IMAGE) result = image;
        else if (flags & DI_IMAGE) result ^= image;
        dv.put(int(xx), int(yy), result & kColourBits);
      }
  }
}

}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

namespace {

HCURSOR& current_cursor() {
  static HCURSOR cursor = nullptr;
  return cursor;
}

std::unique_ptr<Image> mono_copy(const Image& image) {
  std::unique_ptr<Image> out = Image::create(image.width(), image.height(), true);
  if (!out) return nullptr;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) out->view().put_raw(x, y, image.view().get(x, y) & kColourBits);
  return out;
}

}  // namespace

HICON CreateIconIndirect(PICONINFO piconinfo) {
  if (!piconinfo) {
    set_error(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Bitmap* mask = find_bitmap(piconinfo->hbmMask);
  // hbmColor may be null for a monochrome icon, but a non-null handle that does not resolve is an
  // invalid parameter.
  Bitmap* colour = piconinfo->hbmColor ? find_bitmap(piconinfo->hbmColor) : nullptr;
  if (!mask || !mask->image || (piconinfo->hbmColor && (!colour || !colour->image))) {
    set_error(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::unique_ptr<Image> mask_image = mono_copy(*mask->image);
  std::unique_ptr<Image> colour_image;
  if (colour) {
    colour_image = colour->image->clone_plain();
    // A mask of a different size is resampled to the colour image. Without a colour image the mask
    // keeps its double height, and h is taken as half of it.
    if (colour_image && mask_image &&
        (mask_image->width() != colour_image->width() || mask_image->height() != colour_image->height()))
      mask_image = resample(*mask_image, colour_image->width(), colour_image->height());
  }
  if (!mask_image || (colour && !colour_image)) {
    set_error(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  int w = mask_image->width(), h = colour_image ? colour_image->height() : mask_image->height() / 2;
  // Icons always get their centre as the hotspot, e.g. (16, 16) for 32 x 32; only cursors use the
  // given hotspot.
  POINT hotspot = piconinfo->fIcon ? POINT{w / 2, h / 2} : POINT{LONG(piconinfo->xHotspot), LONG(piconinfo->yHotspot)};
  return add_icon(make_icon(std::move(colour_image), std::move(mask_image), piconinfo->fIcon != 0, hotspot));
}

BOOL GetIconInfo(HICON hIcon, PICONINFO piconinfo) {
  IconObject* icon = find_icon(hIcon);
  if (!icon || !piconinfo) {
    set_error(ERROR_INVALID_CURSOR_HANDLE);
    return FALSE;
  }
  // The caller gets copies and deletes them.
  HBITMAP mask = add_bitmap(icon->mask->clone_plain());
  HBITMAP colour = icon->colour ? add_bitmap(icon->colour->clone_plain()) : nullptr;
  // If only one bitmap could be made, it is deleted before failing, so no handle is left behind.
  if (!mask || (icon->colour && !colour)) {
    if (mask) DeleteObject(mask);
    if (colour) DeleteObject(colour);
    set_error(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  piconinfo->fIcon = icon->is_icon;
  piconinfo->xHotspot = DWORD(icon->hotspot.x);
  piconinfo->yHotspot = DWORD(icon->hotspot.y);
  piconinfo->hbmMask = mask;
  piconinfo->hbmColor = colour;
  return TRUE;
}

BOOL DestroyIcon(HICON hIcon) {
  IconObject* icon = find_icon(hIcon);
  if (!icon) {
    set_error(ERROR_INVALID_CURSOR_HANDLE);
    return FALSE;
  }
  // Shared icons are reported as destroyed but stay in the table.
  if (icon->shared) return TRUE;  // shared and system images live as long as the process
  // Clearing the current cursor first means GetCursor never returns this handle after it is
  // removed.
  if (current_cursor() == hIcon) current_cursor() = nullptr;
  icon_table().remove(handle_value(hIcon));
  return TRUE;
}

BOOL DestroyCursor(HCURSOR hCursor) { return DestroyIcon(hCursor); }

HICON CopyIcon(HICON hIcon) {
  IconObject* icon = find_icon(hIcon);
  if (!icon) {
    set_error(ERROR_INVALID_CURSOR_HANDLE);
    return nullptr;
  }
  return add_icon(icon->clone());
}

BOOL DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth, UINT istepIfAniCur,
                HBRUSH hbrFlickerFreeDraw, UINT diFlags) {
  Dc* dc = find_dc(hdc);
  IconObject* icon = find_icon(hIcon);
  if (!dc || !icon) {
    set_error(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (cxWidth <= 0)
    cxWidth = (diFlags & DI_DEFAULTSIZE) ? GetSystemMetrics(icon->is_icon ? SM_CXICON : SM_CXCURSOR) : icon->width();
  if (cyWidth <= 0)
    cyWidth = (diFlags & DI_DEFAULTSIZE) ? GetSystemMetrics(icon->is_icon ? SM_CYICON : SM_CYCURSOR) : icon->height();
  // Flags with neither DI_MASK nor DI_IMAGE are treated as DI_NORMAL, so DrawIconEx always draws,
  // unlike draw_icon called directly.
  if (!(diFlags & DI_NORMAL)) diFlags |= DI_NORMAL;
  Target t(*dc);
  POINT p = t.to_surface(xLeft, yTop);
  // A brush handle that resolve_brush cannot find is skipped without an error, and the icon is
  // drawn anyway.
  if (Brush* brush = hbrFlickerFreeDraw ? resolve_brush(hbrFlickerFreeDraw) : nullptr) {
    // The background goes down first; drawing straight onto the target gives the same pixels.
    paint_rect(t, RECT{p.x, p.y, p.x + cxWidth, p.y + cyWidth}, BrushPaint(*dc, brush, t), 0xF0);
  }
  draw_icon(t, *icon, p.x, p.y, cxWidth, cyWidth, diFlags);
  return TRUE;
}

BOOL DrawIcon(HDC hDC, int X, int Y, HICON hIcon) {
  // Both sizes are 0 and DI_DEFAULTSIZE is set, so DrawIcon always draws at the system icon or
  // cursor size.
  return DrawIconEx(hDC, X, Y, hIcon, 0, 0, 0, nullptr, DI_NORMAL | DI_COMPAT | DI_DEFAULTSIZE);
}

HCURSOR SetCursor(HCURSOR hCursor) {
  // A null handle is accepted and clears the cursor. The previous handle is returned whether or
  // not it still resolves.
  if (hCursor && !find_icon(hCursor)) {
    set_error(ERROR_INVALID_CURSOR_HANDLE);
    return nullptr;
  }
  return std::exchange(current_cursor(), hCursor);
}

HCURSOR GetCursor(void) {
  // A cursor whose icon has gone from the table is forgotten here, so a dead handle is never
  // returned.
  if (current_cursor() && !find_icon(current_cursor())) current_cursor() = nullptr;
  return current_cursor();
}
