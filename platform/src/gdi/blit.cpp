/*
 * Implements the raster transfers. blit is the shared engine: it turns signed extents into Axis
 * ranges and clips to the destination. It then samples every source pixel it needs into a buffer
 * before writing anything, and applies the ternary rop per pixel, using the DC's brush as the
 * pattern. An optional mask chooses between the two codes. PatBlt, BitBlt, StretchBlt, MaskBlt,
 * StretchDIBits and SetDIBitsToDevice resolve handles and call blit. AlphaBlend and TransparentBlt
 * run their own nearest-sample loops with the same read-then-write order.
 */
#include "gdi/blit.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "gdi/bitmap_convert.h"
#include "gdi/raster.h"

namespace platform::gdi {

namespace {

// One dimension of a transfer after a signed extent has been normalised to a positive length.
struct Axis {
  int start;  // normalised start (surface pixels)
  int length;
  bool mirrored;
};

// A rectangle given by origin and signed extent, as the blit functions take it.
Axis axis(int origin, int extent) {
  // Origin 10 with extent -4 gives start 6, length 4, mirrored.
  if (extent < 0) return Axis{origin + extent, -extent, true};
  return Axis{origin, extent, false};
}

// The source pixels [first, last) that destination column or row i samples.
void source_span(const Axis& dst, const Axis& src, int i, int& first, int& last) {
  // When exactly one side is mirrored, index i samples from the far end. The span is proportional:
  // shrinking 10 to 4 at k=1 gives [2, 5). Growing 2 to 4 at k=0 gives [0, 0), which is forced to
  // [0, 1) so every pixel samples something.
  int k = dst.mirrored != src.mirrored ? dst.length - 1 - i : i;
  first = src.start + int(int64_t(k) * src.length / dst.length);
  last = src.start + int((int64_t(k) + 1) * src.length / dst.length);
  if (last <= first) last = first + 1;
}

}  // namespace

// Copies the view and the DC's logical-to-surface offset. The source DC's background colour is
// kept for colour-to-mono conversion.
BlitSource blit_source(Dc& dc, const Target& t) {
  BlitSource s;
  s.view = t.view();
  s.dx = t.dx();
  s.dy = t.dy();
  s.bk_color = dc.at.bk_color;
  return s;
}

bool blit(Dc& dst, int x, int y, int w, int h, const BlitSource* src, int sx, int sy, int sw, int sh, DWORD rop,
          const PixelView* mask, int mask_x, int mask_y) {
  // Bits 16..23 hold the foreground ternary code and bits 24..31 the mask's background code.
  // Without a mask, both use the foreground code.
  uint8_t fore = uint8_t(rop >> 16), back = uint8_t(rop >> 24);
  if (!mask) back = fore;
  bool needs_source = rop_uses_source(fore) || rop_uses_source(back);
  // Fails only when a source is needed but missing. Empty or fully clipped transfers still return
  // true.
  if (needs_source && (!src || !src->view.valid())) return false;
  Target t(dst);
  if (!t.ok()) return true;
  if (w == 0 || h == 0) return true;
  POINT d0 = t.to_surface(x, y);
  Axis ax = axis(d0.x, w), ay = axis(d0.y, h);
  Axis sxa{0, 0, false}, sya{0, 0, false};
  if (needs_source) {
    if (sw == 0 || sh == 0) return true;
    sxa = axis(sx + src->dx, sw);
    sya = axis(sy + src->dy, sh);
  }
  // area is in surface pixels, within the clip's bounding box. It indexes both buffers as aw by
  // ah.
  RECT area = rect_intersection(RECT{ax.start, ay.start, ax.start + ax.length, ay.start + ay.length}, t.clip().box());
  if (rect_empty(area)) return true;

  BrushPaint brush(dst, dc_brush(dst), t);
  bool uses_pattern = rop_uses_pattern(fore) || rop_uses_pattern(back);
  const PixelView& dv = t.view();
  bool src_mono = needs_source && src->view.mono;
  bool converting = needs_source && src_mono != dv.mono;
  Pixel text = pixel_from_colorref(dst.at.text_color), bk = pixel_from_colorref(dst.at.bk_color);
  Pixel src_bk = needs_source ? pixel_from_colorref(src->bk_color) : 0;
  int mode = dst.at.stretch_mode;
  bool stretched = needs_source && (sxa.length != ax.length || sya.length != ay.length);

  // Read every source pixel first, so a transfer within one surface sees the old pixels.
  int aw = area.right - area.left, ah = area.bottom - area.top;
  std::vector<Pixel> source;
  std::vector<uint8_t> present;
  if (needs_source) {
    source.resize(size_t(aw) * size_t(ah));
    present.resize(size_t(aw) * size_t(ah));
    const PixelView& sv = src->view;
    for (int j = 0; j < ah; ++j) {
      int y0, y1;
      source_span(ay, sya, area.top + j - ay.start, y0, y1);
      // Without stretching, or in COLORONCOLOR mode, each destination pixel takes the first pixel
      // of its span. Otherwise the whole span is combined.
      if (!stretched || mode == COLORONCOLOR) y1 = y0 + 1;
      for (int i = 0; i < aw; ++i) {
        int x0, x1;
        source_span(ax, sxa, area.left + i - ax.start, x0, x1);
        if (!stretched || mode == COLORONCOLOR) x1 = x0 + 1;
        bool any = false;
        Pixel acc = 0;
        uint64_t sum_r = 0, sum_g = 0, sum_b = 0, n = 0;
        for (int yy = std::max(y0, 0); yy < std::min(y1, sv.height); ++yy)
          for (int xx = std::max(x0, 0); xx < std::min(x1, sv.width); ++xx) {
            Pixel p = sv.get(xx, yy);
            // BLACKONWHITE ANDs the pixels and WHITEONBLACK ORs them. HALFTONE averages per
            // channel over more than one pixel. Other modes keep the first pixel.
            if (!any) acc = p;
            else if (mode == BLACKONWHITE) acc &= p;
            else if (mode == WHITEONBLACK) acc |= p;
            sum_r += (p >> 16) & 0xFF;
            sum_g += (p >> 8) & 0xFF;
            sum_b += p & 0xFF;
            ++n;
            any = true;
          }
        // Spans lying wholly outside the source surface leave present at 0, and those destination
        // pixels are skipped when writing.
        if (!any) continue;
        if (mode == HALFTONE && n > 1) acc = Pixel((sum_r / n) << 16) | Pixel((sum_g / n) << 8) | Pixel(sum_b / n);
        if (converting) {
          // Mono to colour: set bits become the destination's background and clear bits its text
          // colour. Colour to mono: pixels equal to the source's background become white, all
          // others black.
          if (src_mono) acc = (acc & kColourBits) ? bk : text;
          else acc = (acc & kColourBits) == src_bk ? kWhite : kBlack;
        }
        source[size_t(j) * size_t(aw) + size_t(i)] = acc;
        present[size_t(j) * size_t(aw) + size_t(i)] = 1;
      }
    }
  }

  // put_raw keeps the result's top byte. This is done only for source-using codes on 32-bit colour
  // targets without conversion, so source alpha carries through.
  bool keep_alpha = needs_source && !converting && !dv.mono && dv.format == PixelFormat::Xrgb32;
  for (const RECT& c : t.clip().rects()) {
    RECT r = rect_intersection(c, area);
    for (LONG yy = r.top; yy < r.bottom; ++yy)
      for (LONG xx = r.left; xx < r.right; ++xx) {
        size_t k = size_t(yy - area.top) * size_t(aw) + size_t(xx - area.left);
        uint8_t code = fore;
        if (mask) {
          // Mask coordinates offset from the unclipped destination start, so clipping does not
          // shift the mask. Mask pixels outside its bounds count as bit 0 and choose `back`.
          int mx = mask_x + int(xx - ax.start), my = mask_y + int(yy - ay.start);
          bool bit = mx >= 0 && my >= 0 && mx < mask->width && my < mask->height && (mask->get(mx, my) & kColourBits);
          code = bit ? fore : back;
        }
        bool pixel_needs_source = rop_uses_source(code);
        if (pixel_needs_source && !present[k]) continue;
        Pixel p = 0;
        // Pattern-using pixels are skipped when the brush yields no colour at that point.
        if (rop_uses_pattern(code) && (!uses_pattern || !brush.at(int(xx), int(yy), p))) continue;
        Pixel s = pixel_needs_source ? source[k] : 0;
        Pixel result = rop3(code, p, s, dv.get(int(xx), int(yy)));
        if (keep_alpha && pixel_needs_source) dv.put_raw(int(xx), int(yy), result);
        else dv.put(int(xx), int(yy), result);
      }
  }
  return true;
}

}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

