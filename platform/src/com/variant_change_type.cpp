// VariantChangeType: the automation conversions between variant types, in the C locale.
//
// Numbers: floating values become integers by banker's rounding (2.5 -> 2, 3.5 -> 4); a value
// outside the target's range is DISP_E_OVERFLOW. Text: numeric text may have blanks around it,
// a sign, digit grouping commas, a decimal point, an exponent, or be &H (hex) / &O (octal);
// "True" and "False" (any case) are Booleans. A Boolean is -1 or 0, and as text "-1"/"0" unless
// VARIANT_ALPHABOOL or VARIANT_LOCALBOOL ask for "True"/"False". An object converts through its
// default member (DISPID_VALUE) unless VARIANT_NOVALUEPROP. Null converts to nothing but Null
// and Empty. Currency and decimal, and dates as text, are not supported (DISP_E_BADVARTYPE).
#include <oleauto.h>
#include "platform/ascii.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "com/variant_types.h"

namespace {

// Bounds the chain of default members that convert_object_value follows; at depth 8 the conversion
// fails with DISP_E_TYPEMISMATCH instead of recursing further.
constexpr int kMaxDefaultValueDepth = 8;  // an object whose value is an object whose value ...
constexpr double kMinDate = -657434.0;    // 1 January 100
constexpr double kMaxDate = 2958466.0;    // 1 January 10000 (exclusive)

// A parsed or read number tagged by kind, so integers keep their full 64 bits instead of passing
// through double; only the field that kind names is meaningful.
struct Number {
  enum Kind { Int, UInt, Real } kind = Int;
  int64_t i = 0;
  uint64_t u = 0;
  double d = 0;

