// UserControl: the base of a program's own control class, a reusable child window with saved
// properties. The control has its own window (hWnd, hDC), scale, colours, font and enabled
// state; the container adds the extender (Name, Left, Top, Width, Height, Visible, Align,
// Container, Parent, TabIndex, Tag) and answers the ambient properties (UserMode,
// DisplayName, Font, BackColor, ForeColor).
//
//   class ProgressBar : public runtime::forms::UserControl {
//    public:
//     ProgressBar(Container& container, std::string_view name)
//         : UserControl(container, name, "ProgressBar") {}
//     LONG Max() const { return m_lMax; }
//     void SetMax(LONG value) { m_lMax = value; PropertyChanged("Max"); }
//    private:
//     void UserControl_Initialize() override { m_lMax = 100; }
//     void UserControl_ReadProperties(PropertyBag& PropBag) override {
//       SetMax(PropBag.ReadProperty("Max", 100).to_long());
//     }
//     void UserControl_WriteProperties(PropertyBag& PropBag) override {
//       PropBag.WriteProperty("Max", m_lMax, 100);
//     }
//     void define_members(LateMembers& m) override {
//       UserControl::define_members(m);       // the extender's members first
//       m.property<LONG>("Max", [this] { return Max(); }, [this](LONG v) { SetMax(v); });
//     }
//     LONG m_lMax = 0;
//   };
//
//   class frmMain : public Form {
//     ProgressBar ProgressBar1{*this, "ProgressBar1"};
//     frmMain() : Form("frmMain") {
//       ProgressBar1.SetSavedProperties({{"Smooth", true}, {"Max", 1500}});   // the design
//     }
//   };
//
// Lifecycle: each load of the form starts the control as a new instance once its window
// exists: UserControl_Initialize, then UserControl_ReadProperties with the saved properties
// the form's design declared (SetSavedProperties), or UserControl_InitProperties when it
// declared none, then UserControl_Resize. Show comes before the first Paint and whenever the
// control becomes visible again, Hide when it is hidden; the form's unload ends the instance
// with Hide (when shown) and UserControl_Terminate. Every handler runs through the runtime's
// error boundary (call_handler): an error leaving it is shown in the error box and the program
// goes on.
#pragma once

#include <oleidl.h>

#include "runtime/com/com_ptr.h"
#include "runtime/forms/constants.h"
#include "runtime/forms/container.h"
#include "runtime/forms/control.h"
#include "runtime/forms/property_bag.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace runtime::forms {

class UserControl;

// What the container tells its controls about itself.
struct AmbientProperties {
  // False while the form is open in a designer (Form::set_design_mode).
  bool UserMode = true;
  // The name the container knows the control by ("wraxStatus", "txtPart(2)").
  std::string DisplayName;
  forms::Font Font;
  OLE_COLOR BackColor = rtButtonFace;
  OLE_COLOR ForeColor = rtButtonText;
};

// The container's side of a user control, as the control's own code reaches it (Extender.Align)
// and as callers see it by name. It shares the control's reference count.
class Extender : public RuntimeObject {
 public:
  explicit Extender(UserControl& control) : control_(control) {}

  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  std::string type_name() const override;

  const std::string& Name() const;
  double Left() const;
  double Top() const;
  double Width() const;
  double Height() const;
  void SetLeft(double v);
  void SetTop(double v);
  void SetWidth(double v);
  void SetHeight(double v);
  void Move(double left, double top, double width, double height);
  bool Visible() const;
  void SetVisible(bool visible);
  int Align() const;
  void SetAlign(int align);
  // The control the user control sits in (a picture box, a frame) or its form.
  forms::Container& Container() const;
  // The form the control belongs to.
  Form& Parent() const;
  int TabIndex() const;
  void SetTabIndex(int index);
  const std::string& Tag() const;
  void SetTag(std::string tag);

  UserControl& control() const { return control_; }

 protected:
  void define_members(LateMembers& members) override;

 private:
  friend class UserControl;
  UserControl& control_;
};

class UserControl : public Control, public Container {
 public:
  UserControl(forms::Container& container, std::string_view name, std::string_view type_name);
  ~UserControl() override;

  forms::Form& form() override { return Control::form(); }
  Form& form() const { return Control::form(); }
  HWND container_window() override { return hWnd(); }
  bool scale_in_pixels() const override { return scale_mode_ == rtPixels; }
  forms::Container* as_container() override { return this; }

