/*
 * Implements the helpers declared in library_fixture.h: finding the built library next to the test
 * binary, reading and writing registry values directly, formatting GUIDs as registry key text, and
 * calling dispatch members by name. RegisteredLibrary::SetUp registers the library with the regsvr
 * tool and then initialises COM, and TearDown uninitialises COM, so each fixture test starts with
 * the classes registered and COM running.
 */
#include "library_fixture.h"

#include "platform/registry_key.h"
#include "registry_text.h"
#include "runtime/com/boundary.h"

namespace vltest {

std::string LibraryPath() { return BinaryFolder() + "/libvlcore.so"; }

runtime::Error ErrorOf(HRESULT hr) { return runtime::com::error_from_hresult(hr); }

RegText ReadClassesRoot(const std::string& path, const char* name) {
  std::optional<std::string> text = testsupport::ReadRegistryText(HKEY_CLASSES_ROOT, path, name);
  // A missing key or value yields the default RegText, with found false and empty text, so a
  // comparison of .text against an expected name fails instead of reading nothing.
  return text ? RegText{true, *text} : RegText{};
}

bool ClassesRootKeyExists(const std::string& path) {
  platform::RegKey key;
  return key.open(HKEY_CLASSES_ROOT, path.c_str(), KEY_READ) == ERROR_SUCCESS;
}

std::string GuidText(const GUID& guid) {
  // Braced GUID text is 38 characters, and one more is needed for the terminator.
  char text[39];
  StringFromGUID2(guid, text, sizeof text);
  return text;
}

void RegisteredLibrary::SetUp() {
  // A failed registration ends SetUp here, before COM is initialised; derived fixtures check
  // HasFatalFailure before doing their own setup.
  ASSERT_EQ(RunRegsvr({LibraryPath()}), 0) << "registering " << LibraryPath();
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
}

void RegisteredLibrary::TearDown() { CoUninitialize(); }

std::optional<Stored> StoredValue(const std::string& section, const std::string& name, HKEY root) {
  platform::RegKey held;
  if (held.open(root, section.c_str(), KEY_QUERY_VALUE) != ERROR_SUCCESS) return std::nullopt;
  HKEY key = held.get();
  Stored stored;
  DWORD size = 0;
  std::optional<Stored> result;
  // This is the two-call pattern: the first query has no buffer and learns only the type and size,
  // and the second fills a buffer of that size. If either query fails, result stays nullopt.
  if (RegQueryValueExA(key, name.c_str(), nullptr, &stored.type, nullptr, &size) == ERROR_SUCCESS) {
    stored.bytes.assign(size, '\0');
    if (RegQueryValueExA(key, name.c_str(), nullptr, &stored.type, reinterpret_cast<BYTE*>(stored.bytes.data()),
                         &size) == ERROR_SUCCESS)
      result = stored;
  }
  return result;
}

void Store(const std::string& section, const std::string& name, DWORD type, const std::string& bytes) {
  platform::RegKey key;
  ASSERT_EQ(key.create(HKEY_CURRENT_USER, section.c_str()), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(key.get(), name.c_str(), 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                           static_cast<DWORD>(bytes.size())),
            ERROR_SUCCESS);
}

HRESULT CallByName(IDispatch* object, const char* name, WORD kind, std::vector<runtime::com::Variant> args,
                   VARIANT* result, EXCEPINFO* info) {
  LPOLESTR text = const_cast<LPOLESTR>(name);
  DISPID dispid = DISPID_UNKNOWN;
  HRESULT hr = object->GetIDsOfNames(IID_NULL, &text, 1, LOCALE_USER_DEFAULT, &dispid);
  if (FAILED(hr)) return hr;
  // IDispatch takes arguments last-to-first in rgvarg, so arguments given as (a, b) are passed as
  // [b, a].
  std::vector<runtime::com::Variant> reversed(args.rbegin(), args.rend());
  DISPID put = DISPID_PROPERTYPUT;
  // For a property put, the single named argument DISPID_PROPERTYPUT marks rgvarg[0] as the
  // assigned value. After the reversal, rgvarg[0] is the last argument in natural order.
  DISPPARAMS params{reversed.data(), kind == DISPATCH_PROPERTYPUT ? &put : nullptr, static_cast<UINT>(reversed.size()),
                    kind == DISPATCH_PROPERTYPUT ? 1u : 0u};
  return object->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, kind, &params, result, info, nullptr);
}

}  // namespace vltest
