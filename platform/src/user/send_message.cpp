// SendMessageA, SendMessageTimeoutA, SendNotifyMessageA, InSendMessage(Ex), ReplyMessage.
#include "user/send_message.h"

#include <algorithm>
#include <chrono>

#include "kernel/clock.h"
#include "user/display_backend.h"
#include "user/hooks.h"
#include "user/remote_window.h"
#include "user/thread_state.h"
#include "user/window.h"
#include "user/window_tree.h"
#include "winbase.h"

namespace platform::user {
namespace {

// How long one wait for a reply lasts before the sender looks at the clock and the receiver
// again (the virtual clock of tests moves without waking anyone).
constexpr int kReplyPollMs = 10;

// Calls the window procedure directly on the calling thread, with WH_CALLWNDPROC before it and
// WH_CALLWNDPROCRET after it, each only when a hook of that kind is installed. The hooks get
// wParam 1 when the sender is this thread and 0 for a message served from another thread's send.
// The procedure receives the original arguments, so a hook that edits the CWPSTRUCT does not
// change what is delivered. The value returned is the procedure's own.
LRESULT deliver_with_hooks(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool from_this_thread) {
  if (hooks_installed(WH_CALLWNDPROC)) {
    CWPSTRUCT cwp{lParam, wParam, msg, hwnd};
    call_hooks(WH_CALLWNDPROC, HC_ACTION, from_this_thread ? 1 : 0, reinterpret_cast<LPARAM>(&cwp));
  }
  LRESULT result = call_window_proc(hwnd, msg, wParam, lParam);
  if (hooks_installed(WH_CALLWNDPROCRET)) {
    CWPRETSTRUCT ret{result, lParam, wParam, msg, hwnd};
    call_hooks(WH_CALLWNDPROCRET, HC_ACTION, from_this_thread ? 1 : 0, reinterpret_cast<LPARAM>(&ret));
  }
  return result;
}

// Only the first reply counts, so ReplyMessage followed by the window procedure's normal return
// keeps the early result. Waking the sender's queue ends its wait in send_to_other_thread before
// the poll interval runs out.
void reply(SentMessage& sm, LRESULT result) {
  if (sm.done) return;
  sm.result = result;
  sm.done = true;
  if (sm.sender_queue) sm.sender_queue->wake();
}

// Waits for the owner thread of the window to answer. False on time-out or when the owner went.
bool send_to_other_thread(Window& w, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeout,
                          LRESULT* result) {
  ThreadState& me = thread_state();
  DWORD target_thread = w.thread_id;
  std::shared_ptr<MessageQueue> target = w.queue;
  // The message is shared between the target's queue, the target's received stack and this waiting
  // sender, so it lives until the last of them lets go.
  auto sm = std::make_shared<SentMessage>();
  sm->hwnd = w.handle;
  sm->message = msg;
  sm->wParam = wParam;
  sm->lParam = lParam;
  sm->sender_queue = me.queue;
  target->send(sm);
  uint64_t start = now_ms();
  while (!sm->done) {
    // Unless SMTO_BLOCK is given, the waiting sender serves messages sent to it, so two threads
    // sending to each other do not both block.
    if (!(flags & SMTO_BLOCK)) process_sent_messages();
    if (sm->done) break;
    // The owner thread's queue is gone. Marking the message abandoned makes process_sent_messages
    // skip it if it is still taken from a queue.
    if (!queue_of_thread(target_thread)) {
      sm->abandoned = true;
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return false;
    }
    // Example: with timeout 100 and start 1000, the first check at or after 1100 gives up.
    // INFINITE never times out.
    if (timeout != INFINITE && now_ms() - start >= timeout) {
      sm->abandoned = true;
      SetLastError(ERROR_TIMEOUT);
      return false;
    }
    // The wake is cleared before done is checked again. A reply that lands before the clear is
    // seen by the check, and one that lands after it leaves the wake set, so the wait cannot miss
    // it.
    me.queue->clear_wake();
    if (sm->done) break;
    // The wait is bounded so the clock and the target's liveness get checked again, even when no
    // wake comes.
    display().wait_events(remote_wait_fd(me.queue->wake_fd()), kReplyPollMs);
  }
  *result = sm->result;
  return true;
}

// The direct children of the desktop window, meaning the top-level windows.
std::vector<HWND> broadcast_targets() { return children_of(GetDesktopWindow()); }

}  // namespace

// An unknown handle, or a window without a procedure, yields 0.
LRESULT call_window_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = find_window(hwnd);
  if (!w || !w->wndproc) return 0;
  WNDPROC proc = w->wndproc;
  return proc(hwnd, msg, wParam, lParam);
}

// Does not create thread state: a thread that never used the window manager has nothing pending.
// The sent list is read under the queue's mutex.
bool has_sent_messages() {
  ThreadState* t = existing_thread_state();
  if (!t) return false;
  std::lock_guard<std::mutex> lock(t->queue->mutex);
  return !t->queue->sent.empty();
}

