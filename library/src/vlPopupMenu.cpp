/*
 * Holds the popup menu's items as a list of records (m_tItems, indexed from 1) alongside the
 * platform menus that show them: a root menu, plus a submenu created when an item first gets
 * children. Every item is owner-drawn and receives a command identifier from NextCommandId,
 * counting up from 2048. When an item opens a submenu, its lID is replaced by the submenu's handle
 * while lOriginalID keeps the first identifier, so identifiers and handles must never collide (see
 * IdInUse and NewSubmenu). PositionInMenu finds an item in its platform menu by identifier or
 * submenu handle, so no positions are stored. Property methods check the index with Item, update
 * the record, then update the platform item.
 */
#include "vlPopupMenu.h"

#include "vlErrors.h"
#include "vlHandles.h"
#include "vlDrawing.h"
#include "vlMenuKeys.h"

#include "runtime/com/boundary.h"
#include "runtime/com/bstr.h"
#include "runtime/com/variant.h"
#include "runtime/conversion.h"
#include "runtime/error.h"
#include "runtime/error_numbers.h"

#include <algorithm>

namespace vlcore {
namespace {

using runtime::com::Bstr;
using runtime::com::bstr_view;
using runtime::com::Variant;

constexpr LONG kFirstCommandId = 2048;
constexpr char kSeparatorCaption[] = "-";
constexpr LONG kSeparatorHeight = 6;
// A handle refused as submenu (it equals an identifier in use) is replaced this many times at
// most.
constexpr int kSubmenuAttempts = 101;

// An omitted optional argument arrives as VT_ERROR holding DISP_E_PARAMNOTFOUND; a null pointer
// also counts as not given.
bool Given(const VARIANT* value) { return value && !(value->vt == VT_ERROR && value->scode == DISP_E_PARAMNOTFOUND); }

// The first non-blank character of a raw caption is "-" for separators and headers.
bool StartsAsSeparator(std::string_view caption) {
  const size_t first = caption.find_first_not_of(' ');
  return first != std::string_view::npos && caption[first] == '-';
}

}  // namespace

// Registration happens at once, so the keyboard hook asks this menu about keys from creation until
// destruction.
vlPopupMenu::vlPopupMenu() {
  add_connection_point(m_cEvents);
  ResetNextCommandId();
  m_bHighlightCheckedItems = true;
  LoadHighlightPattern();
  RegisterMenuForKeys(*this);
}

// Unregistering comes first, so the keyboard hook cannot reach a menu that is being torn down.
vlPopupMenu::~vlPopupMenu() {
  UnregisterMenuForKeys(*this);
  DoDestroySubClass();
  DoClear();
  ClearBackgroundPicture();
  ReleaseMeasuringContext();
  DeleteHighlightPattern();
  if (m_cMetrics) m_cMetrics->ClearUp();
  m_cMetrics = {};
  ReleaseGlyphCache();
  m_tStored.clear();
}

// ---- Item records -------------------------------------------------------------------------

PopupMenuItem& vlPopupMenu::Item(LONG lIndex) {
  // Raises kErrSubscriptOutOfRange for 0, for negatives and for anything beyond Count(); a valid
  // index maps to m_tItems[lIndex - 1].
  if (lIndex < 1 || lIndex > Count()) runtime::raise(runtime::kErrSubscriptOutOfRange);
  return m_tItems[static_cast<size_t>(lIndex - 1)];
}

// A numeric key (a number, a Boolean, or text that reads as a number) is an index; anything else
// is matched against sKey; 0 means not found. Example: with 3 items, 3 and "3" both name item 3,
// and a key "12" is never looked up by sKey.
LONG vlPopupMenu::ResolveKey(const VARIANT& key) const {
  Variant value;
  // VariantCopyInd follows a by-reference argument to its value first.
  if (FAILED(VariantCopyInd(value.put(), &key))) return 0;
  bool numeric = false;
  switch (value.vt) {
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_UI1:
    case VT_I1:
    case VT_UI2:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
    case VT_BOOL: numeric = true; break;
    case VT_BSTR: numeric = runtime::IsNumeric(bstr_view(value.bstrVal)); break;
    default: break;
  }
  if (numeric) {
    LONG index = 0;
    try {
      index = value.to_long();
    } catch (const runtime::Error&) { return 0; }
    return index >= 1 && index <= Count() ? index : 0;
  }
  // Missing arguments (VT_ERROR) and empty values find nothing.
  if (value.vt == VT_EMPTY || value.vt == VT_ERROR) return 0;
  std::string wanted;
  try {
    wanted = value.to_string();
  } catch (const runtime::Error&) { return 0; }
  for (LONG i = 1; i <= Count(); ++i)
    if (m_tItems[static_cast<size_t>(i - 1)].sKey == wanted) return i;
  return 0;
}

// The set is built lazily: each call adds both the current and the original identifiers of records
// appended since the last call. If the list has become shorter than the indexed count, the set is
// rebuilt from the start.
bool vlPopupMenu::IdInUse(LONG id) const {
  if (m_lIdsIndexed > m_tItems.size()) ForgetIdsInUse();
  for (; m_lIdsIndexed < m_tItems.size(); ++m_lIdsIndexed) {
    m_tIdsInUse.insert(m_tItems[m_lIdsIndexed].lID);
    m_tIdsInUse.insert(m_tItems[m_lIdsIndexed].lOriginalID);
  }
  return m_tIdsInUse.contains(id);
}

// An item's identifier only ever changes to a submenu's handle while its own stays in use, so
// the set grows by the new one; a removal starts the set again.
void vlPopupMenu::NoteIdInUse(LONG id) { m_tIdsInUse.insert(id); }

// This is const because the const IdInUse calls it, so the two fields it resets must be mutable.
void vlPopupMenu::ForgetIdsInUse() const {
  m_tIdsInUse.clear();
  m_lIdsIndexed = 0;
}

// The result is never below Count() and skips every identifier in use. Example: from 2048 with 5
// items the next is 2049; if removals left m_lNextId at 3 with 4 items, the next is 4, or higher
// if 4 is taken.
LONG vlPopupMenu::NextCommandId() {
  if (m_lNextId < Count()) m_lNextId = Count();
  else ++m_lNextId;
  while (IdInUse(m_lNextId)) ++m_lNextId;
  return m_lNextId;
}

void vlPopupMenu::ResetNextCommandId() { m_lNextId = kFirstCommandId; }

HMENU vlPopupMenu::RootMenu() const { return m_hRootMenu; }

// A submenu's handle becomes its parent's identifier, so it must not equal one in use.
HMENU vlPopupMenu::NewSubmenu() {
  // Each refused handle is destroyed before the next try. After 101 refusals, or if creation
  // fails, the caller gets null.
  for (int attempt = 0; attempt < kSubmenuAttempts; ++attempt) {
    HMENU menu = CreatePopupMenu();
    if (!menu) return nullptr;
    if (!IdInUse(LongOf(menu))) return menu;
    DestroyMenu(menu);
  }
  return nullptr;
}

// Every item is owner-drawn. A header, or a raw caption whose first non-blank character is "-",
// becomes a separator.
UINT vlPopupMenu::ItemFlags(const PopupMenuItem& item) const {
  UINT flags = MF_OWNERDRAW;
  if (item.bChecked) flags |= MF_CHECKED;
  if (!item.bEnabled) flags |= MF_GRAYED;
  if (StartsAsSeparator(item.sRawCaption) || item.bHeader) flags |= MF_SEPARATOR;
  if (item.bMenuBarBreak) flags |= MF_MENUBARBREAK;
  if (item.bMenuBreak) flags |= MF_MENUBREAK;
  // A re-made item keeps its option mark.
  if (item.bRadioCheck) flags |= MFT_RADIOCHECK;
  return flags;
}

// Returns the 0-based position, or -1 if the item is not found. An item with a submenu is matched
// by its submenu handle (lID); any other item is matched by the identifier it was created with
// (lOriginalID).
int vlPopupMenu::PositionInMenu(const PopupMenuItem& item) const {
  HMENU holder = HandleOf<HMENU>(item.hMenuHolder);
  // From the end: the item asked for is most often the one just appended.
  const int count = GetMenuItemCount(holder);
  for (int i = count - 1; i >= 0; --i) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_SUBMENU;
    // A position whose information cannot be read is skipped; the search goes on.
    if (!GetMenuItemInfoA(holder, static_cast<UINT>(i), TRUE, &info)) continue;
    const bool hasSubmenu = item.HasSubmenu();
    if (hasSubmenu ? LongOf(info.hSubMenu) == item.lID
                   : (!info.hSubMenu && static_cast<LONG>(info.wID) == item.lOriginalID))
      return i;
  }
  return -1;
}

