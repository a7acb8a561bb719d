// CreateMenu, CreatePopupMenu, DestroyMenu, IsMenu, AppendMenuA, InsertMenuA, ModifyMenuA,
// RemoveMenu, DeleteMenu and the item queries and switches (GetMenuState, CheckMenuItem, ...).
#include <algorithm>
#include <cstring>
#include <vector>

#include "handle_table.h"
#include "menu/menu.h"
#include "user/user_lock.h"
#include "winbase.h"

namespace platform::menu {
namespace {

// A function-local static, so the table is made on first use. Every lookup, add and remove in this
// file takes user_mutex around it.
HandleTable<Menu>& menu_table() {
  static HandleTable<Menu> table(HandleKind::Menu);
  return table;
}

HMENU create_menu(bool popup) {
  auto m = std::make_unique<Menu>();
  m->popup = popup;
  // Keeps a raw pointer because m is moved into the table. The handle is written into the Menu
  // after the lock is released.
  Menu* raw = m.get();
  uintptr_t value;
  {
    user::UserLock lock(user::user_mutex());
    value = menu_table().add(std::move(m));
  }
  // A zero value from add means the table took nothing, which is reported as out of memory.
  if (!value) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return HMENU{};
  }
  raw->handle = to_handle<HMENU>(value);
  return raw->handle;
}

// Returns true only when the given handle itself was found and removed. Submenus that are already
// gone are skipped without failing.
bool destroy_menu(HMENU handle) {
  // A worklist, not recursion: a chain of nested submenus may be as deep as the items allow.
  std::vector<HMENU> pending{handle};
  bool destroyed = false;
  while (!pending.empty()) {
    const HMENU next = pending.back();
    pending.pop_back();
    std::unique_ptr<Menu> gone;
    {
      user::UserLock lock(user::user_mutex());
      gone = menu_table().remove(handle_value(next));
    }
    // A handle already removed, such as a submenu shared by two items or one reached again through
    // a cycle, is skipped here.
    if (!gone) continue;
    if (next == handle) destroyed = true;
    // The handle is gone before the submenus go, so a menu that holds itself ends here.
    for (auto& it : gone->items)
      if (it.submenu) pending.push_back(it.submenu);
  }
  return destroyed;
}

// Sets the last error and returns false, so callers can write "return fail(...)" where FALSE is
// expected.
bool fail(DWORD error) {
  SetLastError(error);
  return false;
}

// An item as AppendMenu, InsertMenu and ModifyMenu describe it.
bool item_from_flags(UINT flags, UINT_PTR id, LPCSTR content, MenuItem& out) {
  // Resets every field, so nothing from a previous use of out carries over.
  out = MenuItem{};
  out.type = flags & (MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR | MF_MENUBARBREAK | MF_MENUBREAK | MF_RIGHTJUSTIFY);
  out.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
  out.id = static_cast<UINT>(id);
  // With MF_POPUP the id parameter carries the submenu handle. It must name a live menu, or the
  // item is refused with ERROR_INVALID_MENU_HANDLE.
  if (flags & MF_POPUP) {
    HMENU sub = reinterpret_cast<HMENU>(id);
    if (!find_menu(sub)) return fail(ERROR_INVALID_MENU_HANDLE);
    out.submenu = sub;
  }
  // The content pointer is read as a bitmap handle or as owner data. Text is copied only for
  // string items, and a null content leaves the text empty.
  if (flags & MF_BITMAP) out.bitmap = reinterpret_cast<HBITMAP>(const_cast<char*>(content));
  else if (flags & MF_OWNERDRAW) out.data = reinterpret_cast<ULONG_PTR>(content);
  else if (!(flags & MF_SEPARATOR) && content) out.text = content;
  return true;
}

bool insert_item(Menu& m, int position, MenuItem item) {
  // Any position out of range, including a negative one, appends. For example, with three items
  // position 7 becomes 3.
  if (position < 0 || position > static_cast<int>(m.items.size())) position = static_cast<int>(m.items.size());
  m.items.insert(m.items.begin() + position, std::move(item));
  // Every insert drops the layout, so the next show measures the menu again.
  invalidate_layout(m);
  return true;
}

// Looks the item up by position or by command according to MF_BYPOSITION. It sets
// ERROR_INVALID_MENU_HANDLE or ERROR_MENU_ITEM_NOT_FOUND, depending on which step failed.
ItemRef require_item(HMENU hmenu, UINT item, UINT flags) {
  Menu* m = get_menu(hmenu);
  if (!m) return ItemRef{};
  ItemRef ref = find_item(*m, item, (flags & MF_BYPOSITION) != 0);
  if (!ref) SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
  return ref;
}

// The all-ones answer the queries give when there is no menu, item or default.
constexpr UINT kNotFound = 0xFFFFFFFFu;

}  // namespace

