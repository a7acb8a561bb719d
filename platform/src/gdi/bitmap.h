// Bitmap helpers shared by the loaders and the API.
#pragma once

#include <cstddef>

#include "gdi/objects.h"

namespace platform::gdi {

// Bytes in a row of a device-dependent bitmap: padded to 2 bytes.
size_t ddb_row_bytes(int width, int bits_pixel);
// A DIB section of 24 or 32 bits from a header; its bits are handed out through `bits`.
HBITMAP create_dib_section(const BITMAPINFOHEADER& header, void** bits);

}  // namespace platform::gdi
