/*
 * Keeps one RGB24 cairo image surface per top-level window, held by the window's `surface` shared
 * pointer, and shows its changed parts on the display back end. `surface_window` climbs from any
 * window to the top-level window whose surface it draws on. The corner functions turn screen
 * positions into offsets on that surface. `window_surface` is called before drawing and resizes
 * the surface to the window's current size only when the size has changed. `present` is called
 * afterwards with the dirty rectangle. When memory runs out, drawing falls back to the old surface
 * or to a shared 1 x 1 surface.
 */
#include "paint/window_surface.h"

#include <algorithm>

#include "paint/frame_probe.h"
#include "user/display_backend.h"
#include "user/window_pos.h"
#include "winuser.h"

namespace platform::paint {

using user::Window;

namespace {

// Gives nullptr instead of a surface in an error state; the shared pointer's deleter destroys the
// surface when its last owner lets go.
std::shared_ptr<cairo_surface_t> make_surface(int width, int height) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return std::shared_ptr<cairo_surface_t>(s, cairo_surface_destroy);
}

// Keeps each side in 1..kMaxSurfaceSide: an empty or inverted window still gets a 1-pixel side,
// and a 10000-pixel side becomes 8192.
int surface_side(LONG length) { return std::clamp<int>(length, 1, kMaxSurfaceSide); }

}  // namespace

Window* surface_window(const Window& w) {
  if (w.is_root) return nullptr;
  const Window* x = &w;
  for (;;) {
    Window* parent = user::find_window(x->parent);
    if (!parent) return nullptr;
    // The window found just below the desktop is the top-level one, whether it is `w` itself or an
    // ancestor.
    if (parent == user::desktop_window()) return const_cast<Window*>(x);
    if (parent->is_root) return nullptr;  // the message root
    x = parent;
  }
}

cairo_surface_t* window_surface(Window& top) {
  int width = surface_side(top.window_rect.right - top.window_rect.left);
  int height = surface_side(top.window_rect.bottom - top.window_rect.top);
  cairo_surface_t* old = top.surface.get();
  if (old && cairo_image_surface_get_width(old) == width && cairo_image_surface_get_height(old) == height) return old;
  std::shared_ptr<cairo_surface_t> fresh = make_surface(width, height);
  // If the new size cannot be allocated, drawing keeps going to the old surface at its old size;
  // with none at all, it goes to the shared 1 x 1 surface.
  if (!fresh) return old ? old : nowhere_surface();
  if (old) {
    // The part both sizes share keeps its pixels until the window paints it again.
    cairo_t* cr = cairo_create(fresh.get());
    cairo_set_source_surface(cr, old, 0, 0);
    // SOURCE copies the old pixels unchanged instead of blending them onto the new surface.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(fresh.get());
  }
  top.surface = std::move(fresh);
  return top.surface.get();
}

POINT window_corner_on_surface(const Window& w, const Window& top) {
  RECT wr = user::window_rect_on_screen(w), tr = user::window_rect_on_screen(top);
  return POINT{wr.left - tr.left, wr.top - tr.top};
}

POINT client_corner_on_surface(const Window& w, const Window& top) {
  POINT c = user::client_origin_on_screen(w);
  RECT tr = user::window_rect_on_screen(top);
  return POINT{c.x - tr.left, c.y - tr.top};
}

cairo_surface_t* nowhere_surface() {
  static std::shared_ptr<cairo_surface_t> nowhere = make_surface(1, 1);
  return nowhere.get();
}

void present(Window& top, const RECT& dirty) {
  if (!top.display_id || !top.surface) return;
  cairo_surface_t* s = top.surface.get();
  cairo_surface_flush(s);
  int width = cairo_image_surface_get_width(s), height = cairo_image_surface_get_height(s);
  RECT bounds{0, 0, width, height};
  RECT part;
  // Clips the dirty rectangle to the surface; a rectangle wholly outside, such as {9000, 0, 9100,
  // 10} on an 8192-wide surface, presents nothing.
  if (!IntersectRect(&part, &dirty, &bounds)) return;
  user::display().present(top.display_id, reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s)), width,
                          height, cairo_image_surface_get_stride(s), part);
  // Only a present of a visible window is passed on to report_first_frame.
  if (top.style & WS_VISIBLE) report_first_frame(top);
}

}  // namespace platform::paint
