// The look of a status bar part, shared by the status bar window and DrawStatusTextA.
#include "system_controls/statusbar_paint.h"

#include <string>
#include <vector>

#include "commctrl.h"
#include "system_controls/control_paint.h"

namespace platform::controls {
namespace {

// Text keeps this far from the part's border; an icon stands one pixel in and the text follows
// it after a small gap.
constexpr int kTextMargin = 3;
constexpr int kIconInset = 1;
constexpr int kIconGap = 2;

std::vector<std::string_view> tab_pieces(std::string_view text, bool parse_tabs) {
  std::vector<std::string_view> pieces;
  if (!parse_tabs) return {text};
  // Up to three pieces: what follows the second tab goes to the right-aligned piece whole.
  while (pieces.size() < 2) {
    size_t tab = text.find('\t');
    if (tab == std::string_view::npos) break;
    pieces.push_back(text.substr(0, tab));
    text.remove_prefix(tab + 1);
  }
  pieces.push_back(text);
  return pieces;
}

}  // namespace

RECT draw_status_border(HDC hdc, RECT r, UINT type) {
  if (type & SBT_NOBORDERS) return r;
  if (type & SBT_POPOUT) DrawEdge(hdc, &r, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
  else draw_sunken_border(hdc, r);
  return r;
}

void draw_status_contents(HDC hdc, RECT inside, std::string_view text, UINT type, HICON icon) {
  if (icon) {
    int cx = GetSystemMetrics(SM_CXSMICON), cy = GetSystemMetrics(SM_CYSMICON);
    int y = inside.top + (inside.bottom - inside.top - cy) / 2;
    DrawIconEx(hdc, inside.left + kIconInset, y, icon, cx, cy, 0, nullptr, DI_NORMAL);
    inside.left += kIconInset + cx + kIconGap - kTextMargin;
  }
  if (text.empty()) return;
  int saved = SaveDC(hdc);
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
  RECT box{inside.left + kTextMargin, inside.top, inside.right - kTextMargin, inside.bottom};
  UINT common = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | ((type & SBT_RTLREADING) ? DT_RTLREADING : 0);
  const UINT kAlign[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
  auto pieces = tab_pieces(text, !(type & SBT_NOTABPARSING));
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (pieces[i].empty()) continue;
    std::string piece(pieces[i]);
    RECT r = box;
    DrawTextA(hdc, piece.c_str(), static_cast<int>(piece.size()), &r, common | kAlign[i]);
  }
  RestoreDC(hdc, saved);
}

}  // namespace platform::controls

PLATFORM_API void DrawStatusTextA(HDC hDC, LPCRECT lprc, LPCSTR pszText, UINT uFlags) {
  if (!hDC || !lprc) return;
  RECT inside = platform::controls::draw_status_border(hDC, *lprc, uFlags);
  platform::controls::draw_status_contents(hDC, inside, pszText ? pszText : "", uFlags, nullptr);
}
