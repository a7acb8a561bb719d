/*
 * Gives controls on a form their shared behaviour: membership in a container and in the form's
 * lists, position and appearance properties, window creation with subclassing, and turning window
 * messages into control events. A control either has its own child window or is windowless; most
 * setters branch on that, either moving or invalidating the window or invalidating the control's
 * rectangle in the container's window. create_window ties the Control to its window through a
 * window property and swaps in subclass_proc, which finds the Control again and runs
 * handle_message. destroy_window, the destructor and WM_NCDESTROY each undo that tie. Reference
 * counts go to the owning form.
 */
#include "runtime/forms/control.h"

#include "input_state.h"
#include "window_methods.h"
#include "runtime/error.h"
#include "runtime/error_numbers.h"
#include "runtime/forms/container.h"
#include "runtime/forms/form.h"
#include "runtime/forms/screen.h"

#include <platform/gdi_scope.h>
#include <winbase.h>
#include <wingdi.h>
#include <winuser.h>

#include <algorithm>

namespace runtime::forms {
namespace {

// Window ids come from one counter shared by every control and rise by one for each created
// window.
constexpr int kFirstControlId = 1000;

}  // namespace

// The control enters its container's child list, used for layout and drawing, and the form's
// control list and tab order; the destructor takes it out of both.
Control::Control(Container& container, std::string_view name, std::string_view type_name)
    : form_(container.form()), container_(&container), name_(name), type_name_(type_name) {
  container_->add_child(*this);
  form_.register_control(*this);
}

Control::~Control() {
  // The form destroys the windows before its members go; a window still there goes now.
  if (hwnd_) {
    HWND hwnd = hwnd_;
    // The old procedure and the property go before DestroyWindow, so messages sent during
    // destruction no longer reach this object through subclass_proc.
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_proc_));
    RemovePropA(hwnd, internal::kControlProperty);
    hwnd_ = nullptr;
    DestroyWindow(hwnd);
  }
  container_->remove_child(*this);
  form_.unregister_control(*this);
}

HBRUSH Control::back_brush() {
  // The brush is cached for one colour and remade only when BackColor has changed since it was
  // made, so repeated calls reuse a single brush.
  if (back_brush_ && back_brush_color_ != back_color_) back_brush_.reset();
  if (!back_brush_) {
    back_brush_.reset(CreateSolidBrush(ole_color_to_rgb(back_color_)));
    back_brush_color_ = back_color_;
  }
  return back_brush_.get();
}

void Control::erase_with_back_color(HDC dc) {
  RECT r{};
  GetClientRect(window(), &r);
  platform::fill_solid(dc, r, ole_color_to_rgb(BackColor()));
}

// Notifications a window sends to its parent about its own children go up to the form window,
// whose handlers pass them to the control named in the message; true tells the caller the message
// is handled.
bool Control::forward_child_message(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (msg) {
    case WM_COMMAND:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
    case WM_DRAWITEM: result = SendMessageA(form().window(), msg, wParam, lParam); return true;
    default: return false;
  }
}

bool Control::on_own_paint_message(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (msg) {
    case WM_ERASEBKGND:
      // Controls whose paint covers the whole client area skip the erase; either way the message
      // counts as handled.
      if (!paint_covers_background()) erase_with_back_color(reinterpret_cast<HDC>(wParam));
      result = 1;
      return true;
    case WM_PAINT:
      paint_window();
      result = 0;
      return true;
    case WM_SIZE: {
      // The default procedure runs first so the window has its new size. client_sized runs on each
      // WM_SIZE, client_resized only when the pair differs from the last one reported: two WM_SIZE
      // messages at 120 by 40 call it once.
      result = call_window_proc(msg, wParam, lParam);
      std::pair<int, int> size{LOWORD(lParam), HIWORD(lParam)};
      client_sized(size.first, size.second);
      if (reported_client_size_ && *reported_client_size_ == size) return true;
      reported_client_size_ = size;
      client_resized();
      return true;
    }
    default: return false;
  }
}

// Marks the current client size as already reported, so a following WM_SIZE of that same size
// doesn't call client_resized.
void Control::remember_client_size() {
  RECT r{};
  GetClientRect(window(), &r);
  reported_client_size_ = std::make_pair(r.right, r.bottom);
}

