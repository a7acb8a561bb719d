// The menu loop. It shows popups as windows of the class "#32768" (their own top-level windows,
// topmost, never activated), holds the mouse capture while it runs, and sends the owner the
// menu notifications in Windows' order:
//   WM_ENTERMENULOOP, WM_INITMENU (the bar and the window menu), WM_INITMENUPOPUP per popup as it
//   opens, WM_MEASUREITEM / WM_DRAWITEM for owner-drawn items, WM_MENUSELECT on each change of
//   the highlight, WM_MENUCHAR for a key no item answers, WM_ENTERIDLE whenever the queue is
//   empty, WM_UNINITMENUPOPUP per popup as it closes, WM_MENUSELECT (0xFFFF, 0) and
//   WM_EXITMENULOOP at the end; the chosen command is then posted (WM_COMMAND, or WM_SYSCOMMAND
//   for an item of a window menu) unless TPM_RETURNCMD or TPM_NONOTIFY asked otherwise.
#include "menu/menu_loop.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

#include "menu/menu_bar.h"
#include "menu/menu_draw.h"
#include "menu/menu_placement.h"

namespace platform::menu {
namespace {

constexpr UINT_PTR kShowTimer = 0xF00D;  // opens a submenu the mouse rests on
constexpr int kSystemEntry = -2;         // the window-menu button among the bar's entries
constexpr int kNone = -1;

struct Level {
  HMENU menu{};
  HWND window{};
  int selected = kNone;
  bool system = false;  // a window menu (MF_SYSMENU in the notifications)
  HWND system_of{};     // the window whose window menu it is: its commands go to that window
};

struct Tracker {
  TrackRequest request;
  HWND owner{};
  std::vector<Level> levels;
  // The bar: its window, its entries (kSystemEntry for the window-menu button, then positions).
  HWND bar_window{};
  std::vector<int> entries;
  int bar_selected = kNone;  // an entry value, kNone when nothing on the bar is selected
  HWND active_at_start{};
  bool ended = false;
  UINT command = 0;
  HWND command_system_of{};  // set when the command is a window menu's: WM_SYSCOMMAND goes there
  LPARAM command_point = 0;
};

thread_local Tracker* t_tracker = nullptr;

bool is_bar(const Tracker& t) { return t.bar_window != HWND{}; }

// ---- Items --------------------------------------------------------------------------------

// The item at a position, or nullptr when the menu or the position is gone (a handler of a
// notification may have changed the menu meanwhile).
const MenuItem* item_at(HMENU menu, int position) {
  Menu* m = find_menu(menu);
  if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return nullptr;
  return &m->items[size_t(position)];
}

// Separators, owner-drawn ones too, are never highlighted.
bool selectable(const MenuItem& it) { return !(it.type & MFT_SEPARATOR); }

bool executable(const MenuItem& it) { return selectable(it) && !item_disabled(it); }

// The character after the first single "&" of a text, as a lower-case code point; 0 if none.
UINT access_key_of(std::string_view text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    auto c = static_cast<unsigned char>(text[i + 1]);
    UINT cp = c;
    // Decode a UTF-8 sequence so that accented access keys compare whole.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra && i + 1 + size_t(extra) < text.size()) {
      cp = c & (0x3F >> extra);
      for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + 1 + size_t(k)]) & 0x3F);
    }
    return cp < 0x80 ? static_cast<UINT>(std::tolower(static_cast<int>(cp))) : cp;
  }
  return 0;
}

UINT lower_key(UINT ch) { return ch < 0x80 ? static_cast<UINT>(std::tolower(static_cast<int>(ch))) : ch; }

// ---- Drawing --------------------------------------------------------------------------------

void redraw_level_item(Tracker& t, Level& lv, int position) {
  Menu* m = find_menu(lv.menu);
  if (!m || !lv.window || position < 0) return;
  HDC hdc = GetDC(lv.window);
  if (!hdc) return;
  paint_item(*m, position, t.owner, hdc, ODA_SELECT, false);
  ReleaseDC(lv.window, hdc);
}

// ---- Notifications --------------------------------------------------------------------------

