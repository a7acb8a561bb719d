// vlPopupMenu: showing the menus, the events, the owner's menu messages and shortcut keys.
#include "vlPopupMenu.h"

#include "vlHandles.h"
#include "vlSubclass.h"

#include "platform/screen.h"
#include "runtime/com/boundary.h"
#include "runtime/com/variant.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vlcore {
namespace {

using runtime::com::Variant;

// Twips per inch; the twips entry points take positions in twips relative to the owner's client
// area.
constexpr LONG kTwipsPerInch = 1440;
// With TPM_RETURNCMD, TrackPopupMenu returns the chosen command identifier (0 when dismissed)
// instead of sending WM_COMMAND, so Show maps the choice itself.
constexpr UINT kTrackFlags = TPM_RETURNCMD;
constexpr LRESULT kMenuCharExecute = MNC_EXECUTE << 16;
// Set in the high word of WM_MENUCHAR's wParam when the window menu is active; OnMenuChar leaves
// that case alone.
constexpr WORD kSystemMenuBit = MF_SYSMENU;

// The seven messages the menu watches on its owner, in the order it attaches them.
constexpr std::array<UINT, 7> kWatched{WM_MENUSELECT, WM_MEASUREITEM,   WM_DRAWITEM,     WM_COMMAND,
                                       WM_MENUCHAR,   WM_INITMENUPOPUP, WM_SETTINGCHANGE};

// Twips per pixel on the given axis, e.g. 1440 / 96 DPI = 15.
double TwipsPerPixel(int axis) { return static_cast<double>(kTwipsPerInch) / platform::screen_dpi(axis); }

// Rounds to the nearest pixel: at 15 twips per pixel, 1000 twips gives 66.67, which becomes 67.
LONG TwipsToPixels(LONG twips, int axis) {
  return static_cast<LONG>(std::lround(static_cast<double>(twips) / TwipsPerPixel(axis)));
}

// Wraps a caller-owned LONG so an event handler can write through it. The VARIANT owns nothing, so
// the variable must outlive the fire call, and no VariantClear is needed.
VARIANT ByRef(LONG& value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4 | VT_BYREF;
  v.plVal = &value;
  return v;
}

// Same as the LONG overload, for a VARIANT_BOOL the handler may change.
VARIANT ByRef(VARIANT_BOOL& value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BOOL | VT_BYREF;
  v.pboolVal = &value;
  return v;
}

// An image-list control: its first image's Draw makes the list, then hImageList names it.
HIMAGELIST ImageListOfControl(IDispatch* control) {
  // Looks up a member's dispid by name; any failure yields DISPID_UNKNOWN, which get treats as "no
  // such member".
  auto idOf = [](IDispatch* object, const char* name) {
    DISPID id = DISPID_UNKNOWN;
    std::string text(name);
    LPOLESTR names[] = {text.data()};
    if (FAILED(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) return DISPID_UNKNOWN;
    return id;
  };
  // Invoke's HRESULT is not checked. A missing member returns an empty Variant, so callers test
  // the result's type and pointer before going on.
  auto get = [&](IDispatch* object, const char* name, VARIANT* args, UINT count, WORD flags) -> Variant {
    Variant result;
    const DISPID id = idOf(object, name);
    if (id == DISPID_UNKNOWN) return result;
    DISPPARAMS params{args, nullptr, count, 0};
    object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result.put(), nullptr, nullptr);
    return result;
  };
  // Item is asked for index 1, the list's first image.
  Variant first(LONG{1});
  Variant images = get(control, "ListImages", nullptr, 0, DISPATCH_PROPERTYGET);
  if (images.vt == VT_DISPATCH && images.pdispVal) {
    Variant image = get(images.pdispVal, "Item", first.get(), 1, DISPATCH_PROPERTYGET | DISPATCH_METHOD);
    if (image.vt == VT_DISPATCH && image.pdispVal) {
      // The 0 is passed as Draw's device-context argument.
      Variant noDC(LONG{0});
      get(image.pdispVal, "Draw", noDC.get(), 1, DISPATCH_METHOD);
    }
  }
  // hImageList is read whether or not the Draw steps ran.
  Variant handle = get(control, "hImageList", nullptr, 0, DISPATCH_PROPERTYGET);
  // A handle that to_long cannot convert throws runtime::Error, which becomes a null image list
  // instead of escaping.
  try {
    return HandleOf<HIMAGELIST>(handle.to_long());
  } catch (const runtime::Error&) { return nullptr; }
}

}  // namespace

