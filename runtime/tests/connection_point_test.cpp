/*
 * Tests Counter's connection point for its event interface using Sink, a dispatch-only sink that
 * records each Changed event's argument and can run a callback from inside the event. The fixture
 * makes a Counter and finds the connection point for DIID_ICounterEvents. Tests then advise sinks,
 * fire events with Bump, and check delivery, enumeration and refusal of unsuitable sinks. They
 * also check what happens when sinks are unadvised, events are nested, or the last references go
 * away while an event is being fired.
 */
#include "test_counter.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using runtime::com::ComPtr;
using runtime::com::make;

namespace {

// An event sink that records the events it gets and can act while one is fired.
class Sink : public runtime::com::Object<Sink, IDispatch> {
 public:
  // seen holds the argument of each Changed event in arrival order. on_event, if set, runs after
  // the value is recorded.
  std::vector<LONG> seen;
  std::function<void()> on_event;

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* p) override {
    *p = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    // Only kDispidChanged with exactly one argument is accepted. Anything else answers
    // DISP_E_MEMBERNOTFOUND and records nothing.
    if (id != kDispidChanged || params->cArgs != 1) return DISP_E_MEMBERNOTFOUND;
    seen.push_back(params->rgvarg[0].lVal);
    if (on_event) on_event();
    return S_OK;
  }

 protected:
  // Answering for DIID_ICounterEvents with the IDispatch pointer is what lets Advise accept this
  // sink.
  void* query_extra(REFIID riid) override {
    return riid == DIID_ICounterEvents ? static_cast<IDispatch*>(this) : nullptr;
  }
};

class ConnectionPointTest : public ::testing::Test {
 protected:
  ComPtr<Counter> counter = make<Counter>();
  ComPtr<IConnectionPoint> point;

  void SetUp() override {
    ComPtr<IConnectionPointContainer> container = counter.as<IConnectionPointContainer>();
    ASSERT_EQ(container->FindConnectionPoint(DIID_ICounterEvents, point.put()), S_OK);
  }
  // Advise takes the sink's IUnknown. A successful advise must return a nonzero cookie, distinct
  // for each sink.
  DWORD advise(Sink* sink) {
    DWORD cookie = 0;
    EXPECT_EQ(point->Advise(sink->identity(), &cookie), S_OK);
    EXPECT_NE(cookie, 0u);
    return cookie;
  }
};

