// Helpers of the edit control's tests: a parent window that records the notifications it gets,
// an edit child with the focus, typing and key presses through the input injection.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "clipboard_test_support.h"
#include "platform/testing.h"
#include "windows.h"

namespace edit_test {

constexpr int kEditId = 7;

// WM_COMMAND notification codes the parent got from its edit, in order.
std::vector<WORD>& notifications();
// The messages WM_CTLCOLOREDIT / WM_CTLCOLORSTATIC the parent got, in order.
std::vector<UINT>& color_requests();

// A visible top-level parent with one "EDIT" child (id kEditId) that has the focus.
struct EditWindow {
  explicit EditWindow(DWORD style = 0, const char* text = "", int width = 200, int height = 60);
  ~EditWindow();
  EditWindow(const EditWindow&) = delete;
  EditWindow& operator=(const EditWindow&) = delete;

  HWND parent{};
  HWND edit{};
};

std::string text_of(HWND edit);
std::pair<DWORD, DWORD> selection_of(HWND edit);
// Types each byte as a WM_CHAR and pumps.
void type(std::string_view bytes);
// Presses a key with the modifiers held (VK_SHIFT, VK_CONTROL, VK_MENU) and pumps.
void press(UINT vk, std::initializer_list<UINT> modifiers = {});
// The client point of a character, for clicks.
POINT point_of(HWND edit, int pos);
// A click at a client point of the edit (pumped).
void click(HWND edit, POINT client, bool shift = false);
using clipboard_test::clipboard_text;
using clipboard_test::put_clipboard_text;

}  // namespace edit_test
