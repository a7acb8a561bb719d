/*
 * Tests PropertyBag, a store of named Variants. WriteProperty with a default leaves out, or takes
 * out, a value equal to that default. ReadProperty falls back to the default it is given when the
 * name is absent. Names match in any case, but each keeps its first spelling and place. Equality
 * goes by value: integer types of the same number match, and Boolean True matches Long -1. Text
 * compares with case and never matches a number, and fonts are kept as they were when written and
 * compared by content.
 */
#include "runtime/forms/property_bag.h"

#include <gtest/gtest.h>

namespace {

using runtime::com::Variant;
using runtime::forms::Font;
using runtime::forms::PropertyBag;

// Builds a Variant of a type that has no direct constructor here. For VT_I8 the number goes into
// llVal, and for any other type into the date field, which is a double. So only VT_I8 and
// date-like types fit, and the tests use VT_I8 and VT_DATE.
Variant of_type(VARTYPE vt, double value) {
  VARIANT v{};
  v.vt = vt;
  if (vt == VT_I8) v.llVal = static_cast<LONGLONG>(value);
  else v.date = value;
  return Variant(v);
}

TEST(PropertyBag, AValueEqualToItsDefaultIsNotStored) {
  struct Case {
    const char* what;
    Variant value;
    Variant default_value;
    bool stored;
  };
  // Each case writes value against default_value, and stored says whether the bag keeps it. For
  // example, Long 1500 against a default of 100 is kept. Short 256 against Long 256 is dropped,
  // because the comparison is by value and not by type.
  const Case cases[] = {
      {"same Long", Variant(LONG(100)), Variant(LONG(100)), false},
      {"other Long", Variant(LONG(1500)), Variant(LONG(100)), true},
      {"same Boolean", Variant(false), Variant(false), false},
      {"other Boolean", Variant(true), Variant(false), true},
      {"Boolean True and Long -1 are equal", Variant(true), Variant(LONG(-1)), false},
      {"Integer and Long of one value", Variant(SHORT(256)), Variant(LONG(256)), false},
      {"system colour as Long", Variant(static_cast<LONG>(0x8000000Fu)), Variant(static_cast<LONG>(0x8000000Fu)),
       false},
      {"empty text", Variant(""), Variant(""), false},
      {"text differs only in case", Variant("Tahoma"), Variant("tahoma"), true},
      {"text against number", Variant("1"), Variant(LONG(1)), true},
      {"same LongLong", of_type(VT_I8, 5), of_type(VT_I8, 5), false},
      {"LongLong and Long of one value", of_type(VT_I8, 7), Variant(LONG(7)), false},
      {"same date", of_type(VT_DATE, 45000.5), of_type(VT_DATE, 45000.5), false},
      {"other date", of_type(VT_DATE, 45000.5), of_type(VT_DATE, 45001.5), true},
  };
  for (const Case& c : cases) {
    PropertyBag bag;
    bag.WriteProperty("Value", c.value, c.default_value);
    EXPECT_EQ(bag.Contains("Value"), c.stored) << c.what;
    // Reading back with the same default gives the value written, stored or not.
    Variant read = bag.ReadProperty("Value", c.default_value);
    // When a value is not stored, the read gives the default itself, which may differ in type from
    // what was written. For example, it gives Long -1 for Boolean True. So the check uses
    // same_property_value, not type and value.
    EXPECT_TRUE(runtime::forms::same_property_value(read, c.value)) << c.what;
  }
}

// With no default given, nothing is left out. Even an empty text is stored, so reading it with the
// default "x" still gives the empty text.
TEST(PropertyBag, WithoutADefaultEveryValueIsStored) {
  PropertyBag bag;
  bag.WriteProperty("BackColor", Variant(static_cast<LONG>(0x8000000Fu)));
  bag.WriteProperty("Text", Variant(""));
  EXPECT_EQ(bag.Count(), 2u);
  EXPECT_EQ(bag.ReadProperty("BackColor", Variant(LONG(0))).to_long(), static_cast<LONG>(0x8000000Fu));
  EXPECT_EQ(bag.ReadProperty("Text", Variant("x")).to_string(), "");
}

// The bag is built from a name-value list. Without a default, a missing name reads as Empty, and
// "MAX" finds the entry stored as "Max".
TEST(PropertyBag, MissingNamesReadTheirDefaultOrEmpty) {
  PropertyBag bag{{"Max", Variant(LONG(1500))}};
  EXPECT_EQ(bag.ReadProperty("Min", Variant(LONG(0))).to_long(), 0);
  EXPECT_TRUE(bag.ReadProperty("Min").is_empty());
  EXPECT_EQ(bag.ReadProperty("MAX", Variant(LONG(100))).to_long(), 1500) << "names are found in any case";
}

// Writing the default under another spelling of the name removes the stored entry. So Contains is
// false and the read falls back to the default false.
TEST(PropertyBag, WritingTheDefaultLaterTakesTheStoredValueOut) {
  PropertyBag bag;
  bag.WriteProperty("Smooth", Variant(true), Variant(false));
  ASSERT_TRUE(bag.Contains("Smooth"));
  bag.WriteProperty("smooth", Variant(false), Variant(false));
  EXPECT_FALSE(bag.Contains("Smooth"));
  EXPECT_FALSE(bag.ReadProperty("Smooth", Variant(false)).to_bool());
}

// A rewrite under another case of a known name replaces the value in place. Names stays in
// first-write order with the first spelling, Min then Max, and Min reads 2.
TEST(PropertyBag, RewritingKeepsTheFirstPlaceAndName) {
  PropertyBag bag;
  bag.WriteProperty("Min", Variant(LONG(1)));
  bag.WriteProperty("Max", Variant(LONG(10)));
  bag.WriteProperty("MIN", Variant(LONG(2)));
  EXPECT_EQ(bag.Names(), (std::vector<std::string>{"Min", "Max"}));
  EXPECT_EQ(bag.ReadProperty("Min").to_long(), 2);
}

// The font's state is taken at write time. Setting Bold on the caller's object afterwards leaves
// the saved font equal to plain Tahoma.
TEST(PropertyBag, AFontIsSavedAsItWasWhenWritten) {
  Font tahoma{.Name = "Tahoma", .Size = 8.25};
  auto object = runtime::forms::make_std_font(tahoma);
  ASSERT_TRUE(object);
  PropertyBag bag;
  bag.WriteProperty("Font", Variant(static_cast<IDispatch*>(object.get())));
  // A later change to the caller's font object does not reach the saved one.
  IFont* font = nullptr;
  ASSERT_EQ(object->QueryInterface(IID_IFont, reinterpret_cast<void**>(&font)), S_OK);
  font->put_Bold(TRUE);
  font->Release();
  Variant read = bag.ReadProperty("Font");
  ASSERT_EQ(read.type(), VT_DISPATCH);
  EXPECT_NE(read.pdispVal, static_cast<IDispatch*>(object.get())) << "each read gives a new font object";
  EXPECT_EQ(runtime::forms::font_from_object(read.pdispVal), tahoma);
}

// Two separate font objects with the same fields count as equal, so the first write stores
// nothing. The bold font differs from the default and is stored.
TEST(PropertyBag, AFontEqualToTheDefaultFontIsNotStored) {
  Font sans{.Name = "MS Sans Serif", .Size = 8};
  auto written = runtime::forms::make_std_font(sans);
  auto default_font = runtime::forms::make_std_font(sans);
  PropertyBag bag;
  bag.WriteProperty("Font", Variant(static_cast<IDispatch*>(written.get())),
                    Variant(static_cast<IDispatch*>(default_font.get())));
  EXPECT_FALSE(bag.Contains("Font"));
  auto bold = runtime::forms::make_std_font(Font{.Name = "MS Sans Serif", .Size = 8, .Bold = true});
  bag.WriteProperty("Font", Variant(static_cast<IDispatch*>(bold.get())),
                    Variant(static_cast<IDispatch*>(default_font.get())));
  EXPECT_TRUE(bag.Contains("Font"));
}

}  // namespace
