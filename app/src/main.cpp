// The program's entry point. At this stage it shows the empty main window; the application's
// forms arrive with the forms runtime.
#include <cstdio>

#include "windows.h"

namespace {

constexpr char kMainClass[] = "QuortesMainWindow";
constexpr char kTitle[] = "Quorvel TESH";

LRESULT CALLBACK MainWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

int main(int argc, char** argv) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA wc{};
  wc.lpfnWndProc = MainWindowProc;
  wc.hInstance = instance;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
  wc.lpszClassName = kMainClass;
  if (!RegisterClassA(&wc)) {
    std::fprintf(stderr, "quortesh: cannot register the main window class\n");
    return 1;
  }
  HWND main = CreateWindowExA(0, kMainClass, kTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 800, 600,
                              nullptr, nullptr, instance, nullptr);
  if (!main) {
    std::fprintf(stderr, "quortesh: cannot create the main window\n");
    return 1;
  }
  ShowWindow(main, SW_SHOWNORMAL);
  UpdateWindow(main);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return static_cast<int>(msg.wParam);
}
