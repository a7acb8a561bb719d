// Dialog helpers shared by the navigation, the dialog class and message boxes.
#pragma once

#include "windows.h"

namespace platform::controls {

// The control with the identifier among the dialog's controls (control parents included).
HWND find_dialog_control(HWND dlg, int id);
// Moves the focus to a control as the dialog manager does: a push button taking the focus
// becomes the default button while it has it, other controls give the default look back to the
// dialog's DM_GETDEFID button, and an edit control's text is selected.
void set_dialog_focus(HWND dlg, HWND control);

}  // namespace platform::controls
