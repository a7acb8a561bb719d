/*
 * Turns BMP files, packed DIBs, PNG data and icon or cursor entries into Image objects, applying
 * LR_LOADTRANSPARENT and LR_LOADMAP3DCOLORS while decoding. Both bitmap entry points find the
 * header and pixel bytes and pass them to decode_with_flags. That function rewrites the colour
 * table before decode_dib for palette images, and rewrites the decoded pixels afterwards for
 * deeper ones. PNG data is read through cairo from memory, unpremultiplied and stored with
 * straight alpha. An icon entry is either a PNG, whose mask comes from alpha, or a DIB of doubled
 * height whose colour bits are followed by the AND mask; parse_icon_directory and
 * choose_icon_entry pick which entry to decode.
 */
#include "gdi/image_decode.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "gdi/bitmap_convert.h"
#include "gdi/syscolors.h"
#include "winuser_draw.h"

namespace platform::gdi {

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kFileHeader = 14;
constexpr size_t kMaxIconEntries = 1024;
// Colour parts of the three greys that LR_LOADMAP3DCOLORS swaps for the current 3D system colours.
constexpr Pixel kDarkGrey = 0x808080, kGrey = 0xC0C0C0, kLightGrey = 0xDFDFDF;

Pixel sys_pixel(int index) { return pixel_from_colorref(sys_color(index)); }

Pixel mapped_3d(Pixel p) {
  // Only the colour bits are compared, so the top byte never prevents a match; any other colour
  // comes back unchanged.
  switch (p & kColourBits) {
    case kDarkGrey: return sys_pixel(COLOR_3DSHADOW);
    case kGrey: return sys_pixel(COLOR_3DFACE);
    case kLightGrey: return sys_pixel(COLOR_3DLIGHT);
    default: return p;
  }
}

Pixel transparent_replacement(UINT flags) {
  // With both flags the first colour becomes the button face rather than the window colour.
  return sys_pixel((flags & LR_LOADMAP3DCOLORS) ? COLOR_3DFACE : COLOR_WINDOW);
}

// The colour-table index of the first pixel in memory (the bottom-left one of a bottom-up
// bitmap), or -1.
int first_index(const DibFormat& f, const uint8_t* bits, size_t size) {
  if (f.bits_pixel > 8 || size < 1) return -1;
  // The first pixel sits in the top bits of byte 0: at 4 bits per pixel, byte 0xA3 gives index 10;
  // 24- and 32-bit formats get -1.
  return (bits[0] >> (8 - f.bits_pixel)) & ((1 << f.bits_pixel) - 1);
}

bool decode_with_flags(const uint8_t* header, size_t header_size, const uint8_t* bits, size_t bits_size, UINT flags,
                       LoadedBitmap& out) {
  DibFormat f;
  // The header is parsed here so the palette can be rewritten before decode_dib reads the pixels
  // through it.
  if (!parse_dib_header(header, header_size, f)) return false;
  bool transparent = flags & LR_LOADTRANSPARENT, map3d = flags & LR_LOADMAP3DCOLORS;
  if (f.bits_pixel <= 8 && (transparent || map3d)) {
    int first = transparent ? first_index(f, bits, bits_size) : -1;
    for (size_t i = 0; i < f.palette.size(); ++i) {
      // A palette image changes only its colour table: the entry used by the first pixel becomes
      // the replacement, and with LR_LOADMAP3DCOLORS every other entry is mapped, while the pixels
      // keep their indices.
      if (int(i) == first) f.palette[i] = transparent_replacement(flags);
      else if (map3d) f.palette[i] = mapped_3d(f.palette[i]);
    }
  }
  std::unique_ptr<Image> image = decode_dib(f, bits, bits_size);
  if (!image) return false;
  if (f.bits_pixel > 8 && (transparent || map3d)) {
    const PixelView& v = image->view();
    // The first pixel in memory is the view's bottom row for a bottom-up image and its top row for
    // a top-down one; every pixel with the same colour bits is replaced.
    Pixel first = v.get(0, f.top_down ? 0 : v.height - 1) & kColourBits;
    for (int y = 0; y < v.height; ++y)
      for (int x = 0; x < v.width; ++x) {
        Pixel p = v.get(x, y);
        // The 3D mapping keeps each pixel's top byte and swaps only its colour bits.
        if (transparent && (p & kColourBits) == first) v.put(x, y, transparent_replacement(flags));
        else if (map3d) v.put_raw(x, y, (p & ~kColourBits) | mapped_3d(p));
      }
  }
  out.bits_pixel = f.bits_pixel;
  // Only an unmodified two-entry table of black and white, in either order, counts; either flag
  // rules it out because it may have rewritten the palette.
  out.black_and_white =
      f.bits_pixel == 1 && f.palette.size() == 2 &&
      ((f.palette[0] == kBlack && f.palette[1] == kWhite) || (f.palette[0] == kWhite && f.palette[1] == kBlack)) &&
      !transparent && !map3d;
  out.image = std::move(image);
  return true;
}

struct PngReader {
  const uint8_t* data;
  size_t size;
  size_t at;
};

cairo_status_t read_png(void* closure, unsigned char* out, unsigned int length) {
  auto* r = static_cast<PngReader*>(closure);
  // The check is written as length against size - at, which cannot underflow because at only grows
  // by lengths that passed it, so a read past the end fails instead of copying.
  if (length > r->size - r->at) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, r->data + r->at, length);
  r->at += length;
  return CAIRO_STATUS_SUCCESS;
}

