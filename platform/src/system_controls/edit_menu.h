// The edit control's own context menu: Undo, Cut, Copy, Paste, Delete and Select All, each
// greyed when it cannot act. The items' ids are the messages they send (WM_UNDO, WM_CUT, ...,
// EM_SETSEL for Select All), as on Windows.
#pragma once

#include "system_controls/edit_state.h"

namespace platform::controls {

// Builds the popup menu for the control's present state; the caller destroys it. 0 when menus
// cannot be made.
HMENU build_edit_context_menu(const EditState& st);
// Shows that menu at a screen point and carries out the chosen item.
void show_context_menu(EditState& st, POINT screen);

}  // namespace platform::controls
