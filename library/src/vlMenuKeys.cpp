#include "vlMenuKeys.h"

#include "vlPopupMenu.h"

#include <algorithm>
#include <vector>

namespace vlcore {
namespace {

constexpr LPARAM kKeyUpBit = LPARAM(1) << 31;
constexpr LPARAM kAltDownBit = LPARAM(1) << 29;
constexpr WPARAM kFirstFunctionKey = VK_F1;
constexpr WPARAM kLastFunctionKey = VK_F12;

struct HookState {
  HHOOK hook = nullptr;
  std::vector<vlPopupMenu*> menus;
};
thread_local HookState t_keys;

// Keys that count without Ctrl or Alt.
bool StandsAlone(WPARAM key) {
  return key == VK_ESCAPE || key == VK_DELETE || (key >= kFirstFunctionKey && key <= kLastFunctionKey);
}

// A modifier counts as held when it is down now or was down when the key's message was
// queued: keys typed faster than they are read (a paste of key strokes, a script) keep their
// modifiers.
bool Held(int key) { return GetAsyncKeyState(key) != 0 || GetKeyState(key) < 0; }

LRESULT AskMenus(WPARAM key, LPARAM keyData) {
  const bool shift = Held(VK_SHIFT);
  const bool ctrl = Held(VK_CONTROL);
  const bool alt = (keyData & kAltDownBit) != 0;
  if (!alt && !ctrl && !StandsAlone(key)) return -1;
  const SHORT mask =
      static_cast<SHORT>((alt ? kShiftMaskAlt : 0) | (ctrl ? kShiftMaskCtrl : 0) | (shift ? kShiftMaskShift : 0));
  // A menu may go while it handles the key: ask a copy of the list.
  const std::vector<vlPopupMenu*> menus = t_keys.menus;
  for (auto it = menus.rbegin(); it != menus.rend(); ++it) {
    if (std::find(t_keys.menus.begin(), t_keys.menus.end(), *it) == t_keys.menus.end()) continue;
    runtime::com::ComPtr<vlPopupMenu> keepAlive(*it);
    if (keepAlive->HandleAcceleratorKey(static_cast<SHORT>(key), mask)) return 1;
  }
  return -1;
}

}  // namespace

void RegisterMenuForKeys(vlPopupMenu& menu) {
  if (t_keys.menus.empty() && !t_keys.hook)
    t_keys.hook = SetWindowsHookExA(WH_KEYBOARD, &MenuKeyboardProc, nullptr, GetCurrentThreadId());
  if (std::find(t_keys.menus.begin(), t_keys.menus.end(), &menu) == t_keys.menus.end()) t_keys.menus.push_back(&menu);
}

void UnregisterMenuForKeys(vlPopupMenu& menu) {
  std::erase(t_keys.menus, &menu);
  if (t_keys.menus.empty() && t_keys.hook) {
    UnhookWindowsHookEx(t_keys.hook);
    t_keys.hook = nullptr;
  }
}

LRESULT CALLBACK MenuKeyboardProc(int code, WPARAM wParam, LPARAM lParam) noexcept {
  try {
    if (code == HC_ACTION && !t_keys.menus.empty() && (lParam & kKeyUpBit) == 0) {
      const LRESULT handled = AskMenus(wParam, lParam);
      if (handled >= 0) return handled;
    }
    return CallNextHookEx(t_keys.hook, code, wParam, lParam);
  } catch (...) {
    // Nothing thrown may cross the hook; the key is then neither handled nor passed on.
    return 0;
  }
}

}  // namespace vlcore
