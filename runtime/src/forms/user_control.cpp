/*
 * Runs a user-authored control inside a form: a window of its own class, its constituent child
 * windows, and its life-cycle handlers in a fixed order. On the first window creation Initialize
 * runs, then ReadProperties with a copy of the last saved bag, or InitProperties when there is
 * none, then Resize. Show and Hide follow visibility and painting, and Terminate runs from
 * before_destroy. The Extender is the container's view of the control: its members forward to the
 * UserControl, and it shares the control's reference count. hDC gives the Paint handler the paint
 * DC, and at other times a window DC kept until the window is destroyed.
 */
#include "runtime/forms/user_control.h"

#include "form_window.h"
#include "in_place.h"
#include "runtime/error.h"
#include "runtime/error_numbers.h"
#include "runtime/forms/form.h"
#include "runtime/forms/handler.h"

#include <platform/gdi_scope.h>
#include <wingdi.h>
#include <winuser.h>

#include <string>

namespace runtime::forms {
namespace {

// The window class of the control's windows; window_class asks for it to be registered with the
// default window procedure before returning it.
constexpr char kUserControlClass[] = "QuorvelUserControl";

// The container as a runtime object (a form, a picture box, a frame), or null.
RuntimeObject* container_object(Container& container) { return dynamic_cast<RuntimeObject*>(&container); }

}  // namespace

// ---- Extender ---------------------------------------------------------------------------------

ULONG STDMETHODCALLTYPE Extender::AddRef() { return control_.AddRef(); }
// The extender keeps no count of its own: releasing it releases the control, so the two live and
// die together.
ULONG STDMETHODCALLTYPE Extender::Release() { return control_.Release(); }
std::string Extender::type_name() const { return control_.type_name(); }

// Each accessor below forwards to the control unchanged, so reading through either one gives the
// same value.
const std::string& Extender::Name() const { return control_.Name(); }
double Extender::Left() const { return control_.Left(); }
double Extender::Top() const { return control_.Top(); }
double Extender::Width() const { return control_.Width(); }
double Extender::Height() const { return control_.Height(); }
void Extender::SetLeft(double v) { control_.SetLeft(v); }
void Extender::SetTop(double v) { control_.SetTop(v); }
void Extender::SetWidth(double v) { control_.SetWidth(v); }
void Extender::SetHeight(double v) { control_.SetHeight(v); }
void Extender::Move(double left, double top, double width, double height) { control_.Move(left, top, width, height); }
bool Extender::Visible() const { return control_.Visible(); }
void Extender::SetVisible(bool visible) { control_.SetVisible(visible); }
int Extender::Align() const { return control_.Align(); }
void Extender::SetAlign(int align) { control_.SetAlign(align); }
Container& Extender::Container() const { return control_.container(); }
Form& Extender::Parent() const { return control_.form(); }
int Extender::TabIndex() const { return control_.TabIndex(); }
void Extender::SetTabIndex(int index) { control_.SetTabIndex(index); }
const std::string& Extender::Tag() const { return control_.Tag(); }
void Extender::SetTag(std::string tag) { control_.SetTag(std::move(tag)); }

// Name and Index are read-only; the other properties set through the control's own setters, so the
// control's checks still apply.
void Extender::define_members(LateMembers& m) {
  UserControl& c = control_;
  m.property<std::string>("Name", [&c] { return c.Name(); });
  m.property<LONG>("Index", [&c] { return c.Index(); });
  m.property<double>(
      "Left", [&c] { return c.Left(); }, [&c](double v) { c.SetLeft(v); });
  m.property<double>(
      "Top", [&c] { return c.Top(); }, [&c](double v) { c.SetTop(v); });
  m.property<double>(
      "Width", [&c] { return c.Width(); }, [&c](double v) { c.SetWidth(v); });
  m.property<double>(
      "Height", [&c] { return c.Height(); }, [&c](double v) { c.SetHeight(v); });
  m.property<bool>(
      "Visible", [&c] { return c.Visible(); }, [&c](bool v) { c.SetVisible(v); });
  m.property<LONG>(
      "Align", [&c] { return c.Align(); }, [&c](LONG v) { c.SetAlign(v); });
  m.property<LONG>(
      "TabIndex", [&c] { return c.TabIndex(); }, [&c](LONG v) { c.SetTabIndex(v); });
  m.property<bool>(
      "TabStop", [&c] { return c.TabStop(); }, [&c](bool v) { c.SetTabStop(v); });
  m.property<std::string>(
      "Tag", [&c] { return c.Tag(); }, [&c](std::string v) { c.SetTag(std::move(v)); });
  m.property<std::string>(
      "ToolTipText", [&c] { return c.ToolTipText(); }, [&c](std::string v) { c.SetToolTipText(std::move(v)); });
  // Gives a null object when the container is not a runtime object.
  m.method("Container", [&c](com::Args&) {
    RuntimeObject* object = container_object(c.container());
    return com::Variant(object ? object->dispatch() : static_cast<IDispatch*>(nullptr));
  });
  m.method("Parent", [&c](com::Args&) { return com::Variant(c.form().dispatch()); });
  // The user control itself, behind its extender.
  m.method("Object", [&c](com::Args&) { return com::Variant(c.dispatch()); });
  m.method("SetFocus", [&c](com::Args&) {
    c.SetFocus();
    return com::Variant();
  });
  m.method("ZOrder", [&c](com::Args& a) {
    // A left-out position passes 0.
    c.ZOrder(a.missing(0) ? 0 : a.i4(0));
    return com::Variant();
  });
  m.method("Move", [&c](com::Args& a) {
    // Only left is required; a left-out top, width or height keeps the control's current value, so
    // Move 100 changes only the left edge.
    c.Move(a.r8(0), a.missing(1) ? c.Top() : a.r8(1), a.missing(2) ? c.Width() : a.r8(2),
           a.missing(3) ? c.Height() : a.r8(3));
    return com::Variant();
  });
}

// ---- UserControl ------------------------------------------------------------------------------

UserControl::UserControl(forms::Container& container, std::string_view name, std::string_view type_name)
    : Control(container, name, type_name) {
  // The control's own background starts as the button face, as a new user control's does.
  Control::SetBackColor(rtButtonFace);
}

UserControl::~UserControl() { internal::release_active_object(active_object_); }

LPCSTR UserControl::window_class() const {
  internal::register_runtime_class(kUserControlClass, &DefWindowProcA);
  return kUserControlClass;
}

// Child windows are clipped out of the control's own painting, so drawing in Paint does not cover
// them.
DWORD UserControl::window_style() const { return WS_CLIPCHILDREN; }

void UserControl::after_create() {
  // These run on every window creation, including a re-creation, so the child windows always
  // belong to the current window.
  remember_client_size();
  create_child_windows(window());
  // The handlers run once per start: a window created again while started_ is still set skips
  // them.
  if (started_) return;
  started_ = true;
  // A new instance for this load of the form: Initialize, then its properties.
  call_handler([&] { UserControl_Initialize(); });
  if (saved_) {
    // The handler reads a copy, so that the design's saved set stays as declared.
    PropertyBag bag = *saved_;
    call_handler([&] { UserControl_ReadProperties(bag); });
  } else {
    call_handler([&] { UserControl_InitProperties(); });
  }
  // Property changes reported while loading do not count as unsaved changes.
  properties_changed_ = false;
  // The handlers above may have destroyed the window, so Resize runs only if the window still
  // exists.
  if (window()) call_handler([&] { UserControl_Resize(); });
}

void UserControl::before_destroy() {
  if (started_) {
    // Hide comes before Terminate when the control was showing.
    if (shown_) raise_hide();
    call_handler([&] { UserControl_Terminate(); });
    // Cleared so that the next after_create starts again with Initialize.
    started_ = false;
  }
  end_in_place();
  destroy_child_windows();
  if (window_dc_) {
    // Puts back the font that was selected when the DC was taken, before the DC is given back.
    SelectObject(window_dc_, window_dc_font_);
    ReleaseDC(window(), window_dc_);
    window_dc_ = nullptr;
    window_dc_font_ = nullptr;
  }
  forget_client_size();
}

// During Paint the handler gets the paint DC; at other times a window DC is taken on first use,
// with the control's font selected, and kept until before_destroy releases it. With no window and
// no kept DC the result is null.
HDC UserControl::hDC() {
  HWND hwnd = hWnd();
  if (paint_dc_) return paint_dc_;
  if (!window_dc_ && hwnd) {
    window_dc_ = GetDC(hwnd);
    if (window_dc_) window_dc_font_ = SelectObject(window_dc_, font_handle(Font()));
  }
  return window_dc_;
}

// Selects the new font into whichever DCs are open, so later drawing on hDC uses it without
// waiting for a new DC.
void UserControl::SetFont(const forms::Font& font) {
  Control::SetFont(font);
  if (window_dc_) SelectObject(window_dc_, font_handle(font));
  if (paint_dc_) SelectObject(paint_dc_, font_handle(font));
}

void UserControl::SetScaleMode(int mode) {
  // Only twips and pixels are accepted.
  if (mode != rtTwips && mode != rtPixels) raise(kErrInvalidPropertyValue);
  scale_mode_ = mode;
}

// Uses the client width in pixels when there is a window, otherwise Width turned into pixels by
// the container; both paths then go through from_pixels_x and the current ScaleMode.
double UserControl::ScaleWidth() const {
  if (HWND hwnd = window()) {
    RECT r{};
    GetClientRect(hwnd, &r);
    return from_pixels_x(r.right);
  }
  return from_pixels_x(container().to_pixels_x(Width()));
}

double UserControl::ScaleHeight() const {
  if (HWND hwnd = window()) {
    RECT r{};
    GetClientRect(hwnd, &r);
    return from_pixels_y(r.bottom);
  }
  return from_pixels_y(container().to_pixels_y(Height()));
}

AmbientProperties UserControl::Ambient() const {
  AmbientProperties ambient;
  Form& f = form();
  ambient.UserMode = !f.design_mode();
  // A member of a control array shows its index: a control named Gauge with Index 2 gives
  // "Gauge(2)".
  ambient.DisplayName = Index() >= 0 ? Name() + "(" + std::to_string(Index()) + ")" : Name();
  // A control inside a picture box or frame takes that container's look; else the form's.
  if (auto* holder = dynamic_cast<const Control*>(&container())) {
    ambient.Font = holder->Font();
    ambient.BackColor = holder->BackColor();
    ambient.ForeColor = holder->ForeColor();
  } else {
    // On a form only Font and BackColor are taken; ForeColor keeps whatever a default-constructed
    // AmbientProperties holds.
    ambient.Font = f.Font();
    ambient.BackColor = f.BackColor();
  }
  return ambient;
}

void UserControl::SetAlign(int align) {
  // Accepts rtAlignNone through rtAlignRight, and each change lays out the form again at once.
  if (align < rtAlignNone || align > rtAlignRight) raise(kErrInvalidPropertyValue);
  align_ = align;
  relayout_form();
}

// Does nothing until the form is loaded.
void UserControl::relayout_form() {
  // The form docks its aligned controls when it is sized; a zero size asks it to do it again.
  if (form().IsLoaded()) SendMessageA(form().window(), WM_SIZE, 0, 0);
}

// The bag is kept as saved_, which the next after_create hands, as a copy, to ReadProperties;
// saving also clears the changed flag.
PropertyBag UserControl::SaveProperties() {
  PropertyBag bag;
  UserControl_WriteProperties(bag);
  saved_ = bag;
  properties_changed_ = false;
  return bag;
}

void UserControl::PropertyChanged(std::string_view PropertyName) {
  // Marks the control as having unsaved changes and reports the property name through
  // PropertyChangeReported.
  properties_changed_ = true;
  PropertyChangeReported.raise(std::string(PropertyName));
}

// Hidden with its form; the next paint, when the form shows again, tells it Show.
void UserControl::form_hidden() {
  if (shown_) raise_hide();
}

void UserControl::raise_show() {
  // shown_ is set before the handler runs, so a paint or show message during the handler does not
  // raise Show again.
  shown_ = true;
  call_handler([&] { UserControl_Show(); });
}

void UserControl::raise_hide() {
  shown_ = false;
  call_handler([&] { UserControl_Hide(); });
}

void UserControl::paint_window() {
  platform::PaintScope paint(window());
  HDC dc = paint.dc();
  // A control that was hidden, or never shown, gets Show before its first paint.
  if (!shown_) raise_show();
  platform::SelectInDc font(dc, font_handle(Font()));
  // Windowless children are drawn first, so the Paint handler draws over them.
  draw_windowless_children(dc);
  // paint_dc_ is set only while the handler runs, so hDC gives the paint DC only from inside
  // Paint; the font selection ends with this scope.
  paint_dc_ = dc;
  call_handler([&] { UserControl_Paint(); });
  paint_dc_ = nullptr;
}

bool UserControl::on_message(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (on_own_paint_message(msg, wParam, lParam, result)) return true;
  switch (msg) {
    case WM_SHOWWINDOW: {
      // The default processing runs first; before the control has started, nothing more is done.
      result = call_window_proc(msg, wParam, lParam);
      if (!started_) return true;
      HWND parent = GetParent(window());
      // Show is raised only when the parent is visible too, so a control on a hidden form is not
      // told Show; Hide follows whenever the window is hidden while shown.
      if (wParam && !shown_ && parent && IsWindowVisible(parent)) raise_show();
      else if (!wParam && shown_) raise_hide();
      return true;
    }
    case WM_COMMAND:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
      // The runtime's own constituent controls report to the form like any other control; the
      // windows the control made itself are its own business.
      if (lParam && control_from_window(reinterpret_cast<HWND>(lParam))) {
        result = SendMessageA(form().window(), msg, wParam, lParam);
        return true;
      }
      return false;
    default: return false;
  }
}

void UserControl::client_resized() {
  // A resize before the control has started raises nothing; after_create raises the first Resize
  // itself.
  if (started_) call_handler([&] { UserControl_Resize(); });
}

void UserControl::define_members(LateMembers& m) {
  // Callers see the extender's members on the control itself, and the control's own after them.
  extender_.define_members(m);
}

UserControl* user_control_of(IUnknown* object) {
  // Accepts either the extender or the control itself and gives the control; any other object
  // gives null.
  RuntimeObject* found = runtime_object_of(object);
  if (auto* extender = dynamic_cast<Extender*>(found)) return &extender->control();
  return dynamic_cast<UserControl*>(found);
}

}  // namespace runtime::forms
