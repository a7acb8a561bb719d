/*
 * Reads and writes an INI file through the private-profile API, using the Path, Section, Key and
 * Default fields as the state every call works on. Each write stores the API's return in
 * m_lLastReturnCode, which LastReturnCode and Success read back. Key and section lists are read
 * with a growing buffer, split at NULs and handed out as 1-based String arrays. SaveFormPosition
 * and LoadFormPosition store a form's Left, Top, Width, Height and Maximised under the current
 * section. They change Key and Default in turn, and Restore guards put both back afterwards.
 */
#include "vlInifile.h"

#include "runtime/com/boundary.h"
#include "runtime/com/bstr.h"
#include "runtime/com/variant.h"
#include "runtime/conversion.h"
#include "runtime/error.h"
#include "runtime/error_numbers.h"
#include "runtime/forms/late_bound.h"
#include "runtime/forms/screen.h"

#include "windows.h"

#include <algorithm>
#include <cstdint>

namespace vlcore {
namespace {

using runtime::com::Bstr;
using runtime::com::bstr_view;
using runtime::com::Variant;

// GetPrivateProfileStringA copies at most 254 characters plus a NUL, so longer values come back
// cut.
constexpr DWORD kValueBuffer = 255;
// The first size ReadList tries; it is doubled from here.
constexpr DWORD kFirstListBuffer = 8192;
// A list that still does not fit in this many bytes is a damaged file, not a settings file.
constexpr DWORD kLargestListBuffer = 64u << 20;
// Used for width and height when LoadFormPosition's optional minimums are omitted.
constexpr LONG kDefaultMinSize = 3000;  // twips
// Converted to twips per axis through the screen's twips-per-pixel.
constexpr double kScreenMarginPixels = 4;
// WindowState values, both read from and written to the form.
constexpr LONG kMinimised = 1;
constexpr LONG kMaximised = 2;

// Clears *out first, so a failure hands back null, never a stale pointer. detach gives the caller
// ownership of the BSTR.
HRESULT HandOut(std::string_view text, BSTR* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  return runtime::com::boundary([&] { *out = Bstr(text).detach(); });
}

// The field is assigned only after the new string is built, so a failure leaves it unchanged.
HRESULT Take(BSTR in, std::string& field) {
  return runtime::com::boundary([&] { field = std::string(bstr_view(in)); });
}

// The text as the NUL-separated lines WritePrivateProfileSectionA takes, with its closing NUL.
std::string SectionLines(std::string_view text) {
  std::string lines;
  size_t start = 0;
  // The <= lets a last line with no terminator through. For example, "a=1\r\nb=2" gives
  // "a=1\0b=2\0" plus the closing NUL; the empty piece between \r and \n is skipped because end
  // equals start.
  while (start <= text.size()) {
    size_t end = text.find_first_of(std::string_view("\0\r\n", 3), start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) {
      lines.append(text.substr(start, end - start));
      lines += '\0';
    }
    start = end + 1;
  }
  // Ends the list with a double NUL. An empty text gives just this one NUL.
  lines += '\0';
  return lines;
}

SAFEARRAY* StringArray(const std::vector<std::string>& items) {
  if (items.empty()) return nullptr;  // an erased dynamic array
  // Lower bound 1, matching the 1-based arrays the enumerations hand out.
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 1, static_cast<ULONG>(items.size()));
  // The failure is reported through runtime::com::check.
  if (!array) runtime::com::check(E_OUTOFMEMORY);
  for (LONG i = 0; i < static_cast<LONG>(items.size()); ++i) {
    LONG index = i + 1;
    // SafeArrayPutElement stores its own copy of a BSTR, so item frees its string when the
    // iteration ends.
    Bstr item(items[static_cast<size_t>(i)]);
    if (FAILED(SafeArrayPutElement(array, &index, item.get()))) {
      // Frees the partly filled array before raising.
      SafeArrayDestroy(array);
      runtime::com::check(E_OUTOFMEMORY);
    }
  }
  return array;
}

void HandOutArray(const std::vector<std::string>& items, SAFEARRAY** array, LONG* count) {
  // The new array is built before the caller's old one is destroyed, so a failure leaves the
  // caller's array as it was. Callers guarantee that array and count are not null.
  SAFEARRAY* fresh = StringArray(items);
  if (*array) SafeArrayDestroy(*array);
  *array = fresh;
  *count = static_cast<LONG>(items.size());
}

LONG ToLongOr(std::string_view text, LONG fallback) {
  try {
    // Any runtime::Error from the conversion, for instance on "abc", yields the fallback instead.
    return runtime::CLng(text);
  } catch (const runtime::Error&) { return fallback; }
}

LONG VariantOr(const VARIANT& value, LONG fallback) {
  // An omitted optional argument arrives as VT_ERROR with DISP_E_PARAMNOTFOUND. Any other value is
  // converted and may raise.
  if (value.vt == VT_ERROR && value.scode == DISP_E_PARAMNOTFOUND) return fallback;
  return Variant(value).to_long();
}

// Keeps [start, start + size) inside [low, high]: first shifted, then cut.
void FitSpan(int64_t& start, int64_t& size, int64_t low, int64_t high) {
  // Example: start 900, size 300, low 60, high 1000 gives start 700. With size 1200, start falls
  // to -200, is raised to 60, and size is cut to 940.
  if (start + size > high) {
    start = high - size;
    if (start < low) start = low;
    if (start + size > high) size = high - start;
  }
}

// Puts a field back when the scope ends, however it ends.
class Restore {
 public:
  // Saves a copy of the field's current value.
  explicit Restore(std::string& field) : m_field(field), m_saved(field) {}
  Restore(const Restore&) = delete;
  Restore& operator=(const Restore&) = delete;
  // Also runs while an exception unwinds, so callers can change the field freely inside the scope.
  ~Restore() { m_field = std::move(m_saved); }

