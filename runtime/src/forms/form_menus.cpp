// The form's side of its menus: commands and shortcut keys.
#include "input_state.h"
#include "runtime/forms/form.h"
#include "runtime/forms/menu.h"

namespace runtime::forms {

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

namespace runtime::forms {

// The menu bar itself is the platform's; until a form shows one, changes need no rebuild.
void Form::menus_changed() {}

}  // namespace runtime::forms
