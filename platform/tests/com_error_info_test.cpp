/*
 * Tests the per-thread error object: make_error builds one through ICreateErrorInfo, SetErrorInfo
 * stores it for the calling thread, and GetErrorInfo hands it over once and clears it, reporting
 * S_FALSE after that.
 */
#include <oleauto.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

// Queries IErrorInfo and then releases the creator, so the caller owns the returned reference and
// must Release it.
IErrorInfo* make_error(const char* source, const char* description) {
  ICreateErrorInfo* create = nullptr;
  EXPECT_EQ(CreateErrorInfo(&create), S_OK);
  create->SetSource(const_cast<LPOLESTR>(source));
  create->SetDescription(const_cast<LPOLESTR>(description));
  IErrorInfo* info = nullptr;
  EXPECT_EQ(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)), S_OK);
  create->Release();
  return info;
}

// The length comes from SysStringByteLen, so a null BSTR gives an empty string without reading
// through null.
std::string source_of(IErrorInfo* info) {
  BSTR b = nullptr;
  info->GetSource(&b);
  std::string s(b ? b : "", SysStringByteLen(b));
  SysFreeString(b);
  return s;
}

TEST(ComErrorInfo, GetErrorInfoHandsOverAndClears) {
  IErrorInfo* info = make_error("vlcore.cRegistry", "Key not found");
  ASSERT_EQ(SetErrorInfo(0, info), S_OK);
  // SetErrorInfo holds its own reference, so the local one can be released at once.
  info->Release();

  IErrorInfo* got = nullptr;
  ASSERT_EQ(GetErrorInfo(0, &got), S_OK);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(source_of(got), "vlcore.cRegistry");
  BSTR description = nullptr;
  got->GetDescription(&description);
  EXPECT_STREQ(description, "Key not found");
  SysFreeString(description);
  got->Release();

  // Seeded non-null to show that the empty case writes null along with S_FALSE.
  got = reinterpret_cast<IErrorInfo*>(1);
  EXPECT_EQ(GetErrorInfo(0, &got), S_FALSE);
  EXPECT_EQ(got, nullptr);
}

TEST(ComErrorInfo, SettingReplacesAndNullClears) {
  IErrorInfo* first = make_error("first", "");
  IErrorInfo* second = make_error("second", "");
  SetErrorInfo(0, first);
  SetErrorInfo(0, second);
  first->Release();
  second->Release();
  IErrorInfo* got = nullptr;
  ASSERT_EQ(GetErrorInfo(0, &got), S_OK);
  EXPECT_EQ(source_of(got), "second");
  got->Release();

  IErrorInfo* third = make_error("third", "");
  SetErrorInfo(0, third);
  third->Release();
  SetErrorInfo(0, nullptr);
  EXPECT_EQ(GetErrorInfo(0, &got), S_FALSE);
  // A reserved argument other than zero is refused with E_INVALIDARG.
  EXPECT_EQ(SetErrorInfo(1, nullptr), E_INVALIDARG);
}

TEST(ComErrorInfo, EachThreadHasItsOwn) {
  IErrorInfo* info = make_error("main thread", "");
  SetErrorInfo(0, info);
  info->Release();
  HRESULT other = S_OK;
  std::thread([&] {
    IErrorInfo* got = nullptr;
    other = GetErrorInfo(0, &got);
  }).join();
  // The new thread sees no error object, and the main thread's is still there afterwards.
  EXPECT_EQ(other, S_FALSE);
  IErrorInfo* got = nullptr;
  ASSERT_EQ(GetErrorInfo(0, &got), S_OK);
  got->Release();
}

}  // namespace
