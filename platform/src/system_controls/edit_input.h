// What the user does to an edit control (keys, characters, the mouse, the clipboard commands)
// and the one road every change of its text and selection takes.
#pragma once

#include <string_view>

#include "system_controls/edit_state.h"

namespace platform::controls {

// Replaces the selection with `text` within the text limit (EN_MAXTEXT when cut short), moves the
// caret after it, scrolls it into view and notifies EN_UPDATE, redraws, then EN_CHANGE.
// `typing` lets consecutive keystrokes form one undo step.
void replace_selection(EditState& st, std::string_view text, bool undoable, bool typing);
// Sets the selection (anchor, caret), redrawing what changed; the view does not scroll.
void set_selection(EditState& st, size_t anchor, size_t caret);

LRESULT on_char(EditState& st, WPARAM ch);
LRESULT on_key_down(EditState& st, WPARAM vk);
LRESULT on_sys_key_down(EditState& st, WPARAM vk, LPARAM lParam);
LRESULT on_left_button_down(EditState& st, WPARAM keys, LPARAM lParam);
LRESULT on_left_double_click(EditState& st, LPARAM lParam);
LRESULT on_mouse_move(EditState& st, LPARAM lParam);
LRESULT on_left_button_up(EditState& st);
LRESULT on_context_menu(EditState& st, LPARAM lParam);
LRESULT on_cut(EditState& st);
LRESULT on_copy(EditState& st);
LRESULT on_paste(EditState& st);
LRESULT on_clear(EditState& st);
LRESULT on_undo(EditState& st);

}  // namespace platform::controls
