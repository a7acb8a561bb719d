// The message queue of a thread: posted messages, input messages, messages sent from other
// threads and the quit flag. Other threads post into it and wake its owner through an eventfd;
// the owner takes messages out in GetMessage/PeekMessage order.
#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

#include "winuser.h"

namespace platform::user {

class MessageQueue;

// Beyond this many posted messages a queue refuses more (ERROR_NOT_ENOUGH_QUOTA), so a runaway
// poster cannot eat the process's memory.
constexpr size_t kMaxPostedMessages = 10000;

// A keyboard or mouse message waiting in the input queue.
struct InputMessage {
  MSG msg{};
  int hit_test = HTCLIENT;  // mouse messages: where the point lies in the target window
  UINT key_vk = 0;          // keyboard messages: the side-specific key (VK_LSHIFT...)
  uint64_t serial = 0;      // set by the queue, to find this entry again
};

// A message sent from another thread; the sender waits for `done` unless it only notifies.
struct SentMessage {
  HWND hwnd{};
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  bool notify = false;
  std::shared_ptr<MessageQueue> sender_queue;
  std::atomic<bool> done{false};
  std::atomic<bool> abandoned{false};  // the sender timed out and went on
  LRESULT result = 0;
};

class MessageQueue {
 public:
  explicit MessageQueue(DWORD thread_id);
  ~MessageQueue();
  MessageQueue(const MessageQueue&) = delete;
  MessageQueue& operator=(const MessageQueue&) = delete;

  DWORD thread_id() const { return thread_id_; }
  int wake_fd() const { return event_fd_; }
  void wake();
  void clear_wake();

  // Any thread. False when the queue is full.
  bool post(const MSG& msg);
  void post_input(const InputMessage& input);
  void post_quit(int code);
  void send(std::shared_ptr<SentMessage> sent);
  std::shared_ptr<SentMessage> take_sent();
  // Drops every posted and input message addressed to the window.
  void purge_window(HWND hwnd);

  std::mutex mutex;  // guards the members below
  std::deque<MSG> posted;
  std::deque<InputMessage> input;
  std::deque<std::shared_ptr<SentMessage>> sent;
  bool quit_pending = false;
  int quit_code = 0;
  UINT new_bits = 0;  // QS_ kinds that arrived since the last GetQueueStatus
  uint64_t next_serial = 0;
  // Takes the input entry out by its serial; false when it is gone already.
  bool remove_input(uint64_t serial);

  // Input routing of the thread, read by threads that deliver input.
  std::atomic<HWND> focus{};
  std::atomic<HWND> active{};

 private:
  DWORD thread_id_;
  int event_fd_;
};

// The queue of a thread of this process, or nullptr.
std::shared_ptr<MessageQueue> queue_of_thread(DWORD thread_id);
void register_queue(const std::shared_ptr<MessageQueue>& queue);
void unregister_queue(DWORD thread_id);

}  // namespace platform::user
