// String settings under HKEY_CURRENT_USER "Software\Vorlane\<application>" and the library's
// version text.
#include "library_fixture.h"

#include "platform/testing.h"

#include "runtime/com/bstr.h"
#include "runtime/com/variant.h"

#include <optional>
#include <string>
#include <vector>

namespace vltest {
namespace {

using runtime::com::Bstr;
using runtime::com::ComPtr;
using runtime::com::Variant;

using namespace std::string_literals;

// Opens the section under HKEY_CURRENT_USER with query rights only and closes it straight away, so
// checking for the key never creates it; any failure to open counts as absent.
bool KeyThere(const std::string& section) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, section.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// A String variable passed by reference: the callee may read and replace it.
class TextVariable {
 public:
  // Bstr(text).detach() hands the allocated string to m_b, and the destructor frees it; copying is
  // deleted so that string is freed once.
  explicit TextVariable(std::string_view text) : m_b(Bstr(text).detach()) {}
  TextVariable(const TextVariable&) = delete;
  TextVariable& operator=(const TextVariable&) = delete;
  ~TextVariable() { SysFreeString(m_b); }
  // The callee gets the address of m_b itself, so if it replaces the string, str() reads and the
  // destructor frees whatever the callee left there.
  BSTR* ref() { return &m_b; }
  std::string str() const { return std::string(runtime::com::bstr_view(m_b)); }

 private:
  BSTR m_b;
};

// kApp is the application name handed to the library; kAppKey is the section the tests expect that
// name to map to under HKEY_CURRENT_USER.
constexpr const char* kApp = "Quorvel TESH";
constexpr const char* kAppKey = "Software\\Vorlane\\Quorvel TESH";

class VlUtilGeneral : public RegisteredLibrary {
 protected:
  // Returns after a fatal failure in the base set-up, so no object is created against a library
  // that failed to register; ASSERT_TRUE ends the test if creation gives nothing.
  void SetUp() override {
    RegisteredLibrary::SetUp();
    if (HasFatalFailure()) return;
    util = Create<vlUtilGeneral>(CLSID_vlUtilGeneral);
    ASSERT_TRUE(util);
  }

  // Passes name and application as by-reference String variables, then checks both still hold
  // their text, so a read that alters its arguments fails the test; the returned text of an unset
  // value is "".
  std::string Get(std::string_view name, std::string_view app = kApp) {
    TextVariable valueKey(name), appName(app);
    Bstr text;
    EXPECT_EQ(util->rGetRegistry(valueKey.ref(), appName.ref(), text.put()), S_OK);
    EXPECT_EQ(valueKey.str(), name) << "the arguments stay as they were";
    EXPECT_EQ(appName.str(), app);
    return text.str();
  }

  // The result is seeded with LONG -1 so the is_empty check proves rSetRegistry overwrote it; the
  // HRESULT is returned for the failure test to inspect.
  HRESULT Set(std::string_view name, std::string_view value, std::string_view app = kApp) {
    TextVariable valueKey(name), text(value), appName(app);
    Variant result(LONG{-1});
    HRESULT hr = util->rSetRegistry(valueKey.ref(), text.ref(), appName.ref(), result.put());
    EXPECT_TRUE(result.is_empty());
    return hr;
  }

  ComPtr<vlUtilGeneral> util;
};

TEST_F(VlUtilGeneral, VersionTextNamesCompanyProductRuntimeAndVersion) {
  Bstr version;
  ASSERT_EQ(util->extractVersion(version.put()), S_OK);
  const std::string text = version.str();
  const std::string prefix = "VORLANE - ";
  const std::string suffix = " version 1.1.19";
  // The text must be longer than prefix plus suffix, so both substr calls stay in range and
  // something sits between them for the "Runtime" search.
  ASSERT_GT(text.size(), prefix.size() + suffix.size());
  EXPECT_EQ(text.substr(0, prefix.size()), prefix) << text;
  EXPECT_EQ(text.substr(text.size() - suffix.size()), suffix) << text;
  EXPECT_NE(text.find("Runtime"), std::string::npos) << text;
}

TEST_F(VlUtilGeneral, ValueNeverWrittenReadsEmptyAndCreatesNoKey) {
  // Reading an unset value gives empty text and must not create the application's key as a side
  // effect.
  EXPECT_EQ(Get("StandardAuthor"), "");
  EXPECT_FALSE(KeyThere(kAppKey));
}

TEST_F(VlUtilGeneral, WrittenTextIsAStringValueOfTheApplicationKey) {
  ASSERT_EQ(Set("StandardAuthor", "Ada Lovelace"), S_OK);
  std::optional<Stored> stored = StoredValue(kAppKey, "StandardAuthor");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->type, REG_SZ);
  // The stored data includes the terminating NUL: 12 characters plus one, 13 bytes of REG_SZ.
  EXPECT_EQ(stored->bytes, "Ada Lovelace\0"s);
  EXPECT_EQ(Get("StandardAuthor"), "Ada Lovelace");
  EXPECT_EQ(Get("standardauthor"), "Ada Lovelace") << "value names ignore case";
}

TEST_F(VlUtilGeneral, EmptyTextIsStoredAsAnEmptyString) {
  ASSERT_EQ(Set("Charset", ""), S_OK);
  std::optional<Stored> stored = StoredValue(kAppKey, "Charset");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->type, REG_SZ);
  // Empty text is stored as a single NUL byte, not as zero-length data.
  EXPECT_EQ(stored->bytes, "\0"s);
  EXPECT_EQ(Get("Charset"), "");
}

