// GetWindowLong(Ptr)A and SetWindowLong(Ptr)A: the procedure, styles, id, user data, owner and
// the window's extra bytes. A procedure set here is called for every later message; the previous
// one is returned so that a subclass can call it on.
#include <algorithm>

#include "user/thread_state.h"
#include "user/window.h"
#include "user/window_pos.h"
#include "user/window_tree.h"
#include "winbase.h"

namespace platform::user {
namespace {

// The slot from index to index + size must fit in the window's extra bytes, which were sized from
// the class's cbWndExtra at creation. Any negative offset fails.
bool extra_index_ok(const Window& w, int index, size_t size) {
  return index >= 0 && static_cast<size_t>(index) + size <= w.extra.size();
}

// Copies bytes, so any offset works. A LONG is sign-extended into LONG_PTR, while a WORD is
// zero-extended.
LONG_PTR read_extra(const Window& w, int index, size_t size) {
  if (size == sizeof(LONG_PTR)) {
    LONG_PTR v;
    std::copy_n(w.extra.data() + index, sizeof v, reinterpret_cast<BYTE*>(&v));
    return v;
  }
  if (size == sizeof(LONG)) {
    LONG v;
    std::copy_n(w.extra.data() + index, sizeof v, reinterpret_cast<BYTE*>(&v));
    return v;
  }
  WORD v;
  std::copy_n(w.extra.data() + index, sizeof v, reinterpret_cast<BYTE*>(&v));
  return v;
}

// Narrower writes keep only the low bytes of value; writing 0x12345678 at WORD width stores
// 0x5678.
void write_extra(Window& w, int index, size_t size, LONG_PTR value) {
  if (size == sizeof(LONG_PTR)) {
    std::copy_n(reinterpret_cast<const BYTE*>(&value), sizeof value, w.extra.data() + index);
  } else if (size == sizeof(LONG)) {
    LONG v = static_cast<LONG>(value);
    std::copy_n(reinterpret_cast<const BYTE*>(&v), sizeof v, w.extra.data() + index);
  } else {
    WORD v = static_cast<WORD>(value);
    std::copy_n(reinterpret_cast<const BYTE*>(&v), sizeof v, w.extra.data() + index);
  }
}

// Pointer-sized slots cannot be read or written through the 32-bit calls.
bool pointer_slot(int index) { return index == GWLP_WNDPROC || index == GWLP_HINSTANCE; }

LONG_PTR get_long(HWND hwnd, int index, size_t size) {
  Window* w = get_window(hwnd);
  if (!w) return 0;
  // The 32-bit and word calls are refused the procedure and instance slots, so a pointer is never
  // handed back cut in half.
  if (size != sizeof(LONG_PTR) && pointer_slot(index)) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->wndproc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    // For a child, returns its parent, or 0 when the parent is a root. For any other window,
    // returns its owner.
    case GWLP_HWNDPARENT:
      if (w->style & WS_CHILD) {
        Window* parent = find_window(w->parent);
        return parent && !parent->is_root ? reinterpret_cast<LONG_PTR>(parent->handle) : 0;
      }
      return reinterpret_cast<LONG_PTR>(w->owner);
    // Styles pass through LONG, so GetWindowLongPtrA sign-extends a style whose high bit is set.
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->ex_style);
    case GWLP_ID: return w->id;
    case GWLP_USERDATA: return w->user_data;
  }
  if (!extra_index_ok(*w, index, size)) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  return read_extra(*w, index, size);
}

// Sends WM_STYLECHANGING with a STYLESTRUCT the procedure may edit, stores the styleNew it leaves
// there, and reports old and new in WM_STYLECHANGED. If the window is destroyed during the first
// message, 0 is returned.
LONG_PTR set_style(HWND hwnd, int which, DWORD value) {
  Window* w = find_window(hwnd);
  DWORD& slot = which == GWL_STYLE ? w->style : w->ex_style;
  STYLESTRUCT ss{slot, value};
  // WS_EX_TOPMOST is pinned to its current value, both in what the procedure is shown and in what
  // is stored, so this path never changes it.
  if (which == GWL_EXSTYLE) ss.styleNew = (value & ~WS_EX_TOPMOST) | (slot & WS_EX_TOPMOST);
  SendMessageA(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(which), reinterpret_cast<LPARAM>(&ss));
  if (!(w = find_window(hwnd))) return 0;
  DWORD& target = which == GWL_STYLE ? w->style : w->ex_style;
  DWORD old = target;
  target = which == GWL_EXSTYLE ? (ss.styleNew & ~WS_EX_TOPMOST) | (old & WS_EX_TOPMOST) : ss.styleNew;
  STYLESTRUCT done{old, target};
  SendMessageA(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(which), reinterpret_cast<LPARAM>(&done));
  return static_cast<LONG>(old);
}

