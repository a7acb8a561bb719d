/*
 * Keeps a container's list of child controls and does the work that runs over that list:
 * converting between the container's scale and pixels, creating and destroying the children's
 * windows, drawing and hit-testing windowless children, and laying out docked children. List order
 * matters: windowless children are drawn first to last and hit-tested last to first, so the one
 * drawn on top is found first, and docked children take their strips in list order.
 */
#include "runtime/forms/container.h"

#include "runtime/forms/control.h"
#include "runtime/forms/screen.h"

#include <algorithm>
#include <cmath>

namespace runtime::forms {

// In pixel scale the value is only rounded; otherwise it is treated as twips and converted.
int Container::to_pixels_x(double v) const {
  return scale_in_pixels() ? static_cast<int>(std::lround(v)) : twips_to_pixels_x(v);
}
int Container::to_pixels_y(double v) const {
  return scale_in_pixels() ? static_cast<int>(std::lround(v)) : twips_to_pixels_y(v);
}
double Container::from_pixels_x(int px) const { return scale_in_pixels() ? px : pixels_to_twips_x(px); }
double Container::from_pixels_y(int px) const { return scale_in_pixels() ? px : pixels_to_twips_y(px); }

// Duplicates are not checked: adding a control twice lists it twice, and remove_child's erase
// removes every copy.
void Container::add_child(Control& control) { children_.push_back(&control); }

void Container::remove_child(Control& control) { std::erase(children_, &control); }

void Container::create_child_windows(HWND parent) {
  // Iterates over a copy, so the loop stays valid even if creating or destroying a child changes
  // children_.
  for (Control* child : std::vector<Control*>(children_)) child->create_window(parent);
}

void Container::destroy_child_windows() {
  for (Control* child : std::vector<Control*>(children_)) child->destroy_window();
}

void Container::draw_windowless_children(HDC dc) {
  for (Control* child : children_)
    if (child->windowless() && child->Visible()) child->draw(dc);
}

Control* Container::windowless_child_at(POINT pt) {
  // Last to first, so the child drawn last, on top, is the one hit.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    Control* child = *it;
    if (!child->windowless() || !child->Visible()) continue;
    RECT r = child->pixel_rect();
    if (PtInRect(&r, pt)) return child;
  }
  return nullptr;
}

// Each visible docked child cuts a strip of its own height or width off what is left, clamped to
// the remainder. Example: client rows 0 to 300, a top child 100 high takes 0 to 100; a bottom
// child 400 high then gets max(100, -100), so rows 100 to 300. What remains is returned.
RECT Container::layout_aligned_children(RECT client) {
  for (Control* child : children_) {
    int align = child->docked_edge();
    if (align == 0 || !child->Visible()) continue;
    int width = child->container().to_pixels_x(child->Width());
    int height = child->container().to_pixels_y(child->Height());
    RECT r = client;
    switch (align) {
      case 1:
        r.bottom = std::min(client.bottom, client.top + height);
        client.top = r.bottom;
        break;
      case 2:
        r.top = std::max(client.top, client.bottom - height);
        client.bottom = r.top;
        break;
      case 3:
        r.right = std::min(client.right, client.left + width);
        client.left = r.right;
        break;
      case 4:
        r.left = std::max(client.left, client.right - width);
        client.right = r.left;
        break;
      // Any other edge value leaves the child unplaced and the client unchanged.
      default: continue;
    }
    child->place_docked(r);
  }
  return client;
}

}  // namespace runtime::forms
