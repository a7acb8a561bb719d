// Loading bitmaps, icons and cursors from files and module resources, copying them, and making
// icons from resource bytes.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "gdi/bitmap.h"
#include "gdi/error.h"
#include "gdi/icon.h"
#include "gdi/image_decode.h"
#include "gdi/objects.h"
#include "gdi/resource_lookup.h"
#include "gdi/system_images.h"
#include "winerror.h"
#include "winuser_draw.h"

using namespace platform;
using namespace platform::gdi;

namespace {

// Cap on the bytes read_file accepts: 64 << 20 = 67,108,864 bytes. Reading fails as soon as the
// running total would pass it.
constexpr size_t kMaxImageFile = size_t(64) << 20;
// Cursor image data starts with two little-endian 16-bit hotspot coordinates, x then y, before the
// image itself. This is their total size.
constexpr size_t kCursorHotspotBytes = 4;

// Reads a whole file into out in 64 KiB chunks. If fopen fails for any reason, it sets
// ERROR_FILE_NOT_FOUND. A read error or passing the cap sets ERROR_INVALID_DATA and returns false,
// and out may then hold a partial prefix. An empty file succeeds with out empty.
bool read_file(const char* path, std::vector<uint8_t>& out) {
  FILE* f = std::fopen(path, "rb");
  if (!f) {
    set_error(ERROR_FILE_NOT_FOUND);
    return false;
  }
  out.clear();
  uint8_t buffer[65536];
  size_t n;
  bool ok = true;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    // The check comes before the insert, so out never grows past the cap. With exactly 64 MiB
    // already held, any further chunk fails.
    if (out.size() + n > kMaxImageFile) {
      ok = false;  // no image the system loads comes near this
      break;
    }
    out.insert(out.end(), buffer, buffer + n);
  }
  // fread returning 0 means either end of file or an error, and only ferror tells them apart.
  if (std::ferror(f)) ok = false;
  std::fclose(f);
  if (!ok) set_error(ERROR_INVALID_DATA);
  return ok;
}

// Copies the image into a new image of the same size created monochrome. Each pixel goes through
// the view's put, which decides how a colour maps to one bit. Returns nullptr if creation fails.
std::unique_ptr<Image> to_mono(const Image& image) {
  std::unique_ptr<Image> out = Image::create(image.width(), image.height(), true);
  if (!out) return nullptr;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) out->view().put(x, y, image.view().get(x, y));
  return out;
}

// A bitmap object from a decoded image, as LoadImageA and CopyImage hand it out.
HBITMAP make_bitmap(std::unique_ptr<Image> image, int source_bits, bool black_and_white, int cx, int cy, UINT flags) {
  // A failed decode arrives here as null and yields nullptr.
  if (!image) return nullptr;
  // Only a positive size that differs forces a resample, and a zero or negative size keeps that
  // dimension. A 32x32 image with cx=16, cy=0 becomes 16x32.
  if ((cx > 0 && cx != image->width()) || (cy > 0 && cy != image->height())) {
    image = resample(*image, cx > 0 ? cx : image->width(), cy > 0 ? cy : image->height());
    if (!image) return nullptr;
  }
  // LR_MONOCHROME wins over LR_CREATEDIBSECTION. A black-and-white source stays monochrome unless
  // a DIB section is asked for.
  if ((flags & LR_MONOCHROME) || (black_and_white && !(flags & LR_CREATEDIBSECTION))) {
    std::unique_ptr<Image> mono = to_mono(*image);
    return add_bitmap(std::move(mono));
  }
  // The DIB section keeps 24 bits only for a 24-bit source and uses 32 otherwise. It is created
  // empty, then filled with put_raw pixel by pixel.
  if (flags & LR_CREATEDIBSECTION) {
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = image->width();
    h.biHeight = image->height();
    h.biPlanes = 1;
    h.biBitCount = WORD(source_bits == 24 ? 24 : 32);
    h.biCompression = BI_RGB;
    HBITMAP hbm = create_dib_section(h, nullptr);
    Bitmap* b = find_bitmap(hbm);
    // When creation failed, find_bitmap finds nothing, so nullptr is returned.
    if (!b) return nullptr;
    for (int y = 0; y < image->height(); ++y)
      for (int x = 0; x < image->width(); ++x) b->image->view().put_raw(x, y, image->view().get(x, y));
    return hbm;
  }
  return add_bitmap(std::move(image));
}

