// Menu layout and painting: columns, check-mark and arrow columns, tab-aligned shortcut text,
// separators, etched disabled text, the bar's items, owner-drawn items through the owner.
#include "menu/menu_draw.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "gdi/dc.h"
#include "gdi/glyph.h"
#include "user/window.h"

namespace platform::menu {
namespace {

constexpr int kSeparatorHeight = 9;
constexpr int kTextPadY = 4;        // item height over the text height
constexpr int kCheckColumnPad = 4;  // check column over the check-mark width
constexpr int kArrowColumnPad = 2;  // arrow column over the check-mark width
constexpr int kShortcutGap = 12;    // between an item's text and its shortcut column
constexpr int kBarItemPad = 6;      // each side of a bar item's text
constexpr int kBitmapItemPad = 2;

// Holds one font pair per thread and rebuilds it when the system menu font changes. The destructor
// deletes the handles at thread exit.
struct FontCache {
  LOGFONTA made_from{};  // the menu font the handles were made from
  HFONT normal{};
  HFONT bold{};
  void drop() {
    if (normal) DeleteObject(normal);
    if (bold) DeleteObject(bold);
    normal = bold = HFONT{};
  }
  ~FontCache() { drop(); }
};
thread_local FontCache t_fonts;

int check_width() { return GetSystemMetrics(SM_CXMENUCHECK); }
int check_column() { return check_width() + kCheckColumnPad; }
int arrow_column() { return check_width() + kArrowColumnPad; }

// A memory DC with the menu font, for measuring.
struct MeasureDc {
  // Members initialise in declaration order: the DC first, then the font. A failed DC skips both
  // the selection and the cleanup.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = dc ? SelectObject(dc, menu_font(false)) : nullptr;
  ~MeasureDc() {
    if (!dc) return;
    SelectObject(dc, old);
    DeleteDC(dc);
  }
};

SIZE text_size(HDC dc, std::string_view text, bool bold) {
  HGDIOBJ old = SelectObject(dc, menu_font(bold));
  RECT r{0, 0, 0, 0};
  std::string s(text);
  // DT_CALCRECT only measures, growing r from zero to the text's extent.
  DrawTextA(dc, s.c_str(), static_cast<int>(s.size()), &r, DT_SINGLELINE | DT_CALCRECT);
  SelectObject(dc, old);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

int text_height(HDC dc) {
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  return tm.tmHeight;
}

// The label is the text before the first tab and the shortcut is the text after it. For example,
// "&Open\tCtrl+O" splits into "&Open" and "Ctrl+O".
std::string_view label_of(const MenuItem& it) {
  std::string_view t = it.text;
  size_t tab = t.find('\t');
  return tab == std::string_view::npos ? t : t.substr(0, tab);
}

std::string_view shortcut_of(const MenuItem& it) {
  std::string_view t = it.text;
  size_t tab = t.find('\t');
  return tab == std::string_view::npos ? std::string_view{} : t.substr(tab + 1);
}

// The bitmaps the system draws itself are small values, not handles.
bool is_system_bitmap(HBITMAP b) {
  auto v = reinterpret_cast<intptr_t>(b);
  // The value -1 and values 1 to 11 are treated as system bitmaps, and anything else as a bitmap
  // handle.
  return v == -1 || (v >= 1 && v <= 11);
}

SIZE bitmap_size(HBITMAP b) {
  if (is_system_bitmap(b)) return SIZE{GetSystemMetrics(SM_CXMENUSIZE), GetSystemMetrics(SM_CYMENUSIZE)};
  BITMAP bm{};
  // A failed GetObjectA gives a zero size.
  if (b && GetObjectA(b, sizeof bm, &bm)) return SIZE{bm.bmWidth, bm.bmHeight};
  return SIZE{};
}

// Asks the owner for the size of every owner-drawn item not measured yet. The owner may change
// the menu while it answers, so nothing of the menu is held across the message.
void measure_owner_items(HMENU handle, HWND owner, int default_height) {
  // The menu is looked up again on every round, because the owner may change or destroy it while
  // answering.
  for (size_t i = 0;; ++i) {
    Menu* m = find_menu(handle);
    if (!m || i >= m->items.size()) return;
    const MenuItem& it = m->items[i];
    if (!(it.type & MFT_OWNERDRAW) || it.measured) continue;
    UINT id = it.id;
    MEASUREITEMSTRUCT mis{ODT_MENU, 0, id, 0, static_cast<UINT>(default_height), it.data};
    if (owner) SendMessageA(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
    m = find_menu(handle);
    // The answer is stored only if an item with the same id is still at position i. Otherwise the
    // item stays unmeasured and is asked again next layout.
    if (!m || i >= m->items.size() || m->items[i].id != id) continue;
    m->items[i].owner_size = SIZE{static_cast<LONG>(mis.itemWidth), static_cast<LONG>(mis.itemHeight)};
    m->items[i].measured = true;
  }
}

int standard_height(HDC dc) {
  // For example, text height 16 and check height 13 give max(20, 17) = 20.
  return std::max(text_height(dc) + kTextPadY, GetSystemMetrics(SM_CYMENUCHECK) + kTextPadY);
}

void fill(HDC hdc, const RECT& r, int colour) {
  // An empty rectangle is skipped.
  if (r.right > r.left && r.bottom > r.top) FillRect(hdc, &r, GetSysColorBrush(colour));
}

// A mark glyph (check, bullet, arrow) centred in `r`, in `colour`.
void draw_mark(HDC hdc, const RECT& r, int kind, COLORREF colour) {
  gdi::Dc* dc = gdi::find_dc(hdc);
  if (!dc) return;
  gdi::Target t(*dc);
  if (!t.ok()) return;
  // The glyph is sized to the shorter side of r and centred in it.
  int box = std::min<int>(r.right - r.left, r.bottom - r.top);
  if (box <= 0) return;
  gdi::Glyph g = kind == DFCS_MENUCHECK    ? gdi::check_mark_glyph(box)
                 : kind == DFCS_MENUBULLET ? gdi::bullet_glyph(box)
                                           : gdi::arrow_glyph(box, 3);
  RECT s = t.to_surface(r);
  int x = s.left + (s.right - s.left - g.width()) / 2;
  int y = s.top + (s.bottom - s.top - g.height()) / 2;
  gdi::paint_glyph(t, g, x, y, colour);
}

void draw_bitmap(HDC hdc, HBITMAP b, int x, int y, const MenuItem& it, bool selected) {
  if (!b) return;
  if (is_system_bitmap(b)) {
    SIZE s = bitmap_size(b);
    RECT r{x, y, x + s.cx, y + s.cy};
    // Each value is mapped to a caption control drawn by DrawFrameControl. Values without a case
    // draw nothing.
    UINT which;
    switch (reinterpret_cast<intptr_t>(b)) {
      case 1: {  // the window menu's icon: the item data names the window
        HWND w = reinterpret_cast<HWND>(it.data);
        HICON icon = reinterpret_cast<HICON>(SendMessageA(w, WM_GETICON, ICON_SMALL2, 0));
        if (!icon) icon = LoadIconA(nullptr, IDI_APPLICATION);
        int cx = GetSystemMetrics(SM_CXSMICON), cy = GetSystemMetrics(SM_CYSMICON);
        DrawIconEx(hdc, x + (s.cx - cx) / 2, y + (s.cy - cy) / 2, icon, cx, cy, 0, nullptr, DI_NORMAL);
        return;
      }
      case 2:
      case 9: which = DFCS_CAPTIONRESTORE; break;
      case 3:
      case 7:
      case 11: which = DFCS_CAPTIONMIN; break;
      case 10: which = DFCS_CAPTIONMAX; break;
      case 5:
      case 6:
      case 8: which = DFCS_CAPTIONCLOSE; break;
      default: return;
    }
    intptr_t v = reinterpret_cast<intptr_t>(b);
    // Values 6 and 7 are drawn inactive, and a selected item is drawn pushed.
    if (v == 6 || v == 7) which |= DFCS_INACTIVE;
    if (selected) which |= DFCS_PUSHED;
    InflateRect(&r, -1, -1);
    DrawFrameControl(hdc, &r, DFC_CAPTION, which);
    return;
  }
  SIZE s = bitmap_size(b);
  HDC mem = CreateCompatibleDC(hdc);
  if (!mem) return;
  HGDIOBJ old = SelectObject(mem, b);
  // A selected plain bitmap is drawn inverted with NOTSRCCOPY.
  BitBlt(hdc, x, y, s.cx, s.cy, mem, 0, 0, selected ? NOTSRCCOPY : SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
}

UINT owner_draw_state(const MenuItem& it) {
  UINT s = 0;
  if (it.state & MFS_HILITE) s |= ODS_SELECTED;
  if (it.state & MF_GRAYED) s |= ODS_GRAYED;
  if (it.state & MF_DISABLED) s |= ODS_DISABLED;
  if (it.state & MFS_CHECKED) s |= ODS_CHECKED;
  if (it.state & MFS_DEFAULT) s |= ODS_DEFAULT;
  return s;
}

// Sets the menu font and colours before sending and restores them after, so the DC comes back
// unchanged.
void draw_owner_item(const Menu& m, const MenuItem& it, HWND owner, HDC hdc, UINT action) {
  bool selected = it.state & MFS_HILITE;
  HGDIOBJ old_font = SelectObject(hdc, menu_font(false));
  COLORREF old_text = SetTextColor(hdc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
  COLORREF old_back = SetBkColor(hdc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
  // hwndItem carries the menu handle.
  DRAWITEMSTRUCT dis{ODT_MENU, 0,       it.id,  action, owner_draw_state(it), reinterpret_cast<HWND>(m.handle),
                     hdc,      it.rect, it.data};
  if (owner) SendMessageA(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
  SetBkColor(hdc, old_back);
  SetTextColor(hdc, old_text);
  SelectObject(hdc, old_font);
}

// Text drawn etched (disabled and not selected), grey (disabled and selected) or plain.
void draw_text(HDC hdc, std::string_view text, RECT r, UINT format, bool disabled, bool selected) {
  std::string s(text);
  int n = static_cast<int>(s.size());
  // Etched text is the highlight colour offset by (1,1), then the gray text drawn on top.
  if (disabled && !selected) {
    RECT shadow = r;
    OffsetRect(&shadow, 1, 1);
    SetTextColor(hdc, GetSysColor(COLOR_3DHILIGHT));
    DrawTextA(hdc, s.c_str(), n, &shadow, format);
    SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
  } else if (disabled) {
    SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
  } else {
    SetTextColor(hdc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
  }
  DrawTextA(hdc, s.c_str(), n, &r, format);
}

// `it` is a copy: an owner-drawn item's owner may change the menu while it draws.
void draw_popup_item(const Menu& m, const MenuItem& it, HWND owner, HDC hdc, UINT action) {
  RECT r = it.rect;
  // An item with a zero rectangle, meaning not laid out, is not drawn.
  if (r.right <= r.left) return;
  // A separator is never shown selected.
  bool selected = (it.state & MFS_HILITE) && !item_is_separator(it);
  bool disabled = item_disabled(it);
  if (it.type & MFT_OWNERDRAW) {
    draw_owner_item(m, it, owner, hdc, action);
  } else if (item_is_separator(it)) {
    fill(hdc, r, COLOR_MENU);
    RECT line{r.left + 1, r.top + (r.bottom - r.top) / 2 - 1, r.right - 1, r.top + (r.bottom - r.top) / 2 + 1};
    DrawEdge(hdc, &line, EDGE_ETCHED, BF_TOP);
    return;
  } else {
    fill(hdc, r, selected ? COLOR_HIGHLIGHT : COLOR_MENU);
    COLORREF mark = GetSysColor(disabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    RECT check{r.left, r.top, r.left + check_column(), r.bottom};
    // An item's own bitmap for its state wins over the drawn mark. An unchecked item without a
    // bitmap gets no mark.
    HBITMAP own = (it.state & MFS_CHECKED) ? it.checked_bitmap : it.unchecked_bitmap;
    if (own) {
      SIZE s = bitmap_size(own);
      draw_bitmap(hdc, own, check.left + (check.right - check.left - s.cx) / 2,
                  check.top + (check.bottom - check.top - s.cy) / 2, it, false);
    } else if (it.state & MFS_CHECKED) {
      int w = check_width();
      RECT box{check.left + (check.right - check.left - w) / 2, check.top + (check.bottom - check.top - w) / 2, 0, 0};
      box.right = box.left + w;
      box.bottom = box.top + w;
      draw_mark(hdc, box, (it.type & MFT_RADIOCHECK) ? DFCS_MENUBULLET : DFCS_MENUCHECK, mark);
    }
    // SaveDC and RestoreDC undo the background mode and font changed below.
    int save = SaveDC(hdc);
    SetBkMode(hdc, TRANSPARENT);
    SelectObject(hdc, menu_font((it.state & MFS_DEFAULT) != 0));
    if (it.type & MFT_BITMAP) {
      SIZE s = bitmap_size(it.bitmap);
      draw_bitmap(hdc, it.bitmap, r.left + check_column(), r.top + (r.bottom - r.top - s.cy) / 2, it, selected);
    } else {
      RECT text{r.left + check_column(), r.top, r.right - arrow_column(), r.bottom};
      UINT format = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
      draw_text(hdc, label_of(it), text, format, disabled, selected);
      std::string_view shortcut = shortcut_of(it);
      if (!shortcut.empty()) {
        // The shortcut starts at the column's tab stop, so the shortcuts in a column line up.
        RECT sr{it.shortcut_x, r.top, r.right - arrow_column(), r.bottom};
        draw_text(hdc, shortcut, sr, format, disabled, selected);
      }
    }
    RestoreDC(hdc, save);
  }
  // The arrow is drawn for every submenu opener that reaches here, owner-drawn ones included.
  if (it.submenu) {
    int w = check_width();
    RECT box{r.right - arrow_column(), r.top + (r.bottom - r.top - w) / 2, r.right - kArrowColumnPad, 0};
    box.bottom = box.top + w;
    draw_mark(hdc, box, DFCS_MENUARROWRIGHT,
              GetSysColor(disabled   ? COLOR_GRAYTEXT
                          : selected ? COLOR_HIGHLIGHTTEXT
                                     : COLOR_MENUTEXT));
  }
}

// Bar items are centred and have neither a check column nor an arrow.
void draw_bar_item(const Menu& m, const MenuItem& it, HWND window, HDC hdc, UINT action) {
  RECT r = it.rect;
  if (r.right <= r.left) return;
  bool selected = it.state & MFS_HILITE;
  bool disabled = item_disabled(it);
  if (it.type & MFT_OWNERDRAW) {
    draw_owner_item(m, it, window, hdc, action);
    return;
  }
  if (it.type & MFT_BITMAP) {
    fill(hdc, r, COLOR_MENU);
    SIZE s = bitmap_size(it.bitmap);
    draw_bitmap(hdc, it.bitmap, r.left + (r.right - r.left - s.cx) / 2, r.top + (r.bottom - r.top - s.cy) / 2, it,
                selected);
    return;
  }
  fill(hdc, r, selected ? COLOR_HIGHLIGHT : COLOR_MENU);
  int save = SaveDC(hdc);
  SetBkMode(hdc, TRANSPARENT);
  SelectObject(hdc, menu_font((it.state & MFS_DEFAULT) != 0));
  draw_text(hdc, label_of(it), r, DT_SINGLELINE | DT_VCENTER | DT_CENTER, disabled, selected);
  RestoreDC(hdc, save);
}

}  // namespace

HFONT menu_font(bool bold) {
  NONCLIENTMETRICSA ncm{};
  ncm.cbSize = sizeof ncm;
  SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0);
  // A changed menu font (SPI_SETNONCLIENTMETRICS) is taken up at the next paint.
  if (std::memcmp(&ncm.lfMenuFont, &t_fonts.made_from, sizeof(LOGFONTA)) != 0) {
    t_fonts.drop();
    t_fonts.made_from = ncm.lfMenuFont;
  }
  // Each weight is created the first time it is asked for.
  HFONT& slot = bold ? t_fonts.bold : t_fonts.normal;
  if (!slot) {
    LOGFONTA lf = ncm.lfMenuFont;
    if (bold) lf.lfWeight = FW_BOLD;
    slot = CreateFontIndirectA(&lf);
  }
  return slot;
}

void layout_popup(Menu& menu, HWND owner) {
  MeasureDc mdc;
  const int item_h = standard_height(mdc.dc);
  HMENU handle = menu.handle;
  // The owner may change the menu while measuring, so the menu is found again by handle and the
  // menu reference is not used afterwards.
  measure_owner_items(handle, owner, item_h);
  Menu* found = find_menu(handle);
  if (!found) return;
  Menu& m = *found;
  m.column_breaks.clear();
  int x = kPopupBorder, bottom = kPopupBorder;
  size_t start = 0;
  while (start < m.items.size()) {
    // A column runs up to the next item that breaks to a new one.
    size_t end = start + 1;
    while (end < m.items.size() && !(m.items[end].type & (MFT_MENUBREAK | MFT_MENUBARBREAK))) ++end;
    int label_w = 0, shortcut_w = 0, width = 0;
    std::vector<int> heights;
    for (size_t i = start; i < end; ++i) {
      MenuItem& it = m.items[i];
      int h = item_h;
      if (it.type & MFT_OWNERDRAW) {
        SIZE s = it.owner_size;
        // An owner-drawn item's width is its answered width plus the check width minus one.
        width = std::max<int>(width, s.cx + check_width() - 1);
        h = s.cy;
      } else if (item_is_separator(it)) {
        h = kSeparatorHeight;
      } else if (it.type & MFT_BITMAP) {
        SIZE s = bitmap_size(it.bitmap);
        width = std::max<int>(width, check_column() + s.cx + kBitmapItemPad + arrow_column());
        h = std::max<int>(item_h, s.cy + kBitmapItemPad);
      } else {
        bool bold = it.state & MFS_DEFAULT;
        label_w = std::max<int>(label_w, text_size(mdc.dc, label_of(it), bold).cx);
        std::string_view sc = shortcut_of(it);
        if (!sc.empty()) shortcut_w = std::max<int>(shortcut_w, text_size(mdc.dc, sc, bold).cx);
      }
      heights.push_back(h);
    }
    // For example, a label width of 60 and a shortcut width of 40 give 60+12+40 = 112 for the
    // text. The column then adds the check and arrow columns.
    int text_w = label_w + (shortcut_w ? kShortcutGap + shortcut_w : 0);
    width = std::max(width, check_column() + text_w + arrow_column());
    int y = kPopupBorder;
    for (size_t i = start; i < end; ++i) {
      MenuItem& it = m.items[i];
      int h = heights[i - start];
      it.rect = RECT{x, y, x + width, y + h};
      // Every item in a column gets the same shortcut_x.
      it.shortcut_x = x + check_column() + label_w + kShortcutGap;
      y += h;
    }
    bottom = std::max(bottom, y);
    x += width;
    start = end;
    // Only MFT_MENUBARBREAK adds a dividing line and its 2 pixels; MFT_MENUBREAK only starts a new
    // column.
    if (start < m.items.size() && (m.items[start].type & MFT_MENUBARBREAK)) {
      m.column_breaks.push_back(x);
      x += 2;  // the etched line between the columns
    }
  }
  // An empty menu still gets the width of the check and arrow columns.
  if (m.items.empty()) x = kPopupBorder + check_column() + arrow_column();
  // The border is added on the right and at the bottom.
  m.size = SIZE{x + kPopupBorder, bottom + kPopupBorder};
}

void layout_bar(Menu& menu, HWND window, const RECT& bar) {
  MeasureDc mdc;
  int height = bar.bottom - bar.top;
  HMENU handle = menu.handle;
  measure_owner_items(handle, window, height);
  Menu* found = find_menu(handle);
  if (!found) return;
  Menu& m = *found;
  std::vector<int> widths;
  for (MenuItem& it : m.items) {
    int w;
    if (it.type & MFT_OWNERDRAW) w = it.owner_size.cx;
    else if (it.type & MFT_BITMAP) w = bitmap_size(it.bitmap).cx + kBitmapItemPad;
    else w = text_size(mdc.dc, label_of(it), it.state & MFS_DEFAULT).cx + 2 * kBarItemPad;
    widths.push_back(w);
  }
  int x = bar.left;
  for (size_t i = 0; i < m.items.size(); ++i) {
    // For example, a bar from 0 to 400 with widths 50, 60 and 70, the third right-justified, gives
    // x = max(110, 400-70) = 330. The max keeps items from overlapping.
    if (m.items[i].type & MFT_RIGHTJUSTIFY) {
      // This item and those after it stand against the right end.
      int rest = 0;
      for (size_t j = i; j < m.items.size(); ++j) rest += widths[j];
      x = std::max<int>(x, bar.right - rest);
    }
    // The item rectangles stop one pixel above the bar's bottom.
    m.items[i].rect = RECT{x, bar.top, x + widths[i], bar.bottom - 1};
    x += widths[i];
  }
  m.size = SIZE{x - bar.left, height};
}

void paint_item(Menu& m, int position, HWND owner, HDC hdc, UINT action, bool in_bar) {
  if (position < 0 || position >= static_cast<int>(m.items.size())) return;
  // Copies the menu's fields without its items, so no reference into the item vector is held while
  // the owner draws.
  const Menu header{m.handle, m.popup, {}, m.bar_window, m.system_menu_of, m.size, {}};
  MenuItem it = m.items[size_t(position)];
  if (in_bar) draw_bar_item(header, it, owner, hdc, action);
  else draw_popup_item(header, it, owner, hdc, action);
}

void paint_popup(Menu& m, HWND owner, HDC hdc) {
  RECT all{0, 0, m.size.cx, m.size.cy};
  RECT edge = all;
  // BF_ADJUST shrinks edge to the inside of the raised border before the fill.
  DrawEdge(hdc, &edge, EDGE_RAISED, BF_RECT | BF_ADJUST | BF_MIDDLE);
  // DrawEdge's middle is the face colour; the inside of a menu is the menu colour.
  fill(hdc, edge, COLOR_MENU);
  for (int x : m.column_breaks) {
    RECT line{x, kPopupBorder, x + 2, m.size.cy - kPopupBorder};
    DrawEdge(hdc, &line, EDGE_ETCHED, BF_LEFT);
  }
  HMENU handle = m.handle;
  // Each item is looked up again, so changes the owner makes during WM_DRAWITEM are honoured.
  // Painting stops once the menu is gone or has become shorter.
  for (size_t i = 0;; ++i) {
    Menu* now = find_menu(handle);
    if (!now || i >= now->items.size()) break;
    paint_item(*now, static_cast<int>(i), owner, hdc, ODA_DRAWENTIRE, false);
  }
}

void paint_bar(Menu& m, HWND window, HDC hdc, const RECT& bar) {
  fill(hdc, bar, COLOR_MENU);
  HMENU handle = m.handle;
  for (size_t i = 0;; ++i) {
    Menu* now = find_menu(handle);
    if (!now || i >= now->items.size()) break;
    paint_item(*now, static_cast<int>(i), window, hdc, ODA_DRAWENTIRE, true);
  }
}

}  // namespace platform::menu
