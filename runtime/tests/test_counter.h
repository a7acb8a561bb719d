// A small COM class built with the runtime's helpers, shared by the helper tests.
#pragma once

#include "runtime/com/com.h"

#include <string>

// The dual interface the tests call directly. Each method can also be reached by name through
// dispatch_table, which gives the IDispatch side its names and DISPIDs.
struct ICounter : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_Value(LONG* pValue) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Value(LONG lValue) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* pName) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Name(BSTR sName) = 0;
  virtual HRESULT STDMETHODCALLTYPE Add(LONG lAmount, VARIANT vTimes, LONG* pResult) = 0;
  virtual HRESULT STDMETHODCALLTYPE Describe(BSTR sPrefix, LONG lCount, VARIANT_BOOL bUpper, BSTR* pResult) = 0;
  virtual HRESULT STDMETHODCALLTYPE Fail(LONG lNumber) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Child(IDispatch** ppChild) = 0;
  virtual HRESULT STDMETHODCALLTYPE putref_Child(IDispatch* pChild) = 0;
  virtual HRESULT STDMETHODCALLTYPE Bump() = 0;
  virtual HRESULT STDMETHODCALLTYPE Swap(LONG* plValue, LONG* pOld) = 0;
};
DECLARE_INTERFACE_IID(ICounter, "5B0C1F40-3D2A-4E11-9A61-7C2F0D3E4A01");

// A second, non-dispatch interface of the same object.
struct IResettable : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
};
DECLARE_INTERFACE_IID(IResettable, "5B0C1F40-3D2A-4E11-9A61-7C2F0D3E4A02");

// The dispatch-only event interface.
inline constexpr IID DIID_ICounterEvents = MakeGuid("5B0C1F40-3D2A-4E11-9A61-7C2F0D3E4A03");
// DISPID of the Changed event on DIID_ICounterEvents. Bump fires it with the new value as its one
// argument.
inline constexpr DISPID kDispidChanged = 1;

// Error number put_Value raises for a negative value, counted up from kObjectErrorBase.
// kCounterSource is the source named by both put_Value's and Fail's raises.
inline constexpr LONG kNegativeValue = runtime::kObjectErrorBase + 27050;
inline constexpr const char* kCounterSource = "quorvel.Counter";

// Counter exposes ICounter, IResettable and connection points on one object. m_lValue is the state
// shared by Value, Add, Bump, Swap and Reset, while Name and Child each have their own field.
class Counter : public runtime::com::Object<Counter, ICounter, IResettable, runtime::com::ConnectionPointContainer> {
 public:
  static constexpr CLSID clsid = MakeGuid("{5B0C1F40-3D2A-4E11-9A61-7C2F0D3E4A10}");

  // Registers the event point, so advising on DIID_ICounterEvents reaches m_events. m_events is
  // already built here, because members are initialised before the constructor body runs.
  Counter() { add_connection_point(m_events); }

