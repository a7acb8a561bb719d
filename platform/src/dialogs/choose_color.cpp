// ChooseColorA: the colour dialog. A grid of basic colours and the caller's 16 custom colours;
// the define-custom part (unless CC_PREVENTFULLOPEN) puts a colour of the user's own into the
// custom colours, which the dialog writes back into the caller's array.
#include "commdlg.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "dialogs/customisation.h"
#include "dialogs/extended_error.h"
#include "dialogs/modal_dialog.h"
#include "platform/gdi_scope.h"

namespace platform::dialogs {
namespace {

// The dialog is 229 pixels wide with the define-custom part closed and 455 with it open, so the
// part's controls and preview, which run from x 236 to 444, fit only in the wide size.
constexpr SIZE kSmallSize{229, 326};
constexpr SIZE kFullSize{455, 326};
// Both grids have 8 columns with a pitch of 26 pixels across (20 + 6) and 23 down (17 + 6). The
// basic grid has 6 rows, giving 48 colours, and the custom grid has 2 rows, giving 16.
constexpr int kColumns = 8;
constexpr int kCellWidth = 20;
constexpr int kCellHeight = 17;
constexpr int kCellGap = 6;
constexpr POINT kBasicOrigin{8, 20};
constexpr int kBasicRows = 6;
constexpr POINT kCustomOrigin{8, 185};
constexpr int kCustomRows = 2;
// The caller's lpCustColors array is read in the constructor and written back by ChooseColorA as
// exactly this many entries.
constexpr int kCustomCount = 16;
constexpr int kIdDefine = 1001;
constexpr int kIdAdd = 1002;
constexpr int kIdRed = 1003;
constexpr int kIdGreen = 1004;
constexpr int kIdBlue = 1005;
constexpr RECT kPreview{236, 20, 444, 120};
// Each component field takes at most 3 digits, so a typed 999 can reach read_components, which
// clamps it to 255.
constexpr int kMaxComponent = 255;
constexpr int kComponentDigits = 3;

// Red goes in the low byte, green in bits 8 to 15 and blue in bits 16 to 23; rgb(255, 128, 0) is
// 0x0080FF, and red_of, green_of and blue_of take the bytes back out.
constexpr COLORREF rgb(int r, int g, int b) { return static_cast<COLORREF>(r | (g << 8) | (b << 16)); }

constexpr int red_of(COLORREF c) { return static_cast<int>(c & 0xFF); }
constexpr int green_of(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int blue_of(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }

// The basic colours, row by row.
constexpr std::array<COLORREF, kColumns* kBasicRows> kBasicColours = {
    rgb(255, 128, 128), rgb(255, 255, 128), rgb(128, 255, 128), rgb(0, 255, 128),   rgb(128, 255, 255),
    rgb(0, 128, 255),   rgb(255, 128, 192), rgb(255, 128, 255), rgb(255, 0, 0),     rgb(255, 255, 0),
    rgb(128, 255, 0),   rgb(0, 255, 64),    rgb(0, 255, 255),   rgb(0, 128, 192),   rgb(128, 128, 192),
    rgb(255, 0, 255),   rgb(128, 64, 64),   rgb(255, 128, 64),  rgb(0, 255, 0),     rgb(0, 128, 128),
    rgb(0, 64, 128),    rgb(128, 128, 255), rgb(128, 0, 64),    rgb(255, 0, 128),   rgb(128, 0, 0),
    rgb(255, 128, 0),   rgb(0, 128, 0),     rgb(0, 128, 64),    rgb(0, 0, 255),     rgb(0, 0, 160),
    rgb(128, 0, 128),   rgb(128, 0, 255),   rgb(64, 0, 0),      rgb(128, 64, 0),    rgb(0, 64, 0),
    rgb(0, 64, 64),     rgb(0, 0, 128),     rgb(0, 0, 64),      rgb(64, 0, 64),     rgb(64, 0, 128),
    rgb(0, 0, 0),       rgb(128, 128, 0),   rgb(128, 128, 64),  rgb(128, 128, 128), rgb(64, 128, 128),
    rgb(192, 192, 192), rgb(64, 0, 64),     rgb(255, 255, 255),
};

// Cells run row by row. For example, index 9 of the basic grid is column 1, row 1: x = 8 + 26 =
// 34, y = 20 + 23 = 43, giving {34, 43, 54, 60}.
RECT cell_rect(POINT origin, int index) {
  const int x = origin.x + (index % kColumns) * (kCellWidth + kCellGap);
  const int y = origin.y + (index / kColumns) * (kCellHeight + kCellGap);
  return RECT{x, y, x + kCellWidth, y + kCellHeight};
}

// The right and bottom edges are exclusive, so a point in the 6-pixel gap between cells matches
// none of them and gives -1.
int cell_at(POINT origin, int count, POINT p) {
  for (int i = 0; i < count; ++i) {
    const RECT r = cell_rect(origin, i);
    if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return i;
  }
  return -1;
}

// Changes go to copies of the colour and the custom colours. ChooseColorA writes these copies back
// into the caller's structure after run returns; cc_ is read only for its flags.
class ColorDialog final : public ModalDialog {
 public:
  // The dialog opens wide only when CC_FULLOPEN is set without CC_PREVENTFULLOPEN. The starting
  // colour is rgbResult only under CC_RGBINIT, and black otherwise. check_arguments has already
  // refused a null lpCustColors, so the copy of 16 entries has a source.
  explicit ColorDialog(CHOOSECOLORA& cc)
      : ModalDialog(cc.hwndOwner, "Color",
                    (cc.Flags & CC_FULLOPEN) && !(cc.Flags & CC_PREVENTFULLOPEN) ? kFullSize : kSmallSize),
        cc_(cc),
        color_((cc.Flags & CC_RGBINIT) ? cc.rgbResult : 0) {
    std::copy(cc.lpCustColors, cc.lpCustColors + kCustomCount, custom_.begin());
  }

  COLORREF color() const { return color_; }
  const std::array<COLORREF, kCustomCount>& custom() const { return custom_; }

 private:
  bool can_define() const { return !(cc_.Flags & CC_PREVENTFULLOPEN); }
  bool starts_full() const { return (cc_.Flags & CC_FULLOPEN) && can_define(); }

  // The Define button is created disabled when defining is not allowed, or when the part opens
  // straight away below.
  void on_create() override {
    add_control("STATIC", "&Basic colors:", SS_LEFT, RECT{8, 4, 216, 18}, -1);
    add_control("STATIC", "&Custom colors:", SS_LEFT, RECT{8, 169, 216, 183}, -1);
    define_ = add_control("BUTTON", "&Define Custom Colors >>",
                          BS_PUSHBUTTON | WS_TABSTOP | (can_define() && !starts_full() ? 0 : WS_DISABLED),
                          RECT{8, 236, 216, 259}, kIdDefine);
    HWND ok = add_control("BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, RECT{8, 266, 72, 289}, IDOK);
    add_control("BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, RECT{80, 266, 144, 289}, IDCANCEL);
    set_initial_focus(ok);
    if (starts_full()) open_define_part();
  }

  // The define-custom part: the colour in hand, its red, green and blue, and the button that
  // puts it into the custom colours.
  void open_define_part() {
    // full_ makes a second call do nothing. Disabling the Define button keeps the part from being
    // opened again. The three fields sit at y 140, 168 and 196, and show_components then fills
    // them from color_.
    if (full_) return;
    full_ = true;
    EnableWindow(define_, FALSE);
    resize(kFullSize);
    const char* labels[] = {"&Red:", "&Green:", "Bl&ue:"};
    const int ids[] = {kIdRed, kIdGreen, kIdBlue};
    for (int i = 0; i < 3; ++i) {
      const int y = 140 + i * 28;
      add_control("STATIC", labels[i], SS_LEFT, RECT{236, y + 3, 290, y + 19}, -1);
      component_[i] = add_control("EDIT", "", ES_NUMBER | WS_BORDER | WS_TABSTOP, RECT{290, y, 340, y + 21}, ids[i]);
      SendMessageA(component_[i], EM_LIMITTEXT, kComponentDigits, 0);
    }
    add_control("BUTTON", "&Add to Custom Colors", BS_PUSHBUTTON | WS_TABSTOP, RECT{236, 266, 444, 289}, kIdAdd);
    show_components();
  }

  // The fields exist only once the part is open. updating_ makes on_command ignore the EN_CHANGE
  // that each SetWindowTextA raises. Without it, the change to the red field would read green and
  // blue while they still hold old values, and would overwrite color_ with that mix.
  void show_components() {
    if (!full_) return;
    const int values[] = {red_of(color_), green_of(color_), blue_of(color_)};
    updating_ = true;
    for (int i = 0; i < 3; ++i) SetWindowTextA(component_[i], std::to_string(values[i]).c_str());
    updating_ = false;
    InvalidateRect(hwnd(), &kPreview, FALSE);
  }

  // An empty field reads as 0 through atoi. The 8-byte buffer holds the 3 digits the field allows.
  void read_components() {
    int values[3] = {};
    for (int i = 0; i < 3; ++i) {
      char text[8] = {};
      GetWindowTextA(component_[i], text, sizeof text);
      values[i] = std::min(kMaxComponent, std::atoi(text));
    }
    color_ = rgb(values[0], values[1], values[2]);
    InvalidateRect(hwnd(), &kPreview, FALSE);
  }

  // The colour goes into the slot next_custom_ names, which then moves on and wraps around, from
  // 15 to 0. The whole dialog is invalidated because the custom grid must repaint.
  void add_custom() {
    custom_[next_custom_] = color_;
    InvalidateRect(hwnd(), nullptr, FALSE);
    next_custom_ = (next_custom_ + 1) % custom_.size();
  }

  // Commands this dialog does not handle return false.
  bool on_command(WPARAM wp, LPARAM) override {
    const int id = LOWORD(wp);
    const int code = HIWORD(wp);
    if (id == kIdDefine && code == BN_CLICKED) {
      open_define_part();
      return true;
    }
    if (id == kIdAdd && code == BN_CLICKED) {
      add_custom();
      return true;
    }
    if ((id == kIdRed || id == kIdGreen || id == kIdBlue) && code == EN_CHANGE) {
      if (!updating_) read_components();
      return true;
    }
    return false;
  }

  // Every colour is accepted, so OK never refuses.
  void on_ok() override { end(true); }

  // The preview of color_ is painted only while the define-custom part is open.
  void on_paint(HDC dc) override {
    for (int i = 0; i < static_cast<int>(kBasicColours.size()); ++i)
      paint_cell(dc, cell_rect(kBasicOrigin, i), kBasicColours[static_cast<size_t>(i)]);
    for (int i = 0; i < kCustomCount; ++i) paint_cell(dc, cell_rect(kCustomOrigin, i), custom_[static_cast<size_t>(i)]);
    if (full_) paint_cell(dc, kPreview, color_);
  }

  // BF_ADJUST shrinks edge to the inside of the sunken border, so the fill does not paint over it.
  static void paint_cell(HDC dc, RECT r, COLORREF colour) {
    RECT edge = r;
    DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    platform::fill_solid(dc, edge, colour);
  }

  // Picking a custom cell also points next_custom_ at it. A click outside every cell changes
  // nothing and leaves the fields as they are.
  void on_click(POINT p) override {
    if (int i = cell_at(kBasicOrigin, static_cast<int>(kBasicColours.size()), p); i >= 0) {
      color_ = kBasicColours[static_cast<size_t>(i)];
    } else if (int j = cell_at(kCustomOrigin, kCustomCount, p); j >= 0) {
      color_ = custom_[static_cast<size_t>(j)];
      next_custom_ = static_cast<size_t>(j);  // Add replaces the custom colour picked
    } else {
      return;
    }
    show_components();
  }

  // A double click confirms the dialog only when it lands on a cell.
  void on_double_click(POINT p) override {
    on_click(p);
    if (cell_at(kBasicOrigin, static_cast<int>(kBasicColours.size()), p) >= 0 ||
        cell_at(kCustomOrigin, kCustomCount, p) >= 0)
      end(true);
  }

  // An answer of the wrong kind counts as a refusal and leaves the dialog open. Custom colours in
  // an answer are taken only when defining is allowed.
  void apply_answer(const ScriptedAnswer& answer) override {
    if (answer.kind == AnswerKind::Cancel) {
      end(false);
      return;
    }
    if (answer.kind != AnswerKind::Color) {
      ++last_dialog().refused;
      return;
    }
    color_ = answer.color;
    if (answer.custom && can_define()) custom_ = *answer.custom;
    end(true);
  }

  CHOOSECOLORA& cc_;
  COLORREF color_;
  std::array<COLORREF, kCustomCount> custom_{};
  size_t next_custom_ = 0;
  bool full_ = false;
  bool updating_ = false;
  HWND define_{};
  HWND component_[3]{};
};

// The checks run in order and the first failure's code is returned; 0 means all of them passed.
DWORD check_arguments(const CHOOSECOLORA* cc) {
  if (!cc) return CDERR_INITIALIZATION;
  if (cc->lStructSize != sizeof(CHOOSECOLORA)) return CDERR_STRUCTSIZE;
  if (DWORD error = owner_error(cc->hwndOwner)) return error;
  const Customisation asked{(cc->Flags & CC_ENABLEHOOK) != 0,           reinterpret_cast<const void*>(cc->lpfnHook),
                            (cc->Flags & CC_ENABLETEMPLATE) != 0,       cc->lpTemplateName,
                            (cc->Flags & CC_ENABLETEMPLATEHANDLE) != 0, cc->hInstance};
  if (DWORD error = customisation_error(asked)) return error;
  if (!cc->lpCustColors) return CDERR_INITIALIZATION;
  return 0;
}

}  // namespace
}  // namespace platform::dialogs

using namespace platform::dialogs;

// The extended error is cleared first, so a call that succeeds leaves it at 0.
PLATFORM_API BOOL ChooseColorA(LPCHOOSECOLORA lpcc) {
  set_extended_error(0);
  if (DWORD error = check_arguments(lpcc)) {
    set_extended_error(error);
    return FALSE;
  }
  begin_dialog_record("color");
  ColorDialog dialog(*lpcc);
  const bool confirmed = dialog.run();
  // When the dialog window was not created, nothing is written back to the caller.
  if (!dialog.created()) {
    set_extended_error(CDERR_DIALOGFAILURE);
    return FALSE;
  }
  // The custom colours the user defined stay, confirmed or not, as the system keeps them.
  std::copy(dialog.custom().begin(), dialog.custom().end(), lpcc->lpCustColors);
  if (!confirmed) return FALSE;
  lpcc->rgbResult = dialog.color();
  return TRUE;
}
