// ListBox: a window of the platform's "LISTBOX" class; Click when the selection changes (by the
// user, or by assigning a different ListIndex).
#pragma once

#include "runtime/forms/list_control.h"

namespace runtime::forms {

class ListBox : public ListControl {
 public:
  ListBox(Container& container, std::string_view name);
  // The selected item's text ("" without a selection).
  std::string Text() const { return List(ListIndex()); }

 protected:
  LPCSTR window_class() const override { return "LISTBOX"; }
  DWORD window_style() const override;
  DWORD window_ex_style() const override { return WS_EX_CLIENTEDGE; }
  void define_members(LateMembers& members) override;
};

}  // namespace runtime::forms
