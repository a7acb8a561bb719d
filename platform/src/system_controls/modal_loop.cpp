#include "system_controls/modal_loop.h"

#include "platform/testing_dialogs.h"

namespace platform::controls {
namespace {

struct IdleHook {
  PTEST_MODAL_IDLE_PROC proc = nullptr;
  void* context = nullptr;
};

IdleHook& idle_hook() {
  thread_local IdleHook hook;
  return hook;
}

bool message_waiting() {
  MSG m;
  return PeekMessageA(&m, HWND{}, 0, 0, PM_NOREMOVE) != FALSE;
}

}  // namespace

void modal_loop_idle(HWND modal, UINT msgf, HWND owner) {
  if (owner && IsWindow(owner)) SendMessageA(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(modal));
  IdleHook hook = idle_hook();
  if (hook.proc) {
    // The test moves the clock or injects input; the loop looks again instead of waiting,
    // because with the virtual clock nothing else could wake it.
    hook.proc(modal, msgf, hook.context);
    return;
  }
  if (!message_waiting()) WaitMessage();
}

}  // namespace platform::controls

PLATFORM_API void ptest_set_modal_idle_proc(PTEST_MODAL_IDLE_PROC proc, void* context) {
  platform::controls::idle_hook() = {proc, context};
}
