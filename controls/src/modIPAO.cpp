/*
 * Keeps the hook record of a control in a window property on the control's own window. HookIPAO
 * wraps the active object that the vlIPAO answers for in a HookRecord and stores one counted
 * reference in the property. ActivateIPAOHook later hands that record to the host's frame and
 * document window, so keyboard messages reach HookRecord::TranslateAccelerator, which asks the
 * control first. UnhookIPAO takes the record from the host's forms, removes the property,
 * disconnects the record so that later calls forward nothing, and drops the property's reference.
 */
#include "modIPAO.h"

#include "runtime/com/object.h"
#include "runtime/error.h"
#include "runtime/forms/control.h"
#include "runtime/forms/mdi_form.h"
#include "runtime/forms/user_control.h"

#include <winuser.h>

namespace {

using runtime::com::ComPtr;

// Prefix of the window property; IPAOHookPropertyName appends the handle in decimal.
constexpr std::string_view kHookProperty = "m_IPAOHookStruct_ID:";
// Clears the top bit of wParam when it becomes the SHORT key code.
constexpr SHORT kKeyCodeMask = 0x7FFF;
// The control's answer meaning it used the key; any other result sends the message on to the real
// object.
constexpr LONG kHandled = 0;

// Holds the real active object and the vlIPAO by counted reference. Disconnect drops both, after
// which its calls return E_UNEXPECTED, or S_FALSE for TranslateAccelerator.
class HookRecord final : public runtime::com::Object<HookRecord, IOleInPlaceActiveObject> {
 public:
  HookRecord(IOleInPlaceActiveObject* real, vlIPAO* ipao) : m_pReal(real), m_pIPAO(ipao) {}
  void Disconnect() {
    m_pReal.reset();
    m_pIPAO.reset();
  }

  // Answers IOleInPlaceActiveObject with itself, so the host keeps calling through the record;
  // other interfaces come from the real object while it is connected.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (IsEqualIID(riid, IID_IOleInPlaceActiveObject)) {
      *ppv = static_cast<IOleInPlaceActiveObject*>(this);
      AddRef();
      return S_OK;
    }
    if (!m_pReal) return Object::QueryInterface(riid, ppv);
    return m_pReal->QueryInterface(riid, ppv);
  }
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* phwnd) override {
    return m_pReal ? m_pReal->GetWindow(phwnd) : E_UNEXPECTED;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL fEnterMode) override {
    return m_pReal ? m_pReal->ContextSensitiveHelp(fEnterMode) : E_UNEXPECTED;
  }
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG pMsg) override {
    if (!pMsg) return E_POINTER;
    if (!m_pReal || !m_pIPAO) return S_FALSE;
    // Local references keep both objects alive for the whole call, even if the record is
    // disconnected during it.
    ComPtr<vlIPAO> ipao = m_pIPAO;
    ComPtr<IOleInPlaceActiveObject> real = m_pReal;
    // The control may change wParam and lParam; the real object sees the changed values.
    LONG wParam = static_cast<LONG>(pMsg->wParam);
    LONG lParam = static_cast<LONG>(pMsg->lParam);
    LONG y = pMsg->pt.y;
    LONG time = static_cast<LONG>(pMsg->time);
    LONG result = 1;
    HRESULT hr = ipao->TranslateAccelerator(
        static_cast<LONG>(reinterpret_cast<LONG_PTR>(pMsg->hwnd)), static_cast<LONG>(pMsg->message), &wParam, &lParam,
        static_cast<SHORT>(pMsg->wParam & kKeyCodeMask), pMsg->pt.x, &y, &time, &result);
    // A failed call returns its HRESULT without the real object seeing the message. A result of 0
    // ends the message with S_OK.
    if (FAILED(hr)) return hr;
    pMsg->wParam = static_cast<WPARAM>(static_cast<ULONG>(wParam));
    pMsg->lParam = static_cast<LPARAM>(lParam);
    if (result == kHandled) return S_OK;
    return real->TranslateAccelerator(pMsg);
  }
  HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL fActivate) override {
    return m_pReal ? m_pReal->OnFrameWindowActivate(fActivate) : E_UNEXPECTED;
  }
  HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL fActivate) override {
    return m_pReal ? m_pReal->OnDocWindowActivate(fActivate) : E_UNEXPECTED;
  }
  HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT prcBorder, IOleInPlaceUIWindow* pUIWindow,
                                         BOOL fFrameWindow) override {
    if (!m_pReal) return E_UNEXPECTED;
    ComPtr<IOleInPlaceUIWindow> keep(pUIWindow);
    return m_pReal->ResizeBorder(prcBorder, pUIWindow, fFrameWindow);
  }
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL fEnable) override {
    return m_pReal ? m_pReal->EnableModeless(fEnable) : E_UNEXPECTED;
  }

 private:
  ComPtr<IOleInPlaceActiveObject> m_pReal;
  ComPtr<vlIPAO> m_pIPAO;
};

