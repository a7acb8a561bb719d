// Update regions, the window the message loop paints next, and LockWindowUpdate.
#include "user/paint_state.h"

#include <algorithm>

#include "user/message_loop.h"
#include "user/message_queue.h"
#include "user/thread_state.h"
#include "user/window_tree.h"
#include "winbase.h"

namespace platform::user {
namespace {

using gdi::Region;

// The window whose drawing LockWindowUpdate holds back; one in the process at a time.
HWND g_locked_window{};

// The client area in its own coordinates: origin 0,0, with client_rect's size. For client_rect
// {10,30,210,130} this is {0,0,200,100}.
RECT client_area(const Window& w) {
  return RECT{0, 0, w.client_rect.right - w.client_rect.left, w.client_rect.bottom - w.client_rect.top};
}

// Edges that are equal count as within.
bool within(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// Changes one window's update state; true when something became invalid.
bool update_one(Window& w, const Region* area, UINT flags) {
  // A null area stands for the whole window, frame included. Otherwise the area touches the frame
  // when its box, taken before clipping, reaches past the client; an empty area touches nothing.
  RECT client = client_area(w);
  bool touches_frame = !area || (!area->empty() && !within(area->box(), client));
  bool invalidated = false;
  if (flags & RDW_INVALIDATE) {
    // Only the part inside the client enters the update region; the frame is tracked by its own
    // flag.
    Region add = area ? area->intersected(client) : Region(client);
    if (!add.empty()) {
      // The first invalidation takes the region as it is, and later ones are unioned with it.
      w.paint.update = w.paint.update.empty() ? add : Region::combine(w.paint.update, add, RGN_OR);
      if (flags & RDW_ERASE) w.paint.erase = true;
      invalidated = true;
    }
    if ((flags & RDW_FRAME) && touches_frame) {
      w.paint.frame = true;
      invalidated = true;
    }
  } else if (flags & RDW_VALIDATE) {
    // A null area clears the whole region. The erase flag survives only while something is still
    // invalid and RDW_NOERASE is not given.
    w.paint.update = area ? Region::combine(w.paint.update, *area, RGN_DIFF) : Region();
    if (w.paint.update.empty() || (flags & RDW_NOERASE)) w.paint.erase = false;
    if ((flags & RDW_NOFRAME) && touches_frame) w.paint.frame = false;
  }
  // Internal paint counts as an invalidation even with no area, so it too wakes the queue.
  if (flags & RDW_INTERNALPAINT) {
    w.paint.internal_paint = true;
    invalidated = true;
  }
  if (flags & RDW_NOINTERNALPAINT) w.paint.internal_paint = false;
  return invalidated;
}

}  // namespace

// The root window never holds paint state. The queue is woken only when something became invalid,
// so validating never wakes it.
void update_area(Window& w, const Region* area, UINT flags) {
  if (w.is_root) return;
  if (update_one(w, area, flags) && w.queue) w.queue->wake();
  bool include_children = (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w.style & WS_CLIPCHILDREN));
  if (!include_children) return;
  RECT client = client_area(w);
  Region covered = area ? area->intersected(client) : Region(client);
  if (covered.empty()) return;
  // A child's frame lies in the parent's client area, so what covers it invalidates it too.
  UINT child_flags = (flags & RDW_INVALIDATE) ? (flags | RDW_FRAME) : flags;
  // Internal paint stays with the named window and is not passed to children.
  child_flags &= ~RDW_INTERNALPAINT;
  for (HWND h : children_of(w.handle)) {
    Window* c = find_window(h);
    if (!c || !(c->style & WS_VISIBLE)) continue;
    // The child's window rectangle is compared in the parent's client coordinates, then shifted
    // into the child's own. With client_rect at left 15, top 20, part {15,20,50,60} becomes
    // {0,0,35,40}.
    Region part = covered.intersected(c->window_rect);
    if (part.empty()) continue;
    part.offset(-c->client_rect.left, -c->client_rect.top);
    update_area(*c, &part, child_flags);
  }
}

void invalidate_window(Window& w, const RECT* rect, bool erase) {
  // Only this window changes; its children keep their state.
  UINT flags = RDW_INVALIDATE | RDW_NOCHILDREN | (erase ? RDW_ERASE : 0);
  if (!rect) {
    Region all(client_area(w));
    update_area(w, &all, flags);
    return;
  }
  Region area(*rect);
  update_area(w, &area, flags);
}

void validate_window(Window& w, const RECT* rect) {
  if (!rect) {
    // A null rect resets every paint flag to PaintState's defaults, erase, frame and internal
    // paint included.
    w.paint = PaintState{};
    return;
  }
  Region area(*rect);
  update_area(w, &area, RDW_VALIDATE | RDW_NOCHILDREN);
}

// Walks up the parents under the user lock. Reaching the root, or a parent that cannot be found,
// counts as visible.
bool ancestors_visible(const Window& w) {
  UserLock lock(user_mutex());
  for (const Window* p = &w; p; p = find_window(p->parent)) {
    if (p->is_root) return true;
    if (!(p->style & WS_VISIBLE)) return false;
  }
  return true;
}

bool window_update_locked(const Window& w) {
  // A window is held back when the locked window is itself or one of its ancestors.
  return g_locked_window && is_self_or_descendant(g_locked_window, w.handle);
}

bool window_wants_paint(const Window& w) {
  bool something = !w.paint.update.empty() || w.paint.frame || w.paint.internal_paint;
  return something && ancestors_visible(w) && !window_update_locked(w);
}

// Read and clear, so only the first caller after an invalidation sees the erase request.
bool take_erase_flag(Window& w) {
  bool erase = w.paint.erase;
  w.paint.erase = false;
  return erase;
}

// Searches the desktop's tree and then the message root's, in the order descendants_of yields,
// skipping windows of other threads.
HWND find_window_to_paint(HWND filter) {
  DWORD me = GetCurrentThreadId();
  HWND roots[] = {GetDesktopWindow(), message_root()->handle};
  for (HWND root : roots) {
    for (HWND h : descendants_of(root)) {
      Window* w = find_window(h);
      if (!w || w->thread_id != me || !window_wants_paint(*w)) continue;
      if (message_matches_window_filter(h, filter)) return h;
    }
  }
  return HWND{};
}

}  // namespace platform::user

using namespace platform::user;

// A null handle unlocks and returns TRUE even when nothing was locked. The previously locked
// window is then invalidated whole, frame and children included.
PLATFORM_API BOOL LockWindowUpdate(HWND hWndLock) {
  if (!hWndLock) {
    HWND was = g_locked_window;
    g_locked_window = HWND{};
    // What was held back is drawn now.
    if (Window* w = find_window(was))
      update_area(*w, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    return TRUE;
  }
  if (!get_window(hWndLock)) return FALSE;
  // A lock whose window no longer exists is simply replaced.
  if (g_locked_window && IsWindow(g_locked_window)) {
    SetLastError(ERROR_SCREEN_ALREADY_LOCKED);
    return FALSE;
  }
  g_locked_window = hWndLock;
  return TRUE;
}