// Sets no last error, so IsMenu and the internal checks can probe a handle quietly.
Menu* find_menu(HMENU menu) {
  user::UserLock lock(user::user_mutex());
  return menu_table().get(handle_value(menu));
}

Menu* get_menu(HMENU menu) {
  Menu* m = find_menu(menu);
  if (!m) SetLastError(ERROR_INVALID_MENU_HANDLE);
  return m;
}

namespace {

// Searches depth first: a submenu is searched before its opener is compared, so a matching item
// deeper down wins over an opener with the same id.
ItemRef find_by_command(Menu& m, UINT id, int depth) {
  // A menu that holds itself (directly or further down) must not send the search round forever.
  constexpr int kMaxDepth = 64;
  // Beyond 64 levels the branch answers "not found" instead of recursing further.
  if (depth > kMaxDepth) return ItemRef{};
  for (size_t i = 0; i < m.items.size(); ++i) {
    MenuItem& it = m.items[i];
    if (!it.submenu) {
      if (it.id == id) return ItemRef{&m, static_cast<int>(i)};
      continue;
    }
    if (Menu* sub = find_menu(it.submenu))
      if (ItemRef found = find_by_command(*sub, id, depth + 1)) return found;
    // An opener matches either its own id or the handle value of its submenu, truncated to UINT.
    if (it.id == id || static_cast<UINT>(handle_value(it.submenu)) == id) return ItemRef{&m, static_cast<int>(i)};
  }
  return ItemRef{};
}

}  // namespace

ItemRef find_item(Menu& menu, UINT item, bool by_position) {
  if (by_position) {
    // item is unsigned, so a negative position passed in arrives as a large number and fails here.
    if (item >= menu.items.size()) return ItemRef{};
    return ItemRef{&menu, static_cast<int>(item)};
  }
  return find_by_command(menu, item, 0);
}

UINT item_flags(const MenuItem& it) {
  UINT flags = (it.type & kTypeMask) | (it.state & kStateMask);
  if (it.submenu) flags |= MF_POPUP;
  return flags;
}

void invalidate_layout(Menu& menu) {
  // A zero size marks a popup as not laid out. Zeroed rectangles make the drawing code skip the
  // items until the next layout.
  menu.size = SIZE{};
  for (auto& it : menu.items) it.rect = RECT{};
}

}  // namespace platform::menu

using namespace platform::menu;
using platform::handle_value;

PLATFORM_API HMENU CreateMenu(void) { return create_menu(false); }

PLATFORM_API HMENU CreatePopupMenu(void) { return create_menu(true); }

PLATFORM_API BOOL DestroyMenu(HMENU hMenu) {
  if (!destroy_menu(hMenu)) return fail(ERROR_INVALID_MENU_HANDLE);
  return TRUE;
}

PLATFORM_API BOOL IsMenu(HMENU hMenu) { return find_menu(hMenu) != nullptr; }

