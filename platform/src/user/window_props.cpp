// Window properties. Names compare without regard to case; an atom (MAKEINTATOM) names a
// property too, and a string atom finds the property of its string. Names are kept as text,
// not as global atoms, so properties never use up the atom table.
#include <algorithm>
#include "platform/ascii.h"
#include <vector>

#include "user/atoms.h"
#include "user/remote_window.h"
#include "user/window.h"
#include "winbase.h"

namespace platform::user {
namespace {

struct PropertyName {
  std::string text;
  ATOM atom = 0;
};

bool property_name(LPCSTR name, PropertyName* out) {
  if (!name) return false;
  if (IS_INTRESOURCE(name)) {
    ATOM atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
    if (atom == 0) return false;
    if (atom >= kMinStringAtom) {
      auto text = global_atoms().name_of(atom);
      if (!text) return false;
      out->text = *text;
      return true;
    }
    out->atom = atom;
    return true;
  }
  out->text = name;
  return true;
}

std::vector<Property>::iterator find_property(Window& w, const PropertyName& name) {
  return std::find_if(w.props.begin(), w.props.end(), [&](const Property& p) {
    return name.atom ? p.atom == name.atom : (!p.atom && platform::equal_ignoring_ascii_case(p.name, name.text));
  });
}

}  // namespace
}  // namespace platform::user

using namespace platform::user;

PLATFORM_API BOOL SetPropA(HWND hWnd, LPCSTR lpString, HANDLE hData) {
  Window* w = get_window(hWnd);
  if (!w) return FALSE;
  PropertyName name;
  if (!property_name(lpString, &name)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto it = find_property(*w, name);
  if (it != w->props.end()) it->data = hData;
  else w->props.push_back(Property{name.text, name.atom, hData});
  return TRUE;
}

PLATFORM_API HANDLE GetPropA(HWND hWnd, LPCSTR lpString) {
  // Another process's window answers with the number stored there; only a property that holds
  // a number (not a handle or an address of that process) means anything here.
  if (is_remote_window(hWnd)) return remote_get_prop(hWnd, lpString);
  Window* w = get_window(hWnd);
  if (!w) return HANDLE{};
  PropertyName name;
  if (!property_name(lpString, &name)) return HANDLE{};
  auto it = find_property(*w, name);
  return it == w->props.end() ? HANDLE{} : it->data;
}

PLATFORM_API HANDLE RemovePropA(HWND hWnd, LPCSTR lpString) {
  Window* w = get_window(hWnd);
  if (!w) return HANDLE{};
  PropertyName name;
  if (!property_name(lpString, &name)) return HANDLE{};
  auto it = find_property(*w, name);
  if (it == w->props.end()) return HANDLE{};
  HANDLE data = it->data;
  w->props.erase(it);
  return data;
}

PLATFORM_API int EnumPropsExA(HWND hWnd, PROPENUMPROCEXA lpEnumFunc, LPARAM lParam) {
  Window* w = get_window(hWnd);
  if (!w || !lpEnumFunc) return -1;
  // A copy, so that the callback may remove properties (its own included).
  std::vector<Property> props = w->props;
  if (props.empty()) return -1;
  int last = -1;
  for (auto& p : props) {
    LPSTR name = p.atom ? MAKEINTATOM(p.atom) : p.name.data();
    last = lpEnumFunc(hWnd, name, p.data, static_cast<ULONG_PTR>(lParam));
    if (!last) break;
  }
  return last;
}

PLATFORM_API int EnumPropsA(HWND hWnd, PROPENUMPROCA lpEnumFunc) {
  Window* w = get_window(hWnd);
  if (!w || !lpEnumFunc) return -1;
  std::vector<Property> props = w->props;
  if (props.empty()) return -1;
  int last = -1;
  for (auto& p : props) {
    LPCSTR name = p.atom ? MAKEINTATOM(p.atom) : p.name.c_str();
    last = lpEnumFunc(hWnd, name, p.data);
    if (!last) break;
  }
  return last;
}
