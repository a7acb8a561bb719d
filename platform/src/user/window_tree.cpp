// The tree and z-order queries: GetParent, GetWindow, GetAncestor, FindWindow, the enumerations.
#include "user/window_tree.h"

#include "platform/ascii.h"

#include <algorithm>

#include "user/atoms.h"
#include "user/focus.h"
#include "user/remote_window.h"
#include "user/thread_state.h"
#include "user/window_pos.h"
#include "winbase.h"

namespace platform::user {

// Children run from top to bottom, with the topmost band at the front. The window is removed
// first, so relinking moves it. The HWND_TOP forms put it at the top of its band, HWND_BOTTOM at
// the bottom, and a named sibling right after that sibling, clamped into the band; an unknown
// sibling counts as top. Example: in [T1, A, B], a topmost window named after B is clamped to the
// band's end, giving [T1, w, A, B].
void link_window(Window& w, Window& parent, HWND insert_after) {
  UserLock lock(user_mutex());
  auto& list = parent.children;
  list.erase(std::remove(list.begin(), list.end(), w.handle), list.end());
  w.parent = parent.handle;
  auto is_topmost = [](HWND h) {
    Window* s = find_window(h);
    return s && (s->ex_style & WS_EX_TOPMOST);
  };
  // The first position of the non-topmost band.
  auto band_start = std::find_if(list.begin(), list.end(), [&](HWND h) { return !is_topmost(h); });
  bool topmost = w.ex_style & WS_EX_TOPMOST;
  auto position = list.end();
  if (insert_after == HWND_TOP || insert_after == HWND_TOPMOST || insert_after == HWND_NOTOPMOST) {
    position = topmost ? list.begin() : band_start;
  } else if (insert_after == HWND_BOTTOM) {
    position = topmost ? band_start : list.end();
  } else {
    auto it = std::find(list.begin(), list.end(), insert_after);
    if (it == list.end()) position = topmost ? list.begin() : band_start;
    else position = it + 1;
    // Keep the bands apart whatever sibling was named.
    if (topmost && position > band_start) position = band_start;
    if (!topmost && position < band_start) position = band_start;
  }
  list.insert(position, w.handle);
}

// Only the parent's list changes; w.parent still names the old parent until link_window sets it.
void unlink_window(Window& w) {
  UserLock lock(user_mutex());
  if (Window* parent = find_window(w.parent)) {
    auto& list = parent->children;
    list.erase(std::remove(list.begin(), list.end(), w.handle), list.end());
  }
}

// Returns a copy, so callers can walk it while windows are linked or destroyed.
std::vector<HWND> children_of(HWND parent) {
  UserLock lock(user_mutex());
  Window* w = find_window(parent);
  return w ? w->children : std::vector<HWND>{};
}

namespace {

// Depth first: each child comes before its own descendants, siblings top to bottom.
void collect_descendants(HWND parent, std::vector<HWND>& out) {
  for (HWND child : children_of(parent)) {
    out.push_back(child);
    collect_descendants(child, out);
  }
}

// A null wanted string matches any window; the comparison ignores ASCII case.
bool text_matches(LPCSTR wanted, const std::string& text) {
  return !wanted || platform::equal_ignoring_ascii_case(wanted, text);
}

bool class_matches(LPCSTR wanted, const Window& w) {
  if (!wanted) return true;
  // An integer class name compares by class atom, a string one by name.
  if (IS_INTRESOURCE(wanted)) return w.window_class->atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(wanted));
  return platform::equal_ignoring_ascii_case(wanted, w.window_class->name);
}

}  // namespace

std::vector<HWND> descendants_of(HWND parent) {
  UserLock lock(user_mutex());
  std::vector<HWND> out;
  collect_descendants(parent, out);
  return out;
}

bool is_self_or_descendant(HWND ancestor, HWND h) {
  UserLock lock(user_mutex());
  // h itself counts as its own descendant.
  for (Window* w = find_window(h); w; w = find_window(w->parent))
    if (w->handle == ancestor) return true;
  return false;
}