uint32_t big_endian(const uint8_t* p) {
  // PNG stores its header integers most significant byte first.
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

}  // namespace

bool decode_packed_bitmap(const uint8_t* data, size_t size, UINT flags, LoadedBitmap& out) {
  DibFormat f;
  if (!data || !parse_dib_header(data, size, f)) return false;
  return decode_with_flags(data, size, data + f.header_bytes, size - f.header_bytes, flags, out);
}

bool decode_bmp_file(const uint8_t* data, size_t size, UINT flags, LoadedBitmap& out) {
  uint32_t offset;
  if (!data || size < kFileHeader || data[0] != 'B' || data[1] != 'M' || !read_u32(data, size, 10, offset))
    return false;
  if (offset > size || offset < kFileHeader) return false;
  return decode_with_flags(data + kFileHeader, size - kFileHeader, data + offset, size - offset, flags, out);
}

bool is_png(const uint8_t* data, size_t size) {
  return data && size >= sizeof kPngSignature && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0;
}

std::unique_ptr<Image> decode_png(const uint8_t* data, size_t size) {
  // Check the declared size before the decoder allocates anything for it.
  if (!is_png(data, size) || size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return nullptr;
  uint32_t w = big_endian(data + 16), h = big_endian(data + 20);
  if (!image_size_allowed(w, h)) return nullptr;
  PngReader reader{data, size, 0};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(read_png, &reader);
  // On failure cairo returns a surface in an error state rather than null, and it still has to be
  // destroyed.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  int sw = cairo_image_surface_get_width(s), sh = cairo_image_surface_get_height(s);
  cairo_format_t format = cairo_image_surface_get_format(s);
  std::unique_ptr<Image> image;
  // The decoded size is checked again because it is what gets copied; any other surface format
  // leaves image null and the function returns nullptr.
  if ((format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24) && image_size_allowed(sw, sh))
    image = Image::create(sw, sh);
  if (image) {
    // Cairo requires a flush before its pixel memory is read directly.
    cairo_surface_flush(s);
    const uint8_t* px = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    bool translucent = false;
    for (int y = 0; y < sh; ++y)
      for (int x = 0; x < sw; ++x) {
        Pixel p;
        std::memcpy(&p, px + y * stride + x * 4, 4);
        // RGB24 surfaces have no alpha, so their pixels count as fully opaque.
        unsigned a = format == CAIRO_FORMAT_ARGB32 ? p >> 24 : 255;
        if (a != 255) translucent = true;
        Pixel straight = 0;
        // A pixel with alpha 0 keeps colour 0: its colour cannot be recovered, and the division by
        // a is avoided.
        if (a) {
          // Cairo keeps colours premultiplied by alpha; icons keep them straight.
          auto un = [&](int shift) {
            // Unpremultiplies with rounding: colour 64 at alpha 128 gives (64 * 255 + 64) / 128 =
            // 128; min keeps the result within a byte.
            return Pixel(std::min(255u, (((p >> shift) & 0xFF) * 255 + a / 2) / a)) << shift;
          };
          straight = un(16) | un(8) | un(0);
        }
        image->view().put_raw(x, y, straight | (Pixel(a) << 24));
      }
    // Each pixel is rewritten through put, which leaves the opaque picture with alpha 0
    // throughout, so has_alpha reports false for it.
    if (!translucent)  // an opaque picture needs no alpha of its own
      for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) image->view().put(x, y, image->view().get(x, y));
  }
  cairo_surface_destroy(s);
  return image;
}

