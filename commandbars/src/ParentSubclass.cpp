#include "ParentSubclass.h"

#include "runtime/com/boundary.h"
#include "runtime/com/object.h"
#include "vlcore/vlcore_ids.h"

namespace {

LONG as_long(HWND hwnd) { return static_cast<LONG>(reinterpret_cast<LONG_PTR>(hwnd)); }

}  // namespace

// The library calls the client through the interface's function table; the client reaches its
// owner only while it is connected, and the owner disconnects it before it goes.
class ParentSubclass::Client final : public runtime::com::Object<Client, _vlISubclass> {
 public:
  explicit Client(ParentSubclass& owner) : m_pOwner(&owner) {}
  void Disconnect() { m_pOwner = nullptr; }

  // The window's own procedure runs after the bar's handler and gives the result.
  HRESULT STDMETHODCALLTYPE get_MsgResponse(EMsgResponse* response) override {
    if (!response) return E_POINTER;
    *response = emrPostProcess;
    if (m_pOwner && m_pOwner->m_fnResponder && m_pOwner->m_cSubclass) {
      LONG message = 0;
      if (SUCCEEDED(m_pOwner->m_cSubclass->get_CurrentMessage(&message)))
        *response = m_pOwner->m_fnResponder(static_cast<UINT>(message));
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_MsgResponse(EMsgResponse) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE WindowProc(LONG hwnd, LONG iMsg, LONG_PTR wParam, LONG_PTR lParam,
                                       LONG_PTR* result) override {
    return runtime::com::boundary([&] {
      LONG_PTR answer = 0;
      if (m_pOwner && m_pOwner->m_fnHandler)
        answer = m_pOwner->m_fnHandler(reinterpret_cast<HWND>(static_cast<LONG_PTR>(hwnd)), static_cast<UINT>(iMsg),
                                       static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
      if (result) *result = answer;
    });
  }

 private:
  ParentSubclass* m_pOwner;
};

ParentSubclass::ParentSubclass(Handler handler, Responder responder)
    : m_fnHandler(std::move(handler)), m_fnResponder(std::move(responder)) {}

LRESULT ParentSubclass::CallOldWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LONG_PTR result = 0;
  if (m_cSubclass)
    m_cSubclass->CallOldWindowProc(as_long(hWnd), static_cast<LONG>(msg), static_cast<LONG_PTR>(wParam),
                                   static_cast<LONG_PTR>(lParam), &result);
  return static_cast<LRESULT>(result);
}

ParentSubclass::~ParentSubclass() {
  Detach();
  if (m_cClient) m_cClient->Disconnect();
}

void ParentSubclass::Attach(HWND hWnd, std::initializer_list<UINT> messages) {
  Detach();
  if (!hWnd) return;
  if (!m_cSubclass)
    runtime::com::check(
        CoCreateInstance(CLSID_vlGSubclass, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(m_cSubclass.put())));
  if (!m_cClient) m_cClient = runtime::com::make<Client>(*this);
  m_hWnd = hWnd;
  m_tMessages.assign(messages.begin(), messages.end());
  for (UINT msg : m_tMessages)
    runtime::com::check(m_cSubclass->AttachMessage(m_cClient.get(), as_long(m_hWnd), static_cast<LONG>(msg)));
}

void ParentSubclass::Detach() {
  if (!m_hWnd) return;
  if (m_cSubclass && m_cClient)
    for (UINT msg : m_tMessages) m_cSubclass->DetachMessage(m_cClient.get(), as_long(m_hWnd), static_cast<LONG>(msg));
  m_hWnd = nullptr;
  m_tMessages.clear();
}
