/*
 * Tests the COM object base through the Counter class: every interface QueryInterface hands out
 * must lead back to one IUnknown, unknown interfaces and null out-pointers are refused, and
 * reference counts, the module's object and lock counts, ISupportErrorInfo and the class factory
 * must behave as COM requires. Each test makes its own Counter with make and holds it in ComPtr.
 * Module counts are read before and compared after, so objects held by other tests do not affect
 * the result.
 */
#include "test_counter.h"

#include <gtest/gtest.h>

using runtime::com::ComPtr;
using runtime::com::make;

namespace {

// Reads an object's current reference count without changing it. AddRef raises the count by one,
// and Release drops that one and returns the new count, so an object held once gives 1.
ULONG count_of(IUnknown* p) {
  p->AddRef();
  return p->Release();
}

TEST(ComObject, QueryInterfaceKeepsOneIdentity) {
  ComPtr<Counter> counter = make<Counter>();
  ComPtr<IUnknown> a = counter.as<IUnknown>();
  ComPtr<IUnknown> b = counter.as<IResettable>().as<IUnknown>();
  // Going through IDispatch and then IConnectionPointContainer before coming back to IUnknown must
  // still give the same pointer as a. That is COM's identity rule.
  ComPtr<IUnknown> c = counter.as<IDispatch>().as<IConnectionPointContainer>().as<IUnknown>();
  ASSERT_TRUE(a);
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(a.get(), c.get());
  // IDispatch is the dual interface itself.
  EXPECT_EQ(static_cast<void*>(counter.as<IDispatch>().get()), static_cast<void*>(counter.as<ICounter>().get()));
}

TEST(ComObject, QueryInterfaceIsSymmetricAndTransitive) {
  ComPtr<Counter> counter = make<Counter>();
  ComPtr<IResettable> resettable = counter.as<IResettable>();
  ComPtr<ICounter> dual = resettable.as<ICounter>();
  ASSERT_TRUE(dual);
  EXPECT_TRUE(dual.as<IResettable>());
  EXPECT_TRUE(dual.as<ISupportErrorInfo>().as<IResettable>());
}

TEST(ComObject, UnknownInterfaceIsRefusedWithNull) {
  ComPtr<Counter> counter = make<Counter>();
  // p starts as a non-null sentinel so the test can see that a refused QueryInterface writes
  // nullptr rather than leaving the pointer as it was.
  void* p = reinterpret_cast<void*>(1);
  EXPECT_EQ(counter->QueryInterface(IID_IClassFactory, &p), E_NOINTERFACE);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(counter->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
}

TEST(ComObject, ReferenceCountsAndModuleCount) {
  long before = runtime::com::module_counts().objects.load();
  {
    ComPtr<Counter> counter = make<Counter>();
    EXPECT_EQ(runtime::com::module_counts().objects.load(), before + 1);
    EXPECT_EQ(runtime::com::can_unload_now(), S_FALSE);
    // identity() is the object's IUnknown, and the ComPtr counter is its only holder, so the count
    // is 1.
    EXPECT_EQ(count_of(counter->identity()), 1u);
    {
      ComPtr<IResettable> r = counter.as<IResettable>();
      EXPECT_EQ(count_of(counter->identity()), 2u);
      // A connection point shares its owner's count.
      ComPtr<IConnectionPoint> point;
      ASSERT_EQ(counter->FindConnectionPoint(DIID_ICounterEvents, point.put()), S_OK);
      // counter, r and point each hold one reference here, giving 3.
      EXPECT_EQ(count_of(counter->identity()), 3u);
    }
    // Leaving the inner block releases r and point, which brings the count back to 1.
    EXPECT_EQ(count_of(counter->identity()), 1u);
  }
  EXPECT_EQ(runtime::com::module_counts().objects.load(), before);
  // If no objects were counted before, the module can now unload and answers S_OK. Objects already
  // counted elsewhere keep it at S_FALSE.
  EXPECT_EQ(runtime::com::can_unload_now(), before == 0 ? S_OK : S_FALSE);
}

TEST(ComObject, SupportErrorInfoAnswersForItsInterfaces) {
  ComPtr<Counter> counter = make<Counter>();
  ComPtr<ISupportErrorInfo> support = counter.as<ISupportErrorInfo>();
  ASSERT_TRUE(support);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_ICounter), S_OK);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IDispatch), S_OK);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IClassFactory), S_FALSE);
}

TEST(ComObject, ClassFactoryCreatesAndRefusesAggregation) {
  ComPtr<IClassFactory> factory = make<runtime::com::ClassFactory<Counter>>();
  ComPtr<ICounter> counter;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_ICounter, counter.put_void()), S_OK);
  // The new object's only reference is the one CreateInstance handed back through put_void.
  EXPECT_EQ(count_of(counter.get()), 1u);
  ComPtr<IUnknown> outer = counter.as<IUnknown>();
  ComPtr<IUnknown> aggregated;
  // Any non-null outer IUnknown asks for aggregation, and this factory answers
  // CLASS_E_NOAGGREGATION.
  EXPECT_EQ(factory->CreateInstance(outer.get(), IID_IUnknown, aggregated.put_void()), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, aggregated.put_void()), E_NOINTERFACE);

  // The lock count is read first, so each balanced LockServer(TRUE)/LockServer(FALSE) pair is
  // checked relative to whatever other locks exist.
  long locks = runtime::com::module_counts().locks.load();
  factory->LockServer(TRUE);
  EXPECT_EQ(runtime::com::module_counts().locks.load(), locks + 1);
  factory->LockServer(FALSE);
  EXPECT_EQ(runtime::com::module_counts().locks.load(), locks);
}

}  // namespace
