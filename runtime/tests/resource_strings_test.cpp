/*
 * Tests LoadResString against the program's string table. Known numbers give their texts,
 * including non-ASCII text and an empty string. A number with no entry, such as 999, -1 or 70000,
 * raises error 326, whose description names the identifier.
 */
#include "runtime/resource_strings.h"

#include "raised_error.h"

#include <gtest/gtest.h>

namespace {

using runtime::LoadResString;
using testsupport::raised_error;

TEST(ResourceStrings, TextsOfTheProgramsStringTable) {
  // From tests/fixtures/runtime_resources.rcs.
  EXPECT_EQ(LoadResString(100), "Description");
  EXPECT_EQ(LoadResString(1003) + "...", "Document saved...");
  EXPECT_EQ(LoadResString(120), "Größe");
  EXPECT_EQ(LoadResString(104), "") << "an empty string is there";
}

TEST(ResourceStrings, AMissingNumberRaises326) {
  try {
    LoadResString(999);
    FAIL();
  } catch (const runtime::Error& e) {
    EXPECT_EQ(e.number(), 326);
    EXPECT_EQ(e.description(), "Resource with identifier '999' not found");
  }
  EXPECT_EQ(raised_error([] { LoadResString(-1); }), 326);
  EXPECT_EQ(raised_error([] { LoadResString(70000); }), 326);
}

}  // namespace
