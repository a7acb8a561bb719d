// Helpers of the edit control's tests.
#include "edit_test_support.h"

namespace edit_test {
namespace {

// Logs the notification code from the high word of wParam, but only for WM_COMMAND from the
// control with id kEditId. It also logs each colour request. Every message then goes on to
// DefWindowProcA, so the parent still behaves as an ordinary window.
LRESULT CALLBACK parent_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND && LOWORD(wParam) == kEditId) notifications().push_back(HIWORD(wParam));
  if (msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORSTATIC) color_requests().push_back(msg);
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Registers the class on the first call only, and later calls just return the name. The class is
// registered with a null instance handle.
const char* parent_class() {
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = parent_proc;
    wc.lpszClassName = "EditTestParent";
    wc.hbrBackground = GetSysColorBrush(COLOR_3DFACE);
    RegisterClassA(&wc);
    registered = true;
  }
  return "EditTestParent";
}

}  // namespace

// A function-local static, so the list exists before parent_proc first uses it, and every
// EditWindow shares it.
std::vector<WORD>& notifications() {
  static std::vector<WORD> list;
  return list;
}

std::vector<UINT>& color_requests() {
  static std::vector<UINT> list;
  return list;
}

// The parent is 40 wider and 80 taller than the edit, which sits at (10, 10); the default 200 x 60
// edit gives a 240 x 140 parent. The logs are cleared after the focus and the pump, so whatever
// creation and first paint sent never reaches a test.
EditWindow::EditWindow(DWORD style, const char* text, int width, int height) {
  parent = CreateWindowExA(0, parent_class(), "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, width + 40,
                           height + 80, nullptr, nullptr, nullptr, nullptr);
  edit = CreateWindowExA(0, "EDIT", text, WS_CHILD | WS_VISIBLE | style, 10, 10, width, height, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), nullptr, nullptr);
  SetFocus(edit);
  ptest_pump_messages();
  notifications().clear();
  color_requests().clear();
}

// Destroying the parent also destroys the edit child. IsWindow covers a test that already
// destroyed the parent.
EditWindow::~EditWindow() {
  if (IsWindow(parent)) DestroyWindow(parent);
}

// The buffer is one byte longer for the terminator and is then cut to the count actually copied,
// so an empty edit gives "" (n = 0, buffer 1, got 0).
std::string text_of(HWND edit) {
  int n = GetWindowTextLengthA(edit);
  std::string s(size_t(n) + 1, '\0');
  int got = GetWindowTextA(edit, s.data(), n + 1);
  s.resize(size_t(got));
  return s;
}

std::pair<DWORD, DWORD> selection_of(HWND edit) {
  DWORD a = 0, b = 0;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  return {a, b};
}

// Casting through unsigned char keeps bytes above 0x7F from becoming negative values. The pump
// runs once, after all the bytes.
void type(std::string_view bytes) {
  for (char c : bytes) ptest_inject_char(static_cast<unsigned char>(c));
  ptest_pump_messages();
}

// The modifiers go down in the given order before the key and come up in that same order
// afterwards.
void press(UINT vk, std::initializer_list<UINT> modifiers) {
  for (UINT m : modifiers) ptest_inject_key(m, TRUE);
  ptest_inject_key_press(vk);
  for (UINT m : modifiers) ptest_inject_key(m, FALSE);
  ptest_pump_messages();
}

// EM_POSFROMCHAR packs x in the low word and y in the high word. The SHORT casts keep negative
// coordinates negative.
POINT point_of(HWND edit, int pos) {
  LRESULT r = SendMessageA(edit, EM_POSFROMCHAR, WPARAM(pos), 0);
  return POINT{SHORT(LOWORD(r)), SHORT(HIWORD(r))};
}

// Injection takes screen coordinates, so the client point is first converted against the edit
// window.
void click(HWND edit, POINT client, bool shift) {
  POINT screen = client;
  ClientToScreen(edit, &screen);
  if (shift) ptest_inject_key(VK_SHIFT, TRUE);
  ptest_inject_click(PTEST_BUTTON_LEFT, screen.x, screen.y);
  if (shift) ptest_inject_key(VK_SHIFT, FALSE);
  ptest_pump_messages();
}

}  // namespace edit_test
