// The image decoders over any bytes, as a file of each kind the platform loads: BMP files and
// packed bitmaps, PNG, and icon and cursor files with their directories. A decoder fails or
// gives an image within the limits; it never reads past the bytes it was given.
#include "gdi/image.h"
#include "gdi/image_decode.h"
#include "fuzz_check.h"

#include "windows.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

void CheckImage(const platform::gdi::Image* image) {
  using namespace platform::gdi;
  if (!image) return;
  FUZZ_CHECK(image->width() > 0 && image->height() > 0);
  FUZZ_CHECK(image->width() <= kMaxImageSide && image->height() <= kMaxImageSide);
  FUZZ_CHECK(int64_t{image->width()} * image->height() <= kMaxImagePixels);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace platform::gdi;
  // The flags change how colours are read, so each decoder runs with and without them.
  for (UINT flags : {0u, UINT{LR_LOADTRANSPARENT | LR_LOADMAP3DCOLORS}}) {
    LoadedBitmap bitmap;
    if (decode_bmp_file(data, size, flags, bitmap)) CheckImage(bitmap.image.get());
    LoadedBitmap packed;
    if (decode_packed_bitmap(data, size, flags, packed)) CheckImage(packed.image.get());
  }
  if (is_png(data, size)) CheckImage(decode_png(data, size).get());
  std::unique_ptr<Image> colour, mask;
  if (decode_icon_image(data, size, colour, mask)) CheckImage(colour.get());
  for (bool group : {false, true})
    for (bool cursor : {false, true}) {
      std::vector<IconDirEntry> entries;
      if (!parse_icon_directory(data, size, group, cursor, entries) || entries.empty()) continue;
      const size_t chosen = choose_icon_entry(entries, 32, 32);
      FUZZ_CHECK(chosen < entries.size());
      if (group) continue;
      // A file's entry names its bytes by offset: they are within the file or the entry fails.
      const IconDirEntry& e = entries[chosen];
      if (e.offset <= size && e.bytes <= size - e.offset) {
        std::unique_ptr<Image> c, m;
        if (decode_icon_image(data + e.offset, e.bytes, c, m)) CheckImage(c.get());
      }
    }
  return 0;
}