// Drains the calling thread's sent queue. Abandoned messages are dropped without a reply. A
// message whose window is gone is answered with 0, so its sender stops waiting. Notify messages
// get no reply.
void process_sent_messages() {
  ThreadState& t = thread_state();
  while (auto sm = t.queue->take_sent()) {
    if (sm->abandoned) continue;
    if (!find_window(sm->hwnd)) {
      reply(*sm, 0);
      continue;
    }
    // The message stays on the received stack only while its procedure runs, which is what
    // InSendMessage, InSendMessageEx and ReplyMessage look at. Nested sends stack up, innermost
    // last.
    t.received.push_back(sm);
    LRESULT result = deliver_with_hooks(sm->hwnd, sm->message, sm->wParam, sm->lParam, false);
    t.received.pop_back();
    if (!sm->notify) reply(*sm, result);
  }
  // Requests of other processes are served at the same points as messages of other threads.
  serve_remote_requests();
}

}  // namespace platform::user

using namespace platform::user;

// For HWND_BROADCAST it sends to each top-level window in turn, each send waiting for its own
// reply, and then returns 0. An unknown window gives 0. A send to another thread gives 0 when the
// owner thread goes away before it replies.
PLATFORM_API LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (hWnd == HWND_BROADCAST) {
    for (HWND h : broadcast_targets()) SendMessageA(h, Msg, wParam, lParam);
    return 0;
  }
  if (is_remote_window(hWnd)) {
    LRESULT result = 0;
    remote_send_message(hWnd, Msg, wParam, lParam, SMTO_NORMAL, INFINITE, &result);
    return result;
  }
  Window* w = get_window(hWnd);
  if (!w) return 0;
  if (w->is_root || w->thread_id == GetCurrentThreadId()) return deliver_with_hooks(hWnd, Msg, wParam, lParam, true);
  LRESULT result = 0;
  send_to_other_thread(*w, Msg, wParam, lParam, SMTO_NORMAL, INFINITE, &result);
  return result;
}

// Returns TRUE on delivery and 0 on failure. On failure *lpdwResult is left untouched. For a
// broadcast, each window's result is dropped and TRUE is returned.
PLATFORM_API LRESULT SendMessageTimeoutA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT fuFlags, UINT uTimeout,
                                         DWORD_PTR* lpdwResult) {
  if (hWnd == HWND_BROADCAST) {
    for (HWND h : broadcast_targets()) SendMessageTimeoutA(h, Msg, wParam, lParam, fuFlags, uTimeout, nullptr);
    return TRUE;
  }
  if (is_remote_window(hWnd)) {
    LRESULT result = 0;
    if (!remote_send_message(hWnd, Msg, wParam, lParam, fuFlags, uTimeout, &result)) return 0;
    if (lpdwResult) *lpdwResult = static_cast<DWORD_PTR>(result);
    return TRUE;
  }
  Window* w = get_window(hWnd);
  if (!w) return 0;
  LRESULT result = 0;
  if (w->is_root || w->thread_id == GetCurrentThreadId()) {
    result = deliver_with_hooks(hWnd, Msg, wParam, lParam, true);
  } else if (!send_to_other_thread(*w, Msg, wParam, lParam, fuFlags, uTimeout, &result)) {
    return 0;
  }
  if (lpdwResult) *lpdwResult = static_cast<DWORD_PTR>(result);
  return TRUE;
}

// For another thread's window, the message is queued as a notify and the call returns TRUE at
// once, with no wait and no reply.
PLATFORM_API BOOL SendNotifyMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (hWnd == HWND_BROADCAST) {
    for (HWND h : broadcast_targets()) SendNotifyMessageA(h, Msg, wParam, lParam);
    return TRUE;
  }
  Window* w = get_window(hWnd);
  if (!w) return FALSE;
  if (w->is_root || w->thread_id == GetCurrentThreadId()) {
    deliver_with_hooks(hWnd, Msg, wParam, lParam, true);
    return TRUE;
  }
  auto sm = std::make_shared<SentMessage>();
  sm->hwnd = hWnd;
  sm->message = Msg;
  sm->wParam = wParam;
  sm->lParam = lParam;
  sm->notify = true;
  w->queue->send(sm);
  return TRUE;
}

// True only while the innermost message being processed came from another thread's waiting send.
// Notify messages and calls made on the same thread do not count.
PLATFORM_API BOOL InSendMessage(void) {
  ThreadState* t = existing_thread_state();
  return t && !t->received.empty() && !t->received.back()->notify;
}

// Once ReplyMessage or a finished procedure has set done, ISMEX_REPLIED is added to the send kind.
PLATFORM_API DWORD InSendMessageEx(LPVOID) {
  ThreadState* t = existing_thread_state();
  if (!t || t->received.empty()) return ISMEX_NOSEND;
  const SentMessage& sm = *t->received.back();
  DWORD kind = sm.notify ? ISMEX_NOTIFY : ISMEX_SEND;
  if (sm.done) kind |= ISMEX_REPLIED;
  return kind;
}

// Returns FALSE outside a received message, for a notify message, or when a reply was already
// given. Otherwise the waiting sender is released with lResult.
PLATFORM_API BOOL ReplyMessage(LRESULT lResult) {
  ThreadState* t = existing_thread_state();
  if (!t || t->received.empty()) return FALSE;
  SentMessage& sm = *t->received.back();
  if (sm.notify || sm.done) return FALSE;
  reply(sm, lResult);
  return TRUE;
}
