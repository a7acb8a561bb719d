// GetMenuItemInfoA, SetMenuItemInfoA, InsertMenuItemA: an item's fields chosen by fMask.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "menu/menu.h"
#include "winbase.h"

namespace platform::menu {
namespace {

// The record without hbmpItem is the size older callers pass.
constexpr UINT kOldInfoSize = offsetof(MENUITEMINFOA, hbmpItem);

// Sets the thread's last error and returns false, so callers can return it directly as their FALSE
// result.
bool fail(DWORD error) {
  SetLastError(error);
  return false;
}

// A null record, or any cbSize other than the full record or the older one without hbmpItem, is
// refused.
bool valid_size(const MENUITEMINFOA* info) {
  return info && (info->cbSize == sizeof(MENUITEMINFOA) || info->cbSize == kOldInfoSize);
}

// An item with none of the bitmap, separator or owner-draw flags carries text, so MFT_RADIOCHECK
// alone still counts as a string item.
bool is_string_type(UINT type) { return !(type & (MFT_BITMAP | MFT_SEPARATOR | MFT_OWNERDRAW)); }

// Copies the text as GetMenuItemInfo does: with no buffer (or cch 0) only the length comes
// back; otherwise as much as fits with its terminating zero, and cch is the length copied.
void copy_text(const std::string& text, MENUITEMINFOA& info) {
  if (!info.dwTypeData || info.cch == 0) {
    info.cch = static_cast<UINT>(text.size());
    return;
  }
  // cch counts the buffer with its zero, so at most cch - 1 characters fit: "Open" with cch 3
  // copies "Op" and leaves cch 2.
  size_t n = std::min(text.size(), static_cast<size_t>(info.cch - 1));
  std::memcpy(info.dwTypeData, text.data(), n);
  info.dwTypeData[n] = 0;
  info.cch = static_cast<UINT>(n);
}

// Applies the fields of `info` to `it`; false (with the error set) when they do not fit together.
bool apply_info(MenuItem& it, const MENUITEMINFOA& info) {
  UINT mask = info.fMask;
  // MIIM_TYPE is the older form of MIIM_FTYPE, MIIM_STRING and MIIM_BITMAP together.
  if ((mask & MIIM_TYPE) && (mask & (MIIM_FTYPE | MIIM_STRING | MIIM_BITMAP))) return fail(ERROR_INVALID_PARAMETER);
  if ((mask & MIIM_SUBMENU) && info.hSubMenu && !find_menu(info.hSubMenu)) return fail(ERROR_INVALID_MENU_HANDLE);
  // MIIM_TYPE clears both bitmap and text first, so fType alone decides what dwTypeData holds: the
  // bitmap handle for MFT_BITMAP, the string for a string type, nothing otherwise.
  if (mask & MIIM_TYPE) {
    it.type = info.fType & kTypeMask;
    it.bitmap = HBITMAP{};
    it.text.clear();
    if (info.fType & MFT_BITMAP) it.bitmap = reinterpret_cast<HBITMAP>(info.dwTypeData);
    else if (is_string_type(info.fType) && info.dwTypeData) it.text = info.dwTypeData;
  }
  if (mask & MIIM_FTYPE) it.type = info.fType & kTypeMask;
  if (mask & MIIM_STRING) it.text = info.dwTypeData ? info.dwTypeData : "";
  // hbmpItem exists only in a full-size record, so an older-size caller's MIIM_BITMAP leaves the
  // bitmap as it was.
  if ((mask & MIIM_BITMAP) && info.cbSize >= sizeof(MENUITEMINFOA)) it.bitmap = info.hbmpItem;
  if (mask & MIIM_STATE) it.state = info.fState & kStateMask;
  if (mask & MIIM_ID) it.id = info.wID;
  if (mask & MIIM_SUBMENU) it.submenu = info.hSubMenu;
  if (mask & MIIM_CHECKMARKS) {
    it.checked_bitmap = info.hbmpChecked;
    it.unchecked_bitmap = info.hbmpUnchecked;
  }
  if (mask & MIIM_DATA) it.data = info.dwItemData;
  // Any change clears the measured flag, so the next layout asks the owner again for an
  // owner-drawn item's size.
  it.measured = false;
  return true;
}

// Only one item of a menu is its default.
void keep_one_default(Menu& m, size_t chosen) {
  // Only setting MFS_DEFAULT on the chosen item clears it elsewhere; clearing it on the chosen one
  // leaves the other items as they are.
  if (!(m.items[chosen].state & MFS_DEFAULT)) return;
  for (size_t i = 0; i < m.items.size(); ++i)
    if (i != chosen) m.items[i].state &= ~MFS_DEFAULT;
}

}  // namespace
}  // namespace platform::menu

