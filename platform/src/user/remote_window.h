// Top-level windows of the user's other processes. Each process with top-level windows listens
// on a socket named by its pid in the user's socket folder (remote_protocol.h); its user-interface
// thread answers requests from its message loop, so a request is served whenever that thread
// pumps messages. Windows of other processes appear here as remote handles: HWND values of their
// own handle kind that name (peer pid, the peer's handle value) and are checked with the peer on
// every use, so a window that is gone, or whose process is gone, is simply not a window.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "winuser.h"

namespace platform::user {

// --- The serving side (remote_server.cpp) ---

// Starts listening, once per process, on the calling thread (the one that creates the first
// top-level window). Does nothing without a usable socket folder.
void remote_server_start();
// Closes the server and its connections and removes its socket (tests only).
void remote_server_stop();
// Accepts connections and answers the complete requests that have arrived. Only on the serving
// thread; elsewhere, and before the server started, it does nothing. Re-entrant: a window
// procedure that pumps messages while answering serves the other connections.
void serve_remote_requests();
// The descriptor the thread waits on: `wake_fd` itself, or on the serving thread a descriptor
// that also becomes readable when a peer connects or writes.
int remote_wait_fd(int wake_fd);
// The answer frame (length prefix included) to one request body from process `peer_pid`, as
// the server writes it back; nothing when the request is malformed (the server then closes the
// connection). Answered on the calling thread, against its own top-level windows.
std::optional<std::vector<uint8_t>> answer_remote_request(std::span<const uint8_t> body, int peer_pid);

// --- The calling side (remote_window.cpp) ---

bool is_remote_window(HWND hwnd);
// The top-level windows of the user's other live processes, in the order of their pids.
std::vector<HWND> remote_top_level_windows();

struct RemoteWindowInfo {
  DWORD style = 0;
  DWORD thread_id = 0;
  DWORD process_id = 0;
  std::string text;
  std::string class_name;
};
// Asks the peer. Nothing when the window or its process is gone (last error
// ERROR_INVALID_WINDOW_HANDLE).
std::optional<RemoteWindowInfo> remote_window_info(HWND hwnd);
// The property's value as a number; 0 when absent or the window is gone.
HANDLE remote_get_prop(HWND hwnd, const char* name);
BOOL remote_set_foreground(HWND hwnd);
BOOL remote_post_message(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// False on failure with the last error set (ERROR_ACCESS_DENIED for a message that would carry
// an address, ERROR_INVALID_PARAMETER for an oversized or broken WM_COPYDATA record,
// ERROR_TIMEOUT, ERROR_INVALID_WINDOW_HANDLE).
bool remote_send_message(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeout, LRESULT* result);
// The remote handle of a window of process `pid` (a peer's WM_COPYDATA sender).
HWND remote_handle_for(int pid, uint32_t value);

}  // namespace platform::user
