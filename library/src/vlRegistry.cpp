/*
 * Reads, writes, deletes and lists registry keys and values for the root, key path and value named
 * by the ClassKey, SectionKey and ValueKey properties. Each call that touches the registry opens
 * its own key and closes it on return, so no handle stays open between calls. ReadValue turns a
 * stored value into a Variant by its stored type and records that type in ValueType, and
 * WriteValue picks how to write from ValueType. Failures inside a call are raised as runtime
 * errors, which the boundary wrapper turns into HRESULTs. The dispatch table at the end exposes
 * the members to late-bound callers, with adapters for by-reference array and count arguments.
 */
#include "vlRegistry.h"

#include "vlErrors.h"

#include "runtime/com/boundary.h"
#include "runtime/com/bstr.h"
#include "runtime/com/variant.h"
#include "runtime/error.h"
#include "runtime/error_numbers.h"

#include "platform/registry_key.h"
#include "winreg.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace vlcore {
namespace {

using runtime::com::Bstr;
using runtime::com::bstr_view;
using runtime::com::Variant;

// Query, set, create sub-key, enumerate, notify and create link: everything but delete.
constexpr REGSAM kKeyAccess = 0x3F;
// The longest key name the registry allows; a buffer needs one more byte for the terminator.
constexpr DWORD kMaxKeyNameLength = 255;
// A value that changes size between asking for its size and reading it is asked again.
constexpr int kReadAttempts = 3;

// One open key, closed when it goes.
using OpenKey = platform::RegKey;

// Every registry failure carries kErrRegistry and kRegistrySource, with the text describing the
// key involved.
[[noreturn]] void RaiseRegistryError(std::string description) {
  runtime::raise(kErrRegistry, std::string(kRegistrySource), std::move(description));
}

// An environment reference needs a "%" and another one at least two characters further on:
// "%PATH%" is one, "100%%" is not.
bool HoldsEnvironmentReference(std::string_view text) {
  // Example: "%PATH%" finds the second '%' at 5 when searching from 2. "100%%" searches from 5,
  // past its end, and finds none. "%x%" counts.
  size_t first = text.find('%');
  return first != std::string_view::npos && text.find('%', first + 2) != std::string_view::npos;
}

// The data of a value and its type; nothing when it cannot be read.
struct StoredValue {
  DWORD type = REG_NONE;
  std::string data;
};

// Asks for the size first, then reads into a buffer of that size. ERROR_MORE_DATA means the value
// grew in between, and size then holds the new size, so the read is tried again, up to
// kReadAttempts times. Any other status, such as a missing value or a key that did not open, gives
// nothing.
std::optional<StoredValue> Query(HKEY key, const char* name) {
  StoredValue value;
  DWORD size = 0;
  LSTATUS status = RegQueryValueExA(key, name, nullptr, &value.type, nullptr, &size);
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA) return std::nullopt;
    value.data.assign(size, '\0');
    status = RegQueryValueExA(key, name, nullptr, &value.type, reinterpret_cast<BYTE*>(value.data.data()), &size);
    if (status == ERROR_SUCCESS) {
      // The size the read reports is kept, in case the value shrank after it was measured.
      value.data.resize(size);
      return value;
    }
  }
  return std::nullopt;
}

// A stored text without its terminator. An empty value, or one written without a
// terminator, is returned as it is.
std::string TextOf(std::string data) {
  if (!data.empty() && data.back() == '\0') data.pop_back();
  return data;
}

// Asks for the needed size, terminator included, then expands into that buffer. A size of 0 means
// failure, and the text is returned unexpanded. The terminator is cut from the result.
std::string Expanded(const std::string& text) {
  DWORD needed = ExpandEnvironmentStringsA(text.c_str(), nullptr, 0);
  if (needed == 0) return text;
  std::string expanded(needed, '\0');
  ExpandEnvironmentStringsA(text.c_str(), expanded.data(), needed);
  expanded.resize(needed - 1);
  return expanded;
}

// The first four bytes of the data (missing ones read as zero), in stored order.
std::array<BYTE, 4> FourBytes(const std::string& data) {
  // Example: the two bytes 01 02 give 01 02 00 00.
  std::array<BYTE, 4> bytes{};
  std::memcpy(bytes.data(), data.data(), std::min(data.size(), bytes.size()));
  return bytes;
}

