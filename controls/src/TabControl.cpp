/*
 * Wraps one common-controls tab window in a user control and keeps beside it a list of keys, one
 * per tab, in the tabs' order. Members name a tab by 1-based position or by key through
 * IndexForTab and raise numbered errors when no tab matches. Most style setters only store;
 * CreateTabWindow reads them, so they take effect at the next Rebuild, which copies out every tab,
 * makes the window again and reinserts them. At run time WM_NOTIFY messages reaching the control's
 * window go through a subclasser into WindowProc, which turns selection changes and right clicks
 * into events; in design mode the window shows a placeholder tab instead.
 */
#include "TabControl.h"

#include "ControlFont.h"
#include "ItemKey.h"

#include "runtime/app.h"
#include "runtime/com/boundary.h"
#include "runtime/conversion.h"
#include "runtime/error.h"
#include "runtime/forms/late_bound.h"
#include "runtime/forms/screen.h"
#include "vlcore/vlcore_ids.h"

#include <winbase.h>
#include <wingdi.h>
#include <winuser.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using runtime::com::Variant;
using runtime::forms::PropertyBag;
using runtime::forms::Screen;

namespace {

// The control's numbered errors, added to the object-error base and 1048.
constexpr LONG kErrorOffset = 1048;
// Example: kErrNoTab reaches callers as kObjectErrorBase + 1049.
constexpr LONG kErrNoTab = 1;
constexpr LONG kErrGetImage = 2;
constexpr LONG kErrNoTabText = 3;
constexpr LONG kErrImageList = 4;
constexpr LONG kErrGetItemData = 5;
constexpr LONG kErrSetItemData = 6;
constexpr LONG kErrSetImage = 7;

// Room for tab text read back, terminator included, so at most 254 characters return.
constexpr int kTextBuffer = 255;
// Every field Rebuild copies from a tab, so it can be inserted unchanged into the new window.
constexpr UINT kAllItemFields = TCIF_TEXT | TCIF_IMAGE | TCIF_RTLREADING | TCIF_PARAM | TCIF_STATE;
constexpr DWORD kBaseStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
// The font a new read falls back to, and the default WriteProperties compares against.
constexpr double kDefaultFontSize = 8;
constexpr char kDefaultFontName[] = "MS Sans Serif";
constexpr char kDesignTabText[] = "Tab Control";

LONG rounded(double v) { return static_cast<LONG>(std::lround(v)); }

// Errors name the running program's EXE followed by cTabCtrl as their source.
std::string ErrorSource() { return runtime::App().EXEName() + ".cTabCtrl"; }

// The value a by-reference argument points to.
Variant dereferenced(const Variant& v) {
  // Only one level of reference is removed; a null reference pointer leaves the argument as it
  // was.
  if (v.type() == (VT_BYREF | VT_VARIANT) && v.pvarVal) return Variant(*v.pvarVal);
  return v;
}

LPARAM HandleParam(const void* handle) { return reinterpret_cast<LPARAM>(handle); }

// Window handles go to the subclasser as LONG values.
LONG AsLong(HWND hwnd) { return static_cast<LONG>(reinterpret_cast<LONG_PTR>(hwnd)); }

}  // namespace

TabControl::TabControl(runtime::forms::Container& container, std::string_view name)
    : UserControl(container, name, "TabControl") {}

TabControl::~TabControl() {
  // The form ends the instance before it goes; what is left here is freed without messages.
  if (m_cClient) m_cClient->Disconnect();
  // DestroyTabWindow may already have freed the font and cleared the member.
  if (m_hFont) DeleteObject(m_hFont);
}

// ---- Style properties -------------------------------------------------------------------------

void TabControl::SetTabAlign(LONG eAlign) {
  // Alignment is a creation style: it is only stored and reaches the window at the next
  // CreateTabWindow, as Rebuild makes.
  m_lTabAlign = eAlign;
  PropertyChanged("TabAlign");
}