// ---- Events -------------------------------------------------------------------------------

void vlPopupMenu::RaiseClick(LONG index) {
  // Passing a copy by reference means a handler's write to its item number changes nothing here.
  LONG itemNumber = index;
  VARIANT args[] = {ByRef(itemNumber)};
  m_cEvents.fire(__vlPopupMenu::dispidClick, args);
}

// Raises Click for the first item whose lID equals wID, giving its 1-based index. With no match,
// no event is raised. For an item with a submenu, lID holds the submenu handle, not the original
// command identifier.
HRESULT vlPopupMenu::EmulateMenuClick(LONG wID) {
  return runtime::com::boundary([&] {
    for (LONG i = 1; i <= Count(); ++i)
      if (m_tItems[static_cast<size_t>(i - 1)].lID == wID) {
        RaiseClick(i);
        return;
      }
  });
}

// ---- Image list -------------------------------------------------------------------------

HRESULT vlPopupMenu::put_ImageList(VARIANT imageList) {
  // VariantCopyInd dereferences a by-reference argument, so a Long variable or object variable
  // passed ByRef is read. A failed copy, a null object or an unlisted type leaves m_hIml
  // unchanged. Numeric types are taken as the handle value itself; an object is asked for its list
  // through ImageListOfControl.
  return runtime::com::boundary([&] {
    Variant value;
    if (FAILED(VariantCopyInd(value.put(), &imageList))) return;
    switch (value.vt) {
      case VT_I2:
      case VT_I4:
      case VT_R4:
      case VT_R8:
      case VT_UI1: m_hIml = HandleOf<HIMAGELIST>(value.to_long()); break;
      case VT_DISPATCH:
        if (value.pdispVal) m_hIml = ImageListOfControl(value.pdispVal);
        break;
      default: break;
    }
  });
}

// ---- Showing ------------------------------------------------------------------------------

HRESULT vlPopupMenu::ShowPopupMenu(LONG lLeft, LONG lTOp, LONG lExcludeLeft, LONG lExcludeTop, LONG lExcludeRight,
                                   LONG lExcludeBottom, VARIANT_BOOL bTryToKeepLeft, LONG* index) {
  // *index is zeroed before any work, so an empty menu, an out-of-range index or a failure inside
  // boundary all report 0.
  if (!index) return E_POINTER;
  *index = 0;
  // Index 0 tells ShowTwips to show the root menu.
  return runtime::com::boundary([&] {
    *index = ShowTwips(lLeft, lTOp, lExcludeLeft, lExcludeTop, lExcludeRight, lExcludeBottom,
                       bTryToKeepLeft != VARIANT_FALSE, 0);
  });
}

// lIndex below 1 is raised to 1, so this entry always shows an item's holder menu and never
// reaches ShowTwips' root-menu case; e.g. lIndex 0 shows the menu holding item 1.
HRESULT vlPopupMenu::ShowPopupMenuAtIndex(LONG lLeft, LONG lTOp, LONG lExcludeLeft, LONG lExcludeTop,
                                          LONG lExcludeRight, LONG lExcludeBottom, VARIANT_BOOL bTryToKeepLeft,
                                          LONG lIndex, LONG* index) {
  if (!index) return E_POINTER;
  *index = 0;
  return runtime::com::boundary([&] {
    *index = ShowTwips(lLeft, lTOp, lExcludeLeft, lExcludeTop, lExcludeRight, lExcludeBottom,
                       bTryToKeepLeft != VARIANT_FALSE, lIndex < 1 ? 1 : lIndex);
  });
}

