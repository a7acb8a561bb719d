/*
 * Supplies the platform's millisecond clock, which is either the steady real-time clock or a
 * virtual counter that only test hooks move. One lazily built state is shared by now_ms,
 * clock_is_virtual and the test hooks; its fields are atomic, so any thread may read them without
 * a lock.
 */
#include "kernel/clock.h"

#include <atomic>
#include <chrono>
#include <cstdlib>

#include "platform/testing_clock.h"

namespace platform {
namespace {

uint64_t real_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

struct ClockState {
  std::atomic<bool> is_virtual;
  std::atomic<uint64_t> virtual_ms;
  ClockState() {
    // Test processes start on the virtual clock (the test entry sets the variable).
    const char* v = std::getenv("QUORVEL_VIRTUAL_CLOCK");
    // The clock is virtual only when the variable's first character is '1'.
    is_virtual = v && *v == '1';
    // The virtual clock starts at the current real time, so switching to it does not send time
    // backwards.
    virtual_ms = real_ms();
  }
};

ClockState& state() {
  static ClockState s;
  return s;
}

}  // namespace

uint64_t now_ms() {
  ClockState& s = state();
  return s.is_virtual ? s.virtual_ms.load() : real_ms();
}

bool clock_is_virtual() { return state().is_virtual; }

}  // namespace platform

PLATFORM_API void ptest_use_virtual_clock(BOOL on) {
  auto& s = platform::state();
  // The virtual time is re-seeded only on an off-to-on switch, so repeated calls keep time already
  // advanced.
  if (on && !s.is_virtual) s.virtual_ms = platform::real_ms();
  s.is_virtual = on != FALSE;
}

PLATFORM_API void ptest_advance_clock(DWORD ms) { platform::state().virtual_ms += ms; }
