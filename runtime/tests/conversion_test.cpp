/*
 * Tests the runtime's numeric and text conversions with table-driven cases. Val reads a leading
 * number leniently, and CLng, CInt and CByte round halves to even. Out-of-range results raise
 * error 6 and text that is not numeric raises error 13. Other cases cover the text forms CLng,
 * CDbl, IsNumeric and CBool accept, CStr's number formatting, and Hex of the 32-bit pattern.
 * raised_error gives the runtime error number raised by the call it is handed.
 */
#include "runtime/conversion.h"

#include "raised_error.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace runtime;
using testsupport::raised_error;

TEST(Conversion, ValReadsTheLeadingNumberAndNeverRaises) {
  struct Case {
    std::string text;
    double expected;
  };
  // Val stops at the first character that cannot continue the number. "1.2.3" stops at the second
  // point, giving 1.2, and "1,234" stops at the comma, giving 1. An exponent marker with no
  // digits, as in "1e" or "1e+", is dropped, and 'd' works like 'e', so "2d2" is 200. A leading
  // tab and newline are skipped, but the carriage return in "4\r2" ends the read.
  const Case cases[] = {
      {"12", 12},
      {"  12 px", 12},
      {" 1615 198th Street N.E.", 1615198},  // blanks inside the number are skipped too
      {"-3.5abc", -3.5},
      {"+7", 7},
      {"1e3", 1000},
      {"1.5E-2", 0.015},
      {"2d2", 200},
      {"1e", 1},
      {"1e+", 1},
      {".5", 0.5},
      {"5.", 5},
      {"1.2.3", 1.2},
      {"1,234", 1},
      {"&H10", 16},
      {"&HFF", 255},
      {"&HFFFF", -1},
      {"&H8000", -32768},
      {"&H10000", 65536},
      {"&HFFFFFFFF", -1},
      {"&h1g", 1},
      {"&O17", 15},
      {"&O8", 0},
      {"&H", 0},
      {"", 0},
      {"abc", 0},
      {"-", 0},
      {".", 0},
      {"\t\n42", 42},
      {"4\r2", 4},
  };
  // Four hex digits read as a signed 16-bit pattern: &HFFFF is -1 and &H8000 is -32768. &H10000 is
  // 65536, and eight digits read as a 32-bit pattern, so &HFFFFFFFF is -1. An 8 is not octal, so
  // "&O8" gives 0.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(Val(c.text), c.expected) << '"' << c.text << '"';
  // Values beyond a double's range give infinity and tiny ones give 0. Val raises in neither case.
  EXPECT_TRUE(std::isinf(Val("1e400")));
  EXPECT_EQ(Val("1e-400"), 0);
}

TEST(Conversion, CLngAndCIntRoundHalvesToEven) {
  struct Case {
    double value;
    LONG expected;
  };
  // Exact halves go to the even neighbor: 2.5 becomes 2, 3.5 becomes 4, and -2.5 becomes -2.
  // Everything else rounds to nearest, so 2.6 becomes 3 and -0.4 becomes 0.
  const Case cases[] = {
      {2.5, 2},
      {3.5, 4},
      {-2.5, -2},
      {-3.5, -4},
      {0.5, 0},
      {1.5, 2},
      {2.4, 2},
      {2.6, 3},
      {-0.4, 0},
      {1e9, 1000000000},
      {-2147483648.0, -2147483647 - 1},
      {2147483647.4, 2147483647},
  };
  for (const Case& c : cases) EXPECT_EQ(CLng(c.value), c.expected) << c.value;
  // 32766.5 rounds to the even 32766 and stays in range. CByte(254.5) likewise gives 254.
  EXPECT_EQ(CInt(32766.5), 32766);
  EXPECT_EQ(CInt(-32768.4), -32768);
  EXPECT_EQ(CInt(4.5), 4);
  EXPECT_EQ(CByte(254.5), 254);
}

TEST(Conversion, OutOfRangeRaisesOverflow) {
  // Rounding happens before the range check. 32767.5 rounds to the even 32768, one past CInt's
  // limit, so it overflows; 2147483647.5 does the same for CLng.
  EXPECT_EQ(raised_error([] { CInt(32767.5); }), 6);
  EXPECT_EQ(raised_error([] { CInt(-32769.0); }), 6);
  EXPECT_EQ(raised_error([] { CInt(40000); }), 6);
  EXPECT_EQ(raised_error([] { CInt("40000"); }), 6);
  EXPECT_EQ(raised_error([] { CLng(2147483647.5); }), 6);
  EXPECT_EQ(raised_error([] { CLng(3e9); }), 6);
  EXPECT_EQ(raised_error([] { CLng(5000000000LL); }), 6);
  // NaN is also treated as overflow.
  EXPECT_EQ(raised_error([] { CLng(std::nan("")); }), 6);
  EXPECT_EQ(raised_error([] { CLng("&H100000000"); }), 6);
  EXPECT_EQ(raised_error([] { CByte(-1.0); }), 6);
  EXPECT_EQ(raised_error([] { CByte("256"); }), 6);
  EXPECT_EQ(raised_error([] { CDbl("1e400"); }), 6);
  // The raised error also carries the description "Overflow".
  try {
    CInt(1e6);
  } catch (const Error& e) { EXPECT_EQ(e.description(), "Overflow"); }
}

