// The "LISTBOX" class (and "ComboLBox", the drop-down list of a combo box): a list of strings
// or owner-drawn items with single, multiple or extended selection, its own vertical scroll
// bar, the mouse with capture, the keyboard (arrows, pages, Home/End, first-letter search) and
// the LB_ messages with their LB_ERR answers.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "system_controls/control_paint.h"
#include "system_controls/control_state.h"
#include "system_controls/listbox_internal.h"
#include "system_controls/system_classes.h"
#include "system_controls/window_text.h"

namespace platform::controls {
namespace {

constexpr int kMaxItemHeight = 255;

// One list entry. Without strings, `text` stays empty and `data` holds the caller's lParam. In a
// single-selection list, `selected` is also kept in step by select_single, so painting reads this
// one flag in every style.
struct Item {
  std::string text;
  ULONG_PTR data = 0;
  bool selected = false;
  int height = 0;  // LBS_OWNERDRAWVARIABLE only
};

// Per-window state: listbox_proc creates it on WM_NCCREATE and erases it on WM_NCDESTROY. `top`,
// `caret`, `selected` and `anchor` are item indexes or -1. Every insertion or deletion shifts them
// so that each keeps naming the same item.
struct ListBoxState {
  std::vector<Item> items;
  int top = 0;
  int caret = -1;     // the focus item
  int selected = -1;  // single selection
  int anchor = -1;    // where a Shift range starts
  // Height of a fixed item, from the font or from WM_MEASUREITEM for LBS_OWNERDRAWFIXED. It is
  // also the fallback for any variable item whose own height is zero.
  int item_height = 0;
  HFONT font{};
  bool focused = false;
  // While set, mouse moves change the selection in a normal list (together with capture). It is
  // cleared on release, on focus loss and on WM_CAPTURECHANGED.
  bool tracking = false;
  // Off after LBS_NOREDRAW or WM_SETREDRAW(FALSE). invalidate then does nothing, and SetScrollInfo
  // is told not to redraw the bar.
  bool redraw = true;
  HWND combo{};  // a drop-down list reports there
  // Fixed once at WM_CREATE from WS_VSCROLL.
  bool scroll_bar = false;
  bool hovering = false;  // a dropped list's selection follows the mouse
};

// One table keyed by window handle, shared by both classes registered below.
ControlStates<ListBoxState>& states() { return control_states<ListBoxState>(); }

bool owner_drawn(DWORD style) { return style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE); }
// An owner-drawn list without LBS_HASSTRINGS treats the lParam of add and insert as item data
// rather than a string pointer, and LB_GETTEXT then copies that data.
bool has_strings(DWORD style) { return !owner_drawn(style) || (style & LBS_HASSTRINGS); }
// Both multi styles use the per-item flags. The single `selected` index is then left untouched by
// user input, and LB_GETCURSEL answers with the caret.
bool multi(DWORD style) { return style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL); }
int count(const ListBoxState& s) { return static_cast<int>(s.items.size()); }
// The index is read as signed, so -1 (all bits set) and indexes past the count both fail.
bool valid(const ListBoxState& s, WPARAM i) {
  return static_cast<INT_PTR>(i) >= 0 && static_cast<INT_PTR>(i) < count(s);
}

// Folds only A-Z to lower case; other bytes compare by unsigned value. "Apple" equals "apple".
// When one string is a prefix of the other, the shorter sorts first, so "ab" < "abc".
int compare_nocase(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// For example, "Banana" starts with "ba". Used by the prefix searches: LB_FINDSTRING,
// LB_SELECTSTRING and typed characters.
bool starts_with_nocase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && compare_nocase(text.substr(0, prefix.size()), prefix) == 0;
}

// A list tied to a combo box passes on only selection changes, to the combo box through
// kComboListNotify. Its lParam is 1 while the change comes from hovering; other codes are dropped.
// A normal list sends WM_COMMAND to its parent. Focus and no-space codes are sent even without
// LBS_NOTIFY.
void notify(HWND hwnd, const ListBoxState& s, int code) {
  if (s.combo) {
    if (code == LBN_SELCHANGE) SendMessageA(s.combo, kComboListNotify, kListSelChange, s.hovering ? 1 : 0);
    return;
  }
  bool always = code == LBN_SETFOCUS || code == LBN_KILLFOCUS || code == LBN_ERRSPACE;
  if (!always && !(style_of(hwnd) & LBS_NOTIFY)) return;
  if (HWND parent = GetParent(hwnd))
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code), reinterpret_cast<LPARAM>(hwnd));
}

int client_height(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  return r.bottom - r.top;
}

// A variable owner-drawn item uses its own height when it is positive. Everything else, including
// an index out of range, uses item_height, raised to at least 1 so that dividing or stepping by it
// never uses zero.
int height_of(const ListBoxState& s, int i, DWORD style) {
  if ((style & LBS_OWNERDRAWVARIABLE) && i >= 0 && i < count(s) && s.items[static_cast<size_t>(i)].height > 0)
    return s.items[static_cast<size_t>(i)].height;
  return std::max(1, s.item_height);
}

// How many whole items fit from the top item down.
int visible_count(HWND hwnd, const ListBoxState& s) {
  DWORD style = style_of(hwnd);
  int h = client_height(hwnd);
  // Fixed heights: a client 100 high with 16-pixel items holds 6 whole items. At least 1 is
  // reported even when none fits.
  if (!(style & LBS_OWNERDRAWVARIABLE)) return std::max(1, h / std::max(1, s.item_height));
  // Variable heights: items are counted from `top` until the next one would cross the bottom edge.
  int n = 0, y = 0;
  for (int i = s.top; i < count(s); ++i) {
    y += height_of(s, i, style);
    if (y > h) break;
    ++n;
  }
  return std::max(1, n);
}

