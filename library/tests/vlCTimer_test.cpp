// Window-less timers: Interval changes, ticks on the virtual clock, the per-thread table of 100
// slots, the event through the connection point, Item and late binding.
#include "library_fixture.h"

#include "platform/testing.h"

#include "runtime/com/dispatch.h"
#include "runtime/com/object.h"
#include "runtime/com/variant.h"

#include <functional>
#include <thread>
#include <vector>

namespace vltest {
namespace {

using runtime::com::ComPtr;
using runtime::com::Variant;

// Receives ThatTime.
class TimerSink final : public runtime::com::Object<TimerSink, __vlCTimer> {
 public:
  // ticks counts ThatTime deliveries. onTick lets a test act inside the event, for example by
  // stopping the timer.
  int ticks = 0;
  std::function<void()> onTick;

  static const runtime::com::DispatchTable<TimerSink>& dispatch_table() {
    using namespace runtime::com;
    // The table is a function-local static built once and shared by every sink. Its one member
    // maps ThatTime's dispid to the handler.
    static const DispatchTable<TimerSink> table{
        Member<TimerSink>{"ThatTime",
                          __vlCTimer::dispidThatTime,
                          MemberKind::Method,
                          {},
                          [](TimerSink& self, Args&, VARIANT&) -> HRESULT {
                            // The count goes up before onTick runs, so a handler that stops the
                            // timer still counts its own tick.
                            ++self.ticks;
                            if (self.onTick) self.onTick();
                            return S_OK;
                          }},
    };
    return table;
  }
};

// An object whose default member (DISPID_VALUE) answers a number.
class Valued final : public runtime::com::Object<Valued, IDispatch> {
 public:
  static const runtime::com::DispatchTable<Valued>& dispatch_table() {
    using namespace runtime::com;
    static const DispatchTable<Valued> table{
        Member<Valued>{"Value",
                       DISPID_VALUE,
                       MemberKind::PropertyGet,
                       {},
                       [](Valued&, Args&, VARIANT& result) -> HRESULT {
                         // A Let of this object into Item is expected to store this 42.
                         result.vt = VT_I4;
                         result.lVal = 42;
                         return S_OK;
                       }},
    };
    return table;
  }
};

// An object without a default member.
class Plain final : public runtime::com::Object<Plain, IDispatch> {
 public:
  static const runtime::com::DispatchTable<Plain>& dispatch_table() {
    // The table is empty, so there is no DISPID_VALUE member, and a Let with this object must be
    // refused.
    static const runtime::com::DispatchTable<Plain> table(std::initializer_list<runtime::com::Member<Plain>>{});
    return table;
  }
};

class VlCTimer : public RegisteredLibrary {
 protected:
  void SetUp() override {
    RegisteredLibrary::SetUp();
    // If the base registration failed fatally, the virtual clock is left alone.
    if (HasFatalFailure()) return;
    // The virtual clock makes timer firing depend only on Tick, not on real time.
    ptest_use_virtual_clock(TRUE);
    // Tick(0) pumps without advancing the clock, which drains start-up messages so later dispatch
    // counts start at zero.
    Tick(0);  // nothing left over from start-up
  }

  ComPtr<vlCTimer> NewTimer() { return Create<vlCTimer>(CLSID_vlCTimer); }

  // Connects a new sink to the timer's events.
  ComPtr<TimerSink> Connect(const ComPtr<vlCTimer>& timer) {
    auto sink = runtime::com::make<TimerSink>();
    ComPtr<IConnectionPointContainer> container = timer.as<IConnectionPointContainer>();
    EXPECT_TRUE(container);
    ComPtr<IConnectionPoint> point;
    EXPECT_EQ(container->FindConnectionPoint(IID___vlCTimer, point.put()), S_OK);
    DWORD cookie = 0;
    // The cookie is discarded, so the sink is never unadvised and stays connected for the timer's
    // whole life.
    EXPECT_EQ(point->Advise(sink->identity(), &cookie), S_OK);
    return sink;
  }

  // Moves the virtual clock and dispatches what fell due; returns the messages dispatched.
  static int Tick(DWORD ms) {
    ptest_advance_clock(ms);
    // The return value is the number of messages dispatched, which the tests read as timer
    // firings. With a 250 ms interval, Tick(249) returns 0 and Tick(1) returns 1.
    return ptest_pump_messages();
  }