TEST(Conversion, TextConversions) {
  struct Case {
    std::string text;
    LONG expected;
  };
  // Unlike Val, CLng accepts a thousands comma, so "1,234" is 1234. It rounds "2.5" to 2 and "3.5"
  // to 4. &HFFFF read as a Long gives 65535, while CInt reads the same text as -1.
  const Case cases[] = {
      {"12", 12},    {" 12 ", 12}, {"\t-7\t", -7},    {"2.5", 2},         {"3.5", 4},     {"1,234", 1234},
      {"1e3", 1000}, {"+5", 5},    {"&HFFFF", 65535}, {"&HFFFFFFFF", -1}, {"&O777", 511}, {"-0", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CLng(c.text), c.expected) << '"' << c.text << '"';
  EXPECT_EQ(CInt("&HFFFF"), -1);
  EXPECT_EQ(CInt("&H8000"), -32768);
  EXPECT_DOUBLE_EQ(CDbl("1,234.5"), 1234.5);
  EXPECT_DOUBLE_EQ(CDbl(" -1.5e2 "), -150);
  // True converts to -1.
  EXPECT_EQ(CLng(true), -1);
  EXPECT_EQ(CInt(false), 0);
  EXPECT_EQ(CLng(42), 42);
}

TEST(Conversion, TextThatIsNotNumericRaisesTypeMismatch) {
  // CLng and CDbl both refuse each text with error 13, and IsNumeric agrees. Partial numbers like
  // "12abc" and "1e", a comma at either end, a doubled sign and a currency sign all count as not
  // numeric.
  for (const char* text : {"", " ", "twelve", "12abc", "1.2.3", "1e", "&H", "&HG", "True", ",5", "1,", "--1", "$5"}) {
    EXPECT_EQ(raised_error([&] { CLng(text); }), 13) << '"' << text << '"';
    EXPECT_EQ(raised_error([&] { CDbl(text); }), 13) << '"' << text << '"';
    EXPECT_FALSE(IsNumeric(text)) << '"' << text << '"';
  }
  try {
    CInt("x");
  } catch (const Error& e) { EXPECT_EQ(e.description(), "Type mismatch"); }
}

TEST(Conversion, IsNumericAcceptsWhatCDblReads) {
  // The accepted forms include lowercase &o and D as an exponent marker, matching what CDbl reads.
  for (const char* text : {"0", " 12 ", "-1.5", "1,234", "1e3", "&H1F", "&o7", ".5", "5.", "1D2"})
    EXPECT_TRUE(IsNumeric(text)) << '"' << text << '"';
  EXPECT_TRUE(IsNumeric(3.5));
}

TEST(Conversion, CBool) {
  // Text is true or false by its word in any case with blanks around it, or by its numeric value,
  // where nonzero is true. Any other word raises error 13.
  EXPECT_TRUE(CBool("True"));
  EXPECT_TRUE(CBool(" true "));
  EXPECT_FALSE(CBool("FALSE"));
  EXPECT_TRUE(CBool("-1"));
  EXPECT_TRUE(CBool("0.5"));
  EXPECT_FALSE(CBool("0"));
  EXPECT_TRUE(CBool(2));
  EXPECT_FALSE(CBool(0.0));
  EXPECT_EQ(raised_error([] { CBool("yes"); }), 13);
}

TEST(Conversion, CStrOfNumbers) {
  struct Case {
    double value;
    std::string expected;
  };
  // CStr keeps at most 15 significant digits, so 0.1 + 0.2 prints as 0.3 and 1/3 as fifteen 3s.
  // The 15-digit 123456789012345 stays plain, while 1e15 and values below 0.0001 switch to E
  // notation, as in 1E-05.
  const Case cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {12, "12"},
      {-12.5, "-12.5"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.333333333333333"},
      {123456789012345, "123456789012345"},
      {1e15, "1E+15"},
      {1234567890123456789.0, "1.23456789012346E+18"},
      {0.0001, "0.0001"},
      {0.00001, "1E-05"},
      {1.5e-10, "1.5E-10"},
      {1e100, "1E+100"},
  };
  for (const Case& c : cases) EXPECT_EQ(CStr(c.value), c.expected) << c.value;
  EXPECT_EQ(CStr(42), "42");
  EXPECT_EQ(CStr(-7L), "-7");
  EXPECT_EQ(CStr(true), "True");
  EXPECT_EQ(CStr(false), "False");
  EXPECT_EQ(CStr("text"), "text");
}

TEST(Conversion, HexOfThe32BitPattern) {
  EXPECT_EQ(Hex(255), "FF");
  EXPECT_EQ(Hex(0), "0");
  // Every bit of -1 is set, so Hex shows all 32 as FFFFFFFF.
  EXPECT_EQ(Hex(-1), "FFFFFFFF");
}

}  // namespace
