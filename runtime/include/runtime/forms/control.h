// The base of every control: its name and index, its place in the container (in the
// container's scale), visibility, enabled state, tab order, font and colours, its window (or none,
// for the windowless Label, Line and Image) and the events all controls share.
//
// A control is a member of its form and shares the form's reference count:
//   class frmDocument : public Form {
//     PictureBox picContents{*this, "picContents"};
//     TextBox txtAuthor{picContents, "txtAuthor"};   // inside the picture box
//   };
// Its window is created when the form loads and goes when the form unloads; the properties
// set before keep their values and are given to each new window.
#pragma once

#include <olectl.h>
#include <platform/gdi_scope.h>
#include <winuser.h>

#include "runtime/forms/constants.h"
#include "runtime/forms/event.h"
#include "runtime/forms/font.h"
#include "runtime/forms/object.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace runtime::forms {

class Container;
class Form;

class Control : public RuntimeObject {
 public:
  Control(Container& container, std::string_view name, std::string_view type_name);
  ~Control() override;

  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  std::string type_name() const override { return type_name_; }

  const std::string& Name() const { return name_; }
  // The index in a control array, -1 when the control is in none.
  int Index() const { return index_; }

  Form& form() const { return form_; }
  Container& container() const { return *container_; }
  // Moves the control into another container (keeping its Left and Top in the new one).
  void SetContainer(Container& container);

