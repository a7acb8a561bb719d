/*
 * Keeps one process-wide screen size and work area. Defaults apply until set_display_geometry
 * succeeds.
 */
#include "gdi/display.h"

namespace platform::gdi {

namespace {

struct Geometry {
  SIZE size{kDefaultScreenWidth, kDefaultScreenHeight};
  RECT work{0, 0, kDefaultScreenWidth, kDefaultScreenHeight};
};

Geometry& geometry() {
  static Geometry g;
  return g;
}

}  // namespace

SIZE display_size() { return geometry().size; }
RECT work_area() { return geometry().work; }

void set_display_geometry(SIZE size, RECT work) {
  // A zero or negative size is ignored and the old values stay; the work rectangle is stored
  // without checks.
  if (size.cx <= 0 || size.cy <= 0) return;
  geometry().size = size;
  geometry().work = work;
}

}  // namespace platform::gdi