// Only the foreground code is checked, since PatBlt passes no mask.
BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  Dc* dc = find_dc(hdc);
  if (!dc || rop_uses_source(uint8_t(rop >> 16))) return FALSE;
  return blit(*dc, x, y, w, h, nullptr, 0, 0, 0, 0, rop);
}

BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
  return StretchBlt(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop);
}

BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc, int wSrc,
                int hSrc, DWORD rop) {
  Dc* dst = find_dc(hdcDest);
  if (!dst) return FALSE;
  // Clears these flags before the code bytes are taken from rop.
  rop &= ~(NOMIRRORBITMAP | CAPTUREBLT);
  if (!rop_uses_source(uint8_t(rop >> 16))) return blit(*dst, xDest, yDest, wDest, hDest, nullptr, 0, 0, 0, 0, rop);
  Dc* src = find_dc(hdcSrc);
  if (!src) return FALSE;
  Target st(*src);
  BlitSource source = blit_source(*src, st);
  return blit(*dst, xDest, yDest, wDest, hDest, &source, xSrc, ySrc, wSrc, hSrc, rop);
}

BOOL MaskBlt(HDC hdcDest, int xDest, int yDest, int width, int height, HDC hdcSrc, int xSrc, int ySrc, HBITMAP hbmMask,
             int xMask, int yMask, DWORD rop) {
  Dc* dst = find_dc(hdcDest);
  if (!dst) return FALSE;
  // A given mask must resolve to a monochrome bitmap with an image. Without a source DC, blit gets
  // no source and fails if either code needs one.
  Bitmap* mask = hbmMask ? find_bitmap(hbmMask) : nullptr;
  if (hbmMask && (!mask || !mask->image || !mask->image->mono())) return FALSE;
  Dc* src = hdcSrc ? find_dc(hdcSrc) : nullptr;
  if (!src)
    return blit(*dst, xDest, yDest, width, height, nullptr, 0, 0, 0, 0, rop, mask ? &mask->image->view() : nullptr,
                xMask, yMask);
  Target st(*src);
  BlitSource source = blit_source(*src, st);
  return blit(*dst, xDest, yDest, width, height, &source, xSrc, ySrc, width, height, rop,
              mask ? &mask->image->view() : nullptr, xMask, yMask);
}

int StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc, int SrcWidth,
                  int SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi, UINT iUsage, DWORD rop) {
  Dc* dc = find_dc(hdc);
  if (!dc || !lpBits || !lpbmi) return 0;
  std::unique_ptr<Image> image = image_from_dib(lpbmi, lpBits, SIZE_MAX, iUsage);
  if (!image) return 0;
  BlitSource source;
  source.view = image->view();
  // Source coordinates of a DIB count from its lower-left corner when it is bottom-up.
  int sy = ySrc;
  // A bottom-up DIB counts ySrc from the bottom. With height 100, ySrc 10 and SrcHeight 20, sy =
  // 70 in the top-down image.
  if (lpbmi->bmiHeader.biHeight > 0) sy = image->height() - ySrc - SrcHeight;
  if (!blit(*dc, xDest, yDest, DestWidth, DestHeight, &source, xSrc, sy, SrcWidth, SrcHeight, rop)) return 0;
  // On success returns the image height as the scan-line count.
  return image->height();
}

int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT StartScan, UINT cLines,
                      const void* lpvBits, const BITMAPINFO* lpbmi, UINT ColorUse) {
  Dc* dc = find_dc(hdc);
  if (!dc || !lpvBits || !lpbmi || StartScan != 0) return 0;  // banded transfers are not supported
  std::unique_ptr<Image> image = image_from_dib(lpbmi, lpvBits, SIZE_MAX, ColorUse);
  if (!image) return 0;
  BlitSource source;
  source.view = image->view();
  int sy = ySrc;
  if (lpbmi->bmiHeader.biHeight > 0) sy = image->height() - ySrc - int(h);
  if (!blit(*dc, xDest, yDest, int(w), int(h), &source, xSrc, sy, int(w), int(h), SRCCOPY)) return 0;
  // Returns cLines capped at the image height.
  return int(std::min<UINT>(cLines, UINT(image->height())));
}