  static Number of_int(int64_t v) { return {Int, v, 0, 0}; }
  static Number of_uint(uint64_t v) { return {UInt, 0, v, 0}; }
  static Number of_real(double v) { return {Real, 0, 0, v}; }
  bool is_zero() const { return kind == Int ? i == 0 : kind == UInt ? u == 0 : d == 0; }
};

// A fixed whitespace set, independent of the current locale.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

// &H / &O literals: up to 64 bits, read as unsigned.
bool parse_radix(std::string_view s, Number& out) {
  // Needs '&', the radix letter and at least one digit, so "&H" alone is not a number. Example:
  // "&HFF" gives 255 and "&O17" gives 15, both as UInt.
  if (s.size() < 3 || s[0] != '&') return false;
  int base = 0;
  if (s[1] == 'h' || s[1] == 'H') base = 16;
  if (s[1] == 'o' || s[1] == 'O') base = 8;
  if (!base) return false;
  std::string_view digits = s.substr(2);
  uint64_t value = 0;
  // from_chars takes no sign, so "&H-1" fails; more than 64 bits reports an error and the text is
  // rejected here, and parse_decimal then rejects it too because of the '&'.
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  if (ec != std::errc() || end != digits.data() + digits.size()) return false;
  out = Number::of_uint(value);
  return true;
}

// Decimal text: [sign] digits[,digits...][.digits][(e|E|d|D)[sign]digits]
bool parse_decimal(std::string_view s, Number& out) {
  // Builds a copy without grouping commas and with the exponent letter turned into 'e', which
  // from_chars can read. Example: "-1,234.5D2" becomes "-1234.5e2" and yields -123450 as Real.
  std::string clean;
  size_t p = 0;
  if (p < s.size() && (s[p] == '+' || s[p] == '-')) clean += s[p++];
  size_t digits = 0;
  bool integral = true;
  while (p < s.size()) {
    char c = s[p];
    // A comma is skipped only between digits: "1,234" reads 1234, while ",5", "1,,2" and "12,"
    // stop the scan and then fail the check for leftover text.
    if (std::isdigit(static_cast<unsigned char>(c))) {
      clean += c;
      ++digits;
    } else if (c == ',' && digits > 0 && p + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[p + 1]))) {
      // digit grouping
    } else {
      break;
    }
    ++p;
  }
  // A decimal point makes the value Real: "3.0" is read as the double 3, not as an Int.
  if (p < s.size() && s[p] == '.') {
    integral = false;
    clean += s[p++];
    while (p < s.size() && std::isdigit(static_cast<unsigned char>(s[p]))) {
      clean += s[p++];
      ++digits;
    }
  }
  // Fraction digits count too, so ".5" is accepted while "." or a lone sign is not.
  if (digits == 0) return false;
  // A 'd' or 'D' exponent is accepted as 'e'; an exponent letter with no digits after it, as in
  // "1e" or "1e+", rejects the text.
  if (p < s.size() && (s[p] == 'e' || s[p] == 'E' || s[p] == 'd' || s[p] == 'D')) {
    integral = false;
    clean += 'e';
    ++p;
    if (p < s.size() && (s[p] == '+' || s[p] == '-')) clean += s[p++];
    size_t exp_digits = 0;
    while (p < s.size() && std::isdigit(static_cast<unsigned char>(s[p]))) {
      clean += s[p++];
      ++exp_digits;
    }
    if (!exp_digits) return false;
  }
  // Anything left, such as trailing letters, rejects the text; trim has already removed the outer
  // blanks.
  if (p != s.size()) return false;
  const char* first = clean.data();
  const char* last = clean.data() + clean.size();
  // from_chars accepts a leading '-' but not a '+', so the plus is skipped.
  if (*first == '+') ++first;
  // Integral text tries int64 first; a value beyond it, such as "9223372036854775808", falls
  // through and is read as a double instead.
  if (integral) {
    int64_t value = 0;
    auto [end, ec] = std::from_chars(first, last, value);
    if (ec == std::errc() && end == last) {
      out = Number::of_int(value);
      return true;
    }
  }
  double value = 0;
  auto [end, ec] = std::from_chars(first, last, value);
  if (end != last) return false;
  if (ec == std::errc::result_out_of_range) {
    // Too large is an overflow for every target; too small is zero.
    bool tiny = std::abs(std::strtod(std::string(first, last).c_str(), nullptr)) < 1;
    value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
  } else if (ec != std::errc()) {
    return false;
  }
  out = Number::of_real(value);
  return true;
}

// Hex and octal forms are tried first; text not starting with '&' falls through to decimal
// parsing.
bool parse_number(std::string_view text, Number& out) {
  std::string_view s = trim(text);
  return parse_radix(s, out) || parse_decimal(s, out);
}

// A null BSTR reads as empty text; the length comes from the stored byte count, so embedded nulls
// are kept.
std::string_view bstr_text(BSTR b) { return b ? std::string_view(b, SysStringByteLen(b)) : std::string_view(); }

// The numeric value of a scalar source, DISP_E_TYPEMISMATCH when it has none.
HRESULT number_of(const VARIANT& v, Number& out) {
  // Booleans give -1 or 0, a date gives its serial number as Real, text is parsed and Empty is 0;
  // Null, objects and arrays have no number.
  switch (v.vt) {
    case VT_EMPTY: out = Number::of_int(0); return S_OK;
    case VT_I1: out = Number::of_int(v.cVal); return S_OK;
    case VT_I2: out = Number::of_int(v.iVal); return S_OK;
    case VT_I4: out = Number::of_int(v.lVal); return S_OK;
    case VT_INT: out = Number::of_int(v.intVal); return S_OK;
    case VT_I8: out = Number::of_int(v.llVal); return S_OK;
    case VT_BOOL: out = Number::of_int(v.boolVal); return S_OK;
    case VT_UI1: out = Number::of_uint(v.bVal); return S_OK;
    case VT_UI2: out = Number::of_uint(v.uiVal); return S_OK;
    case VT_UI4: out = Number::of_uint(v.ulVal); return S_OK;
    case VT_UINT: out = Number::of_uint(v.uintVal); return S_OK;
    case VT_UI8: out = Number::of_uint(v.ullVal); return S_OK;
    case VT_R4: out = Number::of_real(v.fltVal); return S_OK;
    case VT_R8: out = Number::of_real(v.dblVal); return S_OK;
    case VT_DATE: out = Number::of_real(v.date); return S_OK;
    case VT_BSTR: return parse_number(bstr_text(v.bstrVal), out) ? S_OK : DISP_E_TYPEMISMATCH;
    default: return DISP_E_TYPEMISMATCH;
  }
}