LONG vlPopupMenu::HeightFor(const PopupMenuItem& item) const {
  if (item.IsSeparator()) return kSeparatorHeight;
  // A header is three quarters of the standard height, using integer division: 20 pixels gives 15,
  // and 18 gives 13.
  if (item.bHeader) return m_lStandardHeight * 3 / 4;
  return m_lStandardHeight;
}

// Stores data as the platform item's item data, which the owner-draw messages carry. An item that
// is not found in its menu is left alone.
void vlPopupMenu::SetWindowsItemData(const PopupMenuItem& item, ULONG_PTR data) const {
  const int position = PositionInMenu(item);
  if (position < 0) return;
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_DATA;
  info.dwItemData = data;
  SetMenuItemInfoA(HandleOf<HMENU>(item.hMenuHolder), static_cast<UINT>(position), TRUE, &info);
}

// Takes the item out of its menu and puts it back at the same place with its current flags;
// a submenu it opens stays attached.
void vlPopupMenu::RemakeWindowsItem(PopupMenuItem& item) {
  HMENU holder = HandleOf<HMENU>(item.hMenuHolder);
  const int position = PositionInMenu(item);
  if (position < 0) return;
  const bool hasSubmenu = item.HasSubmenu();
  // RemoveMenu, unlike DeleteMenu, leaves an attached submenu alive, so the reinsertion below can
  // hand the same handle back as the popup.
  RemoveMenu(holder, static_cast<UINT>(position), MF_BYPOSITION);
  UINT flags = ItemFlags(item) | MF_BYPOSITION;
  UINT_PTR id = static_cast<UINT_PTR>(item.lOriginalID);
  if (hasSubmenu) {
    flags |= MF_POPUP;
    id = reinterpret_cast<UINT_PTR>(HandleOf<HMENU>(item.lID));
  }
  // For owner-drawn items the last argument is item data, not text; here that data is the original
  // identifier.
  InsertMenuA(holder, static_cast<UINT>(position), flags, id,
              reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(item.lOriginalID)));
  // A header is disabled again after reinsertion, whatever bEnabled says.
  if (item.bHeader) EnableMenuItem(holder, static_cast<UINT>(position), MF_BYPOSITION | MF_DISABLED);
}