// This extended style can change on a live window, so it is sent at once; the mask limits the
// change to this one bit.
void TabControl::SetFlatSeparators(bool bState) {
  m_bFlatSeparators = bState;
  if (m_hWndTab)
    SendMessageA(m_hWndTab, TCM_SETEXTENDEDSTYLE, TCS_EX_FLATSEPARATORS, bState ? TCS_EX_FLATSEPARATORS : 0);
  PropertyChanged("FlatSeparators");
}

// Like TabAlign, HotTrack, Buttons, FlatButtons and MultiLine only store, and a Rebuild applies
// them.
void TabControl::SetHotTrack(bool bState) {
  m_bHotTrack = bState;
  PropertyChanged("HotTrack");
}

void TabControl::SetButtons(bool bState) {
  m_bButtons = bState;
  PropertyChanged("Buttons");
}

void TabControl::SetFlatButtons(bool bState) {
  m_bFlatButtons = bState;
  PropertyChanged("FlatButtons");
}

void TabControl::SetMultiLine(bool bState) {
  m_bMultiLine = bState;
  PropertyChanged("MultiLine");
}

void TabControl::SetRightJustify(bool bState) {
  m_bRightJustify = bState;
  PropertyChanged("RightJustify");
}

// ---- Font and image list ----------------------------------------------------------------------

void TabControl::SetFontObject(IUnknown* sFont) { SetFont(runtime::forms::font_from_object(sFont)); }

// While there is no font handle the call always goes on, so the first SetFont creates one even for
// an equal font.
void TabControl::SetFont(const runtime::forms::Font& font) {
  // The font the control already uses changes nothing.
  if (m_hFont && font == Font()) return;
  // The user control keeps the font; ApplyFont then builds the handle the tab window draws with.
  UserControl::SetFont(font);
  ApplyFont();
  PropertyChanged("Font");
}

void TabControl::ApplyFont() {
  m_tLF = ControlLogFont(*this, Font());
  // The new handle is made before the old one is deleted, so the window never holds a freed font;
  // m_tLF keeps the description it came from.
  HFONT previous = m_hFont;
  m_hFont = CreateFontIndirectA(&m_tLF);
  if (m_hWndTab) {
    SendMessageA(m_hWndTab, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), TRUE);
    InvalidateRect(m_hWndTab, nullptr, TRUE);
  }
  if (previous) DeleteObject(previous);
}

// Takes an ImageList control, by object or by reference to one, or a list handle passed as a Long.
void TabControl::SetImageList(const Variant& vImageList) {
  Variant v = dereferenced(vImageList);
  if (v.type() == VT_DISPATCH || v.type() == VT_UNKNOWN) {
    IUnknown* object = v.type() == VT_DISPATCH ? static_cast<IUnknown*>(v.pdispVal) : v.punkVal;
    if (runtime::forms::TypeName(object) == "ImageList") {
      // The image-list control makes its list when it first draws.
      HIMAGELIST found = nullptr;
      try {
        // Drawing the first image makes the list exist before hImageList is read; a failure
        // anywhere in these calls clears the held list and raises error 4.
        runtime::forms::Late list(v);
        list.get("ListImages", {Variant(LONG(1))})
            .call("Draw", {Variant(LONG(0)), Variant(LONG(0)), Variant(LONG(0)), Variant(LONG(0))});
        found = reinterpret_cast<HIMAGELIST>(static_cast<LONG_PTR>(list.value("hImageList").to_long()));
      } catch (const runtime::Error&) {
        m_hIml = nullptr;
        RaiseTabError(kErrImageList, "Invalid Image List.");
      }
      m_hIml = found;
      if (m_hWndTab) SendMessageA(m_hWndTab, TCM_SETIMAGELIST, 0, HandleParam(m_hIml));
      return;
    }
  }
  // A Long is taken as the list handle as it stands.
  if (v.type() == VT_I4) {
    m_hIml = reinterpret_cast<HIMAGELIST>(static_cast<LONG_PTR>(v.to_long()));
    if (m_hWndTab) SendMessageA(m_hWndTab, TCM_SETIMAGELIST, 0, HandleParam(m_hIml));
    return;
  }
  // Any other type, an object that is not an ImageList included, raises error 4.
  RaiseTabError(kErrImageList, "Invalid Image List.");
}

