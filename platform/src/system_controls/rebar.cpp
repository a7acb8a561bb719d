// "ReBarWindow32": bands in rows, each a child window behind a header (a gripper and a
// caption). A band with RBBS_BREAK starts a new row; the bands of a row share its length, each
// at least its header and its child's minimum length, the last one taking what is left, and a
// band cut short of its ideal length shows a chevron. Rows are as thick as their thickest child
// (all alike without RBS_VARHEIGHT). A vertical rebar (CCS_VERT) lays the same out down the
// window: the layout works in a length along the bar and a thickness across it.
//
// The rebar makes each band's child its own child and places it, telling the parent first
// (RBN_CHILDSIZE, which may change the rectangle). The user drags a band by its header: along
// the row it moves the band's start, across the rows it moves the band to the next or previous
// row. A click (or a double click, with RBS_DBLCLKTOGGLE) on a header maximises or minimises the
// band. The parent hears RBN_HEIGHTCHANGE whenever the bar's thickness changes.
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

// Every layout length below is in pixels, measured along the bar for header pieces and borders
// between bands, and across it for child edges and borders between rows.
constexpr int kBandMargin = 2;   // before every band's header
constexpr int kGripperRoom = 7;  // the gripper and the room after it
constexpr int kTextGap = 4;      // after a caption
constexpr int kChildEdge = 2;    // above and below a child with RBBS_CHILDEDGE
constexpr int kBorder = 2;       // an etched border between bands and rows (RBS_BANDBORDERS)
constexpr int kChevronWidth = 14;
constexpr int kDragRowSlack = 4;  // how far past a row's edge a drag must go to change rows
// on_insert_band refuses a new band once the list holds this many, hidden bands included.
constexpr int kMaxBands = 1024;

// One band: what the caller set through REBARBANDINFOA, copied field by field by apply_info under
// the record's mask, plus what the last layout worked out for it.
struct Band {
  UINT style = 0;
  COLORREF fore = CLR_DEFAULT, back = CLR_DEFAULT;
  std::string text;
  int image = -1;
  // adopt_child makes this window a child of the rebar and shows or hides it with the band.
  HWND child{};
  UINT cx_min_child = 0, cy_min_child = 0;
  UINT cx = 0;  // the length the band asks for
  HBITMAP background{};
  UINT id = 0;
  // Only full-size records carry these three, so a short record leaves them as they were.
  UINT cy_child = 0, cy_max_child = 0, cy_integral = 0;
  UINT cx_ideal = 0;
  LPARAM data = 0;
  int header = -1;  // RBBIM_HEADERSIZE; -1 for "as its gripper and caption need"
  // From the last layout, in client coordinates.
  RECT rect{};
  RECT child_rect{};
  RECT chevron{};
  // The band's index in rows_of and row_thickness from the last layout; it is meaningful only
  // while the band is visible.
  int row = 0;
};

// A header drag: on_button_down starts it, on_mouse_move applies it, and on_button_up or a lost
// capture ends it.
struct Drag {
  bool active = false;
  int band = -1;
  POINT start{};
  // Moves are measured from the drag's start, so the band before gets previous_length plus the
  // whole offset each time, not an offset added on top of the last one.
  int previous_length = 0;  // the length of the band before it in its row, at the start
  // Set once a move changed the layout; on release it picks between toggling the band (a plain
  // click) and sending RBN_LAYOUTCHANGED.
  bool moved = false;
};

// Per-window state, found again through states() for every message.
struct Rebar {
  std::vector<Band> bands;
  // Where notifications and forwarded messages go; it is set on WM_CREATE and by RB_SETPARENT, and
  // GetParent is used while it is null.
  HWND parent{};
  HIMAGELIST images{};
  HWND tooltip{};
  COLORREF back = CLR_DEFAULT, fore = CLR_DEFAULT;
  HFONT font{};
  // It starts at 0, so the first layout that gives the rows any thickness sends RBN_HEIGHTCHANGE.
  int bar_height = 0;  // the last thickness told to the parent
  std::vector<int> row_thickness;
  // layout sends RBN_CHILDSIZE and moves windows, so a message arriving back while it runs would
  // otherwise start a nested layout over the same vectors.
  bool laying_out = false;
  Drag drag;
};

// One registry serves every rebar window and maps each HWND to its Rebar.
ControlStates<Rebar>& states() { return control_states<Rebar>(); }

bool is_vertical(HWND hwnd) { return (style_of(hwnd) & CCS_VERT) != 0; }
bool is_hidden(const Band& b) { return (b.style & RBBS_HIDDEN) != 0; }
// WPARAM is unsigned, so an index of -1 arrives as a huge value and fails here.
bool valid_index(const Rebar& rb, WPARAM i) { return i < rb.bands.size(); }

HWND notify_target(HWND hwnd, const Rebar& rb) { return rb.parent ? rb.parent : GetParent(hwnd); }

