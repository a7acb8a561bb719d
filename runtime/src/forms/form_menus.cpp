#include "runtime/forms/form.h"

namespace runtime::forms {

// Menus arrive with the platform's menu bar; until then a form has no menu commands.
bool Form::on_menu_command(WORD) { return false; }
bool Form::handle_menu_shortcut(const MSG&) { return false; }

}  // namespace runtime::forms