// Coordinates are taken as screen pixels with no twips conversion or ClientToScreen. The plain
// TrackPopupMenu path is used, so no exclusion rectangle applies.
HRESULT vlPopupMenu::ShowPopupAbsolute(LONG lLeftPixel, LONG lTopPixel, LONG lIndex, VARIANT_BOOL bTryToKeepLeft,
                                       LONG* index) {
  if (!index) return E_POINTER;
  *index = 0;
  return runtime::com::boundary([&] {
    if (lIndex < 1) lIndex = 1;
    // An empty menu or an index past Count leaves *index at 0 without showing anything.
    if (Count() == 0 || lIndex > Count()) return;
    // hMenuHolder is the menu containing the item, so the item and its siblings are shown.
    HMENU menu = HandleOf<HMENU>(m_tItems[static_cast<size_t>(lIndex - 1)].hMenuHolder);
    *index = Show(menu, POINT{lLeftPixel, lTopPixel}, nullptr, bTryToKeepLeft != VARIANT_FALSE, false);
  });
}

// Converts the twips position and exclusion rectangle from the owner's client coordinates to
// screen pixels. index 0 selects the root menu; 1 to Count selects that item's holder menu;
// anything above Count returns 0.
LONG vlPopupMenu::ShowTwips(LONG left, LONG top, LONG exLeft, LONG exTop, LONG exRight, LONG exBottom, bool keepLeft,
                            LONG index) {
  if (Count() == 0 || index > Count()) return 0;
  HMENU menu = index == 0 ? RootMenu() : HandleOf<HMENU>(m_tItems[static_cast<size_t>(index - 1)].hMenuHolder);
  POINT at{TwipsToPixels(left, LOGPIXELSX), TwipsToPixels(top, LOGPIXELSY)};
  ClientToScreen(m_hWndOwner, &at);
  RECT exclude{};
  // The exclusion applies only if the rectangle has a nonzero width or height. With every default
  // of 0, exclude stays an all-zero RECT and is still passed to TrackPopupMenuEx.
  const bool excluding = exRight - exLeft != 0 || exBottom - exTop != 0;
  if (excluding) {
    POINT a{TwipsToPixels(exLeft, LOGPIXELSX), TwipsToPixels(exTop, LOGPIXELSY)};
    POINT b{TwipsToPixels(exRight, LOGPIXELSX), TwipsToPixels(exBottom, LOGPIXELSY)};
    ClientToScreen(m_hWndOwner, &a);
    ClientToScreen(m_hWndOwner, &b);
    // The corners are used as given, without reordering them.
    exclude = RECT{a.x, a.y, b.x, b.y};
  }
  return Show(menu, at, &exclude, keepLeft, true);
}

LONG vlPopupMenu::Show(HMENU menu, POINT at, const RECT* exclude, bool keepLeft, bool extended) {
  // Holds a reference for the whole modal call, since event handlers run during tracking or
  // RaiseClick could release the object's last outside reference.
  runtime::com::ComPtr<vlPopupMenu> keepAlive(this);
  // wParam 1 in WM_ENTERMENULOOP marks a menu shown with TrackPopupMenu; WM_EXITMENULOOP below is
  // sent in matching form.
  SendMessageA(m_hWndOwner, WM_ENTERMENULOOP, 1, 0);
  // Recorded before DoCreateSubClass, so the code below knows whether this call made the subclass
  // and must undo it.
  const bool subclassed = m_hWndSubclassed != nullptr;
  DoCreateSubClass(m_hWndOwner);
  UINT flags = kTrackFlags;
  // TPM_VERTICAL lets the system favour the requested vertical alignment over the horizontal one
  // when avoiding the exclusion rectangle.
  if (!keepLeft) flags |= TPM_VERTICAL;
  BOOL chosen = FALSE;
  if (extended) {
    TPMPARAMS params{};
    params.cbSize = sizeof params;
    if (exclude) params.rcExclude = *exclude;
    chosen = TrackPopupMenuEx(menu, flags, at.x, at.y, m_hWndOwner, &params);
  } else {
    chosen = TrackPopupMenu(menu, flags, at.x, at.y, 0, m_hWndOwner, nullptr);
  }
  LONG index = 0;
  // The returned command identifier is mapped to a 1-based item index; an unknown identifier
  // leaves index 0.
  if (chosen) get_ItemForID(static_cast<LONG>(chosen), &index);
  // Click is raised here only when this call made the subclass, which is then removed. A caller
  // that subclassed beforehand gets only the returned index from this path.
  if (!subclassed) {
    if (index != 0) RaiseClick(index);
    DoDestroySubClass();
  }
  SendMessageA(m_hWndOwner, WM_EXITMENULOOP, 1, 0);
  return index;
}

