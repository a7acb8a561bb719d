// Test control of the runtime's clock. Pinned, Now, Date, Time and Timer start from the given
// local time and move only with the platform clock, so a test that advances the platform's
// virtual clock (ptest_advance_clock) moves them by the same amount and never sleeps.
#pragma once

#include "runtime/date_time.h"

namespace runtime {

void rtest_pin_local_time(DateTime local_time);
// Back to the machine's own clock.
void rtest_unpin_local_time();

}  // namespace runtime
