// The window classes the platform itself provides ("EDIT", "BUTTON", "MDIClient", ...). Each
// control's file declares its class with one SystemClassEntry at namespace scope; the class is
// registered, global, the first time a program looks it up by name, as the system's classes are
// always there without a RegisterClass of their own.
#pragma once

#include <string_view>

#include "winuser.h"

namespace platform::controls {

struct SystemClass {
  std::string_view name;
  WNDPROC wndproc = nullptr;
  UINT style = 0;  // CS_GLOBALCLASS is added
  int wnd_extra = 0;
  LPCSTR cursor = nullptr;    // IDC_ value, loaded when the class is registered; null for none
  int background_color = -1;  // COLOR_ index for the class brush; -1 for none
};

// Declares a system class at load time of the library.
struct SystemClassEntry {
  explicit SystemClassEntry(const SystemClass& c);
};

// Registers the system class of that name if there is one and it is not registered yet.
// Answers whether a class of that name now exists among the system classes.
bool ensure_system_class(LPCSTR name);

}  // namespace platform::controls
