// The runtime's conversion functions with the classic semantics.
//
//   runtime::Val("  12 px")   -> 12          (never raises)
//   runtime::CLng(2.5)        -> 2           (banker's rounding: halves go to the even number)
//   runtime::CInt("40000")    -> kErrOverflow      "Overflow"
//   runtime::CLng("twelve")   -> kErrTypeMismatch  "Type mismatch"
//   runtime::CStr(0.5)        -> "0.5"
//
// Numeric text for CLng, CInt, CByte, CDbl, CBool and IsNumeric: blanks around it, a sign,
// digits with digit-grouping commas, a decimal point, an exponent (E or D), or a &H (hex) / &O
// (octal) literal. A hex or octal literal is a bit pattern of the target's width: CInt("&HFFFF")
// is -1, CLng("&HFFFF") is 65535, CLng("&HFFFFFFFF") is -1, and more bits than the target holds
// overflow. The decimal point is always ".", whatever the user's locale.
#pragma once

#include <wintypes.h>

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace runtime {

namespace detail {
[[noreturn]] void raise_conversion_overflow();
}

// The leading number of a text: blanks, tabs and line feeds anywhere in the text are skipped
// (" 1615 198th Street" reads 1615198); then an optional sign, digits, a decimal point, digits
// and an exponent ("1e3"), or &H / &O and their digits; reading stops at the first character
// that cannot continue the number, and a text without a number reads 0. Hex and octal values
// up to &HFFFF are 16-bit patterns (&HFFFF is -1), up to &HFFFFFFFF 32-bit patterns, larger
// ones their unsigned value. Never raises: a number beyond the range of a double reads as an
// infinity.
double Val(std::string_view text);

// To a 32-bit whole number. Text that is not numeric raises kErrTypeMismatch, a value outside
// the range kErrOverflow.
LONG CLng(double value);
LONG CLng(std::string_view text);
inline LONG CLng(const char* text) { return CLng(std::string_view(text)); }
inline LONG CLng(const std::string& text) { return CLng(std::string_view(text)); }
template <std::integral T>
LONG CLng(T value) {
  if constexpr (std::is_same_v<T, bool>) {
    return value ? -1 : 0;
  } else {
    if (!std::in_range<LONG>(value)) detail::raise_conversion_overflow();
    return static_cast<LONG>(value);
  }
}

// To a 16-bit whole number, with the same rules.
SHORT CInt(double value);
SHORT CInt(std::string_view text);
inline SHORT CInt(const char* text) { return CInt(std::string_view(text)); }
inline SHORT CInt(const std::string& text) { return CInt(std::string_view(text)); }
template <std::integral T>
SHORT CInt(T value) {
  if constexpr (std::is_same_v<T, bool>) {
    return value ? -1 : 0;
  } else {
    if (!std::in_range<SHORT>(value)) detail::raise_conversion_overflow();
    return static_cast<SHORT>(value);
  }
}

// To a byte, 0..255.
BYTE CByte(double value);
BYTE CByte(std::string_view text);
inline BYTE CByte(const char* text) { return CByte(std::string_view(text)); }
inline BYTE CByte(const std::string& text) { return CByte(std::string_view(text)); }

// To a double. Hex and octal text reads as Val reads it.
double CDbl(std::string_view text);
inline double CDbl(const char* text) { return CDbl(std::string_view(text)); }
inline double CDbl(const std::string& text) { return CDbl(std::string_view(text)); }
template <class T>
requires std::is_arithmetic_v<T>
double CDbl(T value) {
  if constexpr (std::is_same_v<T, bool>) return value ? -1.0 : 0.0;
  return static_cast<double>(value);
}

// "True" and "False" (any case, blanks around them) and numeric text (not 0 is True); any other
// text raises kErrTypeMismatch.
bool CBool(std::string_view text);
inline bool CBool(const char* text) { return CBool(std::string_view(text)); }
inline bool CBool(const std::string& text) { return CBool(std::string_view(text)); }
template <class T>
requires std::is_arithmetic_v<T>
bool CBool(T value) { return value != 0; }

// Numbers as the runtime writes them: whole numbers plainly, other values with up to 15
// significant digits, in exponent form ("1E+15", "1E-05") when the exponent is 15 or more or
// below -4. Booleans as "True" and "False".
std::string CStr(double value);
inline std::string CStr(std::string_view text) { return std::string(text); }
inline std::string CStr(const char* text) { return std::string(text); }
inline std::string CStr(const std::string& text) { return text; }
template <std::integral T>
std::string CStr(T value) {
  if constexpr (std::is_same_v<T, bool>) {
    return value ? "True" : "False";
  } else {
    return std::to_string(value);
  }
}

// True when CDbl would read the text without an error.
bool IsNumeric(std::string_view text);
inline bool IsNumeric(const char* text) { return IsNumeric(std::string_view(text)); }
inline bool IsNumeric(const std::string& text) { return IsNumeric(std::string_view(text)); }
template <class T>
requires std::is_arithmetic_v<T>
bool IsNumeric(T) { return true; }

// Upper-case hexadecimal digits of the 32-bit pattern (Hex(-1) is "FFFFFFFF").
std::string Hex(LONG value);

}  // namespace runtime
