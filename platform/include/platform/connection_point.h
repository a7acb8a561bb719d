// Connection points for events, the one implementation of every layer: a container that the
// class lists among its interfaces, and one ConnectionPoint member per outgoing interface.
//
//   class StdFont final : public Object<StdFont, IFont, IFontDisp, ConnectionPointContainer> {
//    public:
//     StdFont() { add_connection_point(property_sinks_); }
//     void changed(DISPID id) {
//       property_sinks_.notify_all([&](IUnknown* s) { static_cast<IPropertyNotifySink*>(s)->OnChanged(id); });
//     }
//    private:
//     ConnectionPoint property_sinks_{*identity(), *this, IID_IPropertyNotifySink};
//   };
//
// Sinks connect with Advise (they are asked for the point's interface; a layer on top may take
// another, see connect_sink) and get a cookie. notify_all works on a snapshot: a sink may
// unadvise itself or others meanwhile (those not yet called are skipped), or notify again, and
// the owner and every sink of the snapshot stay alive until it returns. A ConnectionPoint
// shares its owner's reference count, so it lives exactly as long as the owner.
#pragma once

#include <ocidl.h>

#include "platform/com_ptr.h"

#include <algorithm>
#include <vector>

namespace platform::com {

class ConnectionPoint : public IConnectionPoint {
 public:
  ConnectionPoint(IUnknown& owner, IConnectionPointContainer& container, const IID& iid)
      : owner_(owner), container_(container), iid_(iid) {}
  virtual ~ConnectionPoint();
  ConnectionPoint(const ConnectionPoint&) = delete;
  ConnectionPoint& operator=(const ConnectionPoint&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return owner_.AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return owner_.Release(); }
  HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* pIID) override;
  HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** ppCPC) override;
  // CONNECT_E_CANNOTCONNECT when the sink lacks the interface connect_sink asks for.
  HRESULT STDMETHODCALLTYPE Advise(IUnknown* pUnkSink, DWORD* pdwCookie) override;
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD dwCookie) override;
  // Each connection's pUnk is the sink as Advise was given it.
  HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** ppEnum) override;

  const IID& iid() const noexcept { return iid_; }
  size_t size() const noexcept { return sinks_.size(); }

  // Calls notify(sink) with each connected sink's interface (what connect_sink answered).
  template <class Notify>
  void notify_all(Notify&& notify) {
    if (sinks_.empty()) return;
    ComPtr<IUnknown> keep_owner(&owner_);
    const std::vector<Sink> snapshot = sinks_;
    for (const Sink& s : snapshot)
      if (connected(s.cookie)) notify(s.sink.get());
  }

 protected:
  // The interface of a new sink that the point calls; the point's own by default.
  virtual HRESULT connect_sink(IUnknown* given, ComPtr<IUnknown>& sink);

 private:
  struct Sink {
    DWORD cookie;
    ComPtr<IUnknown> given;  // what Advise was given, for EnumConnections
    ComPtr<IUnknown> sink;   // what connect_sink answered
  };
  bool connected(DWORD cookie) const {
    return std::any_of(sinks_.begin(), sinks_.end(), [&](const Sink& s) { return s.cookie == cookie; });
  }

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

}  // namespace platform::com

template <>
struct InterfaceIid<platform::com::ConnectionPointContainer> {
  static constexpr IID value = IID_IConnectionPointContainer;
};
