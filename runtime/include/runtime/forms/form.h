// Form: a top-level window of the program (or an MDI child), with its controls as members and
// its events as overridable handlers, in the runtime's event order:
//   New<T>()            Form_Initialize
//   Load / Show / hWnd  the window and the controls' windows are made, Form_Load
//   Show                Form_Resize (when the size is new), the window shows, Form_Activate,
//                       Form_Paint
//   Unload              Form_QueryUnload(Cancel, UnloadMode), Form_Unload(Cancel); then the
//                       windows go; the object stays while references to it remain
//   last Release        Form_Terminate
// Errors leaving Form_Initialize, Form_Load, Form_QueryUnload and Form_Unload reach the
// statement that caused them (Show, Load, Unload); when the message loop caused them (the close
// box), the runtime's error box shows them. Every other event goes through call_handler.
//
//   class frmAbout : public runtime::forms::Form {
//    public:
//     frmAbout() : Form("frmAbout") {
//       SetCaption("About"); SetBorderStyle(rtFixedDialog); SetClientSize(4800, 3000);
//       btnOK.Move(3600, 2500, 975, 375);
//       btnOK.Click.connect(this, &frmAbout::btnOK_Click);
//     }
//     CommandButton btnOK{*this, "btnOK"};
//    private:
//     void Form_Load() override { btnOK.SetCaption(LoadResString(3000)); }
//     void btnOK_Click() { Unload(); }
//   };
//   runtime::forms::default_instance<frmAbout>().Show(rtModal, &frmMain);
#pragma once

#include <oleidl.h>
#include <olectl.h>
#include <winuser.h>

#include "runtime/forms/constants.h"
#include "runtime/forms/container.h"
#include "runtime/forms/font.h"
#include "runtime/forms/object.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace runtime::forms {

class Control;
class MDIForm;
class Menu;

class Form : public RuntimeObject, public Container {
 public:
  explicit Form(std::string_view type_name);
  ~Form() override;

  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  std::string type_name() const override { return type_name_; }
  const std::string& Name() const { return type_name_; }

  // ---- Statements ----
  // Load: makes the window and its controls and runs Form_Load (nothing when loaded).
  void Load();
  // Unload with UnloadMode rtFormCode; answers false when a handler cancelled it.
  bool Unload() { return unload_with_mode(rtFormCode); }
  // Loads, shows and activates the form. rtModal runs the messages until the form is hidden or
  // unloaded, with the program's other forms disabled; `owner` is the form it is centred on
  // (StartUpPosition rtStartUpOwner) and that is active again afterwards.
  void Show(int modal = rtModeless, Form* owner = nullptr);
  void Hide();
  bool IsLoaded() const { return hwnd_ != nullptr; }

  // ---- Properties ----
  // The window; reading it loads the form.
  HWND hWnd();
  HWND window() const { return hwnd_; }

  std::string Caption() const;
  void SetCaption(std::string caption);

  // The outer rectangle, twips.
  double Left() const;
  double Top() const;
  double Width() const;
  double Height() const;
  void SetLeft(double v) { Move(v, Top(), Width(), Height()); }
  void SetTop(double v) { Move(Left(), v, Width(), Height()); }
  void SetWidth(double v) { Move(Left(), Top(), v, Height()); }
  void SetHeight(double v) { Move(Left(), Top(), Width(), v); }
  void Move(double left, double top, double width, double height);
  void Move(double left, double top) { Move(left, top, Width(), Height()); }
  // The client area, twips. SetClientSize sets the designed client size (the outer size follows
  // from the border).
  double ScaleWidth() const;
  double ScaleHeight() const;
  void SetClientSize(double width, double height);

  bool Visible() const;
  void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  OLE_COLOR BackColor() const { return back_color_; }
  void SetBackColor(OLE_COLOR color);
  const forms::Font& Font() const { return font_; }
  void SetFont(const forms::Font& font) { font_ = font; }
  IPictureDisp* Icon() const { return icon_.get(); }
  void SetIcon(IPictureDisp* icon);

  int BorderStyle() const { return border_style_; }
  void SetBorderStyle(int style) { border_style_ = style; }
  bool ShowInTaskbar() const { return show_in_taskbar_; }
  void SetShowInTaskbar(bool show) { show_in_taskbar_ = show; }
  int WindowState() const;
  void SetWindowState(int state);
  int StartUpPosition() const { return startup_position_; }
  void SetStartUpPosition(int position) { startup_position_ = position; }
  bool ControlBox() const { return control_box_; }
  void SetControlBox(bool value) { control_box_ = value; }
  bool MinButton() const { return min_button_; }
  void SetMinButton(bool value) { min_button_ = value; }
  bool MaxButton() const { return max_button_; }
  void SetMaxButton(bool value) { max_button_ = value; }
  bool KeyPreview() const { return key_preview_; }
  void SetKeyPreview(bool value) { key_preview_ = value; }
  int MousePointer() const { return mouse_pointer_; }
  void SetMousePointer(int pointer) { mouse_pointer_ = pointer; }
  // An MDI child of the program's MDIForm.
  bool MDIChild() const { return mdi_child_; }
  void SetMDIChild(bool value) { mdi_child_ = value; }

