// Image lists: equally sized images with optional masks, drawn transparently, blended with a
// colour, or with a background; reached through checked HIMAGELIST handles.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "commctrl.h"
#include "gdi/dc.h"
#include "gdi/error.h"
#include "gdi/icon.h"
#include "gdi/syscolors.h"
#include "handle_table.h"
#include "platform/testing_gdi.h"
#include "winerror.h"
#include "winuser_draw.h"

using namespace platform;
using namespace platform::gdi;

namespace {

// Overlay numbers 1 to 15 map to overlays[0] through overlays[14], and each slot holds an image
// index or -1.
constexpr int kOverlays = 15;
// Masks the flags down to the colour-depth selection that keeps_alpha compares with ILC_COLOR32.
constexpr UINT kColourFlags = 0xFE;

struct Entry {
  std::unique_ptr<Image> image;  // 32 bits; alpha kept only in ILC_COLOR32 lists
  std::unique_ptr<Image> mask;   // monochrome, white = transparent
};

// All entries share cx by cy, overlay slots hold indices into images, and the strip bitmaps belong
// to the list until the next ImageList_GetImageInfo call or the list's destruction.
struct ImageList {
  int cx = 0;
  int cy = 0;
  UINT flags = 0;
  COLORREF bk = CLR_NONE;
  std::vector<Entry> images;
  int overlays[kOverlays] = {};
  HBITMAP strip_image = nullptr;  // made by ImageList_GetImageInfo, owned by the list
  HBITMAP strip_mask = nullptr;

  // Slots start at -1, which valid_index rejects, so drawing ignores a slot until
  // ImageList_SetOverlayImage fills it.
  ImageList() { std::fill(std::begin(overlays), std::end(overlays), -1); }
  ~ImageList() { drop_strips(); }
  ImageList(const ImageList&) = delete;
  ImageList& operator=(const ImageList&) = delete;

