// GetDC, GetDCEx, GetWindowDC, ReleaseDC, WindowFromDC.
#include "paint/window_dc.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "gdi/dc.h"
#include "gdi/objects.h"
#include "paint/screen_image.h"
#include "paint/visible_region.h"
#include "paint/window_surface.h"
#include "user/caret.h"
#include "user/paint_state.h"
#include "user/window_pos.h"
#include "winbase.h"

namespace platform::paint {

using gdi::Region;
using user::Window;

namespace {

// One entry for each DC handed out. The request is kept so the DC's geometry can be worked out
// again after windows move; an orphaned DC is never given real geometry again.
struct WindowDc {
  HDC hdc{};
  HWND hwnd{};
  WindowDcRequest request;
  bool orphaned = false;
};

// The surface to draw on, where the DC's logical (0, 0) lies on it, and the region it may draw
// into, in surface pixels.
struct Geometry {
  cairo_surface_t* surface = nullptr;
  POINT origin{0, 0};
  Region visible;
};

// DCs are drawn on by the thread that owns the window, but windows of several threads may have
// DCs out at once.
std::mutex& dcs_mutex() {
  static std::mutex m;
  return m;
}

std::vector<WindowDc>& window_dcs() {
  static std::vector<WindowDc> list;
  return list;
}

// An empty visible region lets drawing proceed while changing no pixel anyone sees.
Geometry nowhere() { return Geometry{nowhere_surface(), POINT{0, 0}, Region()}; }

Geometry geometry_of(HWND hwnd, const WindowDcRequest& request) {
  Window* w = user::find_window(hwnd);
  if (!w) return nowhere();
  // The desktop draws on the screen surface over its full size, without the clipping done for
  // windows.
  if (w == user::desktop_window()) {
    cairo_surface_t* screen = gdi::screen_surface();
    return Geometry{screen, POINT{0, 0},
                    Region(RECT{0, 0, cairo_image_surface_get_width(screen), cairo_image_surface_get_height(screen)})};
  }
  Window* top = surface_window(*w);
  if (!top) return nowhere();
  Geometry g;
  g.surface = window_surface(*top);
  bool window_area = request.flags & DCX_WINDOW;
  g.origin = window_area ? window_corner_on_surface(*w, *top) : client_corner_on_surface(*w, *top);
  VisibleOptions options{window_area, (request.flags & DCX_CLIPCHILDREN) != 0, (request.flags & DCX_CLIPSIBLINGS) != 0};
  g.visible = visible_region(*w, *top, options);
  // While LockWindowUpdate holds this window, a DC draws nowhere unless it was requested with
  // DCX_LOCKWINDOWUPDATE.
  if (user::window_update_locked(*w) && !(request.flags & DCX_LOCKWINDOWUPDATE)) g.visible = Region();
  if (request.intersect) {
    Region clip = *request.intersect;
    // Request regions are relative to the DC's corner; with an origin of (8, 30), a rectangle
    // {0,0,10,10} becomes {8,30,18,40} on the surface.
    clip.offset(g.origin.x, g.origin.y);
    g.visible = Region::combine(g.visible, clip, RGN_AND);
  }
  if (request.exclude) {
    Region clip = *request.exclude;
    clip.offset(g.origin.x, g.origin.y);
    g.visible = Region::combine(g.visible, clip, RGN_DIFF);
  }
  return g;
}

void apply(HDC hdc, const Geometry& g) {
  gdi::Dc* dc = gdi::find_dc(hdc);
  if (!dc || dc->kind != gdi::Dc::Kind::Surface) return;
  if (dc->surface != g.surface) {
    // A resized window has a new surface; the DC moves over to it.
    cairo_surface_reference(g.surface);
    cairo_surface_destroy(dc->surface);
    dc->surface = g.surface;
  }
  gdi::set_surface_dc_geometry(hdc, g.origin, g.visible);
}

}  // namespace

DWORD style_clip_flags(const Window& w) {
  DWORD flags = 0;
  if (w.style & WS_CLIPCHILDREN) flags |= DCX_CLIPCHILDREN;
  if (w.style & WS_CLIPSIBLINGS) flags |= DCX_CLIPSIBLINGS;
  return flags;
}

HDC make_window_dc(HWND hwnd, const WindowDcRequest& request) {
  // The caret is told before the DC exists and told again on failure, so each opening is matched
  // by a caret_dc_closed.
  user::caret_dc_opened(hwnd);
  const bool screen = user::find_window(hwnd) == user::desktop_window();
  Geometry g = geometry_of(hwnd, request);
  HDC hdc = gdi::create_surface_dc(g.surface, g.origin, g.visible, hwnd);
  if (!hdc) {
    user::caret_dc_closed(hwnd);
    return nullptr;
  }
  if (screen) {
    // A screen DC is given the composer and marked as pending, so the screen picture comes from
    // compose_screen.
    gdi::set_screen_composer(compose_screen);
    gdi::find_dc(hdc)->compose_pending = true;
  }
  // Only the list is guarded; the DC itself is created outside the lock.
  std::lock_guard<std::mutex> lock(dcs_mutex());
  window_dcs().push_back(WindowDc{hdc, hwnd, request});
  return hdc;
}

bool release_window_dc(HDC hdc) {
  WindowDc record;
  {
    std::lock_guard<std::mutex> lock(dcs_mutex());
    auto& list = window_dcs();
    auto it = std::find_if(list.begin(), list.end(), [&](const WindowDc& d) { return d.hdc == hdc; });
    if (it == list.end()) return false;
    // The record is taken out under the lock, and presenting and deleting happen after the lock is
    // released.
    record = std::move(*it);
    list.erase(it);
  }
  gdi::Dc* dc = gdi::find_dc(hdc);
  if (dc && !record.orphaned) {
    RECT dirty = dc->visible.box();
    Window* w = user::find_window(record.hwnd);
    Window* top = w ? surface_window(*w) : nullptr;
    // The drawn area is presented only while the DC still draws on the top-level window's current
    // surface, not on an old or nowhere surface.
    if (top && top->surface.get() == dc->surface && !gdi::rect_empty(dirty)) present(*top, dirty);
  }
  DeleteDC(hdc);
  // This uses the recorded window rather than ReleaseDC's argument, which balances the
  // caret_dc_opened in make_window_dc.
  user::caret_dc_closed(record.hwnd);
  return true;
}

bool is_window_dc(HDC hdc) {
  std::lock_guard<std::mutex> lock(dcs_mutex());
  auto& list = window_dcs();
  return std::any_of(list.begin(), list.end(), [&](const WindowDc& d) { return d.hdc == hdc; });
}

void refresh_window_dcs() {
  std::vector<WindowDc> out;
  {
    std::lock_guard<std::mutex> lock(dcs_mutex());
    // The list is copied so that apply, which reaches into window and GDI state, runs without the
    // mutex held.
    out = window_dcs();
  }
  for (const WindowDc& d : out) apply(d.hdc, d.orphaned ? nowhere() : geometry_of(d.hwnd, d.request));
}

void window_dcs_orphaned(HWND hwnd) {
  std::vector<HDC> orphans;
  {
    std::lock_guard<std::mutex> lock(dcs_mutex());
    for (WindowDc& d : window_dcs())
      if (d.hwnd == hwnd) {
        d.orphaned = true;
        orphans.push_back(d.hdc);
      }
  }
  // Each DC of the window is marked under the lock, then pointed at nowhere outside it.
  for (HDC hdc : orphans) apply(hdc, nowhere());
}

}  // namespace platform::paint