// ---- Subclassing the owner ----------------------------------------------------------------

HRESULT vlPopupMenu::CreateSubClass(LONG* hWndA) {
  // Only *hWndA is read; CreateSubClass never writes through the pointer.
  if (!hWndA) return E_POINTER;
  return runtime::com::boundary([&] { DoCreateSubClass(HandleOf<HWND>(*hWndA)); });
}

HRESULT vlPopupMenu::DestroySubClass() {
  return runtime::com::boundary([&] { DoDestroySubClass(); });
}

// Attaches the menu to all seven kWatched messages of hwnd. A repeat call for the same non-null
// window does nothing. Any other call first detaches the current window, so at most one window is
// subclassed.
void vlPopupMenu::DoCreateSubClass(HWND hwnd) {
  if (hwnd == m_hWndSubclassed && hwnd) return;
  DoDestroySubClass();
  _vlISubclass* client = this;
  // Counts successful attaches so a failure can undo exactly those.
  size_t attached = 0;
  try {
    for (UINT msg : kWatched) {
      AttachClient(client, hwnd, static_cast<LONG>(msg));
      ++attached;
    }
  } catch (...) {
    // A failed attach leaves nothing attached.
    for (size_t i = 0; i < attached; ++i) DetachClient(client, hwnd, static_cast<LONG>(kWatched[i]));
    // Rethrown so the boundary around the caller reports the failure; m_hWndSubclassed stays null
    // because DoDestroySubClass already cleared it.
    throw;
  }
  // Set only after all seven attaches succeed.
  m_hWndSubclassed = hwnd;
}

// Detaches the same seven messages from the recorded window; with no window recorded, it does
// nothing.
void vlPopupMenu::DoDestroySubClass() {
  if (!m_hWndSubclassed) return;
  _vlISubclass* client = this;
  for (UINT msg : kWatched) DetachClient(client, m_hWndSubclassed, static_cast<LONG>(msg));
  m_hWndSubclassed = nullptr;
}

// The subclass framework asks this for each message it delivers. The four messages given
// emrConsume have handlers that call the previous procedure themselves when they don't answer. The
// other three are given emrPreprocess, and their handlers return 0 without calling it.
HRESULT vlPopupMenu::get_MsgResponse(EMsgResponse* response) {
  if (!response) return E_POINTER;
  const LONG msg = CurrentMessage();
  // WM_MENUCHAR is consumed too: the previous procedure is asked only when no item answers,
  // instead of once before and once after.
  *response = msg == WM_DRAWITEM || msg == WM_MEASUREITEM || msg == WM_COMMAND || msg == WM_MENUCHAR ? emrConsume
                                                                                                     : emrPreprocess;
  return S_OK;
}

// The response is fixed per message, so a value set from outside is accepted and ignored.
HRESULT vlPopupMenu::put_MsgResponse(EMsgResponse) { return S_OK; }

// *result is zeroed first, so an unhandled message or a failure inside boundary answers 0.
HRESULT vlPopupMenu::WindowProc(LONG hwnd, LONG iMsg, LONG_PTR wParam, LONG_PTR lParam, LONG_PTR* result) {
  if (!result) return E_POINTER;
  *result = 0;
  return runtime::com::boundary([&] {
    // Event handlers fired from these handlers may release the object; this reference keeps it
    // alive until the switch ends.
    runtime::com::ComPtr<vlPopupMenu> keepAlive(this);
    (void)hwnd;
    switch (static_cast<UINT>(iMsg)) {
      case WM_SETTINGCHANGE: *result = OnSettingChange(); break;
      case WM_DRAWITEM: *result = OnDrawItem(lParam); break;
      case WM_MEASUREITEM: *result = OnMeasureItem(lParam); break;
      case WM_COMMAND: *result = OnCommand(wParam, lParam); break;
      case WM_INITMENUPOPUP: *result = OnInitMenuPopup(wParam, lParam); break;
      case WM_MENUSELECT: *result = OnMenuSelect(wParam, lParam); break;
      case WM_MENUCHAR: *result = OnMenuChar(wParam, lParam); break;
      default: break;
    }
  });
}

