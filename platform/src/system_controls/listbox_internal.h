// What the combo box asks of its drop-down list: the list is a "ComboLBox", the list box class
// itself with LBS_COMBOBOX, whose selection moves follow the mouse while it is dropped and whose
// end of a choice is reported to the combo box instead of the parent.
#pragma once

#include "windows.h"

namespace platform::controls {

// Sent by a "ComboLBox" to its combo box: wParam is kListChoose (a click inside chose the item
// under it), kListCancel (a press outside the list and the combo box), or kListSelChange (the
// selection moved; lParam 1 when it followed the mouse over the dropped list).
constexpr UINT kComboListNotify = WM_USER + 0x3F0;
constexpr WPARAM kListChoose = 1;
constexpr WPARAM kListCancel = 2;
constexpr WPARAM kListSelChange = 3;

// Makes a list box report to `combo` instead of its parent.
void set_list_combo(HWND list, HWND combo);

}  // namespace platform::controls
