/*
 * Makes a list box from the shared list control by giving it the list box's messages and
 * notification codes. Its Text is published as the read-only default member.
 */
#include "runtime/forms/list_box.h"

#include <winuser.h>

namespace runtime::forms {

ListBox::ListBox(Container& container, std::string_view name)
    : ListControl(container, name, "ListBox",
                  Messages{LB_ADDSTRING, LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT, LB_SETITEMDATA,
                           LB_SETCURSEL, LB_GETCURSEL, LBN_SELCHANGE, LBN_DBLCLK}) {}

DWORD ListBox::window_style() const {
  // LBS_NOINTEGRALHEIGHT keeps the box at exactly the height it is given rather than a whole
  // number of rows.
  return WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT;
}

void ListBox::define_members(LateMembers& m) {
  ListControl::define_members(m);
  m.property<std::string>("Text", [this] { return Text(); });
  m.set_default("Text");
}

}  // namespace runtime::forms
