// The test support's fixtures: a test program finds them however it is started, and a fixture
// that cannot be read fails its test instead of handing it nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "fixtures.h"

namespace {

TEST(TestFixtures, AreFoundFromAnyWorkingFolder) {
  // The entry point puts the working folder back after the test.
  std::filesystem::current_path("/");
  EXPECT_TRUE(std::filesystem::is_regular_file(testsupport::FixturePath("bitmap_24bpp.bmp")));
  EXPECT_EQ(testsupport::Fixture("bitmap_24bpp.bmp").substr(0, 2), "BM");
}

TEST(TestFixtures, OneThatCannotBeReadThrowsForTheFrameworkToReport) {
  EXPECT_THROW(testsupport::Fixture("no_such_fixture.bmp"), std::runtime_error);
  EXPECT_THROW(testsupport::Fixture(""), std::runtime_error) << "the folder itself is no fixture";
}

}  // namespace