// ---- Tabs -------------------------------------------------------------------------------------

void TabControl::AddTab(const std::string& sText, LONG iIconIndex, const Variant& vKeyBefore, const std::string& sKey,
                        LONG lItemData) {
  // n is the count before insertion; the key list grows by one first so the shift below has room.
  const LONG n = TabCount();
  std::string text = sText;
  TCITEMA item{};
  item.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM;
  item.pszText = text.data();
  item.cchTextMax = static_cast<int>(text.size());
  item.iImage = iIconIndex;
  item.lParam = lItemData;
  m_sKeys.resize(static_cast<size_t>(n) + 1);
  Variant before = dereferenced(vKeyBefore);
  // Where the tab goes: missing means the end; a position N means index N-1, so 1 puts it first
  // and -1 or less means the end; a key text means before that key's tab, raising error 1 when no
  // tab has it.
  LONG p = n;
  if (before.is_missing()) {
    p = n;
  } else if (KeyIsPosition(before)) {
    LONG number = before.to_long();
    p = number > -1 ? number - 1 : n;
  } else {
    p = IndexForTab(before) - 1;
  }
  // The window answers with the index it used, or -1 when it refuses.
  auto answer = static_cast<LONG>(
      SendMessageA(m_hWndTab, TCM_INSERTITEMA, static_cast<WPARAM>(p), reinterpret_cast<LPARAM>(&item)));
  // A refused tab stores no key (the extra entry waits for the next tab). A position past the
  // end that the window moved to the end keeps its key there, beside its tab.
  if (answer < 0 || answer > n) return;
  // Example: keys {a, b} and a new tab at index 1: the shift gives {a, b, b}, then the new key
  // gives {a, key, b}.
  for (LONG k = n; k > answer; --k) m_sKeys[static_cast<size_t>(k)] = m_sKeys[static_cast<size_t>(k - 1)];
  m_sKeys[static_cast<size_t>(answer)] = sKey;
}

void TabControl::RemoveTab(const Variant& vKey) {
  // The index is checked before anything changes, and whether this tab is selected is noted while
  // the window still has it.
  const LONG i = IndexForTab(vKey) - 1;
  const bool was_selected = SelectedTab() - 1 == i;
  // A refused delete changes no keys.
  if (!SendMessageA(m_hWndTab, TCM_DELETEITEM, static_cast<WPARAM>(i), 0)) return;
  const LONG count = TabCount();
  if (count == 0) {
    m_sKeys.clear();
    return;
  }
  // The matching key goes, and the list is trimmed to the window's count, dropping any entry a
  // refused AddTab left behind.
  m_sKeys.erase(m_sKeys.begin() + i);
  m_sKeys.resize(static_cast<size_t>(count));
  // A removed selected tab hands the selection to the tab now in its place, or to the last:
  // removing tab 3 of 5 selects the former fourth, removing tab 5 selects the new tab 4. SelectTab
  // runs with events on.
  if (was_selected) SelectTab(Variant(std::min(i + 1, count)));
}

void TabControl::RemoveAllTabs() {
  SendMessageA(m_hWndTab, TCM_DELETEALLITEMS, 0, 0);
  // Keys are cleared only if the window really emptied.
  if (TabCount() == 0) m_sKeys.clear();
}

LONG TabControl::SelectedTab() const {
  if (!m_hWndTab) return 0;
  // TCM_GETCURSEL gives -1 with no selection, so 0 means none and tabs count from 1.
  return static_cast<LONG>(SendMessageA(m_hWndTab, TCM_GETCURSEL, 0, 0)) + 1;
}

void TabControl::SelectTab(const Variant& vKey, bool bNoEvents) {
  const LONG i = IndexForTab(vKey) - 1;
  bool cancel = false;
  // TCM_SETCURSEL sends no selection notifications, so the events are raised here unless
  // bNoEvents: BeforeClick with the tab being left, which may cancel, and TabClick only if the
  // window really moved to the new tab.
  if (!bNoEvents && SelectedTab() > 0) BeforeClick.raise(SelectedTab(), cancel);
  if (cancel) return;
  SendMessageA(m_hWndTab, TCM_SETCURSEL, static_cast<WPARAM>(i), 0);
  if (SendMessageA(m_hWndTab, TCM_GETCURSEL, 0, 0) == i && !bNoEvents) TabClick.raise(i + 1);
}

