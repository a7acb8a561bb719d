// Handles travel through the classes' interfaces as Long: they are small table values that fit
// in 32 bits.
#pragma once

#include "wintypes.h"

namespace vlcore {

template <class H>
H HandleOf(LONG value) {
  return reinterpret_cast<H>(static_cast<LONG_PTR>(value));
}

template <class H>
LONG LongOf(H handle) {
  return static_cast<LONG>(reinterpret_cast<LONG_PTR>(handle));
}

}  // namespace vlcore