void send_menu_select(Tracker& t, HMENU menu, int position, bool system, bool by_mouse) {
  Menu* m = find_menu(menu);
  if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return;
  const MenuItem& it = m->items[size_t(position)];
  UINT flags = item_flags(it) | MF_HILITE | (by_mouse ? MF_MOUSESELECT : 0) | (system ? MF_SYSMENU : 0);
  UINT low = it.submenu ? static_cast<UINT>(position) : it.id;
  SendMessageA(t.owner, WM_MENUSELECT, MAKEWPARAM(low, flags), reinterpret_cast<LPARAM>(menu));
}

// ---- Levels ---------------------------------------------------------------------------------

void select_in_level(Tracker& t, size_t level, int position, bool by_mouse) {
  Level& lv = t.levels[level];
  if (lv.selected == position) return;
  Menu* m = find_menu(lv.menu);
  if (!m) return;
  int old = lv.selected;
  if (old >= 0 && old < static_cast<int>(m->items.size())) m->items[size_t(old)].state &= ~MFS_HILITE;
  lv.selected = position >= 0 && position < static_cast<int>(m->items.size()) ? position : kNone;
  if (lv.selected >= 0) m->items[size_t(lv.selected)].state |= MFS_HILITE;
  redraw_level_item(t, lv, old);
  redraw_level_item(t, lv, lv.selected);
  if (lv.selected >= 0) send_menu_select(t, lv.menu, lv.selected, lv.system, by_mouse);
}

// The first popup holds the mouse, or the bar's window while only the bar is selected; a
// TrackPopupMenu loop whose last popup closes is ending and lets the capture go with it.
void ensure_capture(Tracker& t) {
  HWND target = !t.levels.empty() ? t.levels.front().window : t.bar_window;
  if (target && GetCapture() != target) SetCapture(target);
}

void close_levels_from(Tracker& t, size_t from) {
  while (t.levels.size() > from) {
    Level lv = t.levels.back();
    t.levels.pop_back();
    if (Menu* m = find_menu(lv.menu))
      if (lv.selected >= 0 && lv.selected < static_cast<int>(m->items.size()))
        m->items[size_t(lv.selected)].state &= ~MFS_HILITE;
    // The capture moves off a popup before it goes, so the loop never loses the mouse.
    ensure_capture(t);
    if (IsWindow(lv.window)) {
      KillTimer(lv.window, kShowTimer);
      DestroyWindow(lv.window);
    }
    SendMessageA(t.owner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(lv.menu),
                 MAKELPARAM(0, lv.system ? MF_SYSMENU : 0));
  }
}

RECT item_on_screen(HWND window, const RECT& r) {
  RECT wr{};
  GetWindowRect(window, &wr);
  return RECT{wr.left + r.left, wr.top + r.top, wr.left + r.right, wr.top + r.bottom};
}

int first_selectable(const Menu& m, int from, int step) {
  int n = static_cast<int>(m.items.size());
  if (n == 0) return kNone;
  int i = from;
  for (int k = 0; k < n; ++k) {
    i = ((i + step) % n + n) % n;
    if (selectable(m.items[size_t(i)])) return i;
  }
  return kNone;
}

enum class Where { Popup, Submenu, DropDown };

// Opens `menu` as a new level: WM_INITMENUPOPUP (the owner may fill the menu there), the layout,
// the window, shown without activation. False when the menu is gone or empty.
bool open_level(Tracker& t, HMENU menu, int index, Where where, const RECT& anchor, bool select_first) {
  Menu* m = find_menu(menu);
  if (!m) return false;
  bool system = m->system_menu_of != HWND{};
  if (system) update_system_menu(m->system_menu_of, menu);
  SendMessageA(t.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(index, system ? 1 : 0));
  m = find_menu(menu);
  if (!m || m->items.empty() || t.ended) return false;
  for (auto& it : m->items) it.state &= ~MFS_HILITE;
  layout_popup(*m, t.owner);
  POINT at{};
  switch (where) {
    case Where::Popup:
      at = place_popup(t.request.at, t.request.flags, t.request.has_exclude ? &t.request.exclude : nullptr, m->size);
      break;
    case Where::Submenu: {
      RECT parent{};
      GetWindowRect(t.levels.back().window, &parent);
      at = place_submenu(anchor, parent, m->size);
      break;
    }
    case Where::DropDown: at = place_drop_down(anchor, m->size); break;
  }
  HWND window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "#32768", "", WS_POPUP | WS_CLIPSIBLINGS, at.x, at.y,
                                m->size.cx, m->size.cy, t.owner, HMENU{}, HINSTANCE{}, nullptr);
  if (!window) return false;
  SetWindowLongPtrA(window, GWLP_USERDATA, static_cast<LONG_PTR>(handle_value(menu)));
  t.levels.push_back(Level{menu, window, kNone, system, m->system_menu_of});
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
  UpdateWindow(window);
  ensure_capture(t);
  if (select_first) {
    if (Menu* again = find_menu(menu)) select_in_level(t, t.levels.size() - 1, first_selectable(*again, -1, 1), false);
  }
  return true;
}

