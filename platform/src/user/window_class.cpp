// RegisterClass and the class queries.
#include "user/window_class.h"

#include "platform/ascii.h"

#include <algorithm>

#include "system_controls/system_classes.h"
#include "user/atoms.h"
#include "user/remote_window.h"
#include "user/user_lock.h"
#include "user/window.h"
#include "winbase.h"

namespace platform::user {
namespace {

// Upper bound on both cbClsExtra and cbWndExtra. A request over it fails with
// ERROR_INVALID_PARAMETER before the lock is taken.
constexpr int kMaxExtraBytes = 40000;

// The registry itself, a function-local static made on first use, kept in registration order. The
// lookups below return the first match in that order. Every caller in this file reaches it with
// user_mutex() held.
std::vector<std::shared_ptr<WindowClass>>& classes() {
  static std::vector<std::shared_ptr<WindowClass>> list;
  return list;
}

// An atom argument is looked up in the user atom table. An atom with no name there becomes "#" and
// its decimal value, for example atom 300 gives "#300". A string argument is copied as it is.
std::string class_name_text(LPCSTR name) {
  if (IS_INTRESOURCE(name)) {
    ATOM atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
    auto text = user_atoms().name_of(atom);
    return text ? *text : "#" + std::to_string(atom);
  }
  return name;
}

// An atom argument matches by atom only. A string matches the stored name without regard to ASCII
// case, so "Button" and "BUTTON" find the same class.
bool matches(const WindowClass& c, LPCSTR name) {
  if (IS_INTRESOURCE(name)) return c.atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
  return platform::equal_ignoring_ascii_case(c.name, name);
}

// Local lookup: it skips global classes and needs the same HINSTANCE, so a null instance matches
// only classes registered with a null instance.
std::shared_ptr<WindowClass> find_exact(LPCSTR name, HINSTANCE instance) {
  for (auto& c : classes())
    if (!(c->style & CS_GLOBALCLASS) && c->instance == instance && matches(*c, name)) return c;
  return nullptr;
}

std::shared_ptr<WindowClass> find_global(LPCSTR name) {
  for (auto& c : classes())
    if ((c->style & CS_GLOBALCLASS) && matches(*c, name)) return c;
  return nullptr;
}

// Shared by RegisterClassA and RegisterClassExA. The checks before the lock refuse a null name or
// procedure, negative or oversized extra sizes, and an empty or overlong string name.
ATOM register_class(const WNDCLASSEXA& wc) {
  if (!wc.lpszClassName || !wc.lpfnWndProc || wc.cbClsExtra < 0 || wc.cbWndExtra < 0 ||
      wc.cbClsExtra > kMaxExtraBytes || wc.cbWndExtra > kMaxExtraBytes ||
      (!IS_INTRESOURCE(wc.lpszClassName) &&
       (!*wc.lpszClassName || std::string_view(wc.lpszClassName).size() > kMaxAtomName))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  UserLock lock(user_mutex());
  bool global = wc.style & CS_GLOBALCLASS;
  // Any global class of that name blocks every new registration. A local class is blocked only by
  // a local one of the same module, so two modules may each hold a local class of one name, and a
  // new global class may sit beside local ones of its name.
  if (find_global(wc.lpszClassName) || (!global && find_exact(wc.lpszClassName, wc.hInstance))) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto c = std::make_shared<WindowClass>();
  c->name = class_name_text(wc.lpszClassName);
  // An atom-form name keeps the atom it was given. A string name gets a permanent atom in the user
  // atom table, and that atom is the return value.
  c->atom = IS_INTRESOURCE(wc.lpszClassName) ? static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(wc.lpszClassName))
                                             : user_atoms().add_permanent(c->name);
  c->style = wc.style;
  c->wndproc = wc.lpfnWndProc;
  c->cls_extra_size = wc.cbClsExtra;
  c->wnd_extra_size = wc.cbWndExtra;
  c->instance = wc.hInstance;
  c->icon = wc.hIcon;
  c->icon_small = wc.hIconSm;
  c->cursor = wc.hCursor;
  c->background = wc.hbrBackground;
  // A string menu name is copied, so the class no longer points into the caller's buffer. A
  // resource id, or null, is kept as the pointer value. menu_name_of relies on this split.
  if (wc.lpszMenuName && !IS_INTRESOURCE(wc.lpszMenuName)) {
    c->menu_name = wc.lpszMenuName;
    c->menu_resource = nullptr;
  } else {
    c->menu_resource = wc.lpszMenuName;
  }
  // Class extra bytes start zeroed, at the size validated above.
  c->extra.assign(static_cast<size_t>(wc.cbClsExtra), 0);
  classes().push_back(c);
  return c->atom;
}

// Returns the copied string when there is one, else the stored resource value, which may be null.
LPCSTR menu_name_of(const WindowClass& c) { return c.menu_name.empty() ? c.menu_resource : c.menu_name.c_str(); }

}  // namespace

namespace {

// Search order: the caller's module, then any global class, then, when a module was given, a class
// registered with no module. With a null instance that last step would repeat the first, so it is
// skipped.
std::shared_ptr<WindowClass> find_registered(LPCSTR name, HINSTANCE instance) {
  UserLock lock(user_mutex());
  if (auto c = find_exact(name, instance)) return c;
  if (auto c = find_global(name)) return c;
  if (instance) return find_exact(name, HINSTANCE{});
  return nullptr;
}

}  // namespace

// A null name gives nullptr without setting an error. On a miss, ensure_system_class is asked
// once. If it succeeds, the full search runs again, so the module and global rules still decide
// the result.
std::shared_ptr<WindowClass> find_class(LPCSTR name, HINSTANCE instance) {
  if (!name) return nullptr;
  if (auto c = find_registered(name, instance)) return c;
  // The platform's own classes exist from the start; they are registered when first asked for.
  if (controls::ensure_system_class(name)) return find_registered(name, instance);
  return nullptr;
}

}  // namespace platform::user

