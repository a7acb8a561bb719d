/*
 * Connection points keep their sinks as raw interface pointers, each holding one reference, keyed
 * by the cookie Advise hands out. Advise queries the sink for the point's interface, and Unadvise
 * and the destructor release it. connected() lets notify_all skip sinks removed mid-notification.
 * Both enumerators are SnapshotEnum: a copied list whose items are held for the enumerator's
 * lifetime and AddRef'ed again for each caller Next hands one to.
 */
#include "ole/connection_points.h"

#include <algorithm>
#include <atomic>
#include <new>

namespace platform::ole {

namespace {

// A snapshot enumerator: Item holds one reference each, handed out AddRef'ed.
template <class IEnum, class Item, class Traits>
class SnapshotEnum final : public IEnum {
 public:
  // Each item is held for the enumerator's lifetime and released in the private destructor.
  explicit SnapshotEnum(std::vector<Item> items) : items_(std::move(items)) {
    for (Item& item : items_) Traits::add_ref(item);
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == uuidof<IEnum>()) {
      *ppv = static_cast<IEnum*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --refs_;
    // The destructor is private, so Release at zero is the only way an enumerator is destroyed.
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE Next(ULONG count, Item* out, ULONG* fetched) override {
    // Next(3) with one item left copies it, sets fetched to 1 and answers S_FALSE; each copied
    // item is AddRef'ed for the caller.
    if (!out || (count > 1 && !fetched)) return E_POINTER;
    ULONG n = 0;
    while (n < count && position_ < items_.size()) {
      out[n] = items_[position_++];
      Traits::add_ref(out[n]);
      ++n;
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
  HRESULT STDMETHODCALLTYPE Clone(IEnum** out) override {
    if (!out) return E_POINTER;
    // nothrow new turns a failed allocation of the object into E_OUTOFMEMORY; the copy's
    // constructor AddRefs every item again.
    auto* copy = new (std::nothrow) SnapshotEnum(items_);
    if (!copy) {
      *out = nullptr;
      return E_OUTOFMEMORY;
    }
    copy->position_ = position_;
    *out = copy;
    return S_OK;
  }

 private:
  ~SnapshotEnum() {
    for (Item& item : items_) Traits::release(item);
  }

  // Starts at 1 for the creator, so the new expressions below hand the object out without an extra
  // AddRef.
  std::atomic<ULONG> refs_{1};
  std::vector<Item> items_;
  size_t position_ = 0;
};

struct ConnectDataTraits {
  // Both traits call through the pointer without a check; Advise never stores a null sink.
  static void add_ref(CONNECTDATA& d) { d.pUnk->AddRef(); }
  static void release(CONNECTDATA& d) { d.pUnk->Release(); }
};
struct PointTraits {
  static void add_ref(IConnectionPoint* p) { p->AddRef(); }
  static void release(IConnectionPoint* p) { p->Release(); }
};

using ConnectionsEnum = SnapshotEnum<IEnumConnections, CONNECTDATA, ConnectDataTraits>;
using PointsEnum = SnapshotEnum<IEnumConnectionPoints, IConnectionPoint*, PointTraits>;

}  // namespace

ConnectionPoint::~ConnectionPoint() {
  // Drops the one reference that each remaining sink still holds.
  for (Sink& s : sinks_) s.sink->Release();
}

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
  container_.AddRef();
  *ppCPC = &container_;
  return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* pUnkSink, DWORD* pdwCookie) {
  if (!pdwCookie) return E_POINTER;
  *pdwCookie = 0;
  if (!pUnkSink) return E_POINTER;
  void* sink = nullptr;
  // The queried interface is stored as IUnknown*, and its single reference is the point's hold on
  // the sink.
  if (FAILED(pUnkSink->QueryInterface(iid_, &sink)) || !sink) return CONNECT_E_CANNOTCONNECT;
  // Cookies run 1, 2, 3 and so on, and the counter moves only after the push succeeded.
  try {
    sinks_.push_back({next_cookie_, static_cast<IUnknown*>(sink)});
  } catch (const std::bad_alloc&) {
    // The reference from QueryInterface is given back when the list cannot grow.
    static_cast<IUnknown*>(sink)->Release();
    return E_OUTOFMEMORY;
  }
  *pdwCookie = next_cookie_++;
  return S_OK;
}

HRESULT ConnectionPoint::Unadvise(DWORD dwCookie) {
  auto it = std::find_if(sinks_.begin(), sinks_.end(), [&](const Sink& s) { return s.cookie == dwCookie; });
  if (it == sinks_.end()) return CONNECT_E_NOCONNECTION;
  // Copied out before the erase, since the iterator is invalid afterwards.
  IUnknown* sink = it->sink;
  sinks_.erase(it);
  sink->Release();  // last: the sink's release may call back into this point
  return S_OK;
}

HRESULT ConnectionPoint::EnumConnections(IEnumConnections** ppEnum) {
  if (!ppEnum) return E_POINTER;
  *ppEnum = nullptr;
  try {
    std::vector<CONNECTDATA> items;
    // pUnk here is the queried interface, not the object that was given to Advise.
    for (const Sink& s : sinks_) items.push_back({s.sink, s.cookie});
    *ppEnum = new ConnectionsEnum(std::move(items));
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

// A linear search; notify_all uses it to skip sinks that were unadvised after its snapshot was
// taken.
bool ConnectionPoint::connected(DWORD cookie) const {
  return std::any_of(sinks_.begin(), sinks_.end(), [&](const Sink& s) { return s.cookie == cookie; });
}

HRESULT enum_connection_points(std::span<ConnectionPoint* const> points, IEnumConnectionPoints** ppEnum) {
  if (!ppEnum) return E_POINTER;
  *ppEnum = nullptr;
  try {
    // PointsEnum AddRefs each point, and a point's AddRef goes to its owner, so the owner stays
    // alive with the enumerator.
    std::vector<IConnectionPoint*> items(points.begin(), points.end());
    *ppEnum = new PointsEnum(std::move(items));
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

}  // namespace platform::ole
