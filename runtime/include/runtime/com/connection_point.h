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
// Sinks connect with Advise (they are asked for the event interface, else for IDispatch) and get
// a cookie; fire() calls Invoke(dispid, DISPATCH_METHOD) on every sink with the arguments given
// in natural order. A sink that unadvises itself or another sink while an event is fired, or
// fires again, is safe: each fire works on its own snapshot and skips sinks unadvised meanwhile,
// and the owner is kept alive until fire() returns. Errors of a sink do not stop the others.
// A ConnectionPoint shares its owner's reference count, so it lives exactly as long as the owner.
#pragma once

#include <ocidl.h>

#include "runtime/com/com_ptr.h"
#include "runtime/com/variant.h"

#include <span>
#include <vector>

namespace runtime::com {

class ConnectionPoint final : public IConnectionPoint {
 public:
  ConnectionPoint(IUnknown& owner, IConnectionPointContainer& container, const IID& iid);
  ~ConnectionPoint();
  ConnectionPoint(const ConnectionPoint&) = delete;
  ConnectionPoint& operator=(const ConnectionPoint&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* pIID) override;
  HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** ppCPC) override;
  HRESULT STDMETHODCALLTYPE Advise(IUnknown* pUnkSink, DWORD* pdwCookie) override;
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD dwCookie) override;
  HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** ppEnum) override;

  const IID& iid() const noexcept { return iid_; }
  size_t size() const noexcept { return sinks_.size(); }

  // Arguments in natural order; by-reference variants let sinks answer (a Cancel flag, say).
  void fire(DISPID dispid, std::span<VARIANT> args = {});
  template <class... A>
  void fire_with(DISPID dispid, A&&... args) {
    Variant values[] = {Variant(std::forward<A>(args))..., Variant()};
    fire(dispid, std::span<VARIANT>(static_cast<VARIANT*>(values), sizeof...(A)));
  }

 private:
  struct Sink {
    DWORD cookie;
    ComPtr<IUnknown> unknown;  // what Advise was given, for EnumConnections
    ComPtr<IDispatch> dispatch;
  };

  IUnknown& owner_;
  IConnectionPointContainer& container_;
  IID iid_;
  std::vector<Sink> sinks_;
  DWORD next_cookie_ = 1;
};

// Lists itself among the class's interfaces (Object<T, IFoo, ConnectionPointContainer>).
class ConnectionPointContainer : public IConnectionPointContainer {
 public:
  HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override;
  HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override;

 protected:
  ConnectionPointContainer() = default;
  ~ConnectionPointContainer() = default;
  void add_connection_point(ConnectionPoint& point) { points_.push_back(&point); }

 private:
  std::vector<ConnectionPoint*> points_;  // members of the same object
};

}  // namespace runtime::com

template <>
struct InterfaceIid<runtime::com::ConnectionPointContainer> {
  static constexpr IID value = IID_IConnectionPointContainer;
};
