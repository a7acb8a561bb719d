/*
 * Tests GUIDs as text: MakeGuid and uuidof at compile time, conversion to and from the braced
 * 38-character form, refusal of malformed text without touching the output, and ProgID lookup in
 * HKEY_CLASSES_ROOT.
 */
#include <objbase.h>
#include <oleauto.h>
#include <winreg.h>

#include <gtest/gtest.h>

#include <string>

#include "registry_text.h"

namespace {

constexpr GUID kSample = MakeGuid("{67E3064F-6FAE-11D3-9F15-0080AD2E8A32}");
// The first three groups fill Data1, Data2 and Data3; the last two fill Data4 byte by byte, so
// Data4[0] is the first byte of the fourth group and Data4[7] the last byte of the fifth.
static_assert(kSample.Data1 == 0x67E3064F && kSample.Data2 == 0x6FAE && kSample.Data3 == 0x11D3);
static_assert(kSample.Data4[0] == 0x9F && kSample.Data4[7] == 0x32);
// MakeGuid accepts text without braces and lowercase hex, unlike IIDFromString below.
static_assert(MakeGuid("67e3064f-6fae-11d3-9f15-0080ad2e8a32").Data4[6] == 0x8A);
static_assert(uuidof<IUnknown>().Data4[0] == 0xC0 && uuidof<IUnknown>().Data4[7] == 0x46);

// 38 characters plus the terminator need 39 chars, and the return value counts the terminator.
std::string text_of(REFGUID g) {
  char buf[39];
  EXPECT_EQ(StringFromGUID2(g, buf, sizeof buf), 39);
  return buf;
}

TEST(ComGuid, TextRoundTripsInUpperCase) {
  EXPECT_EQ(text_of(kSample), "{67E3064F-6FAE-11D3-9F15-0080AD2E8A32}");
  GUID back{};
  ASSERT_EQ(IIDFromString("{67e3064f-6fae-11d3-9f15-0080ad2e8a32}", &back), S_OK);
  EXPECT_EQ(back, kSample);
  ASSERT_EQ(CLSIDFromString(text_of(IID_IDispatch).c_str(), &back), S_OK);
  EXPECT_EQ(back, IID_IDispatch);
  EXPECT_EQ(text_of(GUID_NULL), "{00000000-0000-0000-0000-000000000000}");

  LPOLESTR allocated = nullptr;
  ASSERT_EQ(StringFromCLSID(kSample, &allocated), S_OK);
  EXPECT_STREQ(allocated, "{67E3064F-6FAE-11D3-9F15-0080AD2E8A32}");
  CoTaskMemFree(allocated);
}

TEST(ComGuid, BufferTooSmallWritesNothing) {
  // One char short of the 39 needed, so conversion returns 0 and leaves the buffer as it was.
  char buf[38] = "untouched";
  EXPECT_EQ(StringFromGUID2(kSample, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "untouched");
}

TEST(ComGuid, BadTextsAreRefused) {
  const char* bad[] = {
      "",
      "{67E3064F-6FAE-11D3-9F15-0080AD2E8A32",    // no closing brace
      "67E3064F-6FAE-11D3-9F15-0080AD2E8A32",     // no braces
      "{67E3064F-6FAE-11D3-9F15-0080AD2E8A3G}",   // not hex
      "{67E3064F06FAE-11D3-9F15-0080AD2E8A32}",   // dash missing
      "{67E3064F-6FAE-11D3-9F15-0080AD2E8A32}x",  // trailing text
      "{ 7E3064F-6FAE-11D3-9F15-0080AD2E8A32}",
      "{67E3064F-6FAE-11D3-9F15-0080AD2E8A3}",  // one digit short
  };
  for (const char* text : bad) {
    // g starts as kSample so a failed parse can be seen to leave it unchanged; the two parsers
    // report the same bad text with different codes.
    GUID g = kSample;
    EXPECT_EQ(IIDFromString(text, &g), E_INVALIDARG) << text;
    EXPECT_EQ(g, kSample) << text;
    EXPECT_EQ(CLSIDFromString(text, &g), CO_E_CLASSSTRING) << text;
  }
}

TEST(ComGuid, ProgIdIsLookedUpInClassesRoot) {
  // The default value of the ProgID's CLSID key holds the braced GUID text.
  ASSERT_EQ(testsupport::WriteRegistryText(HKEY_CLASSES_ROOT, "quorvel.Sample\\CLSID", nullptr, text_of(kSample)),
            ERROR_SUCCESS);

  CLSID found{};
  // ProgIDs match regardless of case, and CLSIDFromString falls back to a ProgID when the text is
  // not a braced GUID; an unknown ProgID gives CO_E_CLASSSTRING.
  EXPECT_EQ(CLSIDFromProgID("Quorvel.SAMPLE", &found), S_OK);
  EXPECT_EQ(found, kSample);
  found = {};
  EXPECT_EQ(CLSIDFromString("quorvel.Sample", &found), S_OK);
  EXPECT_EQ(found, kSample);
  EXPECT_EQ(CLSIDFromProgID("quorvel.Missing", &found), CO_E_CLASSSTRING);
}

}  // namespace
