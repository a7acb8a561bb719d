/*
 * Checks how runtime error numbers and HRESULTs map to each other, and the text raise fills in.
 * Numbers up to 65535 travel in the low bits of 0x800A0000, and object-range numbers travel as the
 * HRESULT itself. Common system HRESULTs read back as their runtime numbers.
 */
#include "runtime/error.h"

#include <winerror.h>

#include <gtest/gtest.h>

namespace {

TEST(RuntimeError, NumbersTravelAsHresultsAndBack) {
  struct Case {
    LONG number;
    HRESULT hr;
  };
  // 26001 is 0x6591 in the low bits. The object-range rows come back unchanged, so each round trip
  // is exact.
  const Case cases[] = {
      {5, static_cast<HRESULT>(0x800A0005u)},
      {13, static_cast<HRESULT>(0x800A000Du)},
      {26001, static_cast<HRESULT>(0x800A6591u)},
      {65535, static_cast<HRESULT>(0x800AFFFFu)},
      {runtime::kObjectErrorBase + 13081, static_cast<HRESULT>(0x80043319u)},
      {runtime::kObjectErrorBase + 27050, static_cast<HRESULT>(0x800469AAu)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(runtime::hresult_from_error_number(c.number), c.hr) << c.number;
    EXPECT_EQ(runtime::error_number_from_hresult(c.hr), c.number) << c.number;
  }
}

TEST(RuntimeError, CommonHresultsReadAsRuntimeNumbers) {
  struct Case {
    HRESULT hr;
    LONG number;
  };
  // The mapping goes one way only. E_FAIL, with no runtime number of its own, reads as itself, and
  // S_OK as 0.
  const Case cases[] = {
      {DISP_E_TYPEMISMATCH, 13},  {DISP_E_OVERFLOW, 6},         {E_OUTOFMEMORY, 7}, {DISP_E_BADINDEX, 9},
      {REGDB_E_CLASSNOTREG, 429}, {DISP_E_MEMBERNOTFOUND, 438}, {E_FAIL, E_FAIL},   {S_OK, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(runtime::error_number_from_hresult(c.hr), c.number) << std::hex << c.hr;
}

TEST(RuntimeError, RaiseFillsTheRuntimeText) {
  try {
    // With no description given, raise fills in the standard text for 13.
    runtime::raise(13, "quorvel.Test");
    FAIL() << "raise returned";
  } catch (const runtime::Error& e) {
    EXPECT_EQ(e.number(), 13);
    EXPECT_EQ(e.source(), "quorvel.Test");
    EXPECT_EQ(e.description(), "Type mismatch");
    EXPECT_EQ(e.hresult(), static_cast<HRESULT>(0x800A000Du));
  }
  try {
    // An object-range number without a description gets the generic text.
    runtime::raise(runtime::kObjectErrorBase + 1, "quorvel.Test");
  } catch (const runtime::Error& e) { EXPECT_EQ(e.description(), "Application-defined or object-defined error"); }
  try {
    // 70000 fits neither range, so it becomes error 5, and the given text is dropped for error 5's
    // own.
    runtime::raise(70000, "quorvel.Test", "ignored");
  } catch (const runtime::Error& e) {
    EXPECT_EQ(e.number(), 5) << "a number that cannot travel is an invalid call";
    EXPECT_EQ(e.description(), "Invalid procedure call or argument");
  }
}

}  // namespace
