// Connection points of the platform's own objects (the font's change notifications): one
// ConnectionPoint member per outgoing interface, sharing its owner's reference count.
#pragma once

#include <ocidl.h>

#include <span>
#include <vector>

namespace platform::ole {

class ConnectionPoint final : public IConnectionPoint {
 public:
  ConnectionPoint(IUnknown& owner, IConnectionPointContainer& container, const IID& iid)
      : owner_(owner), container_(container), iid_(iid) {}
  ~ConnectionPoint();
  ConnectionPoint(const ConnectionPoint&) = delete;
  ConnectionPoint& operator=(const ConnectionPoint&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return owner_.AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return owner_.Release(); }
  HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* pIID) override;
  HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** ppCPC) override;
  // The sink is asked for the point's interface; CONNECT_E_CANNOTCONNECT when it lacks it.
  HRESULT STDMETHODCALLTYPE Advise(IUnknown* pUnkSink, DWORD* pdwCookie) override;
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD dwCookie) override;
  HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** ppEnum) override;

  const IID& iid() const { return iid_; }
  size_t size() const { return sinks_.size(); }

  // Calls notify(sink) with each connected sink's interface (of the point's IID). Works on a
  // snapshot: a sink may unadvise itself or others meanwhile (those not yet called are skipped),
  // and the owner stays alive until the last call returns.
  template <class Notify>
  void notify_all(Notify&& notify) {
    std::vector<Sink> snapshot = sinks_;
    if (snapshot.empty()) return;
    owner_.AddRef();
    for (Sink& s : snapshot) s.sink->AddRef();
    for (Sink& s : snapshot)
      if (connected(s.cookie)) notify(s.sink);
    for (Sink& s : snapshot) s.sink->Release();
    owner_.Release();
  }

 private:
  struct Sink {
    DWORD cookie;
    IUnknown* sink;  // the point's interface of the sink, one reference held
  };
  bool connected(DWORD cookie) const;

  IUnknown& owner_;
  IConnectionPointContainer& container_;
  IID iid_;
  std::vector<Sink> sinks_;
  DWORD next_cookie_ = 1;
};

// The enumerator of a container's connection points (a snapshot, each point AddRef'ed).
HRESULT enum_connection_points(std::span<ConnectionPoint* const> points, IEnumConnectionPoints** ppEnum);

}  // namespace platform::ole
