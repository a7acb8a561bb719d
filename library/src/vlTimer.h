// The timer module: the per-thread table of running timers and the one system-timer callback
// that finds the timer a tick belongs to.
#pragma once

#include "windows.h"

namespace vlcore {

class vlCTimer;

// The number of slots of a thread's timer table.
inline constexpr int kMaxTimers = 100;

// Creates the timer's system timer with its Interval and puts it into the first free slot.
// Returns false, with TimerID and Interval set to 0, when the system refuses the timer. Raises
// 13651 when every slot is taken; the system timer is killed and both fields are 0 then.
bool StartTimer(vlCTimer& timer);

// Kills the timer's system timer and empties its slot (which may release the timer). Returns
// false, killing nothing, when the timer holds no slot.
bool StopTimer(vlCTimer& timer);

// The system-timer callback shared by every timer of the thread.
VOID CALLBACK TimerProc(HWND hwnd, UINT message, UINT_PTR idEvent, DWORD time);

}  // namespace vlcore
