// GetDoubleClickTime and SetDoubleClickTime.
#include "user/system_metrics.h"

#include <atomic>

#include "winuser.h"

namespace platform::user {
namespace {

// One value shared by every thread, atomic so readers and writers need no lock.
std::atomic<unsigned> g_double_click_time{kDefaultDoubleClickTime};

}  // namespace
}  // namespace platform::user

using namespace platform::user;

PLATFORM_API UINT GetDoubleClickTime(void) { return g_double_click_time; }

PLATFORM_API BOOL SetDoubleClickTime(UINT uInterval) {
  // Zero restores the default of 500 ms.
  g_double_click_time = uInterval ? uInterval : kDefaultDoubleClickTime;
  return TRUE;
}