// Opens the submenu of the selected item of `level`.
bool open_submenu(Tracker& t, size_t level, bool select_first) {
  close_levels_from(t, level + 1);
  Level& lv = t.levels[level];
  const MenuItem* it = item_at(lv.menu, lv.selected);
  if (!it || !it->submenu || item_disabled(*it)) return false;
  RECT anchor = item_on_screen(lv.window, it->rect);
  return open_level(t, it->submenu, lv.selected, Where::Submenu, anchor, select_first);
}

// ---- The bar ------------------------------------------------------------------------------

HMENU entry_menu(Tracker& t, int entry, bool* system) {
  *system = entry == kSystemEntry;
  if (entry == kSystemEntry) return GetSystemMenu(t.bar_window, FALSE);
  Menu* bar = laid_out_bar(t.bar_window);
  if (!bar || entry < 0 || entry >= static_cast<int>(bar->items.size())) return HMENU{};
  return bar->items[size_t(entry)].submenu;
}

void set_bar_highlight(Tracker& t, int entry, bool on) {
  if (entry < 0) return;
  Menu* bar = laid_out_bar(t.bar_window);
  if (!bar || entry >= static_cast<int>(bar->items.size())) return;
  if (on) bar->items[size_t(entry)].state |= MFS_HILITE;
  else bar->items[size_t(entry)].state &= ~MFS_HILITE;
}

void select_bar(Tracker& t, int entry, bool by_mouse) {
  if (t.bar_selected == entry) return;
  close_levels_from(t, 0);
  set_bar_highlight(t, t.bar_selected, false);
  t.bar_selected = entry;
  set_bar_highlight(t, entry, true);
  redraw_bar(t.bar_window);
  if (entry == kSystemEntry) {
    HMENU sys = GetSystemMenu(t.bar_window, FALSE);
    SendMessageA(t.owner, WM_MENUSELECT,
                 MAKEWPARAM(0, MF_POPUP | MF_HILITE | MF_SYSMENU | (by_mouse ? MF_MOUSESELECT : 0)),
                 reinterpret_cast<LPARAM>(sys));
  } else if (entry >= 0) {
    Menu* bar = laid_out_bar(t.bar_window);
    if (bar) send_menu_select(t, bar->handle, entry, false, by_mouse);
  }
}

RECT entry_rect_on_screen(Tracker& t, int entry) {
  POINT o = window_origin(t.bar_window);
  RECT r{};
  if (entry == kSystemEntry) {
    r = system_button_rect(t.bar_window);
  } else if (Menu* bar = laid_out_bar(t.bar_window); bar && entry >= 0 && entry < static_cast<int>(bar->items.size())) {
    r = bar->items[size_t(entry)].rect;
  }
  OffsetRect(&r, o.x, o.y);
  return r;
}

void execute_command(Tracker& t, const MenuItem& it, HWND system_of, LPARAM point) {
  t.command = it.id;
  t.command_system_of = system_of;
  t.command_point = point;
  t.ended = true;
}

// Opens the popup of the selected bar entry; a bar item without a popup is a command, chosen
// when `choose` says the user asked for it (Return, Down, its access key) rather than passed by.
bool open_bar_entry(Tracker& t, bool select_first, bool choose = true) {
  if (t.bar_selected == kNone) return false;
  bool system = false;
  HMENU sub = entry_menu(t, t.bar_selected, &system);
  if (!sub) {
    Menu* bar = laid_out_bar(t.bar_window);
    if (bar && t.bar_selected >= 0 && choose) {
      const MenuItem& it = bar->items[size_t(t.bar_selected)];
      if (executable(it)) execute_command(t, it, HWND{}, 0);
    }
    return false;
  }
  if (t.bar_selected >= 0) {
    Menu* bar = laid_out_bar(t.bar_window);
    if (bar && item_disabled(bar->items[size_t(t.bar_selected)])) return false;
  }
  return open_level(t, sub, t.bar_selected == kSystemEntry ? 0 : t.bar_selected, Where::DropDown,
                    entry_rect_on_screen(t, t.bar_selected), select_first);
}

