// PictureBox: a window of its own class that holds other controls, docks to an edge of its form
// (Align), shows a Picture, and draws: Cls, Line (with B and BF), PSet, Print at CurrentX and
// CurrentY, TextWidth and TextHeight, in its ScaleMode (twips or pixels). With AutoRedraw the
// drawing goes into a backing bitmap that repaints the window; without it, drawing goes to the
// window and the program redraws in Paint.
//
//   picLines.SetAutoRedraw(true);
//   picLines.Cls();
//   picLines.SetCurrentY(0);
//   picLines.Print("12");
//   picLines.Line(0, 0, 100, 100, rtRed, LineStyle::Box);
#pragma once

#include "runtime/forms/container.h"
#include "runtime/forms/control.h"

#include <olectl.h>

#include <optional>

namespace runtime::forms {

enum class LineStyle { Line, Box, BoxFilled };

class PictureBox : public Control, public Container {
 public:
  PictureBox(Container& container, std::string_view name);
  ~PictureBox() override;

  Form& form() override { return Control::form(); }
  HWND container_window() override { return hWnd(); }
  bool scale_in_pixels() const override { return scale_mode_ == 3; }
  Container* as_container() override { return this; }

  int Align() const { return align_; }
  void SetAlign(int align);
  int docked_edge() const override { return align_; }
  bool AutoRedraw() const { return auto_redraw_; }
  void SetAutoRedraw(bool value);
  int BorderStyle() const { return border_style_; }
  void SetBorderStyle(int style);
  int ScaleMode() const { return scale_mode_; }
  void SetScaleMode(int mode);
  double ScaleWidth() const;
  double ScaleHeight() const;
  bool FontTransparent() const { return font_transparent_; }
  void SetFontTransparent(bool value) { font_transparent_ = value; }
  IPictureDisp* Picture() const { return picture_.get(); }
  void SetPicture(IPictureDisp* picture);
  double CurrentX() const { return current_x_; }
  double CurrentY() const { return current_y_; }
  void SetCurrentX(double v) { current_x_ = v; }
  void SetCurrentY(double v) { current_y_ = v; }
  int DrawWidth() const { return draw_width_; }
  void SetDrawWidth(int width) { draw_width_ = width < 1 ? 1 : width; }

  // The DC drawing goes to: the backing bitmap's with AutoRedraw, else the window's.
  HDC hDC();
  void Cls();
  // A line from (x1, y1) to (x2, y2) in ForeColor (or `color`); Box and BoxFilled draw the
  // rectangle they span. CurrentX/CurrentY move to (x2, y2).
  void Line(double x1, double y1, double x2, double y2, std::optional<OLE_COLOR> color = std::nullopt,
            LineStyle style = LineStyle::Line);
  void PSet(double x, double y, std::optional<OLE_COLOR> color = std::nullopt);
  // Prints the text at CurrentX/CurrentY; with `newline` the next print starts on the next line
  // at the left edge, else right after the text.
  void Print(std::string_view text, bool newline = true);
  double TextWidth(std::string_view text);
  double TextHeight(std::string_view text);
  void Refresh() override;

  Event<void()> Paint;
  Event<void()> Resize;

 protected:
  LPCSTR window_class() const override;
  DWORD window_style() const override;
  DWORD window_ex_style() const override;
  void after_create() override;
  void before_destroy() override;
  bool on_message(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void paint_window() override;
  // With AutoRedraw, the backing bitmap covers the window.
  bool paint_covers_background() const override { return auto_redraw_ && backing_dc_; }
  void client_sized(int width, int height) override;
  void client_resized() override { Resize.raise(); }
  void define_members(LateMembers& members) override;

 private:
  void ensure_backing(int width, int height);
  void release_backing();
  // Runs a drawing step on the drawing DC with the control's font and colours; repaints the
  // window from the backing bitmap afterwards when AutoRedraw is on.
  template <class Draw>
  void draw_with(Draw&& draw);
  COLORREF colour(std::optional<OLE_COLOR> color) const;

  int align_ = 0;
  bool auto_redraw_ = false;
  int border_style_ = 1;
  int scale_mode_ = 1;  // rtTwips
  bool font_transparent_ = true;
  com::ComPtr<IPictureDisp> picture_;
  double current_x_ = 0, current_y_ = 0;
  int draw_width_ = 1;
  HDC backing_dc_ = nullptr;
  HBITMAP backing_bitmap_ = nullptr;
  HGDIOBJ backing_old_ = nullptr;
  SIZE backing_size_{0, 0};
  HDC window_dc_ = nullptr;
  HDC paint_dc_ = nullptr;
};

}  // namespace runtime::forms