 private:
  std::string& m_field;
  std::string m_saved;
};

}  // namespace

HRESULT vlInifile::get_LastReturnCode(LONG* code) {
  if (!code) return E_POINTER;
  *code = m_lLastReturnCode;
  return S_OK;
}

HRESULT vlInifile::get_Success(VARIANT_BOOL* success) {
  if (!success) return E_POINTER;
  *success = runtime::com::variant_bool(m_lLastReturnCode != 0);
  return S_OK;
}

HRESULT vlInifile::put_Default(BSTR text) { return Take(text, m_sDefault); }
HRESULT vlInifile::get_Default(BSTR* text) { return HandOut(m_sDefault, text); }
HRESULT vlInifile::put_Path(BSTR path) { return Take(path, m_sPath); }
HRESULT vlInifile::get_Path(BSTR* path) { return HandOut(m_sPath, path); }
HRESULT vlInifile::put_Key(BSTR key) { return Take(key, m_sKey); }
HRESULT vlInifile::get_Key(BSTR* key) { return HandOut(m_sKey, key); }
HRESULT vlInifile::put_Section(BSTR section) { return Take(section, m_sSection); }
HRESULT vlInifile::get_Section(BSTR* section) { return HandOut(m_sSection, section); }

HRESULT vlInifile::get_Value(BSTR* value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  return runtime::com::boundary([&] { *value = Bstr(ReadValue()).detach(); });
}

std::string vlInifile::ReadValue() const {
  // n counts the characters copied, without the NUL, so the string never includes the terminator.
  char buffer[kValueBuffer];
  const DWORD n = GetPrivateProfileStringA(m_sSection.c_str(), m_sKey.c_str(), m_sDefault.c_str(), buffer, kValueBuffer,
                                           m_sPath.c_str());
  return std::string(buffer, n);
}

// The value is taken by reference: embedded NULs would end the text at the API, so they are
// removed and the caller's string is replaced with the cleaned one.
HRESULT vlInifile::put_Value(BSTR* value) {
  if (!value) return E_POINTER;
  return runtime::com::boundary([&] {
    std::string text(bstr_view(*value));
    if (text.find('\0') != std::string::npos) {
      std::erase(text, '\0');
      Bstr cleaned(text);
      // The old string is freed before the cleaned one takes its place, and detach passes
      // ownership to the caller.
      SysFreeString(*value);
      *value = cleaned.detach();
    }
    WriteValue(text);
  });
}

