/*
 * Asserts the registry environment variable is set and names a temporary test path.
 */
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
TEST(TestSupport, UsesTemporaryRegistry) {
  const char* reg = std::getenv("QUORVEL_REGISTRY");
  ASSERT_NE(reg, nullptr);
  EXPECT_NE(std::string(reg).find("quorvel-test-"), std::string::npos);
}