// ---- Building ---------------------------------------------------------------------------

LONG vlPopupMenu::DoAddItem(std::string_view caption, std::string_view helpText, LONG itemData, LONG parentIndex,
                            LONG iconIndex, bool checked, bool enabled, std::string_view key) {
  // The parent is checked before anything changes: a bad parent leaves the menu as it was.
  if (parentIndex != 0) Item(parentIndex);

  // The record is appended first, so Count() already includes it when NextCommandId picks an
  // identifier.
  m_tItems.emplace_back();
  const LONG index = Count();
  const LONG id = NextCommandId();
  {
    PopupMenuItem& item = m_tItems.back();
    item.lOriginalID = id;
    item.lID = id;
    // IdInUse's lazy index has already passed this record while its identifiers were still blank,
    // so the new one is added by hand. Otherwise NewSubmenu could hand out an equal handle.
    NoteIdInUse(id);
    item.sRawCaption = caption;
    ParseCaption(item, caption);
    item.sHelpText = helpText;
    item.lIconIndex = iconIndex;
    item.lItemData = itemData;
    item.bChecked = checked;
    item.bEnabled = enabled;
    item.lParentIndex = parentIndex;
    item.sKey = key;
    item.bAdded = true;
  }

  if (parentIndex == 0) {
    // The root menu is created with the first top-level item and lasts until DoClear.
    if (!m_hRootMenu) m_hRootMenu = CreatePopupMenu();
    PopupMenuItem& item = m_tItems.back();
    // Owner-drawn items take their item data in place of text: here that is lItemData, which
    // SetWindowsItemData writes again below.
    AppendMenuA(m_hRootMenu, ItemFlags(item), static_cast<UINT_PTR>(item.lOriginalID),
                reinterpret_cast<LPCSTR>(static_cast<LONG_PTR>(item.lItemData)));
    item.hMenuHolder = LongOf(m_hRootMenu);
  } else {
    PopupMenuItem& parent = m_tItems[static_cast<size_t>(parentIndex - 1)];
    // A parent that already opens a submenu holds its handle in lID. Otherwise a submenu is made,
    // and the parent is turned into a popup item in place.
    HMENU submenu = parent.HasSubmenu() ? HandleOf<HMENU>(parent.lID) : nullptr;
    if (!submenu) {
      submenu = NewSubmenu();
      if (submenu) {
        m_tSubMenus.push_back(submenu);
        const int position = PositionInMenu(parent);
        if (position >= 0) {
          ModifyMenuA(HandleOf<HMENU>(parent.hMenuHolder), static_cast<UINT>(position),
                      MF_BYPOSITION | MF_POPUP | ItemFlags(parent), reinterpret_cast<UINT_PTR>(submenu),
                      reinterpret_cast<LPCSTR>(static_cast<LONG_PTR>(parent.lItemData)));
        }
        // From here the parent's identifier is the submenu handle, while lOriginalID still holds
        // its command identifier; both are in the used set.
        parent.lID = LongOf(submenu);
        NoteIdInUse(parent.lID);
      }
    }
    PopupMenuItem& item = m_tItems.back();
    // lParentMenu records the submenu handle, and DoRemoveItem follows it to find descendants.
    item.lParentMenu = parent.lID;
    // If no submenu could be made, the record is kept without a platform item.
    if (submenu) {
      AppendMenuA(submenu, ItemFlags(item), static_cast<UINT_PTR>(item.lOriginalID),
                  reinterpret_cast<LPCSTR>(static_cast<LONG_PTR>(item.lItemData)));
      item.hMenuHolder = LongOf(submenu);
    }
  }
  PopupMenuItem& item = m_tItems.back();
  item.lHeight = HeightFor(item);
  // Written after the item is in its menu, because SetWindowsItemData finds the item by its
  // position there.
  SetWindowsItemData(item, static_cast<ULONG_PTR>(static_cast<LONG_PTR>(item.lItemData)));
  return index;
}

