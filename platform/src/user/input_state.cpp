// GetKeyState, GetAsyncKeyState, Get/SetKeyboardState, cursor position and capture.
#include "user/input_state.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

#include "user/display_backend.h"
#include "user/thread_state.h"
#include "user/window.h"
#include "winbase.h"

namespace platform::user {
namespace {

// One table for the process, shared by all threads; each entry holds the kKeyDown and kKeyToggled
// bits.
std::array<std::atomic<BYTE>, 256>& async_table() {
  static std::array<std::atomic<BYTE>, 256> table{};
  return table;
}

std::atomic<LONG> g_cursor_x{0};
std::atomic<LONG> g_cursor_y{0};
// Process-wide; capture_window reports it only while the window exists, and GetCapture only to the
// window's own thread.
std::atomic<HWND> g_capture{};

struct Sides {
  UINT generic, left, right;
};
constexpr Sides kSides[] = {
    {VK_SHIFT, VK_LSHIFT, VK_RSHIFT}, {VK_CONTROL, VK_LCONTROL, VK_RCONTROL}, {VK_MENU, VK_LMENU, VK_RMENU}};

}  // namespace

UINT generic_key(UINT vk) {
  for (auto& s : kSides)
    if (vk == s.left || vk == s.right) return s.generic;
  return vk;
}

// A generic modifier maps to its left key: VK_CONTROL gives VK_LCONTROL.
UINT specific_key(UINT vk) {
  for (auto& s : kSides)
    if (vk == s.generic) return s.left;
  return vk;
}

BYTE async_key(UINT vk) { return async_table()[vk & 0xFF]; }

void set_async_key(UINT vk, BYTE value) { async_table()[vk & 0xFF] = value; }

// A press toggles only when the key was up, so auto-repeat downs do not flip kKeyToggled. For a
// side key, the generic entry is down while either side is down and toggles when it goes from up
// to down: with LSHIFT held, pressing RSHIFT leaves VK_SHIFT down and untoggled.
void apply_key_transition(BYTE* table, UINT vk, bool down) {
  vk &= 0xFF;
  bool was_down = table[vk] & kKeyDown;
  if (down) {
    if (!was_down) table[vk] ^= kKeyToggled;
    table[vk] |= kKeyDown;
  } else {
    table[vk] &= ~kKeyDown;
  }
  UINT g = generic_key(vk);
  if (g != vk) {
    for (auto& s : kSides) {
      if (s.generic != g) continue;
      bool generic_was_down = table[g] & kKeyDown;
      bool any = (table[s.left] & kKeyDown) || (table[s.right] & kKeyDown);
      if (any && !generic_was_down) table[g] ^= kKeyToggled;
      table[g] = any ? (table[g] | kKeyDown) : (table[g] & ~kKeyDown);
    }
  }
}

// Works on a copy and writes all 256 entries back, so the side and generic entries are computed
// together from one snapshot.
void apply_async_key_transition(UINT vk, bool down) {
  BYTE copy[256];
  for (int i = 0; i < 256; ++i) copy[i] = async_table()[i];
  apply_key_transition(copy, vk, down);
  for (int i = 0; i < 256; ++i) async_table()[i] = copy[i];
}

// Releases the key in the asynchronous table and, if the calling thread has state, in its table
// too.
void forget_key_down(UINT vk) {
  apply_async_key_transition(vk, false);
  if (ThreadState* t = existing_thread_state()) apply_key_transition(t->key_state.data(), vk, false);
}

POINT cursor_position() { return POINT{g_cursor_x, g_cursor_y}; }

// Clamped to the last pixel: on a 1280 x 1024 screen, (2000,-5) becomes (1279,0).
void set_cursor_position(POINT p) {
  RECT screen = display().screen_rect();
  g_cursor_x = std::clamp(p.x, screen.left, screen.right - 1);
  g_cursor_y = std::clamp(p.y, screen.top, screen.bottom - 1);
}

HWND capture_window() {
  HWND h = g_capture;
  return IsWindow(h) ? h : HWND{};
}

void release_capture_of(HWND hwnd) {
  HWND expected = hwnd;
  // Clears the capture only if hwnd still holds it, so a capture taken meanwhile by another window
  // stays.
  g_capture.compare_exchange_strong(expected, HWND{});
}

}  // namespace platform::user

using namespace platform::user;

PLATFORM_API SHORT GetKeyState(int nVirtKey) {
  BYTE b = thread_state().key_state[nVirtKey & 0xFF];
  // Down sets the high bits so the value is negative, and toggled sets bit 0: down and toggled
  // gives 0xFF81.
  return static_cast<SHORT>(((b & kKeyDown) ? 0xFF80 : 0) | (b & kKeyToggled));
}

PLATFORM_API SHORT GetAsyncKeyState(int vKey) {
  return (async_key(static_cast<UINT>(vKey)) & kKeyDown) ? static_cast<SHORT>(0x8000) : 0;
}

PLATFORM_API BOOL GetKeyboardState(BYTE* lpKeyState) {
  if (!lpKeyState) return FALSE;
  std::memcpy(lpKeyState, thread_state().key_state.data(), 256);
  return TRUE;
}

PLATFORM_API BOOL SetKeyboardState(LPBYTE lpKeyState) {
  if (!lpKeyState) return FALSE;
  std::memcpy(thread_state().key_state.data(), lpKeyState, 256);
  return TRUE;
}

PLATFORM_API BOOL GetCursorPos(LPPOINT lpPoint) {
  if (!lpPoint) return FALSE;
  *lpPoint = cursor_position();
  return TRUE;
}

PLATFORM_API BOOL SetCursorPos(int X, int Y) {
  set_cursor_position(POINT{X, Y});
  display().warp_cursor(cursor_position());
  return TRUE;
}

PLATFORM_API HWND GetCapture(void) {
  HWND h = capture_window();
  Window* w = find_window(h);
  return w && w->thread_id == GetCurrentThreadId() ? h : HWND{};
}

PLATFORM_API HWND SetCapture(HWND hWnd) {
  HWND previous = GetCapture();
  if (!hWnd) {
    ReleaseCapture();
    return previous;
  }
  Window* w = get_user_window(hWnd);
  if (!w) return HWND{};
  if (w->thread_id != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return HWND{};
  }
  HWND old = capture_window();
  // No WM_CAPTURECHANGED when the same window takes the capture again.
  if (old == hWnd) return previous;
  g_capture = hWnd;
  // The window losing the capture is told which window took it.
  if (old) SendMessageA(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
  return previous;
}

PLATFORM_API BOOL ReleaseCapture(void) {
  // Only a capture held by one of the calling thread's windows is released.
  HWND old = GetCapture();
  if (!old) return TRUE;
  release_capture_of(old);
  SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}
