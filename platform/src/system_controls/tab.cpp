// "SysTabControl32": a row of tabs (or buttons, TCS_BUTTONS) above a display area where the
// parent places its pages. Each tab has a text, an image of the control's image list, item data
// and a state. A click or the keyboard changes the selection after asking the parent
// (TCN_SELCHANGING: a nonzero answer keeps the tab), then tells it (TCN_SELCHANGE); a right
// click sends NM_RCLICK. TCM_SETCURSEL changes the selection without notifications.
//
// Tabs stand on top, at the bottom (TCS_BOTTOM) or at the left or right (TCS_VERTICAL, with
// TCS_RIGHT); TCS_MULTILINE wraps them into rows, and the row of the selected tab moves next to
// the display area. With TCS_HOTTRACK the tab under the mouse shows its label in the hot-track
// colour until the mouse leaves it (TrackMouseEvent). Vertical tabs keep their labels upright.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "commctrl.h"
#include "system_controls/control_paint.h"
#include "system_controls/control_state.h"
#include "system_controls/system_classes.h"
#include "system_controls/window_text.h"

namespace platform::controls {
namespace {

// Room around a label inside its tab, and between an image and its label.
constexpr int kPadX = 6;
constexpr int kPadY = 3;
constexpr int kImageGap = 3;
// The first tab starts this far in; the selected tab grows this much to each side and outwards.
constexpr int kRowStart = 2;
constexpr int kSelectedGrow = 2;
// Buttons stand this far apart; the display area keeps this far inside the body's frame.
constexpr int kButtonGap = 3;
constexpr int kBodyInset = 4;

struct Tab {
  std::string text;
  int image = -1;
  LPARAM param = 0;
  DWORD state = 0;
  RECT rect{};  // where the layout put it, not enlarged
  int row = 0;
};

struct TabControl {
  std::vector<Tab> tabs;
  int selected = -1;
  int focus = -1;
  int hot = -1;
  bool tracking = false;  // a leave request is in force
  bool has_focus = false;
  HIMAGELIST images{};
  HFONT font{};
  DWORD ex_style = 0;
  int rows = 1;
  int item_height = 0;
  int extent = 0;  // the depth of the tab rows, from the window's edge to the body
};

ControlStates<TabControl>& states() { return control_states<TabControl>(); }

// ---- Style ----

bool has(HWND hwnd, DWORD bits) { return (style_of(hwnd) & bits) != 0; }
bool buttons(HWND hwnd) { return has(hwnd, TCS_BUTTONS); }
bool vertical(HWND hwnd) { return has(hwnd, TCS_VERTICAL); }

TabSide side_of(HWND hwnd) {
  DWORD style = style_of(hwnd);
  if (style & TCS_VERTICAL) return (style & TCS_RIGHT) ? TabSide::Right : TabSide::Left;
  return (style & TCS_BOTTOM) ? TabSide::Bottom : TabSide::Top;
}

RECT client_of(HWND hwnd) {
  RECT c{};
  GetClientRect(hwnd, &c);
  return c;
}

UINT_PTR id_of(HWND hwnd) { return static_cast<UINT_PTR>(GetWindowLongPtrA(hwnd, GWLP_ID)); }

LRESULT notify(HWND hwnd, UINT code) {
  NMHDR nm{hwnd, id_of(hwnd), code};
  return SendMessageA(GetParent(hwnd), WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm));
}

// ---- Layout ----

SIZE image_size(const TabControl& t) {
  int cx = 0, cy = 0;
  if (t.images && ImageList_GetIconSize(t.images, &cx, &cy)) return SIZE{cx, cy};
  return SIZE{0, 0};
}

bool shows_image(const TabControl& t, const Tab& tab) {
  return t.images && tab.image >= 0 && tab.image < ImageList_GetImageCount(t.images);
}

// The length of a tab along its row: label, image and padding.
int tab_length(HDC hdc, const TabControl& t, const Tab& tab) {
  RECT r = measure_control_text(hdc, tab.text, RECT{0, 0, 0x7FFF, 0x7FFF}, DT_SINGLELINE);
  int length = (r.right - r.left) + 2 * kPadX;
  if (shows_image(t, tab)) length += image_size(t).cx + (tab.text.empty() ? 0 : kImageGap);
  return length;
}

// Places every tab: rows along the side the tabs stand on, the selected tab's row next to the
// body, and the depth of the rows (`extent`).
void layout(HWND hwnd, TabControl& t) {
  RECT client = client_of(hwnd);
  const bool is_buttons = buttons(hwnd);
  const bool is_vertical = vertical(hwnd);
  const bool multiline = has(hwnd, TCS_MULTILINE);
  std::vector<int> lengths;
  {
    FontDc dc(hwnd, control_font(t.font));
    t.item_height = std::max<int>(dc.text_height(), image_size(t).cy) + 2 * kPadY;
    for (const Tab& tab : t.tabs) lengths.push_back(tab_length(dc.get(), t, tab));
  }

  const int gap = is_buttons ? kButtonGap : 0;
  if (is_vertical) {
    // Each tab is one item high, as wide as the widest label; a column fills the height.
    int width = 0;
    for (int l : lengths) width = std::max(width, l);
    int column_room = std::max<int>(client.bottom - 2 * kRowStart, t.item_height);
    int column = 0, y = kRowStart;
    for (Tab& tab : t.tabs) {
      if (multiline && y > kRowStart && y + t.item_height > kRowStart + column_room) {
        ++column;
        y = kRowStart;
      }
      tab.row = column;
      tab.rect = RECT{0, y, width, y + t.item_height};
      y += t.item_height + gap;
    }
    t.rows = column + 1;
    int thickness = width + gap;
    int selected_row = t.selected >= 0 ? t.tabs[static_cast<size_t>(t.selected)].row : t.rows - 1;
    for (Tab& tab : t.tabs) {
      // Columns counted from the body outwards; the selected one stands next to the body.
      int order = (tab.row == selected_row) ? 0 : (tab.row < selected_row ? tab.row + 1 : tab.row);
      int outer = t.rows - 1 - order;  // 0 nearest the window's edge
      int x = kSelectedGrow + outer * thickness;
      if (side_of(hwnd) == TabSide::Right) x = client.right - x - width;
      OffsetRect(&tab.rect, x, 0);
    }
    t.extent = t.rows * thickness + kSelectedGrow;
    return;
  }

  int row_room = std::max<int>(client.right - 2 * kRowStart, 1);
  int row = 0, x = kRowStart;
  std::vector<std::vector<size_t>> members(1);
  for (size_t i = 0; i < t.tabs.size(); ++i) {
    if (multiline && x > kRowStart && x + lengths[i] > kRowStart + row_room) {
      ++row;
      x = kRowStart;
      members.emplace_back();
    }
    t.tabs[i].row = row;
    t.tabs[i].rect = RECT{x, 0, x + lengths[i], t.item_height};
    members.back().push_back(i);
    x += lengths[i] + gap;
  }
  t.rows = row + 1;
  // Rows of a control with several rows fill its width, unless they may end raggedly.
  if (t.rows > 1 && !has(hwnd, TCS_RAGGEDRIGHT)) {
    for (auto& list : members) {
      int used = t.tabs[list.back()].rect.right - kRowStart;
      int extra = row_room - used;
      if (extra <= 0) continue;
      int shift = 0;
      for (size_t k = 0; k < list.size(); ++k) {
        int grow =
            extra / static_cast<int>(list.size()) + (static_cast<int>(k) < extra % static_cast<int>(list.size()));
        RECT& r = t.tabs[list[k]].rect;
        r.left += shift;
        shift += grow;
        r.right += shift;
      }
    }
  }
  const int pitch = t.item_height + gap;
  int selected_row = t.selected >= 0 ? t.tabs[static_cast<size_t>(t.selected)].row : t.rows - 1;
  const bool bottom = side_of(hwnd) == TabSide::Bottom;
  for (Tab& tab : t.tabs) {
    int order = (tab.row == selected_row) ? 0 : (tab.row < selected_row ? tab.row + 1 : tab.row);
    int outer = t.rows - 1 - order;
    int y = kSelectedGrow + outer * pitch;
    if (bottom) y = client.bottom - y - t.item_height;
    OffsetRect(&tab.rect, 0, y);
  }
  t.extent = t.rows * pitch + kSelectedGrow;
}

// The tab as drawn: the selected tab of the tab look is larger than its place.
RECT drawn_rect(HWND hwnd, const TabControl& t, int i) {
  RECT r = t.tabs[static_cast<size_t>(i)].rect;
  if (i != t.selected || buttons(hwnd)) return r;
  switch (side_of(hwnd)) {
    case TabSide::Top:
      InflateRect(&r, kSelectedGrow, 0);
      r.top -= kSelectedGrow;
      break;
    case TabSide::Bottom:
      InflateRect(&r, kSelectedGrow, 0);
      r.bottom += kSelectedGrow;
      break;
    case TabSide::Left:
      InflateRect(&r, 0, kSelectedGrow);
      r.left -= kSelectedGrow;
      break;
    case TabSide::Right:
      InflateRect(&r, 0, kSelectedGrow);
      r.right += kSelectedGrow;
      break;
  }
  return r;
}

// The frame around the display area; empty for buttons, which have none.
RECT body_rect(HWND hwnd, const TabControl& t) {
  RECT r = client_of(hwnd);
  switch (side_of(hwnd)) {
    case TabSide::Top: r.top += t.extent; break;
    case TabSide::Bottom: r.bottom -= t.extent; break;
    case TabSide::Left: r.left += t.extent; break;
    case TabSide::Right: r.right -= t.extent; break;
  }
  return r;
}

int hit_test(HWND hwnd, const TabControl& t, POINT p, UINT* flags = nullptr) {
  auto answer = [&](int i) {
    if (flags) {
      *flags = TCHT_ONITEMLABEL;
      const Tab& tab = t.tabs[static_cast<size_t>(i)];
      if (shows_image(t, tab)) {
        RECT r = drawn_rect(hwnd, t, i);
        if (p.x < r.left + kPadX + image_size(t).cx) *flags = TCHT_ONITEMICON;
      }
    }
    return i;
  };
  if (t.selected >= 0) {
    RECT r = drawn_rect(hwnd, t, t.selected);
    if (PtInRect(&r, p)) return answer(t.selected);
  }
  for (size_t i = 0; i < t.tabs.size(); ++i)
    if (PtInRect(&t.tabs[i].rect, p)) return answer(static_cast<int>(i));
  if (flags) *flags = TCHT_NOWHERE;
  return -1;
}

void relayout(HWND hwnd, TabControl& t) {
  layout(hwnd, t);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// ---- Painting ----

void paint_label(HDC hdc, const TabControl& t, const Tab& tab, RECT r, bool hot, bool disabled, bool focused) {
  int label_left = r.left + kPadX;
  RECT inside{r.left + kPadX, r.top, r.right - kPadX, r.bottom};
  if (shows_image(t, tab)) {
    SIZE s = image_size(t);
    // Image and label sit together in the middle of the tab.
    RECT text = measure_control_text(hdc, tab.text, RECT{0, 0, 0x7FFF, 0x7FFF}, DT_SINGLELINE);
    int block = s.cx + (tab.text.empty() ? 0 : kImageGap + (text.right - text.left));
    int x = r.left + std::max(kPadX, ((r.right - r.left) - block) / 2);
    ImageList_Draw(t.images, tab.image, hdc, x, r.top + ((r.bottom - r.top) - s.cy) / 2, ILD_TRANSPARENT);
    label_left = x + s.cx + kImageGap;
    inside = RECT{label_left, r.top, label_left + (text.right - text.left), r.bottom};
  }
  draw_tab_text(hdc, tab.text, inside, hot, disabled);
  if (focused) {
    RECT f = r;
    InflateRect(&f, -kPadY, -kPadY);
    draw_focus(hdc, f);
  }
}

void paint_tabs(HWND hwnd, HDC hdc, TabControl& t) {
  RECT client = client_of(hwnd);
  fill_sys(hdc, client, COLOR_3DFACE);
  SelectInDc font(hdc, control_font(t.font));
  const bool disabled = !IsWindowEnabled(hwnd);
  const bool hot_tracking = has(hwnd, TCS_HOTTRACK);
  const TabSide side = side_of(hwnd);
  if (buttons(hwnd)) {
    const bool flat = has(hwnd, TCS_FLATBUTTONS);
    for (size_t i = 0; i < t.tabs.size(); ++i) {
      const int index = static_cast<int>(i);
      const Tab& tab = t.tabs[i];
      const bool hot = hot_tracking && index == t.hot;
      const bool pressed = index == t.selected || (tab.state & TCIS_BUTTONPRESSED);
      draw_tab_button(hdc, tab.rect, pressed, hot || (flat && index == t.hot), flat);
      RECT label = tab.rect;
      if (pressed) OffsetRect(&label, 1, 1);
      paint_label(hdc, t, tab, label, hot, disabled, t.has_focus && index == t.focus);
      bool next_in_row = i + 1 < t.tabs.size() && t.tabs[i + 1].row == tab.row;
      if (flat && (t.ex_style & TCS_EX_FLATSEPARATORS) && next_in_row) {
        RECT gap = vertical(hwnd) ? RECT{tab.rect.left, tab.rect.bottom, tab.rect.right, t.tabs[i + 1].rect.top}
                                  : RECT{tab.rect.right, tab.rect.top, t.tabs[i + 1].rect.left, tab.rect.bottom};
        draw_tab_separator(hdc, gap);
      }
    }
    return;
  }
  draw_tab_body(hdc, body_rect(hwnd, t));
  auto paint_one = [&](int i) {
    const Tab& tab = t.tabs[static_cast<size_t>(i)];
    RECT r = drawn_rect(hwnd, t, i);
    draw_tab(hdc, r, side, i == t.selected);
    paint_label(hdc, t, tab, r, hot_tracking && i == t.hot, disabled, t.has_focus && i == t.selected);
  };
  for (size_t i = 0; i < t.tabs.size(); ++i)
    if (static_cast<int>(i) != t.selected) paint_one(static_cast<int>(i));
  if (t.selected >= 0) paint_one(t.selected);
}

LRESULT on_paint(HWND hwnd, TabControl& t, HDC given) {
  if (given) {
    paint_tabs(hwnd, given, t);
    return 0;
  }
  if (PaintScope paint(hwnd); paint) paint_tabs(hwnd, paint.dc(), t);
  return 0;
}

// ---- Selection ----

// A change the user asked for: the parent may refuse it.
void select_by_user(HWND hwnd, TabControl& t, int i) {
  if (i < 0 || i >= static_cast<int>(t.tabs.size()) || i == t.selected) return;
  if (notify(hwnd, TCN_SELCHANGING) != 0) return;
  if (!IsWindow(hwnd)) return;
  t.selected = i;
  t.focus = i;
  relayout(hwnd, t);
  notify(hwnd, TCN_SELCHANGE);
}

LRESULT on_set_cur_sel(HWND hwnd, TabControl& t, WPARAM index) {
  int i = static_cast<int>(index);
  if (i < 0 || i >= static_cast<int>(t.tabs.size())) return -1;
  int previous = t.selected;
  t.selected = i;
  t.focus = i;
  if (previous != i) relayout(hwnd, t);
  return previous;
}

LRESULT on_set_cur_focus(HWND hwnd, TabControl& t, WPARAM index) {
  int i = static_cast<int>(index);
  if (i < 0 || i >= static_cast<int>(t.tabs.size())) return 0;
  // Buttons move only the focus; tabs select as well, asking the parent as a click does.
  if (buttons(hwnd)) {
    t.focus = i;
    InvalidateRect(hwnd, nullptr, TRUE);
  } else {
    select_by_user(hwnd, t, i);
  }
  return 0;
}

// ---- Tabs ----

Tab* tab_at(TabControl& t, WPARAM index) {
  if (index >= t.tabs.size()) return nullptr;
  return &t.tabs[index];
}

void copy_in(Tab& tab, const TCITEMA& item) {
  if (item.mask & TCIF_TEXT) tab.text = item.pszText ? item.pszText : "";
  if (item.mask & TCIF_IMAGE) tab.image = item.iImage;
  if (item.mask & TCIF_PARAM) tab.param = item.lParam;
  if (item.mask & TCIF_STATE) tab.state = (tab.state & ~item.dwStateMask) | (item.dwState & item.dwStateMask);
}

LRESULT on_insert_item(HWND hwnd, TabControl& t, WPARAM wParam, LPARAM lParam) {
  const auto* item = reinterpret_cast<const TCITEMA*>(lParam);
  int index = static_cast<int>(wParam);
  if (!item || index < 0) return -1;
  index = std::min(index, static_cast<int>(t.tabs.size()));
  Tab tab;
  copy_in(tab, *item);
  t.tabs.insert(t.tabs.begin() + index, std::move(tab));
  // The first tab of an empty control becomes the selected one.
  if (t.tabs.size() == 1) {
    t.selected = 0;
    t.focus = 0;
  } else {
    if (t.selected >= index) ++t.selected;
    if (t.focus >= index) ++t.focus;
  }
  t.hot = -1;
  relayout(hwnd, t);
  return index;
}

LRESULT on_get_item(TabControl& t, WPARAM index, LPARAM lParam) {
  auto* item = reinterpret_cast<TCITEMA*>(lParam);
  Tab* tab = tab_at(t, index);
  if (!item || !tab) return FALSE;
  if (item->mask & TCIF_TEXT) {
    if (!item->pszText || item->cchTextMax <= 0) return FALSE;
    size_t n = std::min(tab->text.size(), static_cast<size_t>(item->cchTextMax - 1));
    std::memcpy(item->pszText, tab->text.data(), n);
    item->pszText[n] = 0;
  }
  if (item->mask & TCIF_IMAGE) item->iImage = tab->image;
  if (item->mask & TCIF_PARAM) item->lParam = tab->param;
  if (item->mask & TCIF_STATE) item->dwState = tab->state & item->dwStateMask;
  return TRUE;
}

LRESULT on_set_item(HWND hwnd, TabControl& t, WPARAM index, LPARAM lParam) {
  const auto* item = reinterpret_cast<const TCITEMA*>(lParam);
  Tab* tab = tab_at(t, index);
  if (!item || !tab) return FALSE;
  copy_in(*tab, *item);
  relayout(hwnd, t);
  return TRUE;
}

LRESULT on_delete_item(HWND hwnd, TabControl& t, WPARAM index) {
  if (index >= t.tabs.size()) return FALSE;
  int i = static_cast<int>(index);
  t.tabs.erase(t.tabs.begin() + i);
  // Deleting the selected tab leaves none selected; the owner chooses the next.
  if (t.selected == i) t.selected = -1;
  else if (t.selected > i) --t.selected;
  if (t.focus == i) t.focus = -1;
  else if (t.focus > i) --t.focus;
  t.hot = -1;
  relayout(hwnd, t);
  return TRUE;
}

LRESULT on_delete_all(HWND hwnd, TabControl& t) {
  t.tabs.clear();
  t.selected = t.focus = t.hot = -1;
  relayout(hwnd, t);
  return TRUE;
}

LRESULT on_get_item_rect(const TabControl& t, WPARAM index, LPARAM lParam) {
  auto* out = reinterpret_cast<RECT*>(lParam);
  if (index >= t.tabs.size()) return FALSE;
  if (out) *out = t.tabs[index].rect;
  return TRUE;
}

LRESULT on_hit_test(HWND hwnd, TabControl& t, LPARAM lParam) {
  auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
  if (!info) return -1;
  return hit_test(hwnd, t, info->pt, &info->flags);
}

LRESULT on_set_image_list(HWND hwnd, TabControl& t, LPARAM lParam) {
  HIMAGELIST previous = t.images;
  t.images = reinterpret_cast<HIMAGELIST>(lParam);
  relayout(hwnd, t);
  return reinterpret_cast<LRESULT>(previous);
}

// TRUE: the window rectangle a display area needs; FALSE: the display area of a window rectangle.
LRESULT on_adjust_rect(HWND hwnd, const TabControl& t, WPARAM larger, LPARAM lParam) {
  auto* r = reinterpret_cast<RECT*>(lParam);
  if (!r) return 0;
  const int sign = larger ? -1 : 1;
  const int inset = buttons(hwnd) ? 0 : kBodyInset;
  RECT edges{inset, inset, inset, inset};
  switch (side_of(hwnd)) {
    case TabSide::Top: edges.top += t.extent; break;
    case TabSide::Bottom: edges.bottom += t.extent; break;
    case TabSide::Left: edges.left += t.extent; break;
    case TabSide::Right: edges.right += t.extent; break;
  }
  r->left += sign * edges.left;
  r->top += sign * edges.top;
  r->right -= sign * edges.right;
  r->bottom -= sign * edges.bottom;
  // A window too small for its frame has an empty display area, never a turned-over one.
  if (!larger) {
    r->right = std::max(r->right, r->left);
    r->bottom = std::max(r->bottom, r->top);
  }
  return 0;
}

LRESULT on_set_extended_style(HWND hwnd, TabControl& t, WPARAM mask, LPARAM style) {
  DWORD previous = t.ex_style;
  DWORD m = mask ? static_cast<DWORD>(mask) : 0xFFFFFFFFu;
  t.ex_style = (t.ex_style & ~m) | (static_cast<DWORD>(style) & m);
  if (t.ex_style != previous) InvalidateRect(hwnd, nullptr, TRUE);
  return static_cast<LRESULT>(previous);
}

LRESULT on_set_font(HWND hwnd, TabControl& t, WPARAM wParam, LPARAM lParam) {
  t.font = reinterpret_cast<HFONT>(wParam);
  layout(hwnd, t);
  if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
  return 0;
}

// ---- Mouse and keyboard ----

POINT point_of(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

LRESULT on_button_down(HWND hwnd, TabControl& t, LPARAM lParam) {
  int i = hit_test(hwnd, t, point_of(lParam));
  if (i < 0) return 0;
  if (!has(hwnd, TCS_FOCUSNEVER) && GetFocus() != hwnd) SetFocus(hwnd);
  select_by_user(hwnd, t, i);
  return 0;
}

LRESULT on_button_up(HWND hwnd, UINT code) {
  notify(hwnd, code);
  return 0;
}

void set_hot(HWND hwnd, TabControl& t, int i) {
  if (i == t.hot) return;
  t.hot = i;
  InvalidateRect(hwnd, nullptr, TRUE);
}

LRESULT on_mouse_move(HWND hwnd, TabControl& t, LPARAM lParam) {
  if (!has(hwnd, TCS_HOTTRACK) && !has(hwnd, TCS_FLATBUTTONS)) return 0;
  set_hot(hwnd, t, hit_test(hwnd, t, point_of(lParam)));
  if (t.hot >= 0 && !t.tracking) {
    TRACKMOUSEEVENT request{sizeof(TRACKMOUSEEVENT), TME_LEAVE, hwnd, 0};
    t.tracking = TrackMouseEvent(&request) != FALSE;
  }
  return 0;
}

LRESULT on_mouse_leave(HWND hwnd, TabControl& t) {
  t.tracking = false;
  set_hot(hwnd, t, -1);
  return 0;
}

bool ctrl_down() { return GetKeyState(VK_CONTROL) < 0; }
bool shift_down() { return GetKeyState(VK_SHIFT) < 0; }

LRESULT on_key_down(HWND hwnd, TabControl& t, WPARAM vk, LPARAM lParam) {
  NMTCKEYDOWN nm{};
  nm.hdr = NMHDR{hwnd, id_of(hwnd), TCN_KEYDOWN};
  nm.wVKey = static_cast<WORD>(vk);
  nm.flags = static_cast<UINT>(HIWORD(lParam));
  SendMessageA(GetParent(hwnd), WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
  if (!IsWindow(hwnd) || t.tabs.empty()) return 0;
  const int count = static_cast<int>(t.tabs.size());
  const int from = t.selected >= 0 ? t.selected : 0;
  switch (vk) {
    case VK_LEFT:
    case VK_UP: select_by_user(hwnd, t, std::max(from - 1, 0)); break;
    case VK_RIGHT:
    case VK_DOWN: select_by_user(hwnd, t, std::min(from + 1, count - 1)); break;
    case VK_HOME: select_by_user(hwnd, t, 0); break;
    case VK_END: select_by_user(hwnd, t, count - 1); break;
    case VK_TAB:
      // Ctrl+Tab walks the tabs round, Ctrl+Shift+Tab backwards.
      if (ctrl_down()) select_by_user(hwnd, t, (from + (shift_down() ? count - 1 : 1)) % count);
      break;
  }
  return 0;
}

LRESULT on_get_dlg_code(LPARAM lParam) {
  LRESULT code = DLGC_WANTARROWS;
  const auto* msg = reinterpret_cast<const MSG*>(lParam);
  if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && ctrl_down()) code |= DLGC_WANTMESSAGE;
  return code;
}

LRESULT on_focus(HWND hwnd, TabControl& t, bool gained) {
  t.has_focus = gained;
  if (gained && t.focus < 0) t.focus = t.selected;
  InvalidateRect(hwnd, nullptr, TRUE);
  return 0;
}

LRESULT CALLBACK tab_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) states().create(hwnd);
  auto held = states().hold(hwnd);
  TabControl* t = held.get();
  if (!t) return DefWindowProcA(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_CREATE: layout(hwnd, *t); return 0;
    case TCM_GETIMAGELIST: return reinterpret_cast<LRESULT>(t->images);
    case TCM_SETIMAGELIST: return on_set_image_list(hwnd, *t, lParam);
    case TCM_GETITEMCOUNT: return static_cast<LRESULT>(t->tabs.size());
    case TCM_GETITEMA: return on_get_item(*t, wParam, lParam);
    case TCM_SETITEMA: return on_set_item(hwnd, *t, wParam, lParam);
    case TCM_INSERTITEMA: return on_insert_item(hwnd, *t, wParam, lParam);
    case TCM_DELETEITEM: return on_delete_item(hwnd, *t, wParam);
    case TCM_DELETEALLITEMS: return on_delete_all(hwnd, *t);
    case TCM_GETITEMRECT: return on_get_item_rect(*t, wParam, lParam);
    case TCM_GETCURSEL: return t->selected;
    case TCM_SETCURSEL: return on_set_cur_sel(hwnd, *t, wParam);
    case TCM_HITTEST: return on_hit_test(hwnd, *t, lParam);
    case TCM_ADJUSTRECT: return on_adjust_rect(hwnd, *t, wParam, lParam);
    case TCM_GETROWCOUNT: return t->rows;
    case TCM_GETCURFOCUS: return t->focus;
    case TCM_SETCURFOCUS: return on_set_cur_focus(hwnd, *t, wParam);
    case TCM_SETEXTENDEDSTYLE: return on_set_extended_style(hwnd, *t, wParam, lParam);
    case TCM_GETEXTENDEDSTYLE: return static_cast<LRESULT>(t->ex_style);
    case WM_SETFONT: return on_set_font(hwnd, *t, wParam, lParam);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(t->font);
    case WM_SIZE:
    case WM_STYLECHANGED: relayout(hwnd, *t); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return on_button_down(hwnd, *t, lParam);
    case WM_LBUTTONUP: return on_button_up(hwnd, NM_CLICK);
    case WM_RBUTTONUP: return on_button_up(hwnd, NM_RCLICK);
    case WM_MOUSEMOVE: return on_mouse_move(hwnd, *t, lParam);
    case WM_MOUSELEAVE: return on_mouse_leave(hwnd, *t);
    case WM_KEYDOWN: return on_key_down(hwnd, *t, wParam, lParam);
    case WM_GETDLGCODE: return on_get_dlg_code(lParam);
    case WM_SETFOCUS: return on_focus(hwnd, *t, true);
    case WM_KILLFOCUS: return on_focus(hwnd, *t, false);
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_ERASEBKGND: return 1;  // the paint covers the whole client area
    case WM_PAINT:
    case WM_PRINTCLIENT: return on_paint(hwnd, *t, reinterpret_cast<HDC>(wParam));
    case WM_NCDESTROY: states().erase(hwnd); break;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

const SystemClassEntry kTabClass{
    SystemClass{WC_TABCONTROLA, tab_proc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, 0, IDC_ARROW, -1}};

}  // namespace
}  // namespace platform::controls
