#include "library_fixture.h"

#include "runtime/com/boundary.h"

namespace vltest {

std::string LibraryPath() { return BinaryFolder() + "/libvlcore.so"; }

runtime::Error ErrorOf(HRESULT hr) { return runtime::com::error_from_hresult(hr); }

RegText ReadClassesRoot(const std::string& path, const char* name) {
  RegText result;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return result;
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      type == REG_SZ) {
    std::string data(size, '\0');
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                         &size) == ERROR_SUCCESS) {
      data.resize(size);
      while (!data.empty() && data.back() == '\0') data.pop_back();
      result.found = true;
      result.text = data;
    }
  }
  RegCloseKey(key);
  return result;
}

bool ClassesRootKeyExists(const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  RegCloseKey(key);
  return true;
}

std::string GuidText(const GUID& guid) {
  char text[39];
  StringFromGUID2(guid, text, sizeof text);
  return text;
}

void RegisteredLibrary::SetUp() {
  ASSERT_EQ(RunRegsvr({LibraryPath()}), 0) << "registering " << LibraryPath();
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
}

void RegisteredLibrary::TearDown() { CoUninitialize(); }

std::optional<Stored> StoredValue(const std::string& section, const std::string& name, HKEY root) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, section.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return std::nullopt;
  Stored stored;
  DWORD size = 0;
  std::optional<Stored> result;
  if (RegQueryValueExA(key, name.c_str(), nullptr, &stored.type, nullptr, &size) == ERROR_SUCCESS) {
    stored.bytes.assign(size, '\0');
    if (RegQueryValueExA(key, name.c_str(), nullptr, &stored.type,
                         reinterpret_cast<BYTE*>(stored.bytes.data()), &size) == ERROR_SUCCESS)
      result = stored;
  }
  RegCloseKey(key);
  return result;
}

void Store(const std::string& section, const std::string& name, DWORD type, const std::string& bytes) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, section.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                           static_cast<DWORD>(bytes.size())),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

}  // namespace vltest
