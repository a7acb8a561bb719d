/*
 * Checks the one-dimensional SAFEARRAY calls: creating vectors with any lower bound, bound and
 * index checks, putting and getting integer, string and variant elements, deep copies, the lock
 * that SafeArrayAccessData holds, resizing with SafeArrayRedim, and the limits on dimensions and
 * element types. Each test creates its own array, works on it through the oleauto calls and
 * destroys it at the end. Destroy is expected to return S_OK whenever no access lock is left.
 */
#include <oleauto.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ComSafeArray, BoundsWithAnyLowerBound) {
  // A vector of 5 elements starting at -2 covers indices -2..2, because the upper bound is lower
  // bound + count - 1 = -2 + 5 - 1 = 2.
  SAFEARRAY* psa = SafeArrayCreateVector(VT_I4, -2, 5);
  ASSERT_NE(psa, nullptr);
  LONG lb = 0, ub = 0;
  EXPECT_EQ(SafeArrayGetLBound(psa, 1, &lb), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(psa, 1, &ub), S_OK);
  EXPECT_EQ(lb, -2);
  EXPECT_EQ(ub, 2);
  // Dimensions are numbered from 1, so asking for the second dimension of a one-dimensional array
  // is an index error.
  EXPECT_EQ(SafeArrayGetLBound(psa, 2, &lb), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayGetDim(psa), 1u);
  VARTYPE vt = VT_EMPTY;
  EXPECT_EQ(SafeArrayGetVartype(psa, &vt), S_OK);
  EXPECT_EQ(vt, VT_I4);

  struct Index {
    LONG index;
    HRESULT hr;
  };
  // Each end (-2 and 2) must round-trip, and one step past either end (-3 and 3) must fail on both
  // put and get. The stored value is the index times 10, so an element landing in the wrong slot
  // would read back wrong.
  for (Index c : {Index{-3, DISP_E_BADINDEX}, Index{-2, S_OK}, Index{2, S_OK}, Index{3, DISP_E_BADINDEX}}) {
    LONG value = c.index * 10;
    EXPECT_EQ(SafeArrayPutElement(psa, &c.index, &value), c.hr) << c.index;
    LONG back = 0;
    EXPECT_EQ(SafeArrayGetElement(psa, &c.index, &back), c.hr) << c.index;
    if (c.hr == S_OK) { EXPECT_EQ(back, value); }
  }
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

TEST(ComSafeArray, StringElementsAreCopiedInAndOut) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_BSTR, 1, 2);
  ASSERT_NE(psa, nullptr);
  // The string has an embedded NUL, so the comparison below goes by byte length rather than
  // stopping at the first zero.
  BSTR in = SysAllocStringLen("x\0y", 3);
  LONG i = 1;
  ASSERT_EQ(SafeArrayPutElement(psa, &i, in), S_OK);
  SysFreeString(in);  // the array has its own copy
  BSTR out = nullptr;
  ASSERT_EQ(SafeArrayGetElement(psa, &i, &out), S_OK);
  EXPECT_EQ(std::string(out, SysStringByteLen(out)), std::string("x\0y", 3));
  SysFreeString(out);
  // Index 2 was never written.
  i = 2;
  ASSERT_EQ(SafeArrayGetElement(psa, &i, &out), S_OK);
  EXPECT_EQ(out, nullptr) << "a new element is the empty string";
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