// PNG data always goes out as a 32-bit, non-monochrome source. For BMP data, the file flag or a
// leading "BM" picks the whole-file decoder, and anything else goes to the packed decoder. A
// decoder failure sets ERROR_INVALID_DATA.
HBITMAP bitmap_from_bytes(const uint8_t* data, size_t size, bool file, int cx, int cy, UINT flags) {
  if (is_png(data, size)) {
    std::unique_ptr<Image> png = decode_png(data, size);
    return make_bitmap(std::move(png), 32, false, cx, cy, flags);
  }
  LoadedBitmap lb;
  // Bitmap resources are packed bitmaps; the resource compiler may also keep a whole BMP file.
  bool whole_file = file || (size >= 2 && data[0] == 'B' && data[1] == 'M');
  bool ok = whole_file ? decode_bmp_file(data, size, flags, lb) : decode_packed_bitmap(data, size, flags, lb);
  if (!ok) {
    set_error(ERROR_INVALID_DATA);
    return nullptr;
  }
  return make_bitmap(std::move(lb.image), lb.bits_pixel, lb.black_and_white, cx, cy, flags);
}

// The size an icon is made at: the asked size, the system size with LR_DEFAULTSIZE, else its own.
void target_size(bool cursor, int& cx, int& cy, UINT flags, int own_w, int own_h) {
  // A positive size is kept as asked. For a cursor with cx=0 and LR_DEFAULTSIZE, cx becomes
  // SM_CXCURSOR. Without the flag, cx becomes the image's own width.
  if (cx <= 0) cx = (flags & LR_DEFAULTSIZE) ? GetSystemMetrics(cursor ? SM_CXCURSOR : SM_CXICON) : own_w;
  if (cy <= 0) cy = (flags & LR_DEFAULTSIZE) ? GetSystemMetrics(cursor ? SM_CYCURSOR : SM_CYICON) : own_h;
}

// Decodes one image into colour and mask. Both are resampled together to the target size, and the
// given hotspot is scaled with them. With LR_MONOCHROME the colour part is reduced to one bit.
// Both parts then pass to make_icon and into the icon table. Decode failure sets
// ERROR_INVALID_DATA.
HICON icon_from_image_bytes(const uint8_t* data, size_t size, bool is_icon, POINT hotspot, int cx, int cy, UINT flags) {
  std::unique_ptr<Image> colour, mask;
  if (!decode_icon_image(data, size, colour, mask)) {
    set_error(ERROR_INVALID_DATA);
    return nullptr;
  }
  int w = colour->width(), h = colour->height();
  target_size(!is_icon, cx, cy, flags, w, h);
  if (cx != w || cy != h) {
    colour = resample(*colour, cx, cy);
    mask = resample(*mask, cx, cy);
    if (!colour || !mask) return nullptr;
    // The int64_t product cannot overflow, and the division truncates. Hotspot (10,5) on 32x32
    // scaled to 48x48 becomes (15,7).
    hotspot = POINT{LONG(int64_t(hotspot.x) * cx / w), LONG(int64_t(hotspot.y) * cy / h)};
  }
  if (flags & LR_MONOCHROME) colour = to_mono(*colour);
  // Icons always get their hotspot at the final size's centre, replacing whatever was passed in:
  // 48x48 gives (24,24).
  if (is_icon) hotspot = POINT{cx / 2, cy / 2};
  return add_icon(make_icon(std::move(colour), std::move(mask), is_icon, hotspot));
}

// Desired size for choosing among a directory's entries.
void desired_size(bool cursor, int& cx, int& cy, UINT flags) {
  // Unlike target_size, a size of zero or less passes on unchanged without LR_DEFAULTSIZE.
  if ((flags & LR_DEFAULTSIZE) && cx <= 0) cx = GetSystemMetrics(cursor ? SM_CXCURSOR : SM_CXICON);
  if ((flags & LR_DEFAULTSIZE) && cy <= 0) cy = GetSystemMetrics(cursor ? SM_CYCURSOR : SM_CYICON);
}

// A PNG file becomes one image with hotspot (0,0). Otherwise the directory is parsed in its file
// form, where each entry's offset and bytes locate its image inside data. The entry nearest the
// desired size is chosen and then built at the target size.
HICON icon_from_file_bytes(const uint8_t* data, size_t size, bool cursor, int cx, int cy, UINT flags) {
  if (is_png(data, size)) return icon_from_image_bytes(data, size, !cursor, POINT{0, 0}, cx, cy, flags);
  std::vector<IconDirEntry> entries;
  if (!parse_icon_directory(data, size, false, cursor, entries)) {
    set_error(ERROR_INVALID_DATA);
    return nullptr;
  }
  int want_x = cx, want_y = cy;
  desired_size(cursor, want_x, want_y, flags);
  const IconDirEntry& e = entries[choose_icon_entry(entries, want_x, want_y)];
  // The subtraction runs only after offset <= size is known, so no sum can wrap. With size 1000,
  // offset 900 and bytes 200, 100 < 200 rejects it.
  if (e.offset > size || size - e.offset < e.bytes) {
    set_error(ERROR_INVALID_DATA);
    return nullptr;
  }
  return icon_from_image_bytes(data + e.offset, e.bytes, !cursor, e.hotspot, cx, cy, flags);
}