void TabControl::Rebuild() {
  struct SavedTab {
    std::string text;
    TCITEMA item{};
  };
  // Each tab's text, image, reading order, item data and pressed-button state are copied out
  // before the window goes.
  std::vector<SavedTab> saved(static_cast<size_t>(TabCount()));
  for (size_t k = 0; k < saved.size(); ++k) {
    std::string buffer(kTextBuffer, '\0');
    TCITEMA item{};
    item.mask = kAllItemFields;
    item.dwStateMask = TCIS_BUTTONPRESSED;
    item.pszText = buffer.data();
    item.cchTextMax = kTextBuffer;
    SendMessageA(m_hWndTab, TCM_GETITEMA, k, reinterpret_cast<LPARAM>(&item));
    // The text stops at its terminator; pszText still points into the loop's buffer, so it is
    // replaced below with the saved copy.
    saved[k].text = buffer.c_str();
    saved[k].item = item;
  }
  // The new window takes the current style properties; the flat-separator style, the font and the
  // image list do not carry over, so each is set again.
  CreateTabWindow();
  SetFlatSeparators(m_bFlatSeparators);
  for (SavedTab& tab : saved) {
    tab.item.pszText = tab.text.data();
    tab.item.cchTextMax = static_cast<int>(tab.text.size());
    // Inserting at the current count appends, so tabs keep their order and the key list stays
    // aligned without change.
    SendMessageA(m_hWndTab, TCM_INSERTITEMA, static_cast<WPARAM>(TabCount()), reinterpret_cast<LPARAM>(&tab.item));
  }
  ApplyFont();
  if (m_hWndTab) SendMessageA(m_hWndTab, TCM_SETIMAGELIST, 0, HandleParam(m_hIml));
}

// ---- The display area -------------------------------------------------------------------------

RECT TabControl::DisplayArea() const {
  // The control's rectangle in its parent's client coordinates, shrunk by TCM_ADJUSTRECT to the
  // area under the tabs, so a container can place controls there; empty without a window.
  RECT r{};
  HWND own = const_cast<TabControl*>(this)->window();
  if (!own) return r;
  GetWindowRect(own, &r);
  MapWindowPoints(nullptr, GetParent(own), reinterpret_cast<POINT*>(&r), 2);
  if (m_hWndTab) SendMessageA(m_hWndTab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  return r;
}

// Pixels to twips: a display area starting 4 pixels in at 15 twips per pixel gives 60.
LONG TabControl::ClientLeft() const { return rounded(DisplayArea().left * Screen().TwipsPerPixelX()); }
LONG TabControl::ClientTop() const { return rounded(DisplayArea().top * Screen().TwipsPerPixelY()); }

LONG TabControl::ClientWidth() const {
  RECT r = DisplayArea();
  return rounded((r.right - r.left) * Screen().TwipsPerPixelX());
}

LONG TabControl::ClientHeight() const {
  RECT r = DisplayArea();
  return rounded((r.bottom - r.top) * Screen().TwipsPerPixelY());
}

// ---- Tab members ------------------------------------------------------------------------------

std::string TabControl::TabText(const Variant& vKey) const {
  // The index is checked first, so a bad key raises error 1 before the window is asked; error 3
  // covers a window that still refuses.
  const LONG i = IndexForTab(vKey) - 1;
  std::string buffer(kTextBuffer, '\0');
  TCITEMA item{};
  item.mask = TCIF_TEXT;
  item.pszText = buffer.data();
  item.cchTextMax = kTextBuffer;
  if (!SendMessageA(m_hWndTab, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item)))
    RaiseTabError(kErrNoTabText, "TabIndex " + KeyText(vKey) + " does not exist");
  return buffer.c_str();
}