// Climbs until the parent is a root; null for a root or an unknown handle, and the highest window
// found if the chain breaks.
HWND top_level_of(HWND h) {
  UserLock lock(user_mutex());
  Window* w = find_window(h);
  if (!w || w->is_root) return HWND{};
  while (!is_top_level(*w)) {
    Window* parent = find_window(w->parent);
    if (!parent) break;
    w = parent;
  }
  return w->handle;
}

std::vector<HWND> owned_windows_of(HWND owner) {
  std::vector<HWND> out;
  // A null owner would match every unowned window, so it gives an empty list.
  if (!owner) return out;
  for_each_window([&](Window& w) {
    if (w.owner == owner) out.push_back(w.handle);
  });
  return out;
}

}  // namespace platform::user

using namespace platform::user;

PLATFORM_API HWND GetParent(HWND hWnd) {
  Window* w = get_window(hWnd);
  if (!w) return HWND{};
  // A child reports its parent, or nothing when it sits directly under a root; a popup reports its
  // owner; an overlapped window reports nothing.
  if (w->style & WS_CHILD) {
    Window* parent = find_window(w->parent);
    return parent && !parent->is_root ? parent->handle : HWND{};
  }
  if (w->style & WS_POPUP) return w->owner;
  return HWND{};
}

PLATFORM_API HWND GetAncestor(HWND hwnd, UINT gaFlags) {
  Window* w = get_window(hwnd);
  if (!w) return HWND{};
  switch (gaFlags) {
    // GA_PARENT returns the stored parent, even when it is a root.
    case GA_PARENT: return w->parent;
    case GA_ROOT: return w->is_root ? HWND{} : top_level_of(hwnd);
    case GA_ROOTOWNER: {
      if (w->is_root) return HWND{};
      HWND root = top_level_of(hwnd);
      // From the top-level window, GetParent follows owners of popups, climbing to each owner's
      // top-level window until none is left.
      for (HWND owner = GetParent(root); owner; owner = GetParent(root)) root = top_level_of(owner);
      return root;
    }
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return HWND{};
}

PLATFORM_API HWND GetWindow(HWND hWnd, UINT uCmd) {
  UserLock lock(user_mutex());
  Window* w = get_window(hWnd);
  if (!w) return HWND{};
  if (uCmd == GW_CHILD) return w->children.empty() ? HWND{} : w->children.front();
  if (uCmd == GW_OWNER) return w->owner;
  if (uCmd == GW_ENABLEDPOPUP) {
    // Returns the first owned popup that is visible and enabled.
    for (HWND h : owned_windows_of(hWnd)) {
      Window* o = find_window(h);
      if (o && (o->style & WS_POPUP) && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED)) return h;
    }
    return HWND{};
  }
  if (uCmd > GW_MAX) {
    SetLastError(ERROR_INVALID_GW_COMMAND);
    return HWND{};
  }
  // Sibling queries use the parent's list from top to bottom, so GW_HWNDNEXT is the window below;
  // a window not found in that list gives null.
  Window* parent = find_window(w->parent);
  if (!parent) return HWND{};
  const auto& list = parent->children;
  auto it = std::find(list.begin(), list.end(), hWnd);
  if (it == list.end()) return HWND{};
  switch (uCmd) {
    case GW_HWNDFIRST: return list.front();
    case GW_HWNDLAST: return list.back();
    case GW_HWNDNEXT: return it + 1 == list.end() ? HWND{} : *(it + 1);
    case GW_HWNDPREV: return it == list.begin() ? HWND{} : *(it - 1);
  }
  return HWND{};
}

PLATFORM_API HWND GetTopWindow(HWND hWnd) {
  // A null handle means the desktop, whose first child is the highest top-level window.
  if (!hWnd) hWnd = GetDesktopWindow();
  return GetWindow(hWnd, GW_CHILD);
}

