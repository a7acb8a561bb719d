// The state struct of each window of a control class, reached through the window's handle. A
// control makes its state at WM_NCCREATE and drops it at WM_NCDESTROY; handles carry a
// generation, so a handle of a destroyed window never reaches the state of a later one.
#pragma once

#include <memory>
#include <unordered_map>

#include "windows.h"

namespace platform::controls {

template <class State>
class ControlStates {
 public:
  State* find(HWND hwnd) {
    auto it = states_.find(hwnd);
    return it == states_.end() ? nullptr : it->second.get();
  }
  // Shares the state so that it outlives a destroy inside a call that still uses it.
  std::shared_ptr<State> hold(HWND hwnd) {
    auto it = states_.find(hwnd);
    return it == states_.end() ? nullptr : it->second;
  }
  State& create(HWND hwnd) {
    auto& slot = states_[hwnd];
    slot = std::make_shared<State>();
    return *slot;
  }
  void erase(HWND hwnd) { states_.erase(hwnd); }

 private:
  std::unordered_map<HWND, std::shared_ptr<State>> states_;
};

// The per-thread table of a control class (one user-interface thread owns its windows).
template <class State>
ControlStates<State>& control_states() {
  thread_local ControlStates<State> table;
  return table;
}

}  // namespace platform::controls