LONG vlPopupMenu::DoInsertItem(std::string_view caption, const VARIANT& keyBefore, std::string_view helpText,
                               LONG itemData, LONG iconIndex, bool checked, bool enabled, std::string_view key) {
  // An unknown key adds nothing and returns 0.
  const LONG target = ResolveKey(keyBefore);
  if (target == 0) return 0;
  // The new record goes at the end of the list whatever its place in the menu, so indexes follow
  // insertion order while the platform item is placed before its neighbour.
  const int position = PositionInMenu(m_tItems[static_cast<size_t>(target - 1)]);

  m_tItems.emplace_back();
  const LONG index = Count();
  PopupMenuItem& item = m_tItems.back();
  // Taken after emplace_back, which may reallocate the vector; a reference taken before it could
  // dangle.
  const PopupMenuItem& before = m_tItems[static_cast<size_t>(target - 1)];
  item.lOriginalID = NextCommandId();
  item.lID = item.lOriginalID;
  NoteIdInUse(item.lID);
  item.sRawCaption = caption;
  ParseCaption(item, caption);
  item.sHelpText = helpText;
  item.lIconIndex = iconIndex;
  item.lItemData = itemData;
  item.bChecked = checked;
  item.bEnabled = enabled;
  item.sKey = key;
  item.bAdded = true;
  // The new item belongs where its neighbour does, so that removing their parent removes it
  // too and it measures as its menu does.
  item.lParentIndex = before.lParentIndex;
  item.lParentMenu = before.lParentMenu;
  item.hMenuHolder = before.hMenuHolder;
  item.lHeight = HeightFor(item);
  HMENU holder = HandleOf<HMENU>(item.hMenuHolder);
  // If the neighbour is not found in its menu, the new item is appended to that menu instead.
  if (position >= 0)
    InsertMenuA(holder, static_cast<UINT>(position), ItemFlags(item) | MF_BYPOSITION,
                static_cast<UINT_PTR>(item.lOriginalID),
                reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(item.lOriginalID)));
  else
    AppendMenuA(holder, ItemFlags(item), static_cast<UINT_PTR>(item.lOriginalID),
                reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(item.lOriginalID)));
  return index;
}

// Only the arguments actually passed change the record; the platform item is then rebuilt so the
// new flags show.
void vlPopupMenu::DoReplaceItem(LONG index, const VARIANT* caption, const VARIANT* helpText, const VARIANT* itemData,
                                const VARIANT* iconIndex, const VARIANT* checked, const VARIANT* enabled) {
  PopupMenuItem& item = Item(index);
  if (Given(caption)) {
    const std::string text = Variant(*caption).to_string();
    item.sRawCaption = text;
    ParseCaption(item, text);
  }
  if (Given(helpText)) item.sHelpText = Variant(*helpText).to_string();
  if (Given(itemData)) item.lItemData = Variant(*itemData).to_long();
  if (Given(iconIndex)) item.lIconIndex = Variant(*iconIndex).to_long();
  if (Given(checked)) item.bChecked = Variant(*checked).to_bool();
  if (Given(enabled)) item.bEnabled = Variant(*enabled).to_bool();
  RemakeWindowsItem(item);
}

void vlPopupMenu::DoRemoveItem(LONG index) {
  PopupMenuItem& removed = Item(index);
  if (const int position = PositionInMenu(removed); position >= 0)
    RemoveMenu(HandleOf<HMENU>(removed.hMenuHolder), static_cast<UINT>(position), MF_BYPOSITION);
  // The record is marked rather than erased, so the walk and the renumbering below can still read
  // every record and its index.
  removed.bRemoved = true;

  // Every descendant goes with it, and the menus that held them.
  std::vector<HMENU> holders;
  // A stack of submenu handles still to visit. The 0 pushed for an item without a submenu stands
  // for no descendants, and the loop skips it.
  std::vector<LONG> parents{removed.HasSubmenu() ? removed.lID : 0};
  while (!parents.empty()) {
    const LONG parentMenu = parents.back();
    parents.pop_back();
    if (parentMenu == 0) continue;
    for (PopupMenuItem& item : m_tItems) {
      if (item.bRemoved || item.lParentMenu != parentMenu) continue;
      item.bRemoved = true;
      HMENU holder = HandleOf<HMENU>(item.hMenuHolder);
      // Each distinct holder is collected once and destroyed after the walk.
      if (holder && std::find(holders.begin(), holders.end(), holder) == holders.end()) holders.push_back(holder);
      if (item.HasSubmenu()) parents.push_back(item.lID);
    }
  }
  // Each of these holders is a submenu inside the removed subtree, so it is also dropped from
  // m_tSubMenus.
  for (HMENU holder : holders) {
    DestroyMenu(holder);
    std::erase(m_tSubMenus, holder);
  }
  // The removed item's own submenu is destroyed only if it is still listed; if it held children,
  // the loop above has already destroyed it.
  if (removed.HasSubmenu()) {
    HMENU own = HandleOf<HMENU>(removed.lID);
    if (std::find(m_tSubMenus.begin(), m_tSubMenus.end(), own) != m_tSubMenus.end()) {
      DestroyMenu(own);
      std::erase(m_tSubMenus, own);
    }
  }
  // The parent indexes of the items that stay follow their parents down the list.
  std::vector<LONG> newIndex(m_tItems.size() + 1, 0);
  LONG next = 0;
  for (size_t i = 0; i < m_tItems.size(); ++i)
    if (!m_tItems[i].bRemoved) newIndex[i + 1] = ++next;
  for (PopupMenuItem& item : m_tItems)
    if (item.lParentIndex > 0 && static_cast<size_t>(item.lParentIndex) < newIndex.size())
      item.lParentIndex = newIndex[static_cast<size_t>(item.lParentIndex)];
  std::erase_if(m_tItems, [](const PopupMenuItem& item) { return item.bRemoved; });
  // A removal can free identifiers, so the used set is rebuilt on the next IdInUse.
  ForgetIdsInUse();

  // Numbering continues above the highest command identifier left, but never below Count();
  // submenu handles are not counted. Example: identifiers 2049 and 2051 left among 2 items give
  // 2051, so the next is 2052.
  LONG highest = 0;
  for (const PopupMenuItem& item : m_tItems)
    if (!item.HasSubmenu()) highest = std::max(highest, item.lID);
  m_lNextId = std::max(Count(), highest);
}