void vlInifile::WriteValue(std::string_view value) {
  const std::string text(value);
  m_lLastReturnCode = WritePrivateProfileStringA(m_sSection.c_str(), m_sKey.c_str(), text.c_str(), m_sPath.c_str());
}

HRESULT vlInifile::DeleteKey() {
  // A null value makes the API delete the key.
  m_lLastReturnCode = WritePrivateProfileStringA(m_sSection.c_str(), m_sKey.c_str(), nullptr, m_sPath.c_str());
  return S_OK;
}

HRESULT vlInifile::DeleteSection() {
  // A null key makes the API delete the whole section.
  m_lLastReturnCode = WritePrivateProfileStringA(m_sSection.c_str(), nullptr, nullptr, m_sPath.c_str());
  return S_OK;
}

HRESULT vlInifile::get_INISection(BSTR* keys) {
  if (!keys) return E_POINTER;
  *keys = nullptr;
  // The NUL-separated key names go out as one BSTR that keeps the embedded NULs.
  return runtime::com::boundary([&] { *keys = Bstr(ReadList(m_sSection.c_str())).detach(); });
}

// Writing the section's text replaces its entries with the text's lines: handing the text to
// a call without a key would delete the section and drop the text.
HRESULT vlInifile::put_INISection(BSTR contents) {
  return runtime::com::boundary([&] {
    const std::string lines = SectionLines(bstr_view(contents));
    m_lLastReturnCode = WritePrivateProfileSectionA(m_sSection.c_str(), lines.c_str(), m_sPath.c_str());
  });
}

HRESULT vlInifile::get_Sections(BSTR* sections) {
  if (!sections) return E_POINTER;
  *sections = nullptr;
  // A null section makes the API list the section names instead of keys.
  return runtime::com::boundary([&] { *sections = Bstr(ReadList(nullptr)).detach(); });
}

// A list cut to the buffer answers nSize - 2; the buffer then grows, so that a long section
// is never handed out cut short.
std::string vlInifile::ReadList(const char* section) const {
  std::string buffer;
  // Sizes run 8192, 16384, and so on up to 64 MiB, where whatever fitted is returned.
  for (DWORD size = kFirstListBuffer;; size *= 2) {
    buffer.assign(size, '\0');
    const DWORD n =
        GetPrivateProfileStringA(section, nullptr, m_sDefault.c_str(), buffer.data(), size, m_sPath.c_str());
    // A result of size - 2 means the list was cut, so the loop retries with a larger buffer.
    if (n != size - 2 || size >= kLargestListBuffer) {
      // n leaves out the final terminator, so each name is still followed by its NUL, which Names
      // relies on.
      buffer.resize(n);
      return buffer;
    }
  }
}

// Splits at NULs and drops any text after the last NUL. For "a\0\0b\0", keepEmpty gives
// {"a","","b"} and otherwise {"a","b"}.
std::vector<std::string> vlInifile::Names(const std::string& list, bool keepEmpty) const {
  std::vector<std::string> names;
  size_t at = 0;
  for (;;) {
    const size_t nul = list.find('\0', at);
    if (nul == std::string::npos) break;
    if (keepEmpty || nul > at) names.push_back(list.substr(at, nul - at));
    at = nul + 1;
  }
  return names;
}

HRESULT vlInifile::EnumerateCurrentSection(SAFEARRAY** sKey, LONG* iCount) {
  if (!sKey || !iCount) return E_POINTER;
  // Key lists keep empty entries; the section list drops them.
  return runtime::com::boundary([&] { HandOutArray(Names(ReadList(m_sSection.c_str()), true), sKey, iCount); });
}

HRESULT vlInifile::EnumerateAllSections(SAFEARRAY** sSections, LONG* iCount) {
  if (!sSections || !iCount) return E_POINTER;
  return runtime::com::boundary([&] { HandOutArray(Names(ReadList(nullptr), false), sSections, iCount); });
}

HRESULT vlInifile::SaveFormPosition(IDispatch* frmThis) {
  // Key is restored even when SavePosition raises.
  Restore key(m_sKey);
  try {
    SavePosition(frmThis);
  } catch (...) { m_lLastReturnCode = 0; }
  return S_OK;
}

