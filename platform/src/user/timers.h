// Timers of the calling thread, on the platform clock (virtual under test). A timer's WM_TIMER is
// made when the queue has nothing else and the timer is due; taking it out sets the next due
// time one period from now, so periods missed while the thread was busy are not made up.
#pragma once

#include <cstdint>
#include <optional>

#include "winuser.h"

namespace platform::user {

// A due timer that passes the filters, as a WM_TIMER message; with remove, it is rescheduled.
std::optional<MSG> take_due_timer(HWND filter, UINT min, UINT max, bool remove);
// Milliseconds until the next timer falls due (0 when one is due), or nullopt without timers.
std::optional<uint64_t> time_to_next_timer();
void kill_window_timers(HWND hwnd);
// Whether (hwnd, id, proc) names a live timer of the calling thread: DispatchMessage calls a
// TIMERPROC only then, never an address a posted WM_TIMER carries.
bool is_live_timer_proc(HWND hwnd, UINT_PTR id, TIMERPROC proc);

}  // namespace platform::user
