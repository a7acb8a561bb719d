// Bitmaps: device-dependent (32-bit colour or monochrome) and DIB sections, and the transfer of
// their bits in device-independent and device-dependent layouts.
#include <algorithm>
#include <cstring>

#include "gdi/bitmap.h"
#include "gdi/bitmap_convert.h"
#include "gdi/dc.h"
#include "gdi/error.h"
#include "winerror.h"

namespace platform::gdi {

// Device-dependent rows pad to 16 bits, so their byte count is always even. Example: width 3 at 1
// bit gives (3+15)/16*2 = 2 bytes, and width 3 at 24 bits gives (72+15)/16*2 = 10 bytes.
size_t ddb_row_bytes(int width, int bits_pixel) { return ((size_t(width) * size_t(bits_pixel) + 15) / 16) * 2; }

// Describes the bitmap's bits as top-down rows at its bits_pixel. GetBitmapBits and SetBitmapBits
// pass this layout to the DIB encoder and decoder.
DibFormat ddb_format(const Bitmap& b) {
  DibFormat f;
  f.width = b.image->width();
  f.height = b.image->height();
  f.top_down = true;
  f.bits_pixel = b.bits_pixel;
  f.row_bytes = ddb_row_bytes(f.width, f.bits_pixel);
  f.image_bytes = f.row_bytes * size_t(f.height);
  return f;
}

// A negative biHeight means top-down rows. The stored header gets biSize forced to the plain
// header size and biSizeImage taken from the image. *bits points into the image, which the bitmap
// object owns once add_object takes it.
HBITMAP create_dib_section(const BITMAPINFOHEADER& h, void** bits) {
  bool top_down = h.biHeight < 0;
  int height = top_down ? -h.biHeight : h.biHeight;
  std::unique_ptr<Image> image = Image::create_dib(h.biWidth, height, h.biBitCount, top_down);
  if (!image) return nullptr;
  auto bitmap = std::make_unique<Bitmap>();
  bitmap->dib_section = true;
  bitmap->bits_pixel = h.biBitCount;
  bitmap->dib = h;
  bitmap->dib.biSize = sizeof(BITMAPINFOHEADER);
  bitmap->dib.biSizeImage = DWORD(image->size_bytes());
  if (bits) *bits = image->bits();
  bitmap->image = std::move(image);
  return static_cast<HBITMAP>(add_object(std::move(bitmap)));
}

}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

namespace {

// False for an unknown DC, for a DC with no bitmap selected, or for a colour bitmap.
bool mono_dc(HDC hdc) {
  Dc* dc = find_dc(hdc);
  if (!dc) return false;
  Bitmap* b = dc_bitmap(*dc);
  return b && b->image && b->image->mono();
}

}  // namespace

