/*
 * Gives the tests one window class whose procedure appends every message to a shared log before
 * default handling, plus helpers that create top-level and child windows of it and read the log
 * back. Tests clear the log, act, then compare.
 */
#include "window_test_support.h"

#include <algorithm>

namespace window_test {
namespace {

// The message is logged before default handling, so the log keeps the order in which messages
// arrive.
LRESULT CALLBACK recording_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  message_log().push_back(Logged{hwnd, msg, wParam, lParam});
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

// A function-local static, shared by every test; only clear_log empties it.
std::vector<Logged>& message_log() {
  static std::vector<Logged> log;
  return log;
}

std::vector<UINT> logged_messages(HWND only) {
  std::vector<UINT> out;
  for (auto& m : message_log()) {
    if (only && m.hwnd != only) continue;
    // Skipped so that exact sequences in tests are not broken by these messages.
    if (m.message == WM_GETICON || m.message == WM_NCHITTEST || m.message == WM_SETCURSOR) continue;
    out.push_back(m.message);
  }
  return out;
}

std::vector<std::pair<HWND, UINT>> logged_among(std::initializer_list<UINT> wanted) {
  std::vector<std::pair<HWND, UINT>> out;
  for (auto& m : message_log())
    if (std::find(wanted.begin(), wanted.end(), m.message) != wanted.end()) out.emplace_back(m.hwnd, m.message);
  return out;
}

void clear_log() { message_log().clear(); }

const char* recording_class() {
  // Runs on the first call only. Each window gets 16 extra bytes, which the window-long tests
  // index into. A failed registration is ignored and the name is returned anyway.
  static bool registered = [] {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = recording_proc;
    wc.lpszClassName = "RecordingWindow";
    wc.cbWndExtra = 16;
    return RegisterClassA(&wc) != 0;
  }();
  (void)registered;
  return "RecordingWindow";
}

HWND make_top_level(const char* title, DWORD style, int x, int y, int cx, int cy) {
  return CreateWindowExA(0, recording_class(), title, style, x, y, cx, cy, nullptr, nullptr, nullptr, nullptr);
}

HWND make_child(HWND parent, int id, DWORD style, int x, int y, int cx, int cy) {
  // The id travels in the menu argument, which for a child window is its control id.
  return CreateWindowExA(0, recording_class(), "child", style, x, y, cx, cy, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

}  // namespace window_test
