/*
 * Publishes the focused edit's selection as the desktop's primary selection, and pastes that
 * selection at a middle click's point. The paste looks the state up again by window handle after
 * focusing and after fetching the text, since either step can run other code first.
 */
#include "system_controls/edit_primary.h"

#include "system_controls/edit_input.h"
#include "user/primary_selection.h"

namespace platform::controls {

void offer_primary_selection(const EditState& st) {
  if (!st.focused || !st.password.empty() || st.sel_start() == st.sel_end()) return;
  user::set_primary_selection(std::string_view(st.text()).substr(st.sel_start(), st.sel_end() - st.sel_start()));
}

LRESULT on_middle_button_down(EditState& st, LPARAM lParam) {
  HWND hwnd = st.hwnd;
  if (!st.focused) SetFocus(hwnd);
  // SetFocus sends focus messages that may change or destroy the edit, so its state is fetched
  // afresh rather than trusting `st`.
  EditState* now = edit_state(hwnd);
  if (!now || !now->focused || now->read_only()) return 0;
  std::optional<std::string> text = user::primary_selection_text();
  now = edit_state(hwnd);  // another program's answer may take a while; the edit may be gone
  if (!now || !text || text->empty()) return 0;
  size_t pos = point_to_position(*now, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
  // Collapsing the selection to the click point makes the paste go in there, not over the old
  // selection.
  set_selection(*now, pos, pos);
  replace_selection(*now, *text, true, false);
  return 0;
}

}  // namespace platform::controls
