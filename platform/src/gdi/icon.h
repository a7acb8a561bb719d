// Icons and cursors: a colour image (or none, for a monochrome icon) and a monochrome mask,
// kept in their own checked handle table (HICON and HCURSOR are the same kind of handle).
#pragma once

#include <memory>
#include <string>

#include "gdi/dc.h"
#include "gdi/image.h"
#include "handle_table.h"

namespace platform::gdi {

struct IconObject {
  bool is_icon = true;
  POINT hotspot{0, 0};
  // Without a colour image, the mask is twice as tall: the AND mask on top, the XOR image below.
  std::unique_ptr<Image> colour;
  std::unique_ptr<Image> mask;
  bool shared = false;  // loaded with LR_SHARED or a system image: DestroyIcon leaves it
  int system_id = 0;    // the IDC_ or IDI_ number of a system cursor or icon
  // The module resource it was loaded from, so that LR_COPYFROMRESOURCE can take the resource's
  // image of another size; no module for one that did not come from a resource.
  HINSTANCE resource_module{};
  std::string resource_name;  // "#" and the number for a numbered resource

  int width() const { return mask ? mask->width() : 0; }
  int height() const { return mask ? (colour ? mask->height() : mask->height() / 2) : 0; }
  std::unique_ptr<IconObject> clone() const;
};

HandleTable<IconObject>& icon_table();
IconObject* find_icon(HICON h);
HICON add_icon(std::unique_ptr<IconObject> icon);

// An icon from a colour image (may be null) and a mask; the images are taken over. A 32-bit
// colour image with its own alpha is drawn blended, the mask then only matters to old callers.
std::unique_ptr<IconObject> make_icon(std::unique_ptr<Image> colour, std::unique_ptr<Image> mask, bool is_icon,
                                      POINT hotspot);

// Draws an icon at surface (x, y) with size cx x cy through the target's clip; flags DI_*.
void draw_icon(const Target& t, const IconObject& icon, int x, int y, int cx, int cy, UINT flags);

// A copy of the image resampled to the size (box average when shrinking, nearest otherwise).
std::unique_ptr<Image> resample(const Image& image, int width, int height);

}  // namespace platform::gdi