LONG TabControl::TabImage(const Variant& vKey) const {
  const LONG i = IndexForTab(vKey) - 1;
  TCITEMA item{};
  item.mask = TCIF_IMAGE;
  if (!SendMessageA(m_hWndTab, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item)))
    RaiseTabError(kErrGetImage, "Failed to get image for tab " + KeyText(vKey));
  return item.iImage;
}

// AddTab gives -1 when no icon is passed.
void TabControl::SetTabImage(const Variant& vKey, LONG lImageIndex) {
  const LONG i = IndexForTab(vKey) - 1;
  TCITEMA item{};
  item.mask = TCIF_IMAGE;
  item.iImage = lImageIndex;
  if (!SendMessageA(m_hWndTab, TCM_SETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item)))
    RaiseTabError(kErrSetImage, "Failed to set image for tab " + KeyText(vKey));
}

// The item data AddTab stored in the tab's LPARAM, read back as a LONG.
LONG TabControl::TabItemData(const Variant& vKey) const {
  const LONG i = IndexForTab(vKey) - 1;
  TCITEMA item{};
  item.mask = TCIF_PARAM;
  if (!SendMessageA(m_hWndTab, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item)))
    RaiseTabError(kErrGetItemData, "Failed to get item data for tab " + KeyText(vKey));
  return static_cast<LONG>(item.lParam);
}

void TabControl::SetTabItemData(const Variant& vKey, LONG lItemData) {
  const LONG i = IndexForTab(vKey) - 1;
  TCITEMA item{};
  item.mask = TCIF_PARAM;
  item.lParam = lItemData;
  if (!SendMessageA(m_hWndTab, TCM_SETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item)))
    RaiseTabError(kErrSetItemData, "Failed to set item data for tab " + KeyText(vKey));
}

Variant TabControl::TabKey(LONG lIndex) const {
  // Checked against both the window's count and the key list, so a position the list does not
  // cover raises error 1 before any index is read.
  if (lIndex < 1 || lIndex > TabCount() || static_cast<size_t>(lIndex) > m_sKeys.size())
    RaiseTabError(kErrNoTab, "TabIndex " + std::to_string(lIndex) + " does not exist");
  return Variant(m_sKeys[static_cast<size_t>(lIndex - 1)]);
}

// Position keys are used as given; text keys find the first tab with an equal key, so with
// duplicate keys the earlier tab wins. Any other type, an unknown key or a position outside 1 to
// TabCount raises error 1.
LONG TabControl::IndexForTab(const Variant& vKey) const {
  Variant key = dereferenced(vKey);
  LONG candidate = 0;
  if (KeyIsPosition(key)) {
    candidate = key.to_long();
  } else if (key.type() == VT_BSTR) {
    std::string text = key.to_string();
    auto it = std::find(m_sKeys.begin(), m_sKeys.end(), text);
    candidate = it == m_sKeys.end() ? 0 : static_cast<LONG>(it - m_sKeys.begin()) + 1;
  }
  if (candidate < 1 || candidate > TabCount()) RaiseTabError(kErrNoTab, "TabIndex " + KeyText(key) + " does not exist");
  return candidate;
}

LONG TabControl::TabCount() const {
  // No window counts as no tabs.
  if (!m_hWndTab) return 0;
  return static_cast<LONG>(SendMessageA(m_hWndTab, TCM_GETITEMCOUNT, 0, 0));
}

void TabControl::RaiseTabError(LONG n, const std::string& sText) const {
  runtime::raise(runtime::kObjectErrorBase + kErrorOffset + n, ErrorSource(), sText);
}

// ---- Notifications ----------------------------------------------------------------------------

LRESULT TabControl::WindowProc(HWND, UINT iMsg, WPARAM, LPARAM lParam) {
  // Only WM_NOTIFY from this control's own tab window is handled; everything else answers 0.
  if (iMsg != WM_NOTIFY || !lParam) return 0;
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header->hwndFrom != m_hWndTab) return 0;
  switch (header->code) {
    case TCN_SELCHANGING: {
      bool cancel = false;
      if (SelectedTab() > 0) BeforeClick.raise(SelectedTab(), cancel);
      // A nonzero answer to TCN_SELCHANGING keeps the current tab, so a BeforeClick handler that
      // cancels stops the user's change.
      return cancel ? 1 : 0;
    }
    // By TCN_SELCHANGE the new tab is already selected, so TabClick gets its 1-based position.
    case TCN_SELCHANGE: TabClick.raise(SelectedTab()); return 0;
    case NM_RCLICK: TabRightClick.raise(); return 0;
    default: return 0;
  }
}

