#include "runtime/forms/late_members.h"

#include "platform/ascii.h"
#include "runtime/strings.h"

#include <strings.h>

namespace runtime::forms {

void LateMembers::add(LateMember member) { members_.push_back(std::move(member)); }

void LateMembers::set_default(std::string_view name) { default_ = find(name); }

DISPID LateMembers::find(std::string_view name) const {
  // Later entries win: a class that redefines a member of its base, or a name the program
  // publishes, is found before the older one.
  for (size_t i = members_.size(); i-- > 0;)
    if (platform::equal_ignoring_ascii_case(members_[i].name, name)) return static_cast<DISPID>(i + 1);
  return DISPID_UNKNOWN;
}

const LateMember* LateMembers::at(DISPID id) const {
  if (id == DISPID_VALUE) id = default_;
  if (id < 1 || static_cast<size_t>(id) > members_.size()) return nullptr;
  return &members_[static_cast<size_t>(id) - 1];
}

}  // namespace runtime::forms
