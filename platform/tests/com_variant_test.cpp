/*
 * Checks VARIANT conversion and copying. VariantChangeType is driven by a table of source makers,
 * target types, flags and expected results, and further tests cover in-place and by-reference
 * conversion, deep copies against VariantCopyInd following references, VariantClear refusing bad
 * types, and conversion between text and byte arrays. The make_ helpers each build an initialized
 * variant of one type. show() renders a result as a type tag and a value, so each table row is
 * compared against a single string. Every test clears the variants it owns so that string and
 * array storage is released.
 */
#include <oleauto.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Each maker calls VariantInit first, so the variant starts as VT_EMPTY before its tag and value
// are set.
VARIANT make_i4(LONG v) {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_I4;
  x.lVal = v;
  return x;
}
VARIANT make_r8(double v) {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_R8;
  x.dblVal = v;
  return x;
}
VARIANT make_bool(bool v) {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_BOOL;
  x.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
  return x;
}
// The allocated string belongs to the returned variant and is released when the caller calls
// VariantClear on it.
VARIANT make_text(const char* s) {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_BSTR;
  x.bstrVal = SysAllocString(s);
  return x;
}
// Sets only the tag. It builds Empty, Null and Error sources and also tags that are invalid on
// purpose; the value fields are left as VariantInit left them.
VARIANT make_type(VARTYPE vt) {
  VARIANT x;
  VariantInit(&x);
  x.vt = vt;
  return x;
}

// The value of a converted variant as text, for comparison in the table.
std::string show(const VARIANT& v) {
  switch (v.vt) {
    case VT_EMPTY: return "Empty";
    case VT_NULL: return "Null";
    case VT_I2: return "I2:" + std::to_string(v.iVal);
    case VT_I4: return "I4:" + std::to_string(v.lVal);
    case VT_UI1: return "UI1:" + std::to_string(v.bVal);
    // std::to_string prints doubles with six decimals, so a conversion giving 0.25 shows as
    // R8:0.250000.
    case VT_R8: return "R8:" + std::to_string(v.dblVal);
    // Any nonzero boolVal other than VARIANT_TRUE shows as odd, so a conversion that produced 1
    // instead of -1 would not pass as True.
    case VT_BOOL: return std::string("BOOL:") + (v.boolVal == VARIANT_TRUE ? "True" : v.boolVal ? "odd" : "False");
    // The text is taken by byte length so embedded NULs survive, and a null BSTR shows as empty
    // text.
    case VT_BSTR: return "BSTR:" + std::string(v.bstrVal ? v.bstrVal : "", SysStringByteLen(v.bstrVal));
    // Other tags show as vt followed by the number. The same form names the target type in failure
    // messages.
    default: return "vt" + std::to_string(v.vt);
  }
}

// One table row. The maker builds a fresh source each time it is called, so rows that own strings
// never share them.
struct Case {
  VARIANT (*make)();
  VARTYPE to;
  // Passed as the wFlags argument of VariantChangeType, for example VARIANT_ALPHABOOL to get True
  // or False as text instead of -1 or 0.
  USHORT flags;
  HRESULT hr;
  const char* expected;  // show() of the result when hr is S_OK
};