// An integer in [lo, hi] from a number, with banker's rounding for floating values.
template <class T>
HRESULT to_integer(const Number& n, T& out) {
  constexpr auto lo = std::numeric_limits<T>::min();
  constexpr auto hi = std::numeric_limits<T>::max();
  // Each kind is range-checked in its own type before any narrowing. Example for BYTE: Int -1 (a
  // true Boolean) overflows, UInt 255 fits, and Real 255.5 rounds to 256 and overflows.
  switch (n.kind) {
    case Number::Int:
      if constexpr (std::is_signed_v<T>) {
        if (n.i < int64_t(lo) || n.i > int64_t(hi)) return DISP_E_OVERFLOW;
      } else {
        if (n.i < 0 || uint64_t(n.i) > uint64_t(hi)) return DISP_E_OVERFLOW;
      }
      out = static_cast<T>(n.i);
      return S_OK;
    case Number::UInt:
      if (n.u > uint64_t(hi)) return DISP_E_OVERFLOW;
      out = static_cast<T>(n.u);
      return S_OK;
    case Number::Real: {
      // NaN has no integer value and is reported like an out-of-range value.
      if (std::isnan(n.d)) return DISP_E_OVERFLOW;
      double r = std::nearbyint(n.d);  // the default rounding mode rounds half to even
      // hi + 1 is a power of two, exactly representable even where hi is not.
      double limit = std::ldexp(1.0, std::numeric_limits<T>::digits);
      // Example for LONG: limit is 2^31 = 2147483648, so 2147483647.4 rounds to 2147483647 and
      // fits, while 2147483647.5 rounds to the even 2147483648 and overflows; for unsigned types
      // lo is 0, so -1 overflows.
      if (r < double(lo) || r >= limit) return DISP_E_OVERFLOW;
      out = static_cast<T>(r);
      return S_OK;
    }
  }
  return DISP_E_TYPEMISMATCH;
}

double real_of(const Number& n) {
  // A large Int or UInt may round when it becomes a double: 2^53 + 1 becomes 2^53.
  return n.kind == Number::Int ? double(n.i) : n.kind == Number::UInt ? double(n.u) : n.d;
}

std::string format_real(double value, int digits) {
  if (value == 0) return "0";  // also for -0
  char buf[64];
  // General format with the precision the callers pass, 7 digits for floats and 15 for doubles:
  // 0.1f gives "0.1" and 1e20 gives "1e+20", which the loop turns into "1E+20".
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
  if (ec != std::errc()) return "0";
  std::string text(buf, end);
  for (char& c : text)
    if (c == 'e') c = 'E';
  return text;
}

HRESULT make_bstr(std::string_view text, VARIANT& out) {
  out.vt = VT_BSTR;
  // The BSTR's length is taken from the view's size, so the text needs no terminator.
  out.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return out.bstrVal ? S_OK : E_OUTOFMEMORY;
}