// Parses a group resource in its group form, where an entry's offset is the integer id of the
// RT_ICON or RT_CURSOR resource holding the chosen image. If that resource is missing, it sets
// ERROR_RESOURCE_DATA_NOT_FOUND.
HICON icon_from_group(HINSTANCE module, const ResourceBytes& group, bool cursor, int cx, int cy, UINT flags) {
  std::vector<IconDirEntry> entries;
  if (!parse_icon_directory(group.data(), group.size(), true, cursor, entries)) {
    set_error(ERROR_INVALID_DATA);
    return nullptr;
  }
  int want_x = cx, want_y = cy;
  desired_size(cursor, want_x, want_y, flags);
  const IconDirEntry& e = entries[choose_icon_entry(entries, want_x, want_y)];
  auto image = find_resource_bytes(module, cursor ? RT_CURSOR : RT_ICON, MAKEINTRESOURCEA(e.offset));
  if (!image) {
    set_error(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  POINT hotspot{0, 0};
  const uint8_t* data = image->data();
  size_t size = image->size();
  if (cursor) {
    if (size < kCursorHotspotBytes) return nullptr;
    // Bytes 0x10 0x00 0x05 0x00 give the hotspot (16,5).
    hotspot = POINT{LONG(data[0] | (data[1] << 8)), LONG(data[2] | (data[3] << 8))};
    data += kCursorHotspotBytes;
    size -= kCursorHotspotBytes;
  }
  return icon_from_image_bytes(data, size, !cursor, hotspot, cx, cy, flags);
}

// A resource name as text, numbers as "#" and the number, as the resource script writes them.
std::string resource_name_text(LPCSTR name) {
  // MAKEINTRESOURCEA(101) gives "#101", and a string name comes back as it is. CopyImage parses
  // this text back into an id.
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<uintptr_t>(name));
  return name;
}

// A null module serves only the system's cursors and icons by integer id, and string names map to
// id 0 and fail. System icons use cx or SM_CXICON, while system cursors ignore the size. For a
// module, a missing resource breaks out to ERROR_RESOURCE_NAME_NOT_FOUND.
HANDLE load_resource_image(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT flags) {
  if (!hInst) {
    // The system's own images.
    int id = IS_INTRESOURCE(name) ? int(reinterpret_cast<uintptr_t>(name)) : 0;
    if (type == IMAGE_CURSOR && is_system_cursor_id(id)) return system_cursor(id);
    if (type == IMAGE_ICON && is_system_icon_id(id)) {
      int size = cx > 0 ? cx : GetSystemMetrics(SM_CXICON);
      return system_icon(id, size);
    }
    set_error(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  switch (type) {
    case IMAGE_BITMAP: {
      auto bytes = find_resource_bytes(hInst, RT_BITMAP, name);
      if (!bytes) break;
      return bitmap_from_bytes(bytes->data(), bytes->size(), false, cx, cy, flags);
    }
    case IMAGE_ICON:
    case IMAGE_CURSOR: {
      bool cursor = type == IMAGE_CURSOR;
      auto group = find_resource_bytes(hInst, cursor ? RT_GROUP_CURSOR : RT_GROUP_ICON, name);
      if (!group) break;
      HICON icon = icon_from_group(hInst, *group, cursor, cx, cy, flags);
      // Records where the icon came from, so that CopyImage with LR_COPYFROMRESOURCE can reload it
      // at another size.
      if (IconObject* loaded = find_icon(icon)) {
        loaded->resource_module = hInst;
        loaded->resource_name = resource_name_text(name);
      }
      return icon;
    }
    default: set_error(ERROR_INVALID_PARAMETER); return nullptr;
  }
  set_error(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

// Cache key for LR_SHARED loads: module value, upper-cased name, type, the raw asked size, and
// flags without LR_SHARED. LoadIconA(module, "app") gives "<module>|APP|1|0x0|64". Asking 32x32
// makes a separate entry even when the result matches.
std::string shared_key(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT flags) {
  std::string n = IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<uintptr_t>(name)) : std::string(name);
  for (char& c : n) c = char(toupper(static_cast<unsigned char>(c)));  // resource names ignore case
  return std::to_string(reinterpret_cast<uintptr_t>(hInst)) + "|" + n + "|" + std::to_string(type) + "|" +
         std::to_string(cx) + "x" + std::to_string(cy) + "|" + std::to_string(flags & ~LR_SHARED);
}

bool handle_alive(HANDLE h, UINT type) {
  // Lets a cached handle whose object was destroyed be reloaded rather than returned.
  return type == IMAGE_BITMAP ? find_bitmap(h) != nullptr : find_icon(static_cast<HICON>(h)) != nullptr;
}

}  // namespace

HANDLE LoadImageA(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad) {
  // IMAGE_BITMAP, IMAGE_ICON and IMAGE_CURSOR are 0, 1 and 2, so anything above 2 is rejected.
  if (!name || type > IMAGE_CURSOR) {
    set_error(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // File loads ignore hInst and are never cached, even with LR_SHARED.
  if (fuLoad & LR_LOADFROMFILE) {
    if (IS_INTRESOURCE(name)) {
      set_error(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    std::vector<uint8_t> bytes;
    if (!read_file(name, bytes)) return nullptr;
    if (type == IMAGE_BITMAP) return bitmap_from_bytes(bytes.data(), bytes.size(), true, cx, cy, fuLoad);
    return icon_from_file_bytes(bytes.data(), bytes.size(), type == IMAGE_CURSOR, cx, cy, fuLoad);
  }
  // Null-module loads skip the cache, since system images come straight from system_cursor and
  // system_icon.
  if (!(fuLoad & LR_SHARED) || !hInst) return load_resource_image(hInst, name, type, cx, cy, fuLoad);
  // Process-wide cache. Entries are never erased, and a dead one is overwritten at the store
  // below.
  static std::map<std::string, HANDLE> shared;
  std::string key = shared_key(hInst, name, type, cx, cy, fuLoad);
  auto it = shared.find(key);
  if (it != shared.end() && handle_alive(it->second, type)) return it->second;
  HANDLE h = load_resource_image(hInst, name, type, cx, cy, fuLoad);
  if (!h) return nullptr;
  // Only icons and cursors are flagged shared, since Bitmap has no such field.
  if (type != IMAGE_BITMAP)
    if (IconObject* icon = find_icon(static_cast<HICON>(h))) icon->shared = true;
  shared[key] = h;
  return h;
}

HBITMAP LoadBitmapA(HINSTANCE hInstance, LPCSTR lpBitmapName) {
  // No LR_SHARED here, so every call makes a new bitmap at its natural size.
  return static_cast<HBITMAP>(LoadImageA(hInstance, lpBitmapName, IMAGE_BITMAP, 0, 0, 0));
}

HICON LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName) {
  // Shared and default-sized, so repeated calls for one module and name return the same handle.
  return static_cast<HICON>(LoadImageA(hInstance, lpIconName, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

HCURSOR LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName) {
  return static_cast<HCURSOR>(LoadImageA(hInstance, lpCursorName, IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

HCURSOR LoadCursorFromFileA(LPCSTR lpFileName) {
  // Loads from a file with a null module and default size, so the result is never cached.
  return static_cast<HCURSOR>(LoadImageA(nullptr, lpFileName, IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE));
}

// A bitmap copy is a plain clone passed through make_bitmap with the original's depth and
// monochrome state, so the resize, monochrome and DIB rules match loading. An icon copy takes its
// sizes from target_size. With LR_COPYDELETEORG, the original is destroyed only after a copy
// succeeds.
HANDLE CopyImage(HANDLE h, UINT type, int cx, int cy, UINT flags) {
  switch (type) {
    case IMAGE_BITMAP: {
      Bitmap* b = find_bitmap(h);
      if (!b || !b->image) {
        set_error(ERROR_INVALID_HANDLE);
        return nullptr;
      }
      bool same_size = (cx <= 0 || cx == b->image->width()) && (cy <= 0 || cy == b->image->height());
      // A DIB section copied with LR_CREATEDIBSECTION counts as the same kind, but a plain bitmap
      // with that flag does not.
      bool same_kind = !(flags & LR_MONOCHROME) && (!(flags & LR_CREATEDIBSECTION) || b->dib_section);
      if ((flags & LR_COPYRETURNORG) && same_size && same_kind) return h;
      HBITMAP copy = make_bitmap(b->image->clone_plain(), b->bits_pixel, b->image->mono(), cx, cy, flags);
      if (copy && (flags & LR_COPYDELETEORG)) DeleteObject(h);
      return copy;
    }
    case IMAGE_ICON:
    case IMAGE_CURSOR: {
      IconObject* icon = find_icon(static_cast<HICON>(h));
      if (!icon) {
        set_error(ERROR_INVALID_CURSOR_HANDLE);
        return nullptr;
      }
      int w = icon->width(), ht = icon->height();
      target_size(!icon->is_icon, cx, cy, flags, w, ht);
      if ((flags & LR_COPYRETURNORG) && cx == w && cy == ht && !(flags & LR_MONOCHROME)) return h;
      // If reloading from the resource fails, control falls through to stretching a clone.
      if ((flags & LR_COPYFROMRESOURCE) && icon->resource_module && !(flags & LR_MONOCHROME)) {
        // The resource's own image nearest the size, rather than this one stretched.
        const std::string name = icon->resource_name;
        // "#101" turns back into MAKEINTRESOURCEA(101). The local string keeps c_str() valid
        // through the load.
        LPCSTR id = name.size() > 1 && name[0] == '#' ? MAKEINTRESOURCEA(std::stoul(name.substr(1))) : name.c_str();
        HANDLE fresh = load_resource_image(icon->resource_module, id, type, cx, cy, flags & ~LR_SHARED);
        if (fresh) {
          if (flags & LR_COPYDELETEORG) DestroyIcon(static_cast<HICON>(h));
          return fresh;
        }
      }
      std::unique_ptr<IconObject> copy = icon->clone();
      if (!copy) return nullptr;
      if (cx != w || cy != ht) {
        // A colourless icon's mask is resampled to cy*2, so copying to 16x16 gives a 16x32 mask.
        if (copy->colour) {
          copy->colour = resample(*copy->colour, cx, cy);
          copy->mask = resample(*copy->mask, cx, cy);
        } else {
          copy->mask = resample(*copy->mask, cx, cy * 2);
        }
        if (!copy->mask || (icon->colour && !copy->colour)) return nullptr;
        copy->hotspot = POINT{LONG(int64_t(copy->hotspot.x) * cx / w), LONG(int64_t(copy->hotspot.y) * cy / ht)};
      }
      if ((flags & LR_MONOCHROME) && copy->colour) copy->colour = to_mono(*copy->colour);
      HICON result = add_icon(std::move(copy));
      if (result && (flags & LR_COPYDELETEORG)) DestroyIcon(static_cast<HICON>(h));
      return result;
    }
    default: set_error(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

// The data is one image resource. For cursors, the 4-byte hotspot prefix is read and stripped
// before decoding. Null or empty input sets ERROR_INVALID_PARAMETER.
HICON CreateIconFromResourceEx(BYTE* presbits, DWORD dwResSize, BOOL fIcon, DWORD dwVer, int cxDesired, int cyDesired,
                               UINT Flags) {
  if (!presbits || dwResSize == 0) {
    set_error(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const uint8_t* data = presbits;
  size_t size = dwResSize;
  POINT hotspot{0, 0};
  if (!fIcon) {
    if (size < kCursorHotspotBytes) return nullptr;
    hotspot = POINT{LONG(data[0] | (data[1] << 8)), LONG(data[2] | (data[3] << 8))};
    data += kCursorHotspotBytes;
    size -= kCursorHotspotBytes;
  }
  return icon_from_image_bytes(data, size, fIcon != 0, hotspot, cxDesired, cyDesired, Flags);
}

HICON CreateIconFromResource(BYTE* presbits, DWORD dwResSize, BOOL fIcon, DWORD dwVer) {
  // cxDesired and cyDesired of 0 with LR_DEFAULTSIZE give the system icon or cursor size.
  return CreateIconFromResourceEx(presbits, dwResSize, fIcon, dwVer, 0, 0, LR_DEFAULTSIZE);
}

int LookupIconIdFromDirectoryEx(BYTE* presbits, BOOL fIcon, int cxDesired, int cyDesired, UINT Flags) {
  if (!presbits) return 0;
  // The caller vouches for the directory; its own count bounds the read.
  uint16_t count = uint16_t(presbits[4] | (presbits[5] << 8));
  std::vector<IconDirEntry> entries;
  // The count sits at bytes 4-5 of a 6-byte header, followed by 14-byte entries. A count of 3
  // gives 6 + 42 = 48 bytes.
  if (!parse_icon_directory(presbits, 6 + size_t(count) * 14, true, !fIcon, entries)) return 0;
  desired_size(!fIcon, cxDesired, cyDesired, Flags);
  // In the group form, offset holds the chosen image's resource id, and that id is returned. A
  // null pointer or parse failure returns 0.
  return int(entries[choose_icon_entry(entries, cxDesired, cyDesired)].offset);
}