// Reads the four bytes as this machine stores a LONG, the same order in which WriteValue writes
// REG_DWORD.
LONG MachineOrderLong(const std::string& data) {
  std::array<BYTE, 4> bytes = FourBytes(data);
  LONG value = 0;
  std::memcpy(&value, bytes.data(), sizeof value);
  return value;
}

// Example: bytes 00 00 01 02 give 258.
LONG BigEndianLong(const std::string& data) {
  std::array<BYTE, 4> b = FourBytes(data);
  return static_cast<LONG>((DWORD(b[0]) << 24) | (DWORD(b[1]) << 16) | (DWORD(b[2]) << 8) | DWORD(b[3]));
}

// A zero-based Byte array holding a copy of the data. An empty value gives an empty array rather
// than none.
Variant ByteArray(std::string_view data) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(data.size()));
  if (!array) throw std::bad_alloc();
  if (!data.empty()) std::memcpy(array->pvData, data.data(), data.size());
  Variant result;
  result.vt = VT_ARRAY | VT_UI1;
  result.parray = array;
  return result;
}

// The value as it shows in an error text; "" for one that has no text.
std::string TextForMessage(const Variant& value) {
  // A value that cannot be turned into text still lets the error be reported, with an empty text
  // in its place.
  try {
    return value.to_string();
  } catch (const runtime::Error&) { return {}; }
}

// Erases a dynamic String array: the caller's array is freed and the variable left empty.
void EraseArray(SAFEARRAY** array) {
  // If the destroy fails, for example on a locked array, the failure is raised and the caller's
  // pointer is left as it was.
  if (!*array) return;
  HRESULT hr = SafeArrayDestroy(*array);
  if (FAILED(hr)) runtime::raise(runtime::error_number_from_hresult(hr));
  *array = nullptr;
}

// A String array from 1 holding the names; none (an erased array) for no names.
SAFEARRAY* StringArray(const std::vector<std::string>& names) {
  // The lower bound is 1, so names[0] lands in element 1. If a string cannot be made, the array
  // built so far is destroyed and bad_alloc is thrown.
  if (names.empty()) return nullptr;
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 1, static_cast<ULONG>(names.size()));
  if (!array) throw std::bad_alloc();
  BSTR* slots = static_cast<BSTR*>(array->pvData);
  for (size_t i = 0; i < names.size(); ++i) {
    slots[i] = SysAllocStringLen(names[i].data(), static_cast<UINT>(names[i].size()));
    if (!slots[i]) {
      SafeArrayDestroy(array);
      throw std::bad_alloc();
    }
  }
  return array;
}

}  // namespace

// True only if the key opens for query; a missing key and a denied one both answer false.
HRESULT vlRegistry::get_KeyExists(VARIANT_BOOL* exists) {
  if (!exists) return E_POINTER;
  return runtime::com::boundary([&] {
    OpenKey key;
    *exists = runtime::com::variant_bool(RegOpenKeyExA(Root(), m_sSectionKey.c_str(), 0, KEY_QUERY_VALUE, key.put()) ==
                                         ERROR_SUCCESS);
  });
}

// Opens the key if it exists and creates it otherwise, and both count as success. The disposition
// is filled in but not looked at.
HRESULT vlRegistry::CreateKey(VARIANT_BOOL* created) {
  if (!created) return E_POINTER;
  return runtime::com::boundary([&] {
    OpenKey key;
    char noClass[] = "";
    DWORD disposition = 0;
    if (RegCreateKeyExA(Root(), m_sSectionKey.c_str(), 0, noClass, REG_OPTION_NON_VOLATILE, kKeyAccess, nullptr,
                        key.put(), &disposition) != ERROR_SUCCESS)
      RaiseRegistryError("Failed to create registry Key: '" + m_sSectionKey);
    *created = VARIANT_TRUE;
  });
}

// RegDeleteKeyA does not delete a key that still has subkeys, so such a key raises this error.
HRESULT vlRegistry::DeleteKey(VARIANT_BOOL* deleted) {
  if (!deleted) return E_POINTER;
  return runtime::com::boundary([&] {
    if (RegDeleteKeyA(Root(), m_sSectionKey.c_str()) != ERROR_SUCCESS)
      RaiseRegistryError("Failed to delete registry Key: '" + RootText() + "',Section: '" + m_sSectionKey);
    *deleted = VARIANT_TRUE;
  });
}