// A control has no count of its own: it lives as long as its form, so each reference to it keeps
// the form alive.
ULONG STDMETHODCALLTYPE Control::AddRef() { return form_.AddRef(); }
ULONG STDMETHODCALLTYPE Control::Release() { return form_.Release(); }

// A windowed control is reparented and moved to its rectangle in the new container's scale; a
// windowless one only has the new container's window repainted, and only once the form is loaded.
void Control::SetContainer(Container& container) {
  if (&container == container_) return;
  container_->remove_child(*this);
  container_ = &container;
  container_->add_child(*this);
  if (hwnd_) {
    SetParent(hwnd_, container_->container_window());
    RECT r = window_rect();
    MoveWindow(hwnd_, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  } else if (form_.IsLoaded()) {
    InvalidateRect(container_->container_window(), nullptr, TRUE);
  }
}

// Position and size are rounded separately, so the right edge is the rounded left plus the rounded
// width.
RECT Control::pixel_rect() const {
  int x = container_->to_pixels_x(left_);
  int y = container_->to_pixels_y(top_);
  return RECT{x, y, x + container_->to_pixels_x(width_), y + container_->to_pixels_y(height_)};
}

// Negative sizes are rejected before anything changes. A windowless control invalidates its old
// rectangle here and its new one after the fields change, so both places repaint.
void Control::Move(double left, double top, double width, double height) {
  if (width < 0 || height < 0) raise(kErrInvalidPropertyValue);
  if (windowless_ && hwnd_ == nullptr) invalidate();  // the old place
  // Measured before the fields are overwritten; an unchanged Move doesn't lay out the docked
  // controls again.
  const bool changed = left != left_ || top != top_ || width != width_ || height != height_;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  if (hwnd_) {
    RECT r = window_rect();
    MoveWindow(hwnd_, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  } else if (windowless_) {
    invalidate();
  }
  // A docked control that changes its size moves the docked controls after it, as a show or
  // hide does; the form puts this one back at its edge too.
  if (changed) relayout_docked();
}

// WM_SIZE with zero parameters makes the form's on_size run dock_controls over its current client
// area; a control that isn't docked, or an unloaded form, sends nothing.
void Control::relayout_docked() {
  if (docked_edge() != 0 && form_.IsLoaded()) SendMessageA(form_.window(), WM_SIZE, 0, 0);
}

// Called by layout_aligned_children with a pixel strip; the strip is stored back in the
// container's scale so the properties read the docked place. It does not call relayout_docked, so
// placing never sends another layout.
void Control::place_docked(RECT r) {
  left_ = container_->from_pixels_x(r.left);
  top_ = container_->from_pixels_y(r.top);
  width_ = container_->from_pixels_x(r.right - r.left);
  height_ = container_->from_pixels_y(r.bottom - r.top);
  if (hwnd_) MoveWindow(hwnd_, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

void Control::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  apply_visibility();
}

void Control::apply_visibility() {
  if (hwnd_) {
    // The focus goes to the form before the hide so it doesn't stay on a hidden window; SW_SHOWNA
    // shows without activating.
    if (!visible_ && GetFocus() == hwnd_) ::SetFocus(form_.window());
    ShowWindow(hwnd_, visible_ ? SW_SHOWNA : SW_HIDE);
  } else if (windowless_) {
    invalidate();
  }
  // Docked controls give their room to the others.
  relayout_docked();
}

void Control::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (hwnd_) EnableWindow(hwnd_, enabled);
  else if (windowless_) invalidate();
}

// The index is the position in the form's tab order; a control missing from it reads 0.
int Control::TabIndex() const {
  auto& order = form_.tab_order();
  auto it = std::find(order.begin(), order.end(), this);
  return it == order.end() ? 0 : static_cast<int>(it - order.begin());
}

// The control leaves the order first so its old slot doesn't count, then larger indexes are
// clamped: with three other controls, SetTabIndex(10) puts it last, at index 3.
void Control::SetTabIndex(int index) {
  if (index < 0) raise(kErrInvalidPropertyValue);
  auto& order = form_.tab_order();
  std::erase(order, this);
  order.insert(order.begin() + std::min<size_t>(static_cast<size_t>(index), order.size()), this);
}

// Copies position, state, font, colours, pointer and tag from another control; the copy always
// starts hidden, and name, index and container stay its own.
void Control::copy_design_from(const Control& model) {
  left_ = model.left_;
  top_ = model.top_;
  width_ = model.width_;
  height_ = model.height_;
  visible_ = false;
  enabled_ = model.enabled_;
  tab_stop_ = model.tab_stop_;
  font_ = model.font_;
  fore_color_ = model.fore_color_;
  back_color_ = model.back_color_;
  mouse_pointer_ = model.mouse_pointer_;
  tag_ = model.tag_;
}

// Makes the window of a control added once its form is loaded; before loading, the form's
// create_child_windows makes it.
void Control::attach_loaded() {
  if (form_.IsLoaded() && !hwnd_) create_window(container_->container_window());
}

// Reading hWnd loads the form if needed; a windowless control still returns null.
HWND Control::hWnd() {
  if (!form_.IsLoaded()) form_.Load();
  return hwnd_;
}

void Control::SetFocus() {
  HWND hwnd = hWnd();
  // Only a visible, enabled control can take the focus.
  if (!hwnd || !IsWindowVisible(hwnd) || !IsWindowEnabled(hwnd)) raise(kErrInvalidProcedureCall);
  ::SetFocus(hwnd);
}

// Position 0 brings the window to the front, any other value sends it to the back.
void Control::ZOrder(int position) {
  if (hwnd_) {
    SetWindowPos(hwnd_, position == 0 ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  } else if (windowless_) {
    // Windowless controls are drawn in their container's order.
    container_->remove_child(*this);
    // Re-adding puts the control at the end of the list, which is drawn last and hit-tested first.
    container_->add_child(*this);
    invalidate();
  }
}

void Control::Refresh() {
  if (hwnd_) {
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  } else if (windowless_ && form_.IsLoaded()) {
    invalidate();
    UpdateWindow(container_->container_window());
  }
}

// A control without a font of its own follows the form's current font.
forms::Font Control::Font() const { return font_ ? *font_ : form_.Font(); }

void Control::SetFont(const forms::Font& font) {
  font_ = font;
  // The handle comes from the shared font cache; TRUE asks the window to redraw with it.
  if (hwnd_) SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_handle(font)), TRUE);
  else if (windowless_) invalidate();
}

void Control::SetForeColor(OLE_COLOR color) {
  fore_color_ = color;
  invalidate();
}

void Control::SetBackColor(OLE_COLOR color) {
  back_color_ = color;
  invalidate();
}

// OleTranslateColor resolves system colours; a colour it can't translate becomes 0, black.
COLORREF ole_color_to_rgb(OLE_COLOR color) {
  COLORREF result = 0;
  if (FAILED(OleTranslateColor(color, nullptr, &result))) result = 0;
  return result;
}

// A windowless control invalidates its rectangle grown by one pixel on each side in the
// container's window; before the form is loaded there is nothing to repaint.
void Control::invalidate() {
  if (hwnd_) {
    InvalidateRect(hwnd_, nullptr, TRUE);
  } else if (windowless_ && form_.IsLoaded()) {
    HWND parent = container_->container_window();
    RECT r = pixel_rect();
    InflateRect(&r, 1, 1);
    InvalidateRect(parent, &r, TRUE);
  }
}

// Both the properties and the window's real state must allow focus; a window inside a hidden or
// disabled parent fails IsWindowVisible or IsWindowEnabled.
bool Control::can_take_focus() const {
  if (!hwnd_ || !tab_stop_ || !visible_ || !enabled_) return false;
  return IsWindowVisible(hwnd_) && IsWindowEnabled(hwnd_);
}

// A call on a control that has a window does nothing. A windowless control makes no window but
// still gets after_create; a windowed one whose window_class is null gets neither.
void Control::create_window(HWND parent) {
  if (hwnd_) return;
  if (!windowless_) {
    LPCSTR cls = window_class();
    if (!cls) return;
    RECT r = window_rect();
    DWORD style = window_style() | WS_CHILD | WS_CLIPSIBLINGS | (visible_ ? WS_VISIBLE : 0);
    if (!enabled_) style |= WS_DISABLED;
    static int next_id = kFirstControlId;
    std::string text = window_text();
    hwnd_ = CreateWindowExA(window_ex_style(), cls, text.c_str(), style, r.left, r.top, r.right - r.left,
                            r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(next_id++)),
                            GetModuleHandleA(nullptr), nullptr);
    if (!hwnd_) raise(kErrOutOfMemory, {}, "Can't create the window of " + name_);
    // The property goes on before the procedure is swapped, so subclass_proc finds the control
    // from its first message.
    SetPropA(hwnd_, internal::kControlProperty, reinterpret_cast<HANDLE>(this));
    original_proc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Control::subclass_proc)));
    // The font is set without asking for a redraw.
    SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_handle(Font())), FALSE);
  }
  after_create();
}