BOOL AlphaBlend(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest, HDC hdcSrc, int xoriginSrc,
                int yoriginSrc, int wSrc, int hSrc, BLENDFUNCTION ftn) {
  Dc* dst = find_dc(hdcDest);
  Dc* src = find_dc(hdcSrc);
  // Unlike blit, negative extents are refused here.
  if (!dst || !src || wDest < 0 || hDest < 0 || wSrc < 0 || hSrc < 0 || ftn.BlendOp != AC_SRC_OVER) return FALSE;
  Target st(*src);
  Target dt(*dst);
  if (!st.ok() || !dt.ok() || wDest == 0 || hDest == 0 || wSrc == 0 || hSrc == 0) return TRUE;
  POINT d0 = dt.to_surface(xoriginDest, yoriginDest), s0 = st.to_surface(xoriginSrc, yoriginSrc);
  const PixelView &sv = st.view(), &dv = dt.view();
  RECT area = rect_intersection(RECT{d0.x, d0.y, d0.x + wDest, d0.y + hDest}, dt.clip().box());
  unsigned ca = ftn.SourceConstantAlpha;
  bool per_pixel = (ftn.AlphaFormat & AC_SRC_ALPHA) != 0;
  // Read the source first for transfers within one surface.
  std::vector<std::pair<bool, Pixel>> samples;
  int aw = std::max<LONG>(0, area.right - area.left);
  for (LONG y = area.top; y < area.bottom; ++y)
    for (LONG x = area.left; x < area.right; ++x) {
      // Nearest sample: with wSrc 50 and wDest 100, destination offset 7 reads source offset 3.
      int sx = s0.x + int(int64_t(x - d0.x) * wSrc / wDest), sy = s0.y + int(int64_t(y - d0.y) * hSrc / hDest);
      bool inside = sx >= 0 && sy >= 0 && sx < sv.width && sy < sv.height;
      samples.emplace_back(inside, inside ? sv.get(sx, sy) : 0);
    }
  for (const RECT& c : dt.clip().rects()) {
    RECT r = rect_intersection(c, area);
    for (LONG y = r.top; y < r.bottom; ++y)
      for (LONG x = r.left; x < r.right; ++x) {
        const auto& sample = samples[size_t(y - area.top) * size_t(aw) + size_t(x - area.left)];
        if (!sample.first) continue;
        const Pixel s = sample.second;
        Pixel d = dv.get(int(x), int(y));
        unsigned sa = per_pixel ? (s >> 24) : 255;
        unsigned a = sa * ca / 255;  // the source is premultiplied by its own alpha
        auto mix = [&](int shift) {
          unsigned sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
          // With per-pixel alpha, each source channel is scaled by the constant alpha and the
          // destination keeps a share of (255-a). With ca 255 and sa 128 that is sc + dc*127/255.
          // Otherwise it is a straight blend by ca.
          unsigned v = per_pixel ? (sc * ca / 255 + dc * (255 - a) / 255) : ((sc * ca + dc * (255 - ca)) / 255);
          return Pixel(std::min(v, 255u)) << shift;
        };
        // Only 32-bit targets get an alpha byte: a + d_alpha*(255-a)/255. Other targets get 0.
        Pixel alpha =
            dv.format == PixelFormat::Xrgb32 ? (Pixel(std::min(255u, a + ((d >> 24) * (255 - a)) / 255)) << 24) : 0;
        dv.put_raw(int(x), int(y), mix(16) | mix(8) | mix(0) | alpha);
      }
  }
  return TRUE;
}

BOOL TransparentBlt(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest, HDC hdcSrc, int xoriginSrc,
                    int yoriginSrc, int wSrc, int hSrc, UINT crTransparent) {
  Dc* dst = find_dc(hdcDest);
  Dc* src = find_dc(hdcSrc);
  if (!dst || !src || wDest <= 0 || hDest <= 0 || wSrc <= 0 || hSrc <= 0) return FALSE;
  Target st(*src);
  Target dt(*dst);
  if (!st.ok() || !dt.ok()) return TRUE;
  POINT d0 = dt.to_surface(xoriginDest, yoriginDest), s0 = st.to_surface(xoriginSrc, yoriginSrc);
  const PixelView &sv = st.view(), &dv = dt.view();
  Pixel key = pixel_from_colorref(crTransparent);
  RECT area = rect_intersection(RECT{d0.x, d0.y, d0.x + wDest, d0.y + hDest}, dt.clip().box());
  std::vector<std::pair<bool, Pixel>> samples;
  int aw = std::max<LONG>(0, area.right - area.left);
  for (LONG y = area.top; y < area.bottom; ++y)
    for (LONG x = area.left; x < area.right; ++x) {
      int sx = s0.x + int(int64_t(x - d0.x) * wSrc / wDest), sy = s0.y + int(int64_t(y - d0.y) * hSrc / hDest);
      bool inside = sx >= 0 && sy >= 0 && sx < sv.width && sy < sv.height;
      Pixel p = inside ? sv.get(sx, sy) : 0;
      // A mono source takes the destination DC's colours before keying, so crTransparent is
      // matched against the converted colour.
      if (sv.mono && !dv.mono)
        p = (p & kColourBits) ? pixel_from_colorref(dst->at.bk_color) : pixel_from_colorref(dst->at.text_color);
      // Pixels matching the key, and samples from outside the source, are marked not to be drawn.
      samples.emplace_back(inside && (p & kColourBits) != key, p);
    }
  for (const RECT& c : dt.clip().rects()) {
    RECT r = rect_intersection(c, area);
    for (LONG y = r.top; y < r.bottom; ++y)
      for (LONG x = r.left; x < r.right; ++x) {
        auto [draw, p] = samples[size_t(y - area.top) * size_t(aw) + size_t(x - area.left)];
        if (draw) dv.put(int(x), int(y), p);
      }
  }
  return TRUE;
}
