// What the automation functions know about variant types.
#pragma once

#include <oleauto.h>

#include <cstddef>

namespace variant_types {

// The size of a value of a scalar base type (no VT_ARRAY/VT_BYREF bits); 0 for a type that has
// no value of its own here (EMPTY, NULL, VARIANT) or that is not supported.
size_t value_size(VARTYPE base);
// A type a VARIANT may hold: a supported base type, optionally with VT_ARRAY and/or VT_BYREF.
bool is_valid(VARTYPE vt);
// The element types SAFEARRAY supports.
bool is_array_element(VARTYPE base);

}  // namespace variant_types