void step_bar(Tracker& t, int step, bool reopen, bool select_first) {
  if (t.entries.empty()) return;
  auto it = std::find(t.entries.begin(), t.entries.end(), t.bar_selected);
  int index = it == t.entries.end() ? 0 : static_cast<int>(it - t.entries.begin());
  int n = static_cast<int>(t.entries.size());
  index = ((index + step) % n + n) % n;
  select_bar(t, t.entries[size_t(index)], false);
  if (reopen) open_bar_entry(t, select_first, false);
}

int bar_entry_at(Tracker& t, POINT screen) {
  if (!is_bar(t)) return kNone;
  POINT o = window_origin(t.bar_window);
  POINT p{screen.x - o.x, screen.y - o.y};
  RECT sys = system_button_rect(t.bar_window);
  if (std::find(t.entries.begin(), t.entries.end(), kSystemEntry) != t.entries.end() && PtInRect(&sys, p))
    return kSystemEntry;
  RECT bar_rect{};
  Menu* bar = laid_out_bar(t.bar_window, &bar_rect);
  if (!bar || !PtInRect(&bar_rect, p)) return kNone;
  for (size_t i = 0; i < bar->items.size(); ++i)
    if (PtInRect(&bar->items[i].rect, p)) return static_cast<int>(i);
  return kNone;
}

// ---- Keyboard -----------------------------------------------------------------------------

Level* deepest(Tracker& t) { return t.levels.empty() ? nullptr : &t.levels.back(); }

// The item in the next column (step +1) or the previous one (-1) nearest to the selected one.
int column_neighbour(const Menu& m, int selected, int step) {
  if (selected < 0 || selected >= static_cast<int>(m.items.size())) return kNone;
  const RECT& from = m.items[size_t(selected)].rect;
  int best = kNone;
  long best_distance = 0;
  long target_left = 0;
  for (size_t i = 0; i < m.items.size(); ++i) {
    const RECT& r = m.items[i].rect;
    bool beyond = step > 0 ? r.left >= from.right : r.right <= from.left;
    if (!beyond || !selectable(m.items[i])) continue;
    // The nearest column first, then the row nearest to the selected one's.
    long column = step > 0 ? r.left : -r.right;
    if (best != kNone && column > target_left) continue;
    long distance = std::abs(r.top - from.top);
    if (best == kNone || column < target_left || distance < best_distance) {
      target_left = column;
      best = static_cast<int>(i);
      best_distance = distance;
    }
  }
  return best;
}

void on_right(Tracker& t) {
  Level* lv = deepest(t);
  if (!lv) {
    if (is_bar(t)) step_bar(t, +1, false, false);
    return;
  }
  Menu* m = find_menu(lv->menu);
  if (!m) return;
  size_t level = t.levels.size() - 1;
  if (const MenuItem* it = item_at(lv->menu, lv->selected)) {
    if (it->submenu && !item_disabled(*it)) {
      open_submenu(t, level, true);
      return;
    }
  }
  int next = column_neighbour(*m, lv->selected, +1);
  if (next != kNone) {
    select_in_level(t, level, next, false);
    return;
  }
  if (is_bar(t)) step_bar(t, +1, true, true);
}

void on_left(Tracker& t) {
  Level* lv = deepest(t);
  if (!lv) {
    if (is_bar(t)) step_bar(t, -1, false, false);
    return;
  }
  Menu* m = find_menu(lv->menu);
  if (!m) return;
  size_t level = t.levels.size() - 1;
  int previous = column_neighbour(*m, lv->selected, -1);
  if (previous != kNone) {
    select_in_level(t, level, previous, false);
    return;
  }
  if (level > 0) {
    close_levels_from(t, level);
    return;
  }
  if (is_bar(t)) step_bar(t, -1, true, true);
}

void on_up_down(Tracker& t, int step) {
  Level* lv = deepest(t);
  if (!lv) {
    if (is_bar(t)) open_bar_entry(t, true, false);
    return;
  }
  Menu* m = find_menu(lv->menu);
  if (!m) return;
  int from = lv->selected >= 0 ? lv->selected : (step > 0 ? -1 : 0);
  select_in_level(t, t.levels.size() - 1, first_selectable(*m, from, step), false);
}