bool TabControl::on_message(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // The tab window holds the focus for the control: it shows the focus mark and takes the
  // arrows. The control's own GotFocus still follows.
  if (msg == WM_SETFOCUS && m_hWndTab && IsWindowVisible(m_hWndTab) && IsWindowEnabled(m_hWndTab))
    ::SetFocus(m_hWndTab);
  return UserControl::on_message(msg, wParam, lParam, result);
}

void TabControl::AttachNotify() {
  // The subclasser and the client are made once and reused; each attach hooks WM_NOTIFY on the
  // current control window.
  if (!m_cSubclass)
    runtime::com::check(
        CoCreateInstance(CLSID_vlGSubclass, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(m_cSubclass.put())));
  if (!m_cClient) m_cClient = runtime::com::make<SubclassClient>(*this, emrPreprocess);
  runtime::com::check(m_cSubclass->AttachMessage(m_cClient.get(), AsLong(window()), static_cast<LONG>(WM_NOTIFY)));
  // The attached window is remembered, so DetachNotify unhooks that same window even if window()
  // differs later.
  m_hWndAttached = window();
}

void TabControl::DetachNotify() {
  // With nothing attached there is nothing to undo, so a second call does nothing.
  if (!m_hWndAttached) return;
  m_cSubclass->DetachMessage(m_cClient.get(), AsLong(m_hWndAttached), static_cast<LONG>(WM_NOTIFY));
  m_hWndAttached = nullptr;
}

// ---- The tab window ---------------------------------------------------------------------------

SIZE TabControl::TabWindowSize() const {
  // Client twips divided by whole twips per pixel, truncated: 3000 twips at 15 gives 200 pixels.
  LONG tx = rounded(Screen().TwipsPerPixelX());
  LONG ty = rounded(Screen().TwipsPerPixelY());
  return SIZE{rounded(ScaleWidth()) / tx, rounded(ScaleHeight()) / ty};
}

void TabControl::DestroyTabWindow() {
  if (m_hWndTab) {
    // Notifications are unhooked before the window goes; the font is freed here too, so callers
    // that keep the control, as Rebuild does, call ApplyFont again.
    DetachNotify();
    HWND hwnd = m_hWndTab;
    m_hWndTab = nullptr;
    ShowWindow(hwnd, SW_HIDE);
    SetParent(hwnd, nullptr);
    DestroyWindow(hwnd);
  }
  if (m_hFont) {
    DeleteObject(m_hFont);
    m_hFont = nullptr;
  }
}

void TabControl::CreateTabWindow() {
  DestroyTabWindow();
  InitCommonControls();
  DWORD style = kBaseStyle;
  if (m_bHotTrack) style |= TCS_HOTTRACK;
  // Flat buttons count only together with the button style.
  if (m_bButtons) style |= TCS_BUTTONS | (m_bFlatButtons ? TCS_FLATBUTTONS : 0);
  if (m_bMultiLine) style |= TCS_MULTILINE;
  // Top alignment, and any value not listed, adds no bit.
  switch (m_lTabAlign) {
    case kAlignLeft: style |= TCS_VERTICAL; break;
    case kAlignBottom: style |= TCS_BOTTOM; break;
    case kAlignRight: style |= TCS_VERTICAL | TCS_RIGHT; break;
    default: break;
  }
  SIZE size = TabWindowSize();
  m_hWndTab = CreateWindowExA(0, WC_TABCONTROLA, "", style, 0, 0, size.cx, size.cy, window(), nullptr,
                              runtime::App().hInstance(), nullptr);
  if (!m_hWndTab) return;
  // At run time notifications are routed to WindowProc; in design mode none are, and one
  // placeholder tab is appended.
  if (Ambient().UserMode) {
    m_lMsgResponse = kMsgResponsePreprocess;
    AttachNotify();
  } else {
    AddTab(kDesignTabText, -1, Variant(LONG(-1)), {}, 0);
  }
}