PLATFORM_API BOOL IsChild(HWND hWndParent, HWND hWnd) {
  UserLock lock(user_mutex());
  Window* w = find_window(hWnd);
  // Climbs only while each window is a child, so a popup or overlapped window in between ends the
  // search.
  while (w && (w->style & WS_CHILD)) {
    if (w->parent == hWndParent) return TRUE;
    w = find_window(w->parent);
  }
  return FALSE;
}

// Searches only the parent's direct children, top to bottom, starting after hWndChildAfter; a null
// class or name matches any, and the lock is taken per window.
PLATFORM_API HWND FindWindowExA(HWND hWndParent, HWND hWndChildAfter, LPCSTR lpszClass, LPCSTR lpszWindow) {
  if (!hWndParent) hWndParent = GetDesktopWindow();
  else if (hWndParent == HWND_MESSAGE) hWndParent = message_root()->handle;
  if (!get_window(hWndParent)) return HWND{};
  std::vector<HWND> list = children_of(hWndParent);
  auto it = list.begin();
  if (hWndChildAfter) {
    it = std::find(list.begin(), list.end(), hWndChildAfter);
    if (it == list.end()) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return HWND{};
    }
    ++it;
  }
  for (; it != list.end(); ++it) {
    UserLock lock(user_mutex());
    Window* w = find_window(*it);
    if (w && class_matches(lpszClass, *w) && text_matches(lpszWindow, w->text)) return *it;
  }
  return HWND{};
}

PLATFORM_API HWND FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName) {
  return FindWindowExA(HWND{}, HWND{}, lpClassName, lpWindowName);
}

PLATFORM_API BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  if (!lpEnumFunc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  for (HWND h : children_of(GetDesktopWindow())) {
    // Uses a snapshot of the desktop's children; windows destroyed by an earlier callback are
    // skipped.
    if (!IsWindow(h)) continue;
    if (!lpEnumFunc(h, lParam)) return FALSE;
  }
  // The user's other processes follow, after every window of this one.
  for (HWND h : remote_top_level_windows())
    if (!lpEnumFunc(h, lParam)) return FALSE;
  return TRUE;
}

PLATFORM_API BOOL EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  if (!lpEnumFunc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!hWndParent) hWndParent = GetDesktopWindow();
  if (!get_window(hWndParent)) return FALSE;
  // Works from a snapshot, so windows created by the callbacks are not visited.
  for (HWND h : descendants_of(hWndParent)) {
    // Windows destroyed by an earlier callback are skipped.
    if (!IsWindow(h)) continue;
    if (!lpEnumFunc(h, lParam)) return FALSE;
  }
  return TRUE;
}

PLATFORM_API BOOL EnumThreadWindows(DWORD dwThreadId, WNDENUMPROC lpfn, LPARAM lParam) {
  if (!lpfn) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<HWND> mine;
  {
    UserLock lock(user_mutex());
    // Only top-level windows under the desktop are gathered, under the lock; a thread with none
    // gives FALSE before any callback.
    for (HWND h : children_of(GetDesktopWindow())) {
      Window* w = find_window(h);
      if (w && w->thread_id == dwThreadId) mine.push_back(h);
    }
  }
  if (mine.empty()) return FALSE;
  for (HWND h : mine) {
    if (!IsWindow(h)) continue;
    if (!lpfn(h, lParam)) return FALSE;
  }
  return TRUE;
}

PLATFORM_API DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
  if (is_remote_window(hWnd)) {
    auto info = remote_window_info(hWnd);
    if (!info) return 0;
    if (lpdwProcessId) *lpdwProcessId = info->process_id;
    return info->thread_id;
  }
  UserLock lock(user_mutex());
  Window* w = get_window(hWnd);
  if (!w) return 0;
  // A local window always belongs to this process.
  if (lpdwProcessId) *lpdwProcessId = GetCurrentProcessId();
  return w->thread_id;
}

PLATFORM_API BOOL BringWindowToTop(HWND hWnd) {
  // Without SWP_NOACTIVATE, this also activates the window.
  return SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}