// The largest top that still fills the view. With 10 items and 6 visible it is 4; with fewer items
// than fit it is 0.
int max_top(HWND hwnd, const ListBoxState& s) { return std::max(0, count(s) - visible_count(hwnd, s)); }

void update_scroll_bar(HWND hwnd, const ListBoxState& s) {
  // Only a list made with WS_VSCROLL has a bar, which then comes and goes with its range.
  if (!s.scroll_bar) return;
  DWORD style = style_of(hwnd);
  // The range 0..count-1 with the page set to the visible count makes the largest thumb position
  // equal max_top. With 10 items and 6 visible, positions run 0..4.
  SCROLLINFO si{sizeof si,
                SIF_RANGE | SIF_PAGE | SIF_POS,
                0,
                std::max(0, count(s) - 1),
                static_cast<UINT>(visible_count(hwnd, s)),
                s.top,
                0};
  // With LBS_DISABLENOSCROLL the bar stays shown but disabled when everything fits, instead of
  // being hidden.
  if (style & LBS_DISABLENOSCROLL) si.fMask |= SIF_DISABLENOSCROLL;
  SetScrollInfo(hwnd, SB_VERT, &si, s.redraw);
}

// Repaints the whole client with erasing. While redraw is off nothing is invalidated, so batches
// of changes paint nothing.
void invalidate(HWND hwnd, const ListBoxState& s) {
  if (s.redraw) InvalidateRect(hwnd, nullptr, TRUE);
}

// Because of the clamp, callers may pass any value, such as count(s) for SB_BOTTOM or a negative
// top from a page up. An unchanged top neither touches the bar nor repaints.
void set_top(HWND hwnd, ListBoxState& s, int top) {
  top = std::clamp(top, 0, max_top(hwnd, s));
  if (top == s.top) return;
  s.top = top;
  update_scroll_bar(hwnd, s);
  invalidate(hwnd, s);
}

// Scrolls as little as possible. An item above the view becomes the top item, and one below
// becomes the last visible item: with top 0 and 6 visible, item 9 gives top 4. Items already in
// view and -1 leave `top` alone.
void make_visible(HWND hwnd, ListBoxState& s, int i) {
  if (i < 0) return;
  if (i < s.top) {
    set_top(hwnd, s, i);
    return;
  }
  int visible = visible_count(hwnd, s);
  if (i >= s.top + visible) set_top(hwnd, s, i - visible + 1);
}

// Items above `top` get a negative y by summing heights backwards, so LB_GETITEMRECT also answers
// for scrolled-off items. With top 3 and 16-pixel items, item 1 lies at y -32.
RECT item_rect(HWND hwnd, const ListBoxState& s, int i) {
  RECT client;
  GetClientRect(hwnd, &client);
  DWORD style = style_of(hwnd);
  int y = 0;
  if (i >= s.top) {
    for (int k = s.top; k < i; ++k) y += height_of(s, k, style);
  } else {
    for (int k = i; k < s.top; ++k) y -= height_of(s, k, style);
  }
  return RECT{0, y, client.right, y + height_of(s, i, style)};
}

// The item at a client point; `outside` says whether the point lies off the client area.
int item_at(HWND hwnd, const ListBoxState& s, POINT p, bool* outside) {
  RECT client;
  GetClientRect(hwnd, &client);
  *outside = !PtInRect(&client, p);
  // An empty list hits nothing. A point above the client names the item just above `top` (or item
  // 0), so a drag upward selects it and make_visible scrolls one item at a time.
  if (s.items.empty()) return -1;
  if (p.y < 0) return std::max(0, s.top - 1);
  DWORD style = style_of(hwnd);
  int y = 0;
  for (int i = s.top; i < count(s); ++i) {
    y += height_of(s, i, style);
    if (p.y < y) return i;
  }
  // A point below the last item yields the last item; `outside` tells a point past the client edge
  // apart from one inside it.
  return count(s) - 1;
}

// Clears the old item's flag and sets the new one's, so the index and the flags agree. Passing -1
// clears the selection. The caret is left to set_caret.
void select_single(HWND hwnd, ListBoxState& s, int i) {
  if (s.selected == i) return;
  if (s.selected >= 0 && s.selected < count(s)) s.items[static_cast<size_t>(s.selected)].selected = false;
  s.selected = i;
  if (i >= 0) s.items[static_cast<size_t>(i)].selected = true;
  invalidate(hwnd, s);
}

void set_caret(HWND hwnd, ListBoxState& s, int i) {
  if (s.caret == i) return;
  s.caret = i;
  invalidate(hwnd, s);
}

// --- strings ---