using namespace platform::menu;

PLATFORM_API BOOL GetMenuItemInfoA(HMENU hmenu, UINT item, BOOL fByPosition, LPMENUITEMINFOA lpmii) {
  Menu* m = get_menu(hmenu);
  if (!m) return FALSE;
  if (!valid_size(lpmii)) return fail(ERROR_INVALID_PARAMETER);
  ItemRef ref = find_item(*m, item, fByPosition != FALSE);
  if (!ref) return fail(ERROR_MENU_ITEM_NOT_FOUND);
  const MenuItem& it = *ref.item();
  MENUITEMINFOA& info = *lpmii;
  UINT mask = info.fMask;
  if (mask & (MIIM_TYPE | MIIM_FTYPE)) info.fType = it.type;
  if (mask & MIIM_TYPE) {
    // For a bitmap item, dwTypeData receives the bitmap handle instead of text, and cch is not
    // touched.
    if (it.type & MFT_BITMAP) info.dwTypeData = reinterpret_cast<LPSTR>(it.bitmap);
    else if (is_string_type(it.type)) copy_text(it.text, info);
  }
  if (mask & MIIM_STRING) {
    // A non-string item still reports its text when it has some; with none, cch comes back 0 and
    // the buffer is left alone.
    if (is_string_type(it.type) || !it.text.empty()) copy_text(it.text, info);
    else info.cch = 0;
  }
  if ((mask & MIIM_BITMAP) && info.cbSize >= sizeof(MENUITEMINFOA)) info.hbmpItem = it.bitmap;
  if (mask & MIIM_STATE) info.fState = it.state & kStateMask;
  if (mask & MIIM_ID) info.wID = it.id;
  if (mask & MIIM_SUBMENU) info.hSubMenu = it.submenu;
  if (mask & MIIM_CHECKMARKS) {
    info.hbmpChecked = it.checked_bitmap;
    info.hbmpUnchecked = it.unchecked_bitmap;
  }
  if (mask & MIIM_DATA) info.dwItemData = it.data;
  return TRUE;
}

PLATFORM_API BOOL SetMenuItemInfoA(HMENU hmenu, UINT item, BOOL fByPositon, LPCMENUITEMINFOA lpmii) {
  Menu* m = get_menu(hmenu);
  if (!m) return FALSE;
  if (!valid_size(lpmii)) return fail(ERROR_INVALID_PARAMETER);
  ItemRef ref = find_item(*m, item, fByPositon != FALSE);
  if (!ref) return fail(ERROR_MENU_ITEM_NOT_FOUND);
  // The fields are applied to a copy, so a combination apply_info rejects leaves the stored item
  // unchanged.
  MenuItem changed = *ref.item();
  if (!apply_info(changed, *lpmii)) return FALSE;
  *ref.item() = std::move(changed);
  keep_one_default(*ref.menu, size_t(ref.position));
  invalidate_layout(*ref.menu);
  return TRUE;
}

PLATFORM_API BOOL InsertMenuItemA(HMENU hmenu, UINT item, BOOL fByPosition, LPCMENUITEMINFOA lpmi) {
  Menu* m = get_menu(hmenu);
  if (!m) return FALSE;
  if (!valid_size(lpmi)) return fail(ERROR_INVALID_PARAMETER);
  MenuItem made;
  if (!apply_info(made, *lpmi)) return FALSE;
  Menu* holder = m;
  // With no other choice the new item is appended to the end of the menu.
  size_t position = m->items.size();
  if (fByPosition) {
    // A position past the end is clamped: inserting at 10 into a three-item menu puts the item at
    // 3.
    position = std::min<size_t>(item, m->items.size());
  } else {
    // By command, the found item may lie in a submenu (ref.menu); the new item then goes into that
    // menu, just before it.
    ItemRef ref = find_item(*m, item, false);
    if (!ref) return fail(ERROR_MENU_ITEM_NOT_FOUND);
    holder = ref.menu;
    position = size_t(ref.position);
  }
  holder->items.insert(holder->items.begin() + static_cast<std::ptrdiff_t>(position), std::move(made));
  // The inserted item's position is checked, so a new default item takes the default from any
  // earlier one.
  keep_one_default(*holder, position);
  invalidate_layout(*holder);
  return TRUE;
}
