// Pixels as the graphics layer stores them, views over pixel memory, and the exact bitwise
// raster operations. Every drawing operation ends in these per-pixel writes, so results are the
// same on any surface, monochrome bitmaps included.
#pragma once

#include <cstddef>
#include <cstdint>

#include "wintypes.h"

namespace platform::gdi {

// A pixel as a little-endian 32-bit word of the bytes B, G, R, A: 0xAARRGGBB.
using Pixel = uint32_t;

constexpr Pixel kBlack = 0x000000;
constexpr Pixel kWhite = 0xFFFFFF;
constexpr Pixel kColourBits = 0xFFFFFF;

constexpr Pixel pixel_from_colorref(COLORREF c) { return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu); }
constexpr COLORREF colorref_from_pixel(Pixel p) { return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16); }
// The nearest of black and white, as a monochrome surface stores a colour.
constexpr Pixel mono_of(Pixel p) {
  unsigned sum = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
  return sum > 384 ? kWhite : kBlack;
}

enum class PixelFormat { Xrgb32, Bgr24 };

// A view over pixel memory. Rows may run upwards in memory (negative stride) for bottom-up
// device-independent bitmaps.
struct PixelView {
  uint8_t* row0 = nullptr;  // the top row
  ptrdiff_t stride = 0;     // bytes from one row to the one below it
  int width = 0;
  int height = 0;
  PixelFormat format = PixelFormat::Xrgb32;
  bool mono = false;  // a monochrome surface: only black and white are ever stored

  bool valid() const { return row0 != nullptr && width > 0 && height > 0; }

  Pixel get(int x, int y) const {
    const uint8_t* p = row0 + y * stride;
    if (format == PixelFormat::Xrgb32) {
      Pixel v;
      __builtin_memcpy(&v, p + x * 4, 4);
      return v;
    }
    p += x * 3;
    return Pixel(p[0]) | (Pixel(p[1]) << 8) | (Pixel(p[2]) << 16);
  }
  // Stores all 32 bits where the format has them (blits between 32-bit surfaces keep alpha).
  void put_raw(int x, int y, Pixel v) const {
    if (mono) v = mono_of(v);
    uint8_t* p = row0 + y * stride;
    if (format == PixelFormat::Xrgb32) {
      __builtin_memcpy(p + x * 4, &v, 4);
      return;
    }
    p += x * 3;
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
  }
  // Stores a colour as drawing does: the alpha byte becomes 0.
  void put(int x, int y, Pixel v) const { put_raw(x, y, v & kColourBits); }
};

// Ternary raster operation: bit i of `rop` is the result for pattern, source and destination
// bits (i & 4, i & 2, i & 1). Evaluated on all 32 bits at once.
inline uint32_t rop3(uint8_t rop, uint32_t p, uint32_t s, uint32_t d) {
  switch (rop) {  // the common ones without the general loop
    case 0xCC: return s;
    case 0xF0: return p;
    case 0xAA: return d;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x66: return s ^ d;
    case 0x5A: return p ^ d;
    case 0x55: return ~d;
    case 0x33: return ~s;
    case 0x00: return 0;
    case 0xFF: return ~0u;
    default: break;
  }
  uint32_t r = 0;
  for (int i = 0; i < 8; ++i)
    if (rop & (1 << i)) r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  return r;
}

// The ternary code of a binary (pen) operation R2_*: result bits for pen and destination.
inline uint8_t rop3_of_rop2(int rop2) {
  unsigned table = unsigned(rop2 - 1) & 0xF;  // bit (p * 2 + d)
  uint8_t r = 0;
  for (int i = 0; i < 8; ++i) {
    int pd = ((i >> 2) & 1) * 2 + (i & 1);
    if (table & (1u << pd)) r |= uint8_t(1 << i);
  }
  return r;
}

// Whether a ternary operation reads the source, the pattern or the destination.
inline bool rop_uses_source(uint8_t rop) { return ((rop >> 2) & 0x33) != (rop & 0x33); }
inline bool rop_uses_pattern(uint8_t rop) { return ((rop >> 4) & 0x0F) != (rop & 0x0F); }
inline bool rop_uses_dest(uint8_t rop) { return ((rop >> 1) & 0x55) != (rop & 0x55); }

}  // namespace platform::gdi
