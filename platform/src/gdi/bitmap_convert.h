// Device-independent bitmap layouts read and written: headers (core, info, V4, V5), palettes,
// 1/4/8/16/24/32 bits per pixel, BI_RGB and BI_BITFIELDS. Every read is checked against the
// number of bytes available, so a hostile header cannot make it read past its data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "gdi/image.h"
#include "wingdi.h"

namespace platform::gdi {

struct DibFormat {
  int width = 0;
  int height = 0;  // always positive
  bool top_down = false;
  int bits_pixel = 0;
  DWORD compression = BI_RGB;
  uint32_t masks[3] = {0, 0, 0};  // red, green, blue for 16 and 32 bits
  std::vector<Pixel> palette;
  size_t header_bytes = 0;  // header plus masks plus palette
  size_t row_bytes = 0;     // padded to 4 bytes
  size_t image_bytes = 0;   // row_bytes * height
  bool png = false;         // BI_PNG: the bits are a PNG stream
};

// Reads a bitmap header with its masks and palette from `data` (`size` bytes available).
// `usage` DIB_PAL_COLORS is refused: there are no logical palettes. Without `read_palette` the
// colour table is neither read nor checked (it is for the caller to fill in).
bool parse_dib_header(const uint8_t* data, size_t size, DibFormat& out, UINT usage = DIB_RGB_COLORS,
                      bool read_palette = true);

// Decodes the pixels of a parsed header into a top-down 32-bit image (palette colours resolved,
// the alpha byte kept for 32-bit BI_RGB). nullptr when `size` bytes are too few.
std::unique_ptr<Image> decode_dib(const DibFormat& format, const uint8_t* bits, size_t size);

// A header plus bits given as a BITMAPINFO pointer and a separate bits pointer, as the API
// passes them (the caller vouches for the sizes, as on Windows).
std::unique_ptr<Image> image_from_dib(const BITMAPINFO* info, const void* bits, size_t bits_size, UINT usage);

// Writes rows [start, start + lines) of the image (rows counted from the bottom for a bottom-up
// layout, from the top otherwise) into `bits` laid out by `format`; 1, 4, 8, 16, 24 or 32 bits.
// Palettes for 1, 4 and 8 bits are written to `palette` (black and white, the VGA colours, or a
// 6x6x6 cube with greys). Returns the number of rows written.
int encode_dib_rows(const Image& image, const DibFormat& format, int start, int lines, uint8_t* bits, RGBQUAD* palette);
// The palette encode_dib_rows uses for a depth of 8 or less.
std::vector<Pixel> standard_palette(int bits_pixel);

// Reads little-endian values, checked.
inline bool read_u16(const uint8_t* data, size_t size, size_t at, uint16_t& out) {
  if (at > size || size - at < 2) return false;
  out = uint16_t(data[at] | (data[at + 1] << 8));
  return true;
}
inline bool read_u32(const uint8_t* data, size_t size, size_t at, uint32_t& out) {
  if (at > size || size - at < 4) return false;
  out = uint32_t(data[at]) | (uint32_t(data[at + 1]) << 8) | (uint32_t(data[at + 2]) << 16) |
        (uint32_t(data[at + 3]) << 24);
  return true;
}

}  // namespace platform::gdi
