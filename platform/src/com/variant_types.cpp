/*
 * Classifies VARTYPE values: value_size gives the byte size of a scalar base type, and is_valid
 * combines it with the VT_ARRAY and VT_BYREF bits to decide which types a VARIANT may hold.
 */
#include "com/variant_types.h"

namespace variant_types {

size_t value_size(VARTYPE base) {
  switch (base) {
    case VT_I1:
    case VT_UI1: return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL: return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR: return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_CY:
    case VT_DATE: return 8;
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_UNKNOWN: return sizeof(void*);
    default: return 0;
  }
}

bool is_array_element(VARTYPE base) { return base == VT_VARIANT || value_size(base) != 0; }

bool is_valid(VARTYPE vt) {
  if (vt & ~(VT_TYPEMASK | VT_ARRAY | VT_BYREF)) return false;
  VARTYPE base = vt & VT_TYPEMASK;
  if (vt & VT_ARRAY) return is_array_element(base);
  // Empty and Null have no value to point to, so their by-reference forms are refused; VT_VARIANT,
  // on the other hand, is valid only by reference.
  if (base == VT_EMPTY || base == VT_NULL) return !(vt & VT_BYREF);
  if (base == VT_VARIANT) return (vt & VT_BYREF) != 0;
  return value_size(base) != 0;
}

}  // namespace variant_types