// A zero width or height returns the stock bitmap without setting an error. Depths of 0 and 1 make
// a monochrome image; every other depth up to 32 makes a colour image.
HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits) {
  if (nWidth < 0 || nHeight < 0 || nPlanes != 1 || nBitCount > 32) {
    set_error(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (nWidth == 0 || nHeight == 0) return stock_bitmap();
  bool mono = nBitCount <= 1;
  std::unique_ptr<Image> image = Image::create(nWidth, nHeight, mono);
  if (!image) {
    set_error(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  HBITMAP hbm = add_bitmap(std::move(image));
  if (hbm && lpBits) {
    Bitmap* b = find_bitmap(hbm);
    int bpp = mono ? 1 : int(nBitCount);
    // Depths outside the listed set, such as 2 or 15, are read as 32-bit rows.
    switch (bpp) {
      case 1:
      case 4:
      case 8:
      case 16:
      case 24:
      case 32: break;
      default: bpp = 32; break;
    }
    // The bits come in the device-dependent layout of the requested depth.
    b->bits_pixel = bpp;
    SetBitmapBits(hbm, DWORD(ddb_row_bytes(nWidth, bpp) * size_t(nHeight)), lpBits);
    // bits_pixel is set to the caller's depth only for the SetBitmapBits call, whose ddb_format
    // reads it. It is then reset to the image's real depth so later queries report 1 or 32.
    // Example: 8 bits at width 5 reads 6-byte rows.
    b->bits_pixel = mono ? 1 : 32;
  }
  return hbm;
}

HBITMAP CreateBitmapIndirect(const BITMAP* pbm) {
  if (!pbm) return nullptr;
  return CreateBitmap(pbm->bmWidth, pbm->bmHeight, pbm->bmPlanes, pbm->bmBitsPixel, pbm->bmBits);
}

// The depth follows the bitmap selected into the DC: monochrome when that one is, colour
// otherwise.
HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
  if (!find_dc(hdc)) {
    set_error(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (cx < 0 || cy < 0) {
    set_error(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (cx == 0 || cy == 0) return stock_bitmap();
  std::unique_ptr<Image> image = Image::create(cx, cy, mono_dc(hdc));
  if (!image) {
    set_error(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return add_bitmap(std::move(image));
}

// *ppvBits is cleared first, so it is null on every failure. A BI_BITFIELDS header is accepted
// only when its masks are the plain 8-8-8 red, green and blue layout, and any section handle is
// refused.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection, DWORD offset) {
  if (ppvBits) *ppvBits = nullptr;
  DibFormat f;
  // Only 24 and 32 bits are made, so a colour table is never read.
  if (!pbmi || hSection || (pbmi->bmiHeader.biBitCount != 24 && pbmi->bmiHeader.biBitCount != 32) ||
      !parse_dib_header(reinterpret_cast<const uint8_t*>(pbmi), SIZE_MAX, f, usage) ||
      (f.bits_pixel != 24 && f.bits_pixel != 32) ||
      (f.compression == BI_BITFIELDS && (f.masks[0] != 0xFF0000 || f.masks[1] != 0xFF00 || f.masks[2] != 0xFF))) {
    set_error(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HBITMAP hbm = create_dib_section(pbmi->bmiHeader, ppvBits);
  if (!hbm) set_error(ERROR_NOT_ENOUGH_MEMORY);
  return hbm;
}

// The bitmap matches the DC rather than the header's depth, and its height is made positive. Bits
// are copied only with CBM_INIT and both pointers given.
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* pbmih, DWORD flInit, const void* pjBits, const BITMAPINFO* pbmi,
                       UINT iUsage) {
  if (!pbmih || !find_dc(hdc)) return nullptr;
  int height = pbmih->biHeight < 0 ? -pbmih->biHeight : pbmih->biHeight;
  HBITMAP hbm = CreateCompatibleBitmap(hdc, pbmih->biWidth, height);
  if (hbm && (flInit & CBM_INIT) && pjBits && pbmi) SetDIBits(hdc, hbm, 0, UINT(height), pjBits, pbmi, iUsage);
  return hbm;
}

int GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi, UINT usage) {
  Bitmap* b = find_bitmap(hbm);
  if (!b || !b->image || !lpbmi || !find_dc(hdc)) return 0;
  BITMAPINFOHEADER& h = lpbmi->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  // Query mode: with no buffer and biBitCount 0, only the header is filled in.
  if (!lpvBits && h.biBitCount == 0) {
    h.biWidth = b->image->width();
    // A negative height is reported only for top-down DIB sections.
    h.biHeight = b->dib_section && b->image->top_down() ? -b->image->height() : b->image->height();
    h.biPlanes = 1;
    h.biBitCount = WORD(b->bits_pixel);
    h.biCompression = BI_RGB;
    // Sizes here use 32-bit-padded DIB rows: width 3 at 32 bits is 12 bytes per row.
    h.biSizeImage = DWORD(((size_t(h.biWidth) * h.biBitCount + 31) / 32) * 4 * size_t(b->image->height()));
    h.biClrUsed = 0;
    h.biClrImportant = 0;
    return 1;
  }
  DibFormat f;
  // The parse needs biClrUsed zeroed, so the caller's header is saved and restored around it.
  // Afterwards only biSizeImage changes.
  BITMAPINFOHEADER saved = h;
  h.biClrUsed = 0;  // an output palette: its size follows from the depth
  bool parsed = parse_dib_header(reinterpret_cast<const uint8_t*>(lpbmi), SIZE_MAX, f, usage, false);
  h = saved;
  if (!parsed || f.compression != BI_RGB) return 0;
  h.biSizeImage = DWORD(f.image_bytes);
  RGBQUAD* palette = f.bits_pixel <= 8 ? lpbmi->bmiColors : nullptr;
  if (!lpvBits) {
    if (palette) {
      std::vector<Pixel> pal = standard_palette(f.bits_pixel);
      // A monochrome bitmap read at 1 bit reports black and white rather than the standard
      // palette.
      if (b->image->mono() && f.bits_pixel == 1) pal = {kBlack, kWhite};
      for (size_t i = 0; i < pal.size(); ++i)
        palette[i] = RGBQUAD{BYTE(pal[i]), BYTE(pal[i] >> 8), BYTE(pal[i] >> 16), 0};
    }
    // With no buffer, the result is the number of lines a copy would give, clamped to the height.
    return int(std::min<UINT>(cLines, UINT(f.height)));
  }
  // start and cLines are clamped so they fit an int.
  return encode_dib_rows(*b->image, f, int(std::min<UINT>(start, 0x7FFFFFFF)), int(std::min<UINT>(cLines, 0x7FFFFFFF)),
                         static_cast<uint8_t*>(lpvBits), palette);
}

int SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, const void* lpBits, const BITMAPINFO* lpbmi,
              UINT ColorUse) {
  Bitmap* b = find_bitmap(hbm);
  if (!b || !b->image || !lpbmi || !lpBits) return 0;
  DibFormat f;
  if (!parse_dib_header(reinterpret_cast<const uint8_t*>(lpbmi), SIZE_MAX, f, ColorUse)) return 0;
  // A start at or past the height copies nothing and returns 0.
  if (start >= UINT(f.height)) return 0;
  int lines = int(std::min<UINT>(cLines, UINT(f.height) - start));
  int full_height = f.height;
  f.height = lines;
  f.image_bytes = f.row_bytes * size_t(lines);
  std::unique_ptr<Image> part = decode_dib(f, static_cast<const uint8_t*>(lpBits), f.image_bytes);
  if (!part) return 0;
  // For bottom-up rows, start counts from the bottom. Example: height 10, start 2, 3 lines gives a
  // top of 10-2-3 = 5, so image rows 5 to 7 are written.
  int top = f.top_down ? int(start) : full_height - int(start) - lines;
  const PixelView &dst = b->image->view(), &src = part->view();
  for (int y = 0; y < lines; ++y) {
    int ty = top + y;
    if (ty < 0 || ty >= dst.height) continue;
    // Rows and columns that fall outside the destination are skipped, but they still count in the
    // returned line total.
    for (int x = 0; x < src.width && x < dst.width; ++x) dst.put_raw(x, ty, src.get(x, y));
  }
  return lines;
}

LONG GetBitmapBits(HBITMAP hbit, LONG cb, LPVOID lpvBits) {
  Bitmap* b = find_bitmap(hbit);
  if (!b || !b->image || cb < 0) return 0;
  DibFormat f = ddb_format(*b);
  // With no buffer, the full byte size is returned.
  if (!lpvBits) return LONG(f.image_bytes);
  // Only whole rows are copied. Example: cb 10 with 4-byte rows copies 2 rows and returns 8.
  size_t rows = std::min<size_t>(size_t(f.height), size_t(cb) / f.row_bytes);
  if (rows == 0) return 0;
  encode_dib_rows(*b->image, f, 0, int(rows), static_cast<uint8_t*>(lpvBits), nullptr);
  return LONG(rows * f.row_bytes);
}

LONG SetBitmapBits(HBITMAP hbm, DWORD cb, const void* pvBits) {
  Bitmap* b = find_bitmap(hbm);
  if (!b || !b->image || !pvBits) return 0;
  DibFormat f = ddb_format(*b);
  // Depths up to 8 decode through black and white for a monochrome image, or through the standard
  // palette otherwise. 16 bits is read as 5-5-5.
  if (f.bits_pixel <= 8) {
    f.palette = b->image->mono() ? std::vector<Pixel>{kBlack, kWhite} : standard_palette(f.bits_pixel);
  } else if (f.bits_pixel == 16) {
    f.masks[0] = 0x7C00;
    f.masks[1] = 0x03E0;
    f.masks[2] = 0x001F;
  }
  // Only whole rows from the top are written, and the bytes taken are returned.
  size_t rows = std::min<size_t>(size_t(f.height), size_t(cb) / f.row_bytes);
  if (rows == 0) return 0;
  f.height = int(rows);
  f.image_bytes = rows * f.row_bytes;
  std::unique_ptr<Image> part = decode_dib(f, static_cast<const uint8_t*>(pvBits), f.image_bytes);
  if (!part) return 0;
  const PixelView &dst = b->image->view(), &src = part->view();
  for (int y = 0; y < int(rows); ++y)
    for (int x = 0; x < dst.width; ++x) dst.put_raw(x, y, src.get(x, y));
  return LONG(f.image_bytes);
}

BOOL GetBitmapDimensionEx(HBITMAP hbit, LPSIZE lpsize) {
  Bitmap* b = find_bitmap(hbit);
  if (!b || !lpsize) return FALSE;
  *lpsize = b->dimension;
  return TRUE;
}