void Control::destroy_window() {
  // before_destroy runs for windowless controls too, which then stop here.
  before_destroy();
  if (!hwnd_) return;
  HWND hwnd = hwnd_;
  SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_proc_));
  RemovePropA(hwnd, internal::kControlProperty);
  hwnd_ = nullptr;
  original_proc_ = nullptr;
  DestroyWindow(hwnd);
}

// Messages go to the procedure the window had before subclassing, or DefWindowProc if none was
// saved; without a window the result is 0.
LRESULT Control::call_window_proc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!hwnd_) return 0;
  return original_proc_ ? CallWindowProcA(original_proc_, hwnd_, msg, wParam, lParam)
                        : DefWindowProcA(hwnd_, msg, wParam, lParam);
}

// Hook for derived controls: returning true with result set skips handle_message's default
// handling.
bool Control::on_message(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

LRESULT CALLBACK Control::subclass_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* control = reinterpret_cast<Control*>(GetPropA(hwnd, internal::kControlProperty));
  // A window whose property is already gone gets only default handling.
  if (!control) return DefWindowProcA(hwnd, msg, wParam, lParam);
  LRESULT result = 0;
  // Nothing thrown leaves a window procedure.
  call_handler([&] { result = control->handle_message(msg, wParam, lParam); });
  return result;
}

