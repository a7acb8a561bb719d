// Template parts of the window table.
#pragma once

#include "handle_table.h"
#include "user/user_lock.h"

namespace platform::user {

HandleTable<Window>& window_table();

template <class Fn>
void for_each_window(Fn&& fn) {
  UserLock lock(user_mutex());
  window_table().for_each([&](uintptr_t, Window& w) {
    if (!w.is_root) fn(w);
  });
}

}  // namespace platform::user
