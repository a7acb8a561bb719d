// Flat scroll bars by class identifier: the properties over the window's own bars (Max with the
// page, LargeChange keeping Max), the scroll requests and the Scroll and Change events they
// raise, a dragged thumb, the child scroll-bar control left alone, each look, the frame
// refreshed without re-parenting, and letting go of the window.
#include "library_fixture.h"

#include "platform/testing.h"

#include "runtime/com/dispatch.h"
#include "runtime/com/object.h"
#include "runtime/com/variant.h"
#include "runtime/forms/late_bound.h"

#include "commctrl.h"

#include <functional>
#include <string>
#include <vector>

namespace vltest {
namespace {

using runtime::com::ComPtr;
using runtime::com::Variant;

// A recorded event. The defaulted operator== and the operator<< below let whole vectors of events
// be compared and printed by EXPECT_EQ.
struct Event {
  std::string name;
  LONG bar;
  LONG value;  // the bar's Value when the event came
  bool operator==(const Event&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Event& e) { return out << e.name << "(" << e.bar << ")=" << e.value; }

// The event sink. Its dispatch table routes the Scroll and Change dispids to Record, and each of
// those events takes one VARIANT argument.
class ScrollSink final : public runtime::com::Object<ScrollSink, __vlScrollBars> {
 public:
  std::vector<Event> events;
  // A raw pointer to the object under test, read during each event.
  // AReleasedObjectLetsGoOfTheWindow clears it before dropping m_cBars, so that Record never calls
  // through a released object.
  _vlScrollBars* source = nullptr;

  static const runtime::com::DispatchTable<ScrollSink>& dispatch_table() {
    using namespace runtime::com;
    static const DispatchTable<ScrollSink> table{
        Member<ScrollSink>{"Scroll",
                           __vlScrollBars::dispidScroll,
                           MemberKind::Method,
                           {VT_VARIANT},
                           [](ScrollSink& self, Args& args, VARIANT&) { return self.Record("Scroll", args); }},
        Member<ScrollSink>{"Change",
                           __vlScrollBars::dispidChange,
                           MemberKind::Method,
                           {VT_VARIANT},
                           [](ScrollSink& self, Args& args, VARIANT&) { return self.Record("Change", args); }},
    };
    return table;
  }