// ---- Lifecycle --------------------------------------------------------------------------------

void TabControl::UserControl_Initialize() {}

void TabControl::UserControl_InitProperties() {
  // The window comes first, so the first SetFont, which always applies while there is no font
  // handle, sends the ambient font to it.
  CreateTabWindow();
  SetFont(Ambient().Font);
}

void TabControl::UserControl_ReadProperties(PropertyBag& PropBag) {
  // Creation styles go straight into the members, with no PropertyChanged, before the window is
  // made from them.
  m_bHotTrack = PropBag.ReadProperty("HotTrack", Variant(false)).to_bool();
  m_bButtons = PropBag.ReadProperty("Buttons", Variant(false)).to_bool();
  m_bMultiLine = PropBag.ReadProperty("MultiLine", Variant(false)).to_bool();
  m_bRightJustify = PropBag.ReadProperty("RightJustify", Variant(false)).to_bool();
  m_lTabAlign = PropBag.ReadProperty("TabAlign", Variant(LONG(0))).to_long();
  const bool flat_separators = PropBag.ReadProperty("FlatSeparators", Variant(false)).to_bool();
  // Before the window exists this only stores; the call after CreateTabWindow sends the extended
  // style.
  SetFlatSeparators(flat_separators);
  SetFlatButtons(PropBag.ReadProperty("FlatButtons", Variant(false)).to_bool());
  CreateTabWindow();
  SetFlatSeparators(flat_separators);
  // A missing saved font falls back to 8-point MS Sans Serif, built here to be read in its place.
  auto default_font = runtime::forms::make_std_font({.Name = kDefaultFontName, .Size = kDefaultFontSize});
  Variant font = PropBag.ReadProperty("Font", Variant(static_cast<IDispatch*>(default_font.get())));
  // A saved value that is not an object passes null to SetFontObject.
  SetFontObject(font.type() == VT_DISPATCH ? static_cast<IUnknown*>(font.pdispVal) : nullptr);
}

void TabControl::UserControl_WriteProperties(PropertyBag& PropBag) {
  auto default_font = runtime::forms::make_std_font({.Name = kDefaultFontName, .Size = kDefaultFontSize});
  PropBag.WriteProperty("Font", Variant(static_cast<IDispatch*>(FontObject().get())),
                        Variant(static_cast<IDispatch*>(default_font.get())));
  PropBag.WriteProperty("TabAlign", Variant(m_lTabAlign), Variant(LONG(0)));
  PropBag.WriteProperty("HotTrack", Variant(m_bHotTrack), Variant(false));
  PropBag.WriteProperty("Buttons", Variant(m_bButtons), Variant(false));
  PropBag.WriteProperty("MultiLine", Variant(m_bMultiLine), Variant(false));
  PropBag.WriteProperty("RightJustify", Variant(m_bRightJustify), Variant(false));
  PropBag.WriteProperty("FlatSeparators", Variant(m_bFlatSeparators), Variant(false));
  PropBag.WriteProperty("FlatButtons", Variant(m_bFlatButtons), Variant(false));
}

void TabControl::UserControl_Resize() {
  // The tab window is kept the size of the control, at its top-left corner.
  if (!m_hWndTab) return;
  SIZE size = TabWindowSize();
  MoveWindow(m_hWndTab, 0, 0, size.cx, size.cy, TRUE);
}

void TabControl::UserControl_Terminate() { DestroyTabWindow(); }

// ---- Late binding -----------------------------------------------------------------------------

