#include "vlTimer.h"

#include "vlCTimer.h"
#include "vlErrors.h"

#include "runtime/com/com_ptr.h"

#include <algorithm>
#include <array>

namespace vlcore {
namespace {

using TimerRef = runtime::com::ComPtr<vlCTimer>;

struct TimerTable {
  // Slot n of the system's numbering is slots[n - 1].
  std::array<TimerRef, kMaxTimers> slots;
  // The highest slot number ever filled on this thread; scans run from slot 1 to it.
  SHORT highWater = 0;
  // Set while the thread ends: the timers released then must not reach the table any more.
  bool closing = false;

  ~TimerTable() {
    closing = true;
    for (TimerRef& slot : slots) {
      TimerRef timer = std::move(slot);
      timer.reset();
    }
  }
};
thread_local TimerTable t_timers;

}  // namespace

bool StartTimer(vlCTimer& timer) {
  const UINT_PTR id = SetTimer(nullptr, 0, static_cast<UINT>(timer.IntervalValue()), &TimerProc);
  timer.SetTimerId(id);
  if (id == 0) {
    timer.SetIntervalValue(0);
    return false;
  }
  TimerTable& table = t_timers;
  auto free = std::find(table.slots.begin(), table.slots.end(), nullptr);
  if (free == table.slots.end()) {
    // Nothing would ever receive this timer's ticks: do not leave it running.
    KillTimer(nullptr, id);
    timer.SetTimerId(0);
    timer.SetIntervalValue(0);
    RaiseWindowProcError(kErrTooManyTimers);
  }
  free->copy_from(&timer);
  const SHORT slot = static_cast<SHORT>(free - table.slots.begin() + 1);
  table.highWater = std::max(table.highWater, slot);
  return true;
}

bool StopTimer(vlCTimer& timer) {
  TimerTable& table = t_timers;
  if (table.closing) return false;
  for (SHORT n = 1; n <= table.highWater; ++n) {
    TimerRef& slot = table.slots[n - 1];
    if (slot.get() != &timer) continue;
    KillTimer(nullptr, timer.TimerId());
    // The slot is empty before the reference goes, so a timer destroyed by it sees its table
    // already consistent.
    TimerRef released = std::move(slot);
    return true;
  }
  return false;
}

VOID CALLBACK TimerProc(HWND, UINT, UINT_PTR idEvent, DWORD) {
  TimerTable& table = t_timers;
  for (SHORT n = 1; n <= table.highWater; ++n) {
    const TimerRef& slot = table.slots[n - 1];
    if (!slot || slot->TimerId() != idEvent) continue;
    // Held here as well: the event's handler may stop the timer and so empty its slot.
    TimerRef timer = slot;
    timer->PulseTimer();
    return;
  }
}

}  // namespace vlcore
