// "ToolbarWindow32": a row of buttons, each with an image from the toolbar's image lists (or
// from bitmaps added to its own list), a text from its string pool, a state and a style.
// Buttons lay out left to right, all of one width unless they size themselves (BTNS_AUTOSIZE);
// a wrapable toolbar breaks them into rows at its width, and TBSTATE_WRAP breaks after a button.
// A click sends WM_COMMAND to the parent (TB_SETPARENT), check buttons latch, check groups hold
// one latched button, and drop-down buttons ask the parent with TBN_DROPDOWN. A flat toolbar
// tracks the hot button under the mouse and tells TBN_HOTITEMCHANGE first, so the parent can
// refuse it. With TBSTYLE_TOOLTIPS the toolbar keeps a tooltip window with a tool per button
// that asks its text from the parent.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "commctrl.h"
#include "system_controls/control_paint.h"
#include "system_controls/control_state.h"
#include "system_controls/system_classes.h"
#include "system_controls/window_text.h"

namespace platform::controls {
namespace {

// The defaults of a new toolbar: 16 x 15 images in 24 x 22 buttons.
constexpr SIZE kDefaultBitmap{16, 15};
// With the default 16 x 15 bitmap this padding and kEdgeExtra give 16 + 7 + 1 = 24 by 15 + 6 + 1 =
// 22, the default button size named above.
constexpr SIZE kDefaultPadding{7, 6};
// A button is its contents, the padding and one pixel more each way for its edge.
constexpr int kEdgeExtra = 1;
// The width of a separator whose image field is 0 or less; layout uses a positive image field as
// the separator's own width instead.
constexpr int kSeparatorWidth = 8;
// The arrow part of a drop-down button under TBSTYLE_EX_DRAWDDARROWS; a whole drop-down button
// shows a smaller arrow beside its contents.
constexpr int kDropArrowWidth = 14;
constexpr int kWholeDropArrowWidth = 10;
// The room between an image and its text in the list style, and under an image above its text.
constexpr int kListTextGap = 4;
constexpr int kTextBelowGap = 1;
// The divider a toolbar without CCS_NODIVIDER draws along its top.
constexpr int kDividerHeight = 2;
// TB_GETBUTTONSIZE and TB_SETBUTTONSIZE carry 16-bit sizes.
constexpr int kMaxButtonSide = 0x7FFF;

// One entry per button, kept in display order in Toolbar::buttons. Messages find a button either
// by index or by command id, and a lookup by id takes the first button that has it.
struct Button {
  int image = 0;
  int command = 0;
  // Only a default-built Button keeps this; button_from copies fsState exactly as the caller gave
  // it.
  BYTE state = TBSTATE_ENABLED;
  BYTE style = 0;
  DWORD_PTR data = 0;
  INT_PTR string = -1;              // a string pool index, as TBBUTTON.iString gave it
  std::optional<std::string> text;  // a text of its own (a pointer in iString, or TBIF_TEXT)
  // A nonzero width is used as the button's whole width by layout, with no drop arrow added, and
  // it keeps the button out of the common width.
  int fixed_width = 0;              // TBIF_SIZE
  RECT rect{};                      // from the last layout; empty while hidden
};

// Per-window state, made on WM_NCCREATE and erased on WM_NCDESTROY by toolbar_proc. The index
// fields hot and pressed point into buttons, so code that inserts, deletes or moves buttons has to
// shift or clear them.
struct Toolbar {
  std::vector<Button> buttons;
  // The string pool: TB_ADDSTRING appends to it and answers the first new index, which
  // Button::string then refers to. Nothing here removes a string.
  std::vector<std::string> strings;
  // The window that receives notifications and WM_COMMAND. It is set from the creating parent and
  // replaced by TB_SETPARENT; while it is null, notify_target asks GetParent instead.
  HWND parent{};
  // Lists the caller sets and keeps owning. For drawing, images wins over own_images whenever it
  // is set.
  HIMAGELIST images{}, hot_images{}, disabled_images{};
  HIMAGELIST own_images{};  // made by TB_ADDBITMAP or TB_LOADIMAGES; destroyed with the toolbar
  // The next index TB_ADDBITMAP hands out. It follows the counts callers declare, not the pixel
  // width of their bitmaps.
  int bitmap_count = 0;     // images TB_ADDBITMAP said it added
  // The image size used for layout and drawing. TB_SETBITMAPSIZE sets it directly, and
  // TB_SETIMAGELIST replaces it with the new list's icon size.
  SIZE bitmap = kDefaultBitmap;
  SIZE button_size{};  // TB_SETBUTTONSIZE; 0 for "as the contents need"
  SIZE padding = kDefaultPadding;
  // TB_GETBUTTONSIZE reports this size, and TB_AUTOSIZE uses its height as the row height.
  SIZE common{};  // the width and height every ordinary button got in the last layout
  DWORD ex_style = 0;
  // A value of 0 or less hides every text (see shows_text). A larger value only turns texts on,
  // since texts are measured and drawn on one line.
  int max_text_rows = 1;
  // The x where every row starts.
  int indent = 0;
  // Recounted by each layout. TB_AUTOSIZE multiplies it by the common height.
  int rows = 1;
  HFONT font{};
  HWND tooltip{};
  // The hot button's index, or -1 for none. It changes only through set_hot (or when an index is
  // cleared), so the parent is asked before each change.
  int hot = -1;
  // The mouse press in progress: the button, whether the mouse is still over it.
  int pressed = -1;
  bool pressed_inside = false;
  // Whether a TME_LEAVE request is outstanding. on_mouse_move asks only once until WM_MOUSELEAVE
  // clears this flag.
  bool tracking_leave = false;
};

// The store that maps each toolbar window to its Toolbar state.
ControlStates<Toolbar>& states() { return control_states<Toolbar>(); }

bool is_separator(const Button& b) { return (b.style & BTNS_SEP) != 0; }
bool is_hidden(const Button& b) { return (b.state & TBSTATE_HIDDEN) != 0; }
bool is_enabled(const Button& b) { return (b.state & TBSTATE_ENABLED) != 0; }
bool is_flat(HWND hwnd) { return (style_of(hwnd) & TBSTYLE_FLAT) != 0; }
bool is_list(HWND hwnd) { return (style_of(hwnd) & TBSTYLE_LIST) != 0; }
bool draws_drop_arrows(const Toolbar& tb) { return (tb.ex_style & TBSTYLE_EX_DRAWDDARROWS) != 0; }

// WPARAM is unsigned, so an index of -1 arrives as a huge value and fails this test.
bool valid_index(const Toolbar& tb, WPARAM index) { return index < tb.buttons.size(); }

// Compares only the low 32 bits of the parameter, so a command id passed with or without sign
// extension matches the same button. Answers the first button with that id, or -1.
int index_of_command(const Toolbar& tb, WPARAM command) {
  int id = static_cast<int>(static_cast<DWORD>(command));
  for (size_t i = 0; i < tb.buttons.size(); ++i)
    if (tb.buttons[i].command == id) return static_cast<int>(i);
  return -1;
}

Button* by_command(Toolbar& tb, WPARAM command) {
  int i = index_of_command(tb, command);
  return i < 0 ? nullptr : &tb.buttons[static_cast<size_t>(i)];
}

// Notifications and WM_COMMAND go to the TB_SETPARENT window if there is one, else to the real
// parent.
HWND notify_target(HWND hwnd, const Toolbar& tb) { return tb.parent ? tb.parent : GetParent(hwnd); }

// Fills the common header fields and sends WM_NOTIFY with the control id as wParam. The parent's
// answer is returned; set_hot and drop_down act on it.
LRESULT notify(HWND hwnd, const Toolbar& tb, NMHDR& hdr, UINT code) {
  hdr.hwndFrom = hwnd;
  hdr.idFrom = static_cast<UINT_PTR>(GetWindowLongPtrA(hwnd, GWLP_ID));
  hdr.code = code;
  return SendMessageA(notify_target(hwnd, tb), WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
}

// A text of the button's own wins over its pool index. An index of -1 or one past the pool gives
// an empty text. The view points into tb, so it lasts only until that text or the pool changes.
std::string_view text_of_button(const Toolbar& tb, const Button& b) {
  if (b.text) return *b.text;
  if (b.string >= 0 && static_cast<size_t>(b.string) < tb.strings.size())
    return tb.strings[static_cast<size_t>(b.string)];
  return {};
}

// Whether the button shows its text: never without text rows; in the list style with mixed
// buttons only those that ask for it.
bool shows_text(HWND hwnd, const Toolbar& tb, const Button& b) {
  if (tb.max_text_rows <= 0 || text_of_button(tb, b).empty()) return false;
  // In list style with mixed buttons, only BTNS_SHOWTEXT buttons show text. Any other button keeps
  // its text for tooltips and TB_GETBUTTONTEXT.
  if (is_list(hwnd) && (tb.ex_style & TBSTYLE_EX_MIXEDBUTTONS)) return (b.style & BTNS_SHOWTEXT) != 0;
  return true;
}

// The caller's list if set, else the list TB_ADDBITMAP or TB_LOADIMAGES built. Either may be null.
HIMAGELIST normal_images(const Toolbar& tb) { return tb.images ? tb.images : tb.own_images; }

// Drawing needs a list and a positive bitmap size. Layout still reserves image_room when there is
// no list yet.
bool has_images(const Toolbar& tb) { return normal_images(tb) && tb.bitmap.cx > 0 && tb.bitmap.cy > 0; }

// The room for an image: the bitmap size, kept whether or not there are images yet (a toolbar
// of text alone sets it to 0).
SIZE image_room(const Toolbar& tb) { return SIZE{std::max<LONG>(tb.bitmap.cx, 0), std::max<LONG>(tb.bitmap.cy, 0)}; }

HFONT font_of(const Toolbar& tb) { return control_font(tb.font); }

// ---- Layout ----

struct TextMeasure {
  // A DC with the toolbar's font selected, used only for measuring.
  FontDc dc;
  int height;
  TextMeasure(HWND hwnd, HFONT font) : dc(hwnd, font), height(dc.text_height()) {}
  // Measures on a single line in a box 0x7FFF wide, so long texts are not clipped. An empty text,
  // or no DC, measures 0.
  int width(std::string_view text, UINT format) const {
    if (!dc || text.empty()) return 0;
    RECT r = measure_control_text(dc.get(), text, RECT{0, 0, 0x7FFF, height}, format | DT_SINGLELINE);
    return r.right - r.left;
  }
};

UINT text_format(const Button& b) { return (b.style & BTNS_NOPREFIX) ? DT_NOPREFIX : 0; }

// Example: with TBSTYLE_EX_DRAWDDARROWS, a drop-down button in a row whose common width is 24 is
// laid out 24 + 14 = 38 wide. Without that extended style, a plain BTNS_DROPDOWN adds nothing and
// the whole button drops the menu.
int drop_extra(const Toolbar& tb, const Button& b) {
  if (!(b.style & BTNS_DROPDOWN)) return 0;
  if (b.style & BTNS_WHOLEDROPDOWN) return kWholeDropArrowWidth;
  return draws_drop_arrows(tb) ? kDropArrowWidth : 0;
}

// What a button's contents need, before the padding.
SIZE contents_size(HWND hwnd, const Toolbar& tb, const Button& b, const TextMeasure& m) {
  SIZE image = image_room(tb);
  if (!shows_text(hwnd, tb, b)) return image;
  int text_w = m.width(text_of_button(tb, b), text_format(b));
  // List style puts the text right of the image. A 16 x 15 image and a 30-pixel text with 13-pixel
  // lines need 16 + 4 + 30 = 50 by max(15, 13) = 15.
  if (is_list(hwnd)) return SIZE{image.cx + (image.cx ? kListTextGap : 0) + text_w, std::max(image.cy, m.height)};
  // Otherwise the text goes under the image: the same button needs max(16, 30) = 30 by 15 + 1 + 13
  // = 29.
  return SIZE{std::max(image.cx, text_w), image.cy + kTextBelowGap + m.height};
}

// Works in two passes. The first measures each non-separator button for the common height and for
// the common width of ordinary buttons. The second places visible buttons left to right, starting
// new rows as needed. Hit testing, painting and tooltips all read the rects this leaves, so layout
// must run after any change to sizes, texts, styles, fonts or the button set.
void layout(HWND hwnd, Toolbar& tb) {
  TextMeasure m(hwnd, font_of(tb));
  // Every ordinary button is as wide as the widest one and every button as high as the highest.
  SIZE common{tb.button_size.cx, tb.button_size.cy};
  // Each button's own padded size, kept for BTNS_AUTOSIZE buttons. Separators stay {0, 0}.
  std::vector<SIZE> own(tb.buttons.size());
  for (size_t i = 0; i < tb.buttons.size(); ++i) {
    const Button& b = tb.buttons[i];
    if (is_separator(b)) continue;
    SIZE c = contents_size(hwnd, tb, b, m);
    // Example: a 16 x 15 image with no text and 7 x 6 padding gives 16 + 7 + 1 by 15 + 6 + 1 = 24
    // x 22.
    own[i] = SIZE{c.cx + tb.padding.cx + kEdgeExtra, c.cy + tb.padding.cy + kEdgeExtra};
    common.cy = std::max(common.cy, own[i].cy);
    // Autosize and fixed-width buttons still raise the height but not the shared width. Because
    // common starts from button_size, TB_SETBUTTONSIZE acts as a minimum that larger contents can
    // exceed.
    if (!(b.style & BTNS_AUTOSIZE) && !b.fixed_width) common.cx = std::max(common.cx, own[i].cx);
  }
  // When nothing widened or heightened common (no buttons, or only separators, autosize and
  // fixed-width ones, with no button size set), the image room plus padding is used.
  if (common.cx == 0) common.cx = image_room(tb).cx + tb.padding.cx + kEdgeExtra;
  if (common.cy == 0) common.cy = image_room(tb).cy + tb.padding.cy + kEdgeExtra;
  tb.common = common;

  RECT client{};
  GetClientRect(hwnd, &client);
  bool wrapable = (style_of(hwnd) & TBSTYLE_WRAPABLE) != 0;
  // Rows start below the divider unless the toolbar has none.
  int top = (style_of(hwnd) & CCS_NODIVIDER) ? 0 : kDividerHeight;
  int x = tb.indent, y = top;
  tb.rows = 1;
  // Set by a TBSTATE_WRAP button so that the next visible button starts a new row.
  bool break_next = false;
  for (size_t i = 0; i < tb.buttons.size(); ++i) {
    Button& b = tb.buttons[i];
    if (is_hidden(b)) {
      // An empty rect keeps a hidden button out of painting, total_size and tool rects. Its wrap
      // flag is skipped too, since the loop continues before break_next is set.
      b.rect = RECT{};
      continue;
    }
    int w;
    // For a separator, the image field holds its width.
    if (is_separator(b)) w = b.image > 0 ? b.image : kSeparatorWidth;
    else if (b.fixed_width) w = b.fixed_width;
    else w = ((b.style & BTNS_AUTOSIZE) ? own[i].cx : common.cx) + drop_extra(tb, b);
    // Testing x > indent keeps a button wider than the client on a row of its own, instead of
    // breaking before it again and again. Example: with a client 100 wide, indent 0 and 24-wide
    // buttons, the fifth starts at 96; 96 + 24 > 100, so it moves to x 0 on row 2.
    bool past_edge = wrapable && x > tb.indent && x + w > client.right;
    if (break_next || past_edge) {
      x = tb.indent;
      y += common.cy;
      ++tb.rows;
    }
    b.rect = RECT{x, y, x + w, y + common.cy};
    x += w;
    // TBSTATE_WRAP breaks rows even on a toolbar that is not wrapable.
    break_next = (b.state & TBSTATE_WRAP) != 0;
  }
  // The tooltip's tools follow their buttons.
  if (tb.tooltip)
    for (const Button& b : tb.buttons) {
      TOOLINFOA ti{};
      ti.cbSize = sizeof ti;
      ti.hwnd = hwnd;
      ti.uId = static_cast<UINT_PTR>(b.command);
      ti.rect = b.rect;
      SendMessageA(tb.tooltip, TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&ti));
    }
}

// Lays out and repaints the whole client area, since any button may have moved.
void relayout(HWND hwnd, Toolbar& tb) {
  layout(hwnd, tb);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// The bottom-right corner of the visible buttons, in client coordinates, so the indent and the
// divider are included.
SIZE total_size(const Toolbar& tb) {
  SIZE s{0, 0};
  for (const Button& b : tb.buttons)
    if (!is_hidden(b)) {
      s.cx = std::max<LONG>(s.cx, b.rect.right);
      s.cy = std::max<LONG>(s.cy, b.rect.bottom);
    }
  return s;
}

// The part of a drop-down button that drops the menu down, under TBSTYLE_EX_DRAWDDARROWS.
RECT arrow_part(const Toolbar& tb, const Button& b) {
  if (!(b.style & BTNS_DROPDOWN) || (b.style & BTNS_WHOLEDROPDOWN) || !draws_drop_arrows(tb)) return RECT{};
  return RECT{b.rect.right - kDropArrowWidth, b.rect.top, b.rect.right, b.rect.bottom};
}

// Answers the first visible button whose rect holds p; that may be a separator, and each caller
// decides what a separator means.
int button_at(const Toolbar& tb, POINT p) {
  for (size_t i = 0; i < tb.buttons.size(); ++i)
    if (!is_hidden(tb.buttons[i]) && PtInRect(&tb.buttons[i].rect, p)) return static_cast<int>(i);
  return -1;
}

// Ignores -1 and other indexes outside the row, so callers may pass hot or pressed unchecked.
void invalidate_button(HWND hwnd, const Toolbar& tb, int index) {
  if (index >= 0 && static_cast<size_t>(index) < tb.buttons.size())
    InvalidateRect(hwnd, &tb.buttons[static_cast<size_t>(index)].rect, TRUE);
}

// ---- Tooltips ----

void add_tool(HWND hwnd, const Toolbar& tb, const Button& b) {
  if (!tb.tooltip || is_separator(b)) return;
  TOOLINFOA ti{};
  ti.cbSize = sizeof ti;
  ti.hwnd = hwnd;
  ti.uId = static_cast<UINT_PTR>(b.command);
  ti.rect = b.rect;
  ti.lpszText = LPSTR_TEXTCALLBACKA;
  SendMessageA(tb.tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
}

// Finds the tool by the same window and command id that add_tool used, so it must run while the
// button still holds its id.
void remove_tool(HWND hwnd, const Toolbar& tb, const Button& b) {
  if (!tb.tooltip) return;
  TOOLINFOA ti{};
  ti.cbSize = sizeof ti;
  ti.hwnd = hwnd;
  ti.uId = static_cast<UINT_PTR>(b.command);
  SendMessageA(tb.tooltip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
}

// The mouse messages the tooltip needs to see in order to show and hide its tips.
bool is_relayed_mouse_message(UINT msg) {
  switch (msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: return true;
    default: return false;
  }
}

// Passes the message on in a MSG structure, leaving time and point zero.
void relay_to_tooltip(HWND hwnd, const Toolbar& tb, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!tb.tooltip) return;
  MSG m{hwnd, msg, wParam, lParam, 0, POINT{}};
  SendMessageA(tb.tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
}

// ---- Hot item ----

// Makes `index` hot, after asking the parent; answers whether the hot item is now `index`.
bool set_hot(HWND hwnd, Toolbar& tb, int index, DWORD reason) {
  // Asking for the current hot item sends no notification and succeeds.
  if (index == tb.hot) return true;
  NMTBHOTITEM nm{};
  DWORD flags = reason;
  // HICF_ENTERING means no button was hot before and HICF_LEAVING means none will be; otherwise
  // idOld and idNew carry the command ids.
  if (tb.hot < 0) flags |= HICF_ENTERING;
  else nm.idOld = tb.buttons[static_cast<size_t>(tb.hot)].command;
  if (index < 0) flags |= HICF_LEAVING;
  else nm.idNew = tb.buttons[static_cast<size_t>(index)].command;
  nm.dwFlags = flags;
  // A nonzero answer from the parent refuses the change, and tb.hot stays as it was.
  if (notify(hwnd, tb, nm.hdr, TBN_HOTITEMCHANGE)) return false;
  // Both the old and the new hot button are repainted; invalidate_button skips -1.
  invalidate_button(hwnd, tb, tb.hot);
  tb.hot = index;
  invalidate_button(hwnd, tb, tb.hot);
  return true;
}

// Also the test for whether a button may be pressed or clicked. It rejects -1 and indexes outside
// the row.
bool can_be_hot(const Toolbar& tb, int index) {
  if (index < 0 || static_cast<size_t>(index) >= tb.buttons.size()) return false;
  const Button& b = tb.buttons[static_cast<size_t>(index)];
  return !is_separator(b) && !is_hidden(b) && is_enabled(b);
}

// ---- Painting ----

void draw_image(HDC hdc, const Toolbar& tb, const Button& b, int x, int y, bool hot) {
  if (!has_images(tb) || b.image < 0) return;
  if (!is_enabled(b)) {
    if (tb.disabled_images) ImageList_Draw(tb.disabled_images, b.image, hdc, x, y, ILD_TRANSPARENT);
    else draw_disabled_image(hdc, normal_images(tb), b.image, x, y);
    return;
  }
  // The hot list is used only for the hot button and only when that list is set.
  HIMAGELIST list = hot && tb.hot_images ? tb.hot_images : normal_images(tb);
  ImageList_Draw(list, b.image, hdc, x, y, ILD_TRANSPARENT);
}

// Draws the face first, then either the split arrow part or the small arrow of a whole drop-down
// button, and last the image and text inside the rect that draw_tool_button answers.
void paint_button(HWND hwnd, HDC hdc, const Toolbar& tb, size_t index) {
  const Button& b = tb.buttons[index];
  if (is_hidden(b)) return;
  // On a toolbar that is not flat, a separator is only a gap.
  bool flat = is_flat(hwnd);
  if (is_separator(b)) {
    if (flat) draw_tool_separator(hdc, b.rect);
    return;
  }
  // Hot looks apply only on flat toolbars and only to enabled buttons.
  bool hot = flat && static_cast<int>(index) == tb.hot && is_enabled(b);
  bool pushed = (b.state & TBSTATE_PRESSED) != 0;
  bool checked = (b.state & TBSTATE_CHECKED) != 0;
  RECT face = b.rect;
  RECT arrow = arrow_part(tb, b);
  // A split button's face ends where its arrow part begins. A 38-wide button gets a 24-wide face
  // and a 14-wide arrow.
  if (arrow.right > arrow.left) face.right = arrow.left;
  ToolButtonLook look{flat, hot, pushed, checked, !is_enabled(b)};
  RECT inside = draw_tool_button(hdc, face, look);
  if (arrow.right > arrow.left) {
    // The arrow part never shows pushed or checked, even while its button is pressed.
    ToolButtonLook arrow_look{flat, hot, false, false, !is_enabled(b)};
    RECT arrow_inside = draw_tool_button(hdc, arrow, arrow_look);
    draw_drop_arrow(hdc, arrow_inside, !is_enabled(b));
  } else if (b.style & BTNS_DROPDOWN && (b.style & BTNS_WHOLEDROPDOWN)) {
    // The small arrow takes the right 10 pixels of the inner rect, and the contents are laid out
    // in what is left.
    RECT small{inside.right - kWholeDropArrowWidth, inside.top, inside.right, inside.bottom};
    draw_drop_arrow(hdc, small, !is_enabled(b));
    inside.right = small.left;
  }
  // Pushed and checked contents shift one pixel right and down.
  if (pushed || checked) OffsetRect(&inside, 1, 1);

  bool text = shows_text(hwnd, tb, b);
  UINT format = text_format(b) | DT_SINGLELINE | DT_VCENTER | ((b.state & TBSTATE_ELLIPSES) ? DT_END_ELLIPSIS : 0);
  SIZE image = image_room(tb);
  if (is_list(hwnd)) {
    // Half the horizontal padding is kept before the image, and the image is centred vertically.
    int x = inside.left + tb.padding.cx / 2;
    draw_image(hdc, tb, b, x, inside.top + (inside.bottom - inside.top - image.cy) / 2, hot);
    if (text) {
      RECT tr{x + image.cx + (image.cx ? kListTextGap : 0), inside.top, inside.right, inside.bottom};
      draw_control_text(hdc, text_of_button(tb, b), tr, format | DT_LEFT, !is_enabled(b));
    }
  } else {
    // Half the vertical padding is kept above the image, and the image is centred across the
    // button.
    int y = inside.top + tb.padding.cy / 2;
    draw_image(hdc, tb, b, inside.left + (inside.right - inside.left - image.cx) / 2, y, hot);
    if (text) {
      RECT tr{inside.left, y + image.cy + kTextBelowGap, inside.right, inside.bottom};
      // Without DT_VCENTER the text sits straight under the image instead of being centred in the
      // rest of the button.
      draw_control_text(hdc, text_of_button(tb, b), tr, (format & ~DT_VCENTER) | DT_CENTER, !is_enabled(b));
    }
  }
}

// Draws the text transparently in COLOR_BTNTEXT and puts back the old mode and colour at the end.
// The divider is etched along the top before the buttons are drawn.
void paint_toolbar(HWND hwnd, HDC hdc, const Toolbar& tb) {
  SelectInDc font(hdc, font_of(tb));
  int old_mode = SetBkMode(hdc, TRANSPARENT);
  COLORREF old_colour = SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
  if (!(style_of(hwnd) & CCS_NODIVIDER)) {
    RECT client{};
    GetClientRect(hwnd, &client);
    draw_etched(hdc, RECT{client.left, client.top, client.right, client.top + kDividerHeight}, BF_TOP);
  }
  // Buttons paint in row order.
  for (size_t i = 0; i < tb.buttons.size(); ++i) paint_button(hwnd, hdc, tb, i);
  SetTextColor(hdc, old_colour);
  SetBkMode(hdc, old_mode);
}

// WM_PRINTCLIENT, and a WM_PAINT that carries a DC in wParam, draw into that DC without
// BeginPaint.
LRESULT on_paint(HWND hwnd, const Toolbar& tb, HDC given) {
  if (given) {
    paint_toolbar(hwnd, given, tb);
    return 0;
  }
  if (PaintScope paint(hwnd); paint) paint_toolbar(hwnd, paint.dc(), tb);
  return 0;
}

// A transparent toolbar shows what its parent paints behind it.
LRESULT on_erase(HWND hwnd, HDC hdc) {
  RECT client{};
  GetClientRect(hwnd, &client);
  HWND parent = GetParent(hwnd);
  if ((style_of(hwnd) & TBSTYLE_TRANSPARENT) && parent) {
    POINT origin{0, 0};
    // origin is the toolbar's client origin in the parent's client coordinates. Shifting the DC's
    // window origin by it lets the parent paint its own coordinates in place behind the toolbar.
    MapWindowPoints(hwnd, parent, &origin, 1);
    POINT old{};
    OffsetWindowOrgEx(hdc, origin.x, origin.y, &old);
    LRESULT done = SendMessageA(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0);
    SetWindowOrgEx(hdc, old.x, old.y, nullptr);
    // If the parent does not report that it erased, the face colour is filled as for an opaque
    // toolbar.
    if (done) return 1;
  }
  fill_sys(hdc, client, COLOR_3DFACE);
  // Returning 1 tells the caller the background is erased.
  return 1;
}

// ---- Buttons ----

Button button_from(const TBBUTTON& in) {
  Button b;
  b.image = in.iBitmap;
  b.command = in.idCommand;
  b.state = in.fsState;
  b.style = in.fsStyle;
  b.data = in.dwData;
  // iString is a pool index, or the address of a text of the button's own.
  if (IS_INTRESOURCE(in.iString) || in.iString == -1) b.string = in.iString;
  else b.text = std::string(reinterpret_cast<LPCSTR>(in.iString));
  return b;
}

LRESULT insert_buttons(HWND hwnd, Toolbar& tb, size_t at, const TBBUTTON* in, size_t count) {
  if (!in || count == 0) return FALSE;
  // An index past the end appends.
  at = std::min(at, tb.buttons.size());
  std::vector<Button> added;
  added.reserve(count);
  for (size_t i = 0; i < count; ++i) added.push_back(button_from(in[i]));
  tb.buttons.insert(tb.buttons.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
  // A hot button at or after the insertion point moves along with the buttons.
  if (tb.hot >= static_cast<int>(at)) tb.hot += static_cast<int>(count);
  // The layout runs before the tools are added so that each tool gets its button's new rect.
  relayout(hwnd, tb);
  for (size_t i = at; i < at + count; ++i) add_tool(hwnd, tb, tb.buttons[i]);
  return TRUE;
}

LRESULT on_insert_button(HWND hwnd, Toolbar& tb, WPARAM index, LPARAM lParam) {
  // An index outside the row appends, as -1 does.
  size_t at = static_cast<int>(index) < 0 ? tb.buttons.size() : static_cast<size_t>(index);
  return insert_buttons(hwnd, tb, at, reinterpret_cast<const TBBUTTON*>(lParam), 1);
}

// Answers FALSE for an index outside the row.
LRESULT on_delete_button(HWND hwnd, Toolbar& tb, WPARAM index) {
  if (!valid_index(tb, index)) return FALSE;
  // The tool is removed first, while the button still holds the command id that keys it.
  remove_tool(hwnd, tb, tb.buttons[index]);
  tb.buttons.erase(tb.buttons.begin() + static_cast<std::ptrdiff_t>(index));
  int i = static_cast<int>(index);
  // A hot or pressed index after the removed button shifts down by one; one that pointed at it is
  // cleared.
  if (tb.hot == i) tb.hot = -1;
  else if (tb.hot > i) --tb.hot;
  if (tb.pressed == i) {
    tb.pressed = -1;
    // Capture goes too, so the removed press gets no button-up.
    if (GetCapture() == hwnd) ReleaseCapture();
  } else if (tb.pressed > i) {
    --tb.pressed;
  }
  relayout(hwnd, tb);
  return TRUE;
}

// Both indexes refer to the row as it was before the move. Erasing and then inserting at to leaves
// the button at index to: moving 0 to 2 in A B C gives B C A.
LRESULT on_move_button(HWND hwnd, Toolbar& tb, WPARAM from, LPARAM to) {
  if (!valid_index(tb, from) || !valid_index(tb, static_cast<WPARAM>(to))) return FALSE;
  Button b = tb.buttons[from];
  tb.buttons.erase(tb.buttons.begin() + static_cast<std::ptrdiff_t>(from));
  tb.buttons.insert(tb.buttons.begin() + to, std::move(b));
  // The hot item is cleared rather than remapped.
  tb.hot = -1;
  relayout(hwnd, tb);
  return TRUE;
}

// A button with a text of its own reports a pointer into its string, which stays valid only until
// that text changes or the button goes.
void fill_tbbutton(const Button& b, TBBUTTON& out) {
  out = TBBUTTON{};
  out.iBitmap = b.image;
  out.idCommand = b.command;
  out.fsState = b.state;
  out.fsStyle = b.style;
  out.dwData = b.data;
  out.iString = b.text ? reinterpret_cast<INT_PTR>(b.text->c_str()) : b.string;
}

// Answers FALSE for an index outside the row or a null TBBUTTON.
LRESULT on_get_button(const Toolbar& tb, WPARAM index, LPARAM lParam) {
  auto* out = reinterpret_cast<TBBUTTON*>(lParam);
  if (!valid_index(tb, index) || !out) return FALSE;
  fill_tbbutton(tb.buttons[index], *out);
  return TRUE;
}

// ---- States ----

// After a check button latches, the other buttons of its group (the neighbours with the group
// style) let go.
void release_group(Toolbar& tb, size_t index) {
  auto in_group = [&](size_t i) { return (tb.buttons[i].style & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP; };
  // i-- > 0 tests i and then steps it back, so the loop visits index - 1 down to 0 without letting
  // an unsigned value wrap.
  for (size_t i = index; i-- > 0 && in_group(i);) tb.buttons[i].state &= static_cast<BYTE>(~TBSTATE_CHECKED);
  for (size_t i = index + 1; i < tb.buttons.size() && in_group(i); ++i)
    tb.buttons[i].state &= static_cast<BYTE>(~TBSTATE_CHECKED);
}

// Replaces the whole state byte and then keeps the toolbar consistent with it: a latched group
// member releases the rest of its group, and a button that is disabled or hidden stops being hot.
void apply_state(HWND hwnd, Toolbar& tb, int index, BYTE state) {
  Button& b = tb.buttons[static_cast<size_t>(index)];
  bool was_hidden = is_hidden(b);
  b.state = state;
  if ((state & TBSTATE_CHECKED) && (b.style & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP)
    release_group(tb, static_cast<size_t>(index));
  if (!is_enabled(b) && tb.hot == index) tb.hot = -1;
  // Only a change in hiding moves buttons, so only then is a full layout needed.
  if (was_hidden != is_hidden(b)) {
    if (is_hidden(b) && tb.hot == index) tb.hot = -1;
    relayout(hwnd, tb);
  } else {
    // A group release may change its neighbours too.
    InvalidateRect(hwnd, nullptr, TRUE);
  }
}

// Example: TB_ENABLEBUTTON with a zero low word clears TBSTATE_ENABLED, and apply_state then
// clears the hot item if it was this button. Answers FALSE for an unknown command.
LRESULT change_state_bit(HWND hwnd, Toolbar& tb, WPARAM command, BYTE bit, bool on) {
  int i = index_of_command(tb, command);
  if (i < 0) return FALSE;
  BYTE state = tb.buttons[static_cast<size_t>(i)].state;
  state = on ? static_cast<BYTE>(state | bit) : static_cast<BYTE>(state & ~bit);
  apply_state(hwnd, tb, i, state);
  return TRUE;
}

// Answers FALSE both for an unknown command and for a clear bit.
LRESULT has_state_bit(Toolbar& tb, WPARAM command, BYTE bit) {
  const Button* b = by_command(tb, command);
  return b && (b->state & bit) ? TRUE : FALSE;
}

LRESULT on_set_state(HWND hwnd, Toolbar& tb, WPARAM command, LPARAM lParam) {
  int i = index_of_command(tb, command);
  if (i < 0) return FALSE;
  // Only the low byte of lParam's low word becomes the state.
  apply_state(hwnd, tb, i, static_cast<BYTE>(LOWORD(lParam)));
  return TRUE;
}

// Answers -1 for an unknown command.
LRESULT on_get_state(Toolbar& tb, WPARAM command) {
  const Button* b = by_command(tb, command);
  return b ? b->state : -1;
}

// ---- Button information ----

Button* info_target(Toolbar& tb, WPARAM which, DWORD mask) {
  if (mask & TBIF_BYINDEX) return valid_index(tb, which) ? &tb.buttons[which] : nullptr;
  return by_command(tb, which);
}

// Fills only the fields the mask names. Answers the button's index, or -1 for a null structure or
// an unknown button.
LRESULT on_get_button_info(Toolbar& tb, WPARAM which, LPARAM lParam) {
  auto* info = reinterpret_cast<TBBUTTONINFOA*>(lParam);
  if (!info) return -1;
  Button* b = info_target(tb, which, info->dwMask);
  if (!b) return -1;
  if (info->dwMask & TBIF_COMMAND) info->idCommand = b->command;
  if (info->dwMask & TBIF_IMAGE) info->iImage = b->image;
  if (info->dwMask & TBIF_STATE) info->fsState = b->state;
  if (info->dwMask & TBIF_STYLE) info->fsStyle = b->style;
  if (info->dwMask & TBIF_LPARAM) info->lParam = b->data;
  // Reports the laid-out width, which includes any drop arrow, rather than the fixed width that
  // was set.
  if (info->dwMask & TBIF_SIZE) info->cx = static_cast<WORD>(b->rect.right - b->rect.left);
  if ((info->dwMask & TBIF_TEXT) && info->pszText && info->cchText > 0) {
    std::string_view text = text_of_button(tb, *b);
    // Copies at most cchText - 1 characters and always ends with a zero. With cchText 5, "Open
    // file" comes back as "Open".
    size_t n = std::min(text.size(), static_cast<size_t>(info->cchText - 1));
    std::memcpy(info->pszText, text.data(), n);
    info->pszText[n] = 0;
  }
  // The index comes from the pointer's offset into the button vector.
  return static_cast<LRESULT>(b - tb.buttons.data());
}

LRESULT on_set_button_info(HWND hwnd, Toolbar& tb, WPARAM which, LPARAM lParam) {
  auto* info = reinterpret_cast<const TBBUTTONINFOA*>(lParam);
  if (!info) return FALSE;
  Button* b = info_target(tb, which, info->dwMask);
  if (!b) return FALSE;
  if (info->dwMask & TBIF_COMMAND) b->command = info->idCommand;
  if (info->dwMask & TBIF_IMAGE) b->image = info->iImage;
  if (info->dwMask & TBIF_STYLE) b->style = info->fsStyle;
  if (info->dwMask & TBIF_LPARAM) b->data = info->lParam;
  if (info->dwMask & TBIF_SIZE) b->fixed_width = info->cx;
  // The button gets a text of its own, which from then on wins over its pool index. A null pszText
  // gives it an empty text.
  if (info->dwMask & TBIF_TEXT) b->text = std::string(info->pszText ? info->pszText : "");
  // State is applied after the style, so a check-group style set in the same call is seen when
  // apply_state releases the group.
  if (info->dwMask & TBIF_STATE) apply_state(hwnd, tb, static_cast<int>(b - tb.buttons.data()), info->fsState);
  relayout(hwnd, tb);
  return TRUE;
}

// With a null lParam only the length is answered; otherwise the text and a closing zero are copied
// there. Answers -1 for an unknown command.
LRESULT on_get_button_text(Toolbar& tb, WPARAM command, LPARAM lParam) {
  const Button* b = by_command(tb, command);
  if (!b) return -1;
  std::string_view text = text_of_button(tb, *b);
  if (auto* out = reinterpret_cast<char*>(lParam)) {
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = 0;
  }
  return static_cast<LRESULT>(text.size());
}

// ---- The standard images ----

constexpr UINT kSmallStandardImages = 1000;  // resource ids in the platform, STD_ order
// STD_ indexes run from 0 to STD_PRINT, so each set holds STD_PRINT + 1 images, stored as one
// bitmap resource each.
constexpr UINT kLargeStandardImages = 1100;
constexpr int kStandardImageCount = STD_PRINT + 1;

// Finds the module that holds this code from the address of a local static. The reference count is
// left unchanged, so nothing has to be freed.
HINSTANCE platform_module() {
  static const char anchor = 0;
  HMODULE module{};
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, &anchor,
                     &module);
  return module;
}

// Adds the standard images of an IDB_ set to a list. Only the two standard sets are drawn.
bool add_standard_images(HIMAGELIST list, int set) {
  UINT first;
  switch (set) {
    case IDB_STD_SMALL_COLOR: first = kSmallStandardImages; break;
    case IDB_STD_LARGE_COLOR: first = kLargeStandardImages; break;
    default: SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND); return false;
  }
  HINSTANCE module = platform_module();
  // The images are added one per resource in STD_ order. A failed load or add stops the loop and
  // leaves any images already added in the list.
  for (int i = 0; i < kStandardImageCount; ++i) {
    auto bitmap =
        static_cast<HBITMAP>(LoadImageA(module, MAKEINTRESOURCEA(first + static_cast<UINT>(i)), IMAGE_BITMAP, 0, 0, 0));
    int added = bitmap ? ImageList_Add(list, bitmap, nullptr) : -1;
    // The list keeps its own copy of the bitmap, so the loaded one is deleted whether or not it
    // was added.
    if (bitmap) DeleteObject(bitmap);
    if (added < 0) return false;
  }
  return true;
}

// ---- Strings and images ----

// wParam 0: lParam holds texts, each ended by a zero, the list by a second zero. Otherwise
// wParam is a module and lParam a string resource whose first character separates the texts.
LRESULT on_add_string(Toolbar& tb, WPARAM wParam, LPARAM lParam) {
  std::vector<std::string> added;
  if (wParam == 0) {
    auto* p = reinterpret_cast<LPCSTR>(lParam);
    if (!p) return -1;
    // An empty text ends the list, so this form cannot add an empty string to the pool.
    while (*p) {
      size_t n = std::strlen(p);
      added.emplace_back(p, n);
      p += n + 1;
    }
  } else {
    char buffer[4096];
    int n = LoadStringA(reinterpret_cast<HINSTANCE>(wParam), static_cast<UINT>(lParam), buffer, sizeof buffer);
    if (n <= 0) return -1;
    std::string_view all(buffer, static_cast<size_t>(n));
    // The first character of the resource is the separator. Both "|New|Open|" and "|New|Open" give
    // "New" and "Open": the first ends when the view empties, the second when no separator is
    // left.
    char separator = all[0];
    all.remove_prefix(1);
    while (!all.empty()) {
      size_t end = all.find(separator);
      added.emplace_back(all.substr(0, end));
      if (end == std::string_view::npos) break;
      all.remove_prefix(end + 1);
    }
  }
  // Answers -1 when nothing was added; otherwise the pool index of the first new text.
  if (added.empty()) return -1;
  auto first = static_cast<LRESULT>(tb.strings.size());
  tb.strings.insert(tb.strings.end(), added.begin(), added.end());
  return first;
}

// Made on first use at the current bitmap size with a mask, growing 16 images at a time. A later
// TB_SETBITMAPSIZE does not resize a list already made.
HIMAGELIST own_list(Toolbar& tb) {
  if (!tb.own_images) tb.own_images = ImageList_Create(tb.bitmap.cx, tb.bitmap.cy, ILC_COLOR32 | ILC_MASK, 16, 16);
  return tb.own_images;
}

// Adds a bitmap of `count` images to the toolbar's own list; answers the index of the first.
LRESULT on_add_bitmap(HWND hwnd, Toolbar& tb, WPARAM count, LPARAM lParam) {
  auto* source = reinterpret_cast<const TBADDBITMAP*>(lParam);
  if (!source || count == 0) return -1;
  // The first new image takes the next index after those already declared.
  int first = tb.bitmap_count;
  HIMAGELIST list = own_list(tb);
  if (!list) return -1;
  // HINST_COMMCTRL picks one of the platform's standard sets, with nID as the IDB_ set id.
  if (source->hInst == HINST_COMMCTRL) {
    if (!add_standard_images(list, static_cast<int>(source->nID))) return -1;
  } else {
    // With no module, nID carries a bitmap handle that stays the caller's. A bitmap loaded from a
    // module is deleted after it is added.
    HBITMAP bitmap = source->hInst ? LoadBitmapA(source->hInst, reinterpret_cast<LPCSTR>(source->nID))
                                   : reinterpret_cast<HBITMAP>(source->nID);
    // The classic bitmaps are drawn on the button face colour, which stays transparent.
    if (!bitmap || ImageList_AddMasked(list, bitmap, GetSysColor(COLOR_3DFACE)) < 0) return -1;
    if (source->hInst) DeleteObject(bitmap);
  }
  // The indexes count as many images as the caller said the bitmap holds.
  tb.bitmap_count = first + static_cast<int>(count);
  // Pads or trims the list so that its count matches the declared total. Example: adding a 3-image
  // bitmap to 5 declared images answers 5 and leaves 8, whatever width the bitmap had.
  ImageList_SetImageCount(list, static_cast<UINT>(tb.bitmap_count));
  relayout(hwnd, tb);
  return first;
}

// Loads only the platform's standard sets. The images go into the caller's list if one is set,
// else into the toolbar's own. Answers the list's total image count, or 0 on failure.
LRESULT on_load_images(HWND hwnd, Toolbar& tb, WPARAM id, LPARAM instance) {
  if (reinterpret_cast<HINSTANCE>(instance) != HINST_COMMCTRL) return 0;
  HIMAGELIST list = tb.images ? tb.images : own_list(tb);
  if (!list || !add_standard_images(list, static_cast<int>(id))) return 0;
  // Declared counts follow the own list only, since TB_ADDBITMAP adds only to that list.
  if (!tb.images) tb.bitmap_count = ImageList_GetImageCount(list);
  relayout(hwnd, tb);
  return ImageList_GetImageCount(list);
}

// Puts a caller's list in one slot and answers the list it replaces, which stays the caller's.
LRESULT swap_list(HWND hwnd, Toolbar& tb, HIMAGELIST& slot, LPARAM lParam) {
  HIMAGELIST previous = slot;
  slot = reinterpret_cast<HIMAGELIST>(lParam);
  // Comparing the slot's address tells the normal list from the hot and disabled lists; only the
  // normal list sets the image size.
  if (&slot == &tb.images && slot) {
    int cx = 0, cy = 0;
    if (ImageList_GetIconSize(slot, &cx, &cy)) tb.bitmap = SIZE{cx, cy};
  }
  relayout(hwnd, tb);
  return reinterpret_cast<LRESULT>(previous);
}

// ---- Sizes ----

LRESULT on_set_bitmap_size(HWND hwnd, Toolbar& tb, LPARAM lParam) {
  // The low word is the width and the high word the height.
  tb.bitmap = SIZE{LOWORD(lParam), HIWORD(lParam)};
  relayout(hwnd, tb);
  return TRUE;
}

LRESULT on_set_button_size(HWND hwnd, Toolbar& tb, LPARAM lParam) {
  // Both halves are 16-bit and clamped to 0x7FFF. A 0 lets that side size to its contents.
  tb.button_size = SIZE{std::min<int>(LOWORD(lParam), kMaxButtonSide), std::min<int>(HIWORD(lParam), kMaxButtonSide)};
  relayout(hwnd, tb);
  return TRUE;
}

LRESULT on_set_padding(HWND hwnd, Toolbar& tb, LPARAM lParam) {
  // Answers the old padding packed the same way as the new.
  LRESULT previous = MAKELONG(tb.padding.cx, tb.padding.cy);
  tb.padding = SIZE{LOWORD(lParam), HIWORD(lParam)};
  relayout(hwnd, tb);
  return previous;
}

LRESULT on_set_max_text_rows(HWND hwnd, Toolbar& tb, WPARAM rows) {
  tb.max_text_rows = static_cast<int>(rows);
  relayout(hwnd, tb);
  return TRUE;
}

// Replaces every extended style at once and answers the old set.
LRESULT on_set_extended_style(HWND hwnd, Toolbar& tb, LPARAM lParam) {
  DWORD previous = tb.ex_style;
  tb.ex_style = static_cast<DWORD>(lParam);
  relayout(hwnd, tb);
  return static_cast<LRESULT>(previous);
}

// Sizes the toolbar to its rows; without CCS_NORESIZE it also docks in its parent.
LRESULT on_autosize(HWND hwnd, Toolbar& tb) {
  // A layout first gives the row count the height is taken from.
  layout(hwnd, tb);
  DWORD style = style_of(hwnd);
  if (style & CCS_NORESIZE) return 0;
  HWND parent = GetParent(hwnd);
  RECT pc{};
  if (parent) GetClientRect(parent, &pc);
  int top = (style & CCS_NODIVIDER) ? 0 : kDividerHeight;
  // Example: two rows of 22-pixel buttons under the divider give 2 + 44 = 46.
  int height = top + tb.rows * tb.common.cy;
  RECT wr{};
  GetWindowRect(hwnd, &wr);
  // The toolbar's current top-left corner in the parent's client coordinates, used when it keeps
  // its place.
  POINT at{wr.left, wr.top};
  if (parent) ScreenToClient(parent, &at);
  int x = 0, y = 0;
  // CCS_BOTTOM holds both the CCS_TOP and CCS_NOMOVEY bits, so masking with it tells bottom (both
  // bits) from CCS_NOMOVEY alone. The top case keeps x and y 0.
  if (style & CCS_NOPARENTALIGN) {
    x = at.x;
    y = at.y;
  } else if ((style & CCS_BOTTOM) == CCS_BOTTOM) {
    y = pc.bottom - height;
  } else if ((style & CCS_BOTTOM) == CCS_NOMOVEY) {
    y = at.y;
  }
  // The width runs from x to the parent's right edge.
  SetWindowPos(hwnd, HWND{}, x, y, pc.right - x, height, SWP_NOZORDER | SWP_NOACTIVATE);
  // The toolbar is laid out again at its new width.
  layout(hwnd, tb);
  InvalidateRect(hwnd, nullptr, TRUE);
  return 0;
}

// Callers pass -1 for an unknown button. A hidden button answers FALSE, as it has no rect.
LRESULT on_get_rect(Toolbar& tb, int index, LPARAM lParam) {
  auto* out = reinterpret_cast<RECT*>(lParam);
  if (index < 0 || !out || is_hidden(tb.buttons[static_cast<size_t>(index)])) return FALSE;
  *out = tb.buttons[static_cast<size_t>(index)].rect;
  return TRUE;
}

LRESULT on_hit_test(const Toolbar& tb, LPARAM lParam) {
  auto* p = reinterpret_cast<const POINT*>(lParam);
  if (!p) return -1;
  int i = button_at(tb, *p);
  if (i < 0) return -1;
  // A separator answers the complement of its index, as no button stands there.
  return is_separator(tb.buttons[static_cast<size_t>(i)]) ? -1 - i : i;
}

// ---- Mouse and keyboard ----

void click(HWND hwnd, Toolbar& tb, int index, POINT at) {
  Button& b = tb.buttons[static_cast<size_t>(index)];
  if (b.style & BTNS_CHECK) {
    bool group = (b.style & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP;
    // A latched button of a group stays latched; any other check button toggles.
    BYTE state = group ? static_cast<BYTE>(b.state | TBSTATE_CHECKED) : static_cast<BYTE>(b.state ^ TBSTATE_CHECKED);
    apply_state(hwnd, tb, index, state);
  }
  int command = tb.buttons[static_cast<size_t>(index)].command;
  NMMOUSE nm{};
  nm.dwItemSpec = static_cast<DWORD_PTR>(command);
  nm.dwItemData = tb.buttons[static_cast<size_t>(index)].data;
  nm.pt = at;
  notify(hwnd, tb, nm.hdr, NM_CLICK);
  SendMessageA(notify_target(hwnd, tb), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), 0),
               reinterpret_cast<LPARAM>(hwnd));
}

// Asks the parent to drop its menu down; answers whether the press goes on as a button press.
bool drop_down(HWND hwnd, Toolbar& tb, int index) {
  Button& b = tb.buttons[static_cast<size_t>(index)];
  b.state |= TBSTATE_PRESSED;
  invalidate_button(hwnd, tb, index);
  UpdateWindow(hwnd);
  NMTOOLBARA nm{};
  nm.iItem = b.command;
  fill_tbbutton(b, nm.tbButton);
  nm.rcButton = b.rect;
  LRESULT answer = notify(hwnd, tb, nm.hdr, TBN_DROPDOWN);
  // The parent may have deleted the button while its menu was down.
  if (static_cast<size_t>(index) < tb.buttons.size() && tb.buttons[static_cast<size_t>(index)].command == nm.iItem) {
    tb.buttons[static_cast<size_t>(index)].state &= static_cast<BYTE>(~TBSTATE_PRESSED);
    invalidate_button(hwnd, tb, index);
  }
  // Only TBDDRET_TREATPRESSED lets the press go on as an ordinary button press; any other answer
  // ends it here.
  return answer == TBDDRET_TREATPRESSED;
}

// With a split arrow, only a press on the arrow part drops the menu. Without one, any press on a
// drop-down button does.
bool presses_drop_down(const Toolbar& tb, const Button& b, POINT p) {
  if (!(b.style & BTNS_DROPDOWN)) return false;
  RECT arrow = arrow_part(tb, b);
  if (arrow.right > arrow.left) return PtInRect(&arrow, p) != FALSE;
  return true;  // a whole drop-down button, or any drop-down button without split arrows
}

LRESULT on_button_down(HWND hwnd, Toolbar& tb, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  int i = button_at(tb, p);
  // Presses on empty space, separators, and hidden or disabled buttons are ignored.
  if (!can_be_hot(tb, i)) return 0;
  if (presses_drop_down(tb, tb.buttons[static_cast<size_t>(i)], p) && !drop_down(hwnd, tb, i)) return 0;
  // The button is tested again because the parent's TBN_DROPDOWN handler may have hidden or
  // disabled it.
  if (!can_be_hot(tb, i)) return 0;
  tb.pressed = i;
  tb.pressed_inside = true;
  tb.buttons[static_cast<size_t>(i)].state |= TBSTATE_PRESSED;
  invalidate_button(hwnd, tb, i);
  // Capture lets the button-up, and moves off the button, reach the toolbar.
  SetCapture(hwnd);
  return 0;
}

// pressed is cleared before ReleaseCapture. Releasing capture sends WM_CAPTURECHANGED, whose
// handler calls end_press only while pressed is set, so the press ends only once.
void end_press(HWND hwnd, Toolbar& tb) {
  if (tb.pressed < 0) return;
  int i = tb.pressed;
  tb.pressed = -1;
  tb.buttons[static_cast<size_t>(i)].state &= static_cast<BYTE>(~TBSTATE_PRESSED);
  invalidate_button(hwnd, tb, i);
  if (GetCapture() == hwnd) ReleaseCapture();
}

// A click needs the release over the same button, still enabled and visible. A release with no
// press in progress sends NM_CLICK with item -1; a press dragged off its button ends without a
// click.
LRESULT on_button_up(HWND hwnd, Toolbar& tb, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  int i = tb.pressed;
  bool inside = i >= 0 && button_at(tb, p) == i;
  end_press(hwnd, tb);
  if (inside && can_be_hot(tb, i)) {
    click(hwnd, tb, i, p);
  } else if (i < 0) {
    NMMOUSE nm{};
    nm.dwItemSpec = static_cast<DWORD_PTR>(-1);
    nm.pt = p;
    notify(hwnd, tb, nm.hdr, NM_CLICK);
  }
  return 0;
}

// Reports the command id of whatever button lies under the mouse, separators and disabled buttons
// included, or -1 when there is none.
LRESULT on_right_button_up(HWND hwnd, Toolbar& tb, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  int i = button_at(tb, p);
  NMMOUSE nm{};
  nm.dwItemSpec =
      i < 0 ? static_cast<DWORD_PTR>(-1) : static_cast<DWORD_PTR>(tb.buttons[static_cast<size_t>(i)].command);
  nm.pt = p;
  notify(hwnd, tb, nm.hdr, NM_RCLICK);
  return 0;
}

LRESULT on_mouse_move(HWND hwnd, Toolbar& tb, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  int i = button_at(tb, p);
  if (tb.pressed >= 0) {
    // The pressed button shows pushed only while the mouse is over it.
    bool inside = i == tb.pressed;
    if (inside != tb.pressed_inside) {
      tb.pressed_inside = inside;
      Button& b = tb.buttons[static_cast<size_t>(tb.pressed)];
      b.state = inside ? static_cast<BYTE>(b.state | TBSTATE_PRESSED) : static_cast<BYTE>(b.state & ~TBSTATE_PRESSED);
      invalidate_button(hwnd, tb, tb.pressed);
    }
    return 0;
  }
  // Hot tracking works only on flat toolbars and pauses while any window holds capture.
  if (!is_flat(hwnd) || GetCapture()) return 0;
  // A point over a button that cannot be hot clears the hot item.
  set_hot(hwnd, tb, can_be_hot(tb, i) ? i : -1, HICF_MOUSE);
  if (!tb.tracking_leave) {
    // TME_LEAVE asks for a WM_MOUSELEAVE, which clears the hot item when the mouse leaves.
    TRACKMOUSEEVENT request{sizeof(TRACKMOUSEEVENT), TME_LEAVE, hwnd, 0};
    tb.tracking_leave = TrackMouseEvent(&request) != FALSE;
  }
  return 0;
}

LRESULT on_mouse_leave(HWND hwnd, Toolbar& tb) {
  tb.tracking_leave = false;
  // Nothing changes while a press is in progress or the toolbar holds capture.
  if (tb.pressed < 0 && GetCapture() != hwnd) set_hot(hwnd, tb, -1, HICF_MOUSE);
  return 0;
}

// The next button that may be hot from `from` in direction `step`, wrapping round; -1 for none.
int next_hot(const Toolbar& tb, int from, int step) {
  int n = static_cast<int>(tb.buttons.size());
  // Without a hot button the search starts just outside the row, so it finds the first or last.
  int start = from >= 0 ? from : (step > 0 ? n - 1 : 0);
  // With no buttons the loop never runs and -1 is answered. At k = n the search comes back to from
  // itself, so a lone hot-capable button finds itself.
  for (int k = 1; k <= n; ++k) {
    // The double modulo keeps negative steps in range: with n 5, start 0 and step -1, ((0 - 1) % 5
    // + 5) % 5 = 4.
    int i = ((start + step * k) % n + n) % n;
    if (can_be_hot(tb, i)) return i;
  }
  return -1;
}

LRESULT on_key_down(HWND hwnd, Toolbar& tb, WPARAM key) {
  switch (key) {
    case VK_LEFT:
    case VK_UP: set_hot(hwnd, tb, next_hot(tb, tb.hot, -1), HICF_ARROWKEYS); return 0;
    case VK_RIGHT:
    case VK_DOWN: set_hot(hwnd, tb, next_hot(tb, tb.hot, 1), HICF_ARROWKEYS); return 0;
    case VK_RETURN:
    case VK_SPACE:
      if (can_be_hot(tb, tb.hot)) {
        const RECT& r = tb.buttons[static_cast<size_t>(tb.hot)].rect;
        // A key click reports the button's top-left corner as its point.
        click(hwnd, tb, tb.hot, POINT{r.left, r.top});
      }
      return 0;
    case VK_ESCAPE: set_hot(hwnd, tb, -1, HICF_OTHER); return 0;
  }
  // Any other key goes to the default handling.
  return DefWindowProcA(hwnd, WM_KEYDOWN, key, 0);
}

// ---- Life ----

LRESULT on_create(HWND hwnd, Toolbar& tb, LPARAM lParam) {
  auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
  // The creating parent is the first notify target.
  tb.parent = cs ? cs->hwndParent : GetParent(hwnd);
  if (style_of(hwnd) & TBSTYLE_TOOLTIPS) {
    // The tooltip is owned by the toolbar and destroyed in on_destroy. TTS_ALWAYSTIP shows tips
    // even while the window is inactive.
    tb.tooltip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, hwnd,
                                 HMENU{}, HINSTANCE{}, nullptr);
  }
  // The first layout gives the buttons and tools rects before anything is painted.
  layout(hwnd, tb);
  return 0;
}

// Only the toolbar's own list is destroyed; lists set by the caller stay the caller's.
void on_destroy(Toolbar& tb) {
  if (tb.tooltip) DestroyWindow(tb.tooltip);
  tb.tooltip = HWND{};
  if (tb.own_images) ImageList_Destroy(tb.own_images);
  tb.own_images = HIMAGELIST{};
}

// A tooltip asks its tools' texts from the window that owns them, here the toolbar; the
// toolbar's parent answers, and tells the toolbar's own tooltip from others by the sender.
LRESULT on_notify(HWND hwnd, Toolbar& tb, WPARAM wParam, LPARAM lParam) {
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  // TTN codes count down from TTN_FIRST to TTN_LAST, so a code between them comes from a tooltip.
  bool from_tooltip = hdr && hdr->code <= TTN_FIRST && hdr->code >= TTN_LAST;
  // wParam and lParam pass through unchanged, so the parent sees the tooltip as hwndFrom. Any
  // other notification sent to the toolbar is answered with 0.
  return from_tooltip ? SendMessageA(notify_target(hwnd, tb), WM_NOTIFY, wParam, lParam) : 0;
}

LRESULT on_set_style(HWND hwnd, Toolbar& tb, LPARAM lParam) {
  // The style is replaced whole, and the toolbar is laid out again at once.
  SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(lParam));
  relayout(hwnd, tb);
  return 0;
}

// Makes the Toolbar on WM_NCCREATE and holds it for the rest of the call. Before that, or after
// WM_NCDESTROY erases it, each message goes straight to DefWindowProc.
LRESULT CALLBACK toolbar_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) states().create(hwnd);
  auto held = states().hold(hwnd);
  Toolbar* tb = held.get();
  if (!tb) return DefWindowProcA(hwnd, msg, wParam, lParam);
  // The tooltip sees the mouse before the toolbar acts on it.
  if (is_relayed_mouse_message(msg)) relay_to_tooltip(hwnd, *tb, msg, wParam, lParam);
  switch (msg) {
    case WM_CREATE: return on_create(hwnd, *tb, lParam);
    case TB_ENABLEBUTTON: return change_state_bit(hwnd, *tb, wParam, TBSTATE_ENABLED, LOWORD(lParam) != 0);
    case TB_CHECKBUTTON: return change_state_bit(hwnd, *tb, wParam, TBSTATE_CHECKED, LOWORD(lParam) != 0);
    case TB_PRESSBUTTON: return change_state_bit(hwnd, *tb, wParam, TBSTATE_PRESSED, LOWORD(lParam) != 0);
    case TB_HIDEBUTTON: return change_state_bit(hwnd, *tb, wParam, TBSTATE_HIDDEN, LOWORD(lParam) != 0);
    case TB_INDETERMINATE: return change_state_bit(hwnd, *tb, wParam, TBSTATE_INDETERMINATE, LOWORD(lParam) != 0);
    case TB_MARKBUTTON: return change_state_bit(hwnd, *tb, wParam, TBSTATE_MARKED, LOWORD(lParam) != 0);
    case TB_ISBUTTONENABLED: return has_state_bit(*tb, wParam, TBSTATE_ENABLED);
    case TB_ISBUTTONCHECKED: return has_state_bit(*tb, wParam, TBSTATE_CHECKED);
    case TB_ISBUTTONPRESSED: return has_state_bit(*tb, wParam, TBSTATE_PRESSED);
    case TB_ISBUTTONHIDDEN: return has_state_bit(*tb, wParam, TBSTATE_HIDDEN);
    case TB_ISBUTTONINDETERMINATE: return has_state_bit(*tb, wParam, TBSTATE_INDETERMINATE);
    case TB_ISBUTTONHIGHLIGHTED: return has_state_bit(*tb, wParam, TBSTATE_MARKED);
    case TB_SETSTATE: return on_set_state(hwnd, *tb, wParam, lParam);
    case TB_GETSTATE: return on_get_state(*tb, wParam);
    case TB_ADDBITMAP: return on_add_bitmap(hwnd, *tb, wParam, lParam);
    case TB_ADDBUTTONSA:
      // wParam is the number of TBBUTTONs at lParam.
      return insert_buttons(hwnd, *tb, tb->buttons.size(), reinterpret_cast<const TBBUTTON*>(lParam), wParam);
    case TB_INSERTBUTTONA: return on_insert_button(hwnd, *tb, wParam, lParam);
    case TB_DELETEBUTTON: return on_delete_button(hwnd, *tb, wParam);
    case TB_MOVEBUTTON: return on_move_button(hwnd, *tb, wParam, lParam);
    case TB_GETBUTTON: return on_get_button(*tb, wParam, lParam);
    case TB_BUTTONCOUNT: return static_cast<LRESULT>(tb->buttons.size());
    case TB_COMMANDTOINDEX: return index_of_command(*tb, wParam);
    case TB_ADDSTRINGA: return on_add_string(*tb, wParam, lParam);
    // An index outside the row becomes -1, which on_get_rect refuses.
    case TB_GETITEMRECT: return on_get_rect(*tb, valid_index(*tb, wParam) ? static_cast<int>(wParam) : -1, lParam);
    case TB_GETRECT: return on_get_rect(*tb, index_of_command(*tb, wParam), lParam);
    // Only one TBBUTTON layout is known, so the declared size is ignored.
    case TB_BUTTONSTRUCTSIZE: return 0;
    case TB_SETBUTTONSIZE: return on_set_button_size(hwnd, *tb, lParam);
    // Answers the sizes from the last layout, packed as width low and height high.
    case TB_GETBUTTONSIZE: return MAKELONG(tb->common.cx, tb->common.cy);
    case TB_SETBITMAPSIZE: return on_set_bitmap_size(hwnd, *tb, lParam);
    case TB_AUTOSIZE: return on_autosize(hwnd, *tb);
    case TB_GETTOOLTIPS: return reinterpret_cast<LRESULT>(tb->tooltip);
    case TB_SETTOOLTIPS: tb->tooltip = reinterpret_cast<HWND>(wParam); return 0;
    case TB_SETPARENT: {
      HWND previous = tb->parent;
      tb->parent = reinterpret_cast<HWND>(wParam);
      return reinterpret_cast<LRESULT>(previous);
    }
    case TB_GETROWS: return tb->rows;
    case TB_SETCMDID:
      if (!valid_index(*tb, wParam)) return FALSE;
      tb->buttons[wParam].command = static_cast<int>(lParam);
      return TRUE;
    case TB_CHANGEBITMAP:
      if (Button* b = by_command(*tb, wParam)) {
        // Only the low word of lParam becomes the image index, and only that button repaints.
        b->image = static_cast<int>(LOWORD(lParam));
        InvalidateRect(hwnd, &b->rect, TRUE);
        return TRUE;
      }
      return FALSE;
    case TB_GETBITMAP: {
      const Button* b = by_command(*tb, wParam);
      // Answers 0 for an unknown command.
      return b ? b->image : 0;
    }
    case TB_GETBUTTONTEXTA: return on_get_button_text(*tb, wParam, lParam);
    case TB_SETINDENT:
      tb->indent = static_cast<int>(wParam);
      relayout(hwnd, *tb);
      return TRUE;
    case TB_SETIMAGELIST: return swap_list(hwnd, *tb, tb->images, lParam);
    case TB_GETIMAGELIST: return reinterpret_cast<LRESULT>(tb->images);
    case TB_SETHOTIMAGELIST: return swap_list(hwnd, *tb, tb->hot_images, lParam);
    case TB_GETHOTIMAGELIST: return reinterpret_cast<LRESULT>(tb->hot_images);
    case TB_SETDISABLEDIMAGELIST: return swap_list(hwnd, *tb, tb->disabled_images, lParam);
    case TB_GETDISABLEDIMAGELIST: return reinterpret_cast<LRESULT>(tb->disabled_images);
    case TB_LOADIMAGES: return on_load_images(hwnd, *tb, wParam, lParam);
    case TB_SETSTYLE: return on_set_style(hwnd, *tb, lParam);
    case TB_GETSTYLE: return static_cast<LRESULT>(style_of(hwnd));
    case TB_SETMAXTEXTROWS: return on_set_max_text_rows(hwnd, *tb, wParam);
    case TB_GETTEXTROWS: return tb->max_text_rows;
    case TB_GETBUTTONINFOA: return on_get_button_info(*tb, wParam, lParam);
    case TB_SETBUTTONINFOA: return on_set_button_info(hwnd, *tb, wParam, lParam);
    case TB_HITTEST: return on_hit_test(*tb, lParam);
    case TB_GETHOTITEM: return tb->hot;
    case TB_SETHOTITEM: {
      int previous = tb->hot;
      // Only a flat toolbar has a hot item.
      if (is_flat(hwnd))
        set_hot(hwnd, *tb, can_be_hot(*tb, static_cast<int>(wParam)) ? static_cast<int>(wParam) : -1, HICF_OTHER);
      // Answers the item that was hot before the call, whether or not the parent allowed the
      // change.
      return previous;
    }
    case TB_GETMAXSIZE: {
      auto* out = reinterpret_cast<SIZE*>(lParam);
      if (!out) return FALSE;
      *out = total_size(*tb);
      return TRUE;
    }
    case TB_SETEXTENDEDSTYLE: return on_set_extended_style(hwnd, *tb, lParam);
    case TB_GETEXTENDEDSTYLE: return static_cast<LRESULT>(tb->ex_style);
    case TB_GETPADDING: return MAKELONG(tb->padding.cx, tb->padding.cy);
    case TB_SETPADDING: return on_set_padding(hwnd, *tb, lParam);
    case WM_SETFONT:
      tb->font = reinterpret_cast<HFONT>(wParam);
      // The layout always runs; the repaint happens only when the low word of lParam asks for it.
      layout(hwnd, *tb);
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(tb->font);
    // A new size may change where wrapable rows break.
    case WM_SIZE: relayout(hwnd, *tb); return 0;
    case WM_STYLECHANGED: relayout(hwnd, *tb); return 0;
    case WM_MOUSEMOVE: return on_mouse_move(hwnd, *tb, lParam);
    case WM_MOUSELEAVE: return on_mouse_leave(hwnd, *tb);
    case WM_LBUTTONDOWN:
    // A double click counts as one more press.
    case WM_LBUTTONDBLCLK: return on_button_down(hwnd, *tb, lParam);
    case WM_LBUTTONUP: return on_button_up(hwnd, *tb, lParam);
    // The right press is swallowed; only the release reports NM_RCLICK.
    case WM_RBUTTONDOWN: return 0;
    case WM_RBUTTONUP: return on_right_button_up(hwnd, *tb, lParam);
    case WM_CAPTURECHANGED:
      // lParam is the window gaining capture. When another window takes it, the press ends without
      // a click.
      if (tb->pressed >= 0 && reinterpret_cast<HWND>(lParam) != hwnd) end_press(hwnd, *tb);
      return 0;
    case WM_KEYDOWN: return on_key_down(hwnd, *tb, wParam);
    case WM_NOTIFY: return on_notify(hwnd, *tb, wParam, lParam);
    case WM_ERASEBKGND: return on_erase(hwnd, reinterpret_cast<HDC>(wParam));
    case WM_PAINT:
    case WM_PRINTCLIENT: return on_paint(hwnd, *tb, reinterpret_cast<HDC>(wParam));
    // Falls through to DefWindowProc after the toolbar's own cleanup.
    case WM_DESTROY: on_destroy(*tb); break;
    // The state is erased last, after every other message to this window.
    case WM_NCDESTROY: states().erase(hwnd); break;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// CS_DBLCLKS makes a fast second press arrive as WM_LBUTTONDBLCLK, which is handled as a press.
// CS_HREDRAW and CS_VREDRAW repaint the whole toolbar on resize.
const SystemClassEntry kToolbarClass{
    SystemClass{TOOLBARCLASSNAMEA, toolbar_proc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, 0, IDC_ARROW, -1}};

}  // namespace
}  // namespace platform::controls
