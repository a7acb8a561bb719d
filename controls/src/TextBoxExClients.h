// The COM object through which the accelerator hook reaches a TextBoxEx: its vlIPAO (its
// subclass client and its timer's are the library's vlSubclassClient and vlTimerClient). It
// holds the control by address; the control disconnects it before it goes, and a disconnected
// object does nothing.
#pragma once

#include "TextBoxEx.h"

#include "runtime/com/boundary.h"
#include "runtime/com/object.h"

#include <oleidl.h>

class TextBoxEx::AcceleratorClient final : public runtime::com::Object<AcceleratorClient, vlIPAO> {
 public:
  explicit AcceleratorClient(TextBoxEx& owner) : m_pOwner(&owner) {}
  void Disconnect() { m_pOwner = nullptr; }

  // The control's own in-place active object stands behind its vlIPAO.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (ppv && m_pOwner && IsEqualIID(riid, IID_IOleInPlaceActiveObject)) {
      IOleInPlaceActiveObject* own = m_pOwner->InPlaceActiveObject();
      own->AddRef();
      *ppv = own;
      return S_OK;
    }
    return Object::QueryInterface(riid, ppv);
  }
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LONG hwnd, LONG iMsg, LONG* wParam, LONG* lParam, SHORT iKeyCode,
                                                 LONG X, LONG* Y, LONG* time, LONG* result) override {
    if (!wParam || !lParam || !Y || !time || !result) return E_POINTER;
    return runtime::com::boundary([&] {
      *result = m_pOwner ? m_pOwner->TranslateAccelerator(hwnd, iMsg, *wParam, *lParam, iKeyCode, X, *Y, *time) : 1;
    });
  }
  static const runtime::com::DispatchTable<AcceleratorClient>& dispatch_table() {
    static const runtime::com::DispatchTable<AcceleratorClient> table(
        std::initializer_list<runtime::com::Member<AcceleratorClient>>{});
    return table;
  }

 private:
  TextBoxEx* m_pOwner;
};