// Chooses the selected item of the deepest level: a submenu opens, a command ends the loop.
void choose_selected(Tracker& t, bool by_mouse, LPARAM point) {
  Level* lv = deepest(t);
  if (!lv) {
    if (is_bar(t)) open_bar_entry(t, true);
    return;
  }
  const MenuItem* it = item_at(lv->menu, lv->selected);
  if (!it || !executable(*it)) return;
  if (it->submenu) {
    open_submenu(t, t.levels.size() - 1, !by_mouse);
    return;
  }
  execute_command(t, *it, lv->system_of, point);
}

void on_escape(Tracker& t) {
  if (t.levels.size() > 1 || (is_bar(t) && t.levels.size() == 1)) {
    close_levels_from(t, t.levels.size() - 1);
    return;
  }
  t.ended = true;
}

bool on_key_down(Tracker& t, const MSG& msg) {
  switch (msg.wParam) {
    case VK_UP: on_up_down(t, -1); return true;
    case VK_DOWN: on_up_down(t, +1); return true;
    case VK_LEFT: on_left(t); return true;
    case VK_RIGHT: on_right(t); return true;
    case VK_RETURN: choose_selected(t, false, 0); return true;
    case VK_ESCAPE: on_escape(t); return true;
    case VK_MENU:
    case VK_F10: t.ended = true; return true;
    case VK_HOME:
    case VK_END:
      if (Level* lv = deepest(t))
        if (Menu* m = find_menu(lv->menu))
          select_in_level(t, t.levels.size() - 1,
                          first_selectable(*m, msg.wParam == VK_HOME ? -1 : 0, msg.wParam == VK_HOME ? 1 : -1), false);
      return true;
  }
  return false;
}

// Positions of the items whose access key is `ch`.
std::vector<int> access_matches(const Menu& m, UINT ch) {
  std::vector<int> found;
  for (size_t i = 0; i < m.items.size(); ++i) {
    const MenuItem& it = m.items[i];
    if (!(it.type & (MFT_OWNERDRAW | MFT_BITMAP | MFT_SEPARATOR)) && access_key_of(it.text) == ch)
      found.push_back(static_cast<int>(i));
  }
  return found;
}

void on_char(Tracker& t, UINT ch) {
  UINT key = lower_key(ch);
  Level* lv = deepest(t);
  Menu* m = lv ? find_menu(lv->menu) : laid_out_bar(t.bar_window);
  if (!m) return;
  if (!lv && ch == ' ' && std::find(t.entries.begin(), t.entries.end(), kSystemEntry) != t.entries.end()) {
    select_bar(t, kSystemEntry, false);
    open_bar_entry(t, true);
    return;
  }
  std::vector<int> matches = access_matches(*m, key);
  int current = lv ? lv->selected : t.bar_selected;
  int target = kNone;
  bool execute = false;
  if (matches.size() == 1) {
    target = matches.front();
    execute = true;
  } else if (matches.size() > 1) {
    // Several items share the key: each press selects the next of them.
    auto next = std::upper_bound(matches.begin(), matches.end(), current);
    target = next == matches.end() ? matches.front() : *next;
  } else {
    UINT flags = lv ? (MF_POPUP | (lv->system ? MF_SYSMENU : 0)) : 0;
    LRESULT answer = SendMessageA(t.owner, WM_MENUCHAR, MAKEWPARAM(ch, flags), reinterpret_cast<LPARAM>(m->handle));
    if (t.ended) return;
    switch (HIWORD(answer)) {
      case MNC_CLOSE: t.ended = true; return;
      case MNC_EXECUTE:
        target = LOWORD(answer);
        execute = true;
        break;
      case MNC_SELECT: target = LOWORD(answer); break;
      default: return;
    }
    m = lv ? find_menu(lv->menu) : laid_out_bar(t.bar_window);
    if (!m || target >= static_cast<int>(m->items.size())) return;
  }
  if (!lv) {
    select_bar(t, target, false);
    if (execute) open_bar_entry(t, true);
    return;
  }
  select_in_level(t, t.levels.size() - 1, target, false);
  if (execute) choose_selected(t, false, 0);
}

// ---- Mouse ----------------------------------------------------------------------------------