PLATFORM_API BOOL InsertMenuA(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem) {
  Menu* m = get_menu(hMenu);
  if (!m) return FALSE;
  MenuItem item;
  if (!item_from_flags(uFlags, uIDNewItem, lpNewItem, item)) return FALSE;
  if (uFlags & MF_BYPOSITION) {
    // A position past the end (-1 too) appends.
    int position = uPosition > m->items.size() ? -1 : static_cast<int>(uPosition);
    return insert_item(*m, position, std::move(item));
  }
  // By command the new item goes before the one found, in whichever submenu holds it.
  ItemRef ref = find_item(*m, uPosition, false);
  if (!ref) return fail(ERROR_MENU_ITEM_NOT_FOUND);
  return insert_item(*ref.menu, ref.position, std::move(item));
}

PLATFORM_API BOOL AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem) {
  Menu* m = get_menu(hMenu);
  if (!m) return FALSE;
  MenuItem item;
  if (!item_from_flags(uFlags, uIDNewItem, lpNewItem, item)) return FALSE;
  return insert_item(*m, -1, std::move(item));
}

PLATFORM_API BOOL ModifyMenuA(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem) {
  ItemRef ref = require_item(hMnu, uPosition, uFlags);
  if (!ref) return FALSE;
  MenuItem item;
  if (!item_from_flags(uFlags, uIDNewItem, lpNewItem, item)) return FALSE;
  // old refers into the holder's vector and is overwritten in place, so the item keeps its
  // position.
  MenuItem& old = *ref.item();
  HMENU old_submenu = old.submenu;
  // The state bits the flags carry replace the old ones; the default mark stays.
  item.state |= old.state & MFS_DEFAULT;
  Menu* holder = ref.menu;
  old = std::move(item);
  invalidate_layout(*holder);
  // A submenu the item no longer opens is destroyed with the old item.
  if (old_submenu && old_submenu != holder->items[size_t(ref.position)].submenu) destroy_menu(old_submenu);
  return TRUE;
}

PLATFORM_API BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags) {
  ItemRef ref = require_item(hMenu, uPosition, uFlags);
  if (!ref) return FALSE;
  // Only detaches the item: a submenu it opened stays alive. DeleteMenu, by contrast, destroys it.
  ref.menu->items.erase(ref.menu->items.begin() + ref.position);
  invalidate_layout(*ref.menu);
  return TRUE;
}

PLATFORM_API BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags) {
  ItemRef ref = require_item(hMenu, uPosition, uFlags);
  if (!ref) return FALSE;
  // The submenu is read before the erase, because erasing invalidates the item the reference
  // points to.
  HMENU sub = ref.item()->submenu;
  ref.menu->items.erase(ref.menu->items.begin() + ref.position);
  invalidate_layout(*ref.menu);
  if (sub) destroy_menu(sub);
  return TRUE;
}

PLATFORM_API int GetMenuItemCount(HMENU hMenu) {
  Menu* m = get_menu(hMenu);
  // A bad handle gives -1 with ERROR_INVALID_MENU_HANDLE.
  return m ? static_cast<int>(m->items.size()) : -1;
}

PLATFORM_API UINT GetMenuItemID(HMENU hMenu, int nPos) {
  Menu* m = get_menu(hMenu);
  if (!m || nPos < 0 || nPos >= static_cast<int>(m->items.size())) return kNotFound;
  const MenuItem& it = m->items[size_t(nPos)];
  // A submenu opener answers kNotFound, not its id.
  return it.submenu ? kNotFound : it.id;
}

PLATFORM_API HMENU GetSubMenu(HMENU hMenu, int nPos) {
  Menu* m = get_menu(hMenu);
  if (!m || nPos < 0 || nPos >= static_cast<int>(m->items.size())) return HMENU{};
  return m->items[size_t(nPos)].submenu;
}

