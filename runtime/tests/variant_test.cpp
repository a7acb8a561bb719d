/*
 * Tests the runtime's COM variant and BSTR wrappers. It covers value conversions and the runtime
 * error numbers they raise when they fail, and which VARIANT types is_number accepts. It also
 * covers the copy, move, detach and adopt ownership rules, and how an object converts through the
 * value it reports. Failures are caught with raised_error, which returns the number of the runtime
 * error that left the block, or 0 when none did.
 */
#include "dispatch_call.h"
#include "raised_error.h"
#include "test_counter.h"

#include <gtest/gtest.h>

using runtime::com::Bstr;
using runtime::com::ComPtr;
using runtime::com::Variant;

namespace {

using testsupport::raised_error;

// Each line pairs a conversion with its expected result. The failing ones expect a particular
// error number: "abc" holds no number, 70000 does not fit the 16-bit Integer that to_integer
// produces, and a Null has no text.
TEST(ComVariantWrapper, ConversionsRaiseTheRuntimeError) {
  EXPECT_EQ(Variant("12").to_long(), 12);
  EXPECT_EQ(Variant(2.5).to_integer(), 2);
  EXPECT_TRUE(Variant("True").to_bool());
  EXPECT_EQ(Variant(true).to_string(), "True");
  EXPECT_EQ(Variant(-1.5).to_string(), "-1.5");
  EXPECT_EQ(raised_error([] { Variant("abc").to_long(); }), 13);
  EXPECT_EQ(raised_error([] { Variant(70000).to_integer(); }), 6);
  EXPECT_EQ(raised_error([] { Variant::null().to_string(); }), 13);
  EXPECT_TRUE(Variant::missing().is_missing());
}

// Each entry pairs a VARTYPE with whether is_number must accept it, so adding a type to is_number
// means adding or changing a row here.
TEST(ComVariantWrapper, IsNumberCountsTheTypesTheConversionsRead) {
  LONG referred = 3;
  struct Case {
    const char* name;
    VARTYPE vt;
    bool number;
  };
  const Case cases[] = {
      {"Byte", VT_UI1, true},         {"Integer", VT_I2, true},      {"Long", VT_I4, true},
      {"LongLong", VT_I8, true},      {"unsigned 64", VT_UI8, true}, {"Single", VT_R4, true},
      {"Double", VT_R8, true},        {"Boolean", VT_BOOL, true},    {"Currency", VT_CY, false},
      {"Decimal", VT_DECIMAL, false}, {"Date", VT_DATE, false},      {"String", VT_BSTR, false},
      {"Empty", VT_EMPTY, false},     {"Null", VT_NULL, false},      {"Error", VT_ERROR, false},
  };
  // SCOPED_TRACE puts the case's name on any failure inside the loop, so a wrong row can be told
  // apart from the others.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VARIANT v{};
    v.vt = c.vt;  // only the type is asked; the value stays zero and owns nothing
    EXPECT_EQ(runtime::com::is_number(v), c.number);
  }
  // VT_BYREF on top of VT_I4 must still count as a number, so is_number looks through the
  // reference. plVal points at a live LONG so the variant is well formed.
  VARIANT byRef{};
  byRef.vt = VT_I4 | VT_BYREF;
  byRef.plVal = &referred;
  EXPECT_TRUE(runtime::com::is_number(byRef)) << "a Long passed by reference is a number";
}

TEST(ComVariantWrapper, CopiesAreDeepAndMovesLeaveEmpty) {
  // The embedded zero checks that the whole length, not just the text up to the first terminator,
  // survives the copy and the conversion back to std::string.
  Variant a(std::string_view("x\0y", 3));
  Variant b = a;
  // Different bstrVal pointers show that the copy made its own string rather than sharing a's.
  EXPECT_NE(a.bstrVal, b.bstrVal);
  EXPECT_EQ(b.to_string(), std::string("x\0y", 3));
  Variant c = std::move(a);
  EXPECT_TRUE(a.is_empty());
  // detach hands the raw VARIANT out and leaves the wrapper empty. adopt then takes ownership and
  // resets the source to VT_EMPTY, so the string has exactly one owner at each step.
  VARIANT raw = c.detach();
  EXPECT_TRUE(c.is_empty());
  Variant d = Variant::adopt(raw);
  EXPECT_EQ(raw.vt, VT_EMPTY);
  EXPECT_EQ(d.to_string(), std::string("x\0y", 3));
}

// The counter is set to 42 through put_Value, and the Variant holding its IDispatch converts to
// "42" and 42.0. With VARIANT_NOVALUEPROP the same conversion to VT_I4 must fail with
// DISP_E_TYPEMISMATCH. Converting to VT_UNKNOWN must give back the object's own IUnknown identity.
TEST(ComVariantWrapper, ObjectConvertsThroughItsDefaultMember) {
  ComPtr<Counter> counter = runtime::com::make<Counter>();
  counter->put_Value(42);
  Variant object(counter.as<IDispatch>().get());
  EXPECT_EQ(object.to_string(), "42");
  EXPECT_EQ(object.to_double(), 42.0);
  Variant out;
  EXPECT_EQ(VariantChangeType(&out, &object, VARIANT_NOVALUEPROP, VT_I4), DISP_E_TYPEMISMATCH);
  ASSERT_EQ(VariantChangeType(&out, &object, 0, VT_UNKNOWN), S_OK);
  EXPECT_EQ(out.punkVal, counter->identity());
}

// A Bstr reports its length in characters (6 for "vlcore"), and copies get their own buffer.
// detach leaves a null pointer behind, and a default Bstr is empty and reads as "".
TEST(ComBstrWrapper, OwnsAndHandsOut) {
  Bstr name("vlcore");
  EXPECT_EQ(name.size(), 6u);
  Bstr copy = name;
  EXPECT_NE(copy.get(), name.get());
  BSTR out = copy.detach();
  EXPECT_EQ(copy.get(), nullptr);
  Bstr back = Bstr::adopt(out);
  EXPECT_EQ(back.str(), "vlcore");
  Bstr empty;
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(empty.str(), "");
}

}  // namespace