// The metrics cache is cleared before RefreshMetrics reads the new system metrics, and every item
// is then rebuilt to take the new sizes.
LONG_PTR vlPopupMenu::OnSettingChange() {
  if (m_cMetrics) m_cMetrics->ClearUp();
  RefreshMetrics();
  for (PopupMenuItem& item : m_tItems) RemakeWindowsItem(item);
  return 0;
}

// A null struct, or one PaintMenuItem declines, goes to the previous procedure; since the message
// is consumed, only this call forwards it.
LONG_PTR vlPopupMenu::OnDrawItem(LONG_PTR lParam) {
  const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  if (dis && PaintMenuItem(*dis)) return 1;
  return CallOldWindowProc(m_hWndSubclassed, WM_DRAWITEM, 0, lParam);
}

// Only ODT_MENU requests are measured here. Negative sizes are clamped before the unsigned cast,
// e.g. -5 becomes 0 instead of a huge width.
LONG_PTR vlPopupMenu::OnMeasureItem(LONG_PTR lParam) {
  auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
  if (mis && mis->CtlType == ODT_MENU) {
    LONG width = 0;
    LONG height = 0;
    if (MeasureMenuItem(static_cast<LONG>(mis->itemID), width, height)) {
      mis->itemWidth = static_cast<UINT>(std::max<LONG>(width, 0));
      mis->itemHeight = static_cast<UINT>(std::max<LONG>(height, 0));
      return 1;
    }
  }
  return CallOldWindowProc(m_hWndSubclassed, WM_MEASUREITEM, 0, lParam);
}

// Commands of this menu's items are answered here; every other command, whatever its source,
// goes on to the window.
LONG_PTR vlPopupMenu::OnCommand(LONG_PTR wParam, LONG_PTR lParam) {
  // A command with lParam 0, or one from the subclassed window itself, is looked up among the
  // items; a control's notification carries that control's window and never matches.
  const auto fromMenu = lParam == 0 || lParam == reinterpret_cast<LONG_PTR>(m_hWndSubclassed);
  const LONG id = static_cast<LONG>(LOWORD(static_cast<WPARAM>(wParam)));
  LONG index = 0;
  if (fromMenu) get_ItemForID(id, &index);
  if (index == 0) return CallOldWindowProc(m_hWndSubclassed, WM_COMMAND, static_cast<WPARAM>(wParam), lParam);
  // Read before RaiseClick, because the handler may remove or change items and shift m_tItems.
  const bool consume = m_tItems[static_cast<size_t>(index - 1)].bConsumeCommand;
  RaiseClick(index);
  // bConsumeCommand decides whether the command also reaches the previous procedure after Click.
  if (consume) return 1;
  return CallOldWindowProc(m_hWndSubclassed, WM_COMMAND, static_cast<WPARAM>(wParam), lParam);
}

// Raises InitPopupMenu with the 1-based index of the item that opens the popup. Popups not in
// m_tSubMenus, and the window menu (nonzero high word of lParam), are ignored.
LONG_PTR vlPopupMenu::OnInitMenuPopup(LONG_PTR wParam, LONG_PTR lParam) {
  if (HIWORD(static_cast<DWORD>(lParam)) != 0) return 0;  // the window menu
  HMENU menu = reinterpret_cast<HMENU>(wParam);
  if (std::find(m_tSubMenus.begin(), m_tSubMenus.end(), menu) == m_tSubMenus.end()) return 0;
  LONG parent = 0;
  // Searches from the last item backwards for the item whose lID equals the submenu handle, which
  // an item with a submenu carries as its identifier.
  for (LONG i = Count(); i >= 1 && parent == 0; --i)
    if (m_tItems[static_cast<size_t>(i - 1)].lID == LongOf(menu)) parent = i;
  if (parent == 0) return 0;
  // The handler's write to this argument is discarded.
  VARIANT args[] = {ByRef(parent)};
  m_cEvents.fire(__vlPopupMenu::dispidInitPopupMenu, args);
  return 0;
}