bool decode_icon_image(const uint8_t* data, size_t size, std::unique_ptr<Image>& colour, std::unique_ptr<Image>& mask) {
  // A PNG entry's mask comes from alpha: white where alpha is 0, black elsewhere; an opaque PNG
  // has no alpha and gets an all-black mask.
  if (is_png(data, size)) {
    colour = decode_png(data, size);
    if (!colour) return false;
    mask = Image::create(colour->width(), colour->height(), true);
    if (!mask) return false;
    bool alpha = colour->has_alpha();
    for (int y = 0; y < colour->height(); ++y)
      for (int x = 0; x < colour->width(); ++x)
        mask->view().put_raw(x, y, alpha && (colour->view().get(x, y) >> 24) == 0 ? kWhite : kBlack);
    return true;
  }
  DibFormat f;
  // Icon DIBs must be bottom-up and at least two rows tall, because the stored height counts both
  // the colour rows and the mask rows.
  if (!data || !parse_dib_header(data, size, f) || f.top_down || f.height < 2) return false;
  // The height covers the colours and the mask below them.
  DibFormat half = f;
  half.height = f.height / 2;
  half.image_bytes = half.row_bytes * size_t(half.height);
  // Mask rows hold 1 bit per pixel padded to 4 bytes: a width of 48 needs 6 bytes and takes 8.
  size_t mask_row = ((size_t(half.width) + 31) / 32) * 4;
  size_t mask_bytes = mask_row * size_t(half.height);
  if (f.header_bytes > size) return false;
  size_t available = size - f.header_bytes;
  const uint8_t* bits = data + f.header_bytes;
  colour = decode_dib(half, bits, available);
  if (!colour) return false;
  mask = Image::create(half.width, half.height, true);
  if (!mask) return false;
  // A 32-bit entry with alpha may leave out the AND mask, and transparency then comes from alpha
  // 0; any other entry too short for its mask fails.
  bool has_mask = available - half.image_bytes >= mask_bytes;
  if (!has_mask && !(half.bits_pixel == 32 && colour->has_alpha())) return false;
  const uint8_t* mask_bits = bits + half.image_bytes;
  for (int y = 0; y < half.height; ++y) {
    // Mask rows are stored bottom-up, so view row y reads stored row height - 1 - y; within a byte
    // the leftmost pixel is the highest bit.
    const uint8_t* row = mask_bits + size_t(half.height - 1 - y) * mask_row;
    for (int x = 0; x < half.width; ++x) {
      bool transparent = has_mask ? (row[x / 8] >> (7 - x % 8)) & 1 : (colour->view().get(x, y) >> 24) == 0;
      mask->view().put_raw(x, y, transparent ? kWhite : kBlack);
    }
  }
  return true;
}