struct Hit {
  int level = kNone;  // the level under the point, kNone outside every popup
  int item = kNone;   // the item under it, kNone on a frame, separator gap or column line
};

Hit hit_levels(Tracker& t, POINT screen) {
  for (int l = static_cast<int>(t.levels.size()) - 1; l >= 0; --l) {
    Level& lv = t.levels[size_t(l)];
    RECT wr{};
    if (!GetWindowRect(lv.window, &wr) || !PtInRect(&wr, screen)) continue;
    Hit h{l, kNone};
    if (Menu* m = find_menu(lv.menu)) {
      POINT p{screen.x - wr.left, screen.y - wr.top};
      for (size_t i = 0; i < m->items.size(); ++i)
        if (PtInRect(&m->items[i].rect, p)) h.item = static_cast<int>(i);
    }
    return h;
  }
  return Hit{};
}

UINT show_delay() {
  DWORD delay = 400;
  SystemParametersInfoA(SPI_GETMENUSHOWDELAY, 0, &delay, 0);
  return delay ? delay : 1;
}

void on_mouse_move(Tracker& t, POINT screen) {
  Hit h = hit_levels(t, screen);
  if (h.level == kNone) {
    int entry = bar_entry_at(t, screen);
    // Over another bar item while a popup is open, that item's popup takes its place.
    if (entry != kNone && entry != t.bar_selected && !t.levels.empty()) {
      select_bar(t, entry, true);
      open_bar_entry(t, false, false);
    }
    return;
  }
  size_t level = size_t(h.level);
  Level& lv = t.levels[level];
  const MenuItem* under = item_at(lv.menu, h.item);
  if (!under || !selectable(*under)) {
    if (level + 1 == t.levels.size()) select_in_level(t, level, kNone, true);
    return;
  }
  if (lv.selected == h.item && level + 1 < t.levels.size()) {
    close_levels_from(t, level + 2);  // back on the item whose submenu is open: it stays
    select_in_level(t, level + 1, kNone, true);
    return;
  }
  close_levels_from(t, level + 1);
  select_in_level(t, level, h.item, true);
  const MenuItem* it = item_at(t.levels[level].menu, h.item);
  if (it && it->submenu && !item_disabled(*it)) SetTimer(t.levels[level].window, kShowTimer, show_delay(), nullptr);
}

void on_button_down(Tracker& t, POINT screen, bool right) {
  Hit h = hit_levels(t, screen);
  if (h.level != kNone) {
    if (right && !(t.request.flags & TPM_RIGHTBUTTON)) return;
    size_t level = size_t(h.level);
    if (h.item == kNone) return;
    close_levels_from(t, level + 1);
    select_in_level(t, level, h.item, true);
    const MenuItem* it = item_at(t.levels[level].menu, h.item);
    if (it && it->submenu && !item_disabled(*it)) open_submenu(t, level, false);
    return;
  }
  int entry = bar_entry_at(t, screen);
  if (entry != kNone && !right) {
    // A click on the bar item whose popup is open closes the menu.
    if (entry == t.bar_selected && !t.levels.empty()) {
      t.ended = true;
      return;
    }
    select_bar(t, entry, true);
    open_bar_entry(t, false, false);  // a command item is chosen when the button comes up
    return;
  }
  // A click anywhere else ends the menu; the click itself goes no further.
  t.ended = true;
}

void on_button_up(Tracker& t, POINT screen, bool right) {
  if (right && !(t.request.flags & TPM_RIGHTBUTTON)) return;
  Hit h = hit_levels(t, screen);
  LPARAM point = MAKELPARAM(screen.x, screen.y);
  if (h.level != kNone) {
    if (h.item == kNone) return;
    size_t level = size_t(h.level);
    if (t.levels[level].selected != h.item) return;
    const MenuItem* it = item_at(t.levels[level].menu, h.item);
    if (!it || it->submenu || !executable(*it)) return;
    MenuItem chosen = *it;
    HWND system_of = t.levels[level].system_of;
    close_levels_from(t, level + 1);
    execute_command(t, chosen, system_of, point);
    return;
  }
  int entry = bar_entry_at(t, screen);
  if (entry >= 0 && entry == t.bar_selected && t.levels.empty()) {
    Menu* bar = laid_out_bar(t.bar_window);
    if (bar && !bar->items[size_t(entry)].submenu && executable(bar->items[size_t(entry)]))
      execute_command(t, bar->items[size_t(entry)], HWND{}, point);
  }
}

