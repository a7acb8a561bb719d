/*
 * Draws a straight line as a windowless control with no tab stop. Its ends are kept in container
 * units and the control's rectangle follows them, so moving an end also changes the area that gets
 * repainted.
 */
#include "runtime/forms/line.h"

#include "runtime/error.h"
#include "runtime/error_numbers.h"
#include "runtime/forms/container.h"

#include <platform/gdi_scope.h>
#include <wingdi.h>

#include <algorithm>
#include <cmath>

namespace runtime::forms {

Line::Line(Container& container, std::string_view name) : Control(container, name, "Line") {
  set_windowless(true);
  SetTabStop(false);
}

// Stores both ends and moves the control to the box they span. For ends (100, 200) and (40, 50),
// the rectangle has left 40, top 50, width 60 and height 150.
void Line::set_points(double x1, double y1, double x2, double y2) {
  x1_ = x1;
  y1_ = y1;
  x2_ = x2;
  y2_ = y2;
  // The control's rectangle is what the line covers, for repainting.
  Move(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1));
}

void Line::SetBorderColor(OLE_COLOR color) {
  border_color_ = color;
  Refresh();
}

void Line::SetBorderWidth(int width) {
  if (width < 1) raise(kErrInvalidPropertyValue);
  border_width_ = width;
  Refresh();
}

void Line::draw(HDC dc) {
  const Container& c = container();
  int px1 = c.to_pixels_x(x1_), py1 = c.to_pixels_y(y1_), px2 = c.to_pixels_x(x2_), py2 = c.to_pixels_y(y2_);
  COLORREF rgb = ole_color_to_rgb(border_color_);
  // A new pen is made for each paint. select is declared after pen, so the selection is undone
  // before the pen is deleted.
  platform::GdiHandle<HPEN> pen(CreatePen(PS_SOLID, border_width_, rgb));
  platform::SelectInDc select(dc, pen.get());
  MoveToEx(dc, px1, py1, nullptr);
  LineTo(dc, px2, py2);
  // LineTo stops short of its end point, so a one-pixel line sets that pixel itself.
  if (border_width_ == 1) SetPixel(dc, px2, py2, rgb);
}

void Line::define_members(LateMembers& m) {
  Control::define_members(m);
  m.property<double>(
      "X1", [this] { return x1_; }, [this](double v) { SetX1(v); });
  m.property<double>(
      "Y1", [this] { return y1_; }, [this](double v) { SetY1(v); });
  m.property<double>(
      "X2", [this] { return x2_; }, [this](double v) { SetX2(v); });
  m.property<double>(
      "Y2", [this] { return y2_; }, [this](double v) { SetY2(v); });
  m.property<LONG>(
      "BorderColor", [this] { return static_cast<LONG>(border_color_); },
      [this](LONG v) { SetBorderColor(static_cast<OLE_COLOR>(v)); });
  m.property<LONG>(
      "BorderWidth", [this] { return border_width_; }, [this](LONG v) { SetBorderWidth(v); });
}

}  // namespace runtime::forms
