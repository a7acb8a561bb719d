// ChooseFontA: the font dialog over the families fontconfig offers. Face, style and size go
// into the caller's LOGFONT, the size also into iPointSize, the style into nFontType; the
// effects part (CF_EFFECTS) adds underline, strike-out and the text colour.
#include "commdlg.h"

#include <strings.h>

#include <cmath>
#include <cstring>
#include <string>

#include "dialogs/customisation.h"
#include "dialogs/extended_error.h"
#include "dialogs/modal_dialog.h"
#include "dialogs/prompts.h"
#include "gdi/font_families.h"

namespace platform::dialogs {
namespace {

constexpr SIZE kFontDialogSize{430, 340};
// Font sizes are points of 1/72 inch on a screen of this many pixels per inch.
constexpr int kScreenDpi = 96;
constexpr int kPointsPerInch = 72;
constexpr INT kDefaultPointSize = 100;  // tenths
constexpr LONG kBoldWeight = FW_BOLD;

// Tenths of a point from a LOGFONT height (pixels; negative for the character height).
INT point_size_of(LONG height) {
  if (height == 0) return kDefaultPointSize;
  const double points = std::abs(height) * static_cast<double>(kPointsPerInch) / kScreenDpi;
  return static_cast<INT>(std::lround(points * 10));
}

LONG height_of(INT point_size) {
  return -static_cast<LONG>(std::lround(point_size / 10.0 * kScreenDpi / kPointsPerInch));
}

class FontDialog final : public ModalDialog {
 public:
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
  void on_create() override {
    std::vector<std::string> names;
    for (const gdi::FontFamilyInfo& f : families_) names.push_back(f.name);
    set_record_list(std::move(names));
    set_record_text(last_dialog().initial_name, face_);
    if (cf_.Flags & CF_INITTOLOGFONTSTRUCT) last_dialog().initial_height = cf_.lpLogFont->lfHeight;
  }

  void on_ok() override {
    if (check()) end(true);
  }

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

  const gdi::FontFamilyInfo* listed(const std::string& name) const {
    for (const gdi::FontFamilyInfo& f : families_)
      if (!strcasecmp(f.name.c_str(), name.c_str())) return &f;
    return nullptr;
  }

  bool refuse(const std::string& text) {
    prompt(hwnd(), title(), text, PromptKind::Warning);
    ++last_dialog().refused;
    return false;
  }

  bool check() {
    if (face_.empty()) return refuse("There is no font with that name.\nChoose a font from the list of fonts.");
    if (const gdi::FontFamilyInfo* f = listed(face_))
      face_ = f->name;
    else if (cf_.Flags & CF_FORCEFONTEXIST)
      return refuse("There is no font with that name.\nChoose a font from the list of fonts.");
    if (point_size_ <= 0) return refuse("Size must be a number.");
    if (cf_.Flags & CF_LIMITSIZE) {
      const INT points = (point_size_ + 5) / 10;
      if (points < cf_.nSizeMin || points > cf_.nSizeMax)
        return refuse("Size must be between " + std::to_string(cf_.nSizeMin) + " and " +
                      std::to_string(cf_.nSizeMax) + " points.");
    }
    return true;
  }

  CHOOSEFONTA& cf_;
  std::vector<gdi::FontFamilyInfo> families_;
  std::string face_;
  INT point_size_ = kDefaultPointSize;
  LONG weight_ = FW_NORMAL;
  bool italic_ = false;
  bool underline_ = false;
  bool strike_out_ = false;
  COLORREF color_ = 0;
};

DWORD check_arguments(const CHOOSEFONTA* cf) {
  if (!cf) return CDERR_INITIALIZATION;
  if (cf->lStructSize != sizeof(CHOOSEFONTA)) return CDERR_STRUCTSIZE;
  if (DWORD error = owner_error(cf->hwndOwner)) return error;
  const Customisation asked{(cf->Flags & CF_ENABLEHOOK) != 0,
                            reinterpret_cast<const void*>(cf->lpfnHook),
                            (cf->Flags & CF_ENABLETEMPLATE) != 0,
                            cf->lpTemplateName,
                            (cf->Flags & CF_ENABLETEMPLATEHANDLE) != 0,
                            cf->hInstance};
  if (DWORD error = customisation_error(asked)) return error;
  if (!cf->lpLogFont) return CDERR_INITIALIZATION;
  if ((cf->Flags & CF_LIMITSIZE) && cf->nSizeMax < cf->nSizeMin) return CFERR_MAXLESSTHANMIN;
  return 0;
}

// The families offered: the screen's, and a printer device context's (the platform's device
// contexts draw with the same fonts); none when neither is asked for.
std::vector<gdi::FontFamilyInfo> offered_families(const CHOOSEFONTA& cf) {
  const bool screen = (cf.Flags & CF_SCREENFONTS) != 0;
  const bool printer = (cf.Flags & CF_PRINTERFONTS) != 0 && cf.hDC;
  std::vector<gdi::FontFamilyInfo> offered;
  if (!screen && !printer) return offered;
  for (const gdi::FontFamilyInfo& f : gdi::installed_font_families())
    if (!(cf.Flags & CF_FIXEDPITCHONLY) || f.fixed_pitch) offered.push_back(f);
  return offered;
}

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
  std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
  std::memcpy(lf.lfFaceName, dialog.face().data(), std::min<size_t>(dialog.face().size(), LF_FACESIZE - 1));
  cf.iPointSize = dialog.point_size();
  const bool bold = dialog.weight() >= kBoldWeight;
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
  if (!confirmed) return FALSE;
  write_result(*lpcf, dialog);
  return TRUE;
}
