// ChooseFontA: the font dialog over the families fontconfig offers. Face, style and size go
// into the caller's LOGFONT, the size also into iPointSize, the style into nFontType; the
// effects part (CF_EFFECTS) adds underline, strike-out and the text colour.
#include "commdlg.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "dialogs/customisation.h"
#include "dialogs/extended_error.h"
#include "dialogs/modal_dialog.h"
#include "dialogs/prompts.h"
#include "gdi/font_families.h"
#include "platform/screen.h"

namespace platform::dialogs {
namespace {

// The font dialog has a fixed size; unlike the colour dialog, it has no part that opens later.
constexpr SIZE kFontDialogSize{430, 340};
// Font sizes are points of 1/72 inch on the screen (platform::screen_dpi).
constexpr int kPointsPerInch = 72;
// The default of 100 tenths is 10 points. It is used without CF_INITTOLOGFONTSTRUCT, and when the
// given height is 0.
constexpr INT kDefaultPointSize = 100;  // tenths
constexpr LONG kBoldWeight = FW_BOLD;
constexpr int kIdFace = 1001;
constexpr int kIdStyle = 1002;
constexpr int kIdSize = 1003;
constexpr int kIdStrikeOut = 1004;
constexpr int kIdUnderline = 1005;
constexpr RECT kSampleRect{178, 190, 422, 260};
constexpr char kSampleText[] = "AaBbYyZz";
// The sizes offered are whole points. Under CF_LIMITSIZE, build_controls keeps only those inside
// nSizeMin to nSizeMax.
constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
// The style list, in order: bold and italic bits of each entry.
constexpr const char* kStyles[] = {"Regular", "Italic", "Bold", "Bold Italic"};

// Tenths of a point from a LOGFONT height (pixels; negative for the character height).
INT point_size_of(LONG height) {
  // Both signs of the height are treated alike through abs. For example, -16 at 96 dots per inch
  // gives 16 × 72 / 96 = 12 points, which is 120 tenths.
  if (height == 0) return kDefaultPointSize;
  const double points = std::abs(height) * static_cast<double>(kPointsPerInch) / screen_dpi(LOGPIXELSY);
  return static_cast<INT>(std::lround(points * 10));
}

// The LOGFONT height of a size in tenths of a point (the dialog's sizes are whole points, so
// platform::logfont_for_screen's floor of one pixel never applies).
LONG height_of(INT point_size) {
  // For example, 120 tenths at 96 dots per inch gives 12 × 96 / 72 = 16, so the height is -16. The
  // negative sign asks for a character height.
  return -static_cast<LONG>(std::lround(point_size / 10.0 * screen_dpi(LOGPIXELSY) / kPointsPerInch));
}

// The face, the size in tenths, the weight, italic and the effects live in members. List
// selections update them, on_paint draws the sample from them, and write_result copies them out
// only after confirmation.
class FontDialog final : public ModalDialog {
 public:
  // check_arguments has already refused a null lpLogFont, so the dereference has a target. A
  // weight of 0 becomes FW_NORMAL. The colour is taken whether or not CF_EFFECTS is set.
  FontDialog(CHOOSEFONTA& cf, std::vector<gdi::FontFamilyInfo> families)
      : ModalDialog(cf.hwndOwner, "Font", kFontDialogSize), cf_(cf), families_(std::move(families)) {
    const LOGFONTA& lf = *cf.lpLogFont;
    if (cf.Flags & CF_INITTOLOGFONTSTRUCT) {
      face_.assign(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
      point_size_ = point_size_of(lf.lfHeight);
      weight_ = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
      italic_ = lf.lfItalic != 0;
      underline_ = lf.lfUnderline != 0;
      strike_out_ = lf.lfStrikeOut != 0;
    }
    color_ = cf.rgbColors;
  }

  const std::string& face() const { return face_; }
  INT point_size() const { return point_size_; }
  LONG weight() const { return weight_; }
  bool italic() const { return italic_; }
  bool underline() const { return underline_; }
  bool strike_out() const { return strike_out_; }
  COLORREF color() const { return color_; }

 private:
  // The dialog record gets the face names, the starting face and, under CF_INITTOLOGFONTSTRUCT,
  // the caller's height.
  void on_create() override {
    std::vector<std::string> names;
    for (const gdi::FontFamilyInfo& f : families_) names.push_back(f.name);
    build_controls(names);
    set_record_list(std::move(names));
    set_record_text(last_dialog().initial_name, face_);
    if (cf_.Flags & CF_INITTOLOGFONTSTRUCT) last_dialog().initial_height = cf_.lpLogFont->lfHeight;
  }

  // Face, style and size lists, OK and Cancel, the effects when asked for, and the sample.
  void build_controls(const std::vector<std::string>& names) {
    add_control("STATIC", "&Font:", SS_LEFT, RECT{8, 6, 170, 22}, -1);
    face_list_ = add_control("LISTBOX", "", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | LBS_NOINTEGRALHEIGHT,
                             RECT{8, 24, 170, 170}, kIdFace);
    // The face list has no LBS_SORT, so its indexes follow families_. on_command relies on this to
    // map a selection back to a family.
    for (const std::string& n : names) SendMessageA(face_list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n.c_str()));
    add_control("STATIC", "Font st&yle:", SS_LEFT, RECT{178, 6, 290, 22}, -1);
    style_list_ = add_control("LISTBOX", "", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | LBS_NOINTEGRALHEIGHT,
                              RECT{178, 24, 290, 170}, kIdStyle);
    for (const char* style : kStyles) SendMessageA(style_list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(style));
    add_control("STATIC", "&Size:", SS_LEFT, RECT{298, 6, 350, 22}, -1);
    size_list_ = add_control("LISTBOX", "", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | LBS_NOINTEGRALHEIGHT,
                             RECT{298, 24, 350, 170}, kIdSize);
    // sizes_ keeps the same order as the size list's entries. For example, with CF_LIMITSIZE and a
    // range of 8 to 12, both hold 8, 9, 10, 11 and 12.
    for (int points : kSizes) {
      if ((cf_.Flags & CF_LIMITSIZE) && (points < cf_.nSizeMin || points > cf_.nSizeMax)) continue;
      sizes_.push_back(points);
      SendMessageA(size_list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(points).c_str()));
    }
    HWND ok = add_control("BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, RECT{358, 24, 422, 47}, IDOK);
    add_control("BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, RECT{358, 52, 422, 75}, IDCANCEL);
    // Without CF_EFFECTS, the check boxes are never created and their handles stay null.
    if (cf_.Flags & CF_EFFECTS) {
      strike_box_ =
          add_control("BUTTON", "Stri&keout", BS_AUTOCHECKBOX | WS_TABSTOP, RECT{8, 190, 170, 208}, kIdStrikeOut);
      underline_box_ =
          add_control("BUTTON", "&Underline", BS_AUTOCHECKBOX | WS_TABSTOP, RECT{8, 212, 170, 230}, kIdUnderline);
      SendMessageA(strike_box_, BM_SETCHECK, strike_out_ ? BST_CHECKED : BST_UNCHECKED, 0);
      SendMessageA(underline_box_, BM_SETCHECK, underline_ ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    add_control("STATIC", "Sample", SS_LEFT, RECT{178, 174, 290, 188}, -1);
    show_selection();
    set_initial_focus(ok);
  }

  // The lists show the face, style and size in hand.
  void show_selection() {
    // A face not in the list gives -1, which leaves nothing selected.
    const LRESULT face =
        SendMessageA(face_list_, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(face_.c_str()));
    SendMessageA(face_list_, LB_SETCURSEL, face >= 0 ? face : static_cast<WPARAM>(-1), 0);
    // The index follows kStyles, with bold worth 2 and italic worth 1. For example, weight 700
    // with italic gives 3, "Bold Italic".
    const int style = (weight_ >= kBoldWeight ? 2 : 0) + (italic_ ? 1 : 0);
    SendMessageA(style_list_, LB_SETCURSEL, static_cast<WPARAM>(style), 0);
    // Tenths are rounded to the nearest point, so 105 gives 11 and 104 gives 10. A size that is
    // not listed selects nothing.
    const INT points = (point_size_ + 5) / 10;
    WPARAM size_index = static_cast<WPARAM>(-1);
    for (size_t i = 0; i < sizes_.size(); ++i)
      if (sizes_[i] == points) size_index = i;
    SendMessageA(size_list_, LB_SETCURSEL, size_index, 0);
  }

  // Only selection changes and clicks are handled. Each handled change invalidates and erases the
  // sample rectangle, so it is drawn again with the new values.
  bool on_command(WPARAM wp, LPARAM) override {
    const int id = LOWORD(wp);
    if (HIWORD(wp) != LBN_SELCHANGE && HIWORD(wp) != BN_CLICKED) return false;
    if (id == kIdFace) {
      const LRESULT i = SendMessageA(face_list_, LB_GETCURSEL, 0, 0);
      if (i >= 0 && static_cast<size_t>(i) < families_.size()) face_ = families_[static_cast<size_t>(i)].name;
    } else if (id == kIdStyle) {
      const LRESULT i = SendMessageA(style_list_, LB_GETCURSEL, 0, 0);
      if (i >= 0) {
        // Style indexes 2 and 3 are the bold entries, and the odd indexes are the italic ones.
        weight_ = i >= 2 ? kBoldWeight : FW_NORMAL;
        italic_ = (i % 2) == 1;
      }
    } else if (id == kIdSize) {
      const LRESULT i = SendMessageA(size_list_, LB_GETCURSEL, 0, 0);
      if (i >= 0 && static_cast<size_t>(i) < sizes_.size()) point_size_ = sizes_[static_cast<size_t>(i)] * 10;
    } else if (id == kIdStrikeOut) {
      strike_out_ = SendMessageA(strike_box_, BM_GETCHECK, 0, 0) == BST_CHECKED;
    } else if (id == kIdUnderline) {
      underline_ = SendMessageA(underline_box_, BM_GETCHECK, 0, 0) == BST_CHECKED;
    } else {
      return false;
    }
    InvalidateRect(hwnd(), &kSampleRect, TRUE);
    return true;
  }

  // A font is created for each paint and deleted only after the old font is selected back into the
  // DC. The face is copied into a zeroed LOGFONT, so it is cut at 31 bytes and still ends in a
  // zero.
  void on_paint(HDC dc) override {
    RECT frame = kSampleRect;
    DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    LOGFONTA lf{};
    lf.lfHeight = height_of(point_size_);
    lf.lfWeight = weight_;
    lf.lfItalic = italic_ ? 1 : 0;
    lf.lfUnderline = underline_ ? 1 : 0;
    lf.lfStrikeOut = strike_out_ ? 1 : 0;
    std::memcpy(lf.lfFaceName, face_.data(), std::min<size_t>(face_.size(), LF_FACESIZE - 1));
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, (cf_.Flags & CF_EFFECTS) ? color_ : GetSysColor(COLOR_WINDOWTEXT));
    DrawTextA(dc, kSampleText, -1, &frame, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, old);
    DeleteObject(font);
  }

  // When a check fails, check has already warned the user, and the dialog stays open.
  void on_ok() override {
    if (check()) end(true);
  }

  // A weight of 0 becomes FW_NORMAL. Effects are taken only under CF_EFFECTS. The answer ends the
  // dialog through on_ok, so it passes the same checks that typed input does.
  void apply_answer(const ScriptedAnswer& answer) override {
    if (answer.kind == AnswerKind::Cancel) {
      end(false);
      return;
    }
    if (answer.kind != AnswerKind::Font) {
      ++last_dialog().refused;
      return;
    }
    face_ = answer.face;
    point_size_ = answer.point_size;
    weight_ = answer.weight ? answer.weight : FW_NORMAL;
    italic_ = answer.italic;
    if (cf_.Flags & CF_EFFECTS) {
      underline_ = answer.underline;
      strike_out_ = answer.strike_out;
      color_ = answer.color;
    }
    on_ok();
  }

  // Faces are matched without regard to case; the entry that matches is returned.
  const gdi::FontFamilyInfo* listed(const std::string& name) const {
    for (const gdi::FontFamilyInfo& f : families_)
      if (!strcasecmp(f.name.c_str(), name.c_str())) return &f;
    return nullptr;
  }

  // Returns false so that check can return the result of refuse directly.
  bool refuse(const std::string& text) {
    prompt(hwnd(), title(), text, PromptKind::Warning);
    ++last_dialog().refused;
    return false;
  }

  // A face found in the list takes the list's spelling. A face not in the list is allowed unless
  // CF_FORCEFONTEXIST is set. For the range check, with a range of 8 to 12, a size of 125 tenths
  // rounds to 13 and is refused.
  bool check() {
    if (face_.empty()) return refuse("There is no font with that name.\nChoose a font from the list of fonts.");
    if (const gdi::FontFamilyInfo* f = listed(face_)) face_ = f->name;
    else if (cf_.Flags & CF_FORCEFONTEXIST)
      return refuse("There is no font with that name.\nChoose a font from the list of fonts.");
    if (point_size_ <= 0) return refuse("Size must be a number.");
    if (cf_.Flags & CF_LIMITSIZE) {
      const INT points = (point_size_ + 5) / 10;
      if (points < cf_.nSizeMin || points > cf_.nSizeMax)
        return refuse("Size must be between " + std::to_string(cf_.nSizeMin) + " and " + std::to_string(cf_.nSizeMax) +
                      " points.");
    }
    return true;
  }

  CHOOSEFONTA& cf_;
  std::vector<gdi::FontFamilyInfo> families_;
  std::vector<int> sizes_;
  HWND face_list_{};
  HWND style_list_{};
  HWND size_list_{};
  HWND strike_box_{};
  HWND underline_box_{};
  std::string face_;
  INT point_size_ = kDefaultPointSize;
  LONG weight_ = FW_NORMAL;
  bool italic_ = false;
  bool underline_ = false;
  bool strike_out_ = false;
  COLORREF color_ = 0;
};

// The checks run in order and the first failure's code is returned. Under CF_LIMITSIZE, a maximum
// below the minimum is refused before the dialog opens.
DWORD check_arguments(const CHOOSEFONTA* cf) {
  if (!cf) return CDERR_INITIALIZATION;
  if (cf->lStructSize != sizeof(CHOOSEFONTA)) return CDERR_STRUCTSIZE;
  if (DWORD error = owner_error(cf->hwndOwner)) return error;
  const Customisation asked{(cf->Flags & CF_ENABLEHOOK) != 0,           reinterpret_cast<const void*>(cf->lpfnHook),
                            (cf->Flags & CF_ENABLETEMPLATE) != 0,       cf->lpTemplateName,
                            (cf->Flags & CF_ENABLETEMPLATEHANDLE) != 0, cf->hInstance};
  if (DWORD error = customisation_error(asked)) return error;
  if (!cf->lpLogFont) return CDERR_INITIALIZATION;
  if ((cf->Flags & CF_LIMITSIZE) && cf->nSizeMax < cf->nSizeMin) return CFERR_MAXLESSTHANMIN;
  return 0;
}

// The families offered: the screen's, and a printer device context's (the platform's device
// contexts draw with the same fonts); none when neither is asked for.
std::vector<gdi::FontFamilyInfo> offered_families(const CHOOSEFONTA& cf) {
  // Printer fonts count only when a device context is given.
  const bool screen = (cf.Flags & CF_SCREENFONTS) != 0;
  const bool printer = (cf.Flags & CF_PRINTERFONTS) != 0 && cf.hDC;
  std::vector<gdi::FontFamilyInfo> offered;
  if (!screen && !printer) return offered;
  for (const gdi::FontFamilyInfo& f : gdi::installed_font_families())
    if (!(cf.Flags & CF_FIXEDPITCHONLY) || f.fixed_pitch) offered.push_back(f);
  return offered;
}

// Only the height, width, weight, italic and face are set, along with the effects under
// CF_EFFECTS. The other LOGFONT fields keep the caller's values. lfWidth is set to 0.
void write_result(CHOOSEFONTA& cf, const FontDialog& dialog) {
  LOGFONTA& lf = *cf.lpLogFont;
  lf.lfHeight = height_of(dialog.point_size());
  lf.lfWidth = 0;
  lf.lfWeight = dialog.weight();
  lf.lfItalic = dialog.italic() ? 1 : 0;
  if (cf.Flags & CF_EFFECTS) {
    lf.lfUnderline = dialog.underline() ? 1 : 0;
    lf.lfStrikeOut = dialog.strike_out() ? 1 : 0;
    cf.rgbColors = dialog.color();
  }
  // The face field is zeroed first, so a face cut at 31 bytes still ends in a zero.
  std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
  std::memcpy(lf.lfFaceName, dialog.face().data(), std::min<size_t>(dialog.face().size(), LF_FACESIZE - 1));
  cf.iPointSize = dialog.point_size();
  const bool bold = dialog.weight() >= kBoldWeight;
  // SCREEN_FONTTYPE is always set, and REGULAR_FONTTYPE only when the font is neither bold nor
  // italic. For example, weight 700 without italic gives SCREEN_FONTTYPE | BOLD_FONTTYPE.
  WORD type = SCREEN_FONTTYPE;
  if (bold) type |= BOLD_FONTTYPE;
  if (dialog.italic()) type |= ITALIC_FONTTYPE;
  if (!bold && !dialog.italic()) type |= REGULAR_FONTTYPE;
  cf.nFontType = type;
}

}  // namespace
}  // namespace platform::dialogs

using namespace platform::dialogs;

PLATFORM_API BOOL ChooseFontA(LPCHOOSEFONTA lpcf) {
  set_extended_error(0);
  if (DWORD error = check_arguments(lpcf)) {
    set_extended_error(error);
    return FALSE;
  }
  std::vector<platform::gdi::FontFamilyInfo> families = offered_families(*lpcf);
  // With no families offered, the call fails with CFERR_NOFONTS before any window is made.
  if (families.empty()) {
    set_extended_error(CFERR_NOFONTS);
    return FALSE;
  }
  begin_dialog_record("font");
  FontDialog dialog(*lpcf, std::move(families));
  const bool confirmed = dialog.run();
  if (!dialog.created()) {
    set_extended_error(CDERR_DIALOGFAILURE);
    return FALSE;
  }
  // After a cancel, the caller's LOGFONT and other fields are left as they were.
  if (!confirmed) return FALSE;
  write_result(*lpcf, dialog);
  return TRUE;
}
