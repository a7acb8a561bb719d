// The component object model: GUIDs, IUnknown, class factories, apartments, class creation by
// identifier and the task allocator.
//
// OLE strings are UTF-8: OLECHAR is char, so LPOLESTR is char* and every OLE string length counts
// bytes.
//
// GUID constants and interface identifiers
//   constexpr GUID kMine = MakeGuid("{67E3064F-6FAE-11D3-9F15-0080AD2E8A32}");  // braces optional
//   DEFINE_GUID(CLSID_Thing, 0x67e3064f, 0x6fae, 0x11d3, 0x9f, 0x15, 0x00, 0x80, 0xad, 0x2e, 0x8a, 0x32);
// MakeGuid is constexpr: a malformed text in a constant expression does not compile.
//
// Every interface names its IID once, at global scope, right after its declaration:
//   struct IThing : IDispatch { virtual HRESULT STDMETHODCALLTYPE Go() = 0; };
//   DECLARE_INTERFACE_IID(IThing, "2CDC6C4C-759B-11D3-9F15-0080AD2E8A32");
// which defines the constant IID_IThing and makes uuidof<IThing>() return it. uuidof<T>() of an
// interface without a declared IID does not compile. IID_PPV_ARGS(&p) gives "uuidof, (void**)&p"
// for QueryInterface and CoCreateInstance calls.
#pragma once

#include "wintypes.h"
#include "winerror.h"

#include <string_view>
#include <type_traits>

typedef char OLECHAR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;
typedef LONG SCODE;
typedef DWORD LCID;
typedef GUID* LPGUID;
typedef CLSID* LPCLSID;
typedef IID* LPIID;

#define LOCALE_SYSTEM_DEFAULT ((LCID)0x0800)
#define LOCALE_USER_DEFAULT ((LCID)0x0400)
#define LOCALE_NEUTRAL ((LCID)0x0000)

// ---- GUIDs from text at compile time ----------------------------------------------------------

namespace guid_text_detail {
constexpr int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
// Reads `digits` hex digits at text[pos]; returns false when one is not a hex digit.
constexpr bool read_hex(std::string_view text, size_t pos, size_t digits, uint32_t& out) {
  uint32_t value = 0;
  for (size_t i = 0; i < digits; ++i) {
    int d = hex_digit(text[pos + i]);
    if (d < 0) return false;
    value = value * 16 + static_cast<uint32_t>(d);
  }
  out = value;
  return true;
}
// Parses "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" with or without braces (either case of hex).
constexpr bool parse(std::string_view text, GUID& guid, bool braces_required) {
  if (text.size() == 38) {
    if (text.front() != '{' || text.back() != '}') return false;
    text = text.substr(1, 36);
  } else if (braces_required || text.size() != 36) {
    return false;
  }
  if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') return false;
  uint32_t v = 0;
  if (!read_hex(text, 0, 8, v)) return false;
  guid.Data1 = v;
  if (!read_hex(text, 9, 4, v)) return false;
  guid.Data2 = static_cast<uint16_t>(v);
  if (!read_hex(text, 14, 4, v)) return false;
  guid.Data3 = static_cast<uint16_t>(v);
  const size_t byte_pos[8] = {19, 21, 24, 26, 28, 30, 32, 34};
  for (int i = 0; i < 8; ++i) {
    if (!read_hex(text, byte_pos[i], 2, v)) return false;
    guid.Data4[i] = static_cast<uint8_t>(v);
  }
  return true;
}
}  // namespace guid_text_detail

// A GUID from its registry text; in a constant expression a bad text is a compile error.
constexpr GUID MakeGuid(std::string_view text) {
  GUID guid{};
  if (!guid_text_detail::parse(text, guid, false)) throw "malformed GUID text";
  return guid;
}

#define DEFINE_GUID(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8) \
  inline constexpr GUID name = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}}

inline constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr IID IID_NULL = GUID_NULL;
inline constexpr CLSID CLSID_NULL = GUID_NULL;

// ---- Interface identifiers --------------------------------------------------------------------

template <class Interface>
struct InterfaceIid;  // specialised by DECLARE_INTERFACE_IID; intentionally left undefined

template <class Interface>
constexpr const IID& uuidof() {
  return InterfaceIid<Interface>::value;
}

#define DECLARE_INTERFACE_IID(Interface, text)   \
  template <>                                    \
  struct InterfaceIid<Interface> {               \
    static constexpr IID value = MakeGuid(text); \
  };                                             \
  inline constexpr IID IID_##Interface = InterfaceIid<Interface>::value

