// TrackMouseEvent: one client-area and one frame request per process, as there is one cursor.
#include "user/mouse_tracking.h"

#include <mutex>
#include <utility>

#include "user/input_delivery.h"
#include "user/input_state.h"
#include "user/window.h"
#include "winbase.h"

namespace platform::user {
namespace {

// One slot each for client and frame tracking. A new request replaces the previous window
// silently, without a leave message.
struct Requests {
  std::mutex lock;
  HWND client{};     // TME_LEAVE
  HWND nonclient{};  // TME_LEAVE | TME_NONCLIENT
};

Requests& requests() {
  static Requests r;
  return r;
}

// Whether the cursor is now over that window, in the area the request watches.
bool cursor_in(HWND hwnd, bool client) {
  int hit = HTNOWHERE;
  // A client request needs HTCLIENT, and a frame request any other hit value, on that window.
  HWND under = window_at_point(cursor_position(), &hit);
  return under == hwnd && (hit == HTCLIENT) == client;
}

}  // namespace

// Requests are one-shot: a slot is emptied when its leave is posted. The client slot empties when
// the cursor is over another window or on the frame, and the frame slot when it is over another
// window or in the client area.
void mouse_moved_to(HWND under, bool client) {
  HWND left_client{}, left_frame{};
  {
    Requests& r = requests();
    std::lock_guard guard(r.lock);
    if (r.client && (r.client != under || !client)) left_client = std::exchange(r.client, HWND{});
    if (r.nonclient && (r.nonclient != under || client)) left_frame = std::exchange(r.nonclient, HWND{});
  }
  // Messages are posted after the lock is released, and only to windows that still exist.
  if (left_client && IsWindow(left_client)) PostMessageA(left_client, WM_MOUSELEAVE, 0, 0);
  if (left_frame && IsWindow(left_frame)) PostMessageA(left_frame, WM_NCMOUSELEAVE, 0, 0);
}

bool mouse_tracking_active() {
  Requests& r = requests();
  std::lock_guard guard(r.lock);
  return r.client || r.nonclient;
}

// Clears the slots of a window without posting any leave message.
void forget_mouse_tracking(HWND hwnd) {
  Requests& r = requests();
  std::lock_guard guard(r.lock);
  if (r.client == hwnd) r.client = HWND{};
  if (r.nonclient == hwnd) r.nonclient = HWND{};
}

}  // namespace platform::user

using namespace platform::user;

PLATFORM_API BOOL TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack) {
  if (!lpEventTrack || lpEventTrack->cbSize != sizeof(TRACKMOUSEEVENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  TRACKMOUSEEVENT& t = *lpEventTrack;
  const bool nonclient = t.dwFlags & TME_NONCLIENT;
  Requests& r = requests();
  // The query reports the client request first, with TME_NONCLIENT only when just the frame
  // request is set.
  if (t.dwFlags & TME_QUERY) {
    std::lock_guard guard(r.lock);
    HWND tracked = r.client ? r.client : r.nonclient;
    t.dwFlags = tracked ? (TME_LEAVE | (r.client ? 0u : static_cast<DWORD>(TME_NONCLIENT))) : 0;
    t.hwndTrack = tracked;
    t.dwHoverTime = 0;
    return TRUE;
  }
  if (t.dwFlags & TME_HOVER) {
    SetLastError(ERROR_INVALID_FLAGS);
    return FALSE;
  }
  if (!get_user_window(t.hwndTrack)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // A request without TME_LEAVE succeeds and changes nothing.
  if (!(t.dwFlags & TME_LEAVE)) return TRUE;
  HWND& slot = nonclient ? r.nonclient : r.client;
  // Cancel empties the slot only if it holds this window.
  if (t.dwFlags & TME_CANCEL) {
    std::lock_guard guard(r.lock);
    if (slot == t.hwndTrack) slot = HWND{};
    return TRUE;
  }
  // Asked while the cursor is elsewhere: the cursor has already left.
  if (!cursor_in(t.hwndTrack, !nonclient)) {
    PostMessageA(t.hwndTrack, nonclient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
    return TRUE;
  }
  // The slot reference is picked outside the lock, but it is written only under it.
  std::lock_guard guard(r.lock);
  slot = t.hwndTrack;
  return TRUE;
}
