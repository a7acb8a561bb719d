// MsgBox on the platform's MessageBoxA: the buttons, icon and default button of `buttons`
// (rtYesNoCancel + rtQuestion ...), the title App.Title when none is given; the answer is the
// button pressed (rtYes ...). The box is owned by the program's active window, so it is modal
// to it.
#pragma once

#include <string_view>

namespace runtime::forms {

// An empty title is App.Title, as an omitted one.
int MsgBox(std::string_view prompt, int buttons = 0, std::string_view title = {});

}  // namespace runtime::forms
