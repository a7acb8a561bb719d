/*
 * Tests BSTRs that hold bytes: lengths count bytes, embedded zeros and any byte values are kept, a
 * null BSTR acts as empty, and each allocation puts a zero after its length.
 */
#include <oleauto.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(ComBstr, LengthsCountBytesOfUtf8) {
  BSTR b = SysAllocString("Gr\xC3\xBC\xC3\x9F");  // "Grüß": 4 characters, 6 bytes
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(SysStringLen(b), 6u);
  EXPECT_EQ(SysStringByteLen(b), 6u);
  EXPECT_EQ(b[6], '\0');
  SysFreeString(b);
}

TEST(ComBstr, NullIsTheEmptyString) {
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(SysStringByteLen(nullptr), 0u);
  SysFreeString(nullptr);
}

TEST(ComBstr, EmbeddedZerosAndInvalidUtf8AreKept) {
  const char bytes[] = {'a', '\0', 'b', '\xFF', '\xC3', '\0', 'z'};
  BSTR b = SysAllocStringLen(bytes, sizeof bytes);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(SysStringLen(b), sizeof bytes);
  EXPECT_EQ(std::memcmp(b, bytes, sizeof bytes), 0);
  // Copies by byte length, so all seven bytes, both zeros included, come across.
  BSTR c = SysAllocStringByteLen(b, SysStringByteLen(b));
  EXPECT_EQ(std::string(c, SysStringByteLen(c)), std::string(bytes, sizeof bytes));
  SysFreeString(c);
  SysFreeString(b);
}

TEST(ComBstr, LengthWithoutTextIsZeroFilled) {
  BSTR b = SysAllocStringLen(nullptr, 5);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(SysStringLen(b), 5u);
  // Six reads: the five bytes of the length plus the terminator.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(b[i], '\0');
  SysFreeString(b);
}

TEST(ComBstr, ReallocateFromItsOwnText) {
  BSTR b = SysAllocString("hello world");
  // The source lies inside b itself, six characters in, so the old text must be read before it is
  // released.
  ASSERT_TRUE(SysReAllocString(&b, b + 6));
  EXPECT_EQ(std::string(b, SysStringLen(b)), "world");
  ASSERT_TRUE(SysReAllocStringLen(&b, b, 3));
  EXPECT_EQ(std::string(b, SysStringLen(b)), "wor");
  SysFreeString(b);
}

// A length at the 32-bit limit cannot be allocated, so null comes back.
TEST(ComBstr, ImpossibleLengthFails) { EXPECT_EQ(SysAllocStringLen(nullptr, 0xFFFFFFFFu), nullptr); }

}  // namespace