// Returns the object to its state after construction: no menus, no items, and identifiers counting
// from 2048 again.
void vlPopupMenu::DoClear() {
  for (HMENU menu : m_tSubMenus) DestroyMenu(menu);
  m_tSubMenus.clear();
  if (m_hRootMenu) DestroyMenu(m_hRootMenu);
  m_hRootMenu = nullptr;
  m_tItems.clear();
  ForgetIdsInUse();
  ResetNextCommandId();
}

// Turning the option mark on clears any check first; the platform item's type then gains or loses
// MFT_RADIOCHECK.
void vlPopupMenu::SetRadio(LONG index, bool value) {
  PopupMenuItem& item = Item(index);
  if (value && item.bChecked) {
    item.bChecked = false;
    if (const int position = PositionInMenu(item); position >= 0)
      CheckMenuItem(HandleOf<HMENU>(item.hMenuHolder), static_cast<UINT>(position), MF_BYPOSITION | MF_UNCHECKED);
  }
  item.bRadioCheck = value;
  const int position = PositionInMenu(item);
  if (position < 0) return;
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE;
  HMENU holder = HandleOf<HMENU>(item.hMenuHolder);
  if (!GetMenuItemInfoA(holder, static_cast<UINT>(position), TRUE, &info)) return;
  info.fType = value ? (info.fType | MFT_RADIOCHECK) : (info.fType & ~UINT(MFT_RADIOCHECK));
  SetMenuItemInfoA(holder, static_cast<UINT>(position), TRUE, &info);
}

// ---- Members ------------------------------------------------------------------------------

HRESULT vlPopupMenu::get_IDForItem(LONG lIndex, LONG* id) {
  if (!id) return E_POINTER;
  *id = lIndex >= 1 && lIndex <= Count() ? m_tItems[static_cast<size_t>(lIndex - 1)].lID : 0;
  return S_OK;
}

// Only lID is searched, so an item that opens a submenu is found by its handle, not by its first
// identifier; the result is 0 if nothing matches.
HRESULT vlPopupMenu::get_ItemForID(LONG wID, LONG* index) {
  if (!index) return E_POINTER;
  *index = 0;
  for (LONG i = 1; i <= Count(); ++i)
    if (m_tItems[static_cast<size_t>(i - 1)].lID == wID) {
      *index = i;
      break;
    }
  return S_OK;
}

HRESULT vlPopupMenu::get_GradientHighlight(VARIANT_BOOL* value) {
  if (!value) return E_POINTER;
  *value = runtime::com::variant_bool(m_bGradientHighlight);
  return S_OK;
}

HRESULT vlPopupMenu::put_GradientHighlight(VARIANT_BOOL value) {
  m_bGradientHighlight = value != VARIANT_FALSE;
  return S_OK;
}

HRESULT vlPopupMenu::get_HeaderStyle(ECNMHeaderStyle* style) {
  if (!style) return E_POINTER;
  *style = m_bHeaderSeparator ? ecnmHeaderSeparator : ecnmHeaderCaptionBar;
  return S_OK;
}

HRESULT vlPopupMenu::put_HeaderStyle(ECNMHeaderStyle style) {
  // Any style other than the caption bar counts as a separator.
  m_bHeaderSeparator = style != ecnmHeaderCaptionBar;
  return S_OK;
}

HRESULT vlPopupMenu::get_Count(LONG* count) {
  if (!count) return E_POINTER;
  *count = Count();
  return S_OK;
}

HRESULT vlPopupMenu::get_HighlightCheckedItems(VARIANT_BOOL* value) {
  if (!value) return E_POINTER;
  *value = runtime::com::variant_bool(m_bHighlightCheckedItems);
  return S_OK;
}

HRESULT vlPopupMenu::put_HighlightCheckedItems(VARIANT_BOOL value) {
  return runtime::com::boundary([&] {
    m_bHighlightCheckedItems = value != VARIANT_FALSE;
    // The highlight pattern exists only while highlighting of checked items is on.
    if (m_bHighlightCheckedItems) LoadHighlightPattern();
    else DeleteHighlightPattern();
  });
}

