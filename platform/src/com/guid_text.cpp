// GUIDs to and from their registry text "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
#include <objbase.h>
#include <platform/registry_key.h>
#include <winreg.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kGuidTextChars = 39;  // braces, 32 digits, 4 dashes and the terminator

// The output is upper-case hex. Data1 takes 8 digits and Data2 and Data3 take 4 each. The Data4
// bytes take two digits each, with a dash after the second byte.
void format_guid(REFGUID g, char (&out)[kGuidTextChars]) {
  std::snprintf(out, sizeof out, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
}

// The caller frees the text with CoTaskMemFree. The 39 bytes include the terminator.
HRESULT allocate_text(REFGUID g, LPOLESTR* out) {
  if (!out) return E_INVALIDARG;
  *out = static_cast<LPOLESTR>(CoTaskMemAlloc(kGuidTextChars));
  if (!*out) return E_OUTOFMEMORY;
  char text[kGuidTextChars];
  format_guid(g, text);
  std::memcpy(*out, text, kGuidTextChars);
  return S_OK;
}

bool parse_braced(LPCOLESTR text, GUID& out) {
  // Null text fails without reaching the parser.
  return text && guid_text_detail::parse(std::string_view(text), out, true);
}

}  // namespace

int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax) {
  // The buffer must hold all 39 characters, terminator included. The result counts the terminator,
  // and 0 means failure.
  if (!lpsz || cchMax < kGuidTextChars) return 0;
  char text[kGuidTextChars];
  format_guid(rguid, text);
  std::memcpy(lpsz, text, kGuidTextChars);
  return kGuidTextChars;
}

HRESULT StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz) { return allocate_text(rclsid, lplpsz); }

HRESULT StringFromIID(REFIID rclsid, LPOLESTR* lplpsz) { return allocate_text(rclsid, lplpsz); }

HRESULT IIDFromString(LPCOLESTR lpsz, LPIID lpiid) {
  if (!lpiid) return E_INVALIDARG;
  GUID g{};
  if (!parse_braced(lpsz, g)) return E_INVALIDARG;
  *lpiid = g;
  return S_OK;
}

HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid) {
  if (!lpszProgID || !lpclsid) return E_INVALIDARG;
  // An empty ProgID is rejected before any registry read.
  if (!*lpszProgID) return CO_E_CLASSSTRING;
  // This reads the default value of HKEY_CLASSES_ROOT\<ProgID>\CLSID. A missing value and
  // malformed text both end in CO_E_CLASSSTRING.
  std::string text = platform::default_value_text(HKEY_CLASSES_ROOT, std::string(lpszProgID) + "\\CLSID");
  GUID g{};
  if (!parse_braced(text.c_str(), g)) return CO_E_CLASSSTRING;
  *lpclsid = g;
  return S_OK;
}

HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid) {
  if (!pclsid) return E_INVALIDARG;
  // Null text is accepted and gives CLSID_NULL.
  if (!lpsz) {
    *pclsid = CLSID_NULL;
    return S_OK;
  }
  GUID g{};
  if (parse_braced(lpsz, g)) {
    *pclsid = g;
    return S_OK;
  }
  // Text that opens with a brace but fails to parse is a bad GUID and is not tried as a ProgID.
  if (*lpsz == '{') return CO_E_CLASSSTRING;
  return CLSIDFromProgID(lpsz, pclsid);
}