// Raises ItemHighlight for a highlighted item of this menu, with its index, enabled state and
// separator flag. Any other highlighted identifier fires MenuExit instead.
LONG_PTR vlPopupMenu::OnMenuSelect(LONG_PTR wParam, LONG_PTR lParam) {
  const LONG id = static_cast<LONG>(LOWORD(static_cast<WPARAM>(wParam)));
  if (id == 0) return 0;
  HMENU menu = reinterpret_cast<HMENU>(lParam);
  // For a null or invalid menu, GetMenuItemCount returns -1 and the loop below does not run.
  const int count = GetMenuItemCount(menu);
  bool ours = false;
  // The identifier must belong to an item of the menu being navigated before it is looked up among
  // this menu's items.
  for (int i = 0; i < count && !ours; ++i) ours = static_cast<LONG>(GetMenuItemID(menu, i)) == id;
  LONG index = 0;
  if (ours) get_ItemForID(id, &index);
  if (index == 0) {
    m_cEvents.fire(__vlPopupMenu::dispidMenuExit);
    return 0;
  }
  PopupMenuItem& item = m_tItems[static_cast<size_t>(index - 1)];
  // Passed by reference so the handler can enable or disable the item; its write to separator is
  // discarded.
  VARIANT_BOOL enabled = runtime::com::variant_bool(item.bEnabled);
  VARIANT_BOOL separator = runtime::com::variant_bool(item.IsSeparator());
  VARIANT args[] = {ByRef(index), ByRef(enabled), ByRef(separator)};
  m_cEvents.fire(__vlPopupMenu::dispidItemHighlight, args);
  // The handler may have removed items meanwhile.
  for (PopupMenuItem& still : m_tItems)
    if (still.lID == id) still.bEnabled = enabled != VARIANT_FALSE;
  return 0;
}

// Keys pressed in the window menu return 0. Otherwise MenuCharAnswer gets the character and the
// menu, and a nonzero answer is returned as is.
LONG_PTR vlPopupMenu::OnMenuChar(LONG_PTR wParam, LONG_PTR lParam) {
  const WPARAM w = static_cast<WPARAM>(wParam);
  if (HIWORD(w) & kSystemMenuBit) return 0;
  const LONG answer = MenuCharAnswer(reinterpret_cast<HMENU>(lParam), LOWORD(w));
  if (answer != 0) return answer;
  // The message is consumed (see get_MsgResponse), so the previous procedure runs here once.
  return CallOldWindowProc(m_hWndSubclassed, WM_MENUCHAR, w, lParam);
}

// ---- Shortcut keys ------------------------------------------------------------------------

// The owner's own shortcuts only count while the user works in the owner: not while one of
// its dialogs is up (the dialog is then the active window and the owner disabled), and not
// from another top-level window of the thread.
bool vlPopupMenu::OwnerIsActive() const {
  // With no owner, or an owner window that no longer exists, there is no active owner.
  if (!m_hWndOwner || !IsWindow(m_hWndOwner)) return false;
  HWND root = GetAncestor(m_hWndOwner, GA_ROOT);
  // When GetAncestor finds no root, the owner itself is tested as the root.
  if (!root) root = m_hWndOwner;
  return GetActiveWindow() == root && IsWindowEnabled(root) && IsWindowEnabled(m_hWndOwner);
}

// Raises Click for the first enabled item whose nonzero key code and modifier mask both match
// exactly, and returns true. For example, "Ctrl+Shift+F5" parses to mask 2|1 = 3 and key 111 + 5 =
// 116, so Ctrl+F5 alone (mask 2) does not match it.
bool vlPopupMenu::HandleAcceleratorKey(SHORT keyCode, SHORT shiftMask) {
  if (!OwnerIsActive()) return false;
  for (LONG i = 1; i <= Count(); ++i) {
    const PopupMenuItem& item = m_tItems[static_cast<size_t>(i - 1)];
    if (item.iKeyCode == 0 || item.iKeyCode != keyCode || item.iShiftMask != shiftMask) continue;
    // A disabled command's key goes on to the window, as the key of no command would.
    if (!item.bEnabled) continue;
    RaiseClick(i);
    return true;
  }
  return false;
}

}  // namespace vlcore
