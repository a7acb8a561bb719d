/*
 * Holds, per thread, the command bars' shared state in one ModuleState reached through state():
 * the client lists and their hook handles, the docked bars, the shared tooltip and its use count,
 * the command-id counter and the toolbar registry. Each hook is set on the calling thread when a
 * client first needs it and taken off again by its remove or detach call. The hook procedures read
 * that same state, and any message they don't swallow goes on through CallNextHookEx. Bars are
 * laid out in the order they were added, and the tooltip lives as long as some window uses it.
 */
#include "mToolbar.h"

#include <commctrl.h>
#include <shlwapi.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace mToolbar {
namespace {

// Extra room, in GetWindowRect units, added to each earlier bar's width or height so that
// neighbouring bars don't touch.
constexpr int kDockGap = 2;
// Window property on a bar that holds its DockSide, read by SideOf.
constexpr char kPositionProperty[] = "wrax:cRebarPosition";
// The values stored in that property. SideOf reads any other value as kTop.
enum DockSide : LONG { kTop = 0, kLeft = 1, kRight = 2, kBottom = 3 };

struct DockedBar {
  HWND bar;
  HWND parent;
};

// One copy per thread, because state() is thread_local. Each hook is set for GetCurrentThreadId,
// so it runs on the thread that owns this copy and sees its lists.
struct ModuleState {
  std::vector<KeyboardClient*> keyboard_clients;
  HHOOK keyboard_hook{};
  MenuFilterClient* tracking_menu = nullptr;
  HHOOK filter_hook{};
  KeyboardModeClient* keyboard_mode = nullptr;
  HHOOK keyboard_mode_hook{};
  std::vector<DockedBar> docked;
  HWND tooltip{};
  LONG tooltip_uses = 0;
  LONG last_command_id = 0;
  CheckedRegistry<cToolbar> toolbars;
};

// Made on the first call on each thread, so every user-interface thread has its own lists, hooks
// and counters.
ModuleState& state() {
  thread_local ModuleState s;
  return s;
}

LONG SideOf(HWND hwnd) {
  auto value = reinterpret_cast<LONG_PTR>(GetPropA(hwnd, kPositionProperty));
  return value >= kTop && value <= kBottom ? static_cast<LONG>(value) : kTop;
}

// TTF_IDISHWND makes uId the window handle, so the whole window is the tool. LPSTR_TEXTCALLBACKA
// makes the tooltip ask the window for its text. Add and remove build the same struct, so
// TTM_DELTOOLA finds the tool that TTM_ADDTOOLA added.
TOOLINFOA WindowTool(HWND hwnd) {
  TOOLINFOA ti{};
  ti.cbSize = sizeof ti;
  ti.uFlags = TTF_IDISHWND;
  ti.hwnd = hwnd;
  ti.uId = reinterpret_cast<UINT_PTR>(hwnd);
  ti.hinst = GetModuleHandleA(nullptr);
  ti.lpszText = LPSTR_TEXTCALLBACKA;
  return ti;
}

}  // namespace

// Adding a client twice changes nothing. The thread's keyboard hook is set only when the first
// client arrives.
void AddKeyboardClient(KeyboardClient& client) {
  ModuleState& s = state();
  if (std::find(s.keyboard_clients.begin(), s.keyboard_clients.end(), &client) != s.keyboard_clients.end()) return;
  s.keyboard_clients.push_back(&client);
  if (!s.keyboard_hook) s.keyboard_hook = SetWindowsHookExA(WH_KEYBOARD, KeyboardFilter, nullptr, GetCurrentThreadId());
}

// Removing a client that was never added is harmless. The hook comes off only once the list is
// empty.
void RemoveKeyboardClient(KeyboardClient& client) {
  ModuleState& s = state();
  std::erase(s.keyboard_clients, &client);
  if (s.keyboard_clients.empty() && s.keyboard_hook) {
    UnhookWindowsHookEx(s.keyboard_hook);
    s.keyboard_hook = HHOOK{};
  }
}

bool KeyboardHookInstalled() { return state().keyboard_hook != HHOOK{}; }

