// Helpers of the menu tests: an owner window whose procedure records the menu notifications and
// runs a script whenever the menu loop goes idle (WM_ENTERIDLE), so a test can drive a blocking
// TrackPopupMenu with injected input.
#pragma once

#include <functional>
#include <vector>

#include "windows.h"

namespace menu_test {

struct Note {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

struct OwnerScript {
  // Called on each WM_ENTERIDLE with its count from 0. The menu is ended when nothing is queued
  // afterwards (nothing could drive it on) and after kMaxIdle, so a test that goes wrong cannot
  // hang.
  std::function<void(int)> on_idle;
  LRESULT menu_char_answer = 0;
  SIZE measure{60, 20};
  COLORREF owner_fill = RGB(0, 128, 0);
  std::vector<Note> notes;
  std::vector<DRAWITEMSTRUCT> draws;
  std::vector<MEASUREITEMSTRUCT> measures;
  int idle_count = 0;
};
constexpr int kMaxIdle = 40;

// The script of the owner windows; a fresh one per test.
OwnerScript& script();
void reset_script();
// A visible, active top-level owner with the keyboard focus.
HWND make_owner(int x = 100, int y = 100, int cx = 300, int cy = 200, HMENU bar = nullptr);
// The notifications of the given kinds in order.
std::vector<Note> notes_of(std::initializer_list<UINT> kinds);
// A popup with the items "&One" (1), "&Two" (2), a separator, "&Grey" (3, grayed), "&Four" (4).
HMENU make_simple_menu();
// The screen rectangle of the deepest popup of the running loop.
RECT active_popup_rect();
// The screen rectangle of an item of the running loop's deepest popup.
RECT popup_item_rect(HMENU menu, int position);

}  // namespace menu_test
