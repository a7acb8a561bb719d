/*
 * The owner procedure records menu-related messages into one global OwnerScript shared by every
 * owner window, runs its on_message callback, and answers WM_ENTERIDLE, WM_MENUCHAR,
 * WM_MEASUREITEM and WM_DRAWITEM from its fields. A test resets the script, creates the owner with
 * make_owner (which drops the notes made during creation), tracks a menu and reads the notes back
 * with notes_of. The idle handler is what drives a blocking menu loop: each idle turn runs the
 * test's callback, and it ends the menu once no input is queued or the turn limit is reached.
 */
#include "menu_test_support.h"

#include "platform/testing.h"

namespace menu_test {
namespace {

OwnerScript g_script;

// Only these messages go into the notes; all others go unrecorded.
bool noted(UINT m) {
  switch (m) {
    case WM_ENTERMENULOOP:
    case WM_EXITMENULOOP:
    case WM_INITMENU:
    case WM_INITMENUPOPUP:
    case WM_UNINITMENUPOPUP:
    case WM_MENUSELECT:
    case WM_MENUCHAR:
    case WM_COMMAND:
    case WM_SYSCOMMAND:
    case WM_ENTERIDLE:
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_CANCELMODE: return true;
  }
  return false;
}

LRESULT CALLBACK owner_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  OwnerScript& s = g_script;
  if (noted(msg)) s.notes.push_back(Note{msg, wParam, lParam});
  // on_message sees each message but does not supply the answer; the switch below still does.
  if (s.on_message) s.on_message(msg, wParam, lParam);
  switch (msg) {
    case WM_ENTERIDLE: {
      // The count is read before the increment, so the first turn passes 0.
      int n = s.idle_count++;
      if (n >= kMaxIdle) EndMenu();
      else if (s.on_idle) s.on_idle(n);
      // Nothing left to drive the menu: end it rather than wait for ever.
      if (!HIWORD(GetQueueStatus(QS_ALLINPUT))) EndMenu();
      return 0;
    }
    // Returned unchanged: its low word is an item position and its high word an MNC_ action.
    case WM_MENUCHAR: return s.menu_char_answer;
    case WM_MEASUREITEM: {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // The copy is taken before the size is filled in, so it shows what the menu sent.
      s.measures.push_back(*mis);
      mis->itemWidth = static_cast<UINT>(s.measure.cx);
      mis->itemHeight = static_cast<UINT>(s.measure.cy);
      return TRUE;
    }
    case WM_DRAWITEM: {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      s.draws.push_back(*dis);
      // Each item is filled with owner_fill, with a brush made and deleted per draw.
      HBRUSH b = CreateSolidBrush(s.owner_fill);
      FillRect(dis->hDC, &dis->rcItem, b);
      DeleteObject(b);
      return TRUE;
    }
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

const char* owner_class() {
  // The class is registered on the first call only; whether registration succeeded is not checked.
  static bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = owner_proc;
    wc.lpszClassName = "MenuOwner";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    return RegisterClassA(&wc) != 0;
  }();
  (void)registered;
  return "MenuOwner";
}

}  // namespace

OwnerScript& script() { return g_script; }

void reset_script() { g_script = OwnerScript{}; }

HWND make_owner(int x, int y, int cx, int cy, HMENU bar) {
  HWND w = CreateWindowExA(0, owner_class(), "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, cx, cy, nullptr, bar,
                           nullptr, nullptr);
  // The window is activated, focused and pumped first, so the messages caused by creation and
  // activation are handled and then dropped from the notes.
  SetActiveWindow(w);
  SetFocus(w);
  ptest_pump_messages();
  g_script.notes.clear();
  return w;
}

// The result keeps arrival order, not the order of kinds. A note appears once unless its kind is
// listed twice.
std::vector<Note> notes_of(std::initializer_list<UINT> kinds) {
  std::vector<Note> out;
  for (const Note& n : g_script.notes)
    for (UINT k : kinds)
      if (n.message == k) out.push_back(n);
  return out;
}

HMENU make_simple_menu() {
  HMENU m = CreatePopupMenu();
  AppendMenuA(m, MF_STRING, 1, "&One");
  AppendMenuA(m, MF_STRING, 2, "&Two\tCtrl+T");
  AppendMenuA(m, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(m, MF_STRING | MF_GRAYED, 3, "&Grey");
  AppendMenuA(m, MF_STRING, 4, "&Four");
  return m;
}

RECT active_popup_rect() {
  RECT r{};
  GetWindowRect(ptest_active_menu_window(), &r);
  return r;
}

RECT popup_item_rect(HMENU menu, int position) {
  RECT r{};
  // With no window handle, the rectangle is in screen coordinates.
  GetMenuItemRect(nullptr, menu, static_cast<UINT>(position), &r);
  return r;
}

}  // namespace menu_test