// Fills the header and sends it synchronously, then returns the parent's answer; for RBN_BEGINDRAG
// a nonzero answer refuses the drag.
LRESULT notify(HWND hwnd, const Rebar& rb, NMHDR& hdr, UINT code) {
  hdr.hwndFrom = hwnd;
  hdr.idFrom = static_cast<UINT_PTR>(GetWindowLongPtrA(hwnd, GWLP_ID));
  hdr.code = code;
  return SendMessageA(notify_target(hwnd, rb), WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
}

HFONT font_of(const Rebar& rb) { return control_font(rb.font); }

// A rectangle given along the bar (l) and across it (t), in client coordinates.
RECT oriented(bool vertical, int l0, int t0, int l1, int t1) {
  // For a vertical bar the length becomes y and the thickness becomes x. For example,
  // oriented(true, 10, 0, 50, 24) gives left 0, top 10, right 24, bottom 50.
  return vertical ? RECT{t0, l0, t1, l1} : RECT{l0, t0, l1, t1};
}

int length_of(bool vertical, const RECT& r) { return vertical ? r.bottom - r.top : r.right - r.left; }
int start_of(bool vertical, const RECT& r) { return vertical ? r.top : r.left; }
int across_of(bool vertical, POINT p) { return vertical ? p.x : p.y; }
int along_of(bool vertical, POINT p) { return vertical ? p.y : p.x; }

// ---- Layout ----

bool shows_gripper(const Rebar& rb, const Band& b) {
  if (b.style & RBBS_NOGRIPPER) return false;
  if (b.style & RBBS_GRIPPERALWAYS) return true;
  if (b.style & RBBS_FIXEDSIZE) return false;
  int visible = 0;
  for (const Band& other : rb.bands) visible += !is_hidden(other);
  return visible > 1;
}

// The result includes the gap after the caption. For example, a caption that measures 22 wide
// gives 26. If no DC can be had, the size stays zero and only the gap is returned.
int text_length(HWND hwnd, const Rebar& rb, const Band& b) {
  if (b.text.empty() || (b.style & RBBS_HIDETITLE)) return 0;
  FontDc dc(hwnd, font_of(rb));
  SIZE s{};
  if (dc) GetTextExtentPoint32A(dc.get(), b.text.c_str(), static_cast<int>(b.text.size()), &s);
  return static_cast<int>(s.cx) + kTextGap;
}

// An explicit RBBIM_HEADERSIZE wins. Otherwise the margin, the gripper room and the caption are
// added: with a gripper and a 26-pixel caption that is 2 + 7 + 26 = 35.
int header_length(HWND hwnd, const Rebar& rb, const Band& b) {
  if (b.header >= 0) return b.header;
  return kBandMargin + (shows_gripper(rb, b) ? kGripperRoom : 0) + text_length(hwnd, rb, b);
}

// Worked example: a 35-pixel header with cxMinChild 100 gives 135, the least length share_row will
// cut the band down to.
int min_length(HWND hwnd, const Rebar& rb, const Band& b) {
  return header_length(hwnd, rb, b) + static_cast<int>(b.cx_min_child);
}

// How thick the band's row must be for it.
int band_thickness(HWND hwnd, const Rebar& rb, const Band& b) {
  int child = static_cast<int>(b.cy_min_child);
  if ((b.style & RBBS_VARIABLEHEIGHT) && b.cy_child > b.cy_min_child) {
    child = static_cast<int>(b.cy_child);
    // A cy_max_child of 0 leaves cy_child uncapped; otherwise cy_child 30 with a cap of 25 gives
    // 25.
    if (b.cy_max_child && child > static_cast<int>(b.cy_max_child)) child = static_cast<int>(b.cy_max_child);
  }
  if (b.style & RBBS_CHILDEDGE) child += 2 * kChildEdge;
  int text = 0;
  if (!b.text.empty() && !(b.style & RBBS_HIDETITLE))
    if (FontDc dc(hwnd, font_of(rb)); dc) text = dc.text_height() + 2 * kChildEdge;
  return std::max(child, text);
}

// The rows: the indexes of the visible bands of each, in order.
std::vector<std::vector<size_t>> rows_of(const Rebar& rb) {
  std::vector<std::vector<size_t>> rows;
  for (size_t i = 0; i < rb.bands.size(); ++i) {
    const Band& b = rb.bands[i];
    if (is_hidden(b)) continue;
    if (rows.empty() || (b.style & RBBS_BREAK)) rows.emplace_back();
    rows.back().push_back(i);
  }
  return rows;
}

// Shares a row's length: each band its asked length (at least its minimum), the last band the
// rest; when the row is too short, bands give up length from the last one back.
std::vector<int> share_row(HWND hwnd, const Rebar& rb, const std::vector<size_t>& row, int length) {
  std::vector<int> lengths(row.size()), minimum(row.size());
  int total = 0;
  for (size_t k = 0; k < row.size(); ++k) {
    const Band& b = rb.bands[row[k]];
    minimum[k] = min_length(hwnd, rb, b);
    // The last band starts from its minimum and ignores its own cx, because it takes whatever
    // length is left.
    lengths[k] = k + 1 == row.size() ? minimum[k] : std::max(static_cast<int>(b.cx), minimum[k]);
    total += lengths[k];
  }
  // Borders between bands count against the row's length; rows_of never yields an empty row, so
  // row.size() - 1 cannot wrap.
  total += static_cast<int>(row.size() - 1) * ((style_of(hwnd) & RBS_BANDBORDERS) ? kBorder : 0);
  if (total < length) {
    lengths.back() += length - total;
  } else {
    int excess = total - length;
    // Counts k down from the last band to the first, stopping early once no excess remains.
    for (size_t k = row.size(); k-- > 0 && excess > 0;) {
      int give = std::min(excess, lengths[k] - minimum[k]);
      lengths[k] -= give;
      excess -= give;
    }
  }
  return lengths;
}

// The parent may rewrite rcChild in RBN_CHILDSIZE; the rewritten rectangle is stored as the band's
// child_rect and used to move the child, with negative sizes clamped to 0.
void place_child(HWND hwnd, const Rebar& rb, Band& b, size_t index) {
  if (!b.child || !IsWindow(b.child)) return;
  NMREBARCHILDSIZE nm{};
  nm.uBand = static_cast<UINT>(index);
  nm.wID = b.id;
  nm.rcChild = b.child_rect;
  nm.rcBand = b.rect;
  notify(hwnd, rb, nm.hdr, RBN_CHILDSIZE);
  b.child_rect = nm.rcChild;
  RECT r = b.child_rect;
  SetWindowPos(b.child, HWND{}, r.left, r.top, std::max<LONG>(r.right - r.left, 0), std::max<LONG>(r.bottom - r.top, 0),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// Example: two rows of 24 with RBS_BANDBORDERS give 24 + 2 + 24 = 50; with no visible bands there
// are no rows and the result is 0.
int bar_thickness(HWND hwnd, const Rebar& rb) {
  int total = 0;
  for (size_t r = 0; r < rb.row_thickness.size(); ++r)
    total += rb.row_thickness[r] + (r > 0 && (style_of(hwnd) & RBS_BANDBORDERS) ? kBorder : 0);
  return total;
}

void fit_window(HWND hwnd, const Rebar& rb);

// The steps run in order: row thicknesses, then band, chevron and child rectangles, then the
// children are moved, then the window is fitted to its parent, and last comes the height
// notification.
void layout(HWND hwnd, Rebar& rb) {
  if (rb.laying_out) return;
  rb.laying_out = true;
  bool vertical = is_vertical(hwnd);
  bool borders = (style_of(hwnd) & RBS_BANDBORDERS) != 0;
  RECT client{};
  GetClientRect(hwnd, &client);
  int length = length_of(vertical, client);
  auto rows = rows_of(rb);
  rb.row_thickness.assign(rows.size(), 0);
  int thickest = 0;
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t i : rows[r]) rb.row_thickness[r] = std::max(rb.row_thickness[r], band_thickness(hwnd, rb, rb.bands[i]));
    thickest = std::max(thickest, rb.row_thickness[r]);
  }
  // Without RBS_VARHEIGHT every row takes the thickest row's thickness.
  if (!(style_of(hwnd) & RBS_VARHEIGHT)) std::fill(rb.row_thickness.begin(), rb.row_thickness.end(), thickest);
  // Hidden bands get empty rectangles, so RB_GETRECT reports nothing for them.
  for (Band& b : rb.bands)
    if (is_hidden(b)) b.rect = b.child_rect = b.chevron = RECT{};

  int across = 0;
  for (size_t r = 0; r < rows.size(); ++r) {
    if (r > 0 && borders) across += kBorder;
    int thickness = rb.row_thickness[r];
    std::vector<int> lengths = share_row(hwnd, rb, rows[r], length);
    int along = 0;
    for (size_t k = 0; k < rows[r].size(); ++k) {
      if (k > 0 && borders) along += kBorder;
      Band& b = rb.bands[rows[r][k]];
      b.row = static_cast<int>(r);
      b.rect = oriented(vertical, along, across, along + lengths[k], across + thickness);
      // The child's area begins right after the band's header.
      int content = along + header_length(hwnd, rb, b);
      int end = along + lengths[k];
      b.chevron = RECT{};
      // A chevron shows when the room after the header is less than the ideal length. Example: a
      // band 100 long with a 35 header has 65 of room; with cxIdeal 80 the chevron takes 86 to 100
      // and the child now ends at 86.
      if ((b.style & RBBS_USECHEVRON) && b.cx_ideal > 0 && end - content < static_cast<int>(b.cx_ideal)) {
        b.chevron = oriented(vertical, end - kChevronWidth, across, end, across + thickness);
        end -= kChevronWidth;
      }
      // A child is as thick as cy_min_child, or with RBBS_VARIABLEHEIGHT it fills the row less its
      // edges. It is then centred in the row: a 20-thick child in a 30-thick row starts 5 in.
      int child_thickness = static_cast<int>(b.cy_min_child);
      if (b.style & RBBS_VARIABLEHEIGHT)
        child_thickness = thickness - ((b.style & RBBS_CHILDEDGE) ? 2 * kChildEdge : 0);
      int top = across + (thickness - child_thickness) / 2;
      if (b.style & RBBS_TOPALIGN) top = across + ((b.style & RBBS_CHILDEDGE) ? kChildEdge : 0);
      // max(content, end) keeps the child's rectangle from turning inside out when the chevron
      // cuts back into the header.
      b.child_rect = oriented(vertical, content, top, std::max(content, end), top + child_thickness);
      along += lengths[k];
    }
    across += thickness;
  }
  // Children are moved only after every rectangle is final, so each RBN_CHILDSIZE carries the
  // finished band rectangle.
  for (size_t i = 0; i < rb.bands.size(); ++i)
    if (!is_hidden(rb.bands[i])) place_child(hwnd, rb, rb.bands[i], i);
  // The guard is cleared before fit_window, so the WM_SIZE its SetWindowPos may bring lays the
  // bands out again for the new client size.
  rb.laying_out = false;
  fit_window(hwnd, rb);
  // Comparing with the value last told means RBN_HEIGHTCHANGE goes out only when the total
  // thickness really changed.
  int thickness = bar_thickness(hwnd, rb);
  if (thickness != rb.bar_height) {
    rb.bar_height = thickness;
    NMHDR nm{};
    notify(hwnd, rb, nm, RBN_HEIGHTCHANGE);
  }
}

// Without CCS_NORESIZE the rebar sizes itself to its rows along its parent's edge.
void fit_window(HWND hwnd, const Rebar& rb) {
  DWORD style = style_of(hwnd);
  if (style & CCS_NORESIZE) return;
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  RECT pc{}, wr{}, cr{};
  GetClientRect(parent, &pc);
  GetWindowRect(hwnd, &wr);
  GetClientRect(hwnd, &cr);
  // The frame's share of the thickness is the window's size across minus the client's.
  int frame_across = is_vertical(hwnd) ? (wr.right - wr.left) - cr.right : (wr.bottom - wr.top) - cr.bottom;
  int thickness = bar_thickness(hwnd, rb) + frame_across;
  // CCS_BOTTOM shares a bit with CCS_TOP and CCS_NOMOVEY, so only the full pattern counts as
  // bottom.
  bool bottom = (style & CCS_BOTTOM) == CCS_BOTTOM;
  RECT want = is_vertical(hwnd) ? RECT{bottom ? pc.right - thickness : 0, 0, bottom ? pc.right : thickness, pc.bottom}
                                : RECT{0, bottom ? pc.bottom - thickness : 0, pc.right, bottom ? pc.bottom : thickness};
  POINT at{wr.left, wr.top};
  ScreenToClient(parent, &at);
  // Leaving an already placed window alone avoids a move and the WM_SIZE and layout it would set
  // off.
  if (at.x == want.left && at.y == want.top && wr.right - wr.left == want.right - want.left &&
      wr.bottom - wr.top == want.bottom - want.top)
    return;
  SetWindowPos(hwnd, HWND{}, want.left, want.top, want.right - want.left, want.bottom - want.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// Every change to the bands goes through here: a new layout, then a repaint of the whole client
// with its background erased.
void relayout(HWND hwnd, Rebar& rb) {
  layout(hwnd, rb);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// ---- Bands ----

bool is_full_record(const REBARBANDINFOA* info) { return info->cbSize >= sizeof(REBARBANDINFOA); }

// A null record, or one shorter than the V3 layout, is refused by every band message.
bool usable_record(const REBARBANDINFOA* info) { return info && info->cbSize >= REBARBANDINFOA_V3_SIZE; }

// Handing the same child again does nothing; a new child is reparented and shown or hidden to
// match the band.
void adopt_child(HWND hwnd, Band& b, HWND child) {
  if (b.child == child) return;
  b.child = child;
  if (child && IsWindow(child)) {
    SetParent(child, hwnd);
    ShowWindow(child, is_hidden(b) ? SW_HIDE : SW_SHOW);
  }
}

void apply_info(HWND hwnd, Band& b, const REBARBANDINFOA& info) {
  UINT mask = info.fMask;
  // Mask bits for fields that a short record does not contain are dropped, so those fields are
  // never read from it.
  if (!is_full_record(&info)) mask &= ~static_cast<UINT>(RBBIM_IDEALSIZE | RBBIM_LPARAM | RBBIM_HEADERSIZE);
  if (mask & RBBIM_STYLE) b.style = info.fStyle;
  if (mask & RBBIM_COLORS) {
    b.fore = info.clrFore;
    b.back = info.clrBack;
  }
  if (mask & RBBIM_TEXT) {
    // When cch is nonzero it bounds the read; otherwise up to 4096 characters are read. The text
    // always stops at the first NUL.
    b.text = info.lpText ? std::string(info.lpText, strnlen(info.lpText, info.cch ? info.cch : 4096)) : std::string();
  }
  if (mask & RBBIM_IMAGE) b.image = info.iImage;
  if (mask & RBBIM_CHILDSIZE) {
    b.cx_min_child = info.cxMinChild;
    b.cy_min_child = info.cyMinChild;
    if (is_full_record(&info)) {
      b.cy_child = info.cyChild;
      b.cy_max_child = info.cyMaxChild;
      b.cy_integral = info.cyIntegral;
    }
  }
  if (mask & RBBIM_SIZE) b.cx = info.cx;
  if (mask & RBBIM_BACKGROUND) b.background = info.hbmBack;
  if (mask & RBBIM_ID) b.id = info.wID;
  if (mask & RBBIM_IDEALSIZE) b.cx_ideal = info.cxIdeal;
  if (mask & RBBIM_LPARAM) b.data = info.lParam;
  if (mask & RBBIM_HEADERSIZE) b.header = static_cast<int>(info.cxHeader);
  if (mask & RBBIM_CHILD) adopt_child(hwnd, b, info.hwndChild);
  // A style change may have flipped RBBS_HIDDEN, so the child's visibility is set again. This runs
  // after any new child is adopted.
  if (b.child && IsWindow(b.child) && (mask & RBBIM_STYLE)) ShowWindow(b.child, is_hidden(b) ? SW_HIDE : SW_SHOW);
}

LRESULT on_insert_band(HWND hwnd, Rebar& rb, WPARAM index, LPARAM lParam) {
  auto* info = reinterpret_cast<const REBARBANDINFOA*>(lParam);
  if (!usable_record(info) || rb.bands.size() >= kMaxBands) return FALSE;
  // An index of -1, or any index past the end, appends the band.
  size_t at = static_cast<int>(index) < 0 || index > rb.bands.size() ? rb.bands.size() : index;
  Band b;
  // The band is filled before it enters the list, so adopt_child already sees the new band's
  // hidden state.
  apply_info(hwnd, b, *info);
  rb.bands.insert(rb.bands.begin() + static_cast<std::ptrdiff_t>(at), std::move(b));
  relayout(hwnd, rb);
  return TRUE;
}

LRESULT on_set_band_info(HWND hwnd, Rebar& rb, WPARAM index, LPARAM lParam) {
  auto* info = reinterpret_cast<const REBARBANDINFOA*>(lParam);
  if (!usable_record(info) || !valid_index(rb, index)) return FALSE;
  apply_info(hwnd, rb.bands[index], *info);
  relayout(hwnd, rb);
  return TRUE;
}

// Only the fields named in fMask are written. Text is cut to cch - 1 characters plus a NUL, so cch
// 4 and "Files" give "Fil".
LRESULT on_get_band_info(HWND hwnd, const Rebar& rb, WPARAM index, LPARAM lParam) {
  auto* info = reinterpret_cast<REBARBANDINFOA*>(lParam);
  if (!usable_record(info) || !valid_index(rb, index)) return FALSE;
  const Band& b = rb.bands[index];
  bool vertical = is_vertical(hwnd);
  UINT mask = info->fMask;
  if (mask & RBBIM_STYLE) info->fStyle = b.style;
  if (mask & RBBIM_COLORS) {
    info->clrFore = b.fore;
    info->clrBack = b.back;
  }
  if ((mask & RBBIM_TEXT) && info->lpText && info->cch > 0) {
    size_t n = std::min<size_t>(b.text.size(), info->cch - 1);
    std::memcpy(info->lpText, b.text.data(), n);
    info->lpText[n] = 0;
  }
  if (mask & RBBIM_IMAGE) info->iImage = b.image;
  if (mask & RBBIM_CHILD) info->hwndChild = b.child;
  if (mask & RBBIM_CHILDSIZE) {
    info->cxMinChild = b.cx_min_child;
    info->cyMinChild = b.cy_min_child;
    if (is_full_record(info)) {
      info->cyChild = b.cy_child;
      info->cyMaxChild = b.cy_max_child;
      info->cyIntegral = b.cy_integral;
    }
  }
  // The length the band has now, or the one it asked for while it is not laid out.
  if (mask & RBBIM_SIZE) info->cx = is_hidden(b) ? b.cx : static_cast<UINT>(length_of(vertical, b.rect));
  if (mask & RBBIM_BACKGROUND) info->hbmBack = b.background;
  if (mask & RBBIM_ID) info->wID = b.id;
  // Only a full-size record has room for these fields.
  if (is_full_record(info)) {
    if (mask & RBBIM_IDEALSIZE) info->cxIdeal = b.cx_ideal;
    if (mask & RBBIM_LPARAM) info->lParam = b.data;
    // The computed header is returned, even when the band was set to -1 for the automatic size.
    if (mask & RBBIM_HEADERSIZE) info->cxHeader = static_cast<UINT>(header_length(hwnd, rb, b));
  }
  return TRUE;
}

void fill_nmrebar(const Band& b, size_t index, NMREBAR& nm) {
  nm.dwMask = RBNM_ID | RBNM_STYLE | RBNM_LPARAM;
  nm.uBand = static_cast<UINT>(index);
  nm.fStyle = b.style;
  nm.wID = b.id;
  nm.lParam = b.data;
}

// The parent hears of the deletion before the band goes. The index and ID are checked again
// afterwards, and the deletion is abandoned if the band there no longer matches.
LRESULT on_delete_band(HWND hwnd, Rebar& rb, WPARAM index) {
  if (!valid_index(rb, index)) return FALSE;
  NMREBAR deleting{};
  fill_nmrebar(rb.bands[index], index, deleting);
  notify(hwnd, rb, deleting.hdr, RBN_DELETINGBAND);
  // The parent may have removed bands itself while it was told.
  if (!valid_index(rb, index) || rb.bands[index].id != deleting.wID) return FALSE;
  rb.bands.erase(rb.bands.begin() + static_cast<std::ptrdiff_t>(index));
  // Erasing shifts indexes, so any drag in progress is dropped.
  if (rb.drag.active) rb.drag = Drag{};
  // RBN_DELETEDBAND carries the same band data as the deleting notice, under a fresh header.
  NMREBAR deleted = deleting;
  deleted.hdr = NMHDR{};
  notify(hwnd, rb, deleted.hdr, RBN_DELETEDBAND);
  relayout(hwnd, rb);
  return TRUE;
}

// Both indexes are checked against the count before the erase, and the insert uses the shortened
// list. Example: with 4 bands, moving 0 to 3 erases it and inserts at 3, the end. RBBS_BREAK flags
// travel with their bands, so rows can change.
LRESULT on_move_band(HWND hwnd, Rebar& rb, WPARAM from, LPARAM to) {
  if (!valid_index(rb, from) || !valid_index(rb, static_cast<WPARAM>(to))) return FALSE;
  Band b = std::move(rb.bands[from]);
  rb.bands.erase(rb.bands.begin() + static_cast<std::ptrdiff_t>(from));
  rb.bands.insert(rb.bands.begin() + to, std::move(b));
  relayout(hwnd, rb);
  return TRUE;
}

LRESULT on_show_band(HWND hwnd, Rebar& rb, WPARAM index, LPARAM show) {
  if (!valid_index(rb, index)) return FALSE;
  Band& b = rb.bands[index];
  b.style = show ? (b.style & ~static_cast<UINT>(RBBS_HIDDEN)) : (b.style | RBBS_HIDDEN);
  if (b.child && IsWindow(b.child)) ShowWindow(b.child, show ? SW_SHOW : SW_HIDE);
  relayout(hwnd, rb);
  return TRUE;
}

// The bands of the same row as `index`, in order.
std::vector<size_t> row_with(const Rebar& rb, size_t index) {
  for (auto& row : rows_of(rb))
    if (std::find(row.begin(), row.end(), index) != row.end()) return row;
  return {};
}

// Only the asked length changes; when the band is last in its row, share_row still gives it the
// rest of the row.
LRESULT on_minimize_band(HWND hwnd, Rebar& rb, WPARAM index) {
  if (!valid_index(rb, index)) return FALSE;
  Band& b = rb.bands[index];
  b.cx = static_cast<UINT>(min_length(hwnd, rb, b));
  relayout(hwnd, rb);
  return TRUE;
}

// The band takes its row's length, or its ideal length; the others of the row go to their least.
LRESULT on_maximize_band(HWND hwnd, Rebar& rb, WPARAM index, LPARAM ideal) {
  if (!valid_index(rb, index)) return FALSE;
  RECT client{};
  GetClientRect(hwnd, &client);
  auto row = row_with(rb, index);
  for (size_t i : row)
    if (i != index) rb.bands[i].cx = static_cast<UINT>(min_length(hwnd, rb, rb.bands[i]));
  Band& b = rb.bands[index];
  b.cx = ideal && b.cx_ideal ? static_cast<UINT>(header_length(hwnd, rb, b)) + b.cx_ideal
                             : static_cast<UINT>(length_of(is_vertical(hwnd), client));
  relayout(hwnd, rb);
  return TRUE;
}

// Returns the rectangle from the last layout; for a hidden band that is empty.
LRESULT on_get_rect(const Rebar& rb, WPARAM index, LPARAM lParam) {
  auto* out = reinterpret_cast<RECT*>(lParam);
  if (!valid_index(rb, index) || !out) return FALSE;
  *out = rb.bands[index].rect;
  return TRUE;
}

// The header lies along the bar and the child edge across it; for a horizontal bar, left is the
// header and top and bottom are the edge. The answer is always 0.
LRESULT on_get_band_borders(HWND hwnd, const Rebar& rb, WPARAM index, LPARAM lParam) {
  auto* out = reinterpret_cast<RECT*>(lParam);
  if (!valid_index(rb, index) || !out) return 0;
  const Band& b = rb.bands[index];
  int top = (b.style & RBBS_CHILDEDGE) ? kChildEdge : 0;
  *out =
      is_vertical(hwnd) ? RECT{top, header_length(hwnd, rb, b), top, 0} : RECT{header_length(hwnd, rb, b), top, 0, top};
  return 0;
}

// Returns the first band with the ID, or -1 when there is none.
LRESULT on_id_to_index(const Rebar& rb, WPARAM id) {
  for (size_t i = 0; i < rb.bands.size(); ++i)
    if (rb.bands[i].id == static_cast<UINT>(id)) return static_cast<LRESULT>(i);
  return -1;
}

// ---- Hit testing ----

struct Hit {
  int band = -1;
  UINT where = RBHT_NOWHERE;
};

// The first visible band containing the point wins. Tests run in order: chevron, then gripper
// room, then the rest of the header, else client. For a 35 header with a gripper: 0 to 8 along is
// the grabber, 9 to 34 the caption.
Hit hit_test(HWND hwnd, const Rebar& rb, POINT p) {
  bool vertical = is_vertical(hwnd);
  for (size_t i = 0; i < rb.bands.size(); ++i) {
    const Band& b = rb.bands[i];
    if (is_hidden(b) || !PtInRect(&b.rect, p)) continue;
    Hit h{static_cast<int>(i), RBHT_CLIENT};
    int along = along_of(vertical, p) - start_of(vertical, b.rect);
    if (PtInRect(&b.chevron, p)) h.where = RBHT_CHEVRON;
    else if (shows_gripper(rb, b) && along < kBandMargin + kGripperRoom) h.where = RBHT_GRABBER;
    else if (along < header_length(hwnd, rb, b)) h.where = RBHT_CAPTION;
    return h;
  }
  return {};
}

// Returns the band's index, or -1 when no band was hit.
LRESULT on_hit_test(HWND hwnd, const Rebar& rb, LPARAM lParam) {
  auto* info = reinterpret_cast<RBHITTESTINFO*>(lParam);
  if (!info) return -1;
  Hit h = hit_test(hwnd, rb, info->pt);
  info->flags = h.where;
  info->iBand = h.band;
  return h.band;
}

// ---- Mouse ----

bool in_header(UINT where) { return where == RBHT_GRABBER || where == RBHT_CAPTION; }

// A band longer than its minimum is minimised; otherwise it is maximised to the row's full length,
// not its ideal length.
void toggle_band(HWND hwnd, Rebar& rb, int index) {
  Band& b = rb.bands[static_cast<size_t>(index)];
  int minimum = min_length(hwnd, rb, b);
  if (length_of(is_vertical(hwnd), b.rect) > minimum) on_minimize_band(hwnd, rb, static_cast<WPARAM>(index));
  else on_maximize_band(hwnd, rb, static_cast<WPARAM>(index), FALSE);
}

// A chevron press only notifies the parent and starts no drag. Fixed-size bands and clicks outside
// a header start nothing.
LRESULT on_button_down(HWND hwnd, Rebar& rb, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  Hit h = hit_test(hwnd, rb, p);
  if (h.band < 0) return 0;
  Band& b = rb.bands[static_cast<size_t>(h.band)];
  if (h.where == RBHT_CHEVRON) {
    NMREBARCHEVRON nm{};
    nm.uBand = static_cast<UINT>(h.band);
    nm.wID = b.id;
    nm.lParam = b.data;
    nm.rc = b.chevron;
    notify(hwnd, rb, nm.hdr, RBN_CHEVRONPUSHED);
    return 0;
  }
  if (!in_header(h.where) || (b.style & RBBS_FIXEDSIZE)) return 0;
  NMREBAR nm{};
  fill_nmrebar(b, static_cast<size_t>(h.band), nm);
  if (notify(hwnd, rb, nm.hdr, RBN_BEGINDRAG)) return 0;  // the parent refused the drag
  // The parent may have changed the bands while handling RBN_BEGINDRAG.
  if (!valid_index(rb, static_cast<WPARAM>(h.band))) return 0;
  rb.drag = Drag{true, h.band, p, 0, false};
  auto row = row_with(rb, static_cast<size_t>(h.band));
  auto at = std::find(row.begin(), row.end(), static_cast<size_t>(h.band));
  // The first band of a row has no band before it, so dragging it along the row does nothing.
  if (at != row.begin()) rb.drag.previous_length = length_of(is_vertical(hwnd), rb.bands[*(at - 1)].rect);
  // Capture keeps the moves and the release coming while the mouse leaves the rebar.
  SetCapture(hwnd);
  return 0;
}

// Puts the bands in the order of `rows` (indexes into the present order), each row led by a
// band with RBBS_BREAK; hidden bands follow at the end. Answers the new index of `followed`.
size_t reorder(Rebar& rb, const std::vector<std::vector<size_t>>& rows, size_t followed) {
  std::vector<Band> order;
  order.reserve(rb.bands.size());
  size_t new_index = followed;
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t k = 0; k < rows[r].size(); ++k) {
      Band b = rb.bands[rows[r][k]];
      b.style = (r > 0 && k == 0) ? (b.style | RBBS_BREAK) : (b.style & ~static_cast<UINT>(RBBS_BREAK));
      if (rows[r][k] == followed) new_index = order.size();
      order.push_back(std::move(b));
    }
  for (const Band& b : rb.bands)
    if (is_hidden(b)) order.push_back(b);
  rb.bands = std::move(order);
  return new_index;
}

// Across the rows: a few pixels past its row, the dragged band goes to the end of the row above,
// or below: onto a row of its own when it shares its row, else to the start of the next row.
bool drag_across(HWND hwnd, Rebar& rb, POINT p) {
  bool vertical = is_vertical(hwnd);
  size_t index = static_cast<size_t>(rb.drag.band);
  const Band& b = rb.bands[index];
  int across = across_of(vertical, p);
  int row_start = vertical ? b.rect.left : b.rect.top, row_end = vertical ? b.rect.right : b.rect.bottom;
  auto rows = rows_of(rb);
  size_t row = static_cast<size_t>(b.row);
  if (row >= rows.size()) return false;
  bool up = across < row_start - kDragRowSlack && row > 0;
  bool down = across > row_end + kDragRowSlack && (rows[row].size() > 1 || row + 1 < rows.size());
  if (!up && !down) return false;
  auto& from = rows[row];
  from.erase(std::find(from.begin(), from.end(), index));
  if (up) rows[row - 1].push_back(index);
  else if (!from.empty()) rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(row + 1), std::vector<size_t>{index});
  else rows[row + 1].insert(rows[row + 1].begin(), index);
  // Moving a lone band up leaves its old row empty, and that row is dropped here.
  rows.erase(std::remove_if(rows.begin(), rows.end(), [](const auto& r) { return r.empty(); }), rows.end());
  // The dragged band's index changes with the new order, so it is tracked.
  rb.drag.band = static_cast<int>(reorder(rb, rows, index));
  return true;
}

LRESULT on_mouse_move(HWND hwnd, Rebar& rb, LPARAM lParam) {
  if (!rb.drag.active || !valid_index(rb, static_cast<WPARAM>(rb.drag.band))) return 0;
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  bool vertical = is_vertical(hwnd);
  // A change of rows is tried first, and RBS_FIXEDORDER turns it off.
  if (!(style_of(hwnd) & RBS_FIXEDORDER) && drag_across(hwnd, rb, p)) {
    rb.drag.moved = true;
    rb.drag.start = p;
    relayout(hwnd, rb);
    return 0;
  }
  // Along the row: the band's start follows the mouse, the band before it giving or taking.
  int delta = along_of(vertical, p) - along_of(vertical, rb.drag.start);
  auto row = row_with(rb, static_cast<size_t>(rb.drag.band));
  auto at = std::find(row.begin(), row.end(), static_cast<size_t>(rb.drag.band));
  if (delta == 0 || at == row.begin() || at == row.end()) return 0;
  Band& before = rb.bands[*(at - 1)];
  int wanted = std::max(rb.drag.previous_length + delta, min_length(hwnd, rb, before));
  // The layout runs again only when the asked length really changes.
  if (static_cast<UINT>(wanted) != before.cx) {
    before.cx = static_cast<UINT>(wanted);
    rb.drag.moved = true;
    relayout(hwnd, rb);
  }
  return 0;
}

// The drag is cleared before ReleaseCapture, since the WM_CAPTURECHANGED that follows also clears
// it.
LRESULT on_button_up(HWND hwnd, Rebar& rb, LPARAM lParam) {
  if (!rb.drag.active) return 0;
  Drag drag = rb.drag;
  rb.drag = Drag{};
  if (GetCapture() == hwnd) ReleaseCapture();
  if (!valid_index(rb, static_cast<WPARAM>(drag.band))) return 0;
  // A click without a move toggles the band, unless double clicks do that.
  if (!drag.moved && !(style_of(hwnd) & RBS_DBLCLKTOGGLE)) toggle_band(hwnd, rb, drag.band);
  NMREBAR nm{};
  fill_nmrebar(rb.bands[static_cast<size_t>(drag.band)], static_cast<size_t>(drag.band), nm);
  // Every drag that began gets RBN_ENDDRAG, and RBN_LAYOUTCHANGED follows only if something moved.
  notify(hwnd, rb, nm.hdr, RBN_ENDDRAG);
  if (drag.moved) {
    NMHDR changed{};
    notify(hwnd, rb, changed, RBN_LAYOUTCHANGED);
  }
  return 0;
}

// With CS_DBLCLKS a second quick click arrives as this message instead of a button down, so
// without RBS_DBLCLKTOGGLE it is handled as one.
LRESULT on_double_click(HWND hwnd, Rebar& rb, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  Hit h = hit_test(hwnd, rb, p);
  if ((style_of(hwnd) & RBS_DBLCLKTOGGLE) && h.band >= 0 && in_header(h.where) &&
      !(rb.bands[static_cast<size_t>(h.band)].style & RBBS_FIXEDSIZE)) {
    toggle_band(hwnd, rb, h.band);
    NMHDR changed{};
    notify(hwnd, rb, changed, RBN_LAYOUTCHANGED);
    return 0;
  }
  return on_button_down(hwnd, rb, lParam);
}

// ---- Painting ----

COLORREF colour_or(COLORREF c, int system) { return c == CLR_DEFAULT || c == CLR_NONE ? GetSysColor(system) : c; }

// Tiles line up on a grid from origin. Example: width 16, origin 40, area.left 37: the division
// truncates (37 - 40) / 16 to 0, giving 40, which is past the left, so 24 is used. Clipping limits
// the tiles to area, and RestoreDC undoes the clip.
void tile_bitmap(HDC hdc, HBITMAP bitmap, const RECT& area, POINT origin) {
  BITMAP info{};
  if (!GetObjectA(bitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0) return;
  HDC memory = CreateCompatibleDC(hdc);
  if (!memory) return;
  HGDIOBJ old = SelectObject(memory, bitmap);
  int x0 = origin.x + ((area.left - origin.x) / info.bmWidth) * info.bmWidth;
  if (x0 > area.left) x0 -= info.bmWidth;
  int y0 = origin.y + ((area.top - origin.y) / info.bmHeight) * info.bmHeight;
  if (y0 > area.top) y0 -= info.bmHeight;
  int saved = SaveDC(hdc);
  IntersectClipRect(hdc, area.left, area.top, area.right, area.bottom);
  for (int y = y0; y < area.bottom; y += info.bmHeight)
    for (int x = x0; x < area.right; x += info.bmWidth)
      BitBlt(hdc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
  RestoreDC(hdc, saved);
  SelectObject(memory, old);
  DeleteDC(memory);
}

// The whole client gets the rebar's colour, then each visible band its tiled bitmap or, failing
// that, its own colour.
void paint_background(HWND hwnd, HDC hdc, const Rebar& rb) {
  RECT client{};
  GetClientRect(hwnd, &client);
  fill_solid(hdc, client, colour_or(rb.back, COLOR_3DFACE));
  for (const Band& b : rb.bands) {
    if (is_hidden(b)) continue;
    if (b.background) {
      // A fixed bitmap keeps its place when bands move: it is tiled from the rebar's corner.
      POINT origin = (b.style & RBBS_FIXEDBMP) ? POINT{0, 0} : POINT{b.rect.left, b.rect.top};
      tile_bitmap(hdc, b.background, b.rect, origin);
    } else if (b.back != CLR_DEFAULT && b.back != CLR_NONE) {
      fill_solid(hdc, b.rect, b.back);
    }
  }
}

void paint_bands(HWND hwnd, HDC hdc, const Rebar& rb) {
  bool vertical = is_vertical(hwnd);
  bool borders = (style_of(hwnd) & RBS_BANDBORDERS) != 0;
  // Text colour falls back from the band's colour to the rebar's, then to the system button-text
  // colour.
  SelectInDc font(hdc, font_of(rb));
  int old_mode = SetBkMode(hdc, TRANSPARENT);
  int last_row = -1;
  for (const Band& b : rb.bands) {
    if (is_hidden(b)) continue;
    int start = start_of(vertical, b.rect);
    int across0 = vertical ? b.rect.left : b.rect.top, across1 = vertical ? b.rect.right : b.rect.bottom;
    int along = start + kBandMargin;
    if (shows_gripper(rb, b)) {
      draw_band_gripper(hdc, oriented(vertical, along, across0 + 2, along + 3, across1 - 2), vertical);
      along += kGripperRoom;
    }
    if (!b.text.empty() && !(b.style & RBBS_HIDETITLE)) {
      COLORREF old = SetTextColor(hdc, colour_or(b.fore != CLR_DEFAULT ? b.fore : rb.fore, COLOR_BTNTEXT));
      RECT tr = oriented(vertical, along, across0, along + text_length(hwnd, rb, b), across1);
      draw_control_text(hdc, b.text, tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT, false);
      SetTextColor(hdc, old);
    }
    if (b.chevron.right > b.chevron.left) draw_chevron(hdc, b.chevron, vertical);
    // This works because rows_of keeps each row's bands consecutive in the list.
    bool first_in_row = b.row != last_row;
    last_row = b.row;
    if (borders) {
      // An etched line before each band but the first of its row, and above each row but the first.
      if (!first_in_row)
        draw_etched(hdc, oriented(vertical, start - kBorder, across0, start, across1), vertical ? BF_TOP : BF_LEFT);
      if (b.row > 0)
        draw_etched(hdc, oriented(vertical, start, across0 - kBorder, start + length_of(vertical, b.rect), across0),
                    vertical ? BF_LEFT : BF_TOP);
    }
  }
  SetBkMode(hdc, old_mode);
}

// With a DC given, the background is painted here too. A plain WM_PAINT leaves it to
// WM_ERASEBKGND, which relayout's erasing invalidation asks for.
LRESULT on_paint(HWND hwnd, const Rebar& rb, HDC given) {
  if (given) {
    paint_background(hwnd, given, rb);
    paint_bands(hwnd, given, rb);
    return 0;
  }
  if (PaintScope paint(hwnd); paint) paint_bands(hwnd, paint.dc(), rb);
  return 0;
}

// ---- Messages ----

LRESULT on_size_to_rect(HWND hwnd, Rebar& rb, LPARAM lParam) {
  auto* r = reinterpret_cast<const RECT*>(lParam);
  if (!r) return FALSE;
  int before = bar_thickness(hwnd, rb);
  RECT wr{}, cr{};
  GetWindowRect(hwnd, &wr);
  GetClientRect(hwnd, &cr);
  // The rectangle is the client area the bands should fill; the frame comes on top.
  int frame_x = (wr.right - wr.left) - cr.right, frame_y = (wr.bottom - wr.top) - cr.bottom;
  SetWindowPos(hwnd, HWND{}, 0, 0, r->right - r->left + frame_x, r->bottom - r->top + frame_y,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  relayout(hwnd, rb);
  return bar_thickness(hwnd, rb) != before;
}

LRESULT on_create(HWND hwnd, Rebar& rb, LPARAM lParam) {
  auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
  // Notifications go to the creating parent unless RB_SETPARENT says otherwise.
  rb.parent = cs ? cs->hwndParent : GetParent(hwnd);
  layout(hwnd, rb);
  return 0;
}

// What the bands' children tell their parent goes on to the rebar's.
LRESULT forward(HWND hwnd, const Rebar& rb, UINT msg, WPARAM wParam, LPARAM lParam) {
  return SendMessageA(notify_target(hwnd, rb), msg, wParam, lParam);
}

// State is created on WM_NCCREATE and erased on WM_NCDESTROY; messages that find no state go
// straight to DefWindowProcA.
LRESULT CALLBACK rebar_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) states().create(hwnd);
  auto held = states().hold(hwnd);
  Rebar* rb = held.get();
  if (!rb) return DefWindowProcA(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_CREATE: return on_create(hwnd, *rb, lParam);
    case RB_INSERTBANDA: return on_insert_band(hwnd, *rb, wParam, lParam);
    case RB_DELETEBAND: return on_delete_band(hwnd, *rb, wParam);
    case RB_GETBARINFO:
      // Of the bar information, only the image list is stored or returned.
      if (auto* info = reinterpret_cast<REBARINFO*>(lParam)) {
        if (info->fMask & RBIM_IMAGELIST) info->himl = rb->images;
        return TRUE;
      }
      return FALSE;
    case RB_SETBARINFO:
      if (auto* info = reinterpret_cast<const REBARINFO*>(lParam)) {
        if (info->fMask & RBIM_IMAGELIST) rb->images = info->himl;
        return TRUE;
      }
      return FALSE;
    case RB_GETBANDINFO_OLD:
    case RB_GETBANDINFOA: return on_get_band_info(hwnd, *rb, wParam, lParam);
    case RB_SETBANDINFOA: return on_set_band_info(hwnd, *rb, wParam, lParam);
    // Only where notifications go changes; the window keeps its real parent.
    case RB_SETPARENT: {
      HWND previous = rb->parent;
      rb->parent = reinterpret_cast<HWND>(wParam);
      return reinterpret_cast<LRESULT>(previous);
    }
    case RB_HITTEST: return on_hit_test(hwnd, *rb, lParam);
    case RB_GETRECT: return on_get_rect(*rb, wParam, lParam);
    case RB_GETBANDCOUNT: return static_cast<LRESULT>(rb->bands.size());
    case RB_GETROWCOUNT: return static_cast<LRESULT>(rb->row_thickness.size());
    case RB_GETROWHEIGHT:
      // Gives the thickness of the band's row, or 0 for a hidden band or a bad index.
      if (!valid_index(*rb, wParam) || is_hidden(rb->bands[wParam])) return 0;
      return rb->row_thickness[static_cast<size_t>(rb->bands[wParam].row)];
    case RB_IDTOINDEX: return on_id_to_index(*rb, wParam);
    case RB_GETTOOLTIPS: return reinterpret_cast<LRESULT>(rb->tooltip);
    case RB_SETTOOLTIPS: rb->tooltip = reinterpret_cast<HWND>(wParam); return 0;
    case RB_SETBKCOLOR: {
      COLORREF previous = rb->back;
      rb->back = static_cast<COLORREF>(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return static_cast<LRESULT>(previous);
    }
    case RB_GETBKCOLOR: return static_cast<LRESULT>(rb->back);
    case RB_SETTEXTCOLOR: {
      COLORREF previous = rb->fore;
      rb->fore = static_cast<COLORREF>(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return static_cast<LRESULT>(previous);
    }
    case RB_GETTEXTCOLOR: return static_cast<LRESULT>(rb->fore);
    case RB_SIZETORECT: return on_size_to_rect(hwnd, *rb, lParam);
    case RB_GETBARHEIGHT: return bar_thickness(hwnd, *rb);
    case RB_MINIMIZEBAND: return on_minimize_band(hwnd, *rb, wParam);
    case RB_MAXIMIZEBAND: return on_maximize_band(hwnd, *rb, wParam, lParam);
    case RB_GETBANDBORDERS: return on_get_band_borders(hwnd, *rb, wParam, lParam);
    case RB_SHOWBAND: return on_show_band(hwnd, *rb, wParam, lParam);
    case RB_MOVEBAND: return on_move_band(hwnd, *rb, wParam, lParam);
    case WM_SETFONT:
      rb->font = reinterpret_cast<HFONT>(wParam);
      relayout(hwnd, *rb);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(rb->font);
    case WM_SIZE: relayout(hwnd, *rb); return 0;
    case WM_STYLECHANGED: relayout(hwnd, *rb); return 0;
    case WM_LBUTTONDOWN: return on_button_down(hwnd, *rb, lParam);
    case WM_LBUTTONDBLCLK: return on_double_click(hwnd, *rb, lParam);
    case WM_MOUSEMOVE: return on_mouse_move(hwnd, *rb, lParam);
    case WM_LBUTTONUP: return on_button_up(hwnd, *rb, lParam);
    case WM_CAPTURECHANGED:
      // Losing capture to another window drops the drag without RBN_ENDDRAG.
      if (reinterpret_cast<HWND>(lParam) != hwnd) rb->drag = Drag{};
      return 0;
    case WM_NOTIFY:
    case WM_COMMAND: return forward(hwnd, *rb, msg, wParam, lParam);
    // Returning 1 tells Windows the background is already erased.
    case WM_ERASEBKGND: paint_background(hwnd, reinterpret_cast<HDC>(wParam), *rb); return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return on_paint(hwnd, *rb, reinterpret_cast<HDC>(wParam));
    // break rather than return, so DefWindowProcA also handles WM_NCDESTROY.
    case WM_NCDESTROY: states().erase(hwnd); break;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// CS_DBLCLKS is what lets WM_LBUTTONDBLCLK reach rebar_proc at all.
const SystemClassEntry kRebarClass{
    SystemClass{REBARCLASSNAMEA, rebar_proc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, 0, IDC_ARROW, -1}};

}  // namespace
}  // namespace platform::controls
