/*
 * Gives forms and user controls the OLE in-place objects that their embedded controls talk to. A
 * form's IOleInPlaceUIWindow passes SetActiveObject on to the form, which keeps the active object
 * together with its window. offer_active_object then hands a key message to that object only while
 * the focus is inside the object's window. Both COM objects hold their owner by raw pointer, so
 * the release functions disconnect them before dropping the reference, and later calls fail
 * instead of reaching a destroyed owner.
 */
#include "in_place.h"

#include "runtime/com/object.h"
#include "runtime/forms/form.h"
#include "runtime/forms/mdi_form.h"
#include "runtime/forms/user_control.h"

#include <winerror.h>
#include <winuser.h>

namespace runtime::forms {
namespace internal {
namespace {

class FormInPlaceWindow final : public com::Object<FormInPlaceWindow, IOleInPlaceUIWindow> {
 public:
  explicit FormInPlaceWindow(Form& form) : form_(&form) {}
  // After this, GetWindow fails and SetActiveObject returns E_UNEXPECTED.
  void disconnect() { form_ = nullptr; }

  HRESULT STDMETHODCALLTYPE GetWindow(HWND* phwnd) override {
    if (!phwnd) return E_POINTER;
    *phwnd = form_ ? form_->window() : nullptr;
    return *phwnd ? S_OK : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  // The runtime's forms lend no border space to their controls.
  HRESULT STDMETHODCALLTYPE GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
  HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
  HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
  // Also answers IOleWindow, the base interface of IOleInPlaceUIWindow.
  void* query_extra(REFIID riid) override { return riid == IID_IOleWindow ? static_cast<IOleWindow*>(this) : nullptr; }
  HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject* object, LPCSTR) override {
    if (!form_) return E_UNEXPECTED;
    form_->SetActiveObject(object);
    return S_OK;
  }

 private:
  Form* form_;
};

class ControlActiveObject final : public com::Object<ControlActiveObject, IOleInPlaceActiveObject> {
 public:
  explicit ControlActiveObject(UserControl& control) : control_(&control) {}
  void disconnect() { control_ = nullptr; }

  HRESULT STDMETHODCALLTYPE GetWindow(HWND* phwnd) override {
    if (!phwnd) return E_POINTER;
    *phwnd = control_ ? control_->window() : nullptr;
    return *phwnd ? S_OK : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  // The form's own translation (menu shortcuts, dialog keys) does what a control needs.
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG) override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }
  void* query_extra(REFIID riid) override { return riid == IID_IOleWindow ? static_cast<IOleWindow*>(this) : nullptr; }

 private:
  UserControl* control_;
};

}  // namespace

com::ComPtr<IOleInPlaceUIWindow> make_in_place_window(Form& form) {
  return com::ComPtr<IOleInPlaceUIWindow>(com::make<FormInPlaceWindow>(form));
}

void release_in_place_window(com::ComPtr<IOleInPlaceUIWindow>& window) {
  if (!window) return;
  // The cast relies on the window having come from make_in_place_window.
  static_cast<FormInPlaceWindow*>(window.get())->disconnect();
  window.reset();
}

com::ComPtr<IOleInPlaceActiveObject> make_active_object(UserControl& control) {
  return com::ComPtr<IOleInPlaceActiveObject>(com::make<ControlActiveObject>(control));
}

void release_active_object(com::ComPtr<IOleInPlaceActiveObject>& object) {
  if (!object) return;
  static_cast<ControlActiveObject*>(object.get())->disconnect();
  object.reset();
}

}  // namespace internal

// ---- Form ----

IOleInPlaceUIWindow* Form::InPlaceUIWindow() {
  if (!ui_window_) ui_window_ = internal::make_in_place_window(*this);
  return ui_window_.get();
}

void Form::SetActiveObject(IOleInPlaceActiveObject* object) {
  // The new object gets its reference before the old one is released, so passing the object
  // already held does not free it in between.
  com::ComPtr<IOleInPlaceActiveObject> keep(object);
  HWND window = nullptr;
  // When GetWindow fails there is no window, so offer_active_object will drop the object later.
  if (object && FAILED(object->GetWindow(&window))) window = nullptr;
  active_object_ = std::move(keep);
  active_object_window_ = window;
}

void Form::forget_active_object(HWND window) {
  if (active_object_ && active_object_window_ == window) SetActiveObject(nullptr);
}

bool Form::offer_active_object(MSG& msg) {
  if (!active_object_) return false;
  HWND owner = active_object_window_;
  HWND focus = GetFocus();
  // If the object's window no longer holds the focus, the object is dropped at once and the
  // message goes on to normal handling.
  if (!owner || !focus || (focus != owner && !IsChild(owner, focus))) {
    SetActiveObject(nullptr);
    return false;
  }
  // A frame holds its document's object too; only the control's own form offers it, first.
  Form* own = form_from_window(owner);
  // For a control on an MDI child, the MDI frame holds the object too; the frame steps aside so
  // the child form can offer the message.
  if (own && own != this) return false;
  // A local reference is kept because TranslateAccelerator may run code that replaces or clears
  // active_object_.
  com::ComPtr<IOleInPlaceActiveObject> keep(active_object_);
  // Only S_OK counts as the message being used up; S_FALSE and errors let it go on.
  return keep->TranslateAccelerator(&msg) == S_OK;
}

// ---- UserControl ----

IOleInPlaceActiveObject* UserControl::InPlaceActiveObject() {
  if (!active_object_) active_object_ = internal::make_active_object(*this);
  return active_object_.get();
}

void UserControl::GetInPlaceWindows(com::ComPtr<IOleInPlaceUIWindow>& frame,
                                    com::ComPtr<IOleInPlaceUIWindow>& document) {
  Form& own = form();
  frame.reset();
  document.reset();
  // In an MDI child, the frame window is the MDI form and the document window is the child form. A
  // plain form is the frame and has no document window.
  if (MDIForm* mdi = own.mdi_frame()) {
    frame = com::ComPtr<IOleInPlaceUIWindow>(mdi->InPlaceUIWindow());
    document = com::ComPtr<IOleInPlaceUIWindow>(own.InPlaceUIWindow());
  } else {
    frame = com::ComPtr<IOleInPlaceUIWindow>(own.InPlaceUIWindow());
  }
}

void UserControl::end_in_place() {
  if (HWND hwnd = window()) {
    // Both forms may hold this control's active object, so both are told to forget it.
    form().forget_active_object(hwnd);
    if (MDIForm* mdi = form().mdi_frame()) mdi->forget_active_object(hwnd);
  }
}

}  // namespace runtime::forms
