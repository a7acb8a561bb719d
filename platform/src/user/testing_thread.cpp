// Test control of a thread's window-manager state between tests (platform/testing_window.h).
#include <vector>

#include "platform/testing_window.h"
#include "user/display_backend.h"
#include "user/input_state.h"
#include "user/remote_window.h"
#include "user/thread_state.h"

using namespace platform::user;

// Clears timers and unhooks each live hook. Handles are collected first because unhooking changes
// the chains. Posted and input messages and any pending quit are cleared under the queue lock,
// while sent messages are left alone. Key state is zeroed both for the thread and in the async
// table.
PLATFORM_API void ptest_reset_thread(void) {
  ThreadState& t = thread_state();
  t.timers.clear();
  std::vector<HHOOK> hooks;
  for (auto& chain : t.hooks)
    for (auto& hook : chain)
      if (!hook->removed) hooks.push_back(hook->handle);
  for (HHOOK h : hooks) UnhookWindowsHookEx(h);
  {
    std::lock_guard<std::mutex> lock(t.queue->mutex);
    t.queue->posted.clear();
    t.queue->input.clear();
    t.queue->quit_pending = false;
    t.queue->quit_code = 0;
    t.queue->new_bits = 0;
  }
  t.queue->clear_wake();
  t.key_state.fill(0);
  for (UINT vk = 0; vk < 256; ++vk) set_async_key(vk, 0);
  t.menu_key_alone = false;
}

PLATFORM_API void ptest_stop_window_server(void) { remote_server_stop(); }

PLATFORM_API void ptest_reset_display(void) { reset_display(); }
