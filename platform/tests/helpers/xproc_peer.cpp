// A second process for the cross-process window tests: one top-level window, tagged with a
// property, that reports on its standard output what reaches it. Arguments: the window text and
// "minimized" or "normal".
#include <cstdio>
#include <cstring>
#include <string>

#include "windows.h"

namespace {

constexpr UINT kAddMessage = WM_APP + 1;
constexpr const char* kMarker = "Quorvel TESH_APPLICATION";

void report(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

// Short payloads are reported byte for byte; long ones by a sum, so that a report always fits in
// the pipe while the sender is still waiting for the answer.
std::string hex(const BYTE* p, DWORD n) {
  if (n > 256) {
    unsigned long sum = 0;
    for (DWORD i = 0; i < n; ++i) sum += p[i];
    return "sum" + std::to_string(sum);
  }
  std::string out;
  char buf[3];
  for (DWORD i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, "%02x", p[i]);
    out += buf;
  }
  return out.empty() ? "-" : out;
}

LRESULT CALLBACK peer_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COPYDATA: {
      auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      report("copydata " + std::to_string(cds->dwData) + " " + std::to_string(cds->cbData) + " " +
             hex(static_cast<const BYTE*>(cds->lpData), cds->cbData) + " sender " + (wParam ? "set" : "none"));
      return static_cast<LRESULT>(cds->cbData) * 2 + 7;
    }
    case WM_SYSCOMMAND: {
      LRESULT r = DefWindowProcA(hwnd, msg, wParam, lParam);
      report("syscommand " + std::to_string(wParam & 0xFFF0) + " iconic " + std::to_string(IsIconic(hwnd)));
      return r;
    }
    case kAddMessage:
      report("add " + std::to_string(wParam) + " " + std::to_string(lParam));
      return static_cast<LRESULT>(wParam + static_cast<WPARAM>(lParam));
    case WM_DESTROY: PostQuitMessage(0); return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  WNDCLASSA wc{};
  wc.lpfnWndProc = peer_proc;
  wc.lpszClassName = "QuorvelXprocPeer";
  if (!RegisterClassA(&wc)) return 3;
  HWND hwnd = CreateWindowExA(0, "QuorvelXprocPeer", argv[1], WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, nullptr, nullptr,
                              nullptr, nullptr);
  if (!hwnd) return 4;
  SetPropA(hwnd, kMarker, reinterpret_cast<HANDLE>(1));
  ShowWindow(hwnd, std::strcmp(argv[2], "minimized") == 0 ? SW_SHOWMINIMIZED : SW_SHOWNORMAL);
  report("ready");
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  report("quit");
  return 0;
}
