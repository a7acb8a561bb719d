// The primary selection of the X desktop: the text last selected, which a middle click pastes.
// The edit control offers its selection here; the display back end hands it to other programs
// and brings theirs. Without a display that shares it, it lives in the process.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::user {

// The user selected this text: it becomes the primary selection, here and on the display.
void set_primary_selection(std::string_view text);
// The primary selection's text: this process's own, else another program's; nullopt for none.
std::optional<std::string> primary_selection_text();
// For the display back end: another program took the primary selection, and what it asks of
// this process's own.
void primary_selection_lost_to_display();
std::optional<std::string> primary_text_for_display();

}  // namespace platform::user