 private:
  // Records the event name, the bar index and the Value the object reports while the event is
  // being raised. A bar argument not passed by reference is recorded as index -1. Value stays -1
  // when no source is set.
  HRESULT Record(const char* name, runtime::com::Args& args) {
    const VARIANT& bar = args[0];
    EXPECT_EQ(bar.vt, VT_I4 | VT_BYREF);  // eBar comes by reference
    const LONG index = bar.vt == (VT_I4 | VT_BYREF) ? *bar.plVal : -1;
    LONG value = -1;
    if (source) source->get_Value(index, &value);
    events.push_back({name, index, value});
    return S_OK;
  }
};

// Counts WM_NCCALCSIZE messages with wParam TRUE, the kind sent when a window's frame is
// recalculated. CreateRefreshesTheFrameWithoutMakingAnOwnedWindowAChild reads this count.
thread_local int t_frameRecalcs = 0;

LRESULT CALLBACK BarsWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCALCSIZE && wParam) ++t_frameRecalcs;
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

constexpr const char* kClass = "vlScrollBarsTestWindow";

// Moves the mouse through a list of steps while the scroll bar's tracking loop waits.
thread_local std::vector<std::function<void()>>* t_idleSteps = nullptr;
thread_local size_t t_nextStep = 0;
// Installed as the modal idle procedure during a thumb drag. Each call runs the next pending step
// once, and once the list is used up further calls do nothing.
void RunIdleStep(HWND, UINT, void*) {
  if (t_idleSteps && t_nextStep < t_idleSteps->size()) (*t_idleSteps)[t_nextStep++]();
}

class vlScrollBarsTest : public RegisteredLibrary {
 protected:
  // The sink's source is set before Advise, so any event raised after connecting can already read
  // Value.
  void SetUp() override {
    RegisteredLibrary::SetUp();
    if (HasFatalFailure()) return;
    WNDCLASSA wc{};
    wc.lpfnWndProc = BarsWindowProc;
    wc.lpszClassName = kClass;
    // The result is ignored. TearDown unregisters the class, so the next test can register it
    // again.
    RegisterClassA(&wc);
    // The window is created with both standard scroll bars visible.
    m_hWnd = CreateWindowExA(0, kClass, "bars", WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL | WS_VISIBLE, 100, 100,
                             300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(m_hWnd);
    m_cBars = Create<_vlScrollBars>(CLSID_vlScrollBars);
    ASSERT_TRUE(m_cBars);
    m_cSink = runtime::com::make<ScrollSink>();
    m_cSink->source = m_cBars.get();
    ComPtr<IConnectionPointContainer> container = m_cBars.as<IConnectionPointContainer>();
    ASSERT_TRUE(container);
    ASSERT_EQ(container->FindConnectionPoint(IID___vlScrollBars, m_cPoint.put()), S_OK);
    ASSERT_EQ(m_cPoint->Advise(m_cSink->identity(), &m_dwCookie), S_OK);
  }
  // The idle procedure and step pointer are cleared first, so no later modal loop can reach a step
  // vector that has been destroyed. The sink is unadvised before the object is released. The
  // window is destroyed before its class is unregistered, because unregistering fails while
  // windows of the class still exist.
  void TearDown() override {
    ptest_set_modal_idle_proc(nullptr, nullptr);
    t_idleSteps = nullptr;
    if (m_cPoint) m_cPoint->Unadvise(m_dwCookie);
    m_cPoint = nullptr;
    m_cBars = nullptr;
    if (m_hWnd) DestroyWindow(m_hWnd);
    UnregisterClassA(kClass, nullptr);
    RegisteredLibrary::TearDown();
  }

  // Binds the bars and gives the vertical one Max 100 with a page of 10.
  void Bind() {
    // Create takes the window handle as a LONG, which is why LongOf is needed.
    ASSERT_EQ(m_cBars->Create(LongOf(m_hWnd)), S_OK);
    ASSERT_EQ(m_cBars->put_LargeChange(efsVertical, 10), S_OK);
    ASSERT_EQ(m_cBars->put_Max(efsVertical, 100), S_OK);
    // Binding can itself raise events, so the list is emptied and each test sees only the events
    // its own steps raise.
    m_cSink->events.clear();
  }
  static LONG LongOf(HWND h) { return static_cast<LONG>(reinterpret_cast<LONG_PTR>(h)); }

  // Calls any indexed getter through a member pointer. The -99 start value makes a getter that
  // writes nothing visible in the comparison.
  LONG Get(HRESULT (STDMETHODCALLTYPE _vlScrollBars::*get)(LONG, LONG*), LONG bar) {
    LONG value = -99;
    EXPECT_EQ((m_cBars.get()->*get)(bar, &value), S_OK);
    return value;
  }
  SCROLLINFO Info(int bar) {
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    EXPECT_TRUE(GetScrollInfo(m_hWnd, bar, &si));
    return si;
  }
  // The high word of wParam carries position 0. A zero lParam targets the window's own bar, while
  // a control's handle targets that control.
  void Request(UINT msg, int request, LPARAM lParam = 0) { SendMessageA(m_hWnd, msg, MAKEWPARAM(request, 0), lParam); }
  std::vector<Event>& Events() { return m_cSink->events; }

  HWND m_hWnd{};
  ComPtr<_vlScrollBars> m_cBars;
  ComPtr<ScrollSink> m_cSink;
  ComPtr<IConnectionPoint> m_cPoint;
  DWORD m_dwCookie = 0;
};

// Before Create, both bars report SmallChange 1, disabled and hidden.
TEST_F(vlScrollBarsTest, StartsWithTheDocumentedState) {
  LONG value = -1;
  EXPECT_EQ(m_cBars->get_Orientation(&value), S_OK);
  EXPECT_EQ(value, efsoBoth);
  EXPECT_EQ(m_cBars->get_Style(&value), S_OK);
  EXPECT_EQ(value, efsRegular);
  for (LONG bar : {efsHorizontal, efsVertical}) {
    EXPECT_EQ(Get(&_vlScrollBars::get_SmallChange, bar), 1);
    VARIANT_BOOL flag = VARIANT_TRUE;
    EXPECT_EQ(m_cBars->get_Enabled(bar, &flag), S_OK);
    EXPECT_EQ(flag, VARIANT_FALSE);
    EXPECT_EQ(m_cBars->get_Visible(bar, &flag), S_OK);
    EXPECT_EQ(flag, VARIANT_FALSE);
  }
  ASSERT_EQ(m_cBars->Create(LongOf(m_hWnd)), S_OK);
  VARIANT_BOOL flat = VARIANT_FALSE;
  EXPECT_EQ(m_cBars->get_CanBeFlat(&flat), S_OK);
  EXPECT_EQ(flat, VARIANT_TRUE);
  VARIANT_BOOL enabled = VARIANT_TRUE;
  EXPECT_EQ(m_cBars->get_Enabled(efsVertical, &enabled), S_OK);
  EXPECT_EQ(enabled, VARIANT_FALSE);  // until first set, whatever the bar shows
  // Bar indexes other than the two bars, here 2 and -1, fail with error number 9 on both reads and
  // writes.
  EXPECT_EQ(ErrorOf(m_cBars->get_Value(2, &value)).number(), 9);
  EXPECT_EQ(ErrorOf(m_cBars->put_SmallChange(-1, 3)).number(), 9);
}

TEST_F(vlScrollBarsTest, MaxAndLargeChangeWorkThroughThePage) {
  Bind();
  // The window bar's nMax is Max plus the page: 100 + 10 = 110. After LargeChange 25 it becomes
  // 100 + 25 = 125, while Max still reads 100.
  EXPECT_EQ(Info(SB_VERT).nMax, 110);  // Max 100 with a page of 10
  EXPECT_EQ(Get(&_vlScrollBars::get_Max, efsVertical), 100);
  ASSERT_EQ(m_cBars->put_LargeChange(efsVertical, 25), S_OK);
  EXPECT_EQ(Info(SB_VERT).nMax, 125);
  EXPECT_EQ(Info(SB_VERT).nPage, 25u);
  EXPECT_EQ(Get(&_vlScrollBars::get_Max, efsVertical), 100);
  // Changing Min leaves both Max and LargeChange as they were.
  ASSERT_EQ(m_cBars->put_Min(efsVertical, 5), S_OK);
  EXPECT_EQ(Get(&_vlScrollBars::get_Min, efsVertical), 5);
  EXPECT_EQ(Get(&_vlScrollBars::get_Max, efsVertical), 100);
  EXPECT_EQ(Get(&_vlScrollBars::get_LargeChange, efsVertical), 25);
}

TEST_F(vlScrollBarsTest, ANewValueRaisesChangeOnceAndTheSameValueNothing) {
  Bind();
  ASSERT_EQ(m_cBars->put_Value(efsVertical, 40), S_OK);
  EXPECT_EQ(Get(&_vlScrollBars::get_Value, efsVertical), 40);
  EXPECT_EQ(Events(), (std::vector<Event>{{"Change", efsVertical, 40}}));
  Events().clear();
  ASSERT_EQ(m_cBars->put_Value(efsVertical, 40), S_OK);
  EXPECT_TRUE(Events().empty());
}

TEST_F(vlScrollBarsTest, ScrollRequestsMoveTheValueAndRaiseTheirEvents) {
  Bind();
  ASSERT_EQ(m_cBars->put_SmallChange(efsVertical, 3), S_OK);
  // SmallChange is 3 and LargeChange 10 over the range 0 to 100. A step past either end is
  // clamped, so 99 + 3 gives 100 and 5 - 10 gives 0. A request that leaves the value unchanged
  // raises nothing.
  struct Case {
    const char* name;
    int request;
    LONG before;
    LONG after;
    std::vector<Event> events;
  };
  const Case cases[] = {
      {"line down", SB_LINEDOWN, 0, 3, {{"Change", 1, 3}}},
      {"line up at Min", SB_LINEUP, 0, 0, {}},
      {"line up", SB_LINEUP, 10, 7, {{"Change", 1, 7}}},
      {"line down stops at Max", SB_LINEDOWN, 99, 100, {{"Change", 1, 100}}},
      {"page down", SB_PAGEDOWN, 20, 30, {{"Change", 1, 30}}},
      {"page up", SB_PAGEUP, 5, 0, {{"Change", 1, 0}}},
      {"top", SB_TOP, 50, 0, {{"Change", 1, 0}}},
      {"bottom", SB_BOTTOM, 50, 100, {{"Change", 1, 100}}},
      {"thumb position", SB_THUMBPOSITION, 50, 50, {}},
      {"end scroll after a reported move", SB_ENDSCROLL, 50, 50, {}},
  };
  for (const Case& c : cases) {
    // put_Value itself raises Change, so the list is cleared after it and only the request's
    // events are compared.
    ASSERT_EQ(m_cBars->put_Value(efsVertical, c.before), S_OK);
    Events().clear();
    Request(WM_VSCROLL, c.request);
    EXPECT_EQ(Get(&_vlScrollBars::get_Value, efsVertical), c.after) << c.name;
    EXPECT_EQ(Events(), c.events) << c.name;
  }
}

TEST_F(vlScrollBarsTest, AValueMovedBehindTheObjectIsReportedByTheNextRequest) {
  Bind();
  // SetScrollPos moves the bar without the object being told.
  SetScrollPos(m_hWnd, SB_VERT, 30, TRUE);
  // wParam carries position 0, so the 30 reported must come from the bar itself.
  Request(WM_VSCROLL, SB_THUMBTRACK);  // the track position is the value: reported as Scroll
  EXPECT_EQ(Events(), (std::vector<Event>{{"Scroll", 1, 30}}));
  Events().clear();
  SetScrollPos(m_hWnd, SB_VERT, 35, TRUE);
  Request(WM_VSCROLL, SB_ENDSCROLL);
  EXPECT_EQ(Events(), (std::vector<Event>{{"Change", 1, 35}}));
}

// Drags the vertical thumb from the top to the bottom of the bar. Every position reached during
// the drag must raise Change, and none may raise Scroll.
TEST_F(vlScrollBarsTest, DraggingTheThumbRaisesOneChangePerPositionAndNoScroll) {
  Bind();
  RECT client;
  GetClientRect(m_hWnd, &client);
  // The bar lies just right of the client area, so x = client.right + 5 falls inside it. With
  // Value 0 the thumb sits right under the top arrow, which puts the grab point at arrow + 3 on
  // the thumb.
  const int arrow = GetSystemMetrics(SM_CXVSCROLL);
  auto screen = [&](int x, int y) {
    POINT p{x, y};
    ClientToScreen(m_hWnd, &p);
    return p;
  };
  const POINT grab = screen(client.right + 5, arrow + 3);
  const POINT middle = screen(client.right + 5, client.bottom / 2);
  const POINT end = screen(client.right + 5, client.bottom - 1);
  // Each step runs while the bar's tracking loop is idle: first a move to the middle, then a move
  // to the bottom, then the button is released, which ends the loop.
  std::vector<std::function<void()>> steps{
      [&] { ptest_inject_mouse_move(middle.x, middle.y); },
      [&] { ptest_inject_mouse_move(end.x, end.y); },
      [&] { ptest_inject_mouse_button(PTEST_BUTTON_LEFT, FALSE, end.x, end.y); },
  };
  t_idleSteps = &steps;
  t_nextStep = 0;
  ptest_set_modal_idle_proc(RunIdleStep, nullptr);
  ptest_inject_mouse_button(PTEST_BUTTON_LEFT, TRUE, grab.x, grab.y);
  // The pump returns after the button release ends tracking. The idle procedure is then removed,
  // so later modal loops run no steps.
  ptest_pump_messages();
  ptest_set_modal_idle_proc(nullptr, nullptr);
  ASSERT_EQ(Events().size(), 2u);
  EXPECT_EQ(Events()[0].name, "Change");
  // The middle of a bar with range 0 to 100 should land roughly halfway. The bounds 30 and 70
  // allow for the arrows and the thumb size.
  EXPECT_GT(Events()[0].value, 30);
  EXPECT_LT(Events()[0].value, 70);
  EXPECT_EQ(Events()[1].name, "Change");
  EXPECT_EQ(Events()[1].value, Get(&_vlScrollBars::get_Value, efsVertical));
}

TEST_F(vlScrollBarsTest, AScrollBarControlAmongTheChildrenIsLeftAlone) {
  Bind();
  HWND child = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 10, 10, 16, 100, m_hWnd, nullptr,
                               nullptr, nullptr);
  ASSERT_TRUE(child);
  ASSERT_EQ(m_cBars->put_Value(efsVertical, 20), S_OK);
  Events().clear();
  // Messages from a SCROLLBAR child arrive with the control's handle in lParam. Both bars' values
  // must stay as they were (20 and 0) and no event may be raised.
  for (int request : {SB_LINEDOWN, SB_PAGEDOWN, SB_TOP, SB_BOTTOM})
    Request(WM_VSCROLL, request, reinterpret_cast<LPARAM>(child));
  Request(WM_HSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(child));
  EXPECT_EQ(Get(&_vlScrollBars::get_Value, efsVertical), 20);
  EXPECT_EQ(Get(&_vlScrollBars::get_Value, efsHorizontal), 0);
  EXPECT_TRUE(Events().empty());
  DestroyWindow(child);
}

TEST_F(vlScrollBarsTest, EachStyleGoesToTheBarsTheOrientationShows) {
  // A style set before Create is stored and then applied to both bars by Create.
  ASSERT_EQ(m_cBars->put_Style(efsFlat), S_OK);  // before Create: applied by it
  ASSERT_EQ(m_cBars->Create(LongOf(m_hWnd)), S_OK);
  int mode = -1;
  ASSERT_TRUE(FlatSB_GetScrollProp(m_hWnd, WSB_PROP_VSTYLE, &mode));
  EXPECT_EQ(mode, FSB_FLAT_MODE);
  ASSERT_TRUE(FlatSB_GetScrollProp(m_hWnd, WSB_PROP_HSTYLE, &mode));
  EXPECT_EQ(mode, FSB_FLAT_MODE);
  // Orientation vertical removes WS_HSCROLL and keeps WS_VSCROLL.
  ASSERT_EQ(m_cBars->put_Orientation(efsoVertical), S_OK);
  EXPECT_FALSE(GetWindowLongA(m_hWnd, GWL_STYLE) & WS_HSCROLL);
  EXPECT_TRUE(GetWindowLongA(m_hWnd, GWL_STYLE) & WS_VSCROLL);
  struct Case {
    LONG style;
    int mode;
  };
  // Each later style reaches only the vertical bar, which is the one still shown.
  for (const Case& c :
       {Case{efsEncarta, FSB_ENCARTA_MODE}, Case{efsRegular, FSB_REGULAR_MODE}, Case{efsFlat, FSB_FLAT_MODE}}) {
    ASSERT_EQ(m_cBars->put_Style(c.style), S_OK);
    LONG style = -1;
    EXPECT_EQ(m_cBars->get_Style(&style), S_OK);
    EXPECT_EQ(style, c.style);
    ASSERT_TRUE(FlatSB_GetScrollProp(m_hWnd, WSB_PROP_VSTYLE, &mode));
    EXPECT_EQ(mode, c.mode);
    ASSERT_TRUE(FlatSB_GetScrollProp(m_hWnd, WSB_PROP_HSTYLE, &mode));
    EXPECT_EQ(mode, FSB_FLAT_MODE);  // the hidden bar keeps its look
  }
}

TEST_F(vlScrollBarsTest, VisibleAndEnabledReachTheBars) {
  Bind();
  ASSERT_EQ(m_cBars->put_Visible(efsHorizontal, VARIANT_FALSE), S_OK);
  EXPECT_FALSE(GetWindowLongA(m_hWnd, GWL_STYLE) & WS_HSCROLL);
  ASSERT_EQ(m_cBars->put_Visible(efsHorizontal, VARIANT_TRUE), S_OK);
  EXPECT_TRUE(GetWindowLongA(m_hWnd, GWL_STYLE) & WS_HSCROLL);
  VARIANT_BOOL flag = VARIANT_FALSE;
  EXPECT_EQ(m_cBars->get_Visible(efsHorizontal, &flag), S_OK);
  EXPECT_EQ(flag, VARIANT_TRUE);
  ASSERT_EQ(m_cBars->put_Enabled(efsVertical, VARIANT_FALSE), S_OK);
  // EnableScrollBar returns FALSE when the bar is already in the requested state. FALSE here shows
  // the bar is disabled, and TRUE after enabling shows it became enabled.
  EXPECT_FALSE(EnableScrollBar(m_hWnd, SB_VERT, ESB_DISABLE_BOTH));  // already disabled
  ASSERT_EQ(m_cBars->put_Enabled(efsVertical, VARIANT_TRUE), S_OK);
  EXPECT_TRUE(EnableScrollBar(m_hWnd, SB_VERT, ESB_DISABLE_BOTH));
}

// Create on an owned top-level window must trigger a frame recalculation while keeping the owner
// and the desktop parent.
TEST_F(vlScrollBarsTest, CreateRefreshesTheFrameWithoutMakingAnOwnedWindowAChild) {
  HWND owned = CreateWindowExA(0, kClass, "owned", WS_OVERLAPPED | WS_VSCROLL | WS_VISIBLE, 50, 50, 200, 150, m_hWnd,
                               nullptr, nullptr, nullptr);
  ASSERT_TRUE(owned);
  t_frameRecalcs = 0;
  ASSERT_EQ(m_cBars->Create(LongOf(owned)), S_OK);
  EXPECT_GT(t_frameRecalcs, 0);
  EXPECT_FALSE(GetWindowLongA(owned, GWL_STYLE) & WS_CHILD);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), m_hWnd);
  EXPECT_EQ(GetAncestor(owned, GA_PARENT), GetDesktopWindow());
  // FlatSB_GetScrollProp failing on the first window afterwards shows its flat scroll bars were
  // removed.
  ASSERT_EQ(m_cBars->Create(LongOf(m_hWnd)), S_OK);  // lets go of the first window
  int mode = 0;
  EXPECT_FALSE(FlatSB_GetScrollProp(owned, WSB_PROP_VSTYLE, &mode));
  DestroyWindow(owned);
}

