// What holds controls: a form, a picture box, a frame. It knows its window, its scale (the unit
// of its children's Left/Top/Width/Height) and its children in creation order, draws the
// windowless ones (labels, lines, images) and docks the aligned picture boxes.
#pragma once

#include <wintypes.h>

#include <vector>

namespace runtime::forms {

class Control;
class Form;

class Container {
 public:
  Container(const Container&) = delete;
  Container& operator=(const Container&) = delete;

  virtual Form& form() = 0;
  // The window the children's windows sit in; loads the form when it is not loaded.
  virtual HWND container_window() = 0;

  // The container's scale unit in pixels: twips (15 to a pixel at 96 DPI) unless the
  // container's ScaleMode says pixels.
  virtual bool scale_in_pixels() const { return false; }
  int to_pixels_x(double v) const;
  int to_pixels_y(double v) const;
  double from_pixels_x(int px) const;
  double from_pixels_y(int px) const;

  const std::vector<Control*>& children() const { return children_; }

  // Called by Control; the order is the z-order of creation.
  void add_child(Control& control);
  void remove_child(Control& control);

 protected:
  Container() = default;
  ~Container() = default;

  // Creates the windows of the children (and theirs) inside `parent`, in creation order.
  void create_child_windows(HWND parent);
  void destroy_child_windows();
  // Draws the visible windowless children.
  void draw_windowless_children(HDC dc);
  // Docks aligned children to the edges of the client area; answers the area left over.
  RECT layout_aligned_children(RECT client);
  // The windowless child under a client point (topmost first), or null.
  Control* windowless_child_at(POINT pt);

 private:
  std::vector<Control*> children_;
};

}  // namespace runtime::forms
