// Connection points: sinks by cookie, and the snapshot enumerators of connections and points.
#include "platform/connection_point.h"

#include "platform/com_object.h"

#include <new>
#include <type_traits>

namespace platform::com {
namespace {

// Enumerates a snapshot of items, each holding a reference of its own, handed out AddRef'ed.
template <class Enum, class Item>
class Enumerator final : public Object<Enumerator<Enum, Item>, Enum> {
 public:
  // Each snapshot item gets its own reference here and loses it in the destructor, so the objects
  // stay alive while this enumerator exists, whatever happens to the point's list.
  explicit Enumerator(std::vector<Item> items) : items_(std::move(items)) {
    for (Item& item : items_) add_ref(item);
  }
  ~Enumerator() override {
    for (Item& item : items_) release(item);
  }

  HRESULT STDMETHODCALLTYPE Next(ULONG count, Item* out, ULONG* fetched) override {
    // A null fetched is allowed only when a single item is asked for. Each item handed out is
    // AddRef'ed for the caller to release.
    if (!out || (count > 1 && !fetched)) return E_POINTER;
    ULONG n = 0;
    for (; n < count && position_ < items_.size(); ++n, ++position_) {
      out[n] = items_[position_];
      add_ref(out[n]);
    }
    if (fetched) *fetched = n;
    // Asking for 3 with 2 left copies 2, sets fetched to 2 and answers S_FALSE.
    return n == count ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
    // position_ never passes items_.size(), so left cannot wrap; skipping 5 with 3 left stops at
    // the end and answers S_FALSE.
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
    try {
      // The copy takes its own references in its constructor and starts where this one stands.
      auto clone = make<Enumerator>(items_);
      clone->position_ = position_;
      *out = clone.detach();
    } catch (const std::bad_alloc&) { return E_OUTOFMEMORY; }
    return S_OK;
  }

 private:
  static IUnknown* unknown_of(const Item& item) {
    // A CONNECTDATA holds its object in pUnk, while a point item is the interface itself; a null
    // pointer is neither AddRef'ed nor released.
    if constexpr (std::is_same_v<Item, CONNECTDATA>) return item.pUnk;
    else return item;
  }
  static void add_ref(const Item& item) {
    if (IUnknown* p = unknown_of(item)) p->AddRef();
  }
  static void release(const Item& item) {
    if (IUnknown* p = unknown_of(item)) p->Release();
  }

  std::vector<Item> items_;
  size_t position_ = 0;
};

using ConnectionsEnumerator = Enumerator<IEnumConnections, CONNECTDATA>;
using PointsEnumerator = Enumerator<IEnumConnectionPoints, IConnectionPoint*>;

}  // namespace

// ---- ConnectionPoint --------------------------------------------------------------------------

ConnectionPoint::~ConnectionPoint() = default;

HRESULT ConnectionPoint::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IConnectionPoint) {
    *ppv = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

HRESULT ConnectionPoint::GetConnectionInterface(IID* pIID) {
  if (!pIID) return E_POINTER;
  *pIID = iid_;
  return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** ppCPC) {
  if (!ppCPC) return E_POINTER;
  // The caller gets container_ itself with one added reference.
  container_.AddRef();
  *ppCPC = &container_;
  return S_OK;
}

HRESULT ConnectionPoint::connect_sink(IUnknown* given, ComPtr<IUnknown>& sink) {
  // Asks the given object for the point's interface; the result lands in sink.
  return given->QueryInterface(iid_, sink.put_void());
}

HRESULT ConnectionPoint::Advise(IUnknown* pUnkSink, DWORD* pdwCookie) {
  if (!pdwCookie) return E_POINTER;
  *pdwCookie = 0;
  // *pdwCookie was zeroed above, so every failure from here on leaves the caller a cookie of 0.
  if (!pUnkSink) return E_POINTER;
  ComPtr<IUnknown> sink;
  if (FAILED(connect_sink(pUnkSink, sink)) || !sink) return CONNECT_E_CANNOTCONNECT;
  try {
    // Both the object as given and its queried interface are stored. The cookie counter moves only
    // after the push succeeded, so a failed Advise uses up no cookie.
    sinks_.push_back({next_cookie_, ComPtr<IUnknown>(pUnkSink), std::move(sink)});
  } catch (const std::bad_alloc&) { return E_OUTOFMEMORY; }
  *pdwCookie = next_cookie_++;
  return S_OK;
}

HRESULT ConnectionPoint::Unadvise(DWORD dwCookie) {
  auto it = std::find_if(sinks_.begin(), sinks_.end(), [&](const Sink& s) { return s.cookie == dwCookie; });
  // Cookie 0 answers CONNECT_E_NOCONNECTION, matching the 0 that Advise leaves on failure.
  if (dwCookie == 0 || it == sinks_.end()) return CONNECT_E_NOCONNECTION;
  // Released after the erase: the sink's release may call back into this point.
  Sink gone = std::move(*it);
  sinks_.erase(it);
  return S_OK;
}

HRESULT ConnectionPoint::EnumConnections(IEnumConnections** ppEnum) {
  if (!ppEnum) return E_POINTER;
  *ppEnum = nullptr;
  try {
    std::vector<CONNECTDATA> items;
    items.reserve(sinks_.size());
    // pUnk is the object as given to Advise, not the queried interface; the enumerator AddRefs
    // each one.
    for (const Sink& s : sinks_) items.push_back({s.given.get(), s.cookie});
    *ppEnum = make<ConnectionsEnumerator>(std::move(items)).detach();
  } catch (const std::bad_alloc&) { return E_OUTOFMEMORY; }
  return S_OK;
}

// ---- ConnectionPointContainer -----------------------------------------------------------------

HRESULT ConnectionPointContainer::EnumConnectionPoints(IEnumConnectionPoints** ppEnum) {
  if (!ppEnum) return E_POINTER;
  *ppEnum = nullptr;
  try {
    // Copies the raw point pointers; the enumerator AddRefs each one for its lifetime.
    std::vector<IConnectionPoint*> items(points_.begin(), points_.end());
    *ppEnum = make<PointsEnumerator>(std::move(items)).detach();
  } catch (const std::bad_alloc&) { return E_OUTOFMEMORY; }
  return S_OK;
}

HRESULT ConnectionPointContainer::FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) {
  if (!ppCP) return E_POINTER;
  *ppCP = nullptr;
  // A linear search; if two points share an IID, the first one wins.
  for (ConnectionPoint* point : points_) {
    if (point->iid() == riid) {
      point->AddRef();
      *ppCP = point;
      return S_OK;
    }
  }
  return CONNECT_E_NOCONNECTION;
}

}  // namespace platform::com
