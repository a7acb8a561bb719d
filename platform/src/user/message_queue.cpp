/*
 * Keeps one message queue per thread, with a registry from thread id to queue held as weak_ptr, so
 * the registry never keeps a queue alive. Any thread adds messages: it locks the queue, appends,
 * records the kind in new_bits, then releases the lock and wakes the owner by bumping the eventfd
 * counter. The owner clears the counter before looking and drains the deques under the same mutex.
 * The registry is guarded by the user lock, not the queue mutex.
 */
#include "user/message_queue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "user/user_lock.h"

namespace platform::user {
namespace {

std::map<DWORD, std::weak_ptr<MessageQueue>>& queues() {
  static std::map<DWORD, std::weak_ptr<MessageQueue>> map;
  return map;
}

// The mouse-move test must come before the button range, because WM_MOUSEMOVE lies inside
// WM_MOUSEFIRST..WM_MOUSELAST. Other messages add no bit.
UINT kind_of(UINT message) {
  if (message >= WM_KEYFIRST && message <= WM_KEYLAST) return QS_KEY;
  if (message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE) return QS_MOUSEMOVE;
  if ((message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
      (message >= WM_NCLBUTTONDOWN && message <= WM_NCMBUTTONDBLCLK))
    return QS_MOUSEBUTTON;
  return 0;
}

}  // namespace

// The eventfd is non-blocking so clear_wake never stalls on a zero counter; if it cannot be
// created the fd is negative, and wake and clear_wake do nothing.
MessageQueue::MessageQueue(DWORD thread_id)
    : thread_id_(thread_id), event_fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

MessageQueue::~MessageQueue() {
  if (event_fd_ >= 0) close(event_fd_);
}

void MessageQueue::wake() {
  // Each write adds 1 to the counter, which stays readable until cleared.
  uint64_t one = 1;
  if (event_fd_ >= 0) {
    ssize_t n = write(event_fd_, &one, sizeof one);
    (void)n;
  }
}

void MessageQueue::clear_wake() {
  uint64_t value;
  if (event_fd_ >= 0) {
    // One read returns and zeroes the whole counter, however many wakes piled up.
    ssize_t n = read(event_fd_, &value, sizeof value);
    (void)n;
  }
}

bool MessageQueue::post(const MSG& msg) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (posted.size() >= kMaxPostedMessages) return false;
    posted.push_back(msg);
    new_bits |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
  }
  // The owner is woken after the lock is released.
  wake();
  return true;
}

void MessageQueue::post_input(const InputMessage& in) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    // Mouse moves to one window coalesce: only the newest position matters.
    InputMessage entry = in;
    // A replacing move also gets a fresh serial, so a reader holding the old serial fails
    // remove_input and searches again.
    entry.serial = ++next_serial;
    bool is_move = in.msg.message == WM_MOUSEMOVE || in.msg.message == WM_NCMOUSEMOVE;
    // Only a move directly at the tail coalesces; a click in between keeps both moves.
    if (is_move && !input.empty() && input.back().msg.message == in.msg.message &&
        input.back().msg.hwnd == in.msg.hwnd) {
      input.back() = entry;
    } else {
      input.push_back(entry);
    }
    new_bits |= kind_of(in.msg.message);
  }
  wake();
}

void MessageQueue::post_quit(int code) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    // A second call only replaces the code; a single WM_QUIT is pending.
    quit_pending = true;
    quit_code = code;
    new_bits |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
  }
  wake();
}

void MessageQueue::send(std::shared_ptr<SentMessage> message) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    sent.push_back(std::move(message));
    new_bits |= QS_SENDMESSAGE;
  }
  wake();
}

bool MessageQueue::remove_input(uint64_t serial) {
  std::lock_guard<std::mutex> lock(mutex);
  auto it = std::find_if(input.begin(), input.end(), [&](const InputMessage& m) { return m.serial == serial; });
  if (it == input.end()) return false;
  input.erase(it);
  return true;
}

std::shared_ptr<SentMessage> MessageQueue::take_sent() {
  std::lock_guard<std::mutex> lock(mutex);
  if (sent.empty()) return nullptr;
  auto front = std::move(sent.front());
  sent.pop_front();
  return front;
}

// Sent messages and a pending quit are left alone.
void MessageQueue::purge_window(HWND hwnd) {
  std::lock_guard<std::mutex> lock(mutex);
  posted.erase(std::remove_if(posted.begin(), posted.end(), [&](const MSG& m) { return m.hwnd == hwnd; }),
               posted.end());
  input.erase(std::remove_if(input.begin(), input.end(), [&](const InputMessage& m) { return m.msg.hwnd == hwnd; }),
              input.end());
}

std::shared_ptr<MessageQueue> queue_of_thread(DWORD thread_id) {
  UserLock lock(user_mutex());
  auto it = queues().find(thread_id);
  // An entry whose queue is already destroyed yields nullptr.
  return it == queues().end() ? nullptr : it->second.lock();
}

void register_queue(const std::shared_ptr<MessageQueue>& queue) {
  UserLock lock(user_mutex());
  // A new queue for the same thread id replaces the old entry.
  queues()[queue->thread_id()] = queue;
}

void unregister_queue(DWORD thread_id) {
  UserLock lock(user_mutex());
  queues().erase(thread_id);
}

}  // namespace platform::user