int insert_at(HWND hwnd, ListBoxState& s, int index, LPARAM lParam) {
  // An index out of range, including -1, appends. After the insert, every index at or past the new
  // item moves down one so it still names the same item.
  DWORD style = style_of(hwnd);
  Item item;
  if (has_strings(style)) {
    auto* text = reinterpret_cast<const char*>(lParam);
    item.text = text ? text : "";
  } else {
    item.data = static_cast<ULONG_PTR>(lParam);
  }
  if (index < 0 || index > count(s)) index = count(s);
  if (style & LBS_OWNERDRAWVARIABLE) {
    // The owner gets the current item_height as the default height. itemData is the item's data,
    // or lParam when that data is zero, which is the string pointer in a string list.
    MEASUREITEMSTRUCT mis{
        ODT_LISTBOX, static_cast<UINT>(GetDlgCtrlID(hwnd)), static_cast<UINT>(index),
        0,           static_cast<UINT>(s.item_height),      item.data ? item.data : static_cast<ULONG_PTR>(lParam)};
    // A list tied to a combo box asks the combo box's parent, the window that owns the combo box.
    if (HWND parent = GetParent(s.combo ? s.combo : hwnd))
      SendMessageA(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    // A zero answer stays zero here, and height_of then falls back to item_height.
    item.height = static_cast<int>(std::min<UINT>(mis.itemHeight, kMaxItemHeight));
  }
  s.items.insert(s.items.begin() + index, std::move(item));
  if (s.selected >= index) ++s.selected;
  if (s.caret >= index) ++s.caret;
  if (s.anchor >= index) ++s.anchor;
  update_scroll_bar(hwnd, s);
  invalidate(hwnd, s);
  return index;
}

// With LBS_SORT and strings, upper_bound places the new string after any equal ones (case
// ignored), so equal strings keep their order of arrival. Other lists append.
LRESULT on_add_string(HWND hwnd, ListBoxState& s, LPARAM lParam) {
  DWORD style = style_of(hwnd);
  int index = count(s);
  if ((style & LBS_SORT) && has_strings(style)) {
    std::string text = lParam ? reinterpret_cast<const char*>(lParam) : "";
    auto at = std::upper_bound(s.items.begin(), s.items.end(), text,
                               [](const std::string& t, const Item& it) { return compare_nocase(t, it.text) < 0; });
    index = static_cast<int>(at - s.items.begin());
  }
  return insert_at(hwnd, s, index, lParam);
}

LRESULT on_insert_string(HWND hwnd, ListBoxState& s, WPARAM wParam, LPARAM lParam) {
  auto index = static_cast<INT_PTR>(wParam);
  // Only -1 (append) or 0..count are accepted. Insertion never sorts, even with LBS_SORT.
  if (index != -1 && (index < 0 || index > count(s))) return LB_ERR;
  return insert_at(hwnd, s, index == -1 ? count(s) : static_cast<int>(index), lParam);
}

// Returns the remaining count. An index that named the deleted item becomes -1, and later ones
// move up one. `top` is clamped again, since fewer items may now fill the view.
LRESULT on_delete_string(HWND hwnd, ListBoxState& s, WPARAM wParam) {
  if (!valid(s, wParam)) return LB_ERR;
  int i = static_cast<int>(wParam);
  s.items.erase(s.items.begin() + i);
  auto shift = [i](int& v) {
    if (v == i) v = -1;
    else if (v > i) --v;
  };
  shift(s.selected);
  shift(s.caret);
  shift(s.anchor);
  s.top = std::clamp(s.top, 0, max_top(hwnd, s));
  update_scroll_bar(hwnd, s);
  invalidate(hwnd, s);
  return count(s);
}

LRESULT on_reset(HWND hwnd, ListBoxState& s) {
  s.items.clear();
  s.top = 0;
  s.selected = s.caret = s.anchor = -1;
  update_scroll_bar(hwnd, s);
  invalidate(hwnd, s);
  return 0;
}

// Without strings, the item data is copied as raw bytes and its size returned. With strings, the
// text and its terminating zero are copied, and the length without the zero is returned.
LRESULT on_get_text(HWND hwnd, const ListBoxState& s, WPARAM wParam, LPARAM lParam) {
  if (!valid(s, wParam) || !lParam) return LB_ERR;
  const Item& it = s.items[wParam];
  if (!has_strings(style_of(hwnd))) {
    std::memcpy(reinterpret_cast<void*>(lParam), &it.data, sizeof it.data);
    return sizeof it.data;
  }
  std::memcpy(reinterpret_cast<char*>(lParam), it.text.c_str(), it.text.size() + 1);
  return static_cast<LRESULT>(it.text.size());
}

LRESULT on_get_text_len(HWND hwnd, const ListBoxState& s, WPARAM wParam) {
  if (!valid(s, wParam)) return LB_ERR;
  if (!has_strings(style_of(hwnd))) return sizeof(ULONG_PTR);
  return static_cast<LRESULT>(s.items[wParam].text.size());
}

// An empty list answers LB_ERR. A start out of range counts as -1, so the search then begins at
// item 0. With 5 items and start 3, the order is 4, 0, 1, 2, 3. A null string pointer searches for
// the empty string, which in prefix mode matches the first item checked.
LRESULT find(HWND hwnd, const ListBoxState& s, WPARAM start, LPARAM lParam, bool exact) {
  int n = count(s);
  if (n == 0) return LB_ERR;
  auto from = static_cast<INT_PTR>(start);
  if (from < -1 || from >= n) from = -1;
  bool strings = has_strings(style_of(hwnd));
  std::string wanted = strings && lParam ? reinterpret_cast<const char*>(lParam) : "";
  // The search begins after `start` and wraps round to it.
  for (int k = 1; k <= n; ++k) {
    int i = static_cast<int>((from + k) % n);
    const Item& it = s.items[static_cast<size_t>(i)];
    bool hit = !strings ? it.data == static_cast<ULONG_PTR>(lParam)
                        : (exact ? compare_nocase(it.text, wanted) == 0 : starts_with_nocase(it.text, wanted));
    if (hit) return i;
  }
  return LB_ERR;
}

// --- selection ---

LRESULT on_set_cur_sel(HWND hwnd, ListBoxState& s, WPARAM wParam) {
  // Refused for multi-selection lists. The item is selected, made the caret and scrolled into
  // view. No LBN_SELCHANGE is sent, since the program made the change.
  if (multi(style_of(hwnd))) return LB_ERR;
  auto i = static_cast<INT_PTR>(wParam);
  if (i == -1) {
    select_single(hwnd, s, -1);
    return LB_ERR;  // as the system answers for a cleared selection
  }
  if (!valid(s, wParam)) return LB_ERR;
  select_single(hwnd, s, static_cast<int>(i));
  set_caret(hwnd, s, static_cast<int>(i));
  make_visible(hwnd, s, static_cast<int>(i));
  return i;
}

LRESULT on_get_cur_sel(HWND hwnd, const ListBoxState& s) {
  // In a multi-selection list the caret answers; an empty list without a caret gives LB_ERR.
  if (multi(style_of(hwnd))) return s.caret >= 0 ? s.caret : LB_ERR;
  return s.selected >= 0 ? s.selected : LB_ERR;
}

// lParam -1 sets or clears every item and leaves the caret and anchor alone. Selecting one item
// makes it both caret and anchor; clearing one moves neither. No notification is sent.
LRESULT on_set_sel(HWND hwnd, ListBoxState& s, WPARAM select, LPARAM lParam) {
  if (!multi(style_of(hwnd))) return LB_ERR;
  auto i = static_cast<INT_PTR>(lParam);
  if (i == -1) {
    for (Item& it : s.items) it.selected = select != 0;
  } else {
    if (!valid(s, static_cast<WPARAM>(i))) return LB_ERR;
    s.items[static_cast<size_t>(i)].selected = select != 0;
    if (select) s.caret = s.anchor = static_cast<int>(i);
  }
  invalidate(hwnd, s);
  return 0;
}

// Works in every style, because single selection also keeps the per-item flags.
LRESULT on_get_sel(const ListBoxState& s, WPARAM wParam) {
  if (!valid(s, wParam)) return LB_ERR;
  return s.items[wParam].selected ? 1 : 0;
}

LRESULT on_get_sel_count(HWND hwnd, const ListBoxState& s) {
  if (!multi(style_of(hwnd))) return LB_ERR;
  return std::count_if(s.items.begin(), s.items.end(), [](const Item& it) { return it.selected; });
}

// Writes at most `max` indexes, in ascending order, and returns how many it wrote.
LRESULT on_get_sel_items(HWND hwnd, const ListBoxState& s, WPARAM max, LPARAM lParam) {
  if (!multi(style_of(hwnd)) || !lParam) return LB_ERR;
  auto* out = reinterpret_cast<int*>(lParam);
  int n = 0;
  for (int i = 0; i < count(s) && n < static_cast<int>(max); ++i)
    if (s.items[static_cast<size_t>(i)].selected) out[n++] = i;
  return n;
}

// A prefix search from after `start`, then the same selection as LB_SETCURSEL, whose answer is
// returned.
LRESULT on_select_string(HWND hwnd, ListBoxState& s, WPARAM start, LPARAM lParam) {
  if (multi(style_of(hwnd))) return LB_ERR;
  LRESULT i = find(hwnd, s, start, lParam, false);
  if (i == LB_ERR) return LB_ERR;
  return on_set_cur_sel(hwnd, s, static_cast<WPARAM>(i));
}

// Only the low word counts; 0 or more than 255 is refused. A variable list sets one item's height
// and needs a valid index; other lists set the shared height and ignore wParam. `top` is clamped
// again because the number of visible items changes.
LRESULT on_set_item_height(HWND hwnd, ListBoxState& s, WPARAM index, LPARAM lParam) {
  int h = LOWORD(lParam);
  if (h <= 0 || h > kMaxItemHeight) return LB_ERR;
  if (style_of(hwnd) & LBS_OWNERDRAWVARIABLE) {
    if (!valid(s, index)) return LB_ERR;
    s.items[index].height = h;
  } else {
    s.item_height = h;
  }
  s.top = std::clamp(s.top, 0, max_top(hwnd, s));
  update_scroll_bar(hwnd, s);
  invalidate(hwnd, s);
  return 0;
}

LRESULT on_get_item_height(HWND hwnd, const ListBoxState& s, WPARAM index) {
  if (style_of(hwnd) & LBS_OWNERDRAWVARIABLE) {
    if (!valid(s, index)) return LB_ERR;
    return height_of(s, static_cast<int>(index), style_of(hwnd));
  }
  return s.item_height;
}

LRESULT on_get_item_rect(HWND hwnd, const ListBoxState& s, WPARAM index, LPARAM lParam) {
  if (!valid(s, index) || !lParam) return LB_ERR;
  *reinterpret_cast<RECT*>(lParam) = item_rect(hwnd, s, static_cast<int>(index));
  // The rectangle may lie partly or wholly outside the client area.
  return 1;
}

LRESULT on_item_from_point(HWND hwnd, const ListBoxState& s, LPARAM lParam) {
  bool outside = false;
  int i = item_at(hwnd, s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &outside);
  // The low word is the item and the high word is 1 when the point is off the client. An empty
  // list answers 0xFFFF with the high word 1.
  if (i < 0) return MAKELONG(0xFFFF, 1);
  return MAKELONG(i, outside ? 1 : 0);
}

// --- user input ---

// A choice by the user: moves the caret and the selection as the style says and notifies.
void user_select(HWND hwnd, ListBoxState& s, int i, bool ctrl, bool shift, bool toggle_click) {
  // Extended: Shift with an anchor selects anchor..i, and Ctrl also keeps earlier selections
  // outside that range. With anchor 2, Shift-clicking item 5 selects 2..5 and clears the rest.
  // Ctrl alone toggles on a click and moves the anchor; a plain choice selects only i. Multiple:
  // only a click or Space toggles. Single: select_single. In every style the caret moves and
  // scrolls into view.
  if (i < 0 || i >= count(s)) return;
  DWORD style = style_of(hwnd);
  bool changed = false;
  if (style & LBS_EXTENDEDSEL) {
    if (shift && s.anchor >= 0) {
      int lo = std::min(s.anchor, i), hi = std::max(s.anchor, i);
      for (int k = 0; k < count(s); ++k) {
        bool want = (k >= lo && k <= hi) || (ctrl && s.items[static_cast<size_t>(k)].selected);
        changed |= s.items[static_cast<size_t>(k)].selected != want;
        s.items[static_cast<size_t>(k)].selected = want;
      }
    } else if (ctrl) {
      if (toggle_click) {
        s.items[static_cast<size_t>(i)].selected = !s.items[static_cast<size_t>(i)].selected;
        changed = true;
      }
      s.anchor = i;
    } else {
      for (int k = 0; k < count(s); ++k) {
        bool want = k == i;
        changed |= s.items[static_cast<size_t>(k)].selected != want;
        s.items[static_cast<size_t>(k)].selected = want;
      }
      s.anchor = i;
    }
  } else if (style & LBS_MULTIPLESEL) {
    if (toggle_click) {
      s.items[static_cast<size_t>(i)].selected = !s.items[static_cast<size_t>(i)].selected;
      changed = true;
    }
  } else {
    changed = s.selected != i;
    select_single(hwnd, s, i);
  }
  set_caret(hwnd, s, i);
  make_visible(hwnd, s, i);
  // The selection loops above change flags without repainting, so the list is invalidated once
  // here.
  invalidate(hwnd, s);
  if (changed) notify(hwnd, s, LBN_SELCHANGE);
}

// GetKeyState's high bit, a negative value, means the key was held when the current input message
// was made.
bool key_down(int vk) { return GetKeyState(vk) < 0; }

LRESULT on_button_down(HWND hwnd, ListBoxState& s, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  bool outside = false;
  int i = item_at(hwnd, s, p, &outside);
  if (s.combo) {
    // A dropped list: a press off it (and off its combo box) ends the choice without one.
    if (outside) {
      POINT screen = p;
      ClientToScreen(hwnd, &screen);
      RECT combo;
      GetWindowRect(s.combo, &combo);
      SendMessageA(s.combo, kComboListNotify, PtInRect(&combo, screen) ? kListChoose : kListCancel,
                   reinterpret_cast<LPARAM>(hwnd));
      return 0;
    }
    // The choice follows the press as it does hovering; `hovering` marks the notification to the
    // combo box as coming from the mouse.
    s.tracking = true;
    s.hovering = true;
    user_select(hwnd, s, i, false, false, false);
    s.hovering = false;
    return 0;
  }
  // SetFocus sends focus messages, which can run the parent's code and even destroy this window.
  // The state is therefore looked up again, and the press is dropped if it is gone.
  if (GetFocus() != hwnd) SetFocus(hwnd);
  if (!states().find(hwnd)) return 0;
  s.tracking = true;
  // Capture keeps moves and the release coming here even off the window. A press off the client
  // captures but selects nothing; a press below the last item selects the last item.
  SetCapture(hwnd);
  if (!outside) user_select(hwnd, s, i, key_down(VK_CONTROL), key_down(VK_SHIFT), true);
  return 0;
}

LRESULT on_mouse_move(HWND hwnd, ListBoxState& s, LPARAM lParam) {
  // A dropped list follows the mouse without any press. A normal list follows it only while its
  // own press is tracked and captured.
  bool follows = s.combo ? true : (s.tracking && GetCapture() == hwnd);
  if (!follows) return 0;
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  bool outside = false;
  int i = item_at(hwnd, s, p, &outside);
  // Off a dropped list the mouse changes nothing, so the last hovered item stays chosen.
  if (s.combo && outside) return 0;
  DWORD style = style_of(hwnd);
  // Dragging extends an extended selection; a multiple-selection list only moves the caret.
  if (style & LBS_MULTIPLESEL) {
    set_caret(hwnd, s, i);
  } else if (i != (multi(style) ? s.caret : s.selected)) {
    s.hovering = s.combo != HWND{};
    user_select(hwnd, s, i, false, (style & LBS_EXTENDEDSEL) != 0, false);
    s.hovering = false;
  }
  return 0;
}

LRESULT on_button_up(HWND hwnd, ListBoxState& s, LPARAM lParam) {
  bool was = s.tracking;
  s.tracking = false;
  // Releasing over a dropped list makes the choice; releasing off it sends nothing.
  if (s.combo) {
    bool outside = false;
    item_at(hwnd, s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &outside);
    if (!outside) SendMessageA(s.combo, kComboListNotify, kListChoose, reinterpret_cast<LPARAM>(hwnd));
    return 0;
  }
  // Capture is released only if this list's own press took it.
  if (was && GetCapture() == hwnd) ReleaseCapture();
  return 0;
}

LRESULT on_double_click(HWND hwnd, ListBoxState& s, LPARAM lParam) {
  // A double click runs the press path again. A normal list then sends LBN_DBLCLK, which needs
  // LBS_NOTIFY; a dropped list treats it as a press only.
  if (s.combo) return on_button_down(hwnd, s, lParam);
  on_button_down(hwnd, s, lParam);
  notify(hwnd, s, LBN_DBLCLK);
  return 0;
}

LRESULT on_key_down(HWND hwnd, ListBoxState& s, WPARAM vk) {
  int n = count(s);
  if (n == 0) return 0;
  // The position is the caret, else the single selection, else -1. From -1, Up and PageUp go to 0,
  // Down to 0 and PageDown to `page`.
  int at = s.caret >= 0 ? s.caret : (s.selected >= 0 ? s.selected : -1);
  // A page is one less than the visible count, so one item stays in view. With 6 visible and the
  // caret at 10, PageDown targets 15, clamped to the last item.
  int page = std::max(1, visible_count(hwnd, s) - 1);
  int target;
  switch (vk) {
    case VK_UP:
    case VK_LEFT: target = at < 0 ? 0 : at - 1; break;
    case VK_DOWN:
    case VK_RIGHT: target = at + 1; break;
    case VK_PRIOR: target = at < 0 ? 0 : at - page; break;
    case VK_NEXT: target = at < 0 ? page : at + page; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = n - 1; break;
    case VK_SPACE:
      if ((style_of(hwnd) & LBS_MULTIPLESEL) && at >= 0) user_select(hwnd, s, at, false, false, true);
      return 0;
    default: return 0;
  }
  target = std::clamp(target, 0, n - 1);
  DWORD style = style_of(hwnd);
  // A multiple-selection list moves only the caret with keys, and Space toggles it. Other styles
  // select, with Ctrl and Shift applying to extended lists.
  if (style & LBS_MULTIPLESEL) {
    set_caret(hwnd, s, target);
    make_visible(hwnd, s, target);
  } else {
    user_select(hwnd, s, target, key_down(VK_CONTROL), key_down(VK_SHIFT), false);
  }
  return 0;
}

LRESULT on_char(HWND hwnd, ListBoxState& s, WPARAM ch) {
  // Control characters and lists without strings ignore typing. The search starts after the caret
  // for the first item beginning with the typed character (case ignored) and wraps, so repeated
  // presses cycle through items sharing that initial.
  if (ch < 0x20 || !has_strings(style_of(hwnd))) return 0;
  std::string prefix(1, static_cast<char>(ch));
  int from = s.caret >= 0 ? s.caret : -1;
  LRESULT i = find(hwnd, s, static_cast<WPARAM>(from), reinterpret_cast<LPARAM>(prefix.c_str()), false);
  if (i != LB_ERR) user_select(hwnd, s, static_cast<int>(i), false, false, false);
  return 0;
}

LRESULT on_vscroll(HWND hwnd, ListBoxState& s, WPARAM wParam) {
  // A page keeps one item of overlap. SB_BOTTOM passes count(s) and relies on the clamp in
  // set_top. The thumb reads the 32-bit track position from the bar.
  int page = std::max(1, visible_count(hwnd, s) - 1);
  switch (LOWORD(wParam)) {
    case SB_LINEUP: set_top(hwnd, s, s.top - 1); break;
    case SB_LINEDOWN: set_top(hwnd, s, s.top + 1); break;
    case SB_PAGEUP: set_top(hwnd, s, s.top - page); break;
    case SB_PAGEDOWN: set_top(hwnd, s, s.top + page); break;
    case SB_TOP: set_top(hwnd, s, 0); break;
    case SB_BOTTOM: set_top(hwnd, s, count(s)); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
      GetScrollInfo(hwnd, SB_VERT, &si);
      set_top(hwnd, s, si.nTrackPos);
      break;
    }
  }
  return 0;
}