LRESULT CALLBACK KeyboardFilter(int nCode, WPARAM wParam, LPARAM lParam) {
  ModuleState& s = state();
  if (nCode == HC_ACTION && !s.keyboard_clients.empty()) {
    bool key_up = (static_cast<DWORD>(lParam) & 0x80000000u) != 0;
    bool alt = (static_cast<DWORD>(lParam) & 0x20000000u) != 0;
    bool ctrl = GetAsyncKeyState(VK_CONTROL) != 0;
    bool shift = GetAsyncKeyState(VK_SHIFT) != 0;
    // Bit 31 of lParam is set on key-up and bit 29 while Alt is down, so only an Alt key-down
    // without Ctrl or Shift reaches the clients.
    if (!key_up && alt && !ctrl && !shift) {
      try {
        // A client may unregister while it is asked; ask a copy of the list.
        std::vector<KeyboardClient*> clients = s.keyboard_clients;
        for (KeyboardClient* client : clients) {
          // Skips a client that an earlier client's handler removed during this same pass.
          if (std::find(s.keyboard_clients.begin(), s.keyboard_clients.end(), client) == s.keyboard_clients.end())
            continue;
          bool handled = false;
          client->HandleAltKey(static_cast<LONG>(wParam), handled);
          // The first client that handles the key wins, in registration order. Returning 1 keeps
          // the key from its window.
          if (handled) return 1;
        }
      } catch (...) {
        // A failing client must not unwind through the hook; the key goes nowhere.
        return 0;
      }
    }
  }
  return CallNextHookEx(s.keyboard_hook, nCode, wParam, lParam);
}

void AttachMenuFilter(MenuFilterClient& client) {
  ModuleState& s = state();
  // Only one drop-down is watched at a time. Detaching first means an earlier hook is never left
  // set alongside the new one.
  DetachMenuFilter();
  s.tracking_menu = &client;
  s.filter_hook = SetWindowsHookExA(WH_MSGFILTER, MenuMessageFilter, nullptr, GetCurrentThreadId());
}

void DetachMenuFilter() {
  ModuleState& s = state();
  if (s.filter_hook) UnhookWindowsHookEx(s.filter_hook);
  s.filter_hook = HHOOK{};
  s.tracking_menu = nullptr;
}

LRESULT CALLBACK MenuMessageFilter(int nCode, WPARAM wParam, LPARAM lParam) {
  ModuleState& s = state();
  // MSGF_MENU comes only from a menu's modal loop. The filter gets a copy, so only its true or
  // false answer affects what the menu does.
  if (nCode == MSGF_MENU && s.tracking_menu && lParam) {
    MSG copy = *reinterpret_cast<const MSG*>(lParam);
    try {
      if (s.tracking_menu->FilterMenuInput(copy)) return 1;
    } catch (...) {
      // The drop-down goes on as the menu loop has it.
    }
  }
  return CallNextHookEx(s.filter_hook, nCode, wParam, lParam);
}

void AttachKeyboardMode(KeyboardModeClient& client) {
  ModuleState& s = state();
  // A new client replaces the old one but keeps the hook that is already set.
  s.keyboard_mode = &client;
  if (!s.keyboard_mode_hook)
    s.keyboard_mode_hook = SetWindowsHookExA(WH_GETMESSAGE, KeyboardModeWatch, nullptr, GetCurrentThreadId());
}

void DetachKeyboardMode(const KeyboardModeClient& client) {
  ModuleState& s = state();
  // Only the attached client can detach, so a stale menu bar can't end another bar's keyboard
  // mode.
  if (s.keyboard_mode != &client) return;
  s.keyboard_mode = nullptr;
  if (s.keyboard_mode_hook) UnhookWindowsHookEx(s.keyboard_mode_hook);
  s.keyboard_mode_hook = HHOOK{};
}

bool KeyboardModeAttached() { return state().keyboard_mode != nullptr; }

// Only messages taken from the queue count: a look that leaves the message there sees it again.
LRESULT CALLBACK KeyboardModeWatch(int nCode, WPARAM wParam, LPARAM lParam) {
  ModuleState& s = state();
  if (nCode == HC_ACTION && wParam == PM_REMOVE && s.keyboard_mode && lParam) {
    auto* msg = reinterpret_cast<MSG*>(lParam);
    try {
      // The message is already taken from the queue, so turning it into WM_NULL means the window
      // gets nothing.
      if (s.keyboard_mode->KeyboardModeInput(*msg)) msg->message = WM_NULL;
    } catch (...) {
      // The message goes on as it came.
    }
  }
  return CallNextHookEx(s.keyboard_mode_hook, nCode, wParam, lParam);
}

// No duplicate check. The order of calls is the order that AdjustForDockedBars gives room in.
void AddDockedBar(HWND hWndBar, HWND hWndParent) { state().docked.push_back(DockedBar{hWndBar, hWndParent}); }

void RemoveDockedBar(HWND hWndBar) {
  std::erase_if(state().docked, [&](const DockedBar& d) { return d.bar == hWndBar; });
}

