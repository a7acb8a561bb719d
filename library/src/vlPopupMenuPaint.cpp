// vlPopupMenu: metrics, measuring and painting of the owner-drawn items, the access-key
// answer, the highlight pattern and the background picture.
#include "vlPopupMenu.h"

#include "vlColour.h"
#include "vlDrawing.h"
#include "vlHandles.h"
#include "vlInstance.h"

#include "platform/gdi_scope.h"
#include "runtime/com/boundary.h"
#include "runtime/com/variant.h"
#include "runtime/strings.h"

#include "olectl.h"

namespace vlcore {
namespace {

// Resource number of the bitmap that LoadHighlightPattern loads from the library module for the
// checked-item pattern brush.
constexpr int kPatternResource = 49;
constexpr LONG kMinimumWidth = 32;
constexpr LONG kSeparatorHeight = 6;
constexpr LONG kShortcutGap = 8;
// RefreshMetrics compares the measured height of "yY" with kSmallFontHeight. A shorter font still
// gets rows kSmallFontItemHeight high, and a taller one gets its own height plus kTextPadding.
constexpr LONG kSmallFontHeight = 19;
constexpr LONG kSmallFontItemHeight = 22;
constexpr LONG kTextPadding = 6;
constexpr LONG kTextIndent = 2;
// kMarkTop, kMarkBox and kIconSize place the check mark and the icon inside the icon column at x =
// left + 1 + (H - kMarkBox) / 2. With H = 22 the image starts 3 pixels in and 4 pixels down.
constexpr LONG kMarkTop = 4;
constexpr LONG kMarkBox = 18;
constexpr LONG kIconSize = 16;
constexpr LONG kCheckBoxTop = 2;
constexpr LONG kSystemMarkShrink = 4;
// Added to the frame-control state only when the mark is drawn for an enabled item; the disabled
// path draws the glyph without it.
constexpr UINT kActiveMarkState = 0x100;
// MenuCharAnswer adds the matching item's position to this value to form its answer, and answers 0
// when nothing matches.
constexpr LRESULT kExecute = 0x20000;

// Draws only a non-empty rectangle, so a column or band that has shrunk to nothing (for example
// after InflateRect on a very small item) is skipped.
void FillSolid(HDC hdc, const RECT& rect, COLORREF colour) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  platform::fill_solid(hdc, rect, colour);
}

// Measures in the font currently selected into hdc. If the call fails, the zeroed SIZE comes back,
// so widths and centring use 0.
SIZE TextSize(HDC hdc, std::string_view text) {
  SIZE size{};
  GetTextExtentPoint32A(hdc, text.data(), static_cast<int>(text.size()), &size);
  return size;
}

// Draws one unclipped line from (x, y). The 4000 by 200 rectangle only gives DrawTextA room, and
// DT_NOCLIP lets text run past it. Without DT_NOPREFIX in format, an '&' marks the next letter
// instead of showing.
void DrawLine(HDC hdc, std::string_view text, int x, int y, UINT format = 0) {
  RECT r{x, y, x + 4000, y + 200};
  DrawTextA(hdc, text.data(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_NOCLIP | format);
}

}  // namespace

// ---- Metrics ------------------------------------------------------------------------------

_vlNCMetrics& vlPopupMenu::Metrics() {
  // Created on first use and kept, so every font handle in this file comes from the same metrics
  // object.
  if (!m_cMetrics) m_cMetrics = runtime::com::make<vlNCMetrics>();
  return *m_cMetrics;
}

// The metrics object hands the menu font out as a LONG, which is converted back to an HFONT here.
HFONT vlPopupMenu::MenuFont() {
  LONG font = 0;
  Metrics().get_FontHandle(ncmMenuFont, &font);
  return HandleOf<HFONT>(font);
}

// The font selection is reset before the DC, so the font leaves the DC while the DC still exists.
void vlPopupMenu::ReleaseMeasuringContext() {
  m_cMeasureFont.reset();
  m_cMeasureDC.reset();
}

// Does nothing until a measuring DC exists. The old font selection goes first, then the metrics
// are reread and the menu font is selected again. The standard row height is then measured from
// "yY", which has both a capital and a descender. Example: a text height of 16 gives 22, and one
// of 20 gives 26.
void vlPopupMenu::RefreshMetrics() {
  if (!m_cMeasureDC) return;
  m_cMeasureFont.reset();
  VARIANT_BOOL read = VARIANT_FALSE;
  Metrics().GetMetrics(&read);
  m_cMeasureFont.emplace(m_cMeasureDC.get(), MenuFont());
  const SIZE size = TextSize(m_cMeasureDC.get(), "yY");
  m_lStandardHeight = size.cy < kSmallFontHeight ? kSmallFontItemHeight : size.cy + kTextPadding;
}

// Any earlier pattern is released first. If the load fails, m_cPatternBitmap stays empty and
// PaintCheckBox falls back to the button face colour.
void vlPopupMenu::LoadHighlightPattern() {
  DeleteHighlightPattern();
  m_cPatternBitmap.reset(static_cast<HBITMAP>(
      LoadImageA(LibraryInstance(), MAKEINTRESOURCE(kPatternResource), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS)));
}

void vlPopupMenu::DeleteHighlightPattern() { m_cPatternBitmap.reset(); }

// ---- Measuring ----------------------------------------------------------------------------

bool vlPopupMenu::MeasureMenuItem(LONG id, LONG& width, LONG& height) {
  LONG index = 0;
  get_ItemForID(id, &index);
  if (index == 0) return false;
  // A non-separator item starts at the standard height and kMinimumWidth. A header is three
  // quarters as tall, so 22 gives 16.
  const LONG H = m_lStandardHeight;
  height = H;
  width = kMinimumWidth;
  PopupMenuItem& item = m_tItems[static_cast<size_t>(index - 1)];
  if (item.IsSeparator()) {
    height = kSeparatorHeight;
  } else {
    if (item.bHeader) height = 3 * H / 4;
    // The width comes from the longest caption and the longest shortcut among all items with the
    // same hMenuHolder, not from the item itself, so every row of one menu gets the same width.
    // "Longest" compares character counts, not measured pixels.
    const PopupMenuItem* longest = nullptr;
    const PopupMenuItem* longestShortcut = nullptr;
    for (const PopupMenuItem& other : m_tItems) {
      if (other.hMenuHolder != item.hMenuHolder) continue;
      if (!longest || other.sDisplayCaption.size() > longest->sDisplayCaption.size()) longest = &other;
      if (!other.sShortcut.empty() && (!longestShortcut || other.sShortcut.size() > longestShortcut->sShortcut.size()))
        longestShortcut = &other;
    }
    HDC dc = m_cMeasureDC.get();
    if (dc && longest) {
      // A default item's caption is measured in the bold menu font, and that handle is owned by
      // bold for the duration of the measurement. For a longest item that is not the default, bold
      // stays empty.
      platform::GdiHandle<HFONT> bold(longest->bDefault ? [&] {
        LONG font = 0;
        Metrics().get_BoldenedFontHandle(ncmMenuFont, &font);
        return HandleOf<HFONT>(font);
      }()
                                       : nullptr);
      platform::SelectInDc font(dc, bold.get());
      width += TextSize(dc, longest->sDisplayCaption).cx;
    }
    // The shortcut column starts kShortcutGap pixels after the widest caption, and that offset is
    // written into every item of the same menu so PaintText lines the shortcuts up. Example: 32 +
    // 90 caption pixels + 8 puts the column at 130.
    if (longestShortcut) {
      width += kShortcutGap;
      for (PopupMenuItem& other : m_tItems)
        if (other.hMenuHolder == item.hMenuHolder) other.lShortcutX = width;
      if (dc) width += TextSize(dc, longestShortcut->sShortcut).cx;
    }
  }
  // For an owner-drawn item, the MeasureItem event gets the index, width and height by reference,
  // so a handler can change the size.
  if (item.bOwnerDraw) {
    LONG menuIndex = index;
    VARIANT args[3];
    for (VARIANT& v : args) VariantInit(&v);
    args[0].vt = args[1].vt = args[2].vt = VT_I4 | VT_BYREF;
    args[0].plVal = &menuIndex;
    args[1].plVal = &width;
    args[2].plVal = &height;
    m_cEvents.fire(__vlPopupMenu::dispidMeasureItem, args);
    // The handler may have changed the items, so the id is looked up again. If the item is gone,
    // the size is still returned through width and height but is stored nowhere.
    LONG again = 0;
    get_ItemForID(id, &again);
    if (again == 0) return true;
    index = again;
  }
  // The size is stored in the item at its current index, which may differ from the one measured.
  PopupMenuItem& measured = m_tItems[static_cast<size_t>(index - 1)];
  measured.lWidth = width;
  measured.lHeight = height;
  return true;
}

// ---- Painting -----------------------------------------------------------------------------

bool vlPopupMenu::PaintMenuItem(const DRAWITEMSTRUCT& dis) {
  // Only menu items are handled; any other control type, or an unknown id, answers false so the
  // caller can pass the message on.
  if (dis.CtlType != ODT_MENU) return false;
  LONG index = 0;
  get_ItemForID(static_cast<LONG>(dis.itemID), &index);
  if (index == 0) return false;
  HDC hdc = dis.hDC;
  RECT rect = dis.rcItem;

  // A selection change counts as keyboard navigation when an arrow key reads as down at paint
  // time. This decides how disabled items are highlighted below.
  const bool navigating =
      (dis.itemAction & ODA_SELECT) != 0 && (GetAsyncKeyState(VK_UP) != 0 || GetAsyncKeyState(VK_DOWN) != 0);
  const bool selected = (dis.itemState & ODS_SELECTED) != 0;
  const bool disabled = (dis.itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
  const bool checked = (dis.itemState & ODS_CHECKED) != 0;
  // Read before the event because chk reports checked or radio. It is read again after the event
  // because the handler may change the item.
  bool radio = m_tItems[static_cast<size_t>(index - 1)].bRadioCheck;
  SetBkMode(hdc, TRANSPARENT);

  // An owner-drawn item first goes to the DrawItem event with the DC, the 1-based index, the
  // rectangle and the selected, checked and grayed flags, all by reference. Default painting
  // follows only if the handler sets the last flag, and it then uses whatever rectangle the
  // handler left.
  if (m_tItems[static_cast<size_t>(index - 1)].bOwnerDraw) {
    LONG menuIndex = index;
    LONG hdcValue = LongOf(hdc);
    VARIANT_BOOL sel = runtime::com::variant_bool(selected);
    VARIANT_BOOL chk = runtime::com::variant_bool(checked || radio);
    VARIANT_BOOL gray = runtime::com::variant_bool(disabled);
    VARIANT_BOOL doDefault = VARIANT_FALSE;
    VARIANT args[10];
    for (VARIANT& v : args) VariantInit(&v);
    LONG* longs[] = {&hdcValue, &menuIndex, &rect.left, &rect.top, &rect.right, &rect.bottom};
    for (size_t i = 0; i < 6; ++i) {
      args[i].vt = VT_I4 | VT_BYREF;
      args[i].plVal = longs[i];
    }
    VARIANT_BOOL* bools[] = {&sel, &chk, &gray, &doDefault};
    for (size_t i = 0; i < 4; ++i) {
      args[6 + i].vt = VT_BOOL | VT_BYREF;
      args[6 + i].pboolVal = bools[i];
    }
    m_cEvents.fire(__vlPopupMenu::dispidDrawItem, args);
    if (doDefault == VARIANT_FALSE) return true;
    // Looked up again because the handler may have removed the item or moved it.
    get_ItemForID(static_cast<LONG>(dis.itemID), &index);
    if (index == 0) return true;
  }
  const PopupMenuItem& item = m_tItems[static_cast<size_t>(index - 1)];
  radio = item.bRadioCheck;

  // With a background picture, the item area is first tiled from it. PaintItemBackground then
  // leaves the text area of an unselected item unfilled so the picture shows through.
  if (m_cBackgroundDC)
    TileBlt(hdc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, m_cBackgroundDC.get(),
            m_lBackgroundWidth, m_lBackgroundHeight);

  if (item.IsSeparator()) {
    PaintSeparator(hdc, rect);
    return true;
  }
  // The menu-coloured icon column is painted only when it has something to show: an icon, a check
  // or a radio mark.
  const bool hasIconColumn = item.lIconIndex >= 0 || checked || radio;
  if (item.bHeader) {
    PaintHeader(hdc, rect, item);
  } else if (disabled) {
    // A disabled item gets a background while the keyboard moves over it. It also gets one again
    // when it is the last item so navigated and is no longer selected, which paints over its old
    // highlight. m_lLastNavigatedDisabled records that item.
    const bool paintBack = navigating || (m_lLastNavigatedDisabled == index && !selected);
    if (paintBack) {
      PaintItemBackground(hdc, rect, selected && navigating, hasIconColumn);
      m_lLastNavigatedDisabled = index;
    }
    // Gives the embossed look: a highlight-coloured copy one pixel down and to the right, then the
    // shadow-coloured text on top. The copy is left out while the keyboard highlight is on the
    // item.
    if (!(navigating && selected)) {
      SetTextColor(hdc, GetSysColor(COLOR_BTNHILIGHT));
      RECT shifted = rect;
      OffsetRect(&shifted, 1, 1);
      PaintText(hdc, shifted, item, item.bDefault);
    }
    SetTextColor(hdc, GetSysColor(COLOR_BTNSHADOW));
    PaintText(hdc, rect, item, item.bDefault);
    // Set back to the menu text colour for the marks drawn next.
    SetTextColor(hdc, GetSysColor(COLOR_MENUTEXT));
  } else {
    PaintItemBackground(hdc, rect, selected, hasIconColumn);
    SetTextColor(hdc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    PaintText(hdc, rect, item, item.bDefault);
  }

  if (checked || radio) PaintCheckBox(hdc, rect, item, selected, disabled, radio);
  const LONG H = m_lStandardHeight;
  // A disabled item is raised only while the keyboard is on it, never after it has moved on.
  if (!checked && item.lIconIndex >= 0 && selected && (!disabled || navigating)) {
    // The raised frame covers the icon column, H - 1 wide and H tall.
    RECT box{rect.left, rect.top, rect.left + H - 1, rect.top + H};
    DrawEdge(hdc, &box, BDR_RAISEDINNER, BF_RECT);
  }
  if (item.lIconIndex >= 0) PaintIcon(hdc, rect, item, disabled);
  return true;
}

// An etched line two pixels below the top of the kSeparatorHeight row.
void vlPopupMenu::PaintSeparator(HDC hdc, const RECT& rect) {
  RECT line{rect.left, rect.top + 2, rect.right, rect.top + 4};
  DrawEdge(hdc, &line, EDGE_ETCHED, BF_TOP);
}

// Two styles. With m_bHeaderSeparator, an etched line runs through the middle and the caption is
// drawn opaquely in the menu colour over it, so the line breaks around the text. Otherwise a band
// inset by 1 and 2 pixels is filled in the inactive caption colour. The mode ends as TRANSPARENT
// for the drawing that follows.
void vlPopupMenu::PaintHeader(HDC hdc, const RECT& rect, const PopupMenuItem& item) {
  RECT area = rect;
  if (m_bHeaderSeparator) {
    // Example: a 16-pixel header puts the 2-pixel line at top + 7.
    const LONG centre = rect.top + (rect.bottom - rect.top - 2) / 2;
    RECT band{rect.left, centre, rect.right, centre + 2};
    DrawEdge(hdc, &band, EDGE_ETCHED, BF_TOP);
    SetBkMode(hdc, OPAQUE);
    SetBkColor(hdc, GetSysColor(COLOR_MENU));
    SetTextColor(hdc, GetSysColor(COLOR_MENUTEXT));
  } else {
    InflateRect(&area, -1, -2);
    FillSolid(hdc, area, GetSysColor(COLOR_INACTIVECAPTION));
    SetTextColor(hdc, GetSysColor(COLOR_INACTIVECAPTIONTEXT));
  }
  const std::string caption = runtime::Trim(item.sDisplayCaption);
  if (!caption.empty()) {
    LONG font = 0;
    Metrics().get_FontHandle(ncmSmallCaptionFont, &font);
    platform::SelectInDc small(hdc, HandleOf<HFONT>(font));
    // The spaces on each side widen the opaque gap around the text.
    const std::string text = " " + caption + " ";
    DrawTextA(hdc, text.data(), static_cast<int>(text.size()), &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  SetBkMode(hdc, TRANSPARENT);
}

// A selected text area gets a gradient from the highlight colour to the menu colour when
// m_bGradientHighlight is set, and solid highlight otherwise. An unselected one gets the menu
// colour unless a background picture was tiled in, which is left showing.
void vlPopupMenu::PaintItemBackground(HDC hdc, const RECT& rect, bool selected, bool hasIconColumn) {
  const LONG H = m_lStandardHeight;
  RECT text = rect;
  if (hasIconColumn) {
    // The icons sit on the menu colour even over a background picture.
    RECT column{rect.left, rect.top, rect.left + H - 1, rect.bottom};
    FillSolid(hdc, column, GetSysColor(COLOR_MENU));
    // The text area starts one pixel past the column, which is H - 1 wide.
    text.left = rect.left + H;
  }
  if (selected) {
    if (m_bGradientHighlight) FillGradient(hdc, text, GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_MENU), false);
    else FillSolid(hdc, text, GetSysColor(COLOR_HIGHLIGHT));
  } else if (!m_cBackgroundDC) {
    FillSolid(hdc, text, GetSysColor(COLOR_MENU));
  }
}

// The caption starts after the icon column at left + H + kTextIndent. It is centred in the
// standard height, not in the item's rectangle. An empty caption is measured as "Y", so centring
// still uses a real text height. Example: H = 22 and 16-pixel text give y = top + 3.
void vlPopupMenu::PaintText(HDC hdc, const RECT& rect, const PopupMenuItem& item, bool bold) {
  const LONG H = m_lStandardHeight;
  // When bold is asked for but no bold handle comes back, the menu font is used instead.
  platform::GdiHandle<HFONT> boldFont(bold ? [&] {
    LONG font = 0;
    Metrics().get_BoldenedFontHandle(ncmMenuFont, &font);
    return HandleOf<HFONT>(font);
  }()
                          : nullptr);
  platform::SelectInDc font(hdc, boldFont ? boldFont.get() : MenuFont());
  const std::string caption = runtime::Trim(item.sDisplayCaption);
  const SIZE size = TextSize(hdc, caption.empty() ? std::string_view("Y") : std::string_view(caption));
  const LONG x = rect.left + H + kTextIndent;
  LONG y = rect.top;
  if (H - size.cy > 0) y += (H - size.cy) / 2;
  DrawLine(hdc, caption, x, y);
  const std::string shortcut = runtime::Trim(item.sShortcut);
  // Shortcuts are drawn at the offset MeasureMenuItem stored, on the caption's baseline row.
  if (!shortcut.empty()) DrawLine(hdc, shortcut, rect.left + item.lShortcutX, y, DT_NOPREFIX);
}

// The sunken box spans the icon column from kCheckBoxTop down to H. For an enabled item, a
// selected one gets the button face; otherwise the order is the lighter button face on a
// high-colour display, then the pattern brush when m_bHighlightCheckedItems is set and a pattern
// is loaded, then the button face. A mark is drawn only for an item with no icon of its own.
void vlPopupMenu::PaintCheckBox(HDC hdc, const RECT& rect, const PopupMenuItem& item, bool selected, bool disabled,
                                bool radio) {
  const LONG H = m_lStandardHeight;
  RECT box{rect.left, rect.top + kCheckBoxTop, rect.left + H - 1, rect.top + H};
  if (!disabled) {
    if (selected) {
      FillSolid(hdc, box, GetSysColor(COLOR_BTNFACE));
    } else if (IsHighColourDisplay()) {
      FillSolid(hdc, box, static_cast<COLORREF>(LighterColour(static_cast<LONG>(0x80000000u | COLOR_BTNFACE))));
    } else if (m_bHighlightCheckedItems && m_cPatternBitmap) {
      platform::GdiHandle<HBRUSH> pattern(CreatePatternBrush(m_cPatternBitmap.get()));
      if (pattern) FillRect(hdc, &box, pattern.get());
    } else {
      FillSolid(hdc, box, GetSysColor(COLOR_BTNFACE));
    }
    if (item.lIconIndex < 0) {
      const LONG x = rect.left + 1 + (H - kMarkBox) / 2;
      const LONG y = rect.top + kMarkTop;
      const LONG icon = radio ? m_lOptionIconIndex : m_lTickIconIndex;
      // The image-list tick or option image is used when its index is set and an image list
      // exists; otherwise the system menu glyph is drawn.
      if (icon >= 0 && m_hIml) {
        DrawListImage(hdc, m_hIml, icon, x, y, false, false);
      } else {
        // The system glyph is the menu bar height less kSystemMarkShrink on each side of the
        // square.
        const LONG side = GetSystemMetrics(SM_CYMENU) - kSystemMarkShrink;
        RECT mark{x, y, x + side, y + side};
        SetTextColor(hdc, GetSysColor(COLOR_MENUTEXT));
        DrawGlyphMasked(hdc, mark, DFC_MENU, (radio ? DFCS_MENUBULLET : DFCS_MENUCHECK) | kActiveMarkState);
      }
    }
  } else if (item.lIconIndex < 0) {
    const LONG x = rect.left + 1 + (H - kMarkBox) / 2;
    const LONG y = rect.top + kMarkTop;
    const LONG icon = radio ? m_lOptionIconIndex : m_lTickIconIndex;
    if (icon >= 0 && m_hIml) {
      DrawListImageDisabled(hdc, m_hIml, icon, x, y, kIconSize);
    } else {
      const LONG side = GetSystemMetrics(SM_CYMENU) - kSystemMarkShrink;
      RECT mark{x, y, x + side, y + side};
      SetTextColor(hdc, GetSysColor(COLOR_BTNSHADOW));
      DrawGlyphMasked(hdc, mark, DFC_MENU, radio ? DFCS_MENUBULLET : DFCS_MENUCHECK);
    }
  }
  DrawEdge(hdc, &box, BDR_SUNKENOUTER, BF_RECT);
}

// Does nothing without an image list. The icon takes the same place as the check mark.
void vlPopupMenu::PaintIcon(HDC hdc, const RECT& rect, const PopupMenuItem& item, bool disabled) {
  if (!m_hIml) return;
  const LONG H = m_lStandardHeight;
  const LONG x = rect.left + 1 + (H - kMarkBox) / 2;
  const LONG y = rect.top + kMarkTop;
  if (disabled) DrawListImageDisabled(hdc, m_hIml, item.lIconIndex, x, y, kIconSize);
  else DrawListImage(hdc, m_hIml, item.lIconIndex, x, y, false, false);
}

// ---- Access keys --------------------------------------------------------------------------

// The answer names the item's place in its menu as the menu shows it: an item inserted before
// another stands at that place, not at the end of the list. A header or separator cannot be
// chosen, so its letter answers nothing.
LONG vlPopupMenu::MenuCharAnswer(HMENU menu, LONG character) {
  // Only the low byte of the character is used, upper-cased so it compares with the stored
  // sAccelerator.
  const std::string wanted = runtime::UCase(std::string(1, static_cast<char>(character & 0xFF)));
  int best = -1;
  for (const PopupMenuItem& item : m_tItems) {
    if (HandleOf<HMENU>(item.hMenuHolder) != menu || item.sAccelerator != wanted) continue;
    if (item.bHeader || item.IsSeparator()) continue;
    const int position = PositionInMenu(item);
    // The lowest matching position wins. Example: matches at positions 3 and 1 answer kExecute +
    // 1.
    if (position >= 0 && (best < 0 || position < best)) best = position;
  }
  return best < 0 ? 0 : static_cast<LONG>(kExecute + best);
}

// ---- Background picture -------------------------------------------------------------------

HRESULT vlPopupMenu::putref_BackgroundPicture(IDispatch* picture) {
  // The old picture is cleared first, so a null or unusable argument leaves no picture. The
  // picture's bitmap is copied into a screen-compatible bitmap owned by this object and is not
  // referenced afterwards.
  return runtime::com::boundary([&] {
    ClearBackgroundPicture();
    if (!picture) return;
    runtime::com::ComPtr<IPicture> pic;
    if (FAILED(picture->QueryInterface(IID_PPV_ARGS(pic.put()))) || !pic) return;
    OLE_HANDLE handle = 0;
    if (FAILED(pic->get_Handle(&handle))) return;
    HBITMAP source = reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(handle));
    BITMAP bm{};
    if (!GetObjectA(source, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return;
    platform::MemoryDc from;
    {
      // The screen DC is needed only to create the compatible DCs and the bitmap, and it is
      // released when this block ends.
      platform::WindowDc screen(HWND{});
      from.reset(CreateCompatibleDC(screen.get()));
      m_cBackgroundDC.reset(CreateCompatibleDC(screen.get()));
      m_cBackgroundBitmap.reset(CreateCompatibleBitmap(screen.get(), bm.bmWidth, bm.bmHeight));
    }
    // If any of the three could not be created, nothing half-made is kept.
    if (!from || !m_cBackgroundDC || !m_cBackgroundBitmap) {
      ClearBackgroundPicture();
      return;
    }
    // The copy stays selected into m_cBackgroundDC so TileBlt can read from it.
    m_cBackgroundSelection.emplace(m_cBackgroundDC.get(), m_cBackgroundBitmap.get());
    {
      // The source bitmap is selected into the temporary DC only for the length of the copy.
      platform::SelectInDc picture(from.get(), source);
      BitBlt(m_cBackgroundDC.get(), 0, 0, bm.bmWidth, bm.bmHeight, from.get(), 0, 0, SRCCOPY);
    }
    m_lBackgroundWidth = bm.bmWidth;
    m_lBackgroundHeight = bm.bmHeight;
  });
}

HRESULT vlPopupMenu::ClearBackgroundPicture() {
  // The bitmap leaves the DC before either goes.
  m_cBackgroundSelection.reset();
  m_cBackgroundBitmap.reset();
  m_cBackgroundDC.reset();
  m_lBackgroundWidth = 0;
  m_lBackgroundHeight = 0;
  return S_OK;
}

}  // namespace vlcore