HRESULT to_text(const VARIANT& v, USHORT flags, VARIANT& out) {
  switch (v.vt) {
    case VT_EMPTY: return make_bstr("", out);
    case VT_BOOL:
      if (flags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL)) return make_bstr(v.boolVal ? "True" : "False", out);
      return make_bstr(v.boolVal ? "-1" : "0", out);
    case VT_R4: return make_bstr(format_real(v.fltVal, 7), out);
    case VT_R8: return make_bstr(format_real(v.dblVal, 15), out);
    case VT_DATE: return DISP_E_BADVARTYPE;
    // A byte array becomes text with one character per byte, its length being the element count of
    // the first dimension.
    case VT_ARRAY | VT_UI1: {
      SAFEARRAY* psa = v.parray;
      if (!psa) return make_bstr("", out);
      return make_bstr(std::string_view(static_cast<const char*>(psa->pvData), psa->rgsabound[0].cElements), out);
    }
    // Text never arrives here because same-type conversions return earlier, and floating kinds
    // have their own cases, so number_of yields Int or UInt, printed in full; a UI8 of 2^64-1
    // prints all 20 digits.
    default: {
      Number n;
      HRESULT hr = number_of(v, n);
      if (FAILED(hr)) return hr;
      return make_bstr(n.kind == Number::Int ? std::to_string(n.i) : std::to_string(n.u), out);
    }
  }
}

HRESULT to_bool(const VARIANT& v, VARIANT& out) {
  // "True" or "False" in any case, with blanks around it, is checked before numeric parsing; other
  // text must be a number, nonzero meaning True. Example: " false " gives VARIANT_FALSE, "2" gives
  // VARIANT_TRUE and "yes" gives DISP_E_TYPEMISMATCH.
  if (v.vt == VT_BSTR) {
    std::string_view text = trim(bstr_text(v.bstrVal));
    if (platform::equal_ignoring_ascii_case(text, "true") || platform::equal_ignoring_ascii_case(text, "false")) {
      out.vt = VT_BOOL;
      out.boolVal = platform::equal_ignoring_ascii_case(text, "true") ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    }
  }
  Number n;
  HRESULT hr = number_of(v, n);
  if (FAILED(hr)) return hr;
  out.vt = VT_BOOL;
  // NaN compares unequal to zero and so converts to True.
  out.boolVal = n.is_zero() ? VARIANT_FALSE : VARIANT_TRUE;
  return S_OK;
}

HRESULT to_real(const VARIANT& v, VARTYPE vt, VARIANT& out) {
  Number n;
  HRESULT hr = number_of(v, n);
  if (FAILED(hr)) return hr;
  double d = real_of(n);
  // NaN passes only to VT_R8; R4 and DATE report it as an overflow.
  if (std::isnan(d) && vt != VT_R8) return DISP_E_OVERFLOW;
  out.vt = vt;
  if (vt == VT_R4) {
    // Infinity from overflowing text fails for every target; for R4, any magnitude above the
    // largest float also overflows.
    if (std::isinf(d) || std::abs(d) > std::numeric_limits<float>::max()) return DISP_E_OVERFLOW;
    out.fltVal = static_cast<float>(d);
  } else if (vt == VT_DATE) {
    // The range is half-open, so kMaxDate itself is out.
    if (!(d >= kMinDate && d < kMaxDate)) return DISP_E_OVERFLOW;
    out.date = d;
  } else {
    if (std::isinf(d)) return DISP_E_OVERFLOW;
    out.dblVal = d;
  }
  return S_OK;
}

// The variant is written only after both reading and range-checking succeed, through the pointer
// to the union member that matches vt.
template <class T>
HRESULT store_integer(const VARIANT& v, VARTYPE vt, T VARIANT::*field, VARIANT& out) {
  Number n;
  HRESULT hr = number_of(v, n);
  if (FAILED(hr)) return hr;
  T value{};
  hr = to_integer(n, value);
  if (FAILED(hr)) return hr;
  out.vt = vt;
  out.*field = value;
  return S_OK;
}

