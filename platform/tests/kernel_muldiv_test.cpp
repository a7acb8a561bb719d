#include <gtest/gtest.h>

#include <climits>

#include "winbase.h"

namespace {

TEST(MulDiv, RoundsHalvesAwayFromZeroAndFailsWithMinusOne) {
  struct Case {
    int number, numerator, denominator, expected;
  };
  const Case cases[] = {
      {10, 96, 72, 13},  // 13.33
      {8, 96, 72, 11},   // 10.67
      {3, 1, 2, 2},      // 1.5 rounds up
      {-3, 1, 2, -2},    // -1.5 rounds away from zero
      {3, 1, -2, -2},    // the denominator's sign counts too
      {-3, -1, -2, -2},
      {5, 1, 3, 2},                          // 1.67
      {4, 1, 3, 1},                          // 1.33
      {16, 2540, 96, 423},                   // 423.33: pixels to HIMETRIC
      {32, 2540, 96, 847},                   // 846.67
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX},  // the product is held in 64 bits
      {INT_MIN, 1, 1, INT_MIN},
      {INT_MAX, 2, 1, -1},   // overflow
      {INT_MIN, -1, 1, -1},  // overflow: 2^31 does not fit
      {7, 3, 0, -1},         // division by zero
      {0, 5, 0, -1},
      {0, 5, 7, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
        << c.number << " * " << c.numerator << " / " << c.denominator;
}

}  // namespace
