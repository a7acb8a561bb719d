// The COM objects through which the accelerator hook and the timer reach a TextBoxEx: its vlIPAO
// and its timer's event sink (its subclass client is the library's vlSubclassClient). Each holds
// the control by address; the control disconnects them before it goes, and a disconnected object
// does nothing.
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

class TextBoxEx::TimerSink final : public runtime::com::Object<TimerSink, __vlCTimer> {
 public:
  explicit TimerSink(TextBoxEx& owner) : m_pOwner(&owner) {}
  void Disconnect() { m_pOwner = nullptr; }

  static const runtime::com::DispatchTable<TimerSink>& dispatch_table() {
    using namespace runtime::com;
    static const DispatchTable<TimerSink> table{
        Member<TimerSink>{"ThatTime",
                          __vlCTimer::dispidThatTime,
                          MemberKind::Method,
                          {},
                          [](TimerSink& self, Args&, VARIANT&) -> HRESULT {
                            if (self.m_pOwner) self.m_pOwner->tmrDelayedEvent_ThatTime();
                            return S_OK;
                          }},
    };
    return table;
  }

 private:
  TextBoxEx* m_pOwner;
};