HRESULT to_interface(const VARIANT& v, VARTYPE vt, VARIANT& out) {
  // Only an interface source converts to an interface; a null pointer becomes a null pointer of
  // the target type without any query.
  if (v.vt != VT_DISPATCH && v.vt != VT_UNKNOWN) return DISP_E_TYPEMISMATCH;
  out.vt = vt;
  out.punkVal = nullptr;
  if (!v.punkVal) return S_OK;
  void* p = nullptr;
  // The QueryInterface result is a new reference owned by out; a failed query is reported as a
  // type mismatch.
  if (FAILED(v.punkVal->QueryInterface(vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &p)))
    return DISP_E_TYPEMISMATCH;
  out.punkVal = static_cast<IUnknown*>(p);
  return S_OK;
}

HRESULT to_byte_array(const VARIANT& v, VARIANT& out) {
  if (v.vt != VT_BSTR) return DISP_E_TYPEMISMATCH;
  std::string_view text = bstr_text(v.bstrVal);
  // The BSTR's bytes become a zero-based one-dimensional UI1 array; empty text gives an array of
  // zero elements.
  SAFEARRAY* psa = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(text.size()));
  if (!psa) return E_OUTOFMEMORY;
  if (!text.empty()) std::memcpy(psa->pvData, text.data(), text.size());
  out.vt = VT_ARRAY | VT_UI1;
  out.parray = psa;
  return S_OK;
}

// Converts a value (never by-reference) into an uninitialised `out`.
HRESULT convert(const VARIANT& src, LCID lcid, USHORT flags, VARTYPE vt, VARIANT& out, int depth);

HRESULT convert_object_value(const VARIANT& src, LCID lcid, USHORT flags, VARTYPE vt, VARIANT& out, int depth) {
  // Fails as a type mismatch when the flags forbid value properties, when the object is null, or
  // when the chain of default members has reached the depth limit.
  if ((flags & VARIANT_NOVALUEPROP) || !src.pdispVal || depth >= kMaxDefaultValueDepth) return DISP_E_TYPEMISMATCH;
  VARIANT value;
  VariantInit(&value);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  // DISPID_VALUE is invoked with no arguments and may be either a property or a method; any
  // failure of the call becomes DISP_E_TYPEMISMATCH.
  HRESULT hr = src.pdispVal->Invoke(DISPID_VALUE, IID_NULL, lcid, DISPATCH_PROPERTYGET | DISPATCH_METHOD, &none, &value,
                                    nullptr, nullptr);
  if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
  // A by-reference result is replaced by its own copy of the referenced value, because convert
  // expects a plain value.
  if (value.vt & VT_BYREF) {
    VARIANT referenced;
    VariantInit(&referenced);
    hr = VariantCopyInd(&referenced, &value);
    if (FAILED(hr)) return hr;
    value = referenced;
  }
  // The value is converted again one level deeper, so an object whose default value is another
  // object is followed up to the limit; value is cleared whatever the outcome.
  hr = convert(value, lcid, flags, vt, out, depth + 1);
  VariantClear(&value);
  return hr;
}