TEST(ComVariant, ChangeTypeFollowsTheAutomationRules) {
  // Rounding rows expect halves to go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Range
  // rows round first and check afterwards, so 32767.4 fits I2, 32767.5 rounds to 32768 and
  // overflows, and -32768.5 rounds to -32768 and fits. Text rows parse in the C locale, where a
  // comma is a group separator, so "1,5" reads as 15. NaN is reported as an overflow, not a
  // mismatch.
  const Case cases[] = {
      // Banker's rounding from floating values.
      {[] { return make_r8(2.5); }, VT_I4, 0, S_OK, "I4:2"},
      {[] { return make_r8(3.5); }, VT_I4, 0, S_OK, "I4:4"},
      {[] { return make_r8(-2.5); }, VT_I4, 0, S_OK, "I4:-2"},
      {[] { return make_r8(-3.5); }, VT_I2, 0, S_OK, "I2:-4"},
      {[] { return make_r8(2.4999); }, VT_I2, 0, S_OK, "I2:2"},
      {[] { return make_r8(254.5); }, VT_UI1, 0, S_OK, "UI1:254"},
      // Ranges.
      {[] { return make_r8(32767.4); }, VT_I2, 0, S_OK, "I2:32767"},
      {[] { return make_r8(32767.5); }, VT_I2, 0, DISP_E_OVERFLOW, ""},
      {[] { return make_r8(-32768.5); }, VT_I2, 0, S_OK, "I2:-32768"},
      {[] { return make_i4(32768); }, VT_I2, 0, DISP_E_OVERFLOW, ""},
      {[] { return make_i4(-1); }, VT_UI1, 0, DISP_E_OVERFLOW, ""},
      {[] { return make_i4(256); }, VT_UI1, 0, DISP_E_OVERFLOW, ""},
      {[] { return make_r8(2147483647.5); }, VT_I4, 0, DISP_E_OVERFLOW, ""},
      {[] { return make_r8(-2147483648.4); }, VT_I4, 0, S_OK, "I4:-2147483648"},
      {[] { return make_r8(NAN); }, VT_I4, 0, DISP_E_OVERFLOW, ""},
      // Booleans.
      {[] { return make_bool(true); }, VT_I4, 0, S_OK, "I4:-1"},
      {[] { return make_bool(true); }, VT_BSTR, 0, S_OK, "BSTR:-1"},
      {[] { return make_bool(true); }, VT_BSTR, VARIANT_ALPHABOOL, S_OK, "BSTR:True"},
      {[] { return make_bool(false); }, VT_BSTR, VARIANT_LOCALBOOL, S_OK, "BSTR:False"},
      {[] { return make_i4(7); }, VT_BOOL, 0, S_OK, "BOOL:True"},
      {[] { return make_r8(0.0); }, VT_BOOL, 0, S_OK, "BOOL:False"},
      {[] { return make_text("true"); }, VT_BOOL, 0, S_OK, "BOOL:True"},
      {[] { return make_text(" FALSE "); }, VT_BOOL, 0, S_OK, "BOOL:False"},
      {[] { return make_text("-1"); }, VT_BOOL, 0, S_OK, "BOOL:True"},
      {[] { return make_text("0"); }, VT_BOOL, 0, S_OK, "BOOL:False"},
      {[] { return make_text("yes"); }, VT_BOOL, 0, DISP_E_TYPEMISMATCH, ""},
      {[] { return make_text("True"); }, VT_I4, 0, DISP_E_TYPEMISMATCH, ""},
      // Text to numbers, C locale.
      {[] { return make_text(" 42 "); }, VT_I4, 0, S_OK, "I4:42"},
      {[] { return make_text("-17"); }, VT_I2, 0, S_OK, "I2:-17"},
      {[] { return make_text("1,234"); }, VT_I4, 0, S_OK, "I4:1234"},
      {[] { return make_text("2.5"); }, VT_I4, 0, S_OK, "I4:2"},
      {[] { return make_text("1.5E2"); }, VT_I4, 0, S_OK, "I4:150"},
      {[] { return make_text("&HFF"); }, VT_I4, 0, S_OK, "I4:255"},
      {[] { return make_text("&O17"); }, VT_I4, 0, S_OK, "I4:15"},
      {[] { return make_text("0.25"); }, VT_R8, 0, S_OK, "R8:0.250000"},
      {[] { return make_text("1,5"); }, VT_R8, 0, S_OK, "R8:15.000000"},
      {[] { return make_text("99999"); }, VT_I2, 0, DISP_E_OVERFLOW, ""},
      {[] { return make_text("1e400"); }, VT_R8, 0, DISP_E_OVERFLOW, ""},
      {[] { return make_text(""); }, VT_I4, 0, DISP_E_TYPEMISMATCH, ""},
      {[] { return make_text("12abc"); }, VT_I4, 0, DISP_E_TYPEMISMATCH, ""},
      {[] { return make_text("1.2.3"); }, VT_R8, 0, DISP_E_TYPEMISMATCH, ""},
      {[] { return make_text("-"); }, VT_I4, 0, DISP_E_TYPEMISMATCH, ""},
      // Numbers to text.
      {[] { return make_i4(-123); }, VT_BSTR, 0, S_OK, "BSTR:-123"},
      {[] { return make_r8(0.1); }, VT_BSTR, 0, S_OK, "BSTR:0.1"},
      {[] { return make_r8(1.0 / 3); }, VT_BSTR, 0, S_OK, "BSTR:0.333333333333333"},
      {[] { return make_r8(1e20); }, VT_BSTR, 0, S_OK, "BSTR:1E+20"},
      {[] { return make_r8(-2.5); }, VT_BSTR, 0, S_OK, "BSTR:-2.5"},
      // Empty and Null.
      {[] { return make_type(VT_EMPTY); }, VT_I4, 0, S_OK, "I4:0"},
      {[] { return make_type(VT_EMPTY); }, VT_BSTR, 0, S_OK, "BSTR:"},
      {[] { return make_type(VT_EMPTY); }, VT_BOOL, 0, S_OK, "BOOL:False"},
      {[] { return make_type(VT_NULL); }, VT_I4, 0, DISP_E_TYPEMISMATCH, ""},
      {[] { return make_type(VT_NULL); }, VT_BSTR, 0, DISP_E_TYPEMISMATCH, ""},
      {[] { return make_type(VT_NULL); }, VT_NULL, 0, S_OK, "Null"},
      {[] { return make_i4(3); }, VT_EMPTY, 0, S_OK, "Empty"},
      // Errors, objects and unsupported targets.
      {[] {
         // An error value must not convert to a number, whatever scode it carries.
         VARIANT v = make_type(VT_ERROR);
         v.scode = DISP_E_PARAMNOTFOUND;
         return v;
       },
       VT_I4, 0, DISP_E_TYPEMISMATCH, ""},
      {[] { return make_i4(3); }, VT_ERROR, 0, DISP_E_TYPEMISMATCH, ""},
      {[] { return make_i4(3); }, VT_DISPATCH, 0, DISP_E_TYPEMISMATCH, ""},
      {[] { return make_i4(3); }, VT_VARIANT, 0, DISP_E_BADVARTYPE, ""},
      {[] { return make_i4(3); }, VT_CY, 0, DISP_E_BADVARTYPE, ""},
      {[] { return make_i4(3); }, 0x0FFF, 0, DISP_E_BADVARTYPE, ""},
  };
  for (const Case& c : cases) {
    // Each row gets a new source, and the source is cleared at the end of the iteration together
    // with dest.
    VARIANT src = c.make();
    // The label is built before the conversion, so failure messages name the source as it was
    // given.
    std::string what = show(src) + " -> vt" + std::to_string(c.to);
    VARIANT dest;
    VariantInit(&dest);
    HRESULT hr = VariantChangeType(&dest, &src, c.flags, c.to);
    EXPECT_EQ(hr, c.hr) << what;
    // The text is compared only when both the actual and the expected result are success, so a
    // wrong hr is reported once and not again as a wrong value.
    if (hr == S_OK && c.hr == S_OK) { EXPECT_EQ(show(dest), c.expected) << what; }
    // On failure, dest must still be the empty variant that VariantInit made.
    if (FAILED(hr)) { EXPECT_EQ(dest.vt, VT_EMPTY) << what << ": dest changed on failure"; }
    VariantClear(&dest);
    VariantClear(&src);
  }
}