  double Left() const { return left_; }
  double Top() const { return top_; }
  double Width() const { return width_; }
  double Height() const { return height_; }
  void SetLeft(double v) { Move(v, top_, width_, height_); }
  void SetTop(double v) { Move(left_, v, width_, height_); }
  void SetWidth(double v) { Move(left_, top_, v, height_); }
  void SetHeight(double v) { Move(left_, top_, width_, v); }
  virtual void Move(double left, double top, double width, double height);
  void Move(double left, double top) { Move(left, top, width_, height_); }

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);

  // Tab order: the runtime keeps the indices of a form's controls 0..n-1, so giving one control
  // an index moves the others up or down.
  int TabIndex() const;
  void SetTabIndex(int index);
  bool TabStop() const { return tab_stop_; }
  void SetTabStop(bool tab_stop) { tab_stop_ = tab_stop; }

  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  const std::string& ToolTipText() const { return tool_tip_; }
  void SetToolTipText(std::string text) { tool_tip_ = std::move(text); }

  // The control's window; reading it loads the form. 0 for a windowless control.
  HWND hWnd();
  // The window if the form is loaded, else 0 (does not load).
  HWND window() const { return hwnd_; }
  bool windowless() const { return windowless_; }

  void SetFocus();
  void ZOrder(int position = 0);
  virtual void Refresh();

  forms::Font Font() const;
  virtual void SetFont(const forms::Font& font);
  OLE_COLOR ForeColor() const { return fore_color_; }
  virtual void SetForeColor(OLE_COLOR color);
  OLE_COLOR BackColor() const { return back_color_; }
  virtual void SetBackColor(OLE_COLOR color);
  int MousePointer() const { return mouse_pointer_; }
  void SetMousePointer(int pointer) { mouse_pointer_ = pointer; }

  Event<void()> GotFocus;
  Event<void()> LostFocus;
  Event<void(int& KeyCode, int Shift)> KeyDown;
  Event<void(int& KeyAscii)> KeyPress;
  Event<void(int& KeyCode, int Shift)> KeyUp;
  Event<void(int Button, int Shift, double X, double Y)> MouseDown;
  Event<void(int Button, int Shift, double X, double Y)> MouseMove;
  Event<void(int Button, int Shift, double X, double Y)> MouseUp;
  Event<void()> Click;
  Event<void()> DblClick;

  // ---- For the runtime and for controls built on this base ----
  // The form was hidden with the control on it.
  virtual void form_hidden() {}

  // Creates the window (and those of the children of a container control).
  void create_window(HWND parent);
  void destroy_window();
  // Whether Tab can stop here now: windowed, TabStop, and it and its containers visible and
  // enabled.
  bool can_take_focus() const;
  // Draws a windowless control on its container's DC.
  virtual void draw(HDC dc) {}
  // A notification (WM_COMMAND code) of the control's window, as its parent received it.
  virtual void on_command(WORD code) {}
  // A WM_CTLCOLOR* the parent received for this control: the brush, 0 for the default.
  virtual LRESULT on_ctl_color(HDC dc) { return 0; }
  // A WM_DRAWITEM the parent received for this control; true when drawn.
  virtual bool on_draw_item(const DRAWITEMSTRUCT& item) { return false; }
  // The rectangle in the container's client area, in pixels.
  RECT pixel_rect() const;
  void set_index(int index) { index_ = index; }
  // Whether Enter goes to this control rather than to the form's default button.
  virtual bool wants_return() const { return false; }
  // What Enter on the default button, Esc on the cancel button or an access key does.
  virtual void press() { Click.raise(); }
  // The caption whose "&" marks the control's access key (Alt and the letter); empty for none.
  virtual std::string_view access_caption() const { return {}; }
  // Whether the access key hands the focus to the next control in the tab order (a label's or
  // a frame's) rather than pressing this one.
  virtual bool access_key_passes_focus() const { return false; }
  // Docking to an edge of the container (a picture box's Align); 0 for none.
  virtual int docked_edge() const { return 0; }
  // Places a docked control at a pixel rectangle of its container.
  void place_docked(RECT pixels);
  // A docked control asks its form to dock its aligned controls again; others do nothing.
  void relayout_docked();
  // A control array element loaded at run time: takes the model's properties (geometry,
  // enabled state, font, colours; hidden until shown) and gets its window when the form is
  // loaded; detach_loaded takes the window down before the element goes.
  virtual void copy_design_from(const Control& model);
  void attach_loaded();
  void detach_loaded() { destroy_window(); }
  // A control that holds other controls (PictureBox, Frame) answers itself.
  virtual Container* as_container() { return nullptr; }

 protected:
  // What the window is: class, styles. Windowless controls call set_windowless(true).
  virtual LPCSTR window_class() const { return nullptr; }
  virtual DWORD window_style() const { return 0; }
  virtual DWORD window_ex_style() const { return 0; }
  virtual std::string window_text() const { return {}; }
  // The window's rectangle in its parent (the control's; a drop-down combo adds its list).
  virtual RECT window_rect() const { return pixel_rect(); }
  // Gives the properties to a new window / takes its state before it goes.
  virtual void after_create() {}
  virtual void before_destroy() {}
  // A message of the control's own window. Return true with `result` set to answer it; false
  // passes it on to the window's own procedure.
  virtual bool on_message(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
  // The window's own procedure (for controls that need to call it first).
  LRESULT call_window_proc(UINT msg, WPARAM wParam, LPARAM lParam);
  // Invalidates the control's area (its window, or its rectangle in the container).
  void invalidate();

  void set_windowless(bool windowless) { windowless_ = windowless; }
  // A solid brush of BackColor for WM_CTLCOLOR* answers, kept until the colour changes.
  HBRUSH back_brush();
  // WM_ERASEBKGND of a control that paints itself: the client area in BackColor.
  void erase_with_back_color(HDC dc);
  // A container's child controls report to the window they sit in; the container hands these
  // messages to the form, which handles them for every control. False for other messages.
  bool forward_child_message(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
  // Erase, paint and size of a control that paints its own window (Frame, PictureBox,
  // UserControl): the background in BackColor unless paint_covers_background(), WM_PAINT to
  // paint_window(), and after the window's own WM_SIZE, client_sized() and, when the client
  // size differs from the one last reported, client_resized(). False for other messages.
  bool on_own_paint_message(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
  virtual void paint_window() {}
  virtual bool paint_covers_background() const { return false; }
  virtual void client_sized(int width, int height) {}
  virtual void client_resized() {}
  // The client size as reported (a new window's) / unknown again (its window goes).
  void remember_client_size();
  void forget_client_size() { reported_client_size_.reset(); }
  void define_members(LateMembers& members) override;

 private:
  static LRESULT CALLBACK subclass_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT handle_message(UINT msg, WPARAM wParam, LPARAM lParam);
  void apply_visibility();

  Form& form_;
  Container* container_;
  std::string name_;
  std::string type_name_;
  int index_ = -1;
  double left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  bool tab_stop_ = true;
  bool windowless_ = false;
  std::string tag_;
  std::string tool_tip_;
  std::optional<forms::Font> font_;
  OLE_COLOR fore_color_ = rtWindowText;
  OLE_COLOR back_color_ = rtWindowBackground;
  int mouse_pointer_ = 0;
  HWND hwnd_ = nullptr;
  WNDPROC original_proc_ = nullptr;
  platform::GdiHandle<HBRUSH> back_brush_;
  OLE_COLOR back_brush_color_ = 0;
  std::optional<std::pair<int, int>> reported_client_size_;  // pixels, last resize reported
};

// A COLORREF for an OLE colour (system colours through OleTranslateColor; black when the
// colour does not translate).
COLORREF ole_color_to_rgb(OLE_COLOR color);

// The runtime object behind a control window, or null.
Control* control_from_window(HWND hwnd);

}  // namespace runtime::forms
