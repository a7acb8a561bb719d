/*
 * Works out, in the coordinates of a window's top-level surface, the region the window may draw
 * into. The start is its client or whole rectangle, moved by the top-level window's screen corner.
 * The walk then climbs parent by parent up to the top. At each level it keeps only what lies
 * inside the parent's client rectangle, and where that level clips its siblings it removes the
 * visible siblings above. Last, if asked, it removes the window's visible children. Once the area
 * is empty the work stops, and a parent that cannot be found gives an empty region.
 */
#include "paint/visible_region.h"

#include "paint/window_surface.h"
#include "user/paint_state.h"
#include "user/window_pos.h"
#include "user/window_tree.h"

namespace platform::paint {

using gdi::Region;
using user::Window;

namespace {

RECT on_surface(RECT screen, POINT surface_origin) {
  OffsetRect(&screen, -surface_origin.x, -surface_origin.y);
  return screen;
}

// Takes away the visible windows of a list (siblings above a window, or children).
Region without_windows(Region area, const std::vector<HWND>& windows, POINT surface_origin) {
  for (HWND h : windows) {
    // Nothing is left to subtract from, so the remaining windows need not be looked up.
    if (area.empty()) break;
    Window* other = user::find_window(h);
    if (!other || !(other->style & WS_VISIBLE)) continue;
    area = Region::combine(area, Region(on_surface(user::window_rect_on_screen(*other), surface_origin)), RGN_DIFF);
  }
  return area;
}

std::vector<HWND> siblings_above(const Window& w) {
  std::vector<HWND> above;
  for (HWND h : user::children_of(w.parent)) {
    // children_of lists the top sibling first, so everything before this window lies above it.
    if (h == w.handle) break;
    above.push_back(h);
  }
  return above;
}

}  // namespace

VisibleOptions options_from_style(const Window& w, bool window_area) {
  return VisibleOptions{window_area, (w.style & WS_CLIPCHILDREN) != 0, (w.style & WS_CLIPSIBLINGS) != 0};
}

Region visible_region(const Window& w, const Window& top, const VisibleOptions& options) {
  if (!user::ancestors_visible(w)) return Region();
  RECT top_rect = user::window_rect_on_screen(top);
  POINT origin{top_rect.left, top_rect.top};
  RECT own = options.window_area ? user::window_rect_on_screen(w) : user::client_rect_on_screen(w);
  Region area(on_surface(own, origin));
  // Top-level windows have surfaces of their own, so only the levels below the top clip.
  for (const Window* x = &w; x != &top && !area.empty();) {
    Window* parent = user::find_window(x->parent);
    if (!parent) return Region();
    area = area.intersected(on_surface(user::client_rect_on_screen(*parent), origin));
    // The window's own level follows the caller's options, which may come from DCX_ flags; each
    // ancestor level follows that ancestor's own WS_CLIPSIBLINGS.
    bool clip_siblings = x == &w ? options.clip_siblings : (x->style & WS_CLIPSIBLINGS) != 0;
    if (clip_siblings) area = without_windows(std::move(area), siblings_above(*x), origin);
    x = parent;
  }
  if (options.clip_children) area = without_windows(std::move(area), user::children_of(w.handle), origin);
  return area;
}

}  // namespace platform::paint
