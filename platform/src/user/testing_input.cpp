// Test control of input (platform/testing_input.h): the same road as display input.
#include "platform/testing_input.h"

#include "user/input_delivery.h"
#include "user/input_state.h"
#include "user/thread_state.h"

using namespace platform::user;

// Takes the same delivery path as display input. Any nonzero down counts as a press.
PLATFORM_API BOOL ptest_inject_key(UINT vk, BOOL down) { return deliver_key(vk, down != FALSE); }

// The release is injected even if the press failed. The result is TRUE only when both succeed.
PLATFORM_API BOOL ptest_inject_key_press(UINT vk) {
  BOOL down = ptest_inject_key(vk, TRUE);
  BOOL up = ptest_inject_key(vk, FALSE);
  return down && up;
}

PLATFORM_API BOOL ptest_inject_char(UINT ch) { return deliver_char(ch); }

// Sets the key in the async table and in the calling thread's key state. It does this for the low
// byte of vk, and also for what specific_key and generic_key map it to, when those differ from it.
PLATFORM_API void ptest_set_key_state(UINT vk, BOOL down, BOOL toggled) {
  BYTE value = static_cast<BYTE>((down ? kKeyDown : 0) | (toggled ? kKeyToggled : 0));
  UINT keys[3] = {vk & 0xFF, 0, 0};
  int n = 1;
  UINT specific = specific_key(vk & 0xFF);
  if (specific != keys[0]) keys[n++] = specific;
  UINT generic = generic_key(vk & 0xFF);
  if (generic != keys[0]) keys[n++] = generic;
  ThreadState& t = thread_state();
  for (int i = 0; i < n; ++i) {
    set_async_key(keys[i], value);
    t.key_state[keys[i]] = value;
  }
}

PLATFORM_API void ptest_inject_mouse_move(int x, int y) { deliver_mouse_move(POINT{x, y}); }

PLATFORM_API void ptest_inject_mouse_button(int button, BOOL down, int x, int y) {
  deliver_mouse_button(button, down != FALSE, POINT{x, y});
}

// Press and release at the same point.
PLATFORM_API void ptest_inject_click(int button, int x, int y) {
  deliver_mouse_button(button, true, POINT{x, y});
  deliver_mouse_button(button, false, POINT{x, y});
}

PLATFORM_API void ptest_inject_mouse_wheel(int delta, int x, int y) { deliver_mouse_wheel(delta, POINT{x, y}); }