  bool masked() const { return flags & ILC_MASK; }
  // Only a list whose depth is exactly ILC_COLOR32 keeps per-pixel alpha; ILC_COLOR32 | ILC_MASK
  // still qualifies because ILC_MASK lies outside kColourFlags.
  bool keeps_alpha() const { return (flags & kColourFlags) == ILC_COLOR32; }
  bool valid_index(int i) const { return i >= 0 && size_t(i) < images.size(); }
  // The handles are nulled after deletion, so a second call or the destructor does not delete them
  // again.
  void drop_strips() {
    if (strip_image) DeleteObject(strip_image);
    if (strip_mask) DeleteObject(strip_mask);
    strip_image = strip_mask = nullptr;
  }
};

HandleTable<ImageList>& lists() {
  // Function-local static, built on first use.
  static HandleTable<ImageList> table(HandleKind::ImageList);
  return table;
}

ImageList* find_list(HIMAGELIST h) {
  // Every public entry point resolves its handle here, so an unknown or destroyed handle sets
  // ERROR_INVALID_HANDLE and yields null.
  ImageList* list = lists().get(handle_value(h));
  if (!list) set_error(ERROR_INVALID_HANDLE);
  return list;
}

// An entry cut from a picture at column x, padded with black and an opaque mask.
bool make_entry(const ImageList& list, const Image& picture, const Image* mask, int x, Entry& out) {
  // Both images are created fresh and zero-filled, so any part of the cell outside the picture
  // stays black and opaque.
  out.image = Image::create(list.cx, list.cy);
  out.mask = Image::create(list.cx, list.cy, true);
  if (!out.image || !out.mask) return false;
  for (int yy = 0; yy < list.cy; ++yy)
    for (int xx = 0; xx < list.cx; ++xx) {
      int sx = x + xx;
      bool inside = sx < picture.width() && yy < picture.height();
      Pixel p = inside ? picture.view().get(sx, yy) : 0;
      // A monochrome picture's top byte is dropped, so it never reads as alpha in the entry.
      if (picture.mono()) p &= kColourBits;
      out.image->view().put_raw(xx, yy, list.keeps_alpha() ? p : (p & kColourBits));
      bool transparent = false;
      // With a mask bitmap, any non-black mask pixel is transparent. Without one, an ILC_COLOR32
      // list takes transparency from alpha 0 when the picture has any alpha. In every other case
      // the pixel is opaque.
      if (list.masked() && mask && sx < mask->width() && yy < mask->height())
        transparent = (mask->view().get(sx, yy) & kColourBits) != kBlack;
      else if (list.masked() && !mask && list.keeps_alpha() && picture.has_alpha()) transparent = (p >> 24) == 0;
      out.mask->view().put_raw(xx, yy, transparent ? kWhite : kBlack);
    }
  return true;
}

int add_entries(ImageList& list, std::vector<Entry>&& entries) {
  if (entries.empty()) return -1;
  // Returns the index of the first new entry, or -1 when nothing was cut; callers build every
  // entry before calling, so a failed build adds nothing to the list.
  int first = int(list.images.size());
  for (Entry& e : entries) list.images.push_back(std::move(e));
  return first;
}

bool entry_from_icon(const ImageList& list, const IconObject& icon, Entry& out) {
  std::unique_ptr<Image> colour, mask;
  if (icon.colour) {
    // A colour icon brings its own colour image and mask, each resampled to cx by cy.
    colour = resample(*icon.colour, list.cx, list.cy);
    mask = resample(*icon.mask, list.cx, list.cy);
  } else {
    // A monochrome icon: the XOR half is the picture, the AND half the mask.
    auto top = Image::create(icon.width(), icon.height(), true), bottom = Image::create(icon.width(), icon.height());
    if (!top || !bottom) return false;
    for (int y = 0; y < icon.height(); ++y)
      for (int x = 0; x < icon.width(); ++x) {
        top->view().put_raw(x, y, icon.mask->view().get(x, y));
        bottom->view().put_raw(x, y, icon.mask->view().get(x, y + icon.height()) & kColourBits);
      }
    colour = resample(*bottom, list.cx, list.cy);
    mask = resample(*top, list.cx, list.cy);
  }
  if (!colour || !mask) return false;
  ImageList masked_list_shape;  // the entry keeps the icon's mask whatever the list's flags
  masked_list_shape.cx = list.cx;
  masked_list_shape.cy = list.cy;
  // Forcing ILC_MASK makes make_entry honour the icon's mask, while the list's own depth flags
  // still decide whether alpha is kept.
  masked_list_shape.flags = list.flags | ILC_MASK;
  if (!make_entry(masked_list_shape, *colour, mask.get(), 0, out)) return false;
  if (!list.keeps_alpha() && colour->has_alpha()) {
    // Lists without alpha keep the icon's half-transparent pixels as opaque.
    for (int y = 0; y < list.cy; ++y)
      for (int x = 0; x < list.cx; ++x) {
        Pixel p = colour->view().get(x, y);
        // Alpha of 128 or more makes the pixel opaque in the mask; lower alpha leaves the icon's
        // mask as it was.
        if ((p >> 24) >= 128) out.mask->view().put_raw(x, y, kBlack);
      }
  }
  return true;
}

// Each channel is mixed by percent with rounding: at 50 percent, 200 and 100 give (200 * 50 + 100
// * 50 + 50) / 100 = 150; the result's top byte is 0.
Pixel blend(Pixel image, Pixel with, unsigned percent) {
  auto mix = [&](int shift) {
    unsigned a = (image >> shift) & 0xFF, b = (with >> shift) & 0xFF;
    return Pixel((a * (100 - percent) + b * percent + 50) / 100) << shift;
  };
  return mix(16) | mix(8) | mix(0);
}

void draw_entry(const Target& t, Dc& dc, const ImageList& list, const Entry& e, int x, int y, int w, int h,
                COLORREF rgbBk, COLORREF rgbFg, UINT style) {
  const PixelView& dv = t.view();
  bool mask_only = style & ILD_MASK;
  bool image_only = style & ILD_IMAGE;
  // CLR_DEFAULT takes the list's stored background; CLR_NONE, whether passed in or stored, means
  // drawing transparently.
  COLORREF bk = rgbBk == CLR_DEFAULT ? list.bk : rgbBk;
  bool transparent = (style & ILD_TRANSPARENT) || bk == CLR_NONE;
  // An unmasked list has no mask to see through, so it always draws over the background colour, or
  // black when that is CLR_NONE.
  if (!list.masked()) transparent = false;
  unsigned percent = (style & ILD_BLEND50) ? 50 : (style & ILD_BLEND25) ? 25 : 0;
  // An rgbFg of CLR_NONE blends with the destination pixel itself, while CLR_DEFAULT blends with
  // the highlight colour.
  bool blend_with_dest = rgbFg == CLR_NONE;
  Pixel fg = pixel_from_colorref(rgbFg == CLR_DEFAULT || blend_with_dest ? sys_color(COLOR_HIGHLIGHT) : rgbFg);
  Pixel bk_pixel = pixel_from_colorref(bk == CLR_NONE ? 0 : bk);
  // Per-pixel alpha is used only for an ILC_COLOR32 list whose entry actually has alpha, and never
  // with ILD_PRESERVEALPHA.
  bool alpha = list.keeps_alpha() && e.image->has_alpha() && !(style & ILD_PRESERVEALPHA);
  // The cell is cut to the clip box and then to each clip rectangle; because w and h are capped at
  // cx and cy, sx and sy always stay inside the entry.
  RECT area = rect_intersection(RECT{x, y, x + w, y + h}, t.clip().box());
  for (const RECT& c : t.clip().rects()) {
    RECT r = rect_intersection(c, area);
    for (LONG yy = r.top; yy < r.bottom; ++yy)
      for (LONG xx = r.left; xx < r.right; ++xx) {
        int sx = int(xx - x), sy = int(yy - y);
        // A non-black mask pixel means transparent, and only masked lists consult the mask.
        bool masked_out = list.masked() && (e.mask->view().get(sx, sy) & kColourBits);
        Pixel d = dv.get(int(xx), int(yy));
        if (mask_only) {
          // ILD_MASK draws the mask alone: white where the entry is transparent, black where it is
          // opaque.
          dv.put(int(xx), int(yy), masked_out ? kWhite : kBlack);
          continue;
        }
        Pixel p = e.image->view().get(sx, sy);
        if (image_only) {
          dv.put(int(xx), int(yy), p);
          continue;
        }
        Pixel under = transparent ? d : bk_pixel;
        Pixel out;
        if (alpha) {
          unsigned a = p >> 24;
          // Only a pixel that is both fully transparent and masked shows what lies under it; a
          // masked pixel with some alpha still blends by that alpha.
          if (a == 0 && masked_out) {
            dv.put(int(xx), int(yy), under);
            continue;
          }
          auto mix = [&](int shift) {
            // The blend truncates: colour 255 at alpha 128 over 0 gives 255 * 128 / 255 = 128.
            return Pixel(((((p >> shift) & 0xFF) * a) + (((under >> shift) & 0xFF) * (255 - a))) / 255) << shift;
          };
          out = mix(16) | mix(8) | mix(0);
        } else if (masked_out) {
          dv.put(int(xx), int(yy), under);
          continue;
        } else {
          out = p & kColourBits;
        }
        // Masked-out pixels have already been drawn by this point, so ILD_BLEND tints only pixels
        // that come from the image.
        if (percent) out = blend(out, blend_with_dest ? d : fg, percent);
        dv.put(int(xx), int(yy), out);
      }
  }
}

}  // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow) {
  // Using the image limits means every later Image::create of cx by cy passes the size check.
  if (!image_size_allowed(cx, cy)) {
    set_error(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto list = std::make_unique<ImageList>();
  list->cx = cx;
  list->cy = cy;
  list->flags = flags;
  // cInitial only reserves capacity, clamped to 0 through 1024, and the list still starts empty.
  list->images.reserve(size_t(std::clamp(cInitial, 0, 1024)));
  // A null handle means the table could not add the list, which is reported as
  // ERROR_NOT_ENOUGH_MEMORY.
  HIMAGELIST h = to_handle<HIMAGELIST>(lists().add(std::move(list)));
  if (!h) set_error(ERROR_NOT_ENOUGH_MEMORY);
  return h;
}

BOOL ImageList_Destroy(HIMAGELIST himl) {
  if (!find_list(himl)) return FALSE;
  lists().remove(handle_value(himl));
  return TRUE;
}

HIMAGELIST ImageList_Duplicate(HIMAGELIST himl) {
  ImageList* list = find_list(himl);
  if (!list) return nullptr;
  HIMAGELIST copy = ImageList_Create(list->cx, list->cy, list->flags, 0, 0);
  ImageList* dup = find_list(copy);
  if (!dup) return nullptr;
  // The source is looked up again after ImageList_Create has added to the same table, instead of
  // reusing the earlier pointer.
  list = find_list(himl);
  dup->bk = list->bk;
  std::copy(std::begin(list->overlays), std::end(list->overlays), std::begin(dup->overlays));
  // Strip bitmaps are not copied; the duplicate makes its own on its first ImageList_GetImageInfo
  // call.
  for (const Entry& e : list->images) dup->images.push_back(Entry{e.image->clone(), e.mask->clone()});
  return copy;
}

int ImageList_GetImageCount(HIMAGELIST himl) {
  ImageList* list = find_list(himl);
  return list ? int(list->images.size()) : 0;
}

BOOL ImageList_SetImageCount(HIMAGELIST himl, UINT uNewCount) {
  ImageList* list = find_list(himl);
  // Counts above kMaxImageSide are refused. Shrinking drops entries from the end, and growing
  // appends blank entries.
  if (!list || uNewCount > UINT(kMaxImageSide)) return FALSE;
  while (list->images.size() > uNewCount) list->images.pop_back();
  while (list->images.size() < uNewCount) {
    Entry e{Image::create(list->cx, list->cy), Image::create(list->cx, list->cy, true)};
    if (!e.image || !e.mask) return FALSE;
    e.mask->fill(kWhite);  // nothing shows until an image is put there
    list->images.push_back(std::move(e));
  }
  return TRUE;
}

int ImageList_Add(HIMAGELIST himl, HBITMAP hbmImage, HBITMAP hbmMask) {
  ImageList* list = find_list(himl);
  Bitmap* picture = find_bitmap(hbmImage);
  Bitmap* mask = hbmMask ? find_bitmap(hbmMask) : nullptr;
  if (!list || !picture || !picture->image || (hbmMask && (!mask || !mask->image))) return -1;
  // Whole cx-wide columns are cut from the left and any narrower remainder is dropped: a width of
  // 50 with cx 16 gives 3 entries, and a picture narrower than cx adds nothing and returns -1.
  int count = picture->image->width() / list->cx;
  std::vector<Entry> entries(size_t(std::max(count, 0)));
  for (int i = 0; i < count; ++i)
    if (!make_entry(*list, *picture->image, mask ? mask->image.get() : nullptr, i * list->cx, entries[size_t(i)]))
      return -1;
  return add_entries(*list, std::move(entries));
}

int ImageList_AddMasked(HIMAGELIST himl, HBITMAP hbmImage, COLORREF crMask) {
  ImageList* list = find_list(himl);
  Bitmap* picture = find_bitmap(hbmImage);
  if (!list || !picture || !picture->image) return -1;
  // Keying and masking work on a plain 32-bit copy, so the caller's bitmap stays unchanged.
  std::unique_ptr<Image> image = picture->image->clone_plain();
  std::unique_ptr<Image> mask;
  if (list->masked() && crMask != CLR_NONE && image) {
    // CLR_DEFAULT takes the key from the picture's top-left pixel.
    Pixel key = crMask == CLR_DEFAULT ? image->view().get(0, 0) & kColourBits : pixel_from_colorref(crMask);
    mask = Image::create(image->width(), image->height(), true);
    if (!mask) return -1;
    for (int y = 0; y < image->height(); ++y)
      for (int x = 0; x < image->width(); ++x) {
        bool transparent = (image->view().get(x, y) & kColourBits) == key;
        mask->view().put_raw(x, y, transparent ? kWhite : kBlack);
        if (transparent) image->view().put_raw(x, y, 0);  // masked pixels become black, as the list stores them
      }
  }
  // Reached only when clone_plain failed, since the masking branch never clears image.
  if (!image) return -1;
  int count = image->width() / list->cx;
  std::vector<Entry> entries(size_t(std::max(count, 0)));
  for (int i = 0; i < count; ++i)
    if (!make_entry(*list, *image, mask.get(), i * list->cx, entries[size_t(i)])) return -1;
  return add_entries(*list, std::move(entries));
}

// Index -1 appends; any other index must already exist and is replaced in place.
int ImageList_ReplaceIcon(HIMAGELIST himl, int i, HICON hicon) {
  ImageList* list = find_list(himl);
  IconObject* icon = find_icon(hicon);
  if (!list || !icon || (i != -1 && !list->valid_index(i))) return -1;
  Entry e;
  if (!entry_from_icon(*list, *icon, e)) return -1;
  if (i == -1) {
    list->images.push_back(std::move(e));
    return int(list->images.size()) - 1;
  }
  list->images[size_t(i)] = std::move(e);
  return i;
}

BOOL ImageList_Replace(HIMAGELIST himl, int i, HBITMAP hbmImage, HBITMAP hbmMask) {
  ImageList* list = find_list(himl);
  Bitmap* picture = find_bitmap(hbmImage);
  Bitmap* mask = hbmMask ? find_bitmap(hbmMask) : nullptr;
  if (!list || !list->valid_index(i) || !picture || !picture->image || (hbmMask && (!mask || !mask->image)))
    return FALSE;
  Entry e;
  if (!make_entry(*list, *picture->image, mask ? mask->image.get() : nullptr, 0, e)) return FALSE;
  list->images[size_t(i)] = std::move(e);
  return TRUE;
}

BOOL ImageList_Remove(HIMAGELIST himl, int i) {
  ImageList* list = find_list(himl);
  if (!list) return FALSE;
  if (i == -1) {
    list->images.clear();
    return TRUE;
  }
  if (!list->valid_index(i)) return FALSE;
  list->images.erase(list->images.begin() + i);
  return TRUE;
}

BOOL ImageList_Copy(HIMAGELIST himlDst, int iDst, HIMAGELIST himlSrc, int iSrc, UINT uFlags) {
  // Copies and swaps work within one list.
  ImageList* list = find_list(himlDst);
  // Only copies within one list are supported, and a different source list fails; copying an index
  // onto itself succeeds without doing anything.
  if (!list || himlSrc != himlDst || !list->valid_index(iDst) || !list->valid_index(iSrc)) return FALSE;
  if (iDst == iSrc) return TRUE;
  Entry& dst = list->images[size_t(iDst)];
  Entry& src = list->images[size_t(iSrc)];
  // ILCF_SWAP exchanges the two entries. Otherwise the destination receives clones, and it keeps
  // its old images if either clone fails.
  if (uFlags & ILCF_SWAP) {
    std::swap(dst, src);
    return TRUE;
  }
  std::unique_ptr<Image> image = src.image->clone(), mask = src.mask->clone();
  if (!image || !mask) return FALSE;
  dst.image = std::move(image);
  dst.mask = std::move(mask);
  return TRUE;
}

BOOL ImageList_DrawEx(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, int dx, int dy, COLORREF rgbBk, COLORREF rgbFg,
                      UINT fStyle) {
  ImageList* list = find_list(himl);
  Dc* dc = find_dc(hdcDst);
  if (!list || !dc || !list->valid_index(i)) return FALSE;
  // A dx or dy of 0 or less draws the full cell; larger values are capped at cx and cy.
  int w = dx > 0 ? std::min(dx, list->cx) : list->cx, h = dy > 0 ? std::min(dy, list->cy) : list->cy;
  Target t(*dc);
  // A target that cannot be drawn on still reports success.
  if (!t.ok()) return TRUE;
  // Coordinates are converted to surface space once, and both the image and its overlay use them.
  POINT p = t.to_surface(x, y);
  draw_entry(t, *dc, *list, list->images[size_t(i)], p.x, p.y, w, h, rgbBk, rgbFg, fStyle);
  // The overlay number sits in bits 8 to 11 of the style; a slot that is empty or names an index
  // no longer in the list draws nothing.
  int overlay = int((fStyle & ILD_OVERLAYMASK) >> 8);
  if (overlay >= 1 && overlay <= kOverlays && list->valid_index(list->overlays[overlay - 1]))
    draw_entry(t, *dc, *list, list->images[size_t(list->overlays[overlay - 1])], p.x, p.y, w, h, CLR_NONE, CLR_NONE,
               ILD_TRANSPARENT);
  return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT fStyle) {
  // Draws the full cell with the list's background and the highlight colour for blending.
  return ImageList_DrawEx(himl, i, hdcDst, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, fStyle);
}

BOOL ImageList_SetOverlayImage(HIMAGELIST himl, int iImage, int iOverlay) {
  ImageList* list = find_list(himl);
  if (!list || iOverlay < 1 || iOverlay > kOverlays || !list->valid_index(iImage)) return FALSE;
  // Stored as a plain index; ImageList_Remove does not adjust it.
  list->overlays[iOverlay - 1] = iImage;
  return TRUE;
}

HICON ImageList_GetIcon(HIMAGELIST himl, int i, UINT flags) {
  ImageList* list = find_list(himl);
  if (!list || !list->valid_index(i)) return nullptr;
  const Entry& e = list->images[size_t(i)];
  std::unique_ptr<Image> colour = e.image->clone_plain();
  std::unique_ptr<Image> mask = e.mask->clone_plain();
  if (!colour || !mask) return nullptr;
  // A list without ILC_MASK gives an icon whose mask is all opaque; the point passed is the cell's
  // centre, (8, 8) for a 16 by 16 list.
  if (!list->masked()) mask->fill(kBlack);
  return add_icon(make_icon(std::move(colour), std::move(mask), true, POINT{list->cx / 2, list->cy / 2}));
}

BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy) {
  ImageList* list = find_list(himl);
  if (!list || !cx || !cy) return FALSE;
  *cx = list->cx;
  *cy = list->cy;
  return TRUE;
}