// Opened with kKeyAccess, which includes the set access that deleting a value needs.
HRESULT vlRegistry::DeleteValue(VARIANT_BOOL* deleted) {
  if (!deleted) return E_POINTER;
  return runtime::com::boundary([&] {
    OpenKey key;
    if (RegOpenKeyExA(Root(), m_sSectionKey.c_str(), 0, kKeyAccess, key.put()) != ERROR_SUCCESS)
      RaiseRegistryError("Failed to open key '" + RootText() + "',Section: '" + m_sSectionKey + "' for delete access");
    // The key closes on the way out, also when the value cannot be deleted.
    if (RegDeleteValueA(key.get(), m_sValueKey.c_str()) != ERROR_SUCCESS)
      RaiseRegistryError("Failed to delete registry Key: '" + RootText() + "',Section: '" + m_sSectionKey + "',Key: '" +
                         m_sValueKey);
    *deleted = VARIANT_TRUE;
  });
}

// The out value is initialised before the call, so a failure leaves it empty. On success,
// ReadValue's Variant is detached into it.
HRESULT vlRegistry::get_Value(VARIANT* value) {
  if (!value) return E_POINTER;
  VariantInit(value);
  return runtime::com::boundary([&] { *value = ReadValue().detach(); });
}

HRESULT vlRegistry::put_Value(VARIANT value) {
  return runtime::com::boundary([&] { WriteValue(value); });
}

// A readable value sets ValueType to its stored type before it is converted. REG_MULTI_SZ comes
// back as one string with only its last null cut, so the separators stay in the text. REG_BINARY
// and any unlisted type become a Byte array.
Variant vlRegistry::ReadValue() {
  // A key that does not open makes the query fail, which returns Default.
  OpenKey key;
  RegOpenKeyExA(Root(), m_sSectionKey.c_str(), 0, KEY_QUERY_VALUE, key.put());
  std::optional<StoredValue> stored = Query(key.get(), m_sValueKey.c_str());
  if (!stored) return m_vDefault;
  m_eValueType = static_cast<LONG>(stored->type);
  switch (stored->type) {
    case REG_SZ:
    case REG_MULTI_SZ: return Variant(TextOf(std::move(stored->data)));
    case REG_EXPAND_SZ: return Variant(Expanded(TextOf(std::move(stored->data))));
    case REG_DWORD: return Variant(MachineOrderLong(stored->data));
    case REG_DWORD_BIG_ENDIAN: return Variant(BigEndianLong(stored->data));
    default: return ByteArray(stored->data);
  }
}

