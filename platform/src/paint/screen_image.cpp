/*
 * Builds a picture of the whole screen. The target is first filled with the desktop system colour;
 * the SOURCE operator replaces whatever was there before. Each visible top-level window's own
 * surface is then painted at its window rectangle. The desktop's child list is walked backwards,
 * so windows higher in the z-order are painted later and cover the ones below them.
 */
#include "paint/screen_image.h"

#include "paint/window_surface.h"
#include "user/window_tree.h"
#include "winuser.h"

namespace platform::paint {

void compose_screen(cairo_surface_t* target) {
  cairo_t* cr = cairo_create(target);
  COLORREF desktop = GetSysColor(COLOR_DESKTOP);
  cairo_set_source_rgb(cr, GetRValue(desktop) / 255.0, GetGValue(desktop) / 255.0, GetBValue(desktop) / 255.0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  std::vector<HWND> tops = user::children_of(GetDesktopWindow());
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    user::Window* w = user::find_window(*it);
    if (!w || !(w->style & WS_VISIBLE)) continue;
    cairo_surface_t* s = window_surface(*w);
    // Drawing still pending on the window surface must land before it is read as a source.
    cairo_surface_flush(s);
    int width = w->window_rect.right - w->window_rect.left, height = w->window_rect.bottom - w->window_rect.top;
    cairo_save(cr);
    cairo_rectangle(cr, w->window_rect.left, w->window_rect.top, width, height);
    // The clip keeps a surface that is larger than its window from spilling past the window
    // rectangle.
    cairo_clip(cr);
    cairo_set_source_surface(cr, s, w->window_rect.left, w->window_rect.top);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(target);
}

}  // namespace platform::paint
