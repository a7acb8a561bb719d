/*
 * Keeps painting in step with SetWindowPos. A top-level window's surface is brought up to date,
 * and every DC still out is re-targeted. Unless SWP_NOREDRAW is set, the window is invalidated
 * where it changed, and a child's parent is invalidated where the child left pixels behind.
 * window_going_away leaves the DCs of a destroyed window drawing nowhere.
 */
#include "paint/window_changes.h"

#include "paint/window_dc.h"
#include "paint/window_surface.h"
#include "user/paint_state.h"

namespace platform::paint {

using gdi::Region;
using user::Window;

void window_position_changed(Window& w, const PositionChange& change) {
  Window* top = surface_window(w);
  if (top == &w) window_surface(w);
  refresh_window_dcs();
  if (change.flags & SWP_NOREDRAW) return;
  bool visible = w.style & WS_VISIBLE;
  if (!visible && !change.was_visible) return;
  const RECT& now = w.window_rect;
  const RECT& old = change.old_rect;
  bool moved = now.left != old.left || now.top != old.top;
  bool sized = now.right - now.left != old.right - old.left || now.bottom - now.top != old.bottom - old.top;
  bool own_surface = top == &w;
  // A child leaves its old place on the parent's pixels; top-level windows have surfaces of
  // their own, so moving one uncovers nothing here.
  if (!own_surface && change.was_visible && (!visible || moved || sized)) {
    // For example, a child moving from {0,0,100,100} to {50,0,150,100} uncovers {0,0,50,100}; a
    // child that was hidden uncovers all of its old place.
    Region uncovered = visible ? Region::combine(Region(old), Region(now), RGN_DIFF) : Region(old);
    if (Window* parent = user::find_window(w.parent); parent && !uncovered.empty())
      user::update_area(*parent, &uncovered, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }
  if (!visible) return;
  bool restacked = !(change.flags & SWP_NOZORDER);
  // A top-level window that only moved or changed z-order keeps its own pixels, so it is not
  // repainted.
  if (!change.was_visible || sized || (change.flags & SWP_FRAMECHANGED) || (!own_surface && (moved || restacked)))
    user::update_area(w, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void window_going_away(HWND hwnd) { window_dcs_orphaned(hwnd); }

}  // namespace platform::paint
