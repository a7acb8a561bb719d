/*
 * Runs a form: its window, its load, show, hide and unload sequence, its geometry in twips, and
 * the routing of window messages to form and control events. Load creates the window, directly or
 * as an MDI child through the frame's client, adds the form to Forms and raises Load; Show places
 * and shows it and may run a nested modal loop with the other forms disabled. unload_with_mode
 * asks QueryUnload and Unload, then finish_unload takes the windows down and drops the form from
 * Forms. Properties read the live window when there is one and stored design values otherwise, and
 * per-thread state holds the form being created and the active form.
 */
#include "runtime/forms/form.h"

#include "form_window.h"
#include "in_place.h"
#include "input_state.h"
#include "window_methods.h"
#include "runtime/error.h"
#include "runtime/error_numbers.h"
#include "runtime/forms/control.h"
#include "runtime/forms/forms_collection.h"
#include "runtime/forms/mdi_form.h"
#include "runtime/forms/menu.h"
#include "runtime/forms/message_loop.h"
#include "runtime/forms/screen.h"

#include <platform/gdi_scope.h>
#include <winbase.h>
#include <wingdi.h>
#include <winuser.h>

#include <algorithm>
#include <set>
#include <string>

namespace runtime::forms {
namespace internal {

// Each class name is registered once per process; the set keeps copies of the names.
void register_runtime_class(const char* name, WNDPROC proc, UINT style) {
  static std::set<std::string> registered;
  if (registered.count(name)) return;
  WNDCLASSA wc{};
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  RegisterClassA(&wc);
  registered.insert(name);
}

// Thread-local: each UI thread has its own creating form, active form and loop depth.
FormState& form_state() {
  static thread_local FormState state;
  return state;
}

}  // namespace internal

namespace {

// Written into the count once it reaches zero, far above any real count, so AddRef and Release
// pairs during Terminate never reach zero again.
constexpr ULONG kDestroying = 1u << 30;

// Centres a box of the given size in another: box 0 to 1000 wide, width 400, gives 300 to 700; a
// larger box than the one it is centred in gets a negative offset.
RECT centred(RECT box, int width, int height) {
  int x = box.left + ((box.right - box.left) - width) / 2;
  int y = box.top + ((box.bottom - box.top) - height) / 2;
  return RECT{x, y, x + width, y + height};
}

}  // namespace

// The caption starts as the form's type name.
Form::Form(std::string_view type_name) : type_name_(type_name), caption_(type_name) {}

Form::~Form() {
  // A form goes only after it was unloaded (the Forms collection holds it while it is loaded);
  // a window still there is taken down without events.
  if (hwnd_) {
    HWND hwnd = hwnd_;
    RemovePropA(hwnd, internal::kFormProperty);
    hwnd_ = nullptr;
    DestroyWindow(hwnd);
  }
  // The thread's active-form pointer must not outlive the form.
  if (internal::form_state().active == this) internal::form_state().active = nullptr;
  internal::release_in_place_window(ui_window_);
}

ULONG STDMETHODCALLTYPE Form::AddRef() { return ++refs_; }

ULONG STDMETHODCALLTYPE Form::Release() {
  ULONG left = --refs_;
  if (left == 0) {
    // References taken and given back by Terminate must not end the object a second time.
    refs_ = kDestroying;
    // Terminate runs only for a form whose Initialize ran.
    if (initialized_) call_handler([&] { Form_Terminate(); });
    delete this;
  }
  return left;
}

void Form::initialize() {
  // Initialize runs at most once per form.
  if (initialized_) return;
  initialized_ = true;
  Form_Initialize();
}

// ---- Statements -------------------------------------------------------------------------------

void Form::Load() {
  // A loaded form, or one whose Load is under way, is not loaded again; the reference keeps the
  // form alive if a handler unloads it.
  if (hwnd_ || loading_) return;
  com::ComPtr<Form> keep(this);
  install_do_events_pump();
  loading_ = true;
  try {
    // The window and the controls' windows exist, and the form is in Forms, before the Load
    // handler runs.
    create_window();
    Forms().add(*this);
    Form_Load();
    // An MDI child shows as it loads.
    if (hwnd_ && mdi_child_ && frame_ && frame_->AutoShowChildren() && !visible_) {
      loading_ = false;
      Show();
    }
  } catch (...) {
    loading_ = false;
    // A form whose load failed is not left loaded and invisible: its windows go again.
    if (hwnd_) finish_unload();
    throw;
  }
  loading_ = false;
}

void Form::create_window() {
  // A designed client size first becomes the outer size for the current styles; creation runs with
  // state.creating set so form_proc can route the creation messages, and the previous value comes
  // back for nested creations.
  internal::register_runtime_class(internal::kFormClass, &Form::form_proc);
  DWORD style = window_style();
  DWORD ex_style = window_ex_style();
  if (client_size_) {
    RECT r{0, 0, twips_to_pixels_x(client_size_->first), twips_to_pixels_y(client_size_->second)};
    AdjustWindowRectEx(&r, style, shows_menu_bar(), ex_style);
    width_ = pixels_to_twips_x(r.right - r.left);
    height_ = pixels_to_twips_y(r.bottom - r.top);
  }
  RECT outer{twips_to_pixels_x(left_), twips_to_pixels_y(top_), 0, 0};
  outer.right = outer.left + twips_to_pixels_x(width_);
  outer.bottom = outer.top + twips_to_pixels_y(height_);
  internal::FormState& state = internal::form_state();
  Form* previous = state.creating;
  state.creating = this;
  HWND hwnd = create_form_window(style, ex_style, outer);
  state.creating = previous;
  if (!hwnd) raise(kErrOutOfMemory, {}, "Can't create the window of " + type_name_);
  hwnd_ = hwnd;
  // Only from here does form_proc find the form; the enabled state, icon, menu, child windows and
  // docking follow in that order.
  SetPropA(hwnd_, internal::kFormProperty, reinterpret_cast<HANDLE>(this));
  if (!enabled_) EnableWindow(hwnd_, FALSE);
  if (icon_) SetIcon(icon_.get());
  build_menu_bar();
  create_child_windows(hwnd_);
  dock_controls();
}

DWORD Form::window_style() const {
  // WS_CLIPCHILDREN keeps the form's painting off its child windows; unknown border styles are
  // treated as sizable.
  DWORD style = WS_CLIPCHILDREN;
  switch (border_style_) {
    case rtBSNone: style |= WS_POPUP; break;
    case rtFixedSingle:
    case rtFixedToolWindow: style |= WS_CAPTION | WS_BORDER; break;
    case rtFixedDialog: style |= WS_CAPTION | WS_DLGFRAME; break;
    case rtSizableToolWindow:
    case rtSizable:
    default: style |= WS_CAPTION | WS_THICKFRAME; break;
  }
  // An MDI child can't be a popup.
  if (mdi_child_) style = (style & ~WS_POPUP) | WS_CHILD;
  if (border_style_ != rtBSNone && control_box_) {
    style |= WS_SYSMENU;
    // Fixed dialogs and tool windows have no minimise or maximise box.
    if (border_style_ == rtFixedSingle || border_style_ == rtSizable) {
      if (min_button_) style |= WS_MINIMIZEBOX;
      if (max_button_) style |= WS_MAXIMIZEBOX;
    }
  }
  return style;
}

DWORD Form::window_ex_style() const {
  DWORD ex = 0;
  if (border_style_ == rtFixedDialog) ex |= WS_EX_DLGMODALFRAME;
  if (border_style_ == rtFixedToolWindow || border_style_ == rtSizableToolWindow) ex |= WS_EX_TOOLWINDOW;
  // Only top-level forms that aren't tool windows are forced into the taskbar.
  if (show_in_taskbar_ && !mdi_child_ && border_style_ != rtFixedToolWindow && border_style_ != rtSizableToolWindow)
    ex |= WS_EX_APPWINDOW;
  return ex;
}

HWND Form::create_form_window(DWORD style, DWORD ex_style, RECT outer) {
  bool default_place = startup_position_ == rtStartUpWindowsDefault;
  if (mdi_child_) {
    MDIForm* frame = MDIForm::instance();
    // An MDI child first loads the MDI form; both it and its client window must exist.
    if (!frame) raise(kErrNoMdiForm, {}, "No MDI form available to load");
    frame->Load();
    if (!frame->client_window()) raise(kErrNoMdiForm, {}, "No MDI form available to load");
    frame_ = frame;
    MDICREATESTRUCTA mcs{internal::kFormClass,
                         caption_.c_str(),
                         GetModuleHandleA(nullptr),
                         default_place ? CW_USEDEFAULT : outer.left,
                         default_place ? CW_USEDEFAULT : outer.top,
                         outer.right - outer.left,
                         outer.bottom - outer.top,
                         style & ~static_cast<DWORD>(WS_VISIBLE),
                         0};
    return reinterpret_cast<HWND>(
        SendMessageA(frame->client_window(), WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
  }
  return CreateWindowExA(ex_style, internal::kFormClass, caption_.c_str(), style,
                         default_place ? CW_USEDEFAULT : outer.left, default_place ? CW_USEDEFAULT : outer.top,
                         outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

LRESULT Form::default_window_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // MDI children pass unhandled messages to DefMDIChildProc, which the MDI client needs.
  return mdi_child_ ? DefMDIChildProcA(hwnd, msg, wParam, lParam) : DefWindowProcA(hwnd, msg, wParam, lParam);
}

void Form::Show(int modal, Form* owner) {
  com::ComPtr<Form> keep(this);
  // Only modeless and modal are accepted, and a visible loaded form can't be shown modally. Load
  // and the Resize handler may unload the form, so hwnd_ is checked after each.
  if (modal != rtModeless && modal != rtModal) raise(kErrInvalidProcedureCall);
  if (modal == rtModal && hwnd_ && visible_)
    raise(kErrFormAlreadyDisplayed, {}, "Form already displayed; can't show modally");
  Load();
  if (!hwnd_) return;  // unloaded by its own Load
  bool first = !shown_once_;
  // Placement happens on the first show after each load, since finish_unload clears shown_once_.
  if (first) place_for_first_show(owner);
  visible_ = true;
  shown_once_ = true;
  // Load, Resize, Activate: the size is known before the window shows.
  raise_resize_if_changed();
  if (!hwnd_) return;
  // A modal form finds the others disabled already when it activates.
  std::vector<HWND> disabled;
  if (modal == rtModal) {
    modal_ = true;
    // A modal form belongs to the form it was shown over (the one given, else the active one):
    // the desktop keeps it above that form and out of the task bar.
    HWND over = owner && owner->hwnd_ ? owner->hwnd_ : GetActiveWindow();
    // The owner is set only for a top-level form that has none yet.
    if (over && over != hwnd_ && !mdi_child_ && !GetWindow(hwnd_, GW_OWNER))
      SetWindowLongPtrA(hwnd_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(over));
    // Disables each other enabled top-level form and records exactly those, so the loop's end
    // re-enables only what this call disabled.
    for (Form* other : Forms()) {
      if (other == this || !other->hwnd_ || other->mdi_child_ || !IsWindowEnabled(other->hwnd_)) continue;
      EnableWindow(other->hwnd_, FALSE);
      disabled.push_back(other->hwnd_);
    }
  }
  int command = SW_SHOW;
  // WindowState applies on the first show only; later shows keep the window's current state.
  if (first && window_state_ == rtMaximized) command = SW_SHOWMAXIMIZED;
  else if (first && window_state_ == rtMinimized) command = SW_SHOWMINIMIZED;
  ShowWindow(hwnd_, command);
  if (hwnd_ && mdi_child_ && frame_ && frame_->client_window()) {
    SendMessageA(frame_->client_window(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hwnd_), 0);
    // The client may have made the new child active while it was created, before its Load.
    if (hwnd_ && !child_active_ && frame_->ActiveForm() == this) {
      child_active_ = true;
      call_handler([&] { Form_Activate(); });
    }
  } else if (hwnd_) {
    SetForegroundWindow(hwnd_);
  }
  // The focus may have come while the controls were still being made.
  pass_focus_on();
  // Blocks until the form is hidden or unloaded.
  if (modal == rtModal) run_modal_loop(owner, disabled);
}

// Centres on the owner's window for StartUpOwner with a loaded owner, on the primary screen for
// StartUpOwner without one or StartUpScreen; other settings keep the place given at creation, and
// MDI children stay where the client put them.
void Form::place_for_first_show(Form* owner) {
  if (mdi_child_) return;
  RECT window{};
  GetWindowRect(hwnd_, &window);
  int width = window.right - window.left;
  int height = window.bottom - window.top;
  RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  RECT target = window;
  if (startup_position_ == rtStartUpOwner && owner && owner->hwnd_) {
    RECT box{};
    GetWindowRect(owner->hwnd_, &box);
    target = centred(box, width, height);
  } else if (startup_position_ == rtStartUpOwner || startup_position_ == rtStartUpScreen) {
    target = centred(screen, width, height);
  } else {
    return;
  }
  SetWindowPos(hwnd_, nullptr, target.left, target.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::run_modal_loop(Form* owner, const std::vector<HWND>& disabled) {
  internal::FormState& state = internal::form_state();
  ++state.loop_depth;
  MSG msg{};
  // Ends when Hide or an unload clears visible_ or hwnd_; a WM_QUIT also ends it.
  while (hwnd_ && visible_) {
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // for the outer loop
      break;
    }
    if (got < 0) break;
    forms::dispatch(msg);
  }
  --state.loop_depth;
  // Windows destroyed in the meantime are skipped.
  for (HWND hwnd : disabled)
    if (IsWindow(hwnd)) EnableWindow(hwnd, TRUE);
  modal_ = false;
  // Activation goes back to the owner if it is still visible.
  if (owner && owner->hwnd_ && IsWindowVisible(owner->hwnd_)) SetActiveWindow(owner->hwnd_);
}

void Form::Hide() {
  // Hiding an unloaded form loads it and leaves it hidden.
  Load();
  if (!hwnd_) return;
  const bool was_visible = IsWindowVisible(hwnd_) != FALSE;
  visible_ = false;
  ShowWindow(hwnd_, SW_HIDE);
  // Controls are told of the hide only when the window really was visible.
  if (!was_visible) return;
  com::ComPtr<Form> keep(this);
  const std::vector<Control*> controls = all_controls_;  // a handler may load or unload controls
  // Each control is checked to be still registered before it is told.
  for (Control* control : controls)
    if (std::find(all_controls_.begin(), all_controls_.end(), control) != all_controls_.end()) control->form_hidden();
}

// True when the form ends unloaded or wasn't loaded; false when QueryUnload or Unload cancels or
// an unload of this form is already running. unloading_ blocks that re-entry and is reset on a
// throw too.
bool Form::unload_with_mode(int mode) {
  if (!hwnd_) return true;
  if (unloading_) return false;
  com::ComPtr<Form> keep(this);
  unloading_ = true;
  try {
    // Unload is asked only when QueryUnload didn't cancel.
    bool done = query_unload_self(mode) && unload_self();
    unloading_ = false;
    if (!done) return false;
  } catch (...) {
    unloading_ = false;
    throw;
  }
  finish_unload();
  return true;
}

bool Form::query_unload_self(int mode) {
  int cancel = 0;
  Form_QueryUnload(cancel, mode);
  return cancel == 0;
}

bool Form::unload_self() {
  int cancel = 0;
  Form_Unload(cancel);
  return cancel == 0;
}

void Form::finish_unload() {
  com::ComPtr<Form> keep(this);
  visible_ = false;
  HWND hwnd = hwnd_;
  if (hwnd) {
    // Child windows and the menu go while the form window still exists; the property goes next so
    // form_proc no longer finds the form.
    destroy_child_windows();
    destroy_menu_bar();
    RemovePropA(hwnd, internal::kFormProperty);
    hwnd_ = nullptr;
    // An MDI child goes through its client, which then activates the next one.
    if (mdi_child_ && frame_ && frame_->client_window() && IsWindow(hwnd))
      SendMessageA(frame_->client_window(), WM_MDIDESTROY, reinterpret_cast<WPARAM>(hwnd), 0);
    else DestroyWindow(hwnd);
  }
  frame_ = nullptr;
  child_active_ = false;
  internal::FormState& state = internal::form_state();
  if (state.active == this) state.active = nullptr;
  reported_size_.reset();
  shown_once_ = false;
  // Leaving Forms may drop a last reference, which keep holds off until the end.
  Forms().remove(*this);
  release_default_instance(*this);
  // The last loaded form ending stops the program's message loop.
  if (Forms().Count() == 0 && loop_running()) PostQuitMessage(0);
}

// ---- Properties -------------------------------------------------------------------------------

HWND Form::hWnd() {
  if (!hwnd_) Load();
  return hwnd_;
}

std::string Form::Caption() const { return caption_; }

void Form::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  if (hwnd_) SetWindowTextA(hwnd_, caption_.c_str());
}

namespace {

RECT window_rect_in_parent(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  // A top-level window keeps screen coordinates; a child window's are mapped to its parent's
  // client area, both corners at once.
  if (HWND parent = GetParent(hwnd); parent && (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD))
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace

// A loaded form reads its live window in twips, an unloaded one its stored values.
double Form::Left() const { return hwnd_ ? pixels_to_twips_x(window_rect_in_parent(hwnd_).left) : left_; }
double Form::Top() const { return hwnd_ ? pixels_to_twips_y(window_rect_in_parent(hwnd_).top) : top_; }
double Form::Width() const {
  if (!hwnd_) return width_;
  RECT r = window_rect_in_parent(hwnd_);
  return pixels_to_twips_x(r.right - r.left);
}
double Form::Height() const {
  if (!hwnd_) return height_;
  RECT r = window_rect_in_parent(hwnd_);
  return pixels_to_twips_y(r.bottom - r.top);
}

void Form::Move(double left, double top, double width, double height) {
  if (width < 0 || height < 0) raise(kErrInvalidPropertyValue);
  if (hwnd_) {
    // A minimised or maximised window cannot be moved.
    if (IsIconic(hwnd_) || IsZoomed(hwnd_))
      raise(kErrCantMoveMinimizedForm, {}, "A form can't be moved or sized while minimized or maximized");
    // On a loaded form only the window moves; the stored fields aren't written.
    MoveWindow(hwnd_, twips_to_pixels_x(left), twips_to_pixels_y(top), twips_to_pixels_x(width),
               twips_to_pixels_y(height), TRUE);
    return;
  }
  // Before loading, a new outer size drops the designed client size so the outer size wins at
  // creation.
  if (width != width_ || height != height_) client_size_.reset();
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
}

double Form::ScaleWidth() const {
  if (hwnd_) {
    RECT r{};
    GetClientRect(hwnd_, &r);
    return pixels_to_twips_x(r.right);
  }
  // Before loading, the designed client size is used, else the outer width minus the frame that
  // AdjustWindowRectEx adds to an empty rectangle for the current styles.
  if (client_size_) return client_size_->first;
  RECT r{0, 0, 0, 0};
  AdjustWindowRectEx(&r, window_style(), shows_menu_bar(), window_ex_style());
  return width_ - pixels_to_twips_x(r.right - r.left);
}

double Form::ScaleHeight() const {
  if (hwnd_) {
    RECT r{};
    GetClientRect(hwnd_, &r);
    return pixels_to_twips_y(r.bottom);
  }
  // Same rule as ScaleWidth, for the height.
  if (client_size_) return client_size_->second;
  RECT r{0, 0, 0, 0};
  AdjustWindowRectEx(&r, window_style(), shows_menu_bar(), window_ex_style());
  return height_ - pixels_to_twips_y(r.bottom - r.top);
}

void Form::SetClientSize(double width, double height) {
  if (hwnd_) {
    // A loaded window is resized around the client size using its live styles and menu; an
    // unloaded form keeps the size for create_window.
    RECT r{0, 0, twips_to_pixels_x(width), twips_to_pixels_y(height)};
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongA(hwnd_, GWL_STYLE)), GetMenu(hwnd_) != nullptr,
                       static_cast<DWORD>(GetWindowLongA(hwnd_, GWL_EXSTYLE)));
    SetWindowPos(hwnd_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  client_size_ = std::make_pair(width, height);
}

// The menu bar sits above the client area, so the designed client size leaves room for it.
bool Form::shows_menu_bar() const {
  if (mdi_child_) return false;
  // Only visible top-level menus count, and an MDI child has none.
  return std::any_of(menus_.begin(), menus_.end(), [](const Menu* m) { return !m->parent() && m->Visible(); });
}

// An unloaded form always reads false.
bool Form::Visible() const { return hwnd_ && visible_; }

void Form::SetVisible(bool visible) {
  // Setting true shows modelessly and false hides; both load the form if needed.
  if (visible) Show();
  else Hide();
}

void Form::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (hwnd_) EnableWindow(hwnd_, enabled);
}

void Form::SetBackColor(OLE_COLOR color) {
  back_color_ = color;
  if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
}

void Form::SetIcon(IPictureDisp* icon) {
  icon_ = com::ComPtr<IPictureDisp>(icon);
  if (!hwnd_) return;
  OLE_HANDLE handle = 0;
  if (icon) {
    IPicture* picture = nullptr;
    if (SUCCEEDED(icon->QueryInterface(IID_IPicture, reinterpret_cast<void**>(&picture))) && picture) {
      picture->get_Handle(&handle);
      picture->Release();
    }
  }
  // The caption and the taskbar's small entry take the icon's own small image where it has one
  // (an icon from the program's resources), rather than the large one shrunk.
  HICON previous_small = small_icon_;
  // LR_COPYFROMRESOURCE takes the icon's own small image where it has one. The form owns this copy
  // and destroys the previous one only after the window has been given the new icons.
  small_icon_ = handle ? static_cast<HICON>(CopyImage(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(handle)),
                                                      IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                      GetSystemMetrics(SM_CYSMICON), LR_COPYFROMRESOURCE))
                       : nullptr;
  // A zero handle clears the window's icons.
  SendMessageA(hwnd_, WM_SETICON, ICON_BIG, static_cast<LPARAM>(handle));
  SendMessageA(hwnd_, WM_SETICON, ICON_SMALL,
               small_icon_ ? reinterpret_cast<LPARAM>(small_icon_) : static_cast<LPARAM>(handle));
  if (previous_small) DestroyIcon(previous_small);
}

int Form::WindowState() const {
  // Before loading, the stored state; afterwards, the window's real one.
  if (!hwnd_) return window_state_;
  if (IsIconic(hwnd_)) return rtMinimized;
  if (IsZoomed(hwnd_)) return rtMaximized;
  return rtNormal;
}

void Form::SetWindowState(int state) {
  // Only values from rtNormal to rtMaximized are accepted; a form not yet visible keeps the value
  // for its first Show.
  if (state < rtNormal || state > rtMaximized) raise(kErrInvalidPropertyValue);
  window_state_ = state;
  if (!hwnd_ || !visible_) return;
  ShowWindow(hwnd_, state == rtMinimized ? SW_MINIMIZE : state == rtMaximized ? SW_MAXIMIZE : SW_RESTORE);
}

Control* Form::ActiveControl() const {
  // Walks up from the focused window to the form's, so focus on a window inside a control still
  // finds it; controls of other forms are skipped.
  for (HWND focus = GetFocus(); focus && focus != hwnd_; focus = GetParent(focus))
    if (Control* c = control_from_window(focus); c && &c->form() == this) return c;
  return nullptr;
}

void Form::Refresh() {
  if (hwnd_) RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void Form::SetFocus() {
  HWND hwnd = hWnd();
  // Loads the form if needed; a hidden or disabled form raises an error.
  if (!IsWindowVisible(hwnd) || !IsWindowEnabled(hwnd)) raise(kErrInvalidProcedureCall);
  SetActiveWindow(hwnd);
  ::SetFocus(hwnd);
}

void Form::ZOrder(int position) {
  SetWindowPos(hWnd(), position == 0 ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Form::publish(std::string name, std::function<com::Variant()> get, std::function<void(const VARIANT&)> put) {
  // The getter becomes the member's call; without put the member can only be read.
  LateMember member{std::move(name), [g = std::move(get)](com::Args&) { return g(); }, nullptr};
  if (put) member.put = [p = std::move(put)](com::Args&, const VARIANT& v) { p(v); };
  publish_member(std::move(member));
}

void Form::publish_member(LateMember member) {
  // Added now to members already built, and kept in published_ so a later define_members includes
  // it.
  if (late_members_built()) late_members().add(member);
  published_.push_back(std::move(member));
}

void Form::register_control(Control& control) {
  all_controls_.push_back(&control);
  // New controls go last in the tab order.
  tab_order_.push_back(&control);
}

void Form::unregister_control(Control& control) {
  // Every pointer the form holds to the control is cleared, so none outlives it.
  std::erase(all_controls_, &control);
  std::erase(tab_order_, &control);
  if (default_button == &control) default_button = nullptr;
  if (cancel_button == &control) cancel_button = nullptr;
  if (last_focus_ == &control) last_focus_ = nullptr;
}

void Form::register_menu(Menu& menu) { menus_.push_back(&menu); }
void Form::unregister_menu(Menu& menu) { std::erase(menus_, &menu); }

MDIForm* Form::mdi_frame() const { return mdi_child_ ? frame_ : nullptr; }

// ---- Events -----------------------------------------------------------------------------------

void Form::raise_resize_if_changed() {
  // Form_Resize is raised only when the client size in pixels differs from the last one reported;
  // finish_unload clears that record, so the first show after a reload raises it again.
  if (!hwnd_) return;
  RECT r{};
  GetClientRect(hwnd_, &r);
  std::pair<int, int> size{r.right, r.bottom};
  if (reported_size_ && *reported_size_ == size) return;
  reported_size_ = size;
  call_handler([&] { Form_Resize(); });
}

void Form::raise_activate() {
  internal::FormState& state = internal::form_state();
  // The active pointer makes Activate and Deactivate alternate: a repeated Activate is dropped.
  if (state.active == this) return;
  state.active = this;
  call_handler([&] { Form_Activate(); });
}

void Form::raise_deactivate() {
  internal::FormState& state = internal::form_state();
  // Deactivate runs only for the form recorded as active.
  if (state.active != this) return;
  state.active = nullptr;
  call_handler([&] { Form_Deactivate(); });
}

// A docked control that sizes itself while it is placed (a pane that follows what it holds)
// asks for the layout from inside it: the controls after it were placed for its old size, so
// the whole layout runs again once the first has ended. A few rounds settle any pane that
// keeps changing its mind.
void Form::dock_controls() {
  if (docking_) {
    dock_again_ = true;
    return;
  }
  // The guard clears docking_ even when layout throws.
  struct Docking {
    bool& flag;
    explicit Docking(bool& f) : flag(f) { flag = true; }
    ~Docking() { flag = false; }
  } docking(docking_);
  // Runs again while a nested request came during the last round, at most kMaxDockRounds rounds.
  for (int round = 0; round < kMaxDockRounds; ++round) {
    dock_again_ = false;
    layout();
    if (!dock_again_) break;
  }
}

void Form::layout() {
  if (!hwnd_) return;
  RECT client{};
  GetClientRect(hwnd_, &client);
  // Docked controls share the whole client area; the rest is left to undocked controls.
  layout_aligned_children(client);
}

LRESULT CALLBACK Form::form_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The property is set only after creation returns, so creation messages arrive here without it.
  auto* form = reinterpret_cast<Form*>(GetPropA(hwnd, internal::kFormProperty));
  if (!form) {
    internal::FormState& state = internal::form_state();
    if (!state.creating) return DefWindowProcA(hwnd, msg, wParam, lParam);
    // Messages of the window's creation reach the form that is making it.
    return state.creating->default_window_proc(hwnd, msg, wParam, lParam);
  }
  LRESULT result = 0;
  // Nothing thrown leaves a window procedure: what the loop caused is shown in the error box.
  if (!call_handler([&] { result = form->window_proc(msg, wParam, lParam); })) result = 0;
  return result;
}

LRESULT Form::window_proc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The form stays alive while handlers run; hwnd keeps the handle because a handler may clear
  // hwnd_.
  com::ComPtr<Form> keep(this);
  HWND hwnd = hwnd_;
  switch (msg) {
    case WM_SIZE: return on_size(hwnd, msg, wParam, lParam);
    case WM_ACTIVATE: return on_activate(hwnd, msg, wParam, lParam);
    case WM_SETFOCUS: return on_set_focus(hwnd, msg, wParam, lParam);
    case WM_MDIACTIVATE: return on_mdi_activate(hwnd, msg, wParam, lParam);
    // Close unloads instead of taking the default, so a cancelled unload leaves the window open.
    case WM_CLOSE: unload_with_mode(rtFormControlMenu); return 0;
    case WM_INITMENUPOPUP:
      menu_opening(reinterpret_cast<HMENU>(wParam));
      return default_window_proc(hwnd, msg, wParam, lParam);
    // A cancel from QueryUnload or Unload refuses the end of the session.
    case WM_QUERYENDSESSION: return unload_with_mode(rtAppWindows) ? TRUE : FALSE;
    case WM_ERASEBKGND: return on_erase_background(hwnd, reinterpret_cast<HDC>(wParam));
    case WM_PAINT: paint(); return 0;
    case WM_COMMAND: return on_command(hwnd, msg, wParam, lParam);
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX: return on_ctl_color(hwnd, msg, wParam, lParam);
    case WM_DRAWITEM: return on_draw_item(hwnd, msg, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_MOUSEMOVE:
    // Mouse messages on the form's own area go to a windowless child or to the form's events.
    case WM_LBUTTONDBLCLK: mouse_event(msg, wParam, lParam); return 0;
    case WM_SETCURSOR: return on_set_cursor(hwnd, msg, wParam, lParam);
    case WM_NCDESTROY: return on_nc_destroy(hwnd, msg, wParam, lParam);
    default: return default_window_proc(hwnd, msg, wParam, lParam);
  }
}

LRESULT Form::on_size(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The default runs first so the client area has its new size.
  LRESULT r = default_window_proc(hwnd, msg, wParam, lParam);
  // A minimised form has no client area: its aligned controls keep their sizes for the restore,
  // also when a control asks it to dock them again meanwhile.
  const bool minimized = wParam == SIZE_MINIMIZED || IsIconic(hwnd);
  if (!minimized) dock_controls();
  // Before the first show Resize waits: Show raises it itself.
  if (shown_once_ && visible_ && !minimized) raise_resize_if_changed();
  return r;
}

LRESULT Form::on_activate(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT r = default_window_proc(hwnd, msg, wParam, lParam);
  // MDI children take their activation through on_mdi_activate.
  if (mdi_child_) return r;
  if (LOWORD(wParam) != WA_INACTIVE) {
    raise_activate();
    // An MDI form with a document leaves the focus to the document (its client passes it on).
    auto* frame = dynamic_cast<MDIForm*>(this);
    if (hwnd_ && !ActiveControl() && !(frame && frame->ActiveForm())) move_focus(true);
  } else {
    // Deactivate runs only when another of the runtime's forms takes over; switching to another
    // program leaves the form active.
    Form* other = form_from_window(reinterpret_cast<HWND>(lParam));
    if (other && other != this) raise_deactivate();
  }
  return r;
}

LRESULT Form::on_set_focus(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT r = default_window_proc(hwnd, msg, wParam, lParam);
  pass_focus_on();
  return r;
}

LRESULT Form::on_mdi_activate(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT r = default_window_proc(hwnd, msg, wParam, lParam);
  // Children activate among themselves: Activate when this one comes to the front,
  // Deactivate when another child takes its place.
  if (reinterpret_cast<HWND>(lParam) == hwnd && !child_active_) {
    child_active_ = true;
    call_handler([&] { Form_Activate(); });
    // The focus moves to the first control only while the frame is the active window.
    if (hwnd_ && !ActiveControl() && GetActiveWindow() == frame_->window()) move_focus(true);
  } else if (reinterpret_cast<HWND>(wParam) == hwnd && child_active_ && lParam) {
    child_active_ = false;
    call_handler([&] { Form_Deactivate(); });
  }
  return r;
}

LRESULT Form::on_erase_background(HWND hwnd, HDC dc) {
  RECT r{};
  GetClientRect(hwnd, &r);
  platform::fill_solid(dc, r, ole_color_to_rgb(back_color_));
  return 1;
}

LRESULT Form::on_command(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A control's window in lParam means its notification, passed on with its code; otherwise the id
  // is a menu command.
  if (lParam) {
    if (Control* c = control_from_window(reinterpret_cast<HWND>(lParam))) c->on_command(HIWORD(wParam));
    return 0;
  }
  if (on_menu_command(LOWORD(wParam))) return 0;
  return default_window_proc(hwnd, msg, wParam, lParam);
}

LRESULT Form::on_ctl_color(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (Control* c = control_from_window(reinterpret_cast<HWND>(lParam)))
    if (LRESULT brush = c->on_ctl_color(reinterpret_cast<HDC>(wParam))) return brush;
  return default_window_proc(hwnd, msg, wParam, lParam);
}

LRESULT Form::on_draw_item(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  // TRUE when the control drew the item.
  if (item)
    if (Control* c = control_from_window(item->hwndItem); c && c->on_draw_item(*item)) return TRUE;
  return default_window_proc(hwnd, msg, wParam, lParam);
}

LRESULT Form::on_set_cursor(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  int pointer = Screen().MousePointer() != 0 ? Screen().MousePointer() : mouse_pointer_;
  // The screen's pointer covers the whole window; the form's own applies only over the client
  // area.
  if (pointer != 0 && (Screen().MousePointer() != 0 || LOWORD(lParam) == HTCLIENT)) {
    SetCursor(cursor_for_pointer(pointer));
    return TRUE;
  }
  return default_window_proc(hwnd, msg, wParam, lParam);
}

LRESULT Form::on_nc_destroy(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Destroyed from outside the runtime: the form is no longer loaded.
  RemovePropA(hwnd, internal::kFormProperty);
  hwnd_ = nullptr;
  LRESULT result = default_window_proc(hwnd, msg, wParam, lParam);
  // The small icon copy made by SetIcon goes with the window.
  if (small_icon_) DestroyIcon(small_icon_);
  small_icon_ = nullptr;
  return result;
}

void Form::paint() {
  // Windowless children are drawn first, then the Paint handler draws over them in the same paint
  // scope.
  platform::PaintScope paint(hwnd_);
  draw_windowless_children(paint.dc());
  call_handler([&] { Form_Paint(); });
}

void Form::mouse_event(UINT msg, WPARAM wParam, LPARAM lParam) {
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  int button = internal::mouse_button(msg, wParam);
  int shift = internal::shift_state();
  double x = pixels_to_twips_x(pt.x), y = pixels_to_twips_y(pt.y);
  // A windowless control under the pointer gets the mouse (a label's Click).
  if (Control* c = windowless_child_at(pt); c && c->Enabled()) {
    RECT r = c->pixel_rect();
    // Relative to the control's top-left: a pointer at (50,30) pixels over a control at (40,20)
    // gives the twips of (10,10).
    double cx = pixels_to_twips_x(pt.x - r.left), cy = pixels_to_twips_y(pt.y - r.top);
    switch (msg) {
      case WM_MOUSEMOVE: c->MouseMove.raise(button, shift, cx, cy); break;
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN: c->MouseDown.raise(button, shift, cx, cy); break;
      case WM_LBUTTONDBLCLK: c->DblClick.raise(); break;
      default:
        c->MouseUp.raise(button, shift, cx, cy);
        // Only the left button's release adds a Click.
        if (msg == WM_LBUTTONUP) c->Click.raise();
        break;
    }
    return;
  }
  switch (msg) {
    case WM_MOUSEMOVE: call_handler([&] { Form_MouseMove(button, shift, x, y); }); break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: call_handler([&] { Form_MouseDown(button, shift, x, y); }); break;
    case WM_LBUTTONDBLCLK: call_handler([&] { Form_DblClick(); }); break;
    default:
      call_handler([&] { Form_MouseUp(button, shift, x, y); });
      if (msg == WM_LBUTTONUP) call_handler([&] { Form_Click(); });
      break;
  }
}

// ---- Late binding -----------------------------------------------------------------------------

void Form::define_members(LateMembers& m) {
  // The form's Name is its type name.
  m.property<std::string>("Name", [this] { return type_name_; });
  m.property<std::string>(
      "Caption", [this] { return Caption(); }, [this](std::string v) { SetCaption(std::move(v)); });
  m.property<double>(
      "Left", [this] { return Left(); }, [this](double v) { SetLeft(v); });
  m.property<double>(
      "Top", [this] { return Top(); }, [this](double v) { SetTop(v); });
  m.property<double>(
      "Width", [this] { return Width(); }, [this](double v) { SetWidth(v); });
  m.property<double>(
      "Height", [this] { return Height(); }, [this](double v) { SetHeight(v); });
  m.property<double>("ScaleWidth", [this] { return ScaleWidth(); });
  m.property<double>("ScaleHeight", [this] { return ScaleHeight(); });
  m.property<bool>(
      "Visible", [this] { return Visible(); }, [this](bool v) { SetVisible(v); });
  m.property<bool>(
      "Enabled", [this] { return Enabled(); }, [this](bool v) { SetEnabled(v); });
  m.property<LONG>("hWnd", [this] { return static_cast<LONG>(reinterpret_cast<LONG_PTR>(hWnd())); });
  m.property<LONG>(
      "WindowState", [this] { return WindowState(); }, [this](LONG v) { SetWindowState(v); });
  m.property<LONG>(
      "BackColor", [this] { return static_cast<LONG>(back_color_); },
      [this](LONG v) { SetBackColor(static_cast<OLE_COLOR>(v)); });
  m.property<LONG>(
      "MousePointer", [this] { return mouse_pointer_; }, [this](LONG v) { SetMousePointer(v); });
  m.property<bool>(
      "KeyPreview", [this] { return key_preview_; }, [this](bool v) { SetKeyPreview(v); });
  m.method("ActiveControl", [this](com::Args&) {
    Control* c = ActiveControl();
    return com::Variant(c ? c->dispatch() : static_cast<IDispatch*>(nullptr));
  });
  m.method("Show", [this](com::Args& a) {
    Form* owner = nullptr;
    // Argument 0 is the mode, modeless when missing; argument 1 the optional owner form.
    if (!a.missing(1)) owner = dynamic_cast<Form*>(runtime_object_of(a.dispatch(1)));
    Show(a.missing(0) ? rtModeless : a.i4(0), owner);
    return com::Variant();
  });
  m.method("Hide", [this](com::Args&) {
    Hide();
    return com::Variant();
  });
  internal::define_window_methods(m, *this);
  // The controls by name (control arrays answer through their array object).
  for (Control* c : all_controls_) {
    // Controls with an Index of 0 or more are left out.
    if (c->Index() >= 0) continue;
    m.method(c->Name(), [c](com::Args&) { return com::Variant(c->dispatch()); });
  }
  // Published members are added last.
  for (const LateMember& p : published_) m.add(p);
}

Form* form_from_window(HWND hwnd) {
  // Walks up through parents, so any window inside a form, a control's included, finds the form.
  for (; hwnd; hwnd = GetParent(hwnd))
    if (auto* form = reinterpret_cast<Form*>(GetPropA(hwnd, internal::kFormProperty))) return form;
  return nullptr;
}

}  // namespace runtime::forms
