/*
 * Wraps a Win32 toolbar window in a form control that scripts reach by late-bound names. At run
 * time CreateToolbar builds the window as a child of the control's parent, loads images from the
 * chosen source, and hooks the parent. The hook turns the parent's WM_COMMAND and WM_NOTIFY into
 * ButtonClick, HotItemChange and DropDownPress events and passes its mouse messages to the shared
 * tooltip. Each button exists both in the window and as a record in m_tButtons, kept in the same
 * order, so a record's position is the button's index. Callers name a button by index or key;
 * ButtonIndex resolves either, and state changes reach the window by command id.
 */
#include "cToolbar.h"

#include <olectl.h>

#include <algorithm>
#include <cstring>

#include "runtime/app.h"
#include "runtime/com/variant.h"
#include "runtime/conversion.h"
#include "runtime/error.h"
#include "runtime/error_numbers.h"
#include "runtime/forms/form.h"
#include "runtime/forms/late_bound.h"
#include "runtime/forms/mdi_form.h"
#include "runtime/forms/screen.h"

using runtime::com::Variant;
using runtime::forms::PropertyBag;

namespace {

// Added to runtime::kObjectErrorBase to form the error SetImageList raises for an argument of the
// wrong type.
constexpr LONG kErrImageList = 1049;
// TB_GETPADDING packs horizontal padding in the low word and vertical in the high word; this mask
// keeps the low 15 bits. For example 0x00060007 reads as 7.
constexpr LONG kPaddingMask = 0x7FFF;
// Clears the top bit of each 16-bit half before TB_SETPADDING. For example 0x80018002 becomes
// 0x00010002.
constexpr LONG kPaddingSetMask = 0x7FFF7FFF;
constexpr size_t kCaptionWidth = 80;  // TB_SETBUTTONINFOA's text is padded with zeros to this
// Passed as the image count in TB_ADDBITMAP: the number of button images the toolbar cuts from
// each loaded bitmap.
constexpr int kAddedBitmapImages = 54;
// CCS_NORESIZE and CCS_NOPARENTALIGN stop the window from sizing and placing itself against the
// parent. ResizeToolbar sets the size instead, and the window starts at 0x0.
constexpr DWORD kToolbarStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | CCS_NORESIZE | CCS_NOPARENTALIGN |
                                CCS_ADJUSTABLE | CCS_NODIVIDER | TBSTYLE_TOOLTIPS | TBSTYLE_FLAT;
// SWP_NOMOVE keeps the toolbar where it is, so only width and height change.
constexpr UINT kResizeFlags = SWP_NOMOVE | SWP_FRAMECHANGED | SWP_NOOWNERZORDER;

// Source text for errors this control raises: the class name joined to the executable's name.
std::string ErrorSource() { return "cToolbar." + runtime::App().EXEName(); }

bool VersionAtLeast(LONG major, LONG minor, LONG want_major, LONG want_minor) {
  return major > want_major || (major == want_major && minor >= want_minor);
}

}  // namespace

// m_cParent forwards the parent's hooked messages to OnParentMessage through this lambda. The hook
// only becomes active when AttachParent runs in CreateToolbar.
cToolbar::cToolbar(runtime::forms::Container& container, std::string_view name)
    : UserControl(container, name, "cToolbar"),
      m_cParent([this](HWND h, UINT m, WPARAM w, LPARAM l) { return OnParentMessage(h, m, w, l); }) {}

cToolbar::~cToolbar() {
  // The form ends the instance first; what is left is let go without messages.
  mToolbar::RemoveKeyboardClient(*this);
  mToolbar::Toolbars().Remove(*this);
}

// ---- Life ------------------------------------------------------------------------------------

void cToolbar::UserControl_Initialize() {
  // If the common-controls version cannot be read, it is taken as 4.0.0. That value fails the 4.70
  // and 4.71 checks, so hot-item events and TB_SETBUTTONINFO paths stay off.
  if (!mToolbar::ComCtl32Version(m_lMajor, m_lMinor, m_lBuild)) {
    m_lMajor = 4;
    m_lMinor = 0;
    m_lBuild = 0;
  }
  // With eNone, LoadButtonImages adds no images and CreateToolbar sets a zero bitmap size.
  m_lImageSource = eNone;
}

// New and loaded instances both go through the same design-mode or run-mode setup.
void cToolbar::UserControl_InitProperties() { SetupRunMode(); }

void cToolbar::UserControl_ReadProperties(PropertyBag&) { SetupRunMode(); }

// The control has no saved properties.
void cToolbar::UserControl_WriteProperties(PropertyBag&) {}

// In design mode only the label is shown, naming the control. At run time the label is hidden and
// the control is moved left by twice its width, so its own area is out of view. The buttons live
// in the separate toolbar window made later by CreateToolbar.
void cToolbar::SetupRunMode() {
  if (!Ambient().UserMode) {
    lblInfo.SetCaption("Toolbar Control: " + Ambient().DisplayName);
    return;
  }
  lblInfo.SetVisible(false);
  Extender().SetLeft(-2 * Extender().Width());
  // The bar classes must be registered before CreateWindowExA can make a TOOLBARCLASSNAMEA window.
  INITCOMMONCONTROLSEX icc{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES};
  InitCommonControlsEx(&icc);
  // No toolbar exists until CreateToolbar. Every method that sends to the window checks m_hWnd
  // first.
  m_hWnd = nullptr;
  mToolbar::AddKeyboardClient(*this);
}

// Full teardown: keyboard client, window, parent hook and tooltip tool, registry entry, then the
// picture and menu objects. The destructor relies on this having run.
void cToolbar::UserControl_Terminate() {
  mToolbar::RemoveKeyboardClient(*this);
  DestroyToolBar();
  mToolbar::Toolbars().Remove(*this);
  m_cPicture.reset();
  m_cTbarMenu.reset();
  m_cMenu.reset();
  m_hRootMenu = nullptr;
}

// ---- Creation --------------------------------------------------------------------------------