  // Each ICounter method wraps its body in boundary and returns its result, so a runtime::raise in
  // a body, as in put_Value or Fail, goes to boundary.
  HRESULT STDMETHODCALLTYPE get_Value(LONG* pValue) override {
    return runtime::com::boundary([&] { *pValue = m_lValue; });
  }
  HRESULT STDMETHODCALLTYPE put_Value(LONG lValue) override {
    return runtime::com::boundary([&] {
      // The check comes before the assignment, so a rejected value leaves m_lValue as it was.
      if (lValue < 0) runtime::raise(kNegativeValue, kCounterSource, "The value cannot be negative");
      m_lValue = lValue;
    });
  }
  HRESULT STDMETHODCALLTYPE get_Name(BSTR* pName) override {
    // detach hands the new BSTR out through pName, leaving it to the caller.
    return runtime::com::boundary([&] { *pName = runtime::com::Bstr(m_sName).detach(); });
  }
  HRESULT STDMETHODCALLTYPE put_Name(BSTR sName) override {
    return runtime::com::boundary([&] { m_sName = runtime::com::bstr_view(sName); });
  }
  HRESULT STDMETHODCALLTYPE Add(LONG lAmount, VARIANT vTimes, LONG* pResult) override {
    return runtime::com::boundary([&] {
      // A missing Times counts as 1. From 10, Add(3) gives 13 and Add(3, 2) gives 16, and the new
      // total is both stored and returned.
      LONG times = runtime::com::Variant(vTimes).is_missing() ? 1 : runtime::com::Variant(vTimes).to_long();
      m_lValue += lAmount * times;
      *pResult = m_lValue;
    });
  }
  // Builds the prefix, a colon and the count, then uppercases the whole when bUpper is non-zero:
  // Prefix ab, Count 2 and Upper true give AB:2. The dispatch table supplies Count 1 and Upper
  // false when they are left out.
  HRESULT STDMETHODCALLTYPE Describe(BSTR sPrefix, LONG lCount, VARIANT_BOOL bUpper, BSTR* pResult) override {
    return runtime::com::boundary([&] {
      std::string text(runtime::com::bstr_view(sPrefix));
      text += ":" + std::to_string(lCount);
      // The cast to unsigned char keeps toupper defined for bytes 0x80 and up.
      if (bUpper)
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      *pResult = runtime::com::Bstr(text).detach();
    });
  }
  // Raises the number it is given, with source kCounterSource and the description Failure followed
  // by that number.
  HRESULT STDMETHODCALLTYPE Fail(LONG lNumber) override {
    return runtime::com::boundary(
        [&] { runtime::raise(lNumber, kCounterSource, "Failure " + std::to_string(lNumber)); });
  }
  HRESULT STDMETHODCALLTYPE get_Child(IDispatch** ppChild) override {
    // Child holds one IDispatch reference in m_child. The get copies it out and putref replaces
    // it, both through the ComPtr helpers.
    return runtime::com::boundary([&] { m_child.copy_to(ppChild); });
  }
  HRESULT STDMETHODCALLTYPE putref_Child(IDispatch* pChild) override {
    return runtime::com::boundary([&] { m_child.copy_from(pChild); });
  }
  // The value goes up before the event fires, so a sink handling Changed sees the new value both
  // in its argument and in Value.
  HRESULT STDMETHODCALLTYPE Bump() override {
    return runtime::com::boundary([&] {
      ++m_lValue;
      m_events.fire_with(kDispidChanged, m_lValue);
    });
  }
  // ByRef: the caller's variable and the value trade places.
  HRESULT STDMETHODCALLTYPE Swap(LONG* plValue, LONG* pOld) override {
    // With Value 5 and the caller's variable 9, Value becomes 9, and both the variable and pOld
    // get 5.
    return runtime::com::boundary([&] {
      LONG old = m_lValue;
      m_lValue = *plValue;
      *plValue = old;
      *pOld = old;
    });
  }
  // Reset exists only on IResettable and is not in the dispatch table. It sets the value without
  // boundary.
  HRESULT STDMETHODCALLTYPE Reset() override {
    m_lValue = 0;
    return S_OK;
  }

  // Built once on first use and shared by every Counter. Value uses DISPID_VALUE, which makes it
  // the default member. Each property's get and put share one DISPID, and Child takes an object,
  // so it uses putref. opt marks a parameter that may be left out, with its default where one is
  // given.
  static const runtime::com::DispatchTable<Counter>& dispatch_table() {
    using namespace runtime::com;
    static const DispatchTable<Counter> table{
        property_get<&Counter::get_Value>("Value", DISPID_VALUE),
        property_put<&Counter::put_Value>("Value", DISPID_VALUE),
        property_get<&Counter::get_Name>("Name", 1),
        property_put<&Counter::put_Name>("Name", 1),
        method<&Counter::Add>("Add", 2, {"Amount", opt("Times")}),
        method<&Counter::Describe>("Describe", 3, {"Prefix", opt("Count", Variant(1)), opt("Upper", Variant(false))}),
        method<&Counter::Fail>("Fail", 4, {"Number"}),
        property_get<&Counter::get_Child>("Child", 5),
        property_putref<&Counter::putref_Child>("Child", 5),
        method<&Counter::Bump>("Bump", 6),
        method<&Counter::Swap>("Swap", 7, {"Value"}),
        Member<Counter>{"Sum",
                        8,
                        MemberKind::Method,
                        {VT_I4, opt(VT_I4, "b")},
                        [](Counter&, Args& args, VARIANT& result) -> HRESULT {
                          // Sum is a raw member whose optional b counts as 100 when missing, so
                          // Sum(5) gives 105 and Sum(5, 1) gives 6. Throw, after it, raises from a
                          // raw member with no boundary around it.
                          result.vt = VT_I4;
                          result.lVal = args.i4(0) + (args.missing(1) ? 100 : args.i4(1));
                          return S_OK;
                        }},
        Member<Counter>{"Throw",
                        9,
                        MemberKind::Method,
                        {},
                        [](Counter&, Args&, VARIANT&) -> HRESULT { runtime::raise(9, "quorvel.Direct", ""); }},
    };
    return table;
  }

  // Gives tests the event point that Bump fires on.
  runtime::com::ConnectionPoint& events() { return m_events; }

 private:
  LONG m_lValue = 0;
  std::string m_sName;
  runtime::com::ComPtr<IDispatch> m_child;
  // Built from the object's identity and this object for DIID_ICounterEvents. It is declared last,
  // so the other fields are built before it.
  runtime::com::ConnectionPoint m_events{*identity(), *this, DIID_ICounterEvents};
};
