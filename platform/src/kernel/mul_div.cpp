// MulDiv: the scaling helper every pixel, point and HIMETRIC conversion goes through.
#include <cstdint>
#include <limits>

#include "winbase.h"

int MulDiv(int nNumber, int nNumerator, int nDenominator) {
  if (nDenominator == 0) return -1;
  int64_t product = int64_t(nNumber) * int64_t(nNumerator);
  bool negative = (product < 0) != (nDenominator < 0);
  // Magnitudes fit: |product| <= 2^62 and |denominator| <= 2^31.
  uint64_t magnitude = product < 0 ? uint64_t(-product) : uint64_t(product);
  uint64_t divisor = nDenominator < 0 ? uint64_t(-int64_t(nDenominator)) : uint64_t(nDenominator);
  uint64_t quotient = (magnitude + divisor / 2) / divisor;
  int64_t result = negative ? -int64_t(quotient) : int64_t(quotient);
  if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min()) return -1;
  return int(result);
}
