/*
 * Allocates zero-filled pixel memory laid out as a 24- or 32-bit device-independent bitmap and
 * sets up the PixelView that every pixel access goes through. For bottom-up images the view's row
 * 0 is the last row in memory, so callers address pixels top-down either way. create, clone and
 * clone_plain all reach create_dib, so every image passes the same size check.
 */
#include "gdi/image.h"

#include <cstring>
#include <new>

namespace platform::gdi {

bool image_size_allowed(int64_t width, int64_t height) {
  // The sides are checked before the product, so with each side at most kMaxImageSide the 64-bit
  // multiplication cannot overflow; zero or negative sides are refused.
  return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
         width * height <= kMaxImagePixels;
}

std::unique_ptr<Image> Image::create(int width, int height, bool mono) {
  std::unique_ptr<Image> image = create_dib(width, height, 32, true);
  if (image) image->view_.mono = mono;
  return image;
}

std::unique_ptr<Image> Image::create_dib(int width, int height, int bits_pixel, bool top_down) {
  if (!image_size_allowed(width, height) || (bits_pixel != 24 && bits_pixel != 32)) return nullptr;
  std::unique_ptr<Image> image = std::make_unique<Image>(Key{});
  // Rows round up to a multiple of 4 bytes: a 3-pixel 24-bit row needs 9 bytes and takes 12.
  size_t row = (size_t(width) * size_t(bits_pixel) / 8 + 3) & ~size_t(3);
  size_t size = row * size_t(height);
  try {
    image->storage_ = std::make_unique<uint8_t[]>(size);  // zero-filled
  } catch (const std::bad_alloc&) { return nullptr; }
  image->size_ = size;
  image->row_bytes_ = row;
  image->bits_pixel_ = bits_pixel;
  image->top_down_ = top_down;
  PixelView& v = image->view_;
  v.width = width;
  v.height = height;
  v.format = bits_pixel == 32 ? PixelFormat::Xrgb32 : PixelFormat::Bgr24;
  if (top_down) {
    v.row0 = image->storage_.get();
    v.stride = ptrdiff_t(row);
  } else {
    // With height 4 and 12-byte rows, row0 is storage + 36 and the negative stride walks back
    // toward bits().
    v.row0 = image->storage_.get() + row * size_t(height - 1);
    v.stride = -ptrdiff_t(row);
  }
  return image;
}

std::unique_ptr<Image> Image::clone() const {
  std::unique_ptr<Image> copy = create_dib(width(), height(), bits_pixel_, top_down_);
  if (!copy) return nullptr;
  std::memcpy(copy->storage_.get(), storage_.get(), size_);
  copy->view_.mono = view_.mono;
  return copy;
}

std::unique_ptr<Image> Image::clone_plain() const {
  std::unique_ptr<Image> copy = create(width(), height(), mono());
  if (!copy) return nullptr;
  for (int y = 0; y < height(); ++y)
    for (int x = 0; x < width(); ++x) copy->view_.put_raw(x, y, view_.get(x, y));
  return copy;
}

bool Image::has_alpha() const {
  if (view_.format != PixelFormat::Xrgb32 || view_.mono) return false;
  for (int y = 0; y < height(); ++y)
    for (int x = 0; x < width(); ++x)
      if (view_.get(x, y) >> 24) return true;
  return false;
}

void Image::fill(Pixel p) {
  for (int y = 0; y < height(); ++y)
    for (int x = 0; x < width(); ++x) view_.put_raw(x, y, p);
}

}  // namespace platform::gdi
