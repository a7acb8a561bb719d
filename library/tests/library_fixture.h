// Test support for the component library: registers libvlcore.so with the regsvr tool into the
// test's own registry, initialises COM, and creates the library's classes by class identifier.
#pragma once

#include "vlcore.h"

#include "runtime/com/com_ptr.h"
#include "runtime/com/boundary.h"
#include "runtime/com/variant.h"
#include "runtime/error.h"

#include "windows.h"

#include <platform/testing_registry.h>

#include "server_registration.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vltest {

using testsupport::BinaryFolder;
using testsupport::RunRegsvr;
std::string LibraryPath();

// HRESULT of one of the library's own errors: the object-error base plus the number.
constexpr HRESULT ObjectError(LONG number) { return runtime::kObjectErrorBase + number; }

// The error a failed call stands for, with the thread's error object (which it consumes).
runtime::Error ErrorOf(HRESULT hr);

// A string value under HKEY_CLASSES_ROOT (name null: the default value); found is false when
// the key or the value is missing.
struct RegText {
  bool found = false;
  std::string text;
};
RegText ReadClassesRoot(const std::string& path, const char* name = nullptr);
bool ClassesRootKeyExists(const std::string& path);
std::string GuidText(const GUID& guid);

// What the registry holds for a value, read past the library.
struct Stored {
  DWORD type = REG_NONE;
  std::string bytes;
};
std::optional<Stored> StoredValue(const std::string& section, const std::string& name, HKEY root = HKEY_CURRENT_USER);
// Writes a value under HKEY_CURRENT_USER\<section>, creating the key; fails the test otherwise.
void Store(const std::string& section, const std::string& name, DWORD type, const std::string& bytes);

// Calls a member by name through IDispatch (a property put with DISPID_PROPERTYPUT named);
// arguments in natural order.
HRESULT CallByName(IDispatch* object, const char* name, WORD kind, std::vector<runtime::com::Variant> args,
                   VARIANT* result = nullptr, EXCEPINFO* info = nullptr);

// Marks a key read-only while it lives: the platform keeps the mark for the whole process, and
// the tests after this one write there.
class ReadOnlyKey {
 public:
  ReadOnlyKey(HKEY root, std::string subkey) : root_(root), subkey_(std::move(subkey)) {
    ptest_registry_set_readonly(root_, subkey_.c_str(), TRUE);
  }
  ~ReadOnlyKey() { ptest_registry_set_readonly(root_, subkey_.c_str(), FALSE); }
  ReadOnlyKey(const ReadOnlyKey&) = delete;
  ReadOnlyKey& operator=(const ReadOnlyKey&) = delete;

 private:
  HKEY root_;
  std::string subkey_;
};

class RegisteredLibrary : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  template <class I>
  runtime::com::ComPtr<I> Create(REFCLSID clsid) {
    runtime::com::ComPtr<I> object;
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(object.put()));
    EXPECT_EQ(hr, S_OK) << "creating " << GuidText(clsid);
    return object;
  }
};

}  // namespace vltest