// Example: a top bar that comes after a visible 30-high top bar and a 100-wide left bar on the
// same parent gets lTop += 32, lLeft += 102 and lWidth -= 102.
void AdjustForDockedBars(HWND hWndBar, LONG& lLeft, LONG& lTop, LONG& lWidth, LONG& lHeight) {
  const auto& docked = state().docked;
  auto own = std::find_if(docked.begin(), docked.end(), [&](const DockedBar& d) { return d.bar == hWndBar; });
  if (own == docked.end()) return;
  LONG mine = SideOf(hWndBar);
  // Only bars registered before this one count, so the first bar on a parent keeps its rectangle.
  for (auto it = docked.begin(); it != own; ++it) {
    if (it->parent != own->parent || !IsWindowVisible(it->bar)) continue;
    RECT r{};
    GetWindowRect(it->bar, &r);
    LONG w = (r.right - r.left) + kDockGap, h = (r.bottom - r.top) + kDockGap;
    LONG other = SideOf(it->bar);
    switch (mine) {
      case kTop:
        if (other == kTop) lTop += h;
        else if (other == kLeft) {
          lLeft += w;
          lWidth -= w;
        } else if (other == kRight) lWidth -= w;
        break;
      case kLeft:
        if (other == kTop) {
          lTop += h;
          lHeight -= h;
        } else if (other == kLeft) lLeft += w;
        else if (other == kBottom) lHeight -= h;
        break;
      case kRight:
        if (other == kTop) {
          lTop += h;
          lHeight -= h;
        } else if (other == kRight) lLeft -= w;
        else if (other == kBottom) lHeight -= h;
        break;
      case kBottom:
        if (other == kLeft) {
          lLeft += w;
          lWidth -= w;
        } else if (other == kRight) lWidth -= w;
        else if (other == kBottom) lTop -= h;
        break;
    }
  }
}

// When DllGetVersion is missing, the library is taken to be version 4 (4.0.0). When the call
// fails, the result stays 0.0.0, yet true is still returned because the library loaded.
bool ComCtl32Version(LONG& lMajor, LONG& lMinor, LONG& lBuild) {
  lMajor = lMinor = lBuild = 0;
  HMODULE library = LoadLibraryA("comctl32.dll");
  if (!library) return false;
  auto get_version = reinterpret_cast<DLLGETVERSIONPROC>(GetProcAddress(library, "DllGetVersion"));
  if (!get_version) {
    lMajor = 4;
  } else {
    DLLVERSIONINFO info{};
    info.cbSize = sizeof info;
    if (get_version(&info) == S_OK) {
      lMajor = static_cast<LONG>(info.dwMajorVersion);
      lMinor = static_cast<LONG>(info.dwMinorVersion);
      lBuild = static_cast<LONG>(info.dwBuildNumber);
    }
  }
  FreeLibrary(library);
  return true;
}

// Ids start at 1 and rise for the life of the thread, so no two toolbars on a thread share one.
LONG NewCommandId() { return ++state().last_command_id; }

HWND SharedTooltip() {
  ModuleState& s = state();
  // Made again if something else destroyed the window. InitCommonControls comes first so that the
  // tooltip class exists.
  if (s.tooltip && IsWindow(s.tooltip)) return s.tooltip;
  InitCommonControls();
  s.tooltip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (s.tooltip) SendMessageA(s.tooltip, TTM_ACTIVATE, TRUE, 0);
  return s.tooltip;
}

void AddTooltipTool(HWND hWnd) {
  HWND tip = SharedTooltip();
  if (!tip) return;
  TOOLINFOA ti = WindowTool(hWnd);
  SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
  SendMessageA(tip, TTM_ACTIVATE, TRUE, 0);
  ++state().tooltip_uses;
}

void RemoveTooltipTool(HWND hWnd) {
  ModuleState& s = state();
  if (!s.tooltip) return;
  TOOLINFOA ti = WindowTool(hWnd);
  SendMessageA(s.tooltip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
  // The last user destroys the window, and the next AddTooltipTool makes a fresh one.
  if (--s.tooltip_uses <= 0) {
    if (IsWindow(s.tooltip)) DestroyWindow(s.tooltip);
    s.tooltip = HWND{};
    s.tooltip_uses = 0;
  }
}

CheckedRegistry<cToolbar>& Toolbars() { return state().toolbars; }

// Keys start at 1, so 0 maps to no toolbar without a lookup.
cToolbar* ToolbarFromPtr(LONG_PTR lKey) { return lKey ? state().toolbars.Find(lKey) : nullptr; }

}  // namespace mToolbar
