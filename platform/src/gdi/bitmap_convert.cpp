/*
 * Converts between device-independent bitmap bytes and the 32-bit Image type. parse_dib_header
 * checks a header and fills a DibFormat with size, depth, masks, palette and byte counts.
 * decode_dib then uses that DibFormat to read the pixels top-down into an Image, and
 * image_from_dib runs the two steps in a row for API callers. encode_dib_rows goes the other way
 * and writes a band of rows for a given DibFormat. For depths of 8 or less it matches each colour
 * against standard_palette, using the nearest-colour search defined here.
 */
#include "gdi/bitmap_convert.h"

#include <cstring>

namespace platform::gdi {

namespace {

// Header sizes in bytes. The first u32 of the data is compared against these to choose the core
// layout or the info-family layout.
constexpr size_t kCoreHeader = 12;
constexpr size_t kInfoHeader = 40;
// Caps the colour table at 256 entries for depths of 8 or less. The larger cap below bounds the
// skipped table of deeper images, so that header_bytes stays limited.
constexpr uint32_t kMaxPaletteEntries = 256;
constexpr uint32_t kMaxSkippedEntries = 65536;

// Position of one contiguous colour field: mask 0x03E0 gives shift 5 and max 0x1F.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;
};

// Shifts until the lowest set bit is found. A zero mask returns early with max 0, which
// channel_value treats as an absent channel.
Channel channel_of(uint32_t mask) {
  Channel c;
  c.mask = mask;
  if (!mask) return c;
  while (!((mask >> c.shift) & 1)) ++c.shift;
  c.max = mask >> c.shift;
  return c;
}

// Scales the field to 0..255 with rounding. For a 5-bit field (max 31), the value 16 gives
// (16*255+15)/31 = 132.
uint32_t channel_value(const Channel& c, uint32_t pixel) {
  if (!c.mask || !c.max) return 0;
  return (((pixel & c.mask) >> c.shift) * 255 + c.max / 2) / c.max;
}

// Picks the entry with the smallest squared RGB distance. On ties the first index is kept, and the
// search stops early on an exact match. An empty palette yields 0 with index 0.
Pixel nearest(const std::vector<Pixel>& palette, Pixel p, size_t& index) {
  long best = -1;
  index = 0;
  for (size_t i = 0; i < palette.size(); ++i) {
    long dr = long((p >> 16) & 0xFF) - long((palette[i] >> 16) & 0xFF);
    long dg = long((p >> 8) & 0xFF) - long((palette[i] >> 8) & 0xFF);
    long db = long(p & 0xFF) - long(palette[i] & 0xFF);
    long d = dr * dr + dg * dg + db * db;
    if (best < 0 || d < best) {
      best = d;
      index = i;
      if (d == 0) break;
    }
  }
  return palette.empty() ? 0 : palette[index];
}

}  // namespace

