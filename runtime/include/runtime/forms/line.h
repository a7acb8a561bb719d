// Line: a windowless line from (X1, Y1) to (X2, Y2) in its container's scale, drawn by the
// container (the etched rule of a dialog is two of them).
#pragma once

#include "runtime/forms/control.h"

namespace runtime::forms {

class Line : public Control {
 public:
  Line(Container& container, std::string_view name);

  double X1() const { return x1_; }
  double Y1() const { return y1_; }
  double X2() const { return x2_; }
  double Y2() const { return y2_; }
  void SetX1(double v) { set_points(v, y1_, x2_, y2_); }
  void SetY1(double v) { set_points(x1_, v, x2_, y2_); }
  void SetX2(double v) { set_points(x1_, y1_, v, y2_); }
  void SetY2(double v) { set_points(x1_, y1_, x2_, v); }
  void set_points(double x1, double y1, double x2, double y2);
  OLE_COLOR BorderColor() const { return border_color_; }
  void SetBorderColor(OLE_COLOR color);
  int BorderWidth() const { return border_width_; }
  void SetBorderWidth(int width);

  void draw(HDC dc) override;

 protected:
  void define_members(LateMembers& members) override;

 private:
  double x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
  OLE_COLOR border_color_ = rtWindowText;
  int border_width_ = 1;
};

}  // namespace runtime::forms
