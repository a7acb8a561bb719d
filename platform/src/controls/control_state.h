// The state of each window of one of the platform's control classes, reached through its handle.
// Every control module keeps one table per thread: a window's procedure runs on the thread that
// made it, and a handle that is not (or no longer) one of the class's windows finds nothing.
#pragma once

#include <memory>
#include <unordered_map>

#include "wintypes.h"

namespace platform::controls {

template <class State>
class StateTable {
 public:
  State* find(HWND hwnd) const {
    auto it = states_.find(hwnd);
    return it == states_.end() ? nullptr : it->second.get();
  }
  State& create(HWND hwnd) {
    auto& slot = states_[hwnd];
    slot = std::make_unique<State>();
    return *slot;
  }
  // Called on WM_NCDESTROY, the last message a window gets.
  void erase(HWND hwnd) { states_.erase(hwnd); }

 private:
  std::unordered_map<HWND, std::unique_ptr<State>> states_;
};

}  // namespace platform::controls