// Checks run in this order: usage, header size, image size, depth, compression and masks, then
// palette bounds. `out` is assigned only after every check passes.
bool parse_dib_header(const uint8_t* data, size_t size, DibFormat& out, UINT usage, bool read_palette) {
  if (usage != DIB_RGB_COLORS) return false;
  uint32_t header = 0;
  if (!data || !read_u32(data, size, 0, header)) return false;
  DibFormat f;
  size_t entry_bytes = 4;
  uint32_t colours_used = 0;
  if (header == kCoreHeader) {
    uint16_t w, h, planes, bpp;
    if (!read_u16(data, size, 4, w) || !read_u16(data, size, 6, h) || !read_u16(data, size, 8, planes) ||
        !read_u16(data, size, 10, bpp))
      return false;
    f.width = w;
    f.height = h;
    f.bits_pixel = bpp;
    // Core palette entries are 3-byte blue, green, red triples; info-family entries are 4 bytes.
    entry_bytes = 3;
  } else if (header >= kInfoHeader && header <= 1024) {
    uint32_t w, h, compression, used;
    uint16_t planes, bpp;
    if (!read_u32(data, size, 4, w) || !read_u32(data, size, 8, h) || !read_u16(data, size, 12, planes) ||
        !read_u16(data, size, 14, bpp) || !read_u32(data, size, 16, compression) || !read_u32(data, size, 32, used))
      return false;
    int32_t sw = int32_t(w), sh = int32_t(h);
    // A negative height marks top-down rows. INT32_MIN is refused because negating it overflows.
    if (sw <= 0 || sh == 0 || sh == INT32_MIN) return false;
    f.width = sw;
    f.top_down = sh < 0;
    f.height = sh < 0 ? -sh : sh;
    f.bits_pixel = bpp;
    f.compression = compression;
    colours_used = used;
  } else {
    return false;
  }
  if (!image_size_allowed(f.width, f.height)) return false;
  switch (f.bits_pixel) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32: break;
    default: return false;
  }
  size_t palette_at = header;
  if (f.compression == BI_BITFIELDS) {
    if (f.bits_pixel != 16 && f.bits_pixel != 32) return false;
    constexpr size_t masks_at = kInfoHeader;  // inside a V4/V5 header, after a plain one
    for (int i = 0; i < 3; ++i)
      if (!read_u32(data, size, masks_at + size_t(i) * 4, f.masks[i])) return false;
    // With a plain 40-byte header, the three masks follow it and push the palette back 12 bytes.
    // In V4/V5 headers they lie inside the header.
    if (header == kInfoHeader) palette_at += 12;
  } else if (f.compression == BI_RGB) {
    if (f.bits_pixel == 16) {
      // 16-bit BI_RGB means 5-5-5 with the top bit unused.
      f.masks[0] = 0x7C00;
      f.masks[1] = 0x03E0;
      f.masks[2] = 0x001F;
    }
  } else {
    return false;  // run-length and embedded formats are not read
  }
  if (f.top_down && f.compression != BI_RGB && f.compression != BI_BITFIELDS) return false;
  size_t entries = 0;
  // An 8-bit image with biClrUsed 0 gets 256 entries, and with 20 it gets 20. Core headers always
  // carry the full 2^bpp table.
  if (f.bits_pixel <= 8) {
    uint32_t full = 1u << f.bits_pixel;
    if (colours_used > kMaxPaletteEntries) return false;
    entries = colours_used ? colours_used : full;
    if (header == kCoreHeader) entries = full;
  } else {
    // Deeper images do not use the table, but its size still counts toward header_bytes so that
    // the pixels start after it.
    if (colours_used > kMaxSkippedEntries) return false;
    entries = colours_used;  // an optional palette before the pixels, skipped
  }
  size_t palette_bytes = entries * entry_bytes;
  // Subtracts rather than adds, so palette_at + palette_bytes cannot wrap.
  if (palette_at > size || size - palette_at < palette_bytes) return false;
  if (f.bits_pixel <= 8 && read_palette) {
    f.palette.resize(entries);
    for (size_t i = 0; i < entries; ++i) {
      const uint8_t* e = data + palette_at + i * entry_bytes;
      // Stored order is blue, green, red. It is packed as 0x00RRGGBB, and the reserved byte is
      // dropped.
      f.palette[i] = Pixel(e[0]) | (Pixel(e[1]) << 8) | (Pixel(e[2]) << 16);
    }
  }
  f.header_bytes = palette_at + palette_bytes;
  // Rows pad to 32 bits. Width 10 at 4 bits is 40 bits, (40+31)/32 = 2 words, so 8 bytes.
  f.row_bytes = ((size_t(f.width) * size_t(f.bits_pixel) + 31) / 32) * 4;
  f.image_bytes = f.row_bytes * size_t(f.height);
  out = std::move(f);
  return true;
}

std::unique_ptr<Image> decode_dib(const DibFormat& f, const uint8_t* bits, size_t size) {
  if (!bits || size < f.image_bytes) return nullptr;
  std::unique_ptr<Image> image = Image::create(f.width, f.height);
  if (!image) return nullptr;
  const PixelView& v = image->view();
  Channel r = channel_of(f.masks[0]), g = channel_of(f.masks[1]), b = channel_of(f.masks[2]);
  // 32-bit BI_RGB words are copied whole, high byte included. BI_BITFIELDS words go through the
  // masks, so their high byte becomes 0.
  bool direct32 = f.bits_pixel == 32 && f.compression == BI_RGB;
  for (int y = 0; y < f.height; ++y) {
    // For bottom-up data, output row 0 reads the last stored row.
    int src_row = f.top_down ? y : f.height - 1 - y;
    const uint8_t* row = bits + size_t(src_row) * f.row_bytes;
    for (int x = 0; x < f.width; ++x) {
      Pixel p = 0;
      switch (f.bits_pixel) {
        case 1:
        case 4:
        case 8: {
          int per_byte = 8 / f.bits_pixel;
          uint8_t byte = row[x / per_byte];
          // The leftmost pixel sits in the high bits. At 4 bits, x=3 reads byte 1 with shift 8-4*2
          // = 0, the low nibble.
          int shift = 8 - f.bits_pixel * (x % per_byte + 1);
          size_t index = (byte >> shift) & ((1u << f.bits_pixel) - 1);
          // Indices past the colour table read as 0 (black).
          p = index < f.palette.size() ? f.palette[index] : 0;
          break;
        }
        case 16: {
          uint32_t word = uint32_t(row[x * 2]) | (uint32_t(row[x * 2 + 1]) << 8);
          p = (channel_value(r, word) << 16) | (channel_value(g, word) << 8) | channel_value(b, word);
          break;
        }
        case 24: p = Pixel(row[x * 3]) | (Pixel(row[x * 3 + 1]) << 8) | (Pixel(row[x * 3 + 2]) << 16); break;
        case 32: {
          uint32_t word = uint32_t(row[x * 4]) | (uint32_t(row[x * 4 + 1]) << 8) | (uint32_t(row[x * 4 + 2]) << 16) |
                          (uint32_t(row[x * 4 + 3]) << 24);
          p = direct32 ? word : (channel_value(r, word) << 16) | (channel_value(g, word) << 8) | channel_value(b, word);
          break;
        }
      }
      v.put_raw(x, y, p);
    }
  }
  return image;
}