using namespace platform::user;

PLATFORM_API ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // WNDCLASSA has no small icon, so hIconSm is null, and cbSize is filled in to describe the Ex
  // structure passed on.
  WNDCLASSEXA ex{sizeof(WNDCLASSEXA), wc->style,        wc->lpfnWndProc,   wc->cbClsExtra,
                 wc->cbWndExtra,      wc->hInstance,    wc->hIcon,         wc->hCursor,
                 wc->hbrBackground,   wc->lpszMenuName, wc->lpszClassName, HICON{}};
  return register_class(ex);
}

PLATFORM_API ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
  // cbSize must equal this build's WNDCLASSEXA size exactly; any other value is refused.
  if (!wc || wc->cbSize != sizeof(WNDCLASSEXA)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return register_class(*wc);
}

PLATFORM_API BOOL UnregisterClassA(LPCSTR lpClassName, HINSTANCE hInstance) {
  if (!lpClassName) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // Unlike find_registered, there is no fallback to a class registered without a module. Only a
  // local class of this module, or else a global one, can be removed.
  UserLock lock(user_mutex());
  auto c = find_exact(lpClassName, hInstance);
  if (!c) c = find_global(lpClassName);
  if (!c) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // A class is removed only while no window counts it. CreateWindowExA increments window_count and
  // free_tree decrements it, both under this same lock. Removal erases the registry's entry but
  // leaves the class's atom in the atom table.
  if (c->window_count) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  auto& list = classes();
  list.erase(std::remove(list.begin(), list.end(), c), list.end());
  return TRUE;
}

PLATFORM_API BOOL GetClassInfoExA(HINSTANCE hInstance, LPCSTR lpszClass, LPWNDCLASSEXA lpwcx) {
  if (!lpwcx) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto c = find_class(lpszClass, hInstance);
  if (!c) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  UserLock lock(user_mutex());
  lpwcx->style = c->style;
  lpwcx->lpfnWndProc = c->wndproc;
  lpwcx->cbClsExtra = c->cls_extra_size;
  lpwcx->cbWndExtra = c->wnd_extra_size;
  lpwcx->hInstance = c->instance;
  lpwcx->hIcon = c->icon;
  lpwcx->hIconSm = c->icon_small;
  lpwcx->hCursor = c->cursor;
  lpwcx->hbrBackground = c->background;
  lpwcx->lpszMenuName = menu_name_of(*c);
  // The caller's own pointer is handed back, whether it is a string or an atom value.
  lpwcx->lpszClassName = lpszClass;
  // The class atom is the answer, as a true value.
  return c->atom;
}