bool parse_icon_directory(const uint8_t* data, size_t size, bool group, bool cursor,
                          std::vector<IconDirEntry>& entries) {
  uint16_t reserved, type, count;
  if (!read_u16(data, size, 0, reserved) || !read_u16(data, size, 2, type) || !read_u16(data, size, 4, count))
    return false;
  // Type 1 marks an icon directory and 2 a cursor one; an empty directory or one with more than
  // kMaxIconEntries entries is refused.
  if (reserved != 0 || type != (cursor ? 2 : 1) || count == 0 || count > kMaxIconEntries) return false;
  size_t entry_size = group ? 14 : 16;
  // The check divides rather than multiplies, so count * entry_size cannot overflow: with size 38
  // and 16-byte entries there is room for two.
  if ((size - 6) / entry_size < count) return false;
  entries.clear();
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = data + 6 + i * entry_size;
    size_t at = 6 + i * entry_size;
    IconDirEntry d;
    uint16_t planes = 0, bpp = 0, id = 0;
    uint32_t bytes = 0;
    if (group && cursor) {
      uint16_t w = 0, h = 0;
      // Group cursor entries store 16-bit width and height; the height is halved because, like an
      // icon image's DIB height, it counts the mask rows too.
      read_u16(data, size, at, w);
      read_u16(data, size, at + 2, h);
      d.width = w;
      d.height = h / 2;
      read_u16(data, size, at + 6, bpp);
      d.bits_pixel = bpp;
    } else {
      // In these entries a width or height byte of 0 stands for 256.
      d.width = e[0] ? e[0] : 256;
      d.height = e[1] ? e[1] : 256;
      read_u16(data, size, at + 4, planes);
      read_u16(data, size, at + 6, bpp);
      d.bits_pixel = cursor && !group ? 0 : bpp;
      // A cursor file entry keeps its hotspot in the planes and bit-count fields, so its depth
      // stays 0 here and is guessed from the colour count below.
      if (cursor && !group) d.hotspot = POINT{planes, bpp};
      if (d.bits_pixel == 0 && e[2]) {
        int colours = e[2];
        // A colour count of 2 or less gives 1 bit, up to 16 gives 4, and anything above gives 8.
        d.bits_pixel = colours <= 2 ? 1 : colours <= 16 ? 4 : 8;
      }
    }
    read_u32(data, size, at + 8, bytes);
    d.bytes = bytes;
    if (group) {
      read_u16(data, size, at + 12, id);
      // A group entry names the resource number of the image rather than a file offset.
      d.offset = id;
    } else {
      read_u32(data, size, at + 12, d.offset);
    }
    entries.push_back(d);
  }
  return true;
}

size_t choose_icon_entry(const std::vector<IconDirEntry>& entries, int cx, int cy) {
  if (entries.empty()) return 0;
  // A size of 0 in either direction takes the first entry's size, which then scores distance 0;
  // only a deeper entry of the same size can still win.
  if (cx <= 0 || cy <= 0) {
    cx = entries[0].width;
    cy = entries[0].height;
  }
  size_t best = 0;
  long best_distance = -1;
  int best_depth = -1;
  for (size_t i = 0; i < entries.size(); ++i) {
    const IconDirEntry& e = entries[i];
    // A larger image shrinks better than a smaller one grows: count growing double.
    long dw = e.width >= cx ? e.width - cx : 2L * (cx - e.width);
    long dh = e.height >= cy ? e.height - cy : 2L * (cy - e.height);
    long distance = dw + dh;
    // Depth 0 counts as 32 and nothing counts above 32; a tie in distance goes to the greater
    // depth, and a full tie to the earlier entry.
    int depth = std::min(e.bits_pixel ? e.bits_pixel : 32, 32);
    if (best_distance < 0 || distance < best_distance || (distance == best_distance && depth > best_depth)) {
      best = i;
      best_distance = distance;
      best_depth = depth;
    }
  }
  return best;
}

}  // namespace platform::gdi
