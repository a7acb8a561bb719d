// The subclass client of an object that watches a window's messages through vlGSubclass: the
// library hands each attached message to the client, which hands it to its owner's handler. The
// owner decides when the window's previous procedure runs: one fixed answer, or a member that
// answers for the message being dispatched (from vlGSubclass's CurrentMessage).
//
// The client holds its owner by address: the owner detaches it and calls Disconnect() before it
// goes; a disconnected client answers 0 and its fixed response. The handler and the responder
// are template arguments, so the calls are direct.
//
//   using Client = vlSubclassClient<frmThing, &frmThing::OnMessage>;   // in frmThing, after OnMessage
//   m_cClient = runtime::com::make<Client>(*this, emrPostProcess);
//   m_cSubclass->AttachMessage(m_cClient.get(), handle, WM_SIZE);
#pragma once

#include <windows.h>

#include <initializer_list>

#include "runtime/com/boundary.h"
#include "runtime/com/object.h"
#include "vlcore/vlISubclass.h"

template <class Owner, LRESULT (Owner::*Handler)(HWND, UINT, WPARAM, LPARAM),
          EMsgResponse (Owner::*Responder)() = nullptr>
class vlSubclassClient final : public runtime::com::Object<vlSubclassClient<Owner, Handler, Responder>, _vlISubclass> {
 public:
  vlSubclassClient(Owner& owner, EMsgResponse response) : m_pOwner(&owner), m_eResponse(response) {}
  void Disconnect() { m_pOwner = nullptr; }

  HRESULT STDMETHODCALLTYPE get_MsgResponse(EMsgResponse* response) override {
    if (!response) return E_POINTER;
    if constexpr (Responder != nullptr) *response = m_pOwner ? (m_pOwner->*Responder)() : m_eResponse;
    else *response = m_eResponse;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_MsgResponse(EMsgResponse) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE WindowProc(LONG hwnd, LONG iMsg, LONG_PTR wParam, LONG_PTR lParam,
                                       LONG_PTR* result) override {
    return runtime::com::boundary([&] {
      LONG_PTR answer = 0;
      if (m_pOwner)
        answer = (m_pOwner->*Handler)(reinterpret_cast<HWND>(static_cast<LONG_PTR>(hwnd)), static_cast<UINT>(iMsg),
                                      static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
      if (result) *result = answer;
    });
  }
  static const runtime::com::DispatchTable<vlSubclassClient>& dispatch_table() {
    static const runtime::com::DispatchTable<vlSubclassClient> table(
        std::initializer_list<runtime::com::Member<vlSubclassClient>>{});
    return table;
  }

 private:
  Owner* m_pOwner;
  EMsgResponse m_eResponse;
};