HRESULT convert(const VARIANT& src, LCID lcid, USHORT flags, VARTYPE vt, VARIANT& out, int depth) {
  // out starts empty, so any failure below leaves something VariantClear can free.
  VariantInit(&out);
  // Empty as the target succeeds for every source, Null included.
  if (vt == VT_EMPTY) return S_OK;
  // A same-type request is a deep copy, which also covers Null to Null and an object to the same
  // object type.
  if (src.vt == vt) return VariantCopy(&out, &src);
  if (src.vt == VT_NULL) return DISP_E_TYPEMISMATCH;
  // An IDispatch source converts through its default member for every target except IUnknown,
  // which is a QueryInterface in to_interface.
  if (src.vt == VT_DISPATCH && vt != VT_UNKNOWN) return convert_object_value(src, lcid, flags, vt, out, depth);
  if (src.vt == VT_CY || src.vt == VT_DECIMAL) return DISP_E_BADVARTYPE;
  switch (vt) {
    case VT_NULL:
    case VT_ERROR: return DISP_E_TYPEMISMATCH;
    case VT_I1: return store_integer<CHAR>(src, vt, &VARIANT::cVal, out);
    case VT_I2: return store_integer<SHORT>(src, vt, &VARIANT::iVal, out);
    case VT_I4: return store_integer<LONG>(src, vt, &VARIANT::lVal, out);
    case VT_INT: return store_integer<INT>(src, vt, &VARIANT::intVal, out);
    case VT_I8: return store_integer<LONGLONG>(src, vt, &VARIANT::llVal, out);
    case VT_UI1: return store_integer<BYTE>(src, vt, &VARIANT::bVal, out);
    case VT_UI2: return store_integer<USHORT>(src, vt, &VARIANT::uiVal, out);
    case VT_UI4: return store_integer<ULONG>(src, vt, &VARIANT::ulVal, out);
    case VT_UINT: return store_integer<UINT>(src, vt, &VARIANT::uintVal, out);
    case VT_UI8: return store_integer<ULONGLONG>(src, vt, &VARIANT::ullVal, out);
    case VT_R4:
    case VT_R8: return to_real(src, vt, out);
    case VT_DATE:
      // Text never converts to a date; other sources pass through the date range check in to_real.
      if (src.vt == VT_BSTR) return DISP_E_BADVARTYPE;
      return to_real(src, vt, out);
    case VT_BOOL: return to_bool(src, out);
    case VT_BSTR: return to_text(src, flags, out);
    case VT_DISPATCH:
    case VT_UNKNOWN: return to_interface(src, vt, out);
    case VT_ARRAY | VT_UI1: return to_byte_array(src, out);
    default:
      // Array targets other than bytes cannot be produced by conversion, and any other type left
      // here is unsupported.
      if (vt & VT_ARRAY) return DISP_E_TYPEMISMATCH;
      return DISP_E_BADVARTYPE;
  }
}

bool is_target_type(VARTYPE vt) {
  // By-reference targets, a bare VT_VARIANT, currency and decimal are refused before any
  // conversion starts, while VT_ARRAY|VT_VARIANT still goes on to is_valid.
  if (vt & VT_BYREF) return false;
  if ((vt & VT_TYPEMASK) == VT_VARIANT && !(vt & VT_ARRAY)) return false;
  if (vt == VT_CY || vt == VT_DECIMAL) return false;
  return vt == VT_EMPTY || vt == VT_NULL || variant_types::is_valid(vt);
}

}  // namespace

HRESULT VariantChangeTypeEx(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, LCID lcid, USHORT wFlags, VARTYPE vt) {
  if (!pvargDest || !pvarSrc) return E_INVALIDARG;
  if (!variant_types::is_valid(pvarSrc->vt)) return DISP_E_BADVARTYPE;
  if (!is_target_type(vt)) return DISP_E_BADVARTYPE;
  // A by-reference source converts as the value it points to.
  VARIANT value;
  VariantInit(&value);
  const VARIANT* src = pvarSrc;
  if (pvarSrc->vt & VT_BYREF) {
    // The local copy owns what the reference pointed to and is cleared once the conversion is
    // done.
    HRESULT hr = VariantCopyInd(&value, pvarSrc);
    if (FAILED(hr)) return hr;
    src = &value;
  }
  VARIANT result;
  // The result is built before pvargDest is touched, so pvargDest may be the same variant as
  // pvarSrc, and a failed conversion leaves pvargDest as it was.
  HRESULT hr = convert(*src, lcid, wFlags, vt, result, 0);
  VariantClear(&value);
  if (FAILED(hr)) {
    VariantClear(&result);
    return hr;
  }
  // The old contents of the destination are released only after the conversion has succeeded.
  hr = VariantClear(pvargDest);
  if (FAILED(hr)) {
    VariantClear(&result);
    return hr;
  }
  *pvargDest = result;
  return S_OK;
}

HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt) {
  // Passes the user default locale; in this code the locale reaches only the Invoke of an object's
  // default member.
  return VariantChangeTypeEx(pvargDest, pvarSrc, LOCALE_USER_DEFAULT, wFlags, vt);
}