  // The control with the focus, or null.
  Control* ActiveControl() const;
  // All controls of the form, containers' children included, in creation order.
  const std::vector<Control*>& Controls() const { return all_controls_; }
  void Refresh();
  void SetFocus();
  // Shows a menu's items as a popup at a client point of the form (twips; the pointer when
  // omitted) and runs the chosen item's Click before returning. `flags` are rtPopupMenu* values.
  void PopupMenu(Menu& menu, int flags = 0, std::optional<double> x = std::nullopt,
                 std::optional<double> y = std::nullopt);
  void ZOrder(int position = 0);

  // Makes a member reachable by name (late binding): a field or property of the program's form.
  void publish(std::string name, std::function<com::Variant()> get, std::function<void(const VARIANT&)> put = nullptr);
  // The same for a member with arguments (a control array answers its elements by index).
  void publish_member(LateMember member);

  // ---- For the runtime ----
  Form& form() override { return *this; }
  HWND container_window() override { return hWnd(); }
  // Called by Control.
  void register_control(Control& control);
  void unregister_control(Control& control);
  std::vector<Control*>& tab_order() { return tab_order_; }
  // Keyboard handling before the message is dispatched (KeyPreview, menus, Tab, Enter, Esc);
  // true when the message was used up.
  virtual bool pre_translate(MSG& msg);
  // The runtime's default instance bookkeeping.
  void set_default_instance(bool value) { default_instance_ = value; }
  bool is_default_instance() const { return default_instance_; }
  // Runs Form_Initialize (New<T> does).
  void initialize();
  // Unload with a given mode; false when cancelled.
  virtual bool unload_with_mode(int mode);
  // The MDI frame this child belongs to (null for other forms).
  virtual MDIForm* mdi_frame() const;
  bool is_modal() const { return modal_; }
  // The form's menu bar items (Menu registers itself).
  void register_menu(Menu& menu);
  void unregister_menu(Menu& menu);
  const std::vector<Menu*>& menus() const { return menus_; }
  // A menu item changed: the menu bar is built again.
  void menus_changed();
  // A control took the focus: the form gives it back to it when the form itself is given the
  // focus again, and a push button with the focus shows the default frame (Enter presses it),
  // elsewhere the Default button shows it.
  void control_focused(Control& focus);
  // Designated Default and Cancel buttons (CommandButton registers itself).
  Control* default_button = nullptr;
  Control* cancel_button = nullptr;
  // ---- In-place activation ----
  // The form as the frame or document window of its controls' active objects: SetActiveObject
  // on it fills the form's active-object slot (holding a reference), null empties it.
  IOleInPlaceUIWindow* InPlaceUIWindow();
  // The active object the focused control registered, or null. The form offers it each key
  // message first, before its own menu shortcuts and dialog keys; the slot empties when the
  // focus leaves the object's window or the control ends.
  IOleInPlaceActiveObject* ActiveObject() const { return active_object_.get(); }
  void SetActiveObject(IOleInPlaceActiveObject* object);
  // Empties the slot when it holds the object of this window (a control that ends).
  void forget_active_object(HWND window);
  // A form open in a designer: its user controls see Ambient.UserMode False.
  bool design_mode() const { return design_mode_; }
  void set_design_mode(bool value) { design_mode_ = value; }

 protected:
  virtual void Form_Initialize() {}
  virtual void Form_Load() {}
  virtual void Form_Resize() {}
  virtual void Form_Activate() {}
  virtual void Form_Deactivate() {}
  virtual void Form_Paint() {}
  virtual void Form_QueryUnload(int& Cancel, int UnloadMode) {}
  virtual void Form_Unload(int& Cancel) {}
  virtual void Form_Terminate() {}
  virtual void Form_Click() {}
  virtual void Form_DblClick() {}
  virtual void Form_KeyDown(int& KeyCode, int Shift) {}
  virtual void Form_KeyPress(int& KeyAscii) {}
  virtual void Form_KeyUp(int& KeyCode, int Shift) {}
  virtual void Form_MouseDown(int Button, int Shift, double X, double Y) {}
  virtual void Form_MouseMove(int Button, int Shift, double X, double Y) {}
  virtual void Form_MouseUp(int Button, int Shift, double X, double Y) {}

  void define_members(LateMembers& members) override;

