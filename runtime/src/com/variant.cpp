/*
 * Variant holds and manages the contents of the VARIANT it extends: the typed constructors fill
 * one member and AddRef an object or allocate a BSTR, copies go through VariantCopy, and moves
 * take the raw contents and reset the source to VT_EMPTY so one object alone holds them. adopt and
 * detach hand raw contents in and out without copying. Every conversion goes through converted,
 * which turns a failed HRESULT into a runtime error with the standard description, or
 * std::bad_alloc for E_OUTOFMEMORY.
 */
#include "runtime/com/variant.h"

#include "runtime/error.h"

#include <climits>
#include <new>

namespace runtime::com {
namespace {

[[noreturn]] void raise_for(HRESULT hr) {
  if (hr == E_OUTOFMEMORY) throw std::bad_alloc();
  LONG number = error_number_from_hresult(hr);
  raise(number, {}, standard_error_description(number));
}

}  // namespace

// By-reference forms count as well, since the flag is masked off; VT_BOOL counts, while currency,
// decimal and date do not.
bool is_number(const VARIANT& v) noexcept {
  switch (v.vt & ~VT_BYREF) {
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_I8:
    case VT_UI8:
    case VT_R4:
    case VT_R8:
    case VT_BOOL: return true;
    default: return false;
  }
}

Variant::Variant(bool value) noexcept : Variant() {
  vt = VT_BOOL;
  boolVal = variant_bool(value);
}

Variant::Variant(SHORT value) noexcept : Variant() {
  vt = VT_I2;
  iVal = value;
}

Variant::Variant(LONG value) noexcept : Variant() {
  vt = VT_I4;
  lVal = value;
}

Variant::Variant(BYTE value) noexcept : Variant() {
  vt = VT_UI1;
  bVal = value;
}

Variant::Variant(double value) noexcept : Variant() {
  vt = VT_R8;
  dblVal = value;
}

Variant::Variant(std::string_view text) : Variant() {
  // A string longer than a BSTR's UINT length, or a failed allocation, throws std::bad_alloc.
  if (text.size() > UINT_MAX) throw std::bad_alloc();
  BSTR b = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  if (!b) throw std::bad_alloc();
  vt = VT_BSTR;
  bstrVal = b;
}

Variant::Variant(IDispatch* object) noexcept : Variant() {
  vt = VT_DISPATCH;
  pdispVal = object;
  if (object) object->AddRef();
}

Variant::Variant(IUnknown* object) noexcept : Variant() {
  vt = VT_UNKNOWN;
  punkVal = object;
  if (object) object->AddRef();
}

Variant::Variant(const VARIANT& other) : Variant() {
  HRESULT hr = VariantCopy(this, &other);
  if (FAILED(hr)) raise_for(hr);
}

Variant::Variant(Variant&& other) noexcept : VARIANT(other) { VariantInit(&other); }

Variant& Variant::operator=(const Variant& other) {
  if (this != &other) {
    // VariantCopy frees this object's old contents before copying; the self check keeps it from
    // freeing the source first.
    HRESULT hr = VariantCopy(this, &other);
    if (FAILED(hr)) raise_for(hr);
  }
  return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept {
  if (this != &other) {
    VariantClear(this);
    static_cast<VARIANT&>(*this) = other;
    VariantInit(&other);
  }
  return *this;
}

Variant Variant::missing() noexcept {
  Variant v;
  v.vt = VT_ERROR;
  v.scode = DISP_E_PARAMNOTFOUND;
  return v;
}

Variant Variant::null() noexcept {
  Variant v;
  v.vt = VT_NULL;
  return v;
}

// Takes the contents without copying and resets the source to VT_EMPTY, so a later VariantClear on
// it frees nothing.
Variant Variant::adopt(VARIANT& source) noexcept {
  Variant v;
  static_cast<VARIANT&>(v) = source;
  VariantInit(&source);
  return v;
}

VARIANT Variant::detach() noexcept {
  VARIANT out = *this;
  VariantInit(this);
  return out;
}

bool Variant::is_missing() const noexcept { return vt == VT_ERROR && scode == DISP_E_PARAMNOTFOUND; }

// VARIANT_ALPHABOOL gives booleans as "True" and "False" text; a value that does not fit, such as
// 40000 asked for as VT_I2 by to_integer, fails and raises.
Variant Variant::converted(VARTYPE to) const {
  Variant out;
  HRESULT hr = VariantChangeType(&out, this, VARIANT_ALPHABOOL, to);
  if (FAILED(hr)) raise_for(hr);
  return out;
}

LONG Variant::to_long() const { return converted(VT_I4).lVal; }
SHORT Variant::to_integer() const { return converted(VT_I2).iVal; }
BYTE Variant::to_byte() const { return converted(VT_UI1).bVal; }
double Variant::to_double() const { return converted(VT_R8).dblVal; }
bool Variant::to_bool() const { return converted(VT_BOOL).boolVal != VARIANT_FALSE; }

std::string Variant::to_string() const {
  Variant text = converted(VT_BSTR);
  return text.bstrVal ? std::string(text.bstrVal, SysStringByteLen(text.bstrVal)) : std::string();
}

}  // namespace runtime::com