TEST(ComVariant, ChangeTypeInPlaceAndThroughReference) {
  VARIANT v = make_text("12");
  // Source and destination are the same variant here, so the integer result replaces the text in
  // place.
  ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I2), S_OK);
  EXPECT_EQ(show(v), "I2:12");

  LONG target = 300;
  VARIANT ref;
  VariantInit(&ref);
  // A by-reference I4. The conversion reads through plVal, so target must outlive every use of
  // ref.
  ref.vt = VT_I4 | VT_BYREF;
  ref.plVal = &target;
  VARIANT out;
  VariantInit(&out);
  ASSERT_EQ(VariantChangeType(&out, &ref, 0, VT_BSTR), S_OK);
  EXPECT_EQ(show(out), "BSTR:300");
  // 300 is outside UI1's range of 0..255. out already holds the earlier BSTR.
  EXPECT_EQ(VariantChangeType(&out, &ref, 0, VT_UI1), DISP_E_OVERFLOW);
  EXPECT_EQ(show(out), "BSTR:300") << "failure leaves dest unchanged";
  VariantClear(&out);
}

TEST(ComVariant, CopyIsDeepAndCopyIndFollowsReferences) {
  VARIANT text = make_text("abc");
  VARIANT copy;
  VariantInit(&copy);
  ASSERT_EQ(VariantCopy(&copy, &text), S_OK);
  // A deep copy allocates its own BSTR, so the two pointers differ.
  EXPECT_NE(copy.bstrVal, text.bstrVal);
  EXPECT_EQ(show(copy), "BSTR:abc");

  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BSTR | VT_BYREF;
  ref.pbstrVal = &text.bstrVal;
  VARIANT shallow;
  VariantInit(&shallow);
  // VariantCopy copies a reference as a reference: shallow ends up pointing at text's BSTR slot
  // and owns no string.
  ASSERT_EQ(VariantCopy(&shallow, &ref), S_OK);
  EXPECT_EQ(shallow.vt, VT_BSTR | VT_BYREF);
  EXPECT_EQ(shallow.pbstrVal, &text.bstrVal);
  // VariantCopyInd follows the reference and deep-copies the string into shallow, replacing the
  // reference it held before.
  ASSERT_EQ(VariantCopyInd(&shallow, &ref), S_OK);
  EXPECT_EQ(shallow.vt, VT_BSTR);
  EXPECT_NE(shallow.bstrVal, text.bstrVal);
  EXPECT_EQ(show(shallow), "BSTR:abc");

  VARIANT inner = make_i4(9);
  VARIANT vref;
  VariantInit(&vref);
  vref.vt = VT_VARIANT | VT_BYREF;
  vref.pvarVal = &inner;
  // Through a VT_VARIANT reference, CopyInd takes the inner variant's value itself, not a nested
  // reference.
  ASSERT_EQ(VariantCopyInd(&shallow, &vref), S_OK);
  EXPECT_EQ(show(shallow), "I4:9");

  // ref and vref are not cleared because they only point at text and inner and own nothing.
  VariantClear(&shallow);
  VariantClear(&copy);
  VariantClear(&text);
}