void on_show_timer(Tracker& t, HWND window) {
  KillTimer(window, kShowTimer);
  for (size_t l = 0; l < t.levels.size(); ++l)
    if (t.levels[l].window == window && t.levels[l].selected >= 0) {
      if (l + 1 < t.levels.size()) return;  // its submenu is open already
      open_submenu(t, l, false);
      return;
    }
}

bool is_mouse(UINT m) {
  return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK);
}

void handle_mouse(Tracker& t, const MSG& msg) {
  UINT m = msg.message;
  if (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK) m += WM_MOUSEMOVE - WM_NCMOUSEMOVE;
  switch (m) {
    case WM_MOUSEMOVE: on_mouse_move(t, msg.pt); break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: on_button_down(t, msg.pt, false); break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: on_button_down(t, msg.pt, true); break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      if (hit_levels(t, msg.pt).level == kNone && bar_entry_at(t, msg.pt) == kNone) t.ended = true;
      break;
    case WM_LBUTTONUP: on_button_up(t, msg.pt, false); break;
    case WM_RBUTTONUP: on_button_up(t, msg.pt, true); break;
  }
}

// ---- The loop -------------------------------------------------------------------------------

bool owned_by_loop(Tracker& t, HWND hwnd) {
  for (auto& lv : t.levels)
    if (lv.window == hwnd) return true;
  return false;
}

bool should_end(Tracker& t) {
  if (t.ended) return true;
  if (!IsWindow(t.owner)) return true;
  // The owner's activation went elsewhere (another window was activated, or the program left).
  if (GetActiveWindow() != t.active_at_start) return true;
  for (auto& lv : t.levels)
    if (!find_menu(lv.menu) || !IsWindow(lv.window)) return true;
  return false;
}

void handle_message(Tracker& t, MSG& msg) {
  UINT m = msg.message;
  if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN) {
    if (!on_key_down(t, msg)) TranslateMessage(&msg);
    return;
  }
  if (m == WM_KEYUP || m == WM_SYSKEYUP) return;
  if (m == WM_CHAR || m == WM_SYSCHAR) {
    on_char(t, static_cast<UINT>(msg.wParam));
    return;
  }
  if (is_mouse(m)) {
    handle_mouse(t, msg);
    return;
  }
  if (m == WM_TIMER && msg.wParam == kShowTimer && owned_by_loop(t, msg.hwnd)) {
    on_show_timer(t, msg.hwnd);
    return;
  }
  DispatchMessageA(&msg);
  // A WM_CANCELMODE posted to the owner ends the menu even when its procedure keeps it.
  if (m == WM_CANCELMODE && (msg.hwnd == t.owner || msg.hwnd == t.bar_window)) t.ended = true;
}

void run(Tracker& t) {
  bool idle_told = false;
  while (!should_end(t)) {
    // A loop nested with TPM_RECURSE takes the capture away; it comes back here.
    ensure_capture(t);
    MSG msg;
    if (!PeekMessageA(&msg, HWND{}, 0, 0, PM_REMOVE)) {
      if (!idle_told) {
        idle_told = true;
        Level* lv = deepest(t);
        SendMessageA(t.owner, WM_ENTERIDLE, MSGF_MENU, reinterpret_cast<LPARAM>(lv ? lv->window : HWND{}));
        continue;
      }
      WaitMessage();
      idle_told = false;
      continue;
    }
    idle_told = false;
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      t.ended = true;
      break;
    }
    if (CallMsgFilterA(&msg, MSGF_MENU)) continue;
    if (should_end(t)) break;
    handle_message(t, msg);
  }
}

