// The class registry: classes of the process, found by name (or atom) and module. A class
// registered with CS_GLOBALCLASS is found whatever module asks; other controls of the platform
// register theirs that way.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "winuser.h"

namespace platform::user {

struct WindowClass {
  ATOM atom = 0;
  std::string name;
  UINT style = 0;
  WNDPROC wndproc = nullptr;
  int cls_extra_size = 0;
  int wnd_extra_size = 0;
  HINSTANCE instance{};
  HICON icon{};
  HICON icon_small{};
  HCURSOR cursor{};
  HBRUSH background{};
  std::string menu_name;
  LPCSTR menu_resource = nullptr;  // MAKEINTRESOURCE value, or menu_name.c_str()
  std::vector<BYTE> extra;
  unsigned window_count = 0;
};

// Finds a class for CreateWindowExA and the class queries: the class of that module first, then a
// global class, then a class registered without a module. nullptr when there is none.
std::shared_ptr<WindowClass> find_class(LPCSTR name, HINSTANCE instance);

}  // namespace platform::user