TEST_F(ConnectionPointTest, AdvisedSinksGetEventsUntilUnadvised) {
  auto a = make<Sink>();
  auto b = make<Sink>();
  DWORD ca = advise(a.get());
  DWORD cb = advise(b.get());
  EXPECT_NE(ca, cb);
  // The first Bump delivers 1 to both a and b. Once a is unadvised, the second delivers 2 to b
  // alone.
  counter->Bump();
  EXPECT_EQ(point->Unadvise(ca), S_OK);
  counter->Bump();
  EXPECT_EQ(a->seen, (std::vector<LONG>{1}));
  EXPECT_EQ(b->seen, (std::vector<LONG>{1, 2}));
  // A cookie already removed and the cookie 0 both answer CONNECT_E_NOCONNECTION.
  EXPECT_EQ(point->Unadvise(ca), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(point->Unadvise(0), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(point->Unadvise(cb), S_OK);
}

TEST_F(ConnectionPointTest, FindAndDescribe) {
  ComPtr<IConnectionPointContainer> container = counter.as<IConnectionPointContainer>();
  ComPtr<IConnectionPoint> none;
  // The container answers only for the event interface, so asking for IDispatch fails and leaves
  // none empty.
  EXPECT_EQ(container->FindConnectionPoint(IID_IDispatch, none.put()), CONNECT_E_NOCONNECTION);
  EXPECT_FALSE(none);
  IID iid{};
  EXPECT_EQ(point->GetConnectionInterface(&iid), S_OK);
  EXPECT_EQ(iid, DIID_ICounterEvents);
  ComPtr<IConnectionPointContainer> back;
  EXPECT_EQ(point->GetConnectionPointContainer(back.put()), S_OK);
  EXPECT_EQ(back.as<IUnknown>().get(), counter.as<IUnknown>().get());

  ComPtr<IEnumConnectionPoints> points;
  ASSERT_EQ(container->EnumConnectionPoints(points.put()), S_OK);
  IConnectionPoint* got[2] = {};
  ULONG fetched = 0;
  // Asking for two points when only one exists returns S_FALSE with fetched set to 1. The raw
  // pointer comes back with a reference the caller must release by hand.
  EXPECT_EQ(points->Next(2, got, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 1u);
  EXPECT_EQ(got[0], point.get());
  got[0]->Release();
}

TEST_F(ConnectionPointTest, EnumConnectionsListsTheSinks) {
  auto a = make<Sink>();
  DWORD cookie = advise(a.get());
  ComPtr<IEnumConnections> connections;
  ASSERT_EQ(point->EnumConnections(connections.put()), S_OK);
  CONNECTDATA data{};
  // The fetched count may be nullptr when one element is asked for.
  ASSERT_EQ(connections->Next(1, &data, nullptr), S_OK);
  EXPECT_EQ(data.dwCookie, cookie);
  EXPECT_EQ(data.pUnk, a->identity());
  // pUnk arrives with a reference the caller owns.
  data.pUnk->Release();
  EXPECT_EQ(connections->Next(1, &data, nullptr), S_FALSE);
  point->Unadvise(cookie);
}

TEST_F(ConnectionPointTest, SinkWithoutTheEventInterfaceOrDispatchIsRefused) {
  class Plain : public runtime::com::Object<Plain, IResettable> {
   public:
    HRESULT STDMETHODCALLTYPE Reset() override { return S_OK; }
  };
  auto plain = make<Plain>();
  DWORD cookie = 5;
  // Plain answers for neither the event interface nor IDispatch. Advise therefore fails and
  // overwrites the starting cookie 5 with 0.
  EXPECT_EQ(point->Advise(plain->identity(), &cookie), CONNECT_E_CANNOTCONNECT);
  EXPECT_EQ(cookie, 0u);
}

TEST_F(ConnectionPointTest, UnadviseDuringFireIsSafe) {
  auto a = make<Sink>();
  auto b = make<Sink>();
  auto c = make<Sink>();
  DWORD ca = advise(a.get());
  DWORD cb = advise(b.get());
  advise(c.get());
  // a removes itself and b; b must not be called in the same event, c still is.
  a->on_event = [&] {
    point->Unadvise(ca);
    point->Unadvise(cb);
  };
  b.reset();  // only the connection point holds b now; unadvising it destroys it mid-event
  // In this Bump, a and c each see 1 and b sees nothing. The next Bump reaches only c, because a
  // has been unadvised.
  counter->Bump();
  EXPECT_EQ(a->seen, (std::vector<LONG>{1}));
  EXPECT_EQ(c->seen, (std::vector<LONG>{1}));
  counter->Bump();
  EXPECT_EQ(a->seen.size(), 1u);
  EXPECT_EQ(c->seen, (std::vector<LONG>{1, 2}));
}

TEST_F(ConnectionPointTest, NestedFireAndOwnerReleasedDuringFire) {
  auto a = make<Sink>();
  auto b = make<Sink>();
  advise(a.get());
  advise(b.get());
  int depth = 0;
  // depth limits the nesting to one level. The outer Bump gives 1 to a, and a's handler fires 2 to
  // a and b before the outer loop reaches b with 1. That is why b sees 2 before 1.
  a->on_event = [&] {
    if (depth++ == 0) counter->Bump();  // fires again from inside the event
  };
  counter->Bump();
  EXPECT_EQ(a->seen, (std::vector<LONG>{1, 2}));
  EXPECT_EQ(b->seen, (std::vector<LONG>{2, 1}));

  // The last reference to the owner goes while its event runs.
  ComPtr<IConnectionPoint> last_point = std::move(point);
  Counter* raw = counter.get();
  b->on_event = [&] { last_point.reset(); };
  a->on_event = [&] { counter.reset(); };
  // During this Bump, a releases the owner and b releases the connection point. The firing must
  // still finish, leaving both handles empty.
  raw->Bump();
  EXPECT_FALSE(counter);
  EXPECT_FALSE(last_point);
}

}  // namespace