PLATFORM_API UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags) {
  ItemRef ref = require_item(hMenu, uId, uFlags);
  if (!ref) return kNotFound;
  const MenuItem& it = *ref.item();
  UINT flags = item_flags(it);
  if (it.submenu) {
    // A submenu opener answers its submenu's item count in the high byte.
    Menu* sub = find_menu(it.submenu);
    UINT count = sub ? static_cast<UINT>(sub->items.size()) : 0;
    // The item count is capped at 255 and the flags are cut to their low byte. For example, 300
    // items with MF_POPUP|MF_CHECKED (0x18) give 0xFF18.
    return (std::min<UINT>(count, 0xFF) << 8) | (flags & 0xFF);
  }
  return flags;
}

PLATFORM_API int GetMenuStringA(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT flags) {
  ItemRef ref = require_item(hMenu, uIDItem, flags);
  // Empties the buffer first, so every failure below leaves an empty string.
  if (lpString && cchMax > 0) lpString[0] = 0;
  if (!ref) return 0;
  const MenuItem& it = *ref.item();
  if (it.type & (MFT_BITMAP | MFT_OWNERDRAW | MFT_SEPARATOR)) return 0;
  // A null buffer or a size of zero asks only for the text length.
  if (!lpString || cchMax <= 0) return static_cast<int>(it.text.size());
  // Copies at most cchMax-1 characters and terminates them. For example, "Open" with cchMax 3
  // copies "Op" and returns 2.
  size_t n = std::min(it.text.size(), static_cast<size_t>(cchMax - 1));
  std::memcpy(lpString, it.text.data(), n);
  lpString[n] = 0;
  return static_cast<int>(n);
}

PLATFORM_API DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck) {
  ItemRef ref = require_item(hMenu, uIDCheckItem, uCheck);
  if (!ref) return kNotFound;
  MenuItem& it = *ref.item();
  // Answers MF_CHECKED or 0, for the check state before the change.
  DWORD previous = it.state & MF_CHECKED;
  if (uCheck & MF_CHECKED) it.state |= MF_CHECKED;
  else it.state &= ~MF_CHECKED;
  return previous;
}

PLATFORM_API BOOL CheckMenuRadioItem(HMENU hmenu, UINT first, UINT last, UINT check, UINT flags) {
  Menu* m = get_menu(hmenu);
  if (!m) return FALSE;
  Menu* holder = m;
  int from, to;
  bool by_position = flags & MF_BYPOSITION;
  if (by_position) {
    from = static_cast<int>(first);
    to = static_cast<int>(last);
    // Indices are checked before anything changes: first must not exceed last, and last must be an
    // existing position.
    if (first > last || last >= m->items.size()) return fail(ERROR_MENU_ITEM_NOT_FOUND);
  } else {
    // The range is the one of the menu that holds the first item.
    ItemRef a = find_item(*m, first, false);
    if (!a) return fail(ERROR_MENU_ITEM_NOT_FOUND);
    holder = a.menu;
    from = a.position;
    to = -1;
    // The last item is searched from the first item onward in the same menu only. If last sits
    // before first or in another submenu, the call fails.
    for (size_t i = size_t(from); i < holder->items.size(); ++i)
      if (!holder->items[i].submenu && holder->items[i].id == last) {
        to = static_cast<int>(i);
        break;
      }
    if (to < 0) return fail(ERROR_MENU_ITEM_NOT_FOUND);
  }
  bool found = false;
  for (int i = from; i <= to; ++i) {
    MenuItem& it = holder->items[size_t(i)];
    // By position, check is a position; by command, it is an id. A submenu opener is never chosen
    // by command.
    bool chosen = by_position ? static_cast<UINT>(i) == check : (!it.submenu && it.id == check);
    if (chosen) {
      it.state |= MFS_CHECKED;
      it.type |= MFT_RADIOCHECK;
      found = true;
    } else if (!item_is_separator(it)) {
      it.state &= ~MFS_CHECKED;
    }
  }
  invalidate_layout(*holder);
  // When nothing matched check, the items in the range are already unchecked by the time the
  // failure is returned.
  if (!found) return fail(ERROR_MENU_ITEM_NOT_FOUND);
  return TRUE;
}