void finish(Tracker& t) {
  close_levels_from(t, 0);
  if (is_bar(t)) {
    set_bar_highlight(t, t.bar_selected, false);
    t.bar_selected = kNone;
    if (IsWindow(t.bar_window)) redraw_bar(t.bar_window);
  }
  HWND capture = GetCapture();
  if (capture && capture == t.bar_window) ReleaseCapture();
  if (IsWindow(t.owner)) {
    SendMessageA(t.owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    SendMessageA(t.owner, WM_EXITMENULOOP, t.request.popup_call ? TRUE : FALSE, 0);
  }
}

void start_bar(Tracker& t) {
  const TrackRequest& r = t.request;
  Menu* bar = r.system_menu_only ? nullptr : laid_out_bar(t.bar_window);
  DWORD style = static_cast<DWORD>(GetWindowLongA(t.bar_window, GWL_STYLE));
  if ((style & WS_SYSMENU) && (style & WS_CAPTION) == WS_CAPTION) t.entries.push_back(kSystemEntry);
  if (bar)
    for (size_t i = 0; i < bar->items.size(); ++i) t.entries.push_back(static_cast<int>(i));
  if (t.entries.empty()) {
    t.ended = true;
    return;
  }
  HMENU init = bar ? bar->handle : GetSystemMenu(t.bar_window, FALSE);
  SendMessageA(t.owner, WM_INITMENU, reinterpret_cast<WPARAM>(init), 0);
  if (t.ended) return;
  ensure_capture(t);
  if (r.system_menu_only) {
    select_bar(t, kSystemEntry, r.by_mouse);
    if (!open_bar_entry(t, !r.by_mouse)) t.ended = true;
    return;
  }
  if (r.by_mouse) {
    int entry = bar_entry_at(t, r.at);
    if (entry == kNone) {
      t.ended = true;
      return;
    }
    select_bar(t, entry, true);
    open_bar_entry(t, false, false);
    return;
  }
  if (r.access_char) {
    on_char(t, r.access_char);
    if (t.bar_selected == kNone && !t.ended) t.ended = true;  // no item answers the key
    return;
  }
  // Alt or F10 alone: the first bar item is selected, no popup open.
  auto first = std::find_if(t.entries.begin(), t.entries.end(), [](int e) { return e >= 0; });
  select_bar(t, first != t.entries.end() ? *first : t.entries.front(), false);
}

}  // namespace

UINT run_menu_loop(const TrackRequest& request, bool* ok) {
  *ok = false;
  Tracker t;
  t.request = request;
  t.owner = request.owner;
  t.bar_window = request.bar_window;
  t.active_at_start = GetActiveWindow();
  Tracker* outer = t_tracker;
  t_tracker = &t;
  struct Restore {
    Tracker* outer;
    ~Restore() { t_tracker = outer; }
  } restore{outer};
  SendMessageA(t.owner, WM_ENTERMENULOOP, request.popup_call ? TRUE : FALSE, 0);
  if (is_bar(t)) {
    start_bar(t);
    *ok = !t.ended || t.command != 0;
  } else {
    *ok = open_level(t, request.menu, 0, Where::Popup, RECT{}, false);
    if (!*ok) t.ended = true;
  }
  run(t);
  finish(t);
  UINT command = t.command;
  bool notify = !(request.flags & (TPM_RETURNCMD | TPM_NONOTIFY));
  if (command && notify) {
    // A window menu's command goes to its window (a maximised MDI child's menu shown in the
    // frame's bar closes the child, not the frame); any other to the owner.
    if (t.command_system_of && IsWindow(t.command_system_of))
      PostMessageA(t.command_system_of, WM_SYSCOMMAND, command, t.command_point);
    else if (!t.command_system_of && IsWindow(t.owner)) PostMessageA(t.owner, WM_COMMAND, MAKEWPARAM(command, 0), 0);
  }
  return command;
}

bool menu_loop_running() { return t_tracker != nullptr; }

void cancel_menu_mode(HWND hwnd) {
  if (t_tracker && (hwnd == t_tracker->owner || hwnd == t_tracker->bar_window)) t_tracker->ended = true;
}

HWND popup_window_of(HMENU menu) {
  for (Tracker* t = t_tracker; t; t = nullptr)
    for (auto& lv : t->levels)
      if (lv.menu == menu) return lv.window;
  return HWND{};
}

HWND active_popup_window() {
  if (!t_tracker || t_tracker->levels.empty()) return HWND{};
  return t_tracker->levels.back().window;
}

HMENU menu_of_popup_window(HWND hwnd) {
  return reinterpret_cast<HMENU>(static_cast<uintptr_t>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)));
}

HWND menu_loop_owner() { return t_tracker ? t_tracker->owner : HWND{}; }

void end_menu_loop() {
  if (t_tracker) t_tracker->ended = true;
}

}  // namespace platform::menu

using namespace platform::menu;

PLATFORM_API BOOL EndMenu(void) {
  end_menu_loop();
  return TRUE;
}