  // ---- The control's own properties (UserControl.X in its code) ----
  // A device context of the control's window with the control's font selected; during
  // UserControl_Paint it is the paint's own. Kept until the window goes.
  HDC hDC();
  // rtTwips (the default) or rtPixels: the unit of ScaleWidth, ScaleHeight and of the
  // constituent controls' geometry.
  int ScaleMode() const { return scale_mode_; }
  void SetScaleMode(int mode);
  // The client area in the control's scale.
  double ScaleWidth() const;
  double ScaleHeight() const;
  void SetFont(const forms::Font& font) override;
  // Shows the control's own font as a standard font object.
  com::ComPtr<IFontDisp> FontObject() const { return make_std_font(Font()); }

  AmbientProperties Ambient() const;
  forms::Extender& Extender() { return extender_; }

  // ---- In-place activation ----
  // The control's own in-place active object (it answers the control's window and leaves every
  // key to the form), made at the first call and kept while the control lives.
  IOleInPlaceActiveObject* InPlaceActiveObject();
  // The frame and document window to register an active object with: the form (and no document
  // window), or for a control on an MDI child the MDI frame and the child.
  void GetInPlaceWindows(com::ComPtr<IOleInPlaceUIWindow>& frame, com::ComPtr<IOleInPlaceUIWindow>& document);

  // ---- The extender's Align: docking to an edge of the form, like a picture box ----
  int Align() const { return align_; }
  void SetAlign(int align);
  int docked_edge() const override { return align_; }

  // ---- For the container: the saved properties of this instance ----
  // Declares the properties the form's design saved for this instance; the instance then starts
  // with ReadProperties instead of InitProperties.
  void SetSavedProperties(PropertyBag bag) { saved_ = std::move(bag); }
  const std::optional<PropertyBag>& SavedProperties() const { return saved_; }
  // Runs UserControl_WriteProperties into a new bag, keeps it as the saved properties (the next
  // load reads them) and returns it. An error leaving the handler reaches the caller and keeps
  // the saved properties as they were.
  PropertyBag SaveProperties();
  // Whether PropertyChanged was called since the properties were last saved.
  bool PropertiesChanged() const { return properties_changed_; }
  // The property changes the control reports (PropertyChanged), for a designer or a test.
  Event<void(const std::string& PropertyName)> PropertyChangeReported;
  // The container tells the control that one of its ambient properties changed ("DisplayName",
  // "UserMode", ...); the control's handler runs.
  void AmbientChanged(std::string_view PropertyName) { UserControl_AmbientChanged(std::string(PropertyName)); }

 protected:
  virtual void UserControl_Initialize() {}
  virtual void UserControl_InitProperties() {}
  virtual void UserControl_ReadProperties(PropertyBag& PropBag) {}
  virtual void UserControl_WriteProperties(PropertyBag& PropBag) {}
  virtual void UserControl_Resize() {}
  virtual void UserControl_Paint() {}
  virtual void UserControl_Show() {}
  virtual void UserControl_Hide() {}
  virtual void UserControl_Terminate() {}
  virtual void UserControl_AmbientChanged(const std::string& PropertyName) {}

  // Tells the container that a property changed, so that the design saves it again.
  void PropertyChanged(std::string_view PropertyName = {});

  LPCSTR window_class() const override;
  DWORD window_style() const override;
  DWORD window_ex_style() const override { return 0; }
  void after_create() override;
  void before_destroy() override;
  // Paint, erase, size and visibility of the control's window; controls built on this base
  // override it for the messages of their own child windows and pass the rest on.
  bool on_message(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void paint_window() override;
  void client_resized() override;
  void form_hidden() override;
  // The extender's members (what callers see on every user control); a control class adds its
  // own after them, so a name of its own is found first.
  void define_members(LateMembers& members) override;

 private:
  friend class forms::Extender;
  void raise_show();
  void raise_hide();
  void relayout_form();
  // The control ends: its form and frame forget an active object of its window.
  void end_in_place();

  forms::Extender extender_{*this};
  std::optional<PropertyBag> saved_;
  bool properties_changed_ = false;
  int scale_mode_ = rtTwips;
  int align_ = rtAlignNone;
  bool started_ = false;  // Initialize ran for the current load
  bool shown_ = false;
  HDC window_dc_ = nullptr;
  HGDIOBJ window_dc_font_ = nullptr;  // what the window DC held before the control's font
  HDC paint_dc_ = nullptr;
  com::ComPtr<IOleInPlaceActiveObject> active_object_;
};

// The user control behind an object, or null.
UserControl* user_control_of(IUnknown* object);

}  // namespace runtime::forms
