/*
 * Drives a Counter through its IDispatch, looking names up with dispid_of and invoking through
 * call. Name lookup is checked without regard to case. Property get, put and putref must reach the
 * object. Optional and named arguments must land in the right parameters. Bad arguments must be
 * refused with the index rgvarg gives them. By-reference arguments must be written back. Errors
 * the object raises must come back as DISP_E_EXCEPTION with their number, source and text. Each
 * test gets a fresh Counter from the fixture.
 */
#include "dispatch_call.h"
#include "test_counter.h"

#include <gtest/gtest.h>

using runtime::com::ComPtr;
using runtime::com::make;
using runtime::com::Variant;

namespace {

// Reads go with both flags, since a caller may name a property as a method.
constexpr WORD kGet = DISPATCH_METHOD | DISPATCH_PROPERTYGET;

class DispatchTest : public ::testing::Test {
 protected:
  ComPtr<Counter> counter = make<Counter>();
  ComPtr<IDispatch> object = counter.as<IDispatch>();
};

TEST_F(DispatchTest, NamesAreFoundWithoutRegardToCase) {
  EXPECT_EQ(dispid_of(object.get(), "describe"), 3);
  EXPECT_EQ(dispid_of(object.get(), "DESCRIBE"), 3);
  EXPECT_EQ(dispid_of(object.get(), "Value"), DISPID_VALUE);

  // After the member name, the further names are its parameters. They get their positions, Upper 2
  // and Prefix 0. An unknown one gets DISPID_UNKNOWN and makes the whole call DISP_E_UNKNOWNNAME.
  LPOLESTR names[] = {const_cast<LPOLESTR>("Describe"), const_cast<LPOLESTR>("upper"), const_cast<LPOLESTR>("nosuch"),
                      const_cast<LPOLESTR>("PREFIX")};
  DISPID ids[4] = {};
  EXPECT_EQ(object->GetIDsOfNames(IID_NULL, names, 4, 0, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], 3);
  EXPECT_EQ(ids[1], 2);
  EXPECT_EQ(ids[2], DISPID_UNKNOWN);
  EXPECT_EQ(ids[3], 0);

  LPOLESTR unknown[] = {const_cast<LPOLESTR>("Missing")};
  DISPID id = 0;
  EXPECT_EQ(object->GetIDsOfNames(IID_NULL, unknown, 1, 0, &id), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(id, DISPID_UNKNOWN);
  // Any interface id but IID_NULL is refused.
  EXPECT_EQ(object->GetIDsOfNames(IID_ICounter, unknown, 1, 0, &id), DISP_E_UNKNOWNINTERFACE);

  // Both outputs are preset so the test shows that the calls write them, 0 and nullptr.
  UINT count = 7;
  EXPECT_EQ(object->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 0u);
  // No type information, so every index is out of range.
  ITypeInfo* info = reinterpret_cast<ITypeInfo*>(object.get());
  EXPECT_EQ(object->GetTypeInfo(0, 0, &info), DISP_E_BADINDEX);
  EXPECT_EQ(info, nullptr);
}

TEST_F(DispatchTest, PropertyPutAndGetReachTheVtableMethods) {
  DispatchCall put;
  // A put's value travels as the named argument DISPID_PROPERTYPUT.
  call(put, object.get(), dispid_of(object.get(), "value"), DISPATCH_PROPERTYPUT, {},
       {{DISPID_PROPERTYPUT, Variant("41")}});
  ASSERT_EQ(put.hr, S_OK);
  LONG value = 0;
  counter->get_Value(&value);
  EXPECT_EQ(value, 41) << "the text was converted to the Long parameter";

  DispatchCall get;
  call(get, object.get(), DISPID_VALUE, kGet, {});
  ASSERT_EQ(get.hr, S_OK);
  EXPECT_EQ(get.result.vt, VT_I4);
  EXPECT_EQ(get.result.lVal, 41);

  DispatchCall name;
  // The text has a NUL inside, and all 3 characters come back, so the length is kept rather than
  // read up to a NUL.
  call(name, object.get(), 1, DISPATCH_PROPERTYPUT, {}, {{DISPID_PROPERTYPUT, Variant(std::string_view("a\0b", 3))}});
  ASSERT_EQ(name.hr, S_OK);
  DispatchCall name_back;
  call(name_back, object.get(), 1, DISPATCH_PROPERTYGET, {});
  EXPECT_EQ(name_back.result.to_string(), std::string("a\0b", 3));
}

TEST_F(DispatchTest, PutWithoutItsValueOrOfAMethodIsRefused) {
  DispatchCall no_value;
  // A put whose value is not named DISPID_PROPERTYPUT is a wrong argument count.
  call(no_value, object.get(), DISPID_VALUE, DISPATCH_PROPERTYPUT, {Variant(3)});
  EXPECT_EQ(no_value.hr, DISP_E_BADPARAMCOUNT);
  DispatchCall not_a_property;
  // Member 6 takes no put, and id 99 is no member at all.
  call(not_a_property, object.get(), 6, DISPATCH_PROPERTYPUT, {}, {{DISPID_PROPERTYPUT, Variant(3)}});
  EXPECT_EQ(not_a_property.hr, DISP_E_MEMBERNOTFOUND);
  DispatchCall unknown;
  call(unknown, object.get(), 99, kGet, {});
  EXPECT_EQ(unknown.hr, DISP_E_MEMBERNOTFOUND);
}

TEST_F(DispatchTest, PutRefTakesTheObject) {
  ComPtr<Counter> child = make<Counter>();
  DispatchCall putref;
  call(putref, object.get(), 5, DISPATCH_PROPERTYPUTREF, {},
       {{DISPID_PROPERTYPUT, Variant(child.as<IDispatch>().get())}});
  ASSERT_EQ(putref.hr, S_OK);
  DispatchCall get;
  call(get, object.get(), 5, kGet, {});
  ASSERT_EQ(get.result.vt, VT_DISPATCH);
  EXPECT_EQ(get.result.pdispVal, child.as<IDispatch>().get());
}

TEST_F(DispatchTest, OptionalArgumentsArriveAsMissingOrTheirDefault) {
  struct Case {
    std::vector<Variant> positional;
    const char* expected;
  };
  // "ab" alone takes Count 1. Count missing with Upper true still takes 1. The 2.5 rounds to its
  // even neighbour 2, and the text "True" converts to a true Upper.
  const Case cases[] = {
      {{Variant("ab")}, "ab:1"},
      {{Variant("ab"), Variant(5)}, "ab:5"},
      {{Variant("ab"), Variant::missing(), Variant(true)}, "AB:1"},
      {{Variant("ab"), Variant(2.5), Variant("True")}, "AB:2"},
  };
  for (const Case& c : cases) {
    DispatchCall r;
    call(r, object.get(), 3, DISPATCH_METHOD, c.positional);
    ASSERT_EQ(r.hr, S_OK) << c.expected;
    EXPECT_EQ(r.result.to_string(), c.expected);
  }

  DispatchCall add;
  call(add, object.get(), 2, DISPATCH_METHOD, {Variant(4)});
  ASSERT_EQ(add.hr, S_OK);
  EXPECT_EQ(add.result.lVal, 4) << "a missing VARIANT argument is VT_ERROR/DISP_E_PARAMNOTFOUND";

  DispatchCall sum;
  // One argument gives 101, so the parameter left out did not arrive as 0.
  call(sum, object.get(), 8, DISPATCH_METHOD, {Variant(1)});
  EXPECT_EQ(sum.result.lVal, 101);

  DispatchCall required;
  // Leaving out the required Prefix is refused, and so are four arguments for three parameters.
  call(required, object.get(), 3, DISPATCH_METHOD, {});
  EXPECT_EQ(required.hr, DISP_E_PARAMNOTOPTIONAL);
  DispatchCall too_many;
  call(too_many, object.get(), 3, DISPATCH_METHOD, {Variant("a"), Variant(1), Variant(true), Variant(0)});
  EXPECT_EQ(too_many.hr, DISP_E_BADPARAMCOUNT);
}

TEST_F(DispatchTest, NamedArgumentsArePlacedByTheirDispids) {
  DispatchCall r;
  // Describe(Prefix:="x", Upper:=True) with Count left out.
  call(r, object.get(), 3, DISPATCH_METHOD, {}, {{2, Variant(true)}, {0, Variant("x")}});
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.result.to_string(), "X:1");

  DispatchCall mixed;
  // The positional "p" fills Prefix, and Count comes by its DISPID 1.
  call(mixed, object.get(), 3, DISPATCH_METHOD, {Variant("p")}, {{1, Variant(7)}});
  EXPECT_EQ(mixed.result.to_string(), "p:7");

  DispatchCall twice;
  // rgvarg is {7, "q", "p"}. The named "q" at index 1 claims Prefix, which "p" already fills, so
  // that index is reported.
  call(twice, object.get(), 3, DISPATCH_METHOD, {Variant("p")}, {{1, Variant(7)}, {0, Variant("q")}});
  EXPECT_EQ(twice.hr, DISP_E_PARAMNOTFOUND);
  EXPECT_EQ(twice.arg_err, 1u);

  DispatchCall bad_id;
  // DISPID 9 names no parameter; it sits at index 0 as the first named argument.
  call(bad_id, object.get(), 3, DISPATCH_METHOD, {Variant("p")}, {{9, Variant(7)}});
  EXPECT_EQ(bad_id.hr, DISP_E_PARAMNOTFOUND);
  EXPECT_EQ(bad_id.arg_err, 0u);
}

TEST_F(DispatchTest, MismatchedArgumentIsReportedWithItsIndex) {
  DispatchCall r;
  // Describe("p", "many", True): rgvarg holds {True, "many", "p"}, so "many" is index 1.
  call(r, object.get(), 3, DISPATCH_METHOD, {Variant("p"), Variant("many"), Variant(true)});
  EXPECT_EQ(r.hr, DISP_E_TYPEMISMATCH);
  EXPECT_EQ(r.arg_err, 1u);

  DispatchCall overflow;
  // 3e10 does not fit the Long Count. rgvarg is {3e10, "p"}, so it is index 0.
  call(overflow, object.get(), 3, DISPATCH_METHOD, {Variant("p"), Variant(3e10)});
  EXPECT_EQ(overflow.hr, DISP_E_OVERFLOW);
  EXPECT_EQ(overflow.arg_err, 0u);

  DispatchCall null_text;
  // A Null cannot become the text Prefix.
  call(null_text, object.get(), 3, DISPATCH_METHOD, {Variant::null()});
  EXPECT_EQ(null_text.hr, DISP_E_TYPEMISMATCH);
  EXPECT_EQ(null_text.arg_err, 0u);
}

// Member 7 swaps: the variable takes the counter's 5, and the counter takes the variable's 9.
TEST_F(DispatchTest, ByRefArgumentIsWrittenBack) {
  counter->put_Value(5);
  LONG variable = 9;
  Variant ref;
  ref.vt = VT_I4 | VT_BYREF;
  ref.plVal = &variable;
  DispatchCall r;
  call(r, object.get(), 7, DISPATCH_METHOD, {ref});
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(variable, 5);
  EXPECT_EQ(r.result.lVal, 5);
  LONG value = 0;
  counter->get_Value(&value);
  EXPECT_EQ(value, 9);

  DispatchCall by_value;
  // A by-value argument still returns the old value 9. Nothing is written back, since there is no
  // variable to write to.
  call(by_value, object.get(), 7, DISPATCH_METHOD, {Variant("3")});
  ASSERT_EQ(by_value.hr, S_OK);
  EXPECT_EQ(by_value.result.lVal, 9);
}

TEST_F(DispatchTest, RaisedErrorBecomesDispatchException) {
  DispatchCall r;
  // Putting a negative Value raises the counter's own error, and all three fields reach EXCEPINFO.
  call(r, object.get(), DISPID_VALUE, DISPATCH_PROPERTYPUT, {}, {{DISPID_PROPERTYPUT, Variant(-1)}});
  EXPECT_EQ(r.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(r.excepinfo.scode, kNegativeValue);
  EXPECT_EQ(r.source(), kCounterSource);
  EXPECT_EQ(r.description(), "The value cannot be negative");

  DispatchCall plain;
  call(plain, object.get(), 4, DISPATCH_METHOD, {Variant(26001)});
  EXPECT_EQ(plain.hr, DISP_E_EXCEPTION);
  // A runtime number travels in EXCEPINFO as 0x800A0000 with the number in its low bits.
  EXPECT_EQ(plain.excepinfo.scode, static_cast<HRESULT>(0x800A0000u | 26001));
  EXPECT_EQ(plain.description(), "Failure 26001");

  DispatchCall thrown;
  call(thrown, object.get(), 9, DISPATCH_METHOD, {});
  EXPECT_EQ(thrown.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(thrown.excepinfo.scode, static_cast<HRESULT>(0x800A0009u));
  EXPECT_EQ(thrown.source(), "quorvel.Direct");
  EXPECT_EQ(thrown.description(), "Subscript out of range");

  // The EXCEPINFO of the first call gives back the same number, source and text.
  runtime::Error rebuilt = runtime::com::error_from_excepinfo(r.excepinfo);
  EXPECT_EQ(rebuilt.number(), kNegativeValue);
  EXPECT_EQ(rebuilt.source(), kCounterSource);
  EXPECT_EQ(rebuilt.description(), "The value cannot be negative");
}

TEST(DispatchTable, ConflictingEntriesAreRefused) {
  using namespace runtime::com;
  auto twice = [] {
    // Two entries for DISPID 1 are refused as the table is built.
    DispatchTable<Counter> table{property_get<&Counter::get_Value>("Value", 1),
                                 property_get<&Counter::get_Name>("Name", 1)};
  };
  EXPECT_THROW(twice(), std::logic_error);
  // A parameter name that Bump has no parameter for is refused too.
  auto too_many_names = [] { return method<&Counter::Bump>("Bump", 1, {"x"}); };
  EXPECT_THROW(too_many_names(), std::logic_error);
}

}  // namespace
