// Per-thread state of the window manager: the thread's queue, key state, timers, hooks and the
// bookkeeping of the message being processed. Created on the first user call of a thread.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "user/message_queue.h"
#include "winuser.h"

namespace platform::user {

struct Timer {
  HWND hwnd{};
  UINT_PTR id = 0;
  UINT period = 0;
  TIMERPROC proc = nullptr;
  uint64_t due = 0;
};

struct Hook {
  HHOOK handle{};
  int type = 0;
  HOOKPROC proc = nullptr;
  std::atomic<bool> removed{false};
};

constexpr int kFirstHookType = WH_MSGFILTER;
constexpr int kLastHookType = WH_MOUSE_LL;
constexpr int kHookTypeCount = kLastHookType - kFirstHookType + 1;

// One hook procedure being run: CallNextHookEx goes on from here.
struct HookFrame {
  int type = 0;
  std::list<std::shared_ptr<Hook>>::iterator position;
};

struct ThreadState {
  ThreadState();
  ~ThreadState();

  DWORD thread_id = 0;
  std::shared_ptr<MessageQueue> queue;

  // The thread's key state, updated as keyboard messages are taken from the queue.
  std::array<BYTE, 256> key_state{};

  // Time and cursor position of the last message retrieved.
  DWORD message_time = 0;
  POINT message_pos{};

  std::vector<Timer> timers;
  UINT_PTR last_timer_id = 0;

  std::array<std::list<std::shared_ptr<Hook>>, kHookTypeCount> hooks;
  std::vector<HookFrame> hook_frames;

  // Messages from other threads being processed, innermost last.
  std::vector<std::shared_ptr<SentMessage>> received;

  // Alt (or F10) went down and no other key since: its release opens the menu bar.
  bool menu_key_alone = false;

  bool in_thread_teardown = false;
};

ThreadState& thread_state();
// The thread state if the calling thread has one already, else nullptr.
ThreadState* existing_thread_state();

}  // namespace platform::user