using namespace platform;
using namespace platform::paint;

PLATFORM_API HDC GetDCEx(HWND hWnd, HRGN hrgnClip, DWORD flags) {
  // A null window means the desktop, as with GetDC and GetWindowDC.
  if (!hWnd) hWnd = GetDesktopWindow();
  Window* w = user::get_window(hWnd);
  if (!w) return nullptr;
  WindowDcRequest request;
  request.flags = flags;
  if (hrgnClip && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) {
    // The region comes in screen coordinates; the DC keeps it relative to its own corner.
    gdi::RegionObject* rgn = gdi::find_region(hrgnClip);
    if (rgn) {
      RECT corner = (flags & DCX_WINDOW) ? user::window_rect_on_screen(*w) : user::client_rect_on_screen(*w);
      Region clip = rgn->region;
      // With the client corner at screen (100, 50), a screen point (110, 60) becomes (10, 10)
      // relative to the DC.
      clip.offset(-corner.left, -corner.top);
      if (flags & DCX_INTERSECTRGN) request.intersect = std::move(clip);
      else request.exclude = std::move(clip);
    }
  }
  if (flags & (DCX_INTERSECTUPDATE | DCX_EXCLUDEUPDATE)) {
    Region update = w->paint.update;
    if (flags & DCX_WINDOW) {
      POINT c = user::client_origin_on_screen(*w);
      RECT wr = user::window_rect_on_screen(*w);
      // The update is kept relative to the client; for a window DC it is shifted by the client's
      // offset inside the window, for instance (4, 24) for a 4-pixel frame under a 20-pixel
      // caption.
      update.offset(c.x - wr.left, c.y - wr.top);
    }
    if (flags & DCX_INTERSECTUPDATE) {
      // A region given with DCX_INTERSECTRGN is narrowed further by the update rather than
      // replaced by it.
      request.intersect = request.intersect ? Region::combine(*request.intersect, update, RGN_AND) : update;
      // DCX_VALIDATE clears the update only together with DCX_INTERSECTUPDATE, and it does so
      // before the DC is made; the request already holds a copy of the update.
      if (flags & DCX_VALIDATE) user::validate_window(*w, nullptr);
    } else {
      request.exclude = request.exclude ? Region::combine(*request.exclude, update, RGN_OR) : update;
    }
  }
  return make_window_dc(hWnd, request);
}

PLATFORM_API HDC GetDC(HWND hWnd) {
  if (!hWnd) hWnd = GetDesktopWindow();
  Window* w = user::get_window(hWnd);
  if (!w) return nullptr;
  return make_window_dc(hWnd, WindowDcRequest(style_clip_flags(*w)));
}

PLATFORM_API HDC GetWindowDC(HWND hWnd) {
  if (!hWnd) hWnd = GetDesktopWindow();
  Window* w = user::get_window(hWnd);
  if (!w) return nullptr;
  return make_window_dc(hWnd, WindowDcRequest(DCX_WINDOW | style_clip_flags(*w)));
}

// hWnd is not consulted; the DC's own record says which window it belongs to.
PLATFORM_API int ReleaseDC(HWND hWnd, HDC hDC) { return release_window_dc(hDC) ? 1 : 0; }

PLATFORM_API HWND WindowFromDC(HDC hDC) {
  HWND owner = gdi::surface_dc_owner(hDC);
  if (owner == GetDesktopWindow()) return owner;
  // The desktop is always returned as the owner; any other owner is returned only while it is
  // still a window.
  return IsWindow(owner) ? owner : HWND{};
}