PLATFORM_API BOOL GetClassInfoA(HINSTANCE hInstance, LPCSTR lpClassName, LPWNDCLASSA lpWndClass) {
  if (!lpWndClass) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  WNDCLASSEXA ex{};
  ex.cbSize = sizeof ex;
  // Goes through the Ex path and copies the fields WNDCLASSA has, which drops hIconSm.
  if (!GetClassInfoExA(hInstance, lpClassName, &ex)) return FALSE;
  *lpWndClass = WNDCLASSA{ex.style, ex.lpfnWndProc, ex.cbClsExtra,    ex.cbWndExtra,   ex.hInstance,
                          ex.hIcon, ex.hCursor,     ex.hbrBackground, ex.lpszMenuName, ex.lpszClassName};
  return TRUE;
}

PLATFORM_API int GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount) {
  std::optional<RemoteWindowInfo> remote;
  Window* w = nullptr;
  // A window of another process is answered from remote_window_info. A local one is looked up by
  // get_window, which sets ERROR_INVALID_WINDOW_HANDLE on a miss.
  if (is_remote_window(hWnd)) {
    remote = remote_window_info(hWnd);
    if (!remote) return 0;
  } else {
    w = get_window(hWnd);
    if (!w) return 0;
  }
  if (!lpClassName || nMaxCount <= 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  const std::string& name = remote ? remote->class_name : w->window_class->name;
  // Room is kept for the terminator, and the count returned leaves it out. For example, "Edit"
  // with nMaxCount 3 copies "Ed", writes 0 at index 2 and returns 2.
  size_t n = std::min(name.size(), static_cast<size_t>(nMaxCount - 1));
  name.copy(lpClassName, n);
  lpClassName[n] = 0;
  return static_cast<int>(n);
}

namespace {

// The slot from index to index + size must lie inside the class extra bytes. With 8 extra bytes,
// index 4 with size 4 passes; index 6 with size 4 fails, and so does any negative index.
bool class_extra_index_ok(const WindowClass& c, int index, size_t size) {
  return index >= 0 && static_cast<size_t>(index) + size <= c.extra.size();
}

// The copy goes byte by byte, so an odd offset in the extra bytes is read without any alignment
// requirement.
template <class T>
T read_extra(const std::vector<BYTE>& bytes, int index) {
  T value;
  std::copy_n(bytes.data() + index, sizeof(T), reinterpret_cast<BYTE*>(&value));
  return value;
}

template <class T>
void write_extra(std::vector<BYTE>& bytes, int index, T value) {
  std::copy_n(reinterpret_cast<const BYTE*>(&value), sizeof(T), bytes.data() + index);
}

// Indexes named in the switch read fixed fields whatever size was asked. Any other index is an
// offset into the extra bytes, read at the asked width. A WORD read is zero-extended into *out.
bool read_class_value(WindowClass& c, int index, size_t size, ULONG_PTR* out) {
  switch (index) {
    case GCLP_MENUNAME: *out = reinterpret_cast<ULONG_PTR>(menu_name_of(c)); return true;
    case GCLP_HBRBACKGROUND: *out = reinterpret_cast<ULONG_PTR>(c.background); return true;
    case GCLP_HCURSOR: *out = reinterpret_cast<ULONG_PTR>(c.cursor); return true;
    case GCLP_HICON: *out = reinterpret_cast<ULONG_PTR>(c.icon); return true;
    case GCLP_HICONSM: *out = reinterpret_cast<ULONG_PTR>(c.icon_small); return true;
    case GCLP_HMODULE: *out = reinterpret_cast<ULONG_PTR>(c.instance); return true;
    case GCL_CBWNDEXTRA: *out = static_cast<ULONG_PTR>(c.wnd_extra_size); return true;
    case GCL_CBCLSEXTRA: *out = static_cast<ULONG_PTR>(c.cls_extra_size); return true;
    case GCLP_WNDPROC: *out = reinterpret_cast<ULONG_PTR>(c.wndproc); return true;
    case GCL_STYLE: *out = c.style; return true;
    case GCW_ATOM: *out = c.atom; return true;
  }
  if (!class_extra_index_ok(c, index, size)) return false;
  if (size == sizeof(ULONG_PTR)) *out = read_extra<ULONG_PTR>(c.extra, index);
  else if (size == sizeof(DWORD)) *out = read_extra<DWORD>(c.extra, index);
  else *out = read_extra<WORD>(c.extra, index);
  return true;
}

bool write_class_value(WindowClass& c, int index, size_t size, ULONG_PTR value, ULONG_PTR* old) {
  // The old value is read first, and that read also does the bounds check. A failed read stops the
  // write, and the caller then sets ERROR_INVALID_INDEX.
  if (!read_class_value(c, index, size, old)) return false;
  switch (index) {
    case GCLP_HBRBACKGROUND: c.background = reinterpret_cast<HBRUSH>(value); return true;
    case GCLP_HCURSOR: c.cursor = reinterpret_cast<HCURSOR>(value); return true;
    case GCLP_HICON: c.icon = reinterpret_cast<HICON>(value); return true;
    case GCLP_HICONSM: c.icon_small = reinterpret_cast<HICON>(value); return true;
    case GCLP_HMODULE: c.instance = reinterpret_cast<HINSTANCE>(value); return true;
    case GCLP_WNDPROC:
      if (!value) return false;
      c.wndproc = reinterpret_cast<WNDPROC>(value);
      return true;
    case GCL_STYLE: c.style = static_cast<UINT>(value); return true;
    // These fields can be read but not changed. The switch refuses them after *old has already
    // been filled.
    case GCLP_MENUNAME:
    case GCL_CBWNDEXTRA:
    case GCL_CBCLSEXTRA:
    case GCW_ATOM: return false;
  }
  // The Ptr call writes a full pointer. Every other width writes four bytes.
  if (size == sizeof(ULONG_PTR)) write_extra<ULONG_PTR>(c.extra, index, value);
  else write_extra<DWORD>(c.extra, index, static_cast<DWORD>(value));
  return true;
}

// 0 is returned both on failure and for a field that holds 0. Only the last error, set on failure,
// tells them apart.
ULONG_PTR get_class_value(HWND hWnd, int index, size_t size) {
  Window* w = get_window(hWnd);
  if (!w) return 0;
  ULONG_PTR value = 0;
  if (!read_class_value(*w->window_class, index, size, &value)) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  return value;
}

ULONG_PTR set_class_value(HWND hWnd, int index, size_t size, ULONG_PTR value) {
  Window* w = get_window(hWnd);
  if (!w) return 0;
  ULONG_PTR old = 0;
  if (!write_class_value(*w->window_class, index, size, value, &old)) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  return old;
}

}  // namespace

// Pointer-valued fields come back cut to their low 32 bits.
PLATFORM_API DWORD GetClassLongA(HWND hWnd, int nIndex) {
  return static_cast<DWORD>(get_class_value(hWnd, nIndex, sizeof(DWORD)));
}

// The LONG argument passes through DWORD, so a negative value keeps its bit pattern; -1 is stored
// as 0xFFFFFFFF.
PLATFORM_API DWORD SetClassLongA(HWND hWnd, int nIndex, LONG dwNewLong) {
  return static_cast<DWORD>(set_class_value(hWnd, nIndex, sizeof(DWORD), static_cast<DWORD>(dwNewLong)));
}

PLATFORM_API ULONG_PTR GetClassLongPtrA(HWND hWnd, int nIndex) {
  return get_class_value(hWnd, nIndex, sizeof(ULONG_PTR));
}

PLATFORM_API ULONG_PTR SetClassLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
  return set_class_value(hWnd, nIndex, sizeof(ULONG_PTR), static_cast<ULONG_PTR>(dwNewLong));
}

// Reads a 2-byte extra slot. A named field such as GCW_ATOM comes back cut to 16 bits.
PLATFORM_API WORD GetClassWord(HWND hWnd, int nIndex) {
  return static_cast<WORD>(get_class_value(hWnd, nIndex, sizeof(WORD)));
}