LONG_PTR set_long(HWND hwnd, int index, size_t size, LONG_PTR value) {
  Window* w = get_user_window(hwnd);
  if (!w) return 0;
  // Only the owning thread may replace the procedure or the styles. The other slots may be set
  // from any thread.
  if (w->thread_id != GetCurrentThreadId() && (index == GWLP_WNDPROC || index == GWL_STYLE || index == GWL_EXSTYLE)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  if (size != sizeof(LONG_PTR) && pointer_slot(index)) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  LONG_PTR old = 0;
  switch (index) {
    case GWLP_WNDPROC:
      // Windows would then call through a null procedure; refusing keeps the window usable.
      if (!value) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      old = reinterpret_cast<LONG_PTR>(w->wndproc);
      w->wndproc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWLP_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    // For a child, this reparents through SetParent and reports a desktop parent as 0. For any
    // other window, it sets the owner to the target's top-level ancestor. A window may not be
    // given itself or one of its descendants as owner.
    case GWLP_HWNDPARENT: {
      HWND target = reinterpret_cast<HWND>(value);
      if (w->style & WS_CHILD) {
        HWND before = SetParent(hwnd, target);
        return reinterpret_cast<LONG_PTR>(before == GetDesktopWindow() ? HWND{} : before);
      }
      // A stale target fails here, with get_window setting ERROR_INVALID_WINDOW_HANDLE.
      if (target && !get_window(target)) return 0;
      if (target && is_self_or_descendant(hwnd, target)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      old = reinterpret_cast<LONG_PTR>(w->owner);
      w->owner = target ? top_level_of(target) : HWND{};
      // The display back end is told about the new owner.
      sync_display_relations(*w);
      return old;
    }
    case GWL_STYLE:
    case GWL_EXSTYLE: return set_style(hwnd, index, static_cast<DWORD>(value));
    case GWLP_ID:
      old = w->id;
      // A 32-bit call stores a sign-extended LONG, so SetWindowLongA and SetWindowLongPtrA with -1
      // store the same id.
      w->id = size == sizeof(LONG_PTR) ? value : static_cast<LONG>(value);
      return old;
    case GWLP_USERDATA:
      old = w->user_data;
      w->user_data = size == sizeof(LONG_PTR) ? value : static_cast<LONG>(value);
      return old;
  }
  if (!extra_index_ok(*w, index, size)) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  // The old value is read at the same width as the write that follows.
  old = read_extra(*w, index, size);
  write_extra(*w, index, size, value);
  return old;
}

}  // namespace
}  // namespace platform::user

using namespace platform::user;

PLATFORM_API LONG GetWindowLongA(HWND hWnd, int nIndex) {
  return static_cast<LONG>(get_long(hWnd, nIndex, sizeof(LONG)));
}

PLATFORM_API LONG SetWindowLongA(HWND hWnd, int nIndex, LONG dwNewLong) {
  return static_cast<LONG>(set_long(hWnd, nIndex, sizeof(LONG), dwNewLong));
}

PLATFORM_API LONG_PTR GetWindowLongPtrA(HWND hWnd, int nIndex) { return get_long(hWnd, nIndex, sizeof(LONG_PTR)); }

PLATFORM_API LONG_PTR SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
  return set_long(hWnd, nIndex, sizeof(LONG_PTR), dwNewLong);
}

PLATFORM_API WORD GetWindowWord(HWND hWnd, int nIndex) {
  // A negative index is refused before get_long, so the word calls never reach the named fields.
  if (nIndex < 0) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  return static_cast<WORD>(get_long(hWnd, nIndex, sizeof(WORD)));
}

PLATFORM_API WORD SetWindowWord(HWND hWnd, int nIndex, WORD wNewWord) {
  if (nIndex < 0) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  return static_cast<WORD>(set_long(hWnd, nIndex, sizeof(WORD), wNewWord));
}