runtime::forms::UserControl* ControlOfWindow(HWND hwnd) {
  return dynamic_cast<runtime::forms::UserControl*>(runtime::forms::control_from_window(hwnd));
}

// The host's frame and document window of the control whose own window is hwnd.
void HostWindows(HWND hwnd, ComPtr<IOleInPlaceUIWindow>& frame, ComPtr<IOleInPlaceUIWindow>& document) {
  // Without a user control for the window both pointers stay empty.
  if (runtime::forms::UserControl* control = ControlOfWindow(hwnd)) control->GetInPlaceWindows(frame, document);
}

void Check(HRESULT hr) {
  if (FAILED(hr)) runtime::raise(static_cast<LONG>(hr), "TextBoxEx", "The host refused the control's active object");
}

}  // namespace

std::string IPAOHookPropertyName(HWND hwnd) {
  return std::string(kHookProperty) + std::to_string(static_cast<LONG>(reinterpret_cast<LONG_PTR>(hwnd)));
}

IOleInPlaceActiveObject* IPAOHookRecord(HWND hwnd) {
  if (!hwnd) return nullptr;
  return static_cast<IOleInPlaceActiveObject*>(GetPropA(hwnd, IPAOHookPropertyName(hwnd).c_str()));
}

void HookIPAO(vlIPAO* ipao, HWND hwnd) {
  // A window that already has a record keeps it, and a vlIPAO without an active object gets none.
  if (!ipao || !hwnd || IPAOHookRecord(hwnd)) return;
  ComPtr<IOleInPlaceActiveObject> real;
  if (FAILED(ipao->QueryInterface(IID_IOleInPlaceActiveObject, real.put_void())) || !real) return;
  ComPtr<HookRecord> record = runtime::com::make<HookRecord>(real.get(), ipao);
  // The property holds the record's reference until UnhookIPAO.
  IOleInPlaceActiveObject* raw = record.detach();
  // When the property cannot be set, the reference is released at once and no record remains.
  if (!SetPropA(hwnd, IPAOHookPropertyName(hwnd).c_str(), raw)) raw->Release();
}

void UnhookIPAO(HWND hwnd) {
  IOleInPlaceActiveObject* raw = IPAOHookRecord(hwnd);
  if (!raw) return;
  // The host lets go of the record before it stops working.
  if (runtime::forms::UserControl* control = ControlOfWindow(hwnd)) {
    runtime::forms::Form& form = control->form();
    // The form and its MDI frame drop the record only when it is their current active object.
    if (form.ActiveObject() == raw) form.SetActiveObject(nullptr);
    if (runtime::forms::MDIForm* mdi = form.mdi_frame(); mdi && mdi->ActiveObject() == raw)
      mdi->SetActiveObject(nullptr);
  }
  RemovePropA(hwnd, IPAOHookPropertyName(hwnd).c_str());
  // Disconnecting before the release makes any reference the host still holds forward nothing.
  static_cast<HookRecord*>(raw)->Disconnect();
  raw->Release();
}

void ActivateIPAOHook(vlIPAO* ipao, HWND hwnd) {
  IOleInPlaceActiveObject* record = IPAOHookRecord(hwnd);
  if (!record) return;
  ComPtr<IOleInPlaceUIWindow> frame, document;
  HostWindows(hwnd, frame, document);
  // Without a frame window nothing is activated; the document window is set only when the host has
  // one.
  if (!frame) return;
  Check(frame->SetActiveObject(record, nullptr));
  if (document) Check(document->SetActiveObject(record, nullptr));
}
