// Connection points: sinks by cookie, firing on a snapshot, and the two enumerators.
#include "runtime/com/connection_point.h"

#include "runtime/com/object.h"

#include <algorithm>

namespace runtime::com {
namespace {

// Enumerates a snapshot of items held by counted reference.
template <class Enum, class Item>
class Enumerator : public Object<Enumerator<Enum, Item>, Enum> {
 public:
  using Copy = void (*)(const ComPtr<IUnknown>& holder, Item& out);

  explicit Enumerator(std::vector<Item> items) : items_(std::move(items)) {}
  ~Enumerator() override {
    for (Item& item : items_) release(item);
  }

  HRESULT STDMETHODCALLTYPE Next(ULONG count, Item* out, ULONG* fetched) override {
    if (!out || (count > 1 && !fetched)) return E_POINTER;
    ULONG n = 0;
    for (; n < count && position_ < items_.size(); ++n, ++position_) {
      out[n] = items_[position_];
      add_ref(out[n]);
    }
    if (fetched) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
    size_t left = items_.size() - position_;
    position_ += std::min<size_t>(count, left);
    return count <= left ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Reset() override {
    position_ = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(Enum** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    return boundary([&] {
      std::vector<Item> copy = items_;
      for (Item& item : copy) add_ref(item);
      auto clone = make<Enumerator>(std::move(copy));
      clone->position_ = position_;
      *out = clone.detach();
    });
  }

 private:
  static IUnknown* unknown_of(const Item& item) {
    if constexpr (std::is_same_v<Item, CONNECTDATA>)
      return item.pUnk;
    else
      return item;
  }
  static void add_ref(const Item& item) {
    if (IUnknown* p = unknown_of(item)) p->AddRef();
  }
  static void release(const Item& item) {
    if (IUnknown* p = unknown_of(item)) p->Release();
  }

  std::vector<Item> items_;  // each holds one reference
  size_t position_ = 0;
};

using ConnectionsEnumerator = Enumerator<IEnumConnections, CONNECTDATA>;
using PointsEnumerator = Enumerator<IEnumConnectionPoints, IConnectionPoint*>;

}  // namespace

// ---- ConnectionPoint --------------------------------------------------------------------------

ConnectionPoint::ConnectionPoint(IUnknown& owner, IConnectionPointContainer& container, const IID& iid)
    : owner_(owner), container_(container), iid_(iid) {}

ConnectionPoint::~ConnectionPoint() = default;

HRESULT ConnectionPoint::QueryInterface(REFIID riid, void** ppvObject) {
  if (!ppvObject) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IConnectionPoint) {
    *ppvObject = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }
  *ppvObject = nullptr;
  return E_NOINTERFACE;
}

ULONG ConnectionPoint::AddRef() { return owner_.AddRef(); }

ULONG ConnectionPoint::Release() { return owner_.Release(); }

HRESULT ConnectionPoint::GetConnectionInterface(IID* pIID) {
  if (!pIID) return E_POINTER;
  *pIID = iid_;
  return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** ppCPC) {
  if (!ppCPC) return E_POINTER;
  container_.AddRef();
  *ppCPC = &container_;
  return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* pUnkSink, DWORD* pdwCookie) {
  if (!pdwCookie) return E_POINTER;
  *pdwCookie = 0;
  if (!pUnkSink) return E_POINTER;
  return boundary([&]() -> HRESULT {
    ComPtr<IDispatch> dispatch;
    // A sink of a dispatch-only event interface answers its IID with its IDispatch.
    if (FAILED(pUnkSink->QueryInterface(iid_, dispatch.put_void())) &&
        FAILED(pUnkSink->QueryInterface(IID_IDispatch, dispatch.put_void())))
      return CONNECT_E_CANNOTCONNECT;
    sinks_.push_back({next_cookie_, ComPtr<IUnknown>(pUnkSink), std::move(dispatch)});
    *pdwCookie = next_cookie_++;
    return S_OK;
  });
}

HRESULT ConnectionPoint::Unadvise(DWORD dwCookie) {
  auto it = std::find_if(sinks_.begin(), sinks_.end(), [&](const Sink& s) { return s.cookie == dwCookie; });
  if (dwCookie == 0 || it == sinks_.end()) return CONNECT_E_NOCONNECTION;
  // Released after the erase, so that a sink destroyed by it finds the list consistent.
  Sink gone = std::move(*it);
  sinks_.erase(it);
  return S_OK;
}

HRESULT ConnectionPoint::EnumConnections(IEnumConnections** ppEnum) {
  if (!ppEnum) return E_POINTER;
  *ppEnum = nullptr;
  return boundary([&] {
    std::vector<CONNECTDATA> items;
    items.reserve(sinks_.size());
    for (const Sink& s : sinks_) {
      s.unknown->AddRef();
      items.push_back({s.unknown.get(), s.cookie});
    }
    *ppEnum = make<ConnectionsEnumerator>(std::move(items)).detach();
  });
}

void ConnectionPoint::fire(DISPID dispid, std::span<VARIANT> args) {
  // The owner and each sink stay alive for the whole event, whatever the sinks do meanwhile.
  ComPtr<IUnknown> keep_owner(&owner_);
  std::vector<Sink> snapshot = sinks_;
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  for (const Sink& sink : snapshot) {
    bool still_advised =
        std::any_of(sinks_.begin(), sinks_.end(), [&](const Sink& s) { return s.cookie == sink.cookie; });
    if (!still_advised) continue;
    // Each sink sees the arguments as given (by-reference ones as the caller's variables).
    std::vector<VARIANT> call_args = reversed;
    DISPPARAMS params{call_args.data(), nullptr, static_cast<UINT>(call_args.size()), 0};
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO excepinfo{};
    UINT arg_err = 0;
    HRESULT hr = sink.dispatch->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result,
                                       &excepinfo, &arg_err);
    VariantClear(&result);
    if (hr == DISP_E_EXCEPTION) {
      SysFreeString(excepinfo.bstrSource);
      SysFreeString(excepinfo.bstrDescription);
      SysFreeString(excepinfo.bstrHelpFile);
    }
  }
}

// ---- ConnectionPointContainer -----------------------------------------------------------------

HRESULT ConnectionPointContainer::EnumConnectionPoints(IEnumConnectionPoints** ppEnum) {
  if (!ppEnum) return E_POINTER;
  *ppEnum = nullptr;
  return boundary([&] {
    std::vector<IConnectionPoint*> items;
    for (ConnectionPoint* point : points_) {
      point->AddRef();
      items.push_back(point);
    }
    *ppEnum = make<PointsEnumerator>(std::move(items)).detach();
  });
}

HRESULT ConnectionPointContainer::FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) {
  if (!ppCP) return E_POINTER;
  *ppCP = nullptr;
  for (ConnectionPoint* point : points_) {
    if (point->iid() == riid) {
      point->AddRef();
      *ppCP = point;
      return S_OK;
    }
  }
  return CONNECT_E_NOCONNECTION;
}

}  // namespace runtime::com