TEST(ComVariant, ClearRefusesBadTypes) {
  // Both an unknown tag and VT_BYREF on VT_EMPTY are refused by VariantClear.
  VARIANT v = make_type(0x0FFF);
  EXPECT_EQ(VariantClear(&v), DISP_E_BADVARTYPE);
  VARIANT byref_empty = make_type(VT_EMPTY | VT_BYREF);
  EXPECT_EQ(VariantClear(&byref_empty), DISP_E_BADVARTYPE);
}

TEST(ComVariant, TextAndByteArraysConvert) {
  VARIANT text;
  VariantInit(&text);
  text.vt = VT_BSTR;
  // Three bytes with an embedded NUL and a high byte, so the conversion must use the byte length
  // rather than stop at the zero.
  text.bstrVal = SysAllocStringLen("a\0\xFF", 3);
  VARIANT bytes;
  VariantInit(&bytes);
  ASSERT_EQ(VariantChangeType(&bytes, &text, 0, VT_ARRAY | VT_UI1), S_OK);
  LONG ub = 0;
  ASSERT_EQ(SafeArrayGetUBound(bytes.parray, 1, &ub), S_OK);
  // Three bytes from lower bound 0 give an upper bound of 2.
  EXPECT_EQ(ub, 2);
  VARIANT back;
  VariantInit(&back);
  ASSERT_EQ(VariantChangeType(&back, &bytes, 0, VT_BSTR), S_OK);
  // Converted back to text, the bytes return unchanged, including the NUL and 0xFF.
  EXPECT_EQ(std::string(back.bstrVal, SysStringByteLen(back.bstrVal)), std::string("a\0\xFF", 3));
  VariantClear(&back);
  VariantClear(&bytes);
  VariantClear(&text);
}

}  // namespace