// The argument is copied with references followed, so a by-reference Variant is written by its
// value, and that copy is kept in m_vValue. The key is created when it is missing.
void vlRegistry::WriteValue(const VARIANT& given) {
  Variant value;
  HRESULT hr = VariantCopyInd(value.put(), &given);
  if (FAILED(hr)) runtime::raise(runtime::error_number_from_hresult(hr));

  OpenKey key;
  char noClass[] = "";
  DWORD disposition = 0;
  if (RegCreateKeyExA(Root(), m_sSectionKey.c_str(), 0, noClass, REG_OPTION_NON_VOLATILE, kKeyAccess, nullptr,
                      key.put(), &disposition) != ERROR_SUCCESS)
    RaiseRegistryError("Failed to set registry value Key: '" + RootText() + "',Section: '" + m_sSectionKey +
                       "',Key: '" + m_sValueKey + "' to value: '" + TextForMessage(value) + "'");

  // Whether the system takes the data is not reported.
  const char* name = m_sValueKey.c_str();
  switch (m_eValueType) {
    case vlREG_SZ:
    case vlREG_EXPAND_SZ: {
      // Anything that converts to text is written as text, with its terminator counted in the
      // size.
      std::string text = value.to_string();
      // Text written as a plain string stays as written; only a caller who asks for an
      // expand string gets one, and then only when the text refers to a variable.
      DWORD type = m_eValueType == vlREG_EXPAND_SZ && HoldsEnvironmentReference(text) ? REG_EXPAND_SZ : REG_SZ;
      RegSetValueExA(key.get(), name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>(text.size() + 1));
      break;
    }
    case vlREG_BINARY: {
      // Only a Byte array is accepted; anything else raises kErrRegistry before writing. The
      // element count of the array's bound is the byte count.
      if (value.vt != (VT_ARRAY | VT_UI1)) runtime::raise(kErrRegistry);
      SAFEARRAY* array = value.parray;
      const BYTE* data = array ? static_cast<const BYTE*>(array->pvData) : nullptr;
      DWORD size = array ? array->rgsabound[0].cElements : 0;
      RegSetValueExA(key.get(), name, 0, REG_BINARY, data, size);
      break;
    }
    case vlREG_DWORD:
    case vlREG_DWORD_BIG_ENDIAN:
      // Written in machine order whichever of the two was asked for.
      if (value.vt == VT_I2 || value.vt == VT_I4) {
        LONG number = value.vt == VT_I2 ? value.iVal : value.lVal;
        RegSetValueExA(key.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
      }
      break;
    default: break;
  }
  m_vValue = std::move(value);
}

// All three out pointers are required; a null one answers E_POINTER before anything runs.
HRESULT vlRegistry::EnumerateValues(SAFEARRAY** sKeyNames, LONG* iKeyCount, VARIANT_BOOL* result) {
  if (!sKeyNames || !iKeyCount || !result) return E_POINTER;
  return runtime::com::boundary([&] { *result = runtime::com::variant_bool(ListValueNames(sKeyNames, iKeyCount)); });
}

// The count and the caller's array are reset first, so a key that does not open answers false with
// no array and 0. RegQueryInfoKeyA reports the longest value name without its terminator, hence
// the one extra slot.
bool vlRegistry::ListValueNames(SAFEARRAY** names, LONG* count) {
  *count = 0;
  EraseArray(names);
  OpenKey key;
  if (RegOpenKeyExA(Root(), m_sSectionKey.c_str(), 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS) return false;
  DWORD longest = 0;
  RegQueryInfoKeyA(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longest, nullptr, nullptr,
                   nullptr);
  std::vector<char> buffer(longest + 1);
  std::vector<std::string> found;
  // The first error is the end of the list.
  for (DWORD index = 0;; ++index) {
    // The length goes in as the buffer size and comes back as the name's length. It is reset on
    // each pass because the call overwrites it.
    DWORD length = static_cast<DWORD>(buffer.size());
    if (RegEnumValueA(key.get(), index, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    found.emplace_back(buffer.data(), length);
  }
  *names = StringArray(found);
  *count = static_cast<LONG>(found.size());
  return true;
}

// Any runtime error or out-of-memory while listing is raised again under the EnumerateSections
// error number and kRegistrySource, keeping the description.
HRESULT vlRegistry::EnumerateSections(SAFEARRAY** sSect, LONG* iSectCount, VARIANT_BOOL* result) {
  if (!sSect || !iSectCount || !result) return E_POINTER;
  return runtime::com::boundary([&] {
    try {
      *result = runtime::com::variant_bool(ListSectionNames(sSect, iSectCount));
    } catch (const runtime::Error& e) {
      runtime::raise(kObjectErrorBase + kErrEnumerateSections, std::string(kRegistrySource), e.description());
    } catch (const std::bad_alloc&) {
      runtime::raise(kObjectErrorBase + kErrEnumerateSections, std::string(kRegistrySource),
                     runtime::standard_error_description(runtime::kErrOutOfMemory));
    }
  });
}

// Follows the same flow as ListValueNames. Key names have a fixed upper bound, so one buffer of
// kMaxKeyNameLength + 1 serves for every name.
bool vlRegistry::ListSectionNames(SAFEARRAY** names, LONG* count) {
  *count = 0;
  EraseArray(names);
  OpenKey key;
  if (RegOpenKeyExA(Root(), m_sSectionKey.c_str(), 0, KEY_ENUMERATE_SUB_KEYS, key.put()) != ERROR_SUCCESS) return false;
  char buffer[kMaxKeyNameLength + 1];
  std::vector<std::string> found;
  for (DWORD index = 0;; ++index) {
    DWORD length = sizeof buffer;
    if (RegEnumKeyExA(key.get(), index, buffer, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    found.emplace_back(buffer, length);
  }
  *names = StringArray(found);
  *count = static_cast<LONG>(found.size());
  return true;
}

// Writes each string as the default value (empty ValueKey) of a key under HKEY_CLASSES_ROOT,
// creating the key as needed. The extension names the class, both keys get an open command that
// passes the document as "%1", and the class gets its description. A non-negative index adds
// DefaultIcon as "path,index". Example: "txt" with index 0 writes ".txt" = class and
// class\DefaultIcon = "path,0".
HRESULT vlRegistry::CreateEXEAssociation(BSTR sExePath, BSTR sClassName, BSTR sClassDescription, BSTR sAssociation,
                                         LONG lDefaultIconIndex) {
  return runtime::com::boundary([&] {
    const std::string exePath(bstr_view(sExePath));
    const std::string className(bstr_view(sClassName));
    const std::string extensionKey = "." + std::string(bstr_view(sAssociation));
    const std::string command = exePath + " \"%1\"";
    // ClassKey, SectionKey and ValueKey are changed by the call and stay changed afterwards.
    // ValueType is used as it stands, so WriteValue's choice of type for these strings follows it.
    m_eClassKey = vlHKEY_CLASSES_ROOT;
    m_sValueKey.clear();
    auto write = [&](std::string section, std::string_view text) {
      m_sSectionKey = std::move(section);
      WriteValue(Variant(text));
    };
    write(extensionKey, className);
    write(extensionKey + "\\shell\\open\\command", command);
    write(className, bstr_view(sClassDescription));
    write(className + "\\shell\\open\\command", command);
    if (lDefaultIconIndex >= 0) write(className + "\\DefaultIcon", exePath + "," + std::to_string(lDefaultIconIndex));
  });
}

HRESULT vlRegistry::get_ValueType(ERegistryValueTypes* type) {
  if (!type) return E_POINTER;
  *type = static_cast<ERegistryValueTypes>(m_eValueType);
  return S_OK;
}

HRESULT vlRegistry::put_ValueType(ERegistryValueTypes type) {
  // Any number is accepted; WriteValue writes nothing for a type it does not list.
  m_eValueType = type;
  return S_OK;
}

HRESULT vlRegistry::get_ClassKey(ERegistryClassConstants* root) {
  if (!root) return E_POINTER;
  *root = static_cast<ERegistryClassConstants>(m_eClassKey);
  return S_OK;
}

HRESULT vlRegistry::put_ClassKey(ERegistryClassConstants root) {
  // Any number is accepted; Root turns it into a handle, and RootText names it or shows its
  // number.
  m_eClassKey = root;
  return S_OK;
}

HRESULT vlRegistry::get_SectionKey(BSTR* path) {
  if (!path) return E_POINTER;
  *path = nullptr;
  return runtime::com::boundary([&] { *path = Bstr(m_sSectionKey).detach(); });
}

HRESULT vlRegistry::put_SectionKey(BSTR path) {
  return runtime::com::boundary([&] { m_sSectionKey = bstr_view(path); });
}

HRESULT vlRegistry::get_ValueKey(BSTR* name) {
  if (!name) return E_POINTER;
  *name = nullptr;
  return runtime::com::boundary([&] { *name = Bstr(m_sValueKey).detach(); });
}

HRESULT vlRegistry::put_ValueKey(BSTR name) {
  return runtime::com::boundary([&] { m_sValueKey = bstr_view(name); });
}

// Copied directly rather than through the boundary wrapper, so VariantCopy's HRESULT is the
// answer.
HRESULT vlRegistry::get_Default(VARIANT* value) {
  if (!value) return E_POINTER;
  VariantInit(value);
  return VariantCopy(value, &m_vDefault);
}

// References are followed, so a Default set from a variable keeps that variable's value at the
// time of the call.
HRESULT vlRegistry::put_Default(VARIANT value) {
  return runtime::com::boundary([&] {
    Variant copy;
    HRESULT hr = VariantCopyInd(copy.put(), &value);
    if (FAILED(hr)) runtime::raise(runtime::error_number_from_hresult(hr));
    m_vDefault = std::move(copy);
  });
}

// The root key as the registry functions take it: its 32-bit value sign-extended.
HKEY vlRegistry::Root() const { return reinterpret_cast<HKEY>(static_cast<LONG_PTR>(m_eClassKey)); }

// The root key as error texts show it: by the name a user reads in a registry editor
// ("HKEY_CURRENT_USER"); a root that is none of the known ones by its number, marked as such.
std::string vlRegistry::RootText() const {
  switch (m_eClassKey) {
    case vlHKEY_CLASSES_ROOT: return "HKEY_CLASSES_ROOT";
    case vlHKEY_CURRENT_USER: return "HKEY_CURRENT_USER";
    case vlHKEY_LOCAL_MACHINE: return "HKEY_LOCAL_MACHINE";
    case vlHKEY_USERS: return "HKEY_USERS";
    default: return "(root key " + std::to_string(m_eClassKey) + ")";
  }
}

namespace {

using runtime::com::Args;
using runtime::com::Member;
using runtime::com::MemberKind;
using runtime::com::Param;

// Enumeration properties travel as Long.
template <class E, HRESULT (STDMETHODCALLTYPE vlRegistry::*Get)(E*)>
Member<vlRegistry> EnumGet(std::string_view name, DISPID dispid) {
  // The late-bound get calls the typed getter and, only when it succeeds, returns the enumeration
  // value as a Long.
  return {name, dispid, MemberKind::PropertyGet, {}, [](vlRegistry& self, Args&, VARIANT& result) -> HRESULT {
            E value{};
            HRESULT hr = (self.*Get)(&value);
            if (SUCCEEDED(hr)) {
              result.vt = VT_I4;
              result.lVal = value;
            }
            return hr;
          }};
}

// The put takes one Long argument and casts it to the enumeration without a range check.
template <class E, HRESULT (STDMETHODCALLTYPE vlRegistry::*Put)(E)>
Member<vlRegistry> EnumPut(std::string_view name, DISPID dispid) {
  return {name,
          dispid,
          MemberKind::PropertyPut,
          {Param(VT_I4, name)},
          [](vlRegistry& self, Args& args, VARIANT&) -> HRESULT { return (self.*Put)(static_cast<E>(args[0].lVal)); }};
}

// The String array argument of a late-bound enumeration: the caller's array variable, a
// Variant variable that receives the array, or a value that only this call sees.
class NamesArgument {
 public:
  // A String array by reference is filled in place. A Variant by reference that already holds a
  // String array is treated the same way; any other Variant by reference is cleared and gets the
  // new array in deliver. Any other by-reference type is a type mismatch. A by-value argument has
  // the list built into m_pLocal and then dropped.
  explicit NamesArgument(VARIANT& arg) {
    if (arg.vt == (VT_BYREF | VT_ARRAY | VT_BSTR)) {
      m_ppArray = arg.pparray;
    } else if (arg.vt == (VT_BYREF | VT_VARIANT)) {
      m_pVariant = arg.pvarVal;
      if (m_pVariant->vt == (VT_ARRAY | VT_BSTR)) {
        m_ppArray = &m_pVariant->parray;
        m_pVariant = nullptr;
      } else {
        m_status = VariantClear(m_pVariant);
      }
    } else if (arg.vt & VT_BYREF) {
      m_status = DISP_E_TYPEMISMATCH;
    }
  }
  NamesArgument(const NamesArgument&) = delete;
  NamesArgument& operator=(const NamesArgument&) = delete;
  // Frees the array still held locally: the one built for a by-value argument, or one never
  // delivered because the call failed.
  ~NamesArgument() { SafeArrayDestroy(m_pLocal); }

  HRESULT status() const { return m_status; }
  SAFEARRAY** slot() { return m_ppArray; }
  // A Variant variable takes the array the call built.
  void deliver() {
    if (!m_pVariant) return;
    m_pVariant->vt = VT_ARRAY | VT_BSTR;
    // Ownership moves to the Variant, so the destructor finds nothing to free.
    m_pVariant->parray = std::exchange(m_pLocal, nullptr);
  }

 private:
  SAFEARRAY* m_pLocal = nullptr;
  // Points at the local array until the constructor points it at the caller's.
  SAFEARRAY** m_ppArray = &m_pLocal;
  VARIANT* m_pVariant = nullptr;
  HRESULT m_status = S_OK;
};

// The count argument: a Long variable, a Variant variable, or a value only this call sees.
class CountArgument {
 public:
  // A Long by reference is written in place, and a Variant by reference gets the count in deliver.
  // Any other by-reference type is a type mismatch, and a by-value argument writes to m_lLocal
  // only.
  explicit CountArgument(VARIANT& arg) {
    if (arg.vt == (VT_BYREF | VT_I4)) m_pCount = arg.plVal;
    else if (arg.vt == (VT_BYREF | VT_VARIANT)) m_pVariant = arg.pvarVal;
    else if (arg.vt & VT_BYREF) m_status = DISP_E_TYPEMISMATCH;
  }

  HRESULT status() const { return m_status; }
  LONG* slot() { return m_pCount; }
  void deliver() {
    if (!m_pVariant) return;
    HRESULT hr = VariantClear(m_pVariant);
    // If the old contents cannot be cleared, the Variant is left as it was and gets no count.
    if (FAILED(hr)) return;
    m_pVariant->vt = VT_I4;
    m_pVariant->lVal = m_lLocal;
  }

 private:
  LONG m_lLocal = 0;
  LONG* m_pCount = &m_lLocal;
  VARIANT* m_pVariant = nullptr;
  HRESULT m_status = S_OK;
};

// Both arguments are checked first, then the enumeration runs. The Variant variables are filled
// only after it succeeds; on failure its HRESULT is returned and nothing is delivered.
template <HRESULT (STDMETHODCALLTYPE vlRegistry::*Enumerate)(SAFEARRAY**, LONG*, VARIANT_BOOL*)>
Member<vlRegistry> EnumerationMember(std::string_view name, DISPID dispid, std::string_view namesParam,
                                     std::string_view countParam) {
  return {name,
          dispid,
          MemberKind::Method,
          {Param(VT_VARIANT, namesParam), Param(VT_VARIANT, countParam)},
          [](vlRegistry& self, Args& args, VARIANT& result) -> HRESULT {
            NamesArgument names(args[0]);
            if (FAILED(names.status())) return names.status();
            CountArgument count(args[1]);
            if (FAILED(count.status())) return count.status();
            VARIANT_BOOL answer = VARIANT_FALSE;
            HRESULT hr = (self.*Enumerate)(names.slot(), count.slot(), &answer);
            if (FAILED(hr)) return hr;
            names.deliver();
            count.deliver();
            result.vt = VT_BOOL;
            result.boolVal = answer;
            return S_OK;
          }};
}

}  // namespace

// Built once, on the first call, and shared by every object. A property's get and put share a
// dispid and are told apart by their kind.
const runtime::com::DispatchTable<vlRegistry>& vlRegistry::dispatch_table() {
  using namespace runtime::com;
  static const DispatchTable<vlRegistry> table{
      property_get<&vlRegistry::get_KeyExists>("KeyExists", dispidKeyExists),
      method<&vlRegistry::CreateKey>("CreateKey", dispidCreateKey),
      method<&vlRegistry::DeleteKey>("DeleteKey", dispidDeleteKey),
      method<&vlRegistry::DeleteValue>("DeleteValue", dispidDeleteValue),
      property_get<&vlRegistry::get_Value>("Value", dispidValue),
      property_put<&vlRegistry::put_Value>("Value", dispidValue),
      EnumerationMember<&vlRegistry::EnumerateValues>("EnumerateValues", dispidEnumerateValues, "sKeyNames",
                                                      "iKeyCount"),
      EnumerationMember<&vlRegistry::EnumerateSections>("EnumerateSections", dispidEnumerateSections, "sSect",
                                                        "iSectCount"),
      method<&vlRegistry::CreateEXEAssociation>(
          "CreateEXEAssociation", dispidCreateEXEAssociation,
          {"sExePath", "sClassName", "sClassDescription", "sAssociation", "lDefaultIconIndex"}),
      EnumGet<ERegistryValueTypes, &vlRegistry::get_ValueType>("ValueType", dispidValueType),
      EnumPut<ERegistryValueTypes, &vlRegistry::put_ValueType>("ValueType", dispidValueType),
      EnumGet<ERegistryClassConstants, &vlRegistry::get_ClassKey>("ClassKey", dispidClassKey),
      EnumPut<ERegistryClassConstants, &vlRegistry::put_ClassKey>("ClassKey", dispidClassKey),
      property_get<&vlRegistry::get_SectionKey>("SectionKey", dispidSectionKey),
      property_put<&vlRegistry::put_SectionKey>("SectionKey", dispidSectionKey),
      property_get<&vlRegistry::get_ValueKey>("ValueKey", dispidValueKey),
      property_put<&vlRegistry::put_ValueKey>("ValueKey", dispidValueKey),
      property_get<&vlRegistry::get_Default>("Default", dispidDefault),
      property_put<&vlRegistry::put_Default>("Default", dispidDefault),
  };
  return table;
}

}  // namespace vlcore
