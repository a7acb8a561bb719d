// Reading numeric text, shared by the conversions and Format.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace runtime::internal {

struct NumericText {
  bool radix = false;  // a &H or &O literal: `bits` holds it
  uint64_t bits = 0;
  double value = 0;  // a decimal number (may be infinite when it is beyond a double's range)
};

// The whole text as a number (blanks around it allowed), or nothing.
std::optional<NumericText> parse_numeric_text(std::string_view text);

// A hex or octal value as Val reads it: 16-bit pattern up to 0xFFFF, 32-bit up to 0xFFFFFFFF,
// the unsigned value beyond.
double radix_value(uint64_t bits);

}  // namespace runtime::internal