// The sink is unadvised and its source cleared before the last reference is dropped. Releasing the
// object must then remove the flat scroll bars from the window.
TEST_F(vlScrollBarsTest, AReleasedObjectLetsGoOfTheWindow) {
  Bind();
  m_cPoint->Unadvise(m_dwCookie);
  m_cPoint = nullptr;
  m_cSink->source = nullptr;
  m_cBars = nullptr;
  int mode = 0;
  EXPECT_FALSE(FlatSB_GetScrollProp(m_hWnd, WSB_PROP_VSTYLE, &mode));
  Request(WM_VSCROLL, SB_LINEDOWN);  // nobody listens any more; nothing breaks
  // With nothing handling the request any more, the line-down leaves the bar at 0.
  EXPECT_EQ(GetScrollPos(m_hWnd, SB_VERT), 0);
}

// The same members are reached by name through late binding, including SmallChange read with the
// bar index as an argument.
TEST_F(vlScrollBarsTest, MembersWorkByNameToo) {
  runtime::forms::Late bars(m_cBars.get());
  bars.call("Create", {Variant(LongOf(m_hWnd))});
  EXPECT_TRUE(bars.value("CanBeFlat").to_bool());
  bars.put("Style", Variant(LONG{efsEncarta}));
  EXPECT_EQ(bars.value("Style").to_long(), efsEncarta);
  EXPECT_EQ(bars.value("SmallChange", {Variant(LONG{efsVertical})}).to_long(), 1);
}

}  // namespace
}  // namespace vltest