#define IID_PPV_ARGS(pp) \
  uuidof<std::remove_pointer_t<std::remove_reference_t<decltype(*(pp))>>>(), reinterpret_cast<void**>(pp)

// ---- Core interfaces --------------------------------------------------------------------------

// Interfaces have no virtual destructor: an object goes through Release, never through delete.
struct IUnknown {
  virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) = 0;
  virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
  virtual ULONG STDMETHODCALLTYPE Release() = 0;

  template <class Q>
  HRESULT QueryInterface(Q** pp) {
    return QueryInterface(uuidof<Q>(), reinterpret_cast<void**>(pp));
  }

 protected:
  ~IUnknown() = default;
};
typedef IUnknown* LPUNKNOWN;
DECLARE_INTERFACE_IID(IUnknown, "00000000-0000-0000-C000-000000000046");

struct IClassFactory : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) = 0;
  virtual HRESULT STDMETHODCALLTYPE LockServer(BOOL fLock) = 0;

 protected:
  ~IClassFactory() = default;
};
typedef IClassFactory* LPCLASSFACTORY;
DECLARE_INTERFACE_IID(IClassFactory, "00000001-0000-0000-C000-000000000046");

// ---- Apartments and class creation ------------------------------------------------------------

#define COINIT_MULTITHREADED 0x0
#define COINIT_APARTMENTTHREADED 0x2
#define COINIT_DISABLE_OLE1DDE 0x4
#define COINIT_SPEED_OVER_MEMORY 0x8

#define CLSCTX_INPROC_SERVER 0x1
#define CLSCTX_INPROC_HANDLER 0x2
#define CLSCTX_LOCAL_SERVER 0x4
#define CLSCTX_REMOTE_SERVER 0x10
#define CLSCTX_INPROC (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)
#define CLSCTX_SERVER (CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)
#define CLSCTX_ALL (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)

struct COSERVERINFO;

// CoInitialize counts per thread: S_OK for the first call on a thread, S_FALSE after, and
// RPC_E_CHANGED_MODE when the concurrency model differs from the thread's first call.
PLATFORM_API HRESULT CoInitialize(LPVOID pvReserved);
PLATFORM_API HRESULT CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit);
// The thread's last CoUninitialize drops its error object and unloads the servers that agree.
PLATFORM_API void CoUninitialize(void);

// Finds HKEY_CLASSES_ROOT\CLSID\{clsid}\InprocServer32 (default value = path of the server),
// loads it once per process and asks its DllGetClassObject. Needs CoInitialize on the thread.
PLATFORM_API HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, COSERVERINFO* pServerInfo, REFIID riid,
                                      LPVOID* ppv);
PLATFORM_API HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid,
                                      LPVOID* ppv);
// Unloads every loaded server whose DllCanUnloadNow answers S_OK.
PLATFORM_API void CoFreeUnusedLibraries(void);

// The server entry points, as an in-process server exports them (extern "C").
typedef HRESULT(STDMETHODCALLTYPE* LPFNGETCLASSOBJECT)(REFCLSID, REFIID, LPVOID*);
typedef HRESULT(STDMETHODCALLTYPE* LPFNCANUNLOADNOW)(void);
typedef HRESULT(STDMETHODCALLTYPE* LPFNREGISTERSERVER)(void);

// ---- GUID text --------------------------------------------------------------------------------

// Writes "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (upper-case) and returns the characters written
// including the terminator (39), or 0 when cchMax is too small.
PLATFORM_API int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax);
// Allocates the same text with CoTaskMemAlloc.
PLATFORM_API HRESULT StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz);
PLATFORM_API HRESULT StringFromIID(REFIID rclsid, LPOLESTR* lplpsz);
// A braced GUID text, or else a programmatic identifier looked up in HKEY_CLASSES_ROOT;
// CO_E_CLASSSTRING when it is neither.
PLATFORM_API HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid);
// HKEY_CLASSES_ROOT\<progid>\CLSID; CO_E_CLASSSTRING when not registered.
PLATFORM_API HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid);
// A braced GUID text only; E_INVALIDARG otherwise.
PLATFORM_API HRESULT IIDFromString(LPCOLESTR lpsz, LPIID lpiid);

// ---- Task allocator ---------------------------------------------------------------------------

PLATFORM_API LPVOID CoTaskMemAlloc(SIZE_T cb);
PLATFORM_API LPVOID CoTaskMemRealloc(LPVOID pv, SIZE_T cb);
PLATFORM_API void CoTaskMemFree(LPVOID pv);
