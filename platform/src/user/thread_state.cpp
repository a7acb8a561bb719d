/*
 * Creates each thread's window-manager state lazily: the first call to thread_state builds it and
 * registers the thread's new queue, and existing_thread_state lets read-only callers check for it
 * without creating it. The thread_local owner destroys the state when the thread ends. Its
 * destructor removes every window of that thread without sending any message, then drops the
 * thread's hooks and unregisters its queue.
 */
#include "user/thread_state.h"

#include <algorithm>

#include "user/display_backend.h"
#include "user/hooks.h"
#include "user/input_state.h"
#include "user/window.h"
#include "user/window_tree.h"
#include "winbase.h"

namespace platform::user {
namespace {

thread_local std::unique_ptr<ThreadState> t_state;

}  // namespace

ThreadState::ThreadState() : thread_id(GetCurrentThreadId()) {
  queue = std::make_shared<MessageQueue>(thread_id);
  register_queue(queue);
}

// A thread that ends takes its windows with it, without messages: nothing can run them now.
ThreadState::~ThreadState() {
  // Set first, so code reached during teardown can tell the thread is ending.
  in_thread_teardown = true;
  std::vector<HWND> mine;
  for_each_window([&](Window& w) {
    if (w.thread_id == thread_id) mine.push_back(w.handle);
  });
  for (HWND h : mine) {
    Window* w = find_window(h);
    if (!w) continue;
    if (w->display_id) display().destroy_window(w->display_id);
    release_capture_of(h);
    unlink_window(*w);
  }
  // Windows are removed only after all of them are unlinked.
  for (HWND h : mine) remove_window(h);
  drop_thread_hooks(thread_id);
  unregister_queue(thread_id);
}

ThreadState& thread_state() {
  if (!t_state) t_state = std::make_unique<ThreadState>();
  return *t_state;
}

ThreadState* existing_thread_state() { return t_state.get(); }

}  // namespace platform::user
