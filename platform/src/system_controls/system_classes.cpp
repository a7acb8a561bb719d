// The table of the platform's own window classes, registered on first use.
#include "system_controls/system_classes.h"

#include "platform/ascii.h"

#include <vector>

#include "user/user_lock.h"
#include "winbase.h"

namespace platform::controls {
namespace {

// Built on first call, so SystemClassEntry objects constructed during static initialisation of
// other files find it ready.
std::vector<SystemClass>& table() {
  static std::vector<SystemClass> list;
  return list;
}

}  // namespace

SystemClassEntry::SystemClassEntry(const SystemClass& c) { table().push_back(c); }

bool ensure_system_class(LPCSTR name) {
  if (!name || IS_INTRESOURCE(name)) return false;
  const SystemClass* found = nullptr;
  // No break: with two entries of one name, the later one wins; names match ignoring ASCII case.
  for (const auto& c : table())
    if (platform::equal_ignoring_ascii_case(c.name, name)) found = &c;
  if (!found) return false;
  // The lock covers building and registering the class.
  user::UserLock lock(user::user_mutex());
  std::string class_name(found->name);
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = found->style | CS_GLOBALCLASS;
  wc.lpfnWndProc = found->wndproc;
  wc.cbWndExtra = found->wnd_extra;
  wc.hCursor = found->cursor ? LoadCursorA(HINSTANCE{}, found->cursor) : HCURSOR{};
  // A COLOR_ index plus one stands for that system colour's brush, as Win32 class brushes allow.
  wc.hbrBackground = found->background_color >= 0
                         ? reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(found->background_color + 1))
                         : HBRUSH{};
  wc.lpszClassName = class_name.c_str();
  // The saved error survives a failed registration, so a lookup leaves the caller's last error as
  // it was.
  DWORD saved = GetLastError();
  RegisterClassExA(&wc);  // fails harmlessly when another lookup registered it first
  SetLastError(saved);
  return true;
}

}  // namespace platform::controls