void cToolbar::CreateToolbar(SHORT ButtonSize, bool StyleList, bool WithText, bool Wrappable, SHORT) {
  // Failures from the runtime are caught below, so a window may be left partly set up; m_hWnd
  // stays set if creation itself succeeded.
  try {
    DestroyToolBar();
    // A new window starts with no buttons, so records and texts of the old one would describe
    // other buttons; both start afresh.
    m_tButtons.clear();
    m_sTextCache.clear();
    m_lTextIndex.clear();
    m_bWithText = WithText;
    DWORD style = kToolbarStyle | (StyleList ? TBSTYLE_LIST : 0) | (Wrappable ? TBSTYLE_WRAPABLE : 0);
    // The toolbar is a child of the form or container holding the control, not of the control
    // itself. The hook and notifications use this same window.
    m_hWndParent = Extender().Parent().hWnd();
    m_hWnd = CreateWindowExA(0, TOOLBARCLASSNAMEA, "", style, 0, 0, 0, 0, m_hWndParent, nullptr,
                             runtime::App().hInstance(), nullptr);
    // If window creation fails, m_hWnd stays null and every later button call returns without
    // doing anything.
    if (!m_hWnd) return;
    // TB_SETPARENT sends the toolbar's notifications to m_hWndParent, where the hook picks them
    // up. TB_BUTTONSTRUCTSIZE must be sent before any button is added.
    SendMessageA(m_hWnd, TB_SETPARENT, reinterpret_cast<WPARAM>(m_hWndParent), 0);
    SendMessageA(m_hWnd, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    LoadButtonImages();
    // Square buttons of ButtonSize pixels. For example 16 gives MAKELONG(16,16). With no image
    // source the size is 0.
    LPARAM size = m_lImageSource != eNone ? MAKELONG(ButtonSize, ButtonSize) : 0;
    SendMessageA(m_hWnd, TB_SETBITMAPSIZE, 0, size);
    // The picture is used only by the LoadButtonImages call above. A later CreateToolbar with
    // ePicture needs SetImagePicture to be called again.
    m_cPicture.reset();
    // The value returned by Toolbars().Add is kept as a window property. DestroyToolBar removes
    // the property before the window is destroyed.
    SetPropA(m_hWnd, kControlProperty, reinterpret_cast<HANDLE>(mToolbar::Toolbars().Add(*this)));
    // On an MDI form the first child window, the MDI client, is also stored as a window property.
    if (auto* mdi = dynamic_cast<runtime::forms::MDIForm*>(&Extender().Parent()))
      SetPropA(m_hWnd, kMdiClientProperty, reinterpret_cast<HANDLE>(GetWindow(mdi->hWnd(), GW_CHILD)));
    AttachParent();
    mToolbar::AddTooltipTool(m_hWnd);
  } catch (const runtime::Error&) {
    // A toolbar that could not be made completely is used as far as it got.
  }
}

// Adds images to the new window according to m_lImageSource. TBADDBITMAP is zeroed, so hInst is
// null, and nID is then read as a bitmap handle.
void cToolbar::LoadButtonImages() {
  TBADDBITMAP ab{};
  switch (m_lImageSource) {
    case eResource: {
      auto instance = reinterpret_cast<HINSTANCE>(m_hImageInstance);
      auto bitmap = static_cast<HBITMAP>(LoadImageA(instance, MAKEINTRESOURCEA(m_lImageResourceId), IMAGE_BITMAP, 0, 0,
                                                    LR_LOADMAP3DCOLORS | LR_LOADTRANSPARENT));
      ab.nID = reinterpret_cast<UINT_PTR>(bitmap);
      SendMessageA(m_hWnd, TB_ADDBITMAP, kAddedBitmapImages, reinterpret_cast<LPARAM>(&ab));
      break;
    }
    case eFile: {
      auto bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, m_sImageFile.c_str(), IMAGE_BITMAP, 0, 0,
                                                    LR_LOADFROMFILE | LR_LOADMAP3DCOLORS | LR_LOADTRANSPARENT));
      ab.nID = reinterpret_cast<UINT_PTR>(bitmap);
      SendMessageA(m_hWnd, TB_ADDBITMAP, kAddedBitmapImages, reinterpret_cast<LPARAM>(&ab));
      break;
    }
    case eImageLists:
      // Only image lists already set by SetImageList are sent; a null handle is skipped.
      if (m_hIml) SendMessageA(m_hWnd, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_hIml));
      if (m_hImlHot) SendMessageA(m_hWnd, TB_SETHOTIMAGELIST, 0, reinterpret_cast<LPARAM>(m_hImlHot));
      if (m_hImlDisabled) SendMessageA(m_hWnd, TB_SETDISABLEDIMAGELIST, 0, reinterpret_cast<LPARAM>(m_hImlDisabled));
      break;
    case ePicture: {
      runtime::com::ComPtr<IPicture> picture;
      OLE_HANDLE handle = 0;
      // If no picture was set, or it is not an IPicture, the handle stays 0 and that is what is
      // added.
      if (m_cPicture && SUCCEEDED(m_cPicture->QueryInterface(IID_PPV_ARGS(picture.put()))))
        picture->get_Handle(&handle);
      ab.nID = static_cast<UINT_PTR>(handle);
      SendMessageA(m_hWnd, TB_ADDBITMAP, kAddedBitmapImages, reinterpret_cast<LPARAM>(&ab));
      break;
    }
    case eStandardBitmaps:
      // HINST_COMMCTRL makes the control load its own built-in bitmap set, chosen by
      // m_lStandardBitmap.
      SendMessageA(m_hWnd, TB_LOADIMAGES, static_cast<WPARAM>(m_lStandardBitmap),
                   reinterpret_cast<LPARAM>(HINST_COMMCTRL));
      break;
    default: break;
  }
}

// Can be called with no window: then it only detaches the hook and clears both handles.
// CreateToolbar calls it first for that reason.
void cToolbar::DestroyToolBar() {
  // The parent hook is removed before the window is hidden, reparented and destroyed.
  DetachParent();
  if (m_hWnd) {
    // The shared tooltip holds the window as a tool: it goes with the window, not later.
    mToolbar::RemoveTooltipTool(m_hWnd);
    RemovePropA(m_hWnd, kControlProperty);
    RemovePropA(m_hWnd, kMdiClientProperty);
    ShowWindow(m_hWnd, SW_HIDE);
    SetParent(m_hWnd, nullptr);
    DestroyWindow(m_hWnd);
  }
  m_hWnd = nullptr;
  m_hWndParent = nullptr;
}

void cToolbar::AttachParent() {
  try {
    // Only these messages reach OnParentMessage: the mouse ones for tooltips, WM_NOTIFY and
    // WM_COMMAND for events.
    m_cParent.Attach(m_hWndParent, {WM_COMMAND, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN,
                                    WM_RBUTTONUP, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_NOTIFY});
  } catch (const runtime::Error&) {
    // Without the library's subclassing the toolbar still works; it only raises no events.
  }
}