HRESULT vlPopupMenu::get_Tag(BSTR* tag) {
  if (!tag) return E_POINTER;
  *tag = nullptr;
  return runtime::com::boundary([&] { *tag = Bstr(m_sTag).detach(); });
}

HRESULT vlPopupMenu::put_Tag(BSTR tag) {
  return runtime::com::boundary([&] { m_sTag = bstr_view(tag); });
}

HRESULT vlPopupMenu::get_hWndOwner(LONG* hwnd) {
  if (!hwnd) return E_POINTER;
  *hwnd = LongOf(m_hWndOwner);
  return S_OK;
}

// Changing the owner clears every item and menu, makes a new measuring context compatible with the
// owner window's DC, and reads the metrics again.
HRESULT vlPopupMenu::put_hWndOwner(LONG hwnd) {
  return runtime::com::boundary([&] {
    DoClear();
    ReleaseMeasuringContext();
    m_hWndOwner = HandleOf<HWND>(hwnd);
    m_cMeasureDC.reset(CreateCompatibleDC(platform::WindowDc(m_hWndOwner).get()));
    RefreshMetrics();
  });
}

HRESULT vlPopupMenu::AddItem(BSTR sCaption, BSTR sHelptext, LONG lItemData, LONG lParentIndex, LONG lIconIndex,
                             VARIANT_BOOL bChecked, VARIANT_BOOL bEnabled, BSTR sKey, LONG* index) {
  if (!index) return E_POINTER;
  *index = 0;
  return runtime::com::boundary([&] {
    *index = DoAddItem(bstr_view(sCaption), bstr_view(sHelptext), lItemData, lParentIndex, lIconIndex,
                       bChecked != VARIANT_FALSE, bEnabled != VARIANT_FALSE, bstr_view(sKey));
  });
}

HRESULT vlPopupMenu::InsertItem(BSTR sCaption, VARIANT vKeyBefore, BSTR sHelptext, LONG lItemData, LONG lIconIndex,
                                VARIANT_BOOL bChecked, VARIANT_BOOL bEnabled, BSTR sKey, LONG* index) {
  if (!index) return E_POINTER;
  *index = 0;
  return runtime::com::boundary([&] {
    *index = DoInsertItem(bstr_view(sCaption), vKeyBefore, bstr_view(sHelptext), lItemData, lIconIndex,
                          bChecked != VARIANT_FALSE, bEnabled != VARIANT_FALSE, bstr_view(sKey));
  });
}

HRESULT vlPopupMenu::ReplaceItem(VARIANT vKey, VARIANT sCaption, VARIANT sHelptext, VARIANT lItemData,
                                 VARIANT lIconIndex, VARIANT bChecked, VARIANT bEnabled, LONG* result) {
  if (result) *result = 0;
  return runtime::com::boundary([&] {
    const LONG index = ResolveKey(vKey);
    // An unknown key changes nothing.
    if (index == 0) return;
    DoReplaceItem(index, &sCaption, &sHelptext, &lItemData, &lIconIndex, &bChecked, &bEnabled);
  });
}

HRESULT vlPopupMenu::RemoveItem(VARIANT vKey) {
  return runtime::com::boundary([&] {
    const LONG index = ResolveKey(vKey);
    if (index != 0) DoRemoveItem(index);
  });
}

HRESULT vlPopupMenu::ClearSubMenusOfItem(VARIANT vKey, LONG* index) {
  if (!index) return E_POINTER;
  *index = 0;
  return runtime::com::boundary([&] {
    const LONG found = ResolveKey(vKey);
    if (found == 0) return;
    const LONG id = m_tItems[static_cast<size_t>(found - 1)].lID;
    const bool hasSubmenu = m_tItems[static_cast<size_t>(found - 1)].HasSubmenu();
    // Removal runs from the end so earlier indexes stay valid. The i <= Count() test is needed
    // because one DoRemoveItem also removes descendants and can shrink the list by more than one.
    if (hasSubmenu)
      for (LONG i = Count(); i >= 1; --i)
        if (i <= Count() && m_tItems[static_cast<size_t>(i - 1)].hMenuHolder == id) DoRemoveItem(i);
    // Removals may shift the item's index, so it is found again by its identifier.
    for (LONG i = 1; i <= Count(); ++i)
      if (m_tItems[static_cast<size_t>(i - 1)].lID == id) {
        *index = i;
        break;
      }
  });
}

HRESULT vlPopupMenu::get_IndexForKey(VARIANT sKey, LONG* index) {
  if (!index) return E_POINTER;
  *index = ResolveKey(sKey);
  return S_OK;
}

HRESULT vlPopupMenu::get_ItemKey(LONG lIndex, BSTR* key) {
  if (!key) return E_POINTER;
  *key = nullptr;
  return runtime::com::boundary([&] { *key = Bstr(Item(lIndex).sKey).detach(); });
}

HRESULT vlPopupMenu::put_ItemKey(LONG lIndex, BSTR key) {
  return runtime::com::boundary([&] { Item(lIndex).sKey = bstr_view(key); });
}

HRESULT vlPopupMenu::get_ItemData(LONG lIndex, LONG* data) {
  if (!data) return E_POINTER;
  return runtime::com::boundary([&] { *data = Item(lIndex).lItemData; });
}