TEST(ComSafeArray, VariantElementsAndCopy) {
  // Put copies the variant, so clearing v afterwards must not touch the stored string. The copy is
  // then read after psa is destroyed, so the test expects SafeArrayCopy to duplicate the string
  // rather than share it.
  SAFEARRAY* psa = SafeArrayCreateVector(VT_VARIANT, 0, 2);
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString("value");
  LONG i = 0;
  ASSERT_EQ(SafeArrayPutElement(psa, &i, &v), S_OK);
  VariantClear(&v);

  SAFEARRAY* copy = nullptr;
  ASSERT_EQ(SafeArrayCopy(psa, &copy), S_OK);
  ASSERT_EQ(SafeArrayDestroy(psa), S_OK);
  VARIANT out;
  ASSERT_EQ(SafeArrayGetElement(copy, &i, &out), S_OK);
  EXPECT_EQ(out.vt, VT_BSTR);
  EXPECT_STREQ(out.bstrVal, "value");
  VariantClear(&out);
  i = 1;
  ASSERT_EQ(SafeArrayGetElement(copy, &i, &out), S_OK);
  // A VARIANT element that was never written reads back as VT_EMPTY.
  EXPECT_EQ(out.vt, VT_EMPTY);
  EXPECT_EQ(SafeArrayDestroy(copy), S_OK);
}

TEST(ComSafeArray, AccessLocksAndRedimKeepsElements) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_UI1, 0, 3);
  BYTE* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(psa, reinterpret_cast<void**>(&data)), S_OK);
  data[0] = 1;
  data[1] = 2;
  data[2] = 3;
  // SAFEARRAYBOUND is {element count, lower bound}, so this asks for 5 elements from 1, that is,
  // indices 1..5.
  SAFEARRAYBOUND bigger{5, 1};
  // While the access lock is held, both resize and destroy are refused with DISP_E_ARRAYISLOCKED.
  EXPECT_EQ(SafeArrayRedim(psa, &bigger), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(SafeArrayDestroy(psa), DISP_E_ARRAYISLOCKED);
  ASSERT_EQ(SafeArrayUnaccessData(psa), S_OK);
  // A second unaccess, with no lock left to release, fails.
  EXPECT_EQ(SafeArrayUnaccessData(psa), E_UNEXPECTED);

  // The resize also moves the lower bound from 0 to 1, and the bytes keep their places from the
  // start of storage. The old data[2] = 3 is therefore now at index 3.
  ASSERT_EQ(SafeArrayRedim(psa, &bigger), S_OK);
  LONG lb = 0, ub = 0;
  SafeArrayGetLBound(psa, 1, &lb);
  SafeArrayGetUBound(psa, 1, &ub);
  EXPECT_EQ(lb, 1);
  EXPECT_EQ(ub, 5);
  BYTE b = 0;
  LONG i = 3;
  ASSERT_EQ(SafeArrayGetElement(psa, &i, &b), S_OK);
  EXPECT_EQ(b, 3);
  i = 5;
  ASSERT_EQ(SafeArrayGetElement(psa, &i, &b), S_OK);
  // Slots added by growing the array start as zero.
  EXPECT_EQ(b, 0);

  // Shrinks to one element at 0, so index 1 is now past the end.
  SAFEARRAYBOUND smaller{1, 0};
  ASSERT_EQ(SafeArrayRedim(psa, &smaller), S_OK);
  i = 1;
  EXPECT_EQ(SafeArrayGetElement(psa, &i, &b), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

TEST(ComSafeArray, ShrinkingFreesDroppedStrings) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_BSTR, 0, 3);
  for (LONG i = 0; i < 3; ++i) {
    BSTR s = SysAllocString("element");
    SafeArrayPutElement(psa, &i, s);
    SysFreeString(s);
  }
  // Shrinking from 3 to 1 drops slots 1 and 2, whose strings must be freed by the resize itself.
  SAFEARRAYBOUND one{1, 0};
  ASSERT_EQ(SafeArrayRedim(psa, &one), S_OK);  // the sanitizer build reports a leak otherwise
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

TEST(ComSafeArray, OnlyOneDimensionAndKnownTypes) {
  SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
  // Only one dimension is accepted, and VT_RECORD is refused as an element type even with one
  // dimension. Destroying a null array returns S_OK.
  EXPECT_EQ(SafeArrayCreate(VT_I4, 2, bounds), nullptr);
  EXPECT_EQ(SafeArrayCreate(VT_RECORD, 1, bounds), nullptr);
  EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
}

}  // namespace
