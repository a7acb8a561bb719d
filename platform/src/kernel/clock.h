// The platform's millisecond clock. Under test it is a virtual clock that moves only when the
// test advances it, so timers fire deterministically without sleeping.
#pragma once

#include <cstdint>

namespace platform {

uint64_t now_ms();
bool clock_is_virtual();

}  // namespace platform