HRESULT vlPopupMenu::put_ItemData(LONG lIndex, LONG data) {
  return runtime::com::boundary([&] {
    PopupMenuItem& item = Item(lIndex);
    item.lItemData = data;
    SetWindowsItemData(item, static_cast<ULONG_PTR>(static_cast<LONG_PTR>(data)));
  });
}

HRESULT vlPopupMenu::get_ItemParentIndex(LONG lIndex, LONG* parent) {
  if (!parent) return E_POINTER;
  return runtime::com::boundary([&] { *parent = Item(lIndex).lParentIndex; });
}

HRESULT vlPopupMenu::get_ItemIcon(LONG lIndex, LONG* icon) {
  if (!icon) return E_POINTER;
  return runtime::com::boundary([&] { *icon = Item(lIndex).lIconIndex; });
}

HRESULT vlPopupMenu::put_ItemIcon(LONG lIndex, LONG icon) {
  return runtime::com::boundary([&] { Item(lIndex).lIconIndex = icon; });
}

HRESULT vlPopupMenu::get_Checked(LONG lIndex, VARIANT_BOOL* value) {
  if (!value) return E_POINTER;
  return runtime::com::boundary([&] {
    PopupMenuItem& item = Item(lIndex);
    // The platform menu wins: the record is refreshed from the menu state before it is returned,
    // so changes made directly to the menu show.
    if (const int position = PositionInMenu(item); position >= 0)
      item.bChecked = (GetMenuState(HandleOf<HMENU>(item.hMenuHolder), static_cast<UINT>(position), MF_BYPOSITION) &
                       MF_CHECKED) != 0;
    *value = runtime::com::variant_bool(item.bChecked);
  });
}

HRESULT vlPopupMenu::put_Checked(LONG lIndex, VARIANT_BOOL value) {
  return runtime::com::boundary([&] {
    PopupMenuItem& item = Item(lIndex);
    item.bChecked = value != VARIANT_FALSE;
    if (const int position = PositionInMenu(item); position >= 0)
      CheckMenuItem(HandleOf<HMENU>(item.hMenuHolder), static_cast<UINT>(position),
                    MF_BYPOSITION | (item.bChecked ? MF_CHECKED : MF_UNCHECKED));
  });
}

HRESULT vlPopupMenu::get_RadioCheck(LONG lIndex, VARIANT_BOOL* value) {
  if (!value) return E_POINTER;
  *value = VARIANT_FALSE;
  // An index of zero or below gives False instead of an error; an index beyond Count() still
  // raises.
  if (lIndex < 1) return S_OK;
  return runtime::com::boundary([&] { *value = runtime::com::variant_bool(Item(lIndex).bRadioCheck); });
}

HRESULT vlPopupMenu::put_RadioCheck(LONG lIndex, VARIANT_BOOL value) {
  return runtime::com::boundary([&] { SetRadio(lIndex, value != VARIANT_FALSE); });
}

// bRadio is ignored: the chosen item always gets the option mark, and its neighbours lose theirs.
HRESULT vlPopupMenu::GroupToggle(LONG lIndex, VARIANT_BOOL /*bRadio*/) {
  return runtime::com::boundary([&] {
    if (lIndex < 1 || lIndex > Count()) return;
    SetRadio(lIndex, true);
    const PopupMenuItem& chosen = m_tItems[static_cast<size_t>(lIndex - 1)];
    HMENU holder = HandleOf<HMENU>(chosen.hMenuHolder);
    const int position = PositionInMenu(chosen);
    if (position < 0) return;
    const int count = GetMenuItemCount(holder);
    // The neighbours in the same menu, up to a separator or header either way.
    auto clearFrom = [&](int step) {
      // Walks outward from the chosen position to either end of the menu or a separator. Each
      // position is matched back to its record by searching every item.
      for (int p = position + step; p >= 0 && p < count; p += step) {
        // Headers also carry MF_SEPARATOR (see ItemFlags), so a header ends a group too.
        if (GetMenuState(holder, static_cast<UINT>(p), MF_BYPOSITION) & MF_SEPARATOR) break;
        for (LONG i = 1; i <= Count(); ++i) {
          const PopupMenuItem& item = m_tItems[static_cast<size_t>(i - 1)];
          if (item.hMenuHolder == chosen.hMenuHolder && PositionInMenu(item) == p) {
            SetRadio(i, false);
            break;
          }
        }
      }
    };
    clearFrom(-1);
    clearFrom(1);
  });
}

HRESULT vlPopupMenu::get_Enabled(LONG lIndex, VARIANT_BOOL* value) {
  if (!value) return E_POINTER;
  return runtime::com::boundary([&] {
    PopupMenuItem& item = Item(lIndex);
    // A greyed item and a disabled item both read as not enabled.
    if (const int position = PositionInMenu(item); position >= 0)
      item.bEnabled = (GetMenuState(HandleOf<HMENU>(item.hMenuHolder), static_cast<UINT>(position), MF_BYPOSITION) &
                       (MF_GRAYED | MF_DISABLED)) == 0;
    *value = runtime::com::variant_bool(item.bEnabled);
  });
}