  static LONG IntervalOf(const ComPtr<vlCTimer>& timer) {
    // The -1 start value shows up if get_Interval failed to write.
    LONG interval = -1;
    EXPECT_EQ(timer->get_Interval(&interval), S_OK);
    return interval;
  }
};

TEST_F(VlCTimer, StoppedAtCreationWithAnEmptyItem) {
  auto timer = NewTimer();
  ASSERT_TRUE(timer);
  auto sink = Connect(timer);
  EXPECT_EQ(IntervalOf(timer), 0);
  Variant item;
  EXPECT_EQ(timer->get_Item(item.put()), S_OK);
  EXPECT_TRUE(item.is_empty());
  // Ten seconds of virtual time pass with nothing dispatched, so a new timer is stopped.
  EXPECT_EQ(Tick(10000), 0);
  EXPECT_EQ(sink->ticks, 0);
}

TEST_F(VlCTimer, TicksEveryIntervalWhileRunning) {
  auto timer = NewTimer();
  auto sink = Connect(timer);
  ASSERT_EQ(timer->put_Interval(250), S_OK);
  EXPECT_EQ(IntervalOf(timer), 250);
  EXPECT_EQ(Tick(249), 0);
  EXPECT_EQ(Tick(1), 1);
  EXPECT_EQ(sink->ticks, 1);
  // Two more full periods bring the count to 3.
  Tick(250);
  Tick(250);
  EXPECT_EQ(sink->ticks, 3);
  // Running timers are stopped at the end of each test, so none keeps firing on the shared clock
  // in later tests.
  ASSERT_EQ(timer->put_Interval(0), S_OK);
}

TEST_F(VlCTimer, SettingTheSameIntervalTwiceMakesOneSystemTimer) {
  auto timer = NewTimer();
  auto sink = Connect(timer);
  ASSERT_EQ(timer->put_Interval(250), S_OK);
  Tick(100);
  // Setting the same interval again keeps the first period: 100 + 150 = 250 ms brings the first
  // tick.
  ASSERT_EQ(timer->put_Interval(250), S_OK);
  // Not restarted either: the first period ends at 250.
  EXPECT_EQ(Tick(150), 1);
  EXPECT_EQ(sink->ticks, 1);
  EXPECT_EQ(Tick(250), 1);
  EXPECT_EQ(sink->ticks, 2);
  ASSERT_EQ(timer->put_Interval(0), S_OK);
}

TEST_F(VlCTimer, ChangingTheIntervalReplacesTheSystemTimer) {
  auto timer = NewTimer();
  auto sink = Connect(timer);
  ASSERT_EQ(timer->put_Interval(250), S_OK);
  Tick(100);
  // The new 500 ms period counts from the 100 ms mark: 150 + 349 = 499 ms gives no tick, and one
  // more millisecond gives the tick.
  ASSERT_EQ(timer->put_Interval(500), S_OK);
  EXPECT_EQ(IntervalOf(timer), 500);
  EXPECT_EQ(Tick(150), 0);  // the old timer would have ticked here
  EXPECT_EQ(Tick(349), 0);
  EXPECT_EQ(Tick(1), 1);
  EXPECT_EQ(Tick(500), 1);
  EXPECT_EQ(sink->ticks, 2);
  ASSERT_EQ(timer->put_Interval(0), S_OK);
}

TEST_F(VlCTimer, ZeroOrLessStopsARunningTimerAndDoesNothingToAStoppedOne) {
  struct Case {
    LONG start;  // 0: the timer is not started
    LONG stop;
  };
  // These are a stopped timer given 0 or -5, and a running 250 ms timer given 0 or -5. Every case
  // must end with Interval 0 and no tick in 1000 ms.
  const Case cases[] = {{0, 0}, {0, -5}, {250, 0}, {250, -5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " then " + std::to_string(c.stop));
    auto timer = NewTimer();
    auto sink = Connect(timer);
    if (c.start) { ASSERT_EQ(timer->put_Interval(c.start), S_OK); }
    EXPECT_EQ(timer->put_Interval(c.stop), S_OK);
    EXPECT_EQ(IntervalOf(timer), 0);
    EXPECT_EQ(Tick(1000), 0);
    EXPECT_EQ(sink->ticks, 0);
  }
}

TEST_F(VlCTimer, HandlerThatStopsTheTimerGetsOneTick) {
  auto timer = NewTimer();
  auto sink = Connect(timer);
  // The handler stops the timer from inside ThatTime, so only the first of the periods that follow
  // delivers an event.
  sink->onTick = [&] { EXPECT_EQ(timer->put_Interval(0), S_OK); };
  ASSERT_EQ(timer->put_Interval(25), S_OK);
  Tick(25);
  Tick(25);
  Tick(1000);
  EXPECT_EQ(sink->ticks, 1);
  EXPECT_EQ(IntervalOf(timer), 0);
}

// The table's reference is the last one while the event runs: the timer must survive its own
// handler stopping it.
TEST_F(VlCTimer, TimerWithoutClientReferenceSurvivesBeingStoppedInItsOwnEvent) {
  auto timer = NewTimer();
  auto sink = Connect(timer);
  // The raw pointer allows calls after the test's reference is dropped; only the timer's slot then
  // keeps it alive.
  vlCTimer* raw = timer.get();
  int after = 0;
  sink->onTick = [&] {
    EXPECT_EQ(raw->put_Interval(0), S_OK);
    LONG interval = -1;
    EXPECT_EQ(raw->get_Interval(&interval), S_OK);  // still alive here
    EXPECT_EQ(interval, 0);
    ++after;
  };
  ASSERT_EQ(timer->put_Interval(50), S_OK);
  // The test's reference goes before the first tick, so during the event the slot holds the last
  // reference.
  timer.reset();
  Tick(50);
  Tick(1000);
  EXPECT_EQ(sink->ticks, 1);
  EXPECT_EQ(after, 1);
}

TEST_F(VlCTimer, DroppedReferenceKeepsTickingInItsSlot) {
  auto timer = NewTimer();
  auto sink = Connect(timer);
  ASSERT_EQ(timer->put_Interval(100), S_OK);
  // Only its slot holds it now; the test stops it through this at the end, so that no timer
  // ticks on into the next test.
  vlCTimer* const dropped = timer.get();
  // Two 100 ms periods then still deliver two ticks.
  timer.reset();
  Tick(100);
  Tick(100);
  EXPECT_EQ(sink->ticks, 2);
  // It still holds its slot: only 99 more timers fit.
  std::vector<ComPtr<vlCTimer>> others;
  // The dropped timer plus these 99 fill all 100 slots, so the next start is refused.
  for (int i = 0; i < 99; ++i) {
    others.push_back(NewTimer());
    ASSERT_EQ(others.back()->put_Interval(100000), S_OK) << i;
  }
  auto refused = NewTimer();
  EXPECT_EQ(refused->put_Interval(100000), ObjectError(13651));
  // Return values are ignored in cleanup; the point is only to free the slots.
  for (auto& other : others) other->put_Interval(0);
  EXPECT_EQ(dropped->put_Interval(0), S_OK);
}

TEST_F(VlCTimer, TheHundredAndFirstTimerRaises13651AndLeaksNoSystemTimer) {
  std::vector<ComPtr<vlCTimer>> running;
  // The 100000 ms interval fills every slot without any timer firing during the test.
  for (int i = 0; i < 100; ++i) {
    running.push_back(NewTimer());
    ASSERT_EQ(running.back()->put_Interval(100000), S_OK) << i;
  }
  auto extra = NewTimer();
  auto sink = Connect(extra);
  HRESULT hr = extra->put_Interval(20);
  EXPECT_EQ(hr, ObjectError(13651));
  runtime::Error error = ErrorOf(hr);
  EXPECT_EQ(error.number(), ObjectError(13651));
  // The source and description are checked exactly as the library reports them.
  EXPECT_EQ(error.source(), "vlcore.WindowProc");
  EXPECT_EQ(error.description(), "No more than 10 timers allowed per class");
  // A refused start leaves the timer stopped.
  EXPECT_EQ(IntervalOf(extra), 0);
  // A system timer left behind would be dispatched here, ticking for nobody.
  EXPECT_EQ(Tick(20), 0);
  EXPECT_EQ(Tick(200), 0);

  // Once a slot is free, the same timer starts.
  ASSERT_EQ(running[50]->put_Interval(0), S_OK);
  ASSERT_EQ(extra->put_Interval(20), S_OK);
  EXPECT_EQ(Tick(20), 1);
  EXPECT_EQ(sink->ticks, 1);
  extra->put_Interval(0);
  for (auto& timer : running) timer->put_Interval(0);
}

TEST_F(VlCTimer, StoppedSlotsAreReusedAndTheScanReachesTheHighWaterMark) {
  std::vector<ComPtr<vlCTimer>> timers;
  std::vector<ComPtr<TimerSink>> sinks;
  for (int i = 0; i < 5; ++i) {
    timers.push_back(NewTimer());
    sinks.push_back(Connect(timers.back()));
    ASSERT_EQ(timers.back()->put_Interval(100), S_OK);
  }
  // Indexes 1 to 3 are stopped; indexes 0 and 4 keep running.
  for (int i = 1; i < 4; ++i) ASSERT_EQ(timers[i]->put_Interval(0), S_OK);
  // Slots 2 to 4 are free again; slot 5 still ticks with slot 1.
  Tick(100);
  EXPECT_EQ(sinks[0]->ticks, 1);
  EXPECT_EQ(sinks[4]->ticks, 1);
  EXPECT_EQ(sinks[2]->ticks, 0);

  // The table still has 100 slots: 98 more timers fit, the next is refused.
  std::vector<ComPtr<vlCTimer>> more;
  std::vector<ComPtr<TimerSink>> moreSinks;
  // With 2 slots still in use, 100 - 2 = 98 starts succeed, filling the freed slots and those
  // above the highest one used.
  for (int i = 0; i < 98; ++i) {
    more.push_back(NewTimer());
    moreSinks.push_back(Connect(more.back()));
    ASSERT_EQ(more.back()->put_Interval(100), S_OK) << i;
  }
  auto refused = NewTimer();
  EXPECT_EQ(refused->put_Interval(100), ObjectError(13651));
  Tick(100);
  EXPECT_EQ(sinks[0]->ticks, 2);
  EXPECT_EQ(sinks[4]->ticks, 2);
  // Each of the 98 new timers ticks once in the same 100 ms, wherever its slot lies.
  for (auto& sink : moreSinks) EXPECT_EQ(sink->ticks, 1);
  for (auto& timer : more) timer->put_Interval(0);
  for (auto& timer : timers) timer->put_Interval(0);
}

TEST_F(VlCTimer, EachThreadHasItsOwnTable) {
  std::vector<ComPtr<vlCTimer>> running;
  // The main thread's table is full before the second thread starts.
  for (int i = 0; i < 100; ++i) {
    running.push_back(NewTimer());
    ASSERT_EQ(running.back()->put_Interval(100000), S_OK) << i;
  }
  HRESULT started = E_FAIL;
  int ticks = -1;
  std::thread other([&] {
    // The new thread needs its own COM initialisation, and it returns early if that fails, leaving
    // started and ticks at their failing values.
    if (FAILED(CoInitialize(nullptr))) return;
    {
      ComPtr<vlCTimer> timer;
      if (SUCCEEDED(CoCreateInstance(CLSID_vlCTimer, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(timer.put())))) {
        // Tick pumps only this thread's messages, so the tick must come from the new thread's own
        // table.
        auto sink = Connect(timer);
        started = timer->put_Interval(50);
        // If no message was dispatched, ticks is set to 0 so that the expectation of 1 fails.
        ticks = Tick(50) > 0 ? sink->ticks : 0;
        timer->put_Interval(0);
      }
    }
    CoUninitialize();
  });
  // The thread is joined before its results are read, since they are written on the other thread.
  other.join();
  EXPECT_EQ(started, S_OK);
  EXPECT_EQ(ticks, 1);
  for (auto& timer : running) timer->put_Interval(0);
}

TEST_F(VlCTimer, PulseTimerRaisesThatTimeOnce) {
  auto timer = NewTimer();
  auto first = Connect(timer);
  auto second = Connect(timer);
  // PulseTimer raises ThatTime at once for every connected sink without starting the timer.
  EXPECT_EQ(timer->PulseTimer(), S_OK);
  EXPECT_EQ(first->ticks, 1);
  EXPECT_EQ(second->ticks, 1);
  EXPECT_EQ(IntervalOf(timer), 0);
}

TEST_F(VlCTimer, ItemHoldsAValueOrAnObject) {
  auto timer = NewTimer();
  Variant text("hello");
  ASSERT_EQ(timer->put_Item(text), S_OK);
  Variant item;
  ASSERT_EQ(timer->get_Item(item.put()), S_OK);
  EXPECT_EQ(item.to_string(), "hello");

  // Set stores the object itself; Let stores its default value.
  auto valued = runtime::com::make<Valued>();
  Variant object(static_cast<IDispatch*>(valued.get()));
  // putref_Item (a Set) stores the object pointer itself.
  ASSERT_EQ(timer->putref_Item(object), S_OK);
  ASSERT_EQ(timer->get_Item(item.put()), S_OK);
  ASSERT_EQ(item.vt, VT_DISPATCH);
  EXPECT_EQ(item.pdispVal, static_cast<IDispatch*>(valued.get()));
  // put_Item (a Let) with the same object stores its default value, 42.
  ASSERT_EQ(timer->put_Item(object), S_OK);
  ASSERT_EQ(timer->get_Item(item.put()), S_OK);
  EXPECT_EQ(item.vt, VT_I4);
  EXPECT_EQ(item.to_long(), 42);

  struct Refusal {
    const char* title;
    Variant value;
    bool byReference;
    LONG number;
  };
  auto plain = runtime::com::make<Plain>();
  // Each refusal's error number is compared unchanged with ErrorOf(hr).number(), not offset by the
  // object-error base.
  const Refusal refusals[] = {
      {"Set with a number", Variant(LONG{5}), true, 424},
      {"Let with an object without a default member", Variant(static_cast<IDispatch*>(plain.get())), false, 438},
      {"Let with Nothing", Variant(static_cast<IDispatch*>(nullptr)), false, 91},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.title);
    HRESULT hr = r.byReference ? timer->putref_Item(r.value) : timer->put_Item(r.value);
    EXPECT_TRUE(FAILED(hr));
    EXPECT_EQ(ErrorOf(hr).number(), r.number);
    ASSERT_EQ(timer->get_Item(item.put()), S_OK);
    // A refused assignment must keep the 42 stored by the earlier Let.
    EXPECT_EQ(item.to_long(), 42);  // unchanged
  }
}

TEST_F(VlCTimer, LateBoundMembersWorkByName) {
  auto timer = NewTimer();
  auto sink = Connect(timer);
  ComPtr<IDispatch> dispatch = timer.as<IDispatch>();
  ASSERT_TRUE(dispatch);
  auto id = [&](const char* name) {
    LPOLESTR text = const_cast<LPOLESTR>(name);
    DISPID dispid = DISPID_UNKNOWN;
    EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, &text, 1, LOCALE_USER_DEFAULT, &dispid), S_OK);
    return dispid;
  };
  DISPID put = DISPID_PROPERTYPUT;
  Variant value(LONG{40});
  // A property put needs the named argument DISPID_PROPERTYPUT; the value is 40 ms.
  DISPPARAMS putParams{&value, &put, 1, 1};
  ASSERT_EQ(dispatch->Invoke(id("Interval"), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &putParams, nullptr,
                             nullptr, nullptr),
            S_OK);
  Variant interval;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  ASSERT_EQ(dispatch->Invoke(id("Interval"), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, interval.put(),
                             nullptr, nullptr),
            S_OK);
  EXPECT_EQ(interval.to_long(), 40);
  // One full 40 ms period gives one tick.
  Tick(40);
  EXPECT_EQ(sink->ticks, 1);
  // Calling PulseTimer late-bound adds a second tick without waiting.
  ASSERT_EQ(dispatch->Invoke(id("PulseTimer"), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, nullptr, nullptr,
                             nullptr),
            S_OK);
  EXPECT_EQ(sink->ticks, 2);
  ASSERT_EQ(timer->put_Interval(0), S_OK);
}

TEST_F(VlCTimer, RunningTimersKeepTheLibraryLoaded) {
  auto timer = NewTimer();
  auto sink = Connect(timer);
  ASSERT_EQ(timer->put_Interval(30), S_OK);
  vlCTimer* const dropped = timer.get();  // stopped at the end, as above
  timer.reset();
  // With the test's reference gone, the running timer's slot must still keep the library from
  // being unloaded.
  CoFreeUnusedLibraries();
  EXPECT_EQ(ptest_com_is_server_loaded(LibraryPath().c_str()), 1);
  Tick(30);
  EXPECT_EQ(sink->ticks, 1);
  EXPECT_EQ(dropped->put_Interval(0), S_OK);
}

}  // namespace
}  // namespace vltest
