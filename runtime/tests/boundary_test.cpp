/*
 * Tests the COM error boundary in both directions. boundary turns a thrown exception into an
 * HRESULT and an error object, and check turns a failing HRESULT back into a runtime::Error. check
 * takes the error's text from the error object when there is one and from the runtime's own text
 * otherwise. Counter and its constants come from test_counter.h.
 */
#include "test_counter.h"

#include <gtest/gtest.h>

#include <stdexcept>

using runtime::com::ComPtr;
using runtime::com::make;

namespace {

std::string description_left() {
  ComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, info.put()) != S_OK) return "<none>";
  runtime::com::Bstr text;
  info->GetDescription(text.put());
  return text.str();
}

TEST(ComBoundary, RaisedErrorCrossesTheVtableAndIsRebuilt) {
  ComPtr<ICounter> counter = make<Counter>().as<ICounter>();
  HRESULT hr = counter->put_Value(-5);
  EXPECT_EQ(hr, kNegativeValue);
  try {
    runtime::com::check(hr);
    FAIL() << "check did not throw";
  } catch (const runtime::Error& e) {
    EXPECT_EQ(e.number(), kNegativeValue);
    EXPECT_EQ(e.source(), kCounterSource);
    EXPECT_EQ(e.description(), "The value cannot be negative");
  }
  IErrorInfo* left = nullptr;
  EXPECT_EQ(GetErrorInfo(0, &left), S_FALSE) << "check consumed the error object";

  hr = counter->Fail(26001);
  // A raised number shows up as 0x800A0000 plus the number: 26001 is 0x6591.
  EXPECT_EQ(hr, static_cast<HRESULT>(0x800A6591u));
  try {
    // Here check is also given the failing object and interface, and it still rebuilds the error
    // from the error object.
    runtime::com::check(hr, counter.get(), IID_ICounter);
    FAIL();
  } catch (const runtime::Error& e) {
    EXPECT_EQ(e.number(), 26001);
    EXPECT_EQ(e.source(), kCounterSource);
    EXPECT_EQ(e.description(), "Failure 26001");
  }
}

TEST(ComBoundary, OtherExceptionsBecomeHresults) {
  // Each kind of exception maps to its own HRESULT and description; a returned HRESULT passes
  // through, and a body that returns nothing gives S_OK.
  EXPECT_EQ(runtime::com::boundary([] { throw std::bad_alloc(); }), E_OUTOFMEMORY);
  EXPECT_EQ(description_left(), "Out of memory");
  EXPECT_EQ(runtime::com::boundary([] { throw std::runtime_error("disk on fire"); }), E_UNEXPECTED);
  EXPECT_EQ(description_left(), "Unexpected failure: disk on fire");
  EXPECT_EQ(runtime::com::boundary([] { throw 42; }), E_UNEXPECTED);
  EXPECT_EQ(description_left(), "Unexpected failure");
  EXPECT_EQ(runtime::com::boundary([] { return S_FALSE; }), S_FALSE);
  EXPECT_EQ(runtime::com::boundary([] {}), S_OK);
}

TEST(ComBoundary, CheckWithoutErrorObjectUsesTheRuntimeText) {
  // Clears any error object, so check must fall back to the runtime's text.
  SetErrorInfo(0, nullptr);
  try {
    runtime::com::check(DISP_E_TYPEMISMATCH);
    FAIL();
  } catch (const runtime::Error& e) {
    // DISP_E_TYPEMISMATCH maps to the classic number 13, while E_FAIL keeps its HRESULT as the
    // number.
    EXPECT_EQ(e.number(), 13);
    EXPECT_EQ(e.description(), "Type mismatch");
  }
  try {
    runtime::com::check(E_FAIL);
    FAIL();
  } catch (const runtime::Error& e) {
    EXPECT_EQ(e.number(), E_FAIL);
    EXPECT_EQ(e.description(), "Automation error");
  }
  // Success codes, S_FALSE among them, come back unchanged without a throw.
  EXPECT_EQ(runtime::com::check(S_FALSE), S_FALSE);
}

TEST(ComBoundary, StaleErrorObjectIsIgnoredForAnInterfaceWithoutErrorInfo) {
  // An object that does not set error objects leaves an older one in place.
  runtime::com::set_error_info(E_FAIL, "stale", "old failure");
  ComPtr<Counter> counter = make<Counter>();
  try {
    // For an interface that sets no error objects, the stale object is ignored: the number is
    // E_NOINTERFACE's classic 430 and the source is empty.
    runtime::com::check(E_NOINTERFACE, counter->identity(), IID_IClassFactory);
    FAIL();
  } catch (const runtime::Error& e) {
    EXPECT_EQ(e.number(), 430);
    EXPECT_EQ(e.source(), "");
  }
  IErrorInfo* left = nullptr;
  // The stale object was still taken off the thread.
  EXPECT_EQ(GetErrorInfo(0, &left), S_FALSE);
}

}  // namespace
