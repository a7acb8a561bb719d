// A library timer (vlCTimer) whose ThatTime reaches its owner's handler. The client creates the
// timer and connects to its events; when the client goes it stops the timer and leaves its
// events, so that the library, which holds a running timer, hands nothing more on. The handler
// is a template argument, so the call is direct.
//
//   using KeyTimer = vlTimerClient<wraxStatusBar, &wraxStatusBar::m_tmr_ThatTime>;  // in the owner
//   std::optional<KeyTimer> m_tmr;
//   m_tmr.emplace(*this);                              // raises when the library's timer cannot be had
//   runtime::com::check(m_tmr->put_Interval(250));
//   m_tmr.reset();                                     // stopped and disconnected
#pragma once

#include <windows.h>

#include <ocidl.h>

#include "runtime/com/boundary.h"
#include "runtime/com/com_ptr.h"
#include "runtime/com/object.h"
#include "vlcore/vlCTimer.h"
#include "vlcore/vlcore_ids.h"

template <class Owner, void (Owner::*Handler)()>
class vlTimerClient {
 public:
  explicit vlTimerClient(Owner& owner) {
    runtime::com::check(CoCreateInstance(CLSID_vlCTimer, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(m_cTimer.put())));
    m_cSink = runtime::com::make<Sink>(owner);
    runtime::com::ComPtr<IConnectionPoint> point = Events();
    if (!point) runtime::com::check(E_NOINTERFACE);
    runtime::com::check(point->Advise(m_cSink->identity(), &m_dwCookie));
  }
  ~vlTimerClient() {
    m_cTimer->put_Interval(0);
    if (runtime::com::ComPtr<IConnectionPoint> point = Events()) point->Unadvise(m_dwCookie);
    m_cSink->Disconnect();
  }
  vlTimerClient(const vlTimerClient&) = delete;
  vlTimerClient& operator=(const vlTimerClient&) = delete;

  // The timer's own: a positive value starts it (another one restarts it), 0 or less stops it.
  HRESULT put_Interval(LONG milliseconds) { return m_cTimer->put_Interval(milliseconds); }

 private:
  // The timer's event sink; it holds the owner by address until the client disconnects it.
  class Sink final : public runtime::com::Object<Sink, __vlCTimer> {
   public:
    explicit Sink(Owner& owner) : m_pOwner(&owner) {}
    void Disconnect() { m_pOwner = nullptr; }

    static const runtime::com::DispatchTable<Sink>& dispatch_table() {
      using namespace runtime::com;
      static const DispatchTable<Sink> table{
          Member<Sink>{"ThatTime",
                       __vlCTimer::dispidThatTime,
                       MemberKind::Method,
                       {},
                       [](Sink& self, Args&, VARIANT&) -> HRESULT {
                         if (self.m_pOwner) (self.m_pOwner->*Handler)();
                         return S_OK;
                       }},
      };
      return table;
    }

   private:
    Owner* m_pOwner;
  };

  runtime::com::ComPtr<IConnectionPoint> Events() const {
    runtime::com::ComPtr<IConnectionPoint> point;
    if (auto points = m_cTimer.template as<IConnectionPointContainer>())
      points->FindConnectionPoint(IID___vlCTimer, point.put());
    return point;
  }

  runtime::com::ComPtr<vlCTimer> m_cTimer;
  runtime::com::ComPtr<Sink> m_cSink;
  DWORD m_dwCookie = 0;
};