void vlInifile::SavePosition(IDispatch* form) {
  if (!form) runtime::raise(runtime::kErrObjectVariableNotSet);
  runtime::forms::Late frm(form);
  const LONG state = frm.value("WindowState").to_long();
  // A minimised form saves nothing, so the last stored position stays.
  if (state == kMinimised) return;
  m_sKey = "Maximised";
  WriteValue(state == kMaximised ? "1" : "0");
  // A maximised form saves only the flag, keeping the last normal-size position.
  if (state == kMaximised) return;
  for (const char* name : {"Left", "Top", "Width", "Height"}) {
    m_sKey = name;
    WriteValue(runtime::CStr(frm.value(name).to_double()));
  }
}

HRESULT vlInifile::LoadFormPosition(IDispatch* frmThis, VARIANT lMinWidth, VARIANT lMinHeight) {
  Restore key(m_sKey);
  Restore fallback(m_sDefault);
  try {
    // An omitted minimum becomes 3000 twips.
    LoadPosition(frmThis, VariantOr(lMinWidth, kDefaultMinSize), VariantOr(lMinHeight, kDefaultMinSize));
  } catch (...) { m_lLastReturnCode = 0; }
  return S_OK;
}

// The sums are taken in 64 bits, so that a stored position near the limits of a Long cannot
// wrap around and put the form somewhere unseen.
void vlInifile::LoadPosition(IDispatch* form, LONG minWidth, LONG minHeight) {
  if (!form) runtime::raise(runtime::kErrObjectVariableNotSet);
  runtime::forms::Late frm(form);
  // Makes a missing key read as non-numeric text, so ToLongOr falls back to the form's current
  // value.
  m_sDefault = "FAIL";
  auto stored = [&](const char* name) -> int64_t {
    m_sKey = name;
    // The fallback is the form's current property, rounded by CLng.
    return ToLongOr(ReadValue(), runtime::CLng(frm.value(name).to_double()));
  };
  int64_t left = stored("Left");
  int64_t top = stored("Top");
  int64_t width = std::max<int64_t>(stored("Width"), minWidth);
  int64_t height = std::max<int64_t>(stored("Height"), minHeight);
  const runtime::forms::ScreenObject& screen = runtime::forms::Screen();
  const int64_t marginX = runtime::CLng(kScreenMarginPixels * screen.TwipsPerPixelX());
  const int64_t marginY = runtime::CLng(kScreenMarginPixels * screen.TwipsPerPixelY());
  // A position left of or above the margin is pulled in to it.
  left = std::max(left, marginX);
  top = std::max(top, marginY);
  // The usable span is the screen size minus a margin on each side.
  FitSpan(left, width, marginX, static_cast<int64_t>(screen.Width()) - marginX);
  FitSpan(top, height, marginY, static_cast<int64_t>(screen.Height()) - marginY);
  // If fitting left the form smaller than a minimum, for instance on a small screen, the form is
  // not moved.
  if (width >= minWidth && height >= minHeight)
    frm.call("Move", {Variant(static_cast<double>(left)), Variant(static_cast<double>(top)),
                      Variant(static_cast<double>(width)), Variant(static_cast<double>(height))});
  m_sKey = "Maximised";
  // Default is still "FAIL" here, so a missing Maximised key reads as 0 and the form is not
  // maximised.
  if (ToLongOr(ReadValue(), 0) != 0) frm.put("WindowState", Variant(kMaximised));
}

HRESULT vlInifile::CLngDefault(BSTR sString, LONG lDefault, LONG* result) {
  if (!result) return E_POINTER;
  *result = ToLongOr(bstr_view(sString), lDefault);
  return S_OK;
}

