// Connection points for events: a container that the class lists among its interfaces, and one
// ConnectionPoint member per event interface.
//
//   class vlCTimer : public Object<vlCTimer, _vlCTimer, ConnectionPointContainer> {
//    public:
//     vlCTimer() { add_connection_point(m_events); }
//     void RaiseThatTime() { m_events.fire(kDispidThatTime); }
//    private:
//     ConnectionPoint m_events{*identity(), *this, DIID___vlCTimer};
//   };
//
// The platform's connection point (platform/connection_point.h) with the runtime's firing: sinks
// are asked for the event interface, else for IDispatch (late-bound sinks), and fire() calls
// Invoke(dispid, DISPATCH_METHOD) on every sink with the arguments given in natural order. A
// sink that unadvises itself or another sink while an event is fired, or fires again, is safe:
// each fire works on its own snapshot and skips sinks unadvised meanwhile, and the owner is kept
// alive until fire() returns. Errors of a sink do not stop the others.
#pragma once

#include <ocidl.h>

#include "platform/connection_point.h"
#include "runtime/com/com_ptr.h"
#include "runtime/com/variant.h"

#include <span>

namespace runtime::com {

class ConnectionPoint final : public platform::com::ConnectionPoint {
 public:
  using platform::com::ConnectionPoint::ConnectionPoint;

  // Arguments in natural order; by-reference variants let sinks answer (a Cancel flag, say).
  void fire(DISPID dispid, std::span<VARIANT> args = {});
  template <class... A>
  void fire_with(DISPID dispid, A&&... args) {
    Variant values[] = {Variant(std::forward<A>(args))..., Variant()};
    fire(dispid, std::span<VARIANT>(static_cast<VARIANT*>(values), sizeof...(A)));
  }

 protected:
  // A sink of a dispatch-only event interface may answer only IDispatch.
  HRESULT connect_sink(IUnknown* given, ComPtr<IUnknown>& sink) override;
};

using platform::com::ConnectionPointContainer;

}  // namespace runtime::com