LRESULT on_mouse_wheel(HWND hwnd, ListBoxState& s, WPARAM wParam) {
  int delta = GET_WHEEL_DELTA_WPARAM(wParam);
  // Integer division comes first, so each whole notch of 120 scrolls three items and a partial
  // notch below 120 scrolls none. A delta of -240 moves top down by 6.
  set_top(hwnd, s, s.top - delta / WHEEL_DELTA * 3);
  return 0;
}

// --- painting and life ---

void paint_item(HWND hwnd, HDC hdc, const ListBoxState& s, int i, RECT r) {
  DWORD style = style_of(hwnd);
  const Item& it = s.items[static_cast<size_t>(i)];
  // The focus rectangle goes only on the caret item, and only while the list has focus.
  bool focus_here = s.focused && i == s.caret;
  if (owner_drawn(style)) {
    // Owner-drawn items go to the owner as WM_DRAWITEM. A dropped list gives the combo box's type,
    // ID and window, so the combo box's owner draws it as its own.
    DRAWITEMSTRUCT dis{
        static_cast<UINT>(s.combo ? ODT_COMBOBOX : ODT_LISTBOX),
        static_cast<UINT>(GetDlgCtrlID(s.combo ? s.combo : hwnd)),
        static_cast<UINT>(i),
        ODA_DRAWENTIRE,
        (it.selected ? ODS_SELECTED : 0u) | (focus_here ? ODS_FOCUS : 0u) | (IsWindowEnabled(hwnd) ? 0u : ODS_DISABLED),
        s.combo ? s.combo : hwnd,
        hdc,
        r,
        it.data};
    send_draw_item(dis);
    return;
  }
  UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT | ((style & LBS_USETABSTOPS) ? DT_EXPANDTABS : 0);
  draw_list_item(hdc, r, it.text, format, it.selected, focus_here, !IsWindowEnabled(hwnd));
}

