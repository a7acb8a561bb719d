// How the "EDIT" control keeps up with a large text: setting megabytes of text, then typing,
// deleting and moving in the middle of it, with and without word wrap, and in one wrapped
// paragraph of 10 KB, 100 KB and 1 MB. Runs headless.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "windows.h"

namespace {

constexpr int kLines = 100000;
constexpr int kKeystrokes = 200;

double ms_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Runs one case and returns the cost of a typed key in ms.
double run(const char* name, DWORD style, const std::string& text) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "EditBenchParent";
  RegisterClassA(&wc);
  HWND parent = CreateWindowExA(0, "EditBenchParent", "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480,
                                nullptr, nullptr, nullptr, nullptr);
  HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | style, 0, 0, 600, 440, parent,
                              nullptr, nullptr, nullptr);
  SetFocus(edit);
  SendMessageA(edit, EM_LIMITTEXT, 0, 0);
  auto start = std::chrono::steady_clock::now();
  SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  double set_ms = ms_since(start);
  LRESULT middle = SendMessageA(edit, EM_LINEINDEX, SendMessageA(edit, EM_GETLINECOUNT, 0, 0) / 2, 0);
  SendMessageA(edit, EM_SETSEL, WPARAM(middle), LPARAM(middle));
  SendMessageA(edit, EM_SCROLLCARET, 0, 0);
  start = std::chrono::steady_clock::now();
  for (int i = 0; i < kKeystrokes; ++i) SendMessageA(edit, WM_CHAR, i % 40 == 39 ? '\r' : 'a' + i % 26, 1);
  double type_ms = ms_since(start);
  // What the keys left to lay out past the lines in sight, laid when the line count is asked.
  start = std::chrono::steady_clock::now();
  SendMessageA(edit, EM_GETLINECOUNT, 0, 0);
  double rest_ms = ms_since(start);
  start = std::chrono::steady_clock::now();
  for (int i = 0; i < kKeystrokes; ++i) SendMessageA(edit, WM_CHAR, '\b', 1);
  double delete_ms = ms_since(start);
  start = std::chrono::steady_clock::now();
  for (int i = 0; i < kKeystrokes; ++i) SendMessageA(edit, WM_KEYDOWN, i % 2 ? VK_DOWN : VK_RIGHT, 1);
  double move_ms = ms_since(start);
  std::printf(
      "%-10s %6.2f MB: WM_SETTEXT %8.1f ms, per key: type %.3f ms, backspace %.3f ms, move %.3f ms; "
      "rest laid after the keys %.1f ms\n",
      name, double(text.size()) / 1e6, set_ms, type_ms / kKeystrokes, delete_ms / kKeystrokes, move_ms / kKeystrokes,
      rest_ms);
  DestroyWindow(parent);
  return type_ms / kKeystrokes;
}

}  // namespace

int main() {
  setenv("QUORVEL_DISPLAY", "headless", 1);
  std::string text;
  for (int i = 0; i < kLines; ++i)
    text += "<meta name=\"keywords\" content=\"line " + std::to_string(i) + " of a large page\">\r\n";
  run("no wrap", ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL, text);
  run("word wrap", ES_MULTILINE | ES_AUTOVSCROLL, text);
  // A page written without line ends is one long paragraph, wrapped: a key re-wraps from its
  // line until the lines meet the old ones again, or a little past the lines in sight, so it
  // costs the same at any length; the rest is laid once, when the line count is asked.
  double key_10kb = 0, key_1mb = 0;
  for (size_t size : {size_t(10000), size_t(100000), size_t(1000000)}) {
    std::string paragraph;
    for (unsigned i = 0; paragraph.size() < size; ++i)
      paragraph += "<p>word" + std::to_string(i * 7919u % 100003u) + (i % 5 ? "</p> " : " and some more</p> ");
    double key = run("one line", ES_MULTILINE | ES_AUTOVSCROLL, paragraph);
    if (size == 10000) key_10kb = key;
    if (size == 1000000) key_1mb = key;
  }
  // A key should cost the same at any length of the paragraph: the goal is under 2.
  std::printf("key 1MB/10KB ratio %.2f\n", key_10kb > 0 ? key_1mb / key_10kb : 0.0);
  // One sentence repeated, whose lines wrapped from a shifted word never meet the old ones
  // again: the rest of the paragraph is re-wrapped when the line count is asked.
  std::string repeated;
  while (repeated.size() < 1000000) repeated += "<p>some words of a page that has no line ends</p> ";
  run("repeated", ES_MULTILINE | ES_AUTOVSCROLL, repeated);
  return 0;
}