void cToolbar::DetachParent() { m_cParent.Detach(); }

// ---- The parent form's messages --------------------------------------------------------------

LRESULT cToolbar::OnParentMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  try {
    switch (msg) {
      case WM_MOUSEMOVE:
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_RBUTTONDOWN:
      case WM_RBUTTONUP:
      case WM_MBUTTONDOWN:
      case WM_MBUTTONUP: {
        // The shared tooltip receives the parent's mouse messages through TTM_RELAYEVENT, so it
        // can show and hide its tips. Time and point are left as zero.
        MSG m{hwnd, msg, wParam, lParam, 0, POINT{}};
        SendMessageA(mToolbar::SharedTooltip(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
        break;
      }
      case WM_NOTIFY: OnNotify(lParam); break;
      case WM_COMMAND: OnCommand(wParam, lParam); break;
    }
  } catch (...) {
    // A failing handler must not end the program; the form's own procedure still runs.
  }
  return 0;
}

void cToolbar::OnNotify(LPARAM lParam) {
  auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
  // Notifications can arrive between DestroyToolBar and a new CreateToolbar; with no window they
  // are ignored.
  if (!hdr || !m_hWnd) return;
  // TBN_HOTITEMCHANGE is handled only with common controls 4.70 or later. The command ids are
  // turned into indexes, and -1 stands for no item. For example, moving from command 1001 at index
  // 2 to command 1002 at index 3 raises (3, 2, flags).
  if (hdr->hwndFrom == m_hWnd && hdr->code == TBN_HOTITEMCHANGE && VersionAtLeast(m_lMajor, m_lMinor, 4, 70)) {
    auto* nm = reinterpret_cast<const NMTBHOTITEM*>(lParam);
    auto index_of = [&](int id) { return static_cast<LONG>(SendMessageA(m_hWnd, TB_COMMANDTOINDEX, id, 0)); };
    // HICF_ENTERING means no item was hot before, and HICF_LEAVING means none is hot after; the id
    // for that side is not used.
    LONG iOld = (nm->dwFlags & HICF_ENTERING) ? -1 : index_of(nm->idOld);
    LONG iNew = (nm->dwFlags & HICF_LEAVING) ? -1 : index_of(nm->idNew);
    HotItemChange.raise(iNew, iOld, static_cast<LONG>(nm->dwFlags));
  } else if (hdr->hwndFrom == m_hWnd && hdr->code == TBN_DROPDOWN) {
    auto* nm = reinterpret_cast<const NMTOOLBARA*>(lParam);
    // iItem is a command id; the event receives the button's index, or -1 if the id is unknown.
    DropDownPress.raise(static_cast<LONG>(SendMessageA(m_hWnd, TB_COMMANDTOINDEX, nm->iItem, 0)));
  } else if (hdr->code == TTN_NEEDTEXTA) {
    // Only this toolbar's own tooltip asks by command id; the shared tooltip's tools are
    // windows, whose handles could equal a command id.
    auto* nm = reinterpret_cast<NMTTDISPINFOA*>(lParam);
    HWND own = reinterpret_cast<HWND>(SendMessageA(m_hWnd, TB_GETTOOLTIPS, 0, 0));
    if (!own || hdr->hwndFrom != own || (nm->uFlags & TTF_IDISHWND)) return;
    // For this tooltip, idFrom is the button's command id, which IndexFromCommand maps back to the
    // record.
    SHORT i = IndexFromCommand(static_cast<SHORT>(hdr->idFrom));
    if (!Valid(i) || m_tButtons[static_cast<size_t>(i)].sTip.empty()) return;
    // The tooltip reads lpszText after this handler returns, so the text is copied into a member
    // buffer that outlives the call.
    m_sTipBuffer = m_tButtons[static_cast<size_t>(i)].sTip;
    nm->lpszText = m_sTipBuffer.data();
  }
}

void cToolbar::OnCommand(WPARAM wParam, LPARAM lParam) {
  // For a control notification, lParam is the sending control's window. Commands from any other
  // window are ignored.
  if (!m_hWnd || reinterpret_cast<HWND>(lParam) != m_hWnd) return;
  LONG index = static_cast<LONG>(SendMessageA(m_hWnd, TB_COMMANDTOINDEX, LOWORD(wParam), 0));
  if (index < 0 || !Valid(static_cast<SHORT>(index))) return;
  Variant button(index);
  // A plain button is shown pressed while ButtonClick runs, then returned to its earlier pressed
  // state.
  if (!m_tButtons[static_cast<size_t>(index)].hSubMenu) {
    bool pressed = ButtonPressed(button);
    SetButtonPressed(button, true);
    ButtonClick.raise(index);
    SetButtonPressed(button, pressed);
  } else {
    // A button with a submenu stays pressed while the click event and pMenuClick run, then is
    // released. The parent is sent WM_EXITMENULOOP afterwards.
    SetButtonPressed(button, true);
    ButtonClick.raise(index);
    pMenuClick(index);
    // The event or menu code may have destroyed the toolbar; with m_hWnd null nothing more is
    // sent.
    if (!m_hWnd) return;
    SetButtonPressed(button, false);
    SendMessageA(m_hWndParent, WM_EXITMENULOOP, 0, 0);
  }
}

// Linear search of the records by command id, both compared as SHORT. Returns -1 when no record
// matches.
SHORT cToolbar::IndexFromCommand(LONG lCommand) const {
  for (size_t i = 0; i < m_tButtons.size(); ++i)
    if (m_tButtons[i].iCommand == static_cast<SHORT>(lCommand)) return static_cast<SHORT>(i);
  return -1;
}

// ---- Buttons ---------------------------------------------------------------------------------

SHORT cToolbar::ButtonIndex(const Variant& vButton) const {
  // Resolves a button given as a number, numeric text or key to a record index, or returns -1.
  SHORT index = -1;
  // A number, or a text that reads as one, is a position.
  bool numeric =
      runtime::com::is_number(vButton) || (vButton.type() == VT_BSTR && runtime::IsNumeric(vButton.to_string()));
  if (numeric) {
    index = static_cast<SHORT>(vButton.to_long());
  } else {
    std::string key = vButton.type() == VT_BSTR ? vButton.to_string() : std::string();
    // Keys are compared exactly, and the first record with an equal key wins. A value that is
    // neither numeric nor text matches nothing.
    for (size_t i = 0; i < m_tButtons.size(); ++i)
      if (vButton.type() == VT_BSTR && m_tButtons[i].sKey == key) {
        index = static_cast<SHORT>(i);
        break;
      }
  }
  // Both paths go through Valid, so an out-of-range number also gives -1.
  return Valid(index) ? index : SHORT{-1};
}

// Takes a plain index, not a Variant, and checks it against the record count directly. Returns
// empty text when out of range.
std::string cToolbar::ButtonKey(LONG iButton) const {
  return iButton >= 0 && static_cast<size_t>(iButton) < m_tButtons.size()
             ? m_tButtons[static_cast<size_t>(iButton)].sKey
             : std::string();
}

// Counts buttons in the window, not records; with no window the count is 0.
LONG cToolbar::ButtonCount() const {
  return m_hWnd ? static_cast<LONG>(SendMessageA(m_hWnd, TB_BUTTONCOUNT, 0, 0)) : 0;
}

std::string cToolbar::ButtonToolTip(const Variant& vButton) const {
  SHORT i = ButtonIndex(vButton);
  return Valid(i) ? m_tButtons[static_cast<size_t>(i)].sTip : std::string();
}

void cToolbar::SetButtonToolTip(const Variant& vButton, std::string sTip) {
  SHORT i = ButtonIndex(vButton);
  if (Valid(i)) m_tButtons[static_cast<size_t>(i)].sTip = std::move(sTip);
}

LONG cToolbar::ButtonImage(const Variant& vButton) const {
  SHORT i = ButtonIndex(vButton);
  return Valid(i) ? m_tButtons[static_cast<size_t>(i)].iImage : 0;
}

void cToolbar::SetButtonImage(const Variant& vButton, LONG iImage) {
  SHORT i = ButtonIndex(vButton);
  // TB_SETBUTTONINFOA needs common controls 4.71; on older versions the image is left unchanged.
  if (!Valid(i) || !m_hWnd || !VersionAtLeast(m_lMajor, m_lMinor, 4, 71)) return;
  TBBUTTONINFOA info{};
  info.cbSize = sizeof info;
  info.dwMask = TBIF_IMAGE;
  info.iImage = iImage;
  // The record is updated only when the window accepts the change, so the two stay in agreement.
  // The stored image is cut to SHORT.
  if (SendMessageA(m_hWnd, TB_SETBUTTONINFOA, static_cast<WPARAM>(m_tButtons[static_cast<size_t>(i)].iCommand),
                   reinterpret_cast<LPARAM>(&info)))
    m_tButtons[static_cast<size_t>(i)].iImage = static_cast<SHORT>(iImage);
}

std::string cToolbar::ButtonCaption(const Variant& vButton) const {
  SHORT i = ButtonIndex(vButton);
  return Valid(i) ? m_tButtons[static_cast<size_t>(i)].sCaption : std::string();
}

void cToolbar::SetButtonCaption(const Variant& vButton, const std::string& sCaption) {
  SHORT i = ButtonIndex(vButton);
  if (!Valid(i) || !m_hWnd) return;
  Button& b = m_tButtons[static_cast<size_t>(i)];
  // Fast path: with 4.71 or later and a non-empty caption, the text is changed in place. Otherwise
  // the button is removed and re-added with the new caption.
  if (!sCaption.empty() && VersionAtLeast(m_lMajor, m_lMinor, 4, 71)) {
    // The padding to 80 characters runs negative for a longer caption: the runtime's argument error.
    if (sCaption.size() > kCaptionWidth) runtime::raise(runtime::kErrInvalidProcedureCall);
    // The caption also goes into the toolbar's string pool, so a button recreated later can reuse
    // its string index.
    CacheButtonText(sCaption);
    // When the button's text is hidden, empty text is sent, but the record still stores the
    // caption. Either way it is padded with zeros to 80, so "Open" becomes 4 letters and 76 zeros
    // with cchText 80.
    std::string text = b.bShowText ? sCaption : std::string();
    text.resize(kCaptionWidth, '\0');
    TBBUTTONINFOA info{};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_TEXT;
    info.pszText = text.data();
    info.cchText = static_cast<int>(text.size());
    if (SendMessageA(m_hWnd, TB_SETBUTTONINFOA, static_cast<WPARAM>(b.iCommand), reinterpret_cast<LPARAM>(&info)))
      b.sCaption = sCaption;
    return;
  }
  Button copy = b;
  RecreateButton(i, copy, sCaption);
}

// Removing shifts the later records down. If Valid still accepts i, the button goes back in at i;
// otherwise it is appended, as when it was the last one. AddButton gives it a new command id and
// enabled-only state.
void cToolbar::RecreateButton(SHORT i, const Button& copy, const std::string& sCaption) {
  RemoveButton(Variant(static_cast<LONG>(i)));
  Variant before = Valid(i) ? Variant(static_cast<LONG>(i)) : Variant::missing();
  AddButton(copy.sTip, copy.iImage, before, copy.xLarge, sCaption, copy.eStyle, copy.sKey);
}

bool cToolbar::ButtonTextVisible(const Variant& vButton) const {
  SHORT i = ButtonIndex(vButton);
  return Valid(i) && m_tButtons[static_cast<size_t>(i)].bShowText;
}

void cToolbar::SetButtonTextVisible(const Variant& vButton, bool bState) {
  SHORT i = ButtonIndex(vButton);
  if (!Valid(i) || !m_hWnd) return;
  // In list style each button's text is set by recreating that button with or without its caption.
  // Its enabled, checked and visible states are read first and restored afterwards, since
  // re-adding resets them.
  if (HasStyleBit(TBSTYLE_LIST)) {
    Button copy = m_tButtons[static_cast<size_t>(i)];
    if (copy.bShowText == bState) return;
    Variant button(static_cast<LONG>(i));
    bool enabled = ButtonEnabled(button), checked = ButtonChecked(button), visible = ButtonVisible(button);
    RecreateButton(i, copy, bState ? copy.sCaption : std::string());
    if (!Valid(i)) return;
    Button& b = m_tButtons[static_cast<size_t>(i)];
    // RecreateButton stored an empty caption when hiding; the record gets back the real one so it
    // can be shown again.
    b.sCaption = copy.sCaption;  // the record keeps its caption, shown or not
    b.bShowText = bState;
    SetButtonEnabled(button, enabled);
    SetButtonChecked(button, checked);
    SetButtonVisible(button, visible);
    return;
  }
  // Without list style, text rows apply to the whole toolbar. One call turns text on or off for
  // every button, and all records are updated together.
  LONG rows = static_cast<LONG>(SendMessageA(m_hWnd, TB_GETTEXTROWS, 0, 0));
  if ((bState && rows < 1) || (!bState && rows > 0)) {
    SendMessageA(m_hWnd, TB_SETMAXTEXTROWS, bState ? 1 : 0, 0);
    for (Button& b : m_tButtons) b.bShowText = bState;
  }
}

// Returns -1 for an unknown button or no window, and TB_GETSTATE also returns -1 on failure.
// Callers treat any negative value as no button.
LONG cToolbar::StateOf(SHORT i) const {
  if (!Valid(i) || !m_hWnd) return -1;
  return static_cast<LONG>(
      SendMessageA(m_hWnd, TB_GETSTATE, static_cast<WPARAM>(m_tButtons[static_cast<size_t>(i)].iCommand), 0));
}

bool cToolbar::HasState(const Variant& vButton, LONG mask) const {
  LONG state = StateOf(ButtonIndex(vButton));
  // True only when every bit of mask is set.
  return state >= 0 && (state & mask) == mask;
}

void cToolbar::ChangeState(const Variant& vButton, LONG mask, bool bState) {
  SHORT i = ButtonIndex(vButton);
  LONG state = StateOf(i);
  if (state < 0) return;
  // Read-modify-write of the button's state: only the mask bits change. MAKELONG puts the state in
  // the low word that TB_SETSTATE reads.
  state = bState ? (state | mask) : (state & ~mask);
  SendMessageA(m_hWnd, TB_SETSTATE, static_cast<WPARAM>(m_tButtons[static_cast<size_t>(i)].iCommand),
               MAKELONG(state, 0));
}

bool cToolbar::ButtonEnabled(const Variant& vButton) const { return HasState(vButton, TBSTATE_ENABLED); }
void cToolbar::SetButtonEnabled(const Variant& vButton, bool bState) { ChangeState(vButton, TBSTATE_ENABLED, bState); }

bool cToolbar::ButtonVisible(const Variant& vButton) const {
  // False both for a hidden button and for one that does not exist.
  return StateOf(ButtonIndex(vButton)) >= 0 && !HasState(vButton, TBSTATE_HIDDEN);
}
void cToolbar::SetButtonVisible(const Variant& vButton, bool bState) {
  ChangeState(vButton, TBSTATE_HIDDEN, !bState);
  // Hidden buttons add nothing to ToolbarWidth, so the window is resized after each change.
  ResizeToolbar();
}

bool cToolbar::ButtonChecked(const Variant& vButton) const { return HasState(vButton, TBSTATE_CHECKED); }
void cToolbar::SetButtonChecked(const Variant& vButton, bool bState) {
  SHORT i = ButtonIndex(vButton);
  // Checking uses TB_CHECKBUTTON rather than a raw state write.
  if (Valid(i) && m_hWnd)
    SendMessageA(m_hWnd, TB_CHECKBUTTON, static_cast<WPARAM>(m_tButtons[static_cast<size_t>(i)].iCommand),
                 bState ? 1 : 0);
}

bool cToolbar::ButtonPressed(const Variant& vButton) const { return HasState(vButton, TBSTATE_PRESSED); }
void cToolbar::SetButtonPressed(const Variant& vButton, bool bState) { ChangeState(vButton, TBSTATE_PRESSED, bState); }
bool cToolbar::ButtonTextWrap(const Variant& vButton) const { return HasState(vButton, TBSTATE_WRAP); }
void cToolbar::SetButtonTextWrap(const Variant& vButton, bool bState) { ChangeState(vButton, TBSTATE_WRAP, bState); }
bool cToolbar::ButtonTextEllipses(const Variant& vButton) const { return HasState(vButton, TBSTATE_ELLIPSES); }
void cToolbar::SetButtonTextEllipses(const Variant& vButton, bool bState) {
  ChangeState(vButton, TBSTATE_ELLIPSES, bState);
}

// TB_GETRECT takes a command id, so i is mapped through the records. ItemRect below takes a window
// index and passes i straight through.
RECT cToolbar::CommandRect(SHORT i) const {
  RECT r{};
  if (Valid(i) && m_hWnd)
    SendMessageA(m_hWnd, TB_GETRECT, static_cast<WPARAM>(m_tButtons[static_cast<size_t>(i)].iCommand),
                 reinterpret_cast<LPARAM>(&r));
  return r;
}

RECT cToolbar::ItemRect(SHORT i) const {
  RECT r{};
  if (m_hWnd) SendMessageA(m_hWnd, TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
  return r;
}

Variant cToolbar::ButtonWidth(const Variant& vButton) const {
  SHORT i = ButtonIndex(vButton);
  // An unknown button gives an empty Variant, which MaxButtonWidth skips. ButtonHeight gives 0
  // instead.
  if (!Valid(i)) return Variant();
  RECT r = CommandRect(i);
  return Variant(static_cast<LONG>(r.right - r.left));
}

LONG cToolbar::ButtonHeight(const Variant& vButton) const {
  SHORT i = ButtonIndex(vButton);
  if (!Valid(i)) return 0;
  RECT r = CommandRect(i);
  return r.bottom - r.top;
}

bool cToolbar::ButtonHot(const Variant& vButton) const {
  SHORT i = ButtonIndex(vButton);
  // TB_GETHOTITEM returns the hot button's index, or -1 when none is hot.
  return Valid(i) && m_hWnd && SendMessageA(m_hWnd, TB_GETHOTITEM, 0, 0) == i;
}

void cToolbar::SetButtonHot(const Variant& vButton, bool bState) {
  SHORT i = ButtonIndex(vButton);
  if (!Valid(i) || !m_hWnd) return;
  bool hot = ButtonHot(vButton);
  // Setting hot again, or clearing a button that is not hot, sends nothing. -1 clears the hot
  // item.
  if (bState && !hot) SendMessageA(m_hWnd, TB_SETHOTITEM, static_cast<WPARAM>(i), 0);
  else if (!bState && hot) SendMessageA(m_hWnd, TB_SETHOTITEM, static_cast<WPARAM>(-1), 0);
}

LONG cToolbar::MaxButtonWidth() const {
  LONG widest = 0;
  for (size_t i = 0; i < m_tButtons.size(); ++i) {
    Variant w = ButtonWidth(Variant(static_cast<LONG>(i)));
    if (w.type() != VT_EMPTY) widest = std::max(widest, w.to_long());
  }
  return widest;
}

LONG cToolbar::MaxButtonHeight() const {
  LONG highest = 0;
  for (size_t i = 0; i < m_tButtons.size(); ++i)
    highest = std::max(highest, ButtonHeight(Variant(static_cast<LONG>(i))));
  return highest;
}

// Returns the toolbar string-pool index for text, adding it only the first time. The cache is
// cleared in CreateToolbar because the pool belongs to the old window.
LONG cToolbar::CacheButtonText(const std::string& sText) {
  for (size_t i = 0; i < m_sTextCache.size(); ++i)
    if (m_sTextCache[i] == sText) return m_lTextIndex[i];
  std::string pool = sText;
  // TB_ADDSTRINGA reads a list ended by an empty string, so "Open" is sent as "Open" plus two
  // zeros. The call returns the index of the new string.
  pool.append(2, '\0');
  LONG index = static_cast<LONG>(SendMessageA(m_hWnd, TB_ADDSTRINGA, 0, reinterpret_cast<LPARAM>(pool.data())));
  m_sTextCache.push_back(sText);
  m_lTextIndex.push_back(index);
  return index;
}

void cToolbar::AddButton(const std::string& sTip, SHORT iImage, const Variant& vButtonBefore, SHORT xLarge,
                         const std::string& sButtonText, LONG eButtonStyle, const std::string& sKey) {
  if (!m_hWnd) return;
  // fsStyle is a single byte, so a style outside 0..255 raises overflow; for example 256 does.
  if (eButtonStyle > 255 || eButtonStyle < 0) runtime::raise(runtime::kErrOverflow);
  // The extended style is set once, when the first button is added, so drop-down buttons get a
  // drawn arrow.
  if (SendMessageA(m_hWnd, TB_BUTTONCOUNT, 0, 0) == 0)
    SendMessageA(m_hWnd, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
  SHORT before = -1;
  // A missing or empty position, or one ButtonIndex cannot resolve, gives -1, and the button is
  // appended.
  if (!vButtonBefore.is_missing() && vButtonBefore.type() != VT_EMPTY) before = ButtonIndex(vButtonBefore);
  TBBUTTON tb{};
  tb.iBitmap = iImage;
  // Command ids come from mToolbar::NewCommandId. WM_COMMAND, tooltips and state messages all find
  // the button by this id.
  tb.idCommand = mToolbar::NewCommandId();
  tb.fsState = TBSTATE_ENABLED;
  tb.fsStyle = static_cast<BYTE>(eButtonStyle);
  tb.iString = sButtonText.empty() ? -1 : CacheButtonText(sButtonText);
  bool added = before >= 0
                   ? SendMessageA(m_hWnd, TB_INSERTBUTTONA, static_cast<WPARAM>(before), reinterpret_cast<LPARAM>(&tb))
                   : SendMessageA(m_hWnd, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&tb));
  // A record is stored only if the window took the button, at the same position, so records keep
  // the window's order.
  if (added) {
    Button b;
    b.iCommand = static_cast<SHORT>(tb.idCommand);
    b.iImage = iImage;
    b.sTip = sTip;
    b.xLarge = xLarge;
    b.sKey = sKey;
    b.bShowText = m_bWithText;
    b.sCaption = sButtonText;
    b.eStyle = eButtonStyle;
    if (before >= 0) m_tButtons.insert(m_tButtons.begin() + before, std::move(b));
    else m_tButtons.push_back(std::move(b));
  }
  ResizeToolbar();
}

void cToolbar::RemoveButton(const Variant& vButton) {
  SHORT i = ButtonIndex(vButton);
  if (!Valid(i) || !m_hWnd || ButtonCount() == 0) return;
  // TB_DELETEBUTTON takes the index, not the command id.
  SendMessageA(m_hWnd, TB_DELETEBUTTON, static_cast<WPARAM>(i), 0);
  m_tButtons.erase(m_tButtons.begin() + i);
  // Trims records to the window's count, so there are never more records than buttons.
  m_tButtons.resize(std::min(m_tButtons.size(), static_cast<size_t>(ButtonCount())));
}

void cToolbar::ResizeToolbar() {
  if (!m_hWnd || ButtonCount() == 0) return;
  // Sizes the window to the sum of the shown buttons' widths and the bottom of the first shown
  // button.
  SetWindowPos(m_hWnd, HWND_TOP, 0, 0, ToolbarWidth(), ToolbarHeight(), kResizeFlags);
}

LONG cToolbar::ToolbarWidth() const {
  LONG width = 0;
  // Only shown buttons count. For example three shown items 23 pixels wide and one hidden give 69.
  for (SHORT i = 0; i < static_cast<SHORT>(ButtonCount()); ++i)
    if (!SendMessageA(m_hWnd, TB_ISBUTTONHIDDEN,
                      static_cast<WPARAM>(Valid(i) ? m_tButtons[static_cast<size_t>(i)].iCommand : 0), 0)) {
      RECT r = ItemRect(i);
      width += r.right - r.left;
    }
  return width;
}

LONG cToolbar::ToolbarHeight() const {
  // The height is the bottom edge of the first shown item; with none shown it is 0.
  for (SHORT i = 0; i < static_cast<SHORT>(ButtonCount()); ++i)
    if (!SendMessageA(m_hWnd, TB_ISBUTTONHIDDEN,
                      static_cast<WPARAM>(Valid(i) ? m_tButtons[static_cast<size_t>(i)].iCommand : 0), 0))
      return ItemRect(i).bottom;
  return 0;
}

// Both size arguments are ignored; the toolbar sizes its buttons itself through TB_AUTOSIZE.
void cToolbar::ButtonSize(LONG, LONG) {
  if (m_hWnd) SendMessageA(m_hWnd, TB_AUTOSIZE, 0, 0);
}

// ID is a window index. The item's bottom-left corner is mapped into the parent's client area and
// turned into twips. For example (40,22) at 15 twips per pixel gives X 600 and Y 330.
void cToolbar::GetDropDownPosition(SHORT ID, double& X, double& Y) const {
  RECT r = ItemRect(ID);
  POINT corner{r.left, r.bottom};
  MapWindowPoints(m_hWnd, m_hWndParent, &corner, 1);
  auto& screen = runtime::forms::Screen();
  X = corner.x * screen.TwipsPerPixelX();
  Y = corner.y * screen.TwipsPerPixelY();
}

LONG cToolbar::AutosizeButtonPadding() const {
  return m_hWnd ? static_cast<LONG>(SendMessageA(m_hWnd, TB_GETPADDING, 0, 0)) & kPaddingMask : 0;
}

void cToolbar::SetAutosizeButtonPadding(LONG lPadding) {
  if (m_hWnd) SendMessageA(m_hWnd, TB_SETPADDING, 0, lPadding & kPaddingSetMask);
}

void cToolbar::GetComCtrlVersionInfo(LONG& lMajor, LONG& lMinor, LONG& lBuild) const {
  lMajor = m_lMajor;
  lMinor = m_lMinor;
  lBuild = m_lBuild;
}

// ---- Styles and images -----------------------------------------------------------------------

bool cToolbar::HasStyleBit(LONG bit) const {
  // With no window, every style bit reads as clear.
  return m_hWnd && (static_cast<LONG>(GetWindowLongA(m_hWnd, GWL_STYLE)) & bit) != 0;
}

void cToolbar::SetStyleBit(LONG bit, bool bState) {
  // Nothing happens if the bit already has the wanted value or there is no window.
  if (HasStyleBit(bit) == bState || !m_hWnd) return;
  LONG style = GetWindowLongA(m_hWnd, GWL_STYLE);
  SetWindowLongA(m_hWnd, GWL_STYLE, bState ? (style | bit) : (style & ~bit));
  // Toggling the text twice re-creates the buttons under the new style.
  size_t count = bState ? m_tButtons.size() : std::min<size_t>(m_tButtons.size(), 1);
  for (size_t i = 0; i < count; ++i) {
    Variant button(static_cast<LONG>(i));
    SetButtonTextVisible(button, !ButtonTextVisible(button));
    SetButtonTextVisible(button, !ButtonTextVisible(button));
  }
  ResizeToolbar();
}

bool cToolbar::ListStyle() const { return HasStyleBit(TBSTYLE_LIST); }
void cToolbar::SetListStyle(bool bState) { SetStyleBit(TBSTYLE_LIST, bState); }
bool cToolbar::Wrappable() const { return HasStyleBit(TBSTYLE_WRAPABLE); }
void cToolbar::SetWrappable(bool bState) { SetStyleBit(TBSTYLE_WRAPABLE, bState); }

// Kept only for the next CreateToolbar with ePicture; that call then releases it.
void cToolbar::SetImagePicture(IUnknown* picture) { m_cPicture = runtime::com::ComPtr<IUnknown>(picture); }

void cToolbar::SetImageList(const Variant& vThis, LONG eType) {
  HIMAGELIST handle = nullptr;
  // For an object, the handle is read from hImageList after a Draw call through ListImages(1). If
  // any step fails, it is read from hIml, and failing that it stays null.
  if (vThis.type() == VT_DISPATCH || vThis.type() == VT_UNKNOWN) {
    try {
      runtime::forms::Late list(vThis);
      list.get("ListImages", {Variant(LONG(1))})
          .call("Draw", {Variant(LONG(0)), Variant(LONG(0)), Variant(LONG(0)), Variant(LONG(0))});
      handle = reinterpret_cast<HIMAGELIST>(static_cast<LONG_PTR>(list.value("hImageList").to_long()));
    } catch (const runtime::Error&) {
      try {
        handle =
            reinterpret_cast<HIMAGELIST>(static_cast<LONG_PTR>(runtime::forms::Late(vThis).value("hIml").to_long()));
      } catch (const runtime::Error&) { handle = nullptr; }
    }
  } else if (vThis.type() == VT_I4 || vThis.type() == VT_I2) {
    handle = reinterpret_cast<HIMAGELIST>(static_cast<LONG_PTR>(vThis.to_long()));
  } else {
    runtime::raise(runtime::kObjectErrorBase + kErrImageList, ErrorSource(),
                   "ImageList property expects ImageList object or long hImageList handle.");
  }
  // The handle is stored by kind so the next CreateToolbar with eImageLists applies it. An unknown
  // eType stores nothing.
  switch (eType) {
    case TB_SETIMAGELIST: m_hIml = handle; break;
    case TB_SETHOTIMAGELIST: m_hImlHot = handle; break;
    case TB_SETDISABLEDIMAGELIST: m_hImlDisabled = handle; break;
    default: break;
  }
  // An existing window gets the new list at once; a null handle is not sent.
  if (m_hWnd && handle) SendMessageA(m_hWnd, static_cast<UINT>(eType), 0, reinterpret_cast<LPARAM>(handle));
}

// ---- Late binding ----------------------------------------------------------------------------

void cToolbar::define_members(runtime::forms::LateMembers& m) {
  using runtime::com::Args;
  UserControl::define_members(m);
  // button copies argument i as the button reference; as views a raw VARIANT argument as the
  // runtime's Variant.
  auto button = [](Args& a, size_t i) { return Variant(a[i]); };
  auto as = [](const VARIANT& v) -> const Variant& { return static_cast<const Variant&>(v); };
  m.add({"AutosizeButtonPadding", [this](Args&) { return Variant(AutosizeButtonPadding()); },
         [this, as](Args&, const VARIANT& v) { SetAutosizeButtonPadding(as(v).to_long()); }});
  // Returns the three version parts through whichever by-reference arguments the caller supplied.
  m.method("GetComCtrlVersionInfo", [this](Args& a) {
    LONG values[3] = {};
    GetComCtrlVersionInfo(values[0], values[1], values[2]);
    for (size_t i = 0; i < 3; ++i)
      if (!a.missing(i)) static_cast<Variant&>(a[i]) = Variant(values[i]);
    return Variant();
  });
  m.method("ButtonCount", [this](Args&) { return Variant(ButtonCount()); });
  m.add({"ButtonToolTip", [this, button](Args& a) { return Variant(ButtonToolTip(button(a, 0))); },
         [this, button, as](Args& a, const VARIANT& v) { SetButtonToolTip(button(a, 0), as(v).to_string()); }});
  m.add({"ButtonImage", [this, button](Args& a) { return Variant(ButtonImage(button(a, 0))); },
         [this, button, as](Args& a, const VARIANT& v) { SetButtonImage(button(a, 0), as(v).to_long()); }});
  m.add({"ButtonCaption", [this, button](Args& a) { return Variant(ButtonCaption(button(a, 0))); },
         [this, button, as](Args& a, const VARIANT& v) { SetButtonCaption(button(a, 0), as(v).to_string()); }});
  m.add({"ButtonTextVisible", [this, button](Args& a) { return Variant(ButtonTextVisible(button(a, 0))); },
         [this, button, as](Args& a, const VARIANT& v) { SetButtonTextVisible(button(a, 0), as(v).to_bool()); }});
  m.method("ButtonIndex", [this, button](Args& a) { return Variant(static_cast<SHORT>(ButtonIndex(button(a, 0)))); });
  m.method("ButtonKey", [this](Args& a) { return Variant(ButtonKey(a.i4(0))); });
  auto state_member = [&](const char* name, bool (cToolbar::*get)(const Variant&) const,
                          void (cToolbar::*set)(const Variant&, bool)) {
    m.add({name, [this, button, get](Args& a) { return Variant((this->*get)(button(a, 0))); },
           [this, button, as, set](Args& a, const VARIANT& v) { (this->*set)(button(a, 0), as(v).to_bool()); }});
  };
  state_member("ButtonEnabled", &cToolbar::ButtonEnabled, &cToolbar::SetButtonEnabled);
  state_member("ButtonVisible", &cToolbar::ButtonVisible, &cToolbar::SetButtonVisible);
  state_member("ButtonHot", &cToolbar::ButtonHot, &cToolbar::SetButtonHot);
  state_member("ButtonChecked", &cToolbar::ButtonChecked, &cToolbar::SetButtonChecked);
  state_member("ButtonPressed", &cToolbar::ButtonPressed, &cToolbar::SetButtonPressed);
  state_member("ButtonTextWrap", &cToolbar::ButtonTextWrap, &cToolbar::SetButtonTextWrap);
  state_member("ButtonTextEllipses", &cToolbar::ButtonTextEllipses, &cToolbar::SetButtonTextEllipses);
  m.method("ButtonWidth", [this, button](Args& a) { return ButtonWidth(button(a, 0)); });
  m.method("ButtonHeight", [this, button](Args& a) { return Variant(ButtonHeight(button(a, 0))); });
  m.method("MaxButtonWidth", [this](Args&) { return Variant(MaxButtonWidth()); });
  m.method("MaxButtonHeight", [this](Args&) { return Variant(MaxButtonHeight()); });
  m.method("hwnd", [this](Args&) { return Variant(static_cast<LONG>(reinterpret_cast<LONG_PTR>(hwnd()))); });
  m.method("DestroyToolBar", [this](Args&) {
    DestroyToolBar();
    return Variant();
  });
  m.method("CreateToolbar", [this](Args& a) {
    // Missing arguments default to 16-pixel buttons and all flags false.
    CreateToolbar(static_cast<SHORT>(a.missing(0) ? 16 : a.i4(0)), !a.missing(1) && a.boolean(1),
                  !a.missing(2) && a.boolean(2), !a.missing(3) && a.boolean(3),
                  static_cast<SHORT>(a.missing(4) ? 16 : a.i4(4)));
    return Variant();
  });
  m.add({"ListStyle", [this](Args&) { return Variant(ListStyle()); },
         [this, as](Args&, const VARIANT& v) { SetListStyle(as(v).to_bool()); }});
  m.add({"Wrappable", [this](Args&) { return Variant(Wrappable()); },
         [this, as](Args&, const VARIANT& v) { SetWrappable(as(v).to_bool()); }});
  // The image-source members are write-only; they only take effect at the next CreateToolbar.
  m.add({"ImageSource", nullptr, [this, as](Args&, const VARIANT& v) { SetImageSource(as(v).to_long()); }});
  m.add({"ImageResourceID", nullptr, [this, as](Args&, const VARIANT& v) { SetImageResourceID(as(v).to_long()); }});
  m.add({"ImageResourcehInstance", nullptr,
         [this, as](Args&, const VARIANT& v) { SetImageResourcehInstance(as(v).to_long()); }});
  m.add({"ImageFile", nullptr, [this, as](Args&, const VARIANT& v) { SetImageFile(as(v).to_string()); }});
  m.add({"ImageStandardBitmapType", nullptr,
         [this, as](Args&, const VARIANT& v) { SetImageStandardBitmapType(as(v).to_long()); }});
  m.add({"ImagePicture", nullptr, [this](Args&, const VARIANT& v) {
           // Any value other than an object clears the picture.
           SetImagePicture(v.vt == VT_DISPATCH  ? static_cast<IUnknown*>(v.pdispVal)
                           : v.vt == VT_UNKNOWN ? v.punkVal
                                                : nullptr);
         }});
  m.method("SetImageList", [this](Args& a) {
    // With no kind given, the normal image list is set.
    SetImageList(Variant(a[0]), a.missing(1) ? TB_SETIMAGELIST : a.i4(1));
    return Variant();
  });
  m.method("RemoveButton", [this, button](Args& a) {
    RemoveButton(button(a, 0));
    return Variant();
  });
  m.method("AddButton", [this](Args& a) {
    // Defaults: no tip, image -1, appended at the end, xLarge 0, no text, style 0 and no key.
    AddButton(a.missing(0) ? std::string() : a.str(0), static_cast<SHORT>(a.missing(1) ? -1 : a.i4(1)),
              a.missing(2) ? Variant::missing() : Variant(a[2]), static_cast<SHORT>(a.missing(3) ? 0 : a.i4(3)),
              a.missing(4) ? std::string() : a.str(4), a.missing(5) ? 0 : a.i4(5),
              a.missing(6) ? std::string() : a.str(6));
    return Variant();
  });
  m.method("ResizeToolbar", [this](Args&) {
    ResizeToolbar();
    return Variant();
  });
  m.method("ToolbarWidth", [this](Args&) { return Variant(ToolbarWidth()); });
  m.method("ToolbarHeight", [this](Args&) { return Variant(ToolbarHeight()); });
  m.method("ButtonSize", [this](Args& a) {
    ButtonSize(a.missing(0) ? 0 : a.i4(0), a.missing(1) ? 0 : a.i4(1));
    return Variant();
  });
  m.method("GetDropDownPosition", [this](Args& a) {
    double x = 0, y = 0;
    GetDropDownPosition(static_cast<SHORT>(a.i4(0)), x, y);
    // The drop-down position in twips is written back into the caller's by-reference arguments
    // when they are supplied.
    if (!a.missing(1)) static_cast<Variant&>(a[1]) = Variant(x);
    if (!a.missing(2)) static_cast<Variant&>(a[2]) = Variant(y);
    return Variant();
  });
  m.method("RaiseButtonClick", [this](Args& a) {
    RaiseButtonClick(a.i4(0));
    return Variant();
  });
}