// Passes SIZE_MAX as the header's byte count, so header reads are not limited by a count here. A
// bits_size of SIZE_MAX likewise takes image_bytes as the size available.
std::unique_ptr<Image> image_from_dib(const BITMAPINFO* info, const void* bits, size_t bits_size, UINT usage) {
  DibFormat f;
  if (!info || !parse_dib_header(reinterpret_cast<const uint8_t*>(info), SIZE_MAX, f, usage)) return nullptr;
  return decode_dib(f, static_cast<const uint8_t*>(bits), bits_size == SIZE_MAX ? f.image_bytes : bits_size);
}

// Builds 2 entries for 1 bit and the 16 VGA colours for 4 bits. For 8 bits it gives the VGA
// colours, then a 216-entry 6x6x6 cube in steps of 51, then greys up to 256 entries.
std::vector<Pixel> standard_palette(int bits_pixel) {
  std::vector<Pixel> p;
  static constexpr Pixel kVga[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                                     0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  if (bits_pixel == 1) return {kBlack, kWhite};
  for (Pixel c : kVga) p.push_back(c);
  if (bits_pixel == 4) return p;
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) p.push_back(Pixel(r * 51) << 16 | Pixel(g * 51) << 8 | Pixel(b * 51));
  // 16 + 216 = 232 entries, so 24 greys follow, from i=1 (10) to i=24 (244).
  for (int i = 1; p.size() < 256; ++i) {
    Pixel grey = Pixel(i * 255 / 25);
    p.push_back(grey << 16 | grey << 8 | grey);
  }
  return p;
}

// Returns 0 for a start outside [0, height) or for no lines. Otherwise `lines` is clamped to the
// rows left. `palette`, when given, must hold pal.size() entries.
int encode_dib_rows(const Image& image, const DibFormat& f, int start, int lines, uint8_t* bits, RGBQUAD* palette) {
  if (start < 0 || lines <= 0 || start >= f.height) return 0;
  lines = std::min(lines, f.height - start);
  std::vector<Pixel> pal;
  if (f.bits_pixel <= 8) {
    // A monochrome image written at 1 bit uses plain black and white. Everything else uses the
    // standard palette.
    pal = image.mono() && f.bits_pixel == 1 ? std::vector<Pixel>{kBlack, kWhite} : standard_palette(f.bits_pixel);
    if (palette)
      for (size_t i = 0; i < pal.size(); ++i)
        palette[i] = RGBQUAD{BYTE(pal[i]), BYTE(pal[i] >> 8), BYTE(pal[i] >> 16), 0};
  }
  const PixelView& v = image.view();
  for (int k = 0; k < lines; ++k) {
    int dib_row = start + k;  // counted in the layout's own order
    // In bottom-up order, DIB row 0 is the image's last row.
    int y = f.top_down ? dib_row : f.height - 1 - dib_row;
    // `bits` receives only the band: band row k is written at offset k, not start+k.
    uint8_t* row = bits + size_t(k) * f.row_bytes;
    // Zeroing lets the OR packing below start clean. Pixels beyond the image's width or height
    // stay 0.
    std::memset(row, 0, f.row_bytes);
    if (y < 0 || y >= image.height()) continue;
    for (int x = 0; x < f.width && x < image.width(); ++x) {
      Pixel p = v.get(x, y);
      switch (f.bits_pixel) {
        case 1:
        case 4:
        case 8: {
          size_t index;
          // Strips the alpha byte before matching, so alpha does not affect the chosen index.
          nearest(pal, p & kColourBits, index);
          int per_byte = 8 / f.bits_pixel;
          int shift = 8 - f.bits_pixel * (x % per_byte + 1);
          row[x / per_byte] |= uint8_t(index << shift);
          break;
        }
        case 16: {
          // Keeps the top 5 bits of each 8-bit channel in 5-5-5 layout, so red 0xFF becomes 0x1F
          // << 10.
          uint32_t word = (((p >> 19) & 0x1F) << 10) | (((p >> 11) & 0x1F) << 5) | ((p >> 3) & 0x1F);
          row[x * 2] = uint8_t(word);
          row[x * 2 + 1] = uint8_t(word >> 8);
          break;
        }
        case 24:
          row[x * 3] = uint8_t(p);
          row[x * 3 + 1] = uint8_t(p >> 8);
          row[x * 3 + 2] = uint8_t(p >> 16);
          break;
        // Copies the Pixel's four bytes as they lie in memory, alpha byte included.
        case 32: std::memcpy(row + x * 4, &p, 4); break;
      }
    }
  }
  return lines;
}

}  // namespace platform::gdi
