// The form's side of its menus: the menu bar, popups, commands and shortcut keys.
#include "input_state.h"
#include "runtime/error.h"
#include "runtime/forms/constants.h"
#include "runtime/forms/form.h"
#include "runtime/forms/menu.h"
#include "runtime/forms/screen.h"

#include <winuser.h>

namespace runtime::forms {
namespace {

bool has_visible_items(const Menu& menu) {
  for (const Menu* item : menu.items())
    if (item->Visible()) return true;
  return false;
}

// Appends the visible items of a menu to a platform menu; popups are listed with their item.
void append_items(HMENU target, const std::vector<Menu*>& items, std::vector<std::pair<HMENU, Menu*>>& popups) {
  for (Menu* item : items) {
    if (!item->Visible()) continue;
    if (item->is_separator()) {
      AppendMenuA(target, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    UINT flags = MF_STRING | (item->Enabled() ? MF_ENABLED : MF_GRAYED) | (item->Checked() ? MF_CHECKED : 0);
    std::string text = item->menu_text();
    if (has_visible_items(*item)) {
      HMENU popup = CreatePopupMenu();
      append_items(popup, item->items(), popups);
      popups.emplace_back(popup, item);
      AppendMenuA(target, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(popup), text.c_str());
    } else {
      AppendMenuA(target, flags, item->command_id(), text.c_str());
    }
  }
}

}  // namespace

void Form::build_menu_bar() {
  if (!hwnd_ || mdi_child_) return;
  std::vector<Menu*> top;
  for (Menu* menu : menus_)
    if (!menu->parent()) top.push_back(menu);
  bool any_visible = false;
  for (Menu* menu : top) any_visible |= menu->Visible();
  HMENU old = menu_bar_;
  menu_popups_.clear();
  menu_bar_ = nullptr;
  if (any_visible) {
    menu_bar_ = CreateMenu();
    append_items(menu_bar_, top, menu_popups_);
  }
  SetMenu(hwnd_, menu_bar_);
  if (old) DestroyMenu(old);
  DrawMenuBar(hwnd_);
}

void Form::destroy_menu_bar() {
  if (!menu_bar_) return;
  if (hwnd_) SetMenu(hwnd_, nullptr);
  DestroyMenu(menu_bar_);
  menu_bar_ = nullptr;
  menu_popups_.clear();
}

void Form::menus_changed() {
  if (hwnd_ && !mdi_child_) build_menu_bar();
}

void Form::menu_opening(HMENU menu) {
  // A menu with items runs its Click as it opens, so the program can set its items first.
  for (auto& [popup, item] : menu_popups_) {
    if (popup != menu) continue;
    com::ComPtr<Form> keep(this);
    item->press();
    return;
  }
}

void Form::PopupMenu(Menu& menu, int flags, std::optional<double> x, std::optional<double> y) {
  HWND hwnd = hWnd();
  if (&menu.form() != this && !menu.form().IsLoaded()) menu.form().Load();
  POINT pt{};
  if (x && y) {
    pt = POINT{twips_to_pixels_x(*x), twips_to_pixels_y(*y)};
    ClientToScreen(hwnd, &pt);
  } else {
    GetCursorPos(&pt);
  }
  menu.press();  // the menu's own Click, as when it opens from the bar
  HMENU popup = CreatePopupMenu();
  std::vector<std::pair<HMENU, Menu*>> popups;
  append_items(popup, menu.items(), popups);
  UINT tpm = TPM_RETURNCMD | TPM_NONOTIFY;
  if (flags & rtPopupMenuCenterAlign) tpm |= TPM_CENTERALIGN;
  else if (flags & rtPopupMenuRightAlign) tpm |= TPM_RIGHTALIGN;
  if (flags & rtPopupMenuRightButton) tpm |= TPM_RIGHTBUTTON;
  UINT chosen = static_cast<UINT>(TrackPopupMenu(popup, tpm, pt.x, pt.y, 0, hwnd, nullptr));
  DestroyMenu(popup);
  if (chosen == 0) return;
  com::ComPtr<Form> keep(this);
  for (Menu* item : menu.form().menus())
    if (item->command_id() == chosen && item->available()) {
      item->press();
      return;
    }
}

bool Form::on_menu_command(WORD id) {
  for (Menu* menu : menus_) {
    if ((menu->command_id() & 0xFFFF) != id) continue;
    com::ComPtr<Form> keep(this);
    if (menu->available()) menu->press();
    return true;
  }
  return false;
}

bool Form::handle_menu_shortcut(const MSG& msg) {
  UINT key = static_cast<UINT>(msg.wParam);
  if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU) return false;
  int shift = internal::shift_state();
  for (Menu* menu : menus_) {
    if (menu->ShortcutKey() != key || menu->ShortcutShift() != shift || menu->is_separator()) continue;
    // A shortcut of a hidden or disabled item does nothing, and the key is not used up.
    if (!menu->available()) return false;
    com::ComPtr<Form> keep(this);
    menu->press();
    return true;
  }
  return false;
}

}  // namespace runtime::forms
