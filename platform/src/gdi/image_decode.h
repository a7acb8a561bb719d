// Decoders for image files and resources: BMP files and packed bitmaps, PNG, and the entries
// and directories of ICO and CUR files and icon and cursor groups. Every decoder checks sizes and
// offsets against the bytes it was given, and refuses sizes beyond the image limits, so a hostile
// file ends in a failure, never in a crash or a read past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "gdi/image.h"
#include "wintypes.h"

namespace platform::gdi {

struct LoadedBitmap {
  std::unique_ptr<Image> image;
  int bits_pixel = 32;
  bool black_and_white = false;  // a 1-bit image whose colours are black and white
};

// LR_LOADTRANSPARENT and LR_LOADMAP3DCOLORS are applied while decoding: to the colour table of
// a palette image, to the pixels of any other.
bool decode_packed_bitmap(const uint8_t* data, size_t size, UINT flags, LoadedBitmap& out);
bool decode_bmp_file(const uint8_t* data, size_t size, UINT flags, LoadedBitmap& out);
bool is_png(const uint8_t* data, size_t size);
// A 32-bit image with straight alpha (alpha 0 throughout when the picture is opaque).
std::unique_ptr<Image> decode_png(const uint8_t* data, size_t size);

// One image of an icon or cursor: a bitmap with its AND mask below the colours, or a PNG.
bool decode_icon_image(const uint8_t* data, size_t size, std::unique_ptr<Image>& colour, std::unique_ptr<Image>& mask);

struct IconDirEntry {
  int width = 0;
  int height = 0;
  int bits_pixel = 0;
  uint32_t bytes = 0;
  uint32_t offset = 0;  // in a file; the RT_ICON or RT_CURSOR number in a group
  POINT hotspot{0, 0};  // cursor files
};

// Reads an ICO/CUR file's directory (`group` false) or a RT_GROUP_ICON/RT_GROUP_CURSOR one.
// `cursor` tells which type the directory must have.
bool parse_icon_directory(const uint8_t* data, size_t size, bool group, bool cursor,
                          std::vector<IconDirEntry>& entries);
// The entry that best fits the size (0 x 0: the first entry's size), deeper colours first.
size_t choose_icon_entry(const std::vector<IconDirEntry>& entries, int cx, int cy);

}  // namespace platform::gdi
