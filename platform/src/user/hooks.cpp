// SetWindowsHookExA, UnhookWindowsHookEx, CallNextHookEx, CallMsgFilterA.
//
// A chain is a list per type, newest first. Unhooking only marks a hook removed and takes its
// handle away, so a chain that is running (a hook procedure that unhooks itself or another) goes
// on safely; removed hooks leave the list when no hook procedure of the thread is running.
#include "user/hooks.h"

#include <vector>

#include "handle_table.h"
#include "user/thread_state.h"
#include "user/user_lock.h"
#include "winbase.h"

namespace platform::user {
namespace {

struct HookRecord {
  DWORD thread_id = 0;
  std::shared_ptr<Hook> hook;
};

HandleTable<HookRecord>& hook_table() {
  static HandleTable<HookRecord> table(HandleKind::Hook);
  return table;
}

int slot_of(int type) { return type - kFirstHookType; }

bool valid_type(int type) {
  switch (type) {
    case WH_MSGFILTER:
    case WH_KEYBOARD:
    case WH_GETMESSAGE:
    case WH_CALLWNDPROC:
    case WH_CALLWNDPROCRET:
    case WH_CBT:
    case WH_MOUSE:
    case WH_DEBUG:
    case WH_SHELL:
    case WH_FOREGROUNDIDLE:
    case WH_SYSMSGFILTER:
    case WH_KEYBOARD_LL:
    case WH_MOUSE_LL:
    case WH_JOURNALRECORD:
    case WH_JOURNALPLAYBACK: return true;
  }
  return false;
}

bool global_only(int type) {
  return type == WH_SYSMSGFILTER || type == WH_JOURNALRECORD || type == WH_JOURNALPLAYBACK || type == WH_KEYBOARD_LL ||
         type == WH_MOUSE_LL;
}

void compact_chains(ThreadState& t) {
  if (!t.hook_frames.empty()) return;
  for (auto& chain : t.hooks) chain.remove_if([](const std::shared_ptr<Hook>& h) { return h->removed.load(); });
}

using Chain = std::list<std::shared_ptr<Hook>>;

// Runs hooks from `from` on; returns the first live hook's answer, or 0 when none is left.
LRESULT run_from(ThreadState& t, int type, Chain::iterator from, int code, WPARAM wParam, LPARAM lParam) {
  Chain& chain = t.hooks[slot_of(type)];
  auto it = from;
  while (it != chain.end() && (*it)->removed) ++it;
  if (it == chain.end()) return 0;
  std::shared_ptr<Hook> hook = *it;  // kept alive while it runs
  t.hook_frames.push_back(HookFrame{type, it});
  struct Pop {
    ThreadState& t;
    ~Pop() {
      t.hook_frames.pop_back();
      compact_chains(t);
    }
  } pop{t};
  return hook->proc(code, wParam, lParam);
}

}  // namespace

bool hooks_installed(int type) {
  ThreadState* t = existing_thread_state();
  if (!t || !valid_type(type)) return false;
  for (auto& h : t->hooks[slot_of(type)])
    if (!h->removed) return true;
  return false;
}

LRESULT call_hooks(int type, int code, WPARAM wParam, LPARAM lParam) {
  if (!hooks_installed(type)) return 0;
  ThreadState& t = thread_state();
  return run_from(t, type, t.hooks[slot_of(type)].begin(), code, wParam, lParam);
}

void drop_thread_hooks(DWORD thread_id) {
  std::vector<uintptr_t> gone;
  UserLock lock(user_mutex());
  hook_table().for_each([&](uintptr_t handle, HookRecord& r) {
    if (r.thread_id == thread_id) gone.push_back(handle);
  });
  for (uintptr_t h : gone) hook_table().remove(h);
}

}  // namespace platform::user

using namespace platform::user;
using platform::handle_value;
using platform::to_handle;

PLATFORM_API HHOOK SetWindowsHookExA(int idHook, HOOKPROC lpfn, HINSTANCE hmod, DWORD dwThreadId) {
  if (!valid_type(idHook)) {
    SetLastError(ERROR_INVALID_HOOK_FILTER);
    return HHOOK{};
  }
  if (!lpfn) {
    SetLastError(ERROR_INVALID_FILTER_PROC);
    return HHOOK{};
  }
  if (dwThreadId == 0) {
    // System-wide hooks reach other programs; there are none to reach here.
    SetLastError(hmod ? ERROR_ACCESS_DENIED : ERROR_HOOK_NEEDS_HMOD);
    return HHOOK{};
  }
  if (global_only(idHook)) {
    SetLastError(ERROR_GLOBAL_ONLY_HOOK);
    return HHOOK{};
  }
  if (dwThreadId != GetCurrentThreadId()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return HHOOK{};
  }
  ThreadState& t = thread_state();
  auto hook = std::make_shared<Hook>();
  hook->type = idHook;
  hook->proc = lpfn;
  uintptr_t value;
  {
    UserLock lock(user_mutex());
    value = hook_table().add(std::make_unique<HookRecord>(HookRecord{dwThreadId, hook}));
  }
  if (!value) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return HHOOK{};
  }
  hook->handle = to_handle<HHOOK>(value);
  t.hooks[slot_of(idHook)].push_front(hook);
  return hook->handle;
}

PLATFORM_API BOOL UnhookWindowsHookEx(HHOOK hhk) {
  std::unique_ptr<HookRecord> record;
  {
    UserLock lock(user_mutex());
    record = hook_table().remove(handle_value(hhk));
  }
  if (!record) {
    SetLastError(ERROR_INVALID_HOOK_HANDLE);
    return FALSE;
  }
  record->hook->removed = true;
  if (record->thread_id == GetCurrentThreadId()) compact_chains(thread_state());
  return TRUE;
}

PLATFORM_API LRESULT CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam) {
  ThreadState* t = existing_thread_state();
  // The chain goes on from the hook procedure that is running on this thread, whatever handle
  // is passed (the handle may be gone already when a procedure unhooked itself).
  if (!t || t->hook_frames.empty()) return 0;
  HookFrame frame = t->hook_frames.back();
  auto next = frame.position;
  ++next;
  return run_from(*t, frame.type, next, nCode, wParam, lParam);
}

PLATFORM_API BOOL CallMsgFilterA(LPMSG lpMsg, int nCode) {
  if (!lpMsg) return FALSE;
  return call_hooks(WH_MSGFILTER, nCode, 0, reinterpret_cast<LPARAM>(lpMsg)) != 0;
}
