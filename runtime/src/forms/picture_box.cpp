/*
 * Implements a picture box control that draws pictures, lines, points and text in its own window.
 * With AutoRedraw off, drawing goes straight to the window; with it on, drawing goes into an
 * off-screen bitmap that painting copies out. The backing bitmap is made when the window is
 * created or AutoRedraw is turned on, only grows while it exists, and is freed with the window.
 * Drawing methods get their DC through hDC(): the backing DC, the DC of a paint in progress, or a
 * cached window DC. Coordinates go through the control's scale conversion, and CurrentX and
 * CurrentY record where the last drawing or printed text ended.
 */
#include "runtime/forms/picture_box.h"

#include "form_window.h"
#include "runtime/error.h"
#include "runtime/error_numbers.h"
#include "runtime/forms/form.h"
#include "runtime/forms/pictures.h"

#include <platform/gdi_scope.h>
#include <wingdi.h>
#include <winuser.h>

#include <algorithm>
#include <string>

namespace runtime::forms {
namespace {

constexpr char kPictureBoxClass[] = "QuorvelPictureBox";

}  // namespace

PictureBox::PictureBox(Container& container, std::string_view name) : Control(container, name, "PictureBox") {
  SetBackColor(rtButtonFace);
}

PictureBox::~PictureBox() { release_backing(); }

LPCSTR PictureBox::window_class() const {
  // The class is registered with DefWindowProcA as its procedure before its name is handed out.
  internal::register_runtime_class(kPictureBoxClass, &DefWindowProcA);
  return kPictureBoxClass;
}

DWORD PictureBox::window_style() const { return WS_CLIPCHILDREN; }
// BorderStyle 1 gives a sunken client edge; 0 gives none.
DWORD PictureBox::window_ex_style() const { return border_style_ == 1 ? WS_EX_CLIENTEDGE : 0; }

void PictureBox::after_create() {
  RECT r{};
  GetClientRect(window(), &r);
  remember_client_size();
  // A window made with AutoRedraw already on starts with a bitmap the size of its client area.
  if (auto_redraw_) ensure_backing(r.right, r.bottom);
  create_child_windows(window());
}

// Undoes after_create in reverse order: children first, then the bitmap, then the cached window
// DC.
void PictureBox::before_destroy() {
  destroy_child_windows();
  release_backing();
  if (window_dc_) {
    // The DC cached by hDC() is released while the window still exists.
    ReleaseDC(window(), window_dc_);
    window_dc_ = nullptr;
  }
  forget_client_size();
}

void PictureBox::SetAlign(int align) {
  // Only 0 to 4 are accepted.
  if (align < 0 || align > 4) raise(kErrInvalidPropertyValue);
  align_ = align;
  // The form's resize handling is re-run by sending it WM_SIZE, here with zero width and height.
  if (form().IsLoaded()) SendMessageA(form().window(), WM_SIZE, 0, 0);
}

void PictureBox::SetAutoRedraw(bool value) {
  auto_redraw_ = value;
  if (!window()) return;
  // Turning it on with no bitmap starts one from BackColor and Picture; turning it off discards
  // whatever was drawn into it.
  if (value) {
    RECT r{};
    GetClientRect(window(), &r);
    ensure_backing(r.right, r.bottom);
  } else {
    release_backing();
  }
  InvalidateRect(window(), nullptr, TRUE);
}

void PictureBox::SetBorderStyle(int style) {
  if (style < 0 || style > 1) raise(kErrInvalidPropertyValue);
  border_style_ = style;
  if (HWND hwnd = window()) {
    // Windows applies a changed extended style to the frame only after SWP_FRAMECHANGED.
    SetWindowLongA(hwnd, GWL_EXSTYLE, static_cast<LONG>(window_ex_style()));
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
}

void PictureBox::SetScaleMode(int mode) {
  // Only scale modes 1 and 3 are accepted.
  if (mode != 1 && mode != 3) raise(kErrInvalidPropertyValue);
  scale_mode_ = mode;
  // The current position goes back to the origin, since old coordinates were in the previous
  // units.
  current_x_ = current_y_ = 0;
}

double PictureBox::ScaleWidth() const {
  if (HWND hwnd = window()) {
    RECT r{};
    GetClientRect(hwnd, &r);
    return from_pixels_x(r.right);
  }
  // Without a window the stored Width is used, converted to pixels when the scale is pixels.
  return scale_in_pixels() ? container().to_pixels_x(Width()) : Width();
}

double PictureBox::ScaleHeight() const {
  if (HWND hwnd = window()) {
    RECT r{};
    GetClientRect(hwnd, &r);
    return from_pixels_y(r.bottom);
  }
  return scale_in_pixels() ? container().to_pixels_y(Height()) : Height();
}

void PictureBox::SetPicture(IPictureDisp* picture) {
  picture_ = com::ComPtr<IPictureDisp>(picture);
  // With a bitmap the picture is drawn into it at once, at its own size at the top left, over
  // earlier drawing; otherwise it shows on the next paint.
  if (auto_redraw_ && backing_dc_) {
    render_picture(backing_dc_, picture_.get(), 0, 0, picture_size(picture_.get()).cx, picture_size(picture_.get()).cy);
  }
  if (window()) InvalidateRect(window(), nullptr, TRUE);
}

void PictureBox::ensure_backing(int width, int height) {
  // The bitmap only grows: a 200x100 backing asked for 150x300 becomes 200x300.
  width = std::max<int>(width, backing_size_.cx);
  height = std::max<int>(height, backing_size_.cy);
  if (backing_dc_ && width == backing_size_.cx && height == backing_size_.cy) return;
  HDC screen = GetDC(window());
  HDC dc = CreateCompatibleDC(screen);
  // At least 1x1, so an empty client area still gives a bitmap.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, std::max(width, 1), std::max(height, 1));
  ReleaseDC(window(), screen);
  // The DC's first bitmap is kept so it can be selected back before deletion.
  HGDIOBJ old = SelectObject(dc, bitmap);
  // BackColor covers the whole new area, including any strip beyond the old size.
  platform::fill_solid(dc, RECT{0, 0, width, height}, ole_color_to_rgb(BackColor()));
  if (backing_dc_) {
    // A bigger bitmap keeps what was drawn.
    BitBlt(dc, 0, 0, backing_size_.cx, backing_size_.cy, backing_dc_, 0, 0, SRCCOPY);
    // The old bitmap is freed only after its contents are copied; the size it resets is set again
    // below.
    release_backing();
  } else if (picture_) {
    SIZE size = picture_size(picture_.get());
    render_picture(dc, picture_.get(), 0, 0, size.cx, size.cy);
  }
  backing_dc_ = dc;
  backing_bitmap_ = bitmap;
  backing_old_ = old;
  backing_size_ = SIZE{width, height};
}

void PictureBox::release_backing() {
  // Does nothing with no bitmap, so both before_destroy and the destructor can call it.
  if (!backing_dc_) return;
  SelectObject(backing_dc_, backing_old_);
  DeleteDC(backing_dc_);
  DeleteObject(backing_bitmap_);
  backing_dc_ = nullptr;
  backing_bitmap_ = nullptr;
  backing_old_ = nullptr;
  backing_size_ = SIZE{0, 0};
}

HDC PictureBox::hDC() {
  HWND hwnd = hWnd();
  // With AutoRedraw, drawing goes to the bitmap, made here on demand if missing.
  if (auto_redraw_) {
    if (!backing_dc_) {
      RECT r{};
      GetClientRect(hwnd, &r);
      ensure_backing(r.right, r.bottom);
    }
    return backing_dc_;
  }
  // Inside a Paint event, drawing goes to that paint's DC.
  if (paint_dc_) return paint_dc_;
  // Otherwise one window DC is fetched and kept until the window is destroyed.
  if (!window_dc_) window_dc_ = GetDC(hwnd);
  return window_dc_;
}

COLORREF PictureBox::colour(std::optional<OLE_COLOR> color) const {
  // With no colour given, ForeColor is used.
  return ole_color_to_rgb(color ? *color : ForeColor());
}

template <class Draw>
void PictureBox::draw_with(Draw&& draw) {
  HDC dc = hDC();
  if (!dc) return;
  {
    // The font stays selected only for this draw.
    platform::SelectInDc font(dc, font_handle(Font()));
    draw(dc);
  }
  // Drawing into the bitmap invalidates without erasing, so the next paint just copies the updated
  // bitmap.
  if (auto_redraw_ && window()) InvalidateRect(window(), nullptr, FALSE);
}

void PictureBox::Cls() {
  // The current position is reset even without AutoRedraw.
  current_x_ = current_y_ = 0;
  HWND hwnd = hWnd();
  if (auto_redraw_) {
    HDC dc = hDC();
    // Only the bitmap is refilled and Picture redrawn; without AutoRedraw the window is just
    // invalidated and repainted.
    platform::fill_solid(dc, RECT{0, 0, backing_size_.cx, backing_size_.cy}, ole_color_to_rgb(BackColor()));
    if (picture_) {
      SIZE size = picture_size(picture_.get());
      render_picture(dc, picture_.get(), 0, 0, size.cx, size.cy);
    }
  }
  InvalidateRect(hwnd, nullptr, TRUE);
}

void PictureBox::Line(double x1, double y1, double x2, double y2, std::optional<OLE_COLOR> color, LineStyle style) {
  COLORREF rgb = colour(color);
  int px1 = to_pixels_x(x1), py1 = to_pixels_y(y1), px2 = to_pixels_x(x2), py2 = to_pixels_y(y2);
  draw_with([&](HDC dc) {
    // The +1 makes the fill include both corners, so x from 10 to 20 fills 11 pixels.
    if (style == LineStyle::BoxFilled) {
      platform::fill_solid(
          dc, RECT{std::min(px1, px2), std::min(py1, py2), std::max(px1, px2) + 1, std::max(py1, py2) + 1}, rgb);
      return;
    }
    // The pen is draw_width_ pixels wide.
    platform::GdiHandle<HPEN> pen(CreatePen(PS_SOLID, draw_width_, rgb));
    platform::SelectInDc select_pen(dc, pen.get());
    if (style == LineStyle::Box) {
      // A null brush leaves the inside of the box untouched.
      platform::SelectInDc hollow(dc, GetStockObject(NULL_BRUSH));
      // Rectangle leaves out its right and bottom edges, hence the +1.
      Rectangle(dc, std::min(px1, px2), std::min(py1, py2), std::max(px1, px2) + 1, std::max(py1, py2) + 1);
    } else {
      MoveToEx(dc, px1, py1, nullptr);
      // LineTo stops one pixel short of its end point.
      LineTo(dc, px2, py2);
      // The runtime's lines include their end point.
      if (draw_width_ == 1) SetPixel(dc, px2, py2, rgb);
    }
  });
  // The current position moves to the end point, in scale units.
  current_x_ = x2;
  current_y_ = y2;
}

void PictureBox::PSet(double x, double y, std::optional<OLE_COLOR> color) {
  COLORREF rgb = colour(color);
  int px = to_pixels_x(x), py = to_pixels_y(y);
  draw_with([&](HDC dc) { SetPixel(dc, px, py, rgb); });
  current_x_ = x;
  current_y_ = y;
}

void PictureBox::Print(std::string_view text, bool newline) {
  std::string s(text);
  SIZE extent{0, 0};
  draw_with([&](HDC dc) {
    SetTextColor(dc, ole_color_to_rgb(ForeColor()));
    SetBkColor(dc, ole_color_to_rgb(BackColor()));
    // With FontTransparent the background behind the text is left alone.
    SetBkMode(dc, font_transparent_ ? TRANSPARENT : OPAQUE);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    GetTextExtentPoint32A(dc, s.c_str(), static_cast<int>(s.size()), &extent);
    // The height comes from the font, not the string, so even an empty string moves down a whole
    // line.
    extent.cy = tm.tmHeight;
    TextOutA(dc, to_pixels_x(current_x_), to_pixels_y(current_y_), s.c_str(), static_cast<int>(s.size()));
  });
  // E.g. 16-pixel text in pixel scale: a newline Print at y 0 sets CurrentY to 16 and CurrentX to
  // 0; without one, CurrentX moves right by the text's width.
  if (newline) {
    current_x_ = 0;
    current_y_ += from_pixels_y(extent.cy);
  } else {
    current_x_ += from_pixels_x(extent.cx);
  }
}

double PictureBox::TextWidth(std::string_view text) {
  std::string s(text);
  SIZE extent{0, 0};
  {
    // Measured on a screen DC with the control's font, so no window or bitmap is needed.
    platform::WindowDc screen(nullptr);
    platform::SelectInDc font(screen.get(), font_handle(Font()));
    // Newlines are not split: the whole string is measured as one line.
    GetTextExtentPoint32A(screen.get(), s.c_str(), static_cast<int>(s.size()), &extent);
  }
  return from_pixels_x(extent.cx);
}

double PictureBox::TextHeight(std::string_view text) {
  TEXTMETRICA tm{};
  {
    platform::WindowDc screen(nullptr);
    platform::SelectInDc font(screen.get(), font_handle(Font()));
    GetTextMetricsA(screen.get(), &tm);
  }
  // Each line of the text counts once.
  int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  // A 16-pixel font and "a\nb" give 32 pixels before conversion.
  return from_pixels_y(tm.tmHeight * lines);
}

void PictureBox::Refresh() {
  // Invalidates, erases and paints at once, children included, rather than waiting for the queue.
  if (HWND hwnd = window())
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void PictureBox::paint_window() {
  platform::PaintScope paint(window());
  HDC dc = paint.dc();
  // With a bitmap, painting only copies it out and no Paint event is raised.
  if (auto_redraw_ && backing_dc_) {
    BitBlt(dc, 0, 0, backing_size_.cx, backing_size_.cy, backing_dc_, 0, 0, SRCCOPY);
    draw_windowless_children(dc);
  } else {
    // Without one, Picture is drawn, then the windowless children, then the Paint event, which
    // draws through hDC() into this paint's DC.
    if (picture_) {
      SIZE size = picture_size(picture_.get());
      render_picture(dc, picture_.get(), 0, 0, size.cx, size.cy);
    }
    draw_windowless_children(dc);
    paint_dc_ = dc;
    Paint.raise();
    // Cleared so drawing after the event does not use the finished paint's DC.
    paint_dc_ = nullptr;
  }
}

bool PictureBox::on_message(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // The control's own paint messages are tried first, then messages for child controls.
  return on_own_paint_message(msg, wParam, lParam, result) || forward_child_message(msg, wParam, lParam, result);
}

void PictureBox::client_sized(int width, int height) {
  // The bitmap follows growth of the client area; shrinking keeps its size.
  if (auto_redraw_) ensure_backing(width, height);
}

void PictureBox::define_members(LateMembers& m) {
  Control::define_members(m);
  m.property<LONG>(
      "Align", [this] { return align_; }, [this](LONG v) { SetAlign(v); });
  m.property<bool>(
      "AutoRedraw", [this] { return auto_redraw_; }, [this](bool v) { SetAutoRedraw(v); });
  m.property<LONG>(
      "BorderStyle", [this] { return border_style_; }, [this](LONG v) { SetBorderStyle(v); });
  m.property<LONG>(
      "ScaleMode", [this] { return scale_mode_; }, [this](LONG v) { SetScaleMode(v); });
  m.property<double>("ScaleWidth", [this] { return ScaleWidth(); });
  m.property<double>("ScaleHeight", [this] { return ScaleHeight(); });
  m.property<double>(
      "CurrentX", [this] { return current_x_; }, [this](double v) { current_x_ = v; });
  m.property<double>(
      "CurrentY", [this] { return current_y_; }, [this](double v) { current_y_ = v; });
  m.property<bool>(
      "FontTransparent", [this] { return font_transparent_; }, [this](bool v) { font_transparent_ = v; });
  // Reading hDC may create the bitmap or the cached window DC.
  m.property<LONG>("hDC", [this] { return static_cast<LONG>(reinterpret_cast<LONG_PTR>(hDC())); });
  // Picture is exposed only as a method returning the dispatch pointer, with no setter.
  m.method("Picture", [this](com::Args&) { return com::Variant(static_cast<IDispatch*>(picture_.get())); });
  m.method("Cls", [this](com::Args&) {
    Cls();
    return com::Variant();
  });
  m.method("TextWidth", [this](com::Args& a) { return com::Variant(TextWidth(a.str(0))); });
  m.method("TextHeight", [this](com::Args& a) { return com::Variant(TextHeight(a.str(0))); });
}

}  // namespace runtime::forms