HRESULT vlPopupMenu::put_Enabled(LONG lIndex, VARIANT_BOOL value) {
  return runtime::com::boundary([&] {
    PopupMenuItem& item = Item(lIndex);
    item.bEnabled = value != VARIANT_FALSE;
    if (const int position = PositionInMenu(item); position >= 0)
      EnableMenuItem(HandleOf<HMENU>(item.hMenuHolder), static_cast<UINT>(position),
                     MF_BYPOSITION | (item.bEnabled ? MF_ENABLED : MF_DISABLED));
  });
}

HRESULT vlPopupMenu::get_Caption(LONG lIndex, BSTR* caption) {
  if (!caption) return E_POINTER;
  *caption = nullptr;
  return runtime::com::boundary([&] { *caption = Bstr(Item(lIndex).sDisplayCaption).detach(); });
}

HRESULT vlPopupMenu::put_Caption(LONG lIndex, BSTR caption) {
  return runtime::com::boundary([&] {
    PopupMenuItem& item = Item(lIndex);
    // Only the shown caption and its access key change. sRawCaption keeps the text first given,
    // and ItemFlags still judges separators by it.
    item.sDisplayCaption = bstr_view(caption);
    item.sAccelerator = AccessKeyOf(item.sDisplayCaption);
    RemakeWindowsItem(item);
  });
}

HRESULT vlPopupMenu::get_Header(LONG lIndex, VARIANT_BOOL* value) {
  if (!value) return E_POINTER;
  return runtime::com::boundary([&] { *value = runtime::com::variant_bool(Item(lIndex).bHeader); });
}

HRESULT vlPopupMenu::put_Header(LONG lIndex, VARIANT_BOOL value) {
  return runtime::com::boundary([&] {
    PopupMenuItem& item = Item(lIndex);
    item.bHeader = value != VARIANT_FALSE;
    // Clearing the flag leaves the platform item disabled until the item is re-made or enabled.
    if (!item.bHeader) return;
    if (const int position = PositionInMenu(item); position >= 0)
      EnableMenuItem(HandleOf<HMENU>(item.hMenuHolder), static_cast<UINT>(position), MF_BYPOSITION | MF_DISABLED);
  });
}

HRESULT vlPopupMenu::get_OwnerDraw(LONG lIndex, VARIANT_BOOL* value) {
  if (!value) return E_POINTER;
  return runtime::com::boundary([&] { *value = runtime::com::variant_bool(Item(lIndex).bOwnerDraw); });
}

HRESULT vlPopupMenu::put_OwnerDraw(LONG lIndex, VARIANT_BOOL value) {
  // Changes only the record; the platform menu is not touched.
  return runtime::com::boundary([&] { Item(lIndex).bOwnerDraw = value != VARIANT_FALSE; });
}

HRESULT vlPopupMenu::get_Default(LONG lIndex, VARIANT_BOOL* value) {
  if (!value) return E_POINTER;
  return runtime::com::boundary([&] { *value = runtime::com::variant_bool(Item(lIndex).bDefault); });
}

HRESULT vlPopupMenu::put_Default(LONG lIndex, VARIANT_BOOL value) {
  return runtime::com::boundary([&] {
    PopupMenuItem& item = Item(lIndex);
    item.bDefault = value != VARIANT_FALSE;
    RemakeWindowsItem(item);
  });
}

HRESULT vlPopupMenu::Clear() {
  return runtime::com::boundary([&] { DoClear(); });
}

HRESULT vlPopupMenu::get_hMenu(LONG lIndex, LONG* hMenu) {
  if (!hMenu) return E_POINTER;
  // Returns the handle of the menu that holds the item, not of a submenu the item opens.
  return runtime::com::boundary([&] { *hMenu = Item(lIndex).hMenuHolder; });
}

HRESULT vlPopupMenu::get_TickIconIndex(LONG* index) {
  if (!index) return E_POINTER;
  *index = m_lTickIconIndex;
  return S_OK;
}

HRESULT vlPopupMenu::put_TickIconIndex(LONG index) {
  m_lTickIconIndex = index;
  return S_OK;
}

HRESULT vlPopupMenu::get_OptionIconIndex(LONG* index) {
  if (!index) return E_POINTER;
  *index = m_lOptionIconIndex;
  return S_OK;
}

HRESULT vlPopupMenu::put_OptionIconIndex(LONG index) {
  m_lOptionIconIndex = index;
  return S_OK;
}

HRESULT vlPopupMenu::get_MenuItemHeight(LONG lIndex, LONG* pixels) {
  if (!pixels) return E_POINTER;
  // Set by HeightFor when the item is added: 6 for a separator, three quarters of the standard
  // height for a header, otherwise the standard height.
  return runtime::com::boundary([&] { *pixels = Item(lIndex).lHeight; });
}

HRESULT vlPopupMenu::get_MenuItemWidth(LONG lIndex, LONG* pixels) {
  if (!pixels) return E_POINTER;
  return runtime::com::boundary([&] { *pixels = Item(lIndex).lWidth; });
}

}  // namespace vlcore
