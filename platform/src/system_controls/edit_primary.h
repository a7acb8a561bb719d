// The edit and the desktop's primary selection: text the user selects becomes the primary
// selection, and a middle click pastes it where the pointer is.
#pragma once

#include "system_controls/edit_state.h"

namespace platform::controls {

// After a message that may have changed the selection: the user's non-empty selection in the
// focused edit becomes the primary selection (never a password's).
void offer_primary_selection(const EditState& st);
// The middle button: the focus comes here, and the primary selection's text goes in at the
// point (not over the selection), as one undoable change.
LRESULT on_middle_button_down(EditState& st, LPARAM lParam);

}  // namespace platform::controls
