// Pixel storage for bitmaps, icon parts, pattern brushes and image-list entries.
#pragma once

#include <cstdint>
#include <memory>

#include "gdi/pixels.h"

namespace platform::gdi {

// Limits that keep a hostile size from exhausting memory or overflowing arithmetic.
constexpr int kMaxImageSide = 32768;
constexpr int64_t kMaxImagePixels = int64_t(1) << 27;  // 512 MiB at 4 bytes a pixel

class Image {
  struct Key {
    explicit Key() = default;
  };

 public:
  explicit Image(Key) {}  // made only through create and create_dib
  // A 32-bit (or monochrome) image filled with zeros; nullptr when the size is not allowed.
  static std::unique_ptr<Image> create(int width, int height, bool mono = false);
  // Memory laid out as a device-independent bitmap of 24 or 32 bits, top-down or bottom-up,
  // rows padded to 4 bytes, so its bits can be handed out as they are.
  static std::unique_ptr<Image> create_dib(int width, int height, int bits_pixel, bool top_down);

  int width() const { return view_.width; }
  int height() const { return view_.height; }
  bool mono() const { return view_.mono; }
  const PixelView& view() const { return view_; }
  // The memory as laid out (start of the lowest address row) and its size.
  uint8_t* bits() const { return storage_.get(); }
  size_t size_bytes() const { return size_; }
  size_t row_bytes() const { return row_bytes_; }
  int bits_pixel() const { return bits_pixel_; }
  bool top_down() const { return top_down_; }

  // A copy with the same layout.
  std::unique_ptr<Image> clone() const;
  // A plain 32-bit copy (monochrome stays monochrome).
  std::unique_ptr<Image> clone_plain() const;
  // Whether any pixel has a non-zero alpha byte (an image with its own transparency).
  bool has_alpha() const;
  void fill(Pixel p);

 private:
  std::unique_ptr<uint8_t[]> storage_;
  size_t size_ = 0;
  size_t row_bytes_ = 0;
  int bits_pixel_ = 32;
  bool top_down_ = true;
  PixelView view_;
};

bool image_size_allowed(int64_t width, int64_t height);

}  // namespace platform::gdi