TEST_F(VlUtilGeneral, ApplicationsKeepSeparateKeys) {
  ASSERT_EQ(Set("Location", "/opt/quorvel/quortesh", "Quorvel TESH"), S_OK);
  ASSERT_EQ(Set("Location", "/opt/tallyq/tallyq", "Tallyquill"), S_OK);
  EXPECT_EQ(Get("Location", "Quorvel TESH"), "/opt/quorvel/quortesh");
  EXPECT_EQ(Get("Location", "Tallyquill"), "/opt/tallyq/tallyq");
  EXPECT_TRUE(KeyThere("Software\\Vorlane\\Tallyquill"));
}

TEST_F(VlUtilGeneral, TextWithPercentSignsReadsBackAsWritten) {
  // With VLTEST_NAME set, an expanded read would turn %VLTEST_NAME% into "expanded" and fail the
  // comparison; the REG_SZ check shows no expandable type was written.
  ASSERT_TRUE(SetEnvironmentVariableA("VLTEST_NAME", "expanded"));
  ASSERT_EQ(Set("Description", "100% sure: %VLTEST_NAME% stays"), S_OK);
  std::optional<Stored> stored = StoredValue(kAppKey, "Description");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->type, REG_SZ);
  EXPECT_EQ(Get("Description"), "100% sure: %VLTEST_NAME% stays");
}

TEST_F(VlUtilGeneral, OtherStoredTypesReadAsText) {
  ASSERT_TRUE(SetEnvironmentVariableA("VLTEST_DIR", "/srv/pages"));
  // Values written directly with other registry types: REG_EXPAND_SZ reads back with its variables
  // expanded, and the little-endian DWORD bytes 2A 00 00 00 are 0x2A, read back as the decimal
  // text "42".
  Store(kAppKey, "Expand", REG_EXPAND_SZ, "%VLTEST_DIR%/help\0"s);
  Store(kAppKey, "Number", REG_DWORD, "\x2A\x00\x00\x00"s);
  EXPECT_EQ(Get("Expand"), "/srv/pages/help");
  EXPECT_EQ(Get("Number"), "42");
}

TEST_F(VlUtilGeneral, FailedKeyCreationRaises26001) {
  // ReadOnlyKey keeps the Locked section unwritable while it lives, so writing for application
  // "Locked" fails to create its key.
  ReadOnlyKey readOnly(HKEY_CURRENT_USER, "Software\\Vorlane\\Locked");
  HRESULT hr = Set("Name", "v", "Locked");
  // The error number 26001 is ORed into 0x800A0000 to form the HRESULT; ErrorOf then recovers
  // number, source and description from it.
  ASSERT_EQ(hr, static_cast<HRESULT>(0x800A0000u | 26001u));
  runtime::Error e = ErrorOf(hr);
  EXPECT_EQ(e.number(), 26001);
  EXPECT_EQ(e.source(), "vlcore.cRegistry");
  EXPECT_EQ(e.description(),
            "Failed to set registry value Key: 'HKEY_CURRENT_USER',Section: 'Software\\Vorlane\\Locked'"
            ",Key: 'Name' to value: 'v'");
}

// Calls a member by name through IDispatch; arguments in natural order.
HRESULT CallByName(IDispatch* object, const char* name, std::vector<Variant> args, VARIANT* result) {
  LPOLESTR text = const_cast<LPOLESTR>(name);
  DISPID dispid = DISPID_UNKNOWN;
  // An unknown name returns the lookup's failure before anything is invoked.
  HRESULT hr = object->GetIDsOfNames(IID_NULL, &text, 1, LOCALE_USER_DEFAULT, &dispid);
  if (FAILED(hr)) return hr;
  // IDispatch takes arguments last to first in rgvarg, so the copy is reversed: {"Backup", "True",
  // kApp} goes in as kApp, "True", "Backup".
  std::vector<Variant> reversed(args.rbegin(), args.rend());
  DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  return object->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, result, nullptr, nullptr);
}

TEST_F(VlUtilGeneral, MembersWorkLateBoundByName) {
  ComPtr<IDispatch> d = util.as<IDispatch>();
  ASSERT_TRUE(d);
  Variant result;
  // Late-bound rSetRegistry accepts plain values rather than by-reference variables, and its
  // result must still come back empty.
  ASSERT_EQ(CallByName(d.get(), "rSetRegistry", {Variant("Backup"), Variant("True"), Variant(kApp)}, result.put()),
            S_OK);
  EXPECT_TRUE(result.is_empty());
  // A String variable passed by reference, as a late-bound caller passes one.
  TextVariable name("Backup");
  Variant byRef;
  // Built by hand as VT_BYREF | VT_BSTR pointing at name's string, so the callee reads through the
  // pointer; name outlives both calls.
  byRef.vt = VT_BYREF | VT_BSTR;
  byRef.pbstrVal = name.ref();
  // The lower-case member name checks that lookup by name ignores case.
  ASSERT_EQ(CallByName(d.get(), "rgetregistry", {byRef, Variant(kApp)}, result.put()), S_OK);
  ASSERT_EQ(result.vt, VT_BSTR);
  EXPECT_EQ(result.to_string(), "True");
  ASSERT_EQ(CallByName(d.get(), "extractVersion", {}, result.put()), S_OK);
  // Checks only the 10-character prefix that the version test also expects.
  EXPECT_EQ(result.to_string().substr(0, 10), "VORLANE - ");
}

}  // namespace
}  // namespace vltest