PLATFORM_API BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable) {
  ItemRef ref = require_item(hMenu, uIDEnableItem, uEnable);
  if (!ref) return static_cast<BOOL>(kNotFound);
  MenuItem& it = *ref.item();
  UINT previous = it.state & (MF_GRAYED | MF_DISABLED);
  // Replaces only the grayed and disabled bits, and answers their previous value, or -1 when the
  // item is missing.
  it.state = (it.state & ~(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
  return static_cast<BOOL>(previous);
}

PLATFORM_API BOOL SetMenuItemBitmaps(HMENU hMenu, UINT uPosition, UINT uFlags, HBITMAP hBitmapUnchecked,
                                     HBITMAP hBitmapChecked) {
  ItemRef ref = require_item(hMenu, uPosition, uFlags);
  if (!ref) return FALSE;
  ref.item()->unchecked_bitmap = hBitmapUnchecked;
  ref.item()->checked_bitmap = hBitmapChecked;
  invalidate_layout(*ref.menu);
  return TRUE;
}

PLATFORM_API BOOL SetMenuDefaultItem(HMENU hMenu, UINT uItem, UINT fByPos) {
  Menu* m = get_menu(hMenu);
  if (!m) return FALSE;
  int chosen = -1;
  // kNotFound clears the default. Otherwise only the menu's own items are searched, by position or
  // by id or submenu handle value.
  if (uItem != kNotFound) {
    // Only the menu's own items can be its default.
    for (size_t i = 0; i < m->items.size(); ++i)
      if (fByPos ? i == uItem
                 : (m->items[i].id == uItem ||
                    (m->items[i].submenu && static_cast<UINT>(handle_value(m->items[i].submenu)) == uItem))) {
        chosen = static_cast<int>(i);
        break;
      }
    if (chosen < 0) return fail(ERROR_MENU_ITEM_NOT_FOUND);
  }
  // Clearing every other item keeps at most one default in the menu.
  for (size_t i = 0; i < m->items.size(); ++i) {
    if (static_cast<int>(i) == chosen) m->items[i].state |= MFS_DEFAULT;
    else m->items[i].state &= ~MFS_DEFAULT;
  }
  invalidate_layout(*m);
  return TRUE;
}

PLATFORM_API UINT GetMenuDefaultItem(HMENU hMenu, UINT fByPos, UINT gmdiFlags) {
  Menu* m = get_menu(hMenu);
  constexpr int kMaxDepth = 64;
  // Follows defaults into submenus for at most 64 levels and answers kNotFound past that.
  for (int depth = 0; m && depth < kMaxDepth; ++depth) {
    auto it = std::find_if(m->items.begin(), m->items.end(), [](const MenuItem& i) { return i.state & MFS_DEFAULT; });
    if (it == m->items.end()) return kNotFound;
    // A disabled default is answered only with GMDI_USEDISABLED. Otherwise the search stops with
    // kNotFound.
    if (item_disabled(*it) && !(gmdiFlags & GMDI_USEDISABLED)) return kNotFound;
    // This level's answer is kept in case the submenu below has no default of its own.
    UINT answer = fByPos ? static_cast<UINT>(it - m->items.begin()) : it->id;
    if (!(gmdiFlags & GMDI_GOINTOPOPUPS) || !it->submenu) return answer;
    // A submenu with a default of its own answers that; one without answers the opener.
    Menu* sub = find_menu(it->submenu);
    if (!sub ||
        std::none_of(sub->items.begin(), sub->items.end(), [](const MenuItem& i) { return i.state & MFS_DEFAULT; }))
      return answer;
    m = sub;
  }
  return kNotFound;
}

PLATFORM_API LONG GetMenuCheckMarkDimensions(void) {
  // Packs the width into the low word and the height into the high word.
  return MAKELONG(GetSystemMetrics(SM_CXMENUCHECK), GetSystemMetrics(SM_CYMENUCHECK));
}