LRESULT on_paint(HWND hwnd, ListBoxState& s) {
  // The whole client is filled with the control-colour brush, asked for on the combo box when the
  // list is dropped; WM_ERASEBKGND therefore erases nothing. Items are drawn from `top` down,
  // including a last partial item cut off at the edge.
  PaintScope paint(hwnd, control_font(s.font));
  if (!paint) return 0;
  HDC hdc = paint.dc();
  RECT client = paint.client();
  HBRUSH ground = control_brush(s.combo ? s.combo : hwnd, hdc, WM_CTLCOLORLISTBOX);
  FillRect(hdc, &client, ground);
  int y = 0;
  DWORD style = style_of(hwnd);
  for (int i = s.top; i < count(s) && y < client.bottom; ++i) {
    int h = height_of(s, i, style);
    paint_item(hwnd, hdc, s, i, RECT{0, y, client.right, y + h});
    y += h;
  }
  // An empty, focused string list still shows a focus rectangle one item high where the first item
  // would be.
  if (s.items.empty() && s.focused && !owner_drawn(style))
    draw_focus(hdc, RECT{0, 0, client.right, std::max(1, s.item_height)});
  return 0;
}

// Without LBS_NOINTEGRALHEIGHT the list is only as high as its whole items.
void fit_integral_height(HWND hwnd, const ListBoxState& s) {
  DWORD style = style_of(hwnd);
  if ((style & (LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWVARIABLE)) || s.combo) return;
  // A client 100 high with 16-pixel items has 4 spare pixels, so the window shrinks by 4. The
  // WM_SIZE this causes calls here again, finds no spare, and stops. A client no taller than one
  // item is left alone.
  int h = client_height(hwnd), spare = h % std::max(1, s.item_height);
  if (spare == 0 || h <= s.item_height) return;
  RECT w;
  GetWindowRect(hwnd, &w);
  SetWindowPos(hwnd, HWND{}, 0, 0, w.right - w.left, w.bottom - w.top - spare,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT on_create(HWND hwnd, ListBoxState& s) {
  DWORD style = style_of(hwnd);
  // For LBS_OWNERDRAWFIXED, the owner is asked once, with the text height as the default, and the
  // answer is clamped to 1..255.
  s.item_height = control_text_height(s.font);
  if (style & LBS_NOREDRAW) s.redraw = false;
  if (style & LBS_OWNERDRAWFIXED) {
    MEASUREITEMSTRUCT mis{ODT_LISTBOX, static_cast<UINT>(GetDlgCtrlID(hwnd)), 0,
                          0,           static_cast<UINT>(s.item_height),      0};
    if (HWND parent = GetParent(hwnd)) SendMessageA(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    s.item_height = static_cast<int>(std::clamp<UINT>(mis.itemHeight, 1, kMaxItemHeight));
  }
  s.scroll_bar = style & WS_VSCROLL;
  fit_integral_height(hwnd, s);
  update_scroll_bar(hwnd, s);
  return 0;
}

LRESULT on_set_font(HWND hwnd, ListBoxState& s, WPARAM font, LPARAM redraw) {
  s.font = reinterpret_cast<HFONT>(font);
  // Owner-drawn lists keep the heights their owner gave. The redraw flag only decides the repaint;
  // fitting and the bar happen either way.
  if (!owner_drawn(style_of(hwnd))) s.item_height = control_text_height(s.font);
  fit_integral_height(hwnd, s);
  update_scroll_bar(hwnd, s);
  if (redraw) invalidate(hwnd, s);
  return 0;
}

LRESULT on_focus(HWND hwnd, ListBoxState& s, bool gained) {
  s.focused = gained;
  // Losing focus ends any press in progress and gives up the capture it holds.
  if (!gained && s.tracking && GetCapture() == hwnd) ReleaseCapture();
  if (!gained) s.tracking = false;
  invalidate(hwnd, s);
  notify(hwnd, s, gained ? LBN_SETFOCUS : LBN_KILLFOCUS);
  return 0;
}

LRESULT on_set_redraw(HWND hwnd, ListBoxState& s, WPARAM on) {
  s.redraw = on != 0;
  if (s.redraw) {
    // Turning drawing back on refreshes the bar and repaints everything directly, since nothing
    // was painted while it was off.
    update_scroll_bar(hwnd, s);
    InvalidateRect(hwnd, nullptr, TRUE);
  }
  return 0;
}

LRESULT CALLBACK listbox_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Messages before WM_NCCREATE or after WM_NCDESTROY find no state and go to DefWindowProcA.
  if (msg == WM_NCCREATE) states().create(hwnd);
  auto hold = states().hold(hwnd);
  if (!hold) return DefWindowProcA(hwnd, msg, wParam, lParam);
  ListBoxState& s = *hold;
  switch (msg) {
    case WM_NCDESTROY: states().erase(hwnd); return 0;
    case WM_CREATE: return on_create(hwnd, s);
    case WM_SIZE:
      fit_integral_height(hwnd, s);
      update_scroll_bar(hwnd, s);
      invalidate(hwnd, s);
      return 0;
    case WM_PAINT: return on_paint(hwnd, s);
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT: return on_set_font(hwnd, s, wParam, lParam);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s.font);
    case WM_SETREDRAW: return on_set_redraw(hwnd, s, wParam);
    case WM_SETFOCUS: return on_focus(hwnd, s, true);
    case WM_KILLFOCUS: return on_focus(hwnd, s, false);
    case WM_ENABLE: invalidate(hwnd, s); return 0;
    // Asks a dialog to pass arrow keys and characters to the list rather than use them for
    // navigation.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN: return on_button_down(hwnd, s, lParam);
    case WM_LBUTTONDBLCLK: return on_double_click(hwnd, s, lParam);
    case WM_MOUSEMOVE: return on_mouse_move(hwnd, s, lParam);
    case WM_LBUTTONUP: return on_button_up(hwnd, s, lParam);
    case WM_CAPTURECHANGED:
      s.tracking = false;
      // A dropped list that loses the mouse to someone else closes without a choice.
      if (s.combo && reinterpret_cast<HWND>(lParam) != hwnd)
        SendMessageA(s.combo, kComboListNotify, kListCancel, reinterpret_cast<LPARAM>(hwnd));
      return 0;
    case WM_KEYDOWN: return on_key_down(hwnd, s, wParam);
    case WM_CHAR: return on_char(hwnd, s, wParam);
    case WM_VSCROLL: return on_vscroll(hwnd, s, wParam);
    case WM_MOUSEWHEEL: return on_mouse_wheel(hwnd, s, wParam);
    case LB_ADDSTRING: return on_add_string(hwnd, s, lParam);
    case LB_INSERTSTRING: return on_insert_string(hwnd, s, wParam, lParam);
    case LB_DELETESTRING: return on_delete_string(hwnd, s, wParam);
    case LB_RESETCONTENT: return on_reset(hwnd, s);
    case LB_GETCOUNT: return count(s);
    case LB_GETTEXT: return on_get_text(hwnd, s, wParam, lParam);
    case LB_GETTEXTLEN: return on_get_text_len(hwnd, s, wParam);
    case LB_SETCURSEL: return on_set_cur_sel(hwnd, s, wParam);
    case LB_GETCURSEL: return on_get_cur_sel(hwnd, s);
    case LB_SETSEL: return on_set_sel(hwnd, s, wParam, lParam);
    case LB_GETSEL: return on_get_sel(s, wParam);
    case LB_GETSELCOUNT: return on_get_sel_count(hwnd, s);
    case LB_GETSELITEMS: return on_get_sel_items(hwnd, s, wParam, lParam);
    case LB_SELECTSTRING: return on_select_string(hwnd, s, wParam, lParam);
    case LB_FINDSTRING: return find(hwnd, s, wParam, lParam, false);
    case LB_FINDSTRINGEXACT: return find(hwnd, s, wParam, lParam, true);
    case LB_SETITEMDATA:
      if (!valid(s, wParam)) return LB_ERR;
      s.items[wParam].data = static_cast<ULONG_PTR>(lParam);
      return TRUE;
    case LB_GETITEMDATA: return valid(s, wParam) ? static_cast<LRESULT>(s.items[wParam].data) : LB_ERR;
    case LB_GETTOPINDEX: return s.top;
    case LB_SETTOPINDEX:
      if (!valid(s, wParam)) return LB_ERR;
      set_top(hwnd, s, static_cast<int>(wParam));
      return 0;
    case LB_SETITEMHEIGHT: return on_set_item_height(hwnd, s, wParam, lParam);
    case LB_GETITEMHEIGHT: return on_get_item_height(hwnd, s, wParam);
    case LB_GETITEMRECT: return on_get_item_rect(hwnd, s, wParam, lParam);
    case LB_ITEMFROMPOINT: return on_item_from_point(hwnd, s, lParam);
    case LB_SETCARETINDEX:
      if (!valid(s, wParam)) return LB_ERR;
      set_caret(hwnd, s, static_cast<int>(wParam));
      make_visible(hwnd, s, static_cast<int>(wParam));
      return 0;
    // With no caret, a non-empty list reports item 0.
    case LB_GETCARETINDEX: return s.caret >= 0 ? s.caret : (s.items.empty() ? LB_ERR : 0);
    case LB_SETANCHORINDEX:
      if (!valid(s, wParam)) return LB_ERR;
      s.anchor = static_cast<int>(wParam);
      return 0;
    case LB_GETANCHORINDEX: return s.anchor;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// CS_DBLCLKS makes the system send WM_LBUTTONDBLCLK. The drop-down class adds CS_SAVEBITS.
const SystemClassEntry kListBoxClass{SystemClass{"LISTBOX", listbox_proc, CS_DBLCLKS, 0, IDC_ARROW, -1}};
const SystemClassEntry kComboListClass{
    SystemClass{"ComboLBox", listbox_proc, CS_DBLCLKS | CS_SAVEBITS, 0, IDC_ARROW, -1}};

}  // namespace

// Ties a list to its combo box. From then on, notifications, painting, measuring and the mouse act
// as a dropped list does. A handle with no list state is ignored.
void set_list_combo(HWND list, HWND combo) {
  if (ListBoxState* s = states().find(list)) s->combo = combo;
}

}  // namespace platform::controls