LRESULT Control::handle_message(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The form (and so this control) stays alive while its handlers run, even if one unloads it.
  com::ComPtr<Control> keep(this);
  LRESULT result = 0;
  if (on_message(msg, wParam, lParam, result)) return result;
  switch (msg) {
    case WM_SETFOCUS:
      result = call_window_proc(msg, wParam, lParam);
      // The form records the focused control before the GotFocus handler runs.
      form_.control_focused(*this);
      GotFocus.raise();
      return result;
    case WM_KILLFOCUS:
      result = call_window_proc(msg, wParam, lParam);
      // The focus that moves on to a window inside the control has not left it.
      if (!wParam || !IsChild(hwnd_, reinterpret_cast<HWND>(wParam))) LostFocus.raise();
      return result;
    case WM_KEYDOWN:
    case WM_KEYUP: {
      int key = static_cast<int>(wParam);
      (msg == WM_KEYDOWN ? KeyDown : KeyUp).raise(key, internal::shift_state());
      // The key is read again after the event: 0 stops the message, any other value is what the
      // window receives, and a window gone meanwhile returns 0.
      if (key == 0 || !hwnd_) return 0;
      return call_window_proc(msg, static_cast<WPARAM>(key), lParam);
    }
    case WM_CHAR: {
      int key = static_cast<int>(wParam);
      KeyPress.raise(key);
      if (key == 0 || !hwnd_) return 0;
      return call_window_proc(msg, static_cast<WPARAM>(key), lParam);
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_MOUSEMOVE: {
      result = call_window_proc(msg, wParam, lParam);
      // Coordinates are converted to twips relative to the control's own client area.
      double x = pixels_to_twips_x(GET_X_LPARAM(lParam));
      double y = pixels_to_twips_y(GET_Y_LPARAM(lParam));
      int button = internal::mouse_button(msg, wParam);
      int shift = internal::shift_state();
      if (msg == WM_MOUSEMOVE) MouseMove.raise(button, shift, x, y);
      else if (msg == WM_LBUTTONUP || msg == WM_RBUTTONUP || msg == WM_MBUTTONUP) MouseUp.raise(button, shift, x, y);
      else MouseDown.raise(button, shift, x, y);
      return result;
    }
    case WM_LBUTTONDBLCLK:
      result = call_window_proc(msg, wParam, lParam);
      DblClick.raise();
      return result;
    case WM_SETCURSOR: {
      // The screen's MousePointer wins everywhere, borders included; the control's own applies
      // only over the client area.
      int pointer = Screen().MousePointer() != 0 ? Screen().MousePointer() : mouse_pointer_;
      if (pointer != 0 && LOWORD(lParam) == HTCLIENT) {
        SetCursor(cursor_for_pointer(pointer));
        return TRUE;
      }
      if (Screen().MousePointer() != 0) {
        SetCursor(cursor_for_pointer(Screen().MousePointer()));
        return TRUE;
      }
      return call_window_proc(msg, wParam, lParam);
    }
    case WM_NCDESTROY: {
      // The window went without the runtime (its parent was destroyed first).
      WNDPROC proc = original_proc_;
      HWND hwnd = hwnd_;
      RemovePropA(hwnd, internal::kControlProperty);
      hwnd_ = nullptr;
      original_proc_ = nullptr;
      return proc ? CallWindowProcA(proc, hwnd, msg, wParam, lParam) : 0;
    }
    default: return call_window_proc(msg, wParam, lParam);
  }
}

// Names the properties for late binding; setters go through the Set methods so their side effects
// apply, and Name, Index and hWnd can only be read.
void Control::define_members(LateMembers& m) {
  m.property<std::string>("Name", [this] { return name_; });
  m.property<LONG>("Index", [this] { return index_; });
  m.property<double>(
      "Left", [this] { return left_; }, [this](double v) { SetLeft(v); });
  m.property<double>(
      "Top", [this] { return top_; }, [this](double v) { SetTop(v); });
  m.property<double>(
      "Width", [this] { return width_; }, [this](double v) { SetWidth(v); });
  m.property<double>(
      "Height", [this] { return height_; }, [this](double v) { SetHeight(v); });
  m.property<bool>(
      "Visible", [this] { return visible_; }, [this](bool v) { SetVisible(v); });
  m.property<bool>(
      "Enabled", [this] { return enabled_; }, [this](bool v) { SetEnabled(v); });
  m.property<LONG>(
      "TabIndex", [this] { return TabIndex(); }, [this](LONG v) { SetTabIndex(v); });
  m.property<bool>(
      "TabStop", [this] { return tab_stop_; }, [this](bool v) { SetTabStop(v); });
  m.property<std::string>(
      "Tag", [this] { return tag_; }, [this](std::string v) { SetTag(std::move(v)); });
  m.property<std::string>(
      "ToolTipText", [this] { return tool_tip_; }, [this](std::string v) { SetToolTipText(std::move(v)); });
  m.property<LONG>("hWnd", [this] { return static_cast<LONG>(reinterpret_cast<LONG_PTR>(hWnd())); });
  m.property<LONG>(
      "ForeColor", [this] { return static_cast<LONG>(fore_color_); },
      [this](LONG v) { SetForeColor(static_cast<OLE_COLOR>(v)); });
  m.property<LONG>(
      "BackColor", [this] { return static_cast<LONG>(back_color_); },
      [this](LONG v) { SetBackColor(static_cast<OLE_COLOR>(v)); });
  m.property<LONG>(
      "MousePointer", [this] { return mouse_pointer_; }, [this](LONG v) { SetMousePointer(v); });
  // Font is a method that builds a new standard font object from the current Font each call.
  m.method("Font", [this](com::Args&) { return com::Variant(static_cast<IDispatch*>(make_std_font(Font()).get())); });
  internal::define_window_methods(m, *this);
}

// Null gives null, and so does a window with no control property.
Control* control_from_window(HWND hwnd) {
  if (!hwnd) return nullptr;
  return reinterpret_cast<Control*>(GetPropA(hwnd, internal::kControlProperty));
}

}  // namespace runtime::forms