namespace {

// The enumerations hand back a String array and a count through the caller's variables; the
// table reaches them through the arguments as passed (a typed array by reference, or a
// Variant by reference).
// A value passed by value has nowhere to go back to; it is handed to `scratch` instead.
SAFEARRAY** ArraySlot(VARIANT& v, runtime::com::Variant& scratch) {
  // A typed String array passed by reference is written straight into the caller's variable.
  if (v.vt == (VT_ARRAY | VT_BSTR | VT_BYREF)) return v.pparray;
  VARIANT* target = v.vt == (VT_VARIANT | VT_BYREF) ? v.pvarVal : scratch.put();
  // Clears the old content, then makes the target an empty String array.
  VariantClear(target);
  target->vt = VT_ARRAY | VT_BSTR;
  // A null parray keeps HandOutArray from destroying anything on its first write.
  target->parray = nullptr;
  return &target->parray;
}

void StoreCount(VARIANT& v, LONG count) {
  switch (v.vt) {
    case VT_I4 | VT_BYREF: *v.plVal = count; break;
    // An Integer cannot hold more than 32767, so the count is clamped; for example, 40000 becomes
    // 32767.
    case VT_I2 | VT_BYREF: *v.piVal = static_cast<SHORT>(std::clamp<LONG>(count, -32768, 32767)); break;
    case VT_VARIANT | VT_BYREF:
      VariantClear(v.pvarVal);
      v.pvarVal->vt = VT_I4;
      v.pvarVal->lVal = count;
      break;
    default: break;  // passed by value: the caller keeps nothing
  }
}

// The method pointer is a template argument, so both enumerations share one dispatcher.
template <HRESULT (STDMETHODCALLTYPE vlInifile::*Enumerate)(SAFEARRAY**, LONG*)>
HRESULT CallEnumerate(vlInifile& self, runtime::com::Args& args, VARIANT&) {
  runtime::com::Variant scratch;
  SAFEARRAY** array = ArraySlot(args[0], scratch);
  LONG count = 0;
  const HRESULT hr = (self.*Enumerate)(array, &count);
  // The count goes back only when the enumeration succeeded.
  if (SUCCEEDED(hr)) StoreCount(args[1], count);
  return hr;
}

}  // namespace

const runtime::com::DispatchTable<vlInifile>& vlInifile::dispatch_table() {
  using namespace runtime::com;
  // Built once; get and put of one property share a dispid.
  static const DispatchTable<vlInifile> table{
      property_get<&vlInifile::get_LastReturnCode>("LastReturnCode", dispidLastReturnCode),
      property_get<&vlInifile::get_Success>("Success", dispidSuccess),
      property_put<&vlInifile::put_Default>("Default", dispidDefault),
      property_get<&vlInifile::get_Default>("Default", dispidDefault),
      property_put<&vlInifile::put_Path>("Path", dispidPath),
      property_get<&vlInifile::get_Path>("Path", dispidPath),
      property_put<&vlInifile::put_Key>("Key", dispidKey),
      property_get<&vlInifile::get_Key>("Key", dispidKey),
      property_put<&vlInifile::put_Section>("Section", dispidSection),
      property_get<&vlInifile::get_Section>("Section", dispidSection),
      property_get<&vlInifile::get_Value>("Value", dispidValue),
      property_put<&vlInifile::put_Value>("Value", dispidValue),
      method<&vlInifile::DeleteKey>("DeleteKey", dispidDeleteKey),
      method<&vlInifile::DeleteSection>("DeleteSection", dispidDeleteSection),
      property_get<&vlInifile::get_INISection>("INISection", dispidINISection),
      property_put<&vlInifile::put_INISection>("INISection", dispidINISection),
      property_get<&vlInifile::get_Sections>("Sections", dispidSections),
      Member<vlInifile>{"EnumerateCurrentSection",
                        dispidEnumerateCurrentSection,
                        MemberKind::Method,
                        {Param(VT_VARIANT, "sKey"), Param(VT_VARIANT, "iCount")},
                        &CallEnumerate<&vlInifile::EnumerateCurrentSection>},
      Member<vlInifile>{"EnumerateAllSections",
                        dispidEnumerateAllSections,
                        MemberKind::Method,
                        {Param(VT_VARIANT, "sSections"), Param(VT_VARIANT, "iCount")},
                        &CallEnumerate<&vlInifile::EnumerateAllSections>},
      method<&vlInifile::SaveFormPosition>("SaveFormPosition", dispidSaveFormPosition, {"frmThis"}),
      method<&vlInifile::LoadFormPosition>("LoadFormPosition", dispidLoadFormPosition,
                                           {"frmThis", opt("lMinWidth"), opt("lMinHeight")}),
      method<&vlInifile::CLngDefault>("CLngDefault", dispidCLngDefault, {"sString", opt("lDefault", Variant(LONG{0}))}),
  };
  return table;
}

}  // namespace vlcore