  // The window: class, styles, parent. MDIForm and MDI children change them.
  virtual DWORD window_style() const;
  virtual DWORD window_ex_style() const;
  virtual HWND create_form_window(DWORD style, DWORD ex_style, RECT outer);
  virtual LRESULT default_window_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  // A message of the form's window; returns its result.
  virtual LRESULT window_proc(UINT msg, WPARAM wParam, LPARAM lParam);
  // Lays out the aligned controls over the client area; MDIForm also sizes its client.
  virtual void layout();
  // Runs the layout once, and again when a docked control asked for it while it ran.
  void dock_controls();
  // The QueryUnload and Unload steps of this form alone; false when cancelled.
  bool query_unload_self(int mode);
  bool unload_self();
  // Destroys the windows after a completed unload.
  void finish_unload();
  // Raises Form_Resize when the client size differs from the one last reported.
  void raise_resize_if_changed();
  void raise_activate();
  void raise_deactivate();

  std::atomic<ULONG> refs_{1};

 private:
  friend class MDIForm;
  static LRESULT CALLBACK form_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void create_window();
  // Whether the window has (or will have) a menu bar of the form's top-level items.
  bool shows_menu_bar() const;
  void place_for_first_show(Form* owner);
  // The cases of window_proc.
  LRESULT on_size(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT on_activate(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT on_set_focus(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT on_mdi_activate(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT on_erase_background(HWND hwnd, HDC dc);
  LRESULT on_command(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT on_ctl_color(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT on_draw_item(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT on_set_cursor(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT on_nc_destroy(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void paint();
  void mouse_event(UINT msg, WPARAM wParam, LPARAM lParam);
  void run_modal_loop(Form* owner, const std::vector<HWND>& disabled);
  // Menus of the form (form_menus.cpp): a WM_COMMAND of a menu item, a shortcut key, the menu
  // bar built from the top-level items, a menu opening.
  bool on_menu_command(WORD id);
  bool handle_menu_shortcut(const MSG& msg);
  void build_menu_bar();
  void destroy_menu_bar();
  void menu_opening(HMENU menu);
  // The keyboard (form_keyboard.cpp): Tab, Enter and Esc, access keys, passing the focus on.
  bool handle_dialog_key(MSG& msg);
  // Offers a key message to the active object; true when the object used it.
  bool offer_active_object(MSG& msg);
  // Alt and a letter: the control whose caption marks it takes the focus and is pressed (a
  // label or frame hands the focus on); false when no control has that access key.
  bool handle_access_key(const MSG& msg);
  void pass_focus_on();
  void move_focus(bool forward);

  std::string type_name_;
  HWND hwnd_ = nullptr;
  std::string caption_;
  double left_ = 0, top_ = 0, width_ = 4800, height_ = 3600;  // designed, twips
  std::optional<std::pair<double, double>> client_size_;
  bool visible_ = false;
  bool enabled_ = true;
  OLE_COLOR back_color_ = rtButtonFace;
  forms::Font font_;
  com::ComPtr<IPictureDisp> icon_;
  HICON small_icon_ = nullptr;  // the caption's copy of the icon at its own size, ours to destroy
  int border_style_ = rtSizable;
  bool show_in_taskbar_ = true;
  int window_state_ = rtNormal;
  int startup_position_ = rtStartUpWindowsDefault;
  bool control_box_ = true;
  bool min_button_ = true;
  bool max_button_ = true;
  bool key_preview_ = false;
  Control* last_focus_ = nullptr;
  int mouse_pointer_ = 0;
  bool mdi_child_ = false;
  bool design_mode_ = false;
  bool default_instance_ = false;
  bool initialized_ = false;
  bool loading_ = false;
  bool unloading_ = false;
  bool shown_once_ = false;
  bool modal_ = false;
  int swallow_char_ = 0;                              // the WM_CHAR of an Enter or Esc the form's buttons used
  MDIForm* frame_ = nullptr;                          // the frame of an MDI child, while it is loaded
  bool child_active_ = false;                         // an MDI child that had the last Activate among its frame's
  std::optional<std::pair<int, int>> reported_size_;  // pixels, last Resize
  static constexpr int kMaxDockRounds = 4;
  bool docking_ = false;     // the layout runs
  bool dock_again_ = false;  // a docked control asked for it meanwhile
  std::vector<Control*> all_controls_;
  std::vector<Control*> tab_order_;
  std::vector<Menu*> menus_;
  HMENU menu_bar_ = nullptr;
  std::vector<std::pair<HMENU, Menu*>> menu_popups_;  // each popup of the bar and the item it opens
  std::vector<LateMember> published_;
  com::ComPtr<IOleInPlaceUIWindow> ui_window_;
  com::ComPtr<IOleInPlaceActiveObject> active_object_;
  HWND active_object_window_ = nullptr;  // the window the object answered when it was set
};

// The form a window belongs to (the form's own window or any window inside it), innermost
// first: a control inside an MDI child answers the child.
Form* form_from_window(HWND hwnd);

}  // namespace runtime::forms