void TabControl::define_members(runtime::forms::LateMembers& m) {
  using runtime::com::Args;
  UserControl::define_members(m);
  // Copies argument i into a Variant; the members then resolve it as a position or a key.
  auto key = [](Args& a, size_t i) { return Variant(a[i]); };
  m.property<LONG>(
      "TabAlign", [this] { return TabAlign(); }, [this](LONG v) { SetTabAlign(v); });
  m.property<bool>(
      "FlatSeparators", [this] { return FlatSeparators(); }, [this](bool v) { SetFlatSeparators(v); });
  m.property<bool>(
      "HotTrack", [this] { return HotTrack(); }, [this](bool v) { SetHotTrack(v); });
  m.property<bool>(
      "Buttons", [this] { return Buttons(); }, [this](bool v) { SetButtons(v); });
  m.property<bool>(
      "FlatButtons", [this] { return FlatButtons(); }, [this](bool v) { SetFlatButtons(v); });
  m.property<bool>(
      "MultiLine", [this] { return MultiLine(); }, [this](bool v) { SetMultiLine(v); });
  m.property<bool>(
      "RightJustify", [this] { return RightJustify(); }, [this](bool v) { SetRightJustify(v); });
  // Font accepts either interface; any other value passes null.
  m.add({"Font", [this](Args&) { return Variant(static_cast<IDispatch*>(FontObject().get())); },
         [this](Args&, const VARIANT& v) {
           SetFontObject(v.vt == VT_DISPATCH  ? static_cast<IUnknown*>(v.pdispVal)
                         : v.vt == VT_UNKNOWN ? v.punkVal
                                              : nullptr);
         }});
  // ImageList has a setter and no getter.
  m.add({"ImageList", nullptr, [this](Args&, const VARIANT& v) { SetImageList(Variant(v)); }});
  m.method("AddTab", [this](Args& a) {
    // Missing arguments default to no icon (-1), the end of the list, an empty key and item data
    // 0.
    AddTab(a.str(0), a.missing(1) ? -1 : a.i4(1), a.missing(2) ? Variant::missing() : Variant(a[2]),
           a.missing(3) ? std::string() : a.str(3), a.missing(4) ? 0 : a.i4(4));
    return Variant();
  });
  m.method("RemoveTab", [this, key](Args& a) {
    RemoveTab(key(a, 0));
    return Variant();
  });
  m.method("RemoveAllTabs", [this](Args&) {
    RemoveAllTabs();
    return Variant();
  });
  m.property<LONG>("SelectedTab", [this] { return SelectedTab(); });
  m.method("SelectTab", [this, key](Args& a) {
    // Events are raised unless a second argument is true.
    SelectTab(key(a, 0), a.missing(1) ? false : a.boolean(1));
    return Variant();
  });
  m.method("Rebuild", [this](Args&) {
    Rebuild();
    return Variant();
  });
  m.property<LONG>("ClientLeft", [this] { return ClientLeft(); });
  m.property<LONG>("ClientTop", [this] { return ClientTop(); });
  m.property<LONG>("ClientWidth", [this] { return ClientWidth(); });
  m.property<LONG>("ClientHeight", [this] { return ClientHeight(); });
  m.method("TabText", [this, key](Args& a) { return Variant(TabText(key(a, 0))); });
  m.add({"TabImage", [this, key](Args& a) { return Variant(TabImage(key(a, 0))); },
         [this, key](Args& a, const VARIANT& v) { SetTabImage(key(a, 0), static_cast<const Variant&>(v).to_long()); }});
  m.add({"TabItemData", [this, key](Args& a) { return Variant(TabItemData(key(a, 0))); },
         [this, key](Args& a, const VARIANT& v) {
           SetTabItemData(key(a, 0), static_cast<const Variant&>(v).to_long());
         }});
  // TabKey takes a position only, as a Long.
  m.method("TabKey", [this](Args& a) { return TabKey(a.i4(0)); });
  m.method("IndexForTab", [this, key](Args& a) { return Variant(IndexForTab(key(a, 0))); });
  m.property<LONG>("TabCount", [this] { return TabCount(); });
  m.property<LONG>("hwnd", [this] { return static_cast<LONG>(reinterpret_cast<LONG_PTR>(hwnd())); });
  m.property<LONG>("TabCtrlhWnd", [this] { return static_cast<LONG>(reinterpret_cast<LONG_PTR>(TabCtrlhWnd())); });
  // WindowProc is not offered by name: its lParam carries an address, which a Long cannot hold.
  m.property<LONG>(
      "MsgResponse", [this] { return MsgResponse(); }, [this](LONG v) { SetMsgResponse(v); });
}
