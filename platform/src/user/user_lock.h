// The one lock of the window manager. It guards the window and class tables and the links of the
// window tree, which other threads read (posting, enumeration, IsWindow). It is never held while
// a window procedure, hook or callback runs; everything else about a window is touched only by
// the thread that owns it.
#pragma once

#include <mutex>

namespace platform::user {

std::recursive_mutex& user_mutex();

using UserLock = std::lock_guard<std::recursive_mutex>;

}  // namespace platform::user