BOOL ImageList_SetIconSize(HIMAGELIST himl, int cx, int cy) {
  ImageList* list = find_list(himl);
  if (!list || !image_size_allowed(cx, cy)) return FALSE;
  list->images.clear();  // the images go, as with the system's lists
  list->cx = cx;
  list->cy = cy;
  return TRUE;
}

BOOL ImageList_GetImageInfo(HIMAGELIST himl, int i, IMAGEINFO* pImageInfo) {
  ImageList* list = find_list(himl);
  if (!list || !pImageInfo || !list->valid_index(i)) return FALSE;
  // One strip of all images, made afresh: valid until the next call or the list's destruction.
  list->drop_strips();
  int count = int(list->images.size());
  // All entries go side by side in one row, entry k at x = k * cx.
  std::unique_ptr<Image> strip = Image::create(list->cx * count, list->cy);
  std::unique_ptr<Image> strip_mask = list->masked() ? Image::create(list->cx * count, list->cy, true) : nullptr;
  if (!strip || (list->masked() && !strip_mask)) return FALSE;
  for (int k = 0; k < count; ++k)
    for (int y = 0; y < list->cy; ++y)
      for (int x = 0; x < list->cx; ++x) {
        strip->view().put_raw(k * list->cx + x, y, list->images[size_t(k)].image->view().get(x, y));
        if (strip_mask) strip_mask->view().put_raw(k * list->cx + x, y, list->images[size_t(k)].mask->view().get(x, y));
      }
  // The list owns both handles and deletes them in drop_strips, so callers should not use them
  // past the next call or the list's destruction.
  list->strip_image = add_bitmap(std::move(strip));
  list->strip_mask = strip_mask ? add_bitmap(std::move(strip_mask)) : nullptr;
  pImageInfo->hbmImage = list->strip_image;
  pImageInfo->hbmMask = list->strip_mask;
  pImageInfo->Unused1 = pImageInfo->Unused2 = 0;
  // With cx 16, entry 2 gets the rectangle {32, 0, 48, cy}.
  pImageInfo->rcImage = RECT{i * list->cx, 0, (i + 1) * list->cx, list->cy};
  return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST himl, COLORREF clrBk) {
  ImageList* list = find_list(himl);
  if (!list) return CLR_NONE;
  // Returns the previous background colour, and CLR_NONE when the handle is invalid.
  return std::exchange(list->bk, clrBk);
}

COLORREF ImageList_GetBkColor(HIMAGELIST himl) {
  ImageList* list = find_list(himl);
  return list ? list->bk : CLR_NONE;
}

// Number of lists still held in the handle table.
size_t ptest_imagelist_count(void) { return lists().size(); }
