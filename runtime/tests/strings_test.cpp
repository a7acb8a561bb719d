/*
 * Tests the string functions, which work on bytes and count positions from 1. A letter of several
 * bytes counts as several characters, so Len of a five-letter word with two non-ASCII letters is
 * 7. Bad positions, lengths, counts, limits and codes raise error 5. Binary compare is byte-exact,
 * and text compare ignores the case of ASCII letters. Case mapping, Trim and StrConv change only
 * ASCII letters and spaces.
 */
#include "runtime/strings.h"

#include "raised_error.h"

#include <gtest/gtest.h>

namespace {

using namespace runtime;
using testsupport::raised_error;

TEST(Strings, MidLeftRightCountBytesFromOne) {
  struct Case {
    std::string text;
    LONG start, length;
    std::string expected;
  };
  // A length of -1 means to the end, and a start past the end gives empty text. Start 3, length 2
  // of Größe returns bytes 3 and 4 alone.
  const Case cases[] = {
      {"mnuEdit(3)", 9, 1, "3"},   {"mnuInsert(0)", 11, 1, "0"}, {"abc", 2, -1, "bc"}, {"abc", 3, 5, "c"},
      {"abc", 4, 1, ""},           {"abc", 100, -1, ""},         {"abc", 1, 0, ""},    {"", 1, -1, ""},
      {"Größe", 3, 2, "\xc3\xb6"},
  };
  for (const Case& c : cases) EXPECT_EQ(Mid(c.text, c.start, c.length), c.expected) << c.text << " " << c.start;
  EXPECT_EQ(Left("abcdef", 2), "ab");
  EXPECT_EQ(Left("ab", 5), "ab");
  EXPECT_EQ(Right("abcdef", 2), "ef");
  EXPECT_EQ(Right("ab", 5), "ab");
  EXPECT_EQ(Len("Größe"), 7);
}

TEST(Strings, InvalidArgumentsRaiseFive) {
  // Starts and Replace's start must be at least 1, and Mid's length at least -1. String needs a
  // non-empty text, Chr a code below 256, Asc a non-empty text, StrConv a known conversion, and
  // Split a limit of -1 or more.
  EXPECT_EQ(raised_error([] { Mid("abc", 0); }), 5);
  EXPECT_EQ(raised_error([] { Mid("abc", -1, 1); }), 5);
  EXPECT_EQ(raised_error([] { Mid("abc", 1, -2); }), 5);
  EXPECT_EQ(raised_error([] { Left("abc", -1); }), 5);
  EXPECT_EQ(raised_error([] { Right("abc", -1); }), 5);
  EXPECT_EQ(raised_error([] { InStr(0, "abc", "a"); }), 5);
  EXPECT_EQ(raised_error([] { InStrRev("abc", "a", 0); }), 5);
  EXPECT_EQ(raised_error([] { Space(-1); }), 5);
  EXPECT_EQ(raised_error([] { String(2, ""); }), 5);
  EXPECT_EQ(raised_error([] { Chr(256); }), 5);
  EXPECT_EQ(raised_error([] { Asc(""); }), 5);
  EXPECT_EQ(raised_error([] { StrConv("a", 7); }), 5);
  EXPECT_EQ(raised_error([] { Replace("a", "a", "b", 0); }), 5);
  EXPECT_EQ(raised_error([] { Split("a b", " ", -2); }), 5);
}

TEST(Strings, InStrEdges) {
  struct Case {
    LONG start;
    std::string text, find;
    VbCompareMethod compare;
    LONG expected;
  };
  // Binary compare is case-exact, so "<head" is not found in "<HEAD>", while text compare finds it
  // at 2. A search longer than the text gives 0.
  const Case cases[] = {
      {1, "a.b.c", ".", rtBinaryCompare, 2},
      {3, "a.b.c", ".", rtBinaryCompare, 4},
      {5, "a.b.c", ".", rtBinaryCompare, 0},
      {6, "a.b.c", ".", rtBinaryCompare, 0},  // start beyond the text
      {3, "abc", "", rtBinaryCompare, 3},     // empty search gives the start
      {4, "abc", "", rtBinaryCompare, 0},     // ... unless the start is beyond the text
      {1, "", "", rtBinaryCompare, 0},
      {1, "", "a", rtBinaryCompare, 0},
      {1, "<HEAD>", "<head", rtBinaryCompare, 0},
      {1, "x<HEAD>", "<head", rtTextCompare, 2},
      {1, "abc", "abcd", rtBinaryCompare, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(InStr(c.start, c.text, c.find, c.compare), c.expected) << c.text << " / " << c.find << " @" << c.start;
  EXPECT_EQ(InStr("hello", "l"), 3);
}

// The start is the last position a match may end at, and -1 means the end. In abcabc with start 5,
// the match at 4 would end at 6, so the one at 1 is returned; with start 6 it is 4.
TEST(Strings, InStrRevFindsTheLastMatchEndingAtStart) {
  EXPECT_EQ(InStrRev("a/b/c", "/"), 4);
  EXPECT_EQ(InStrRev("abcabc", "abc", 5), 1);
  EXPECT_EQ(InStrRev("abcabc", "abc", 6), 4);
  EXPECT_EQ(InStrRev("abc", "", 2), 2);
  EXPECT_EQ(InStrRev("abc", "x", 7), 0);
  EXPECT_EQ(InStrRev("ABC", "b", -1, rtTextCompare), 2);
  EXPECT_EQ(InStrRev("", "a"), 0);
}

TEST(Strings, TrimRemovesSpacesOnly) {
  EXPECT_EQ(Trim("  a b  "), "a b");
  EXPECT_EQ(LTrim("  a "), "a ");
  EXPECT_EQ(RTrim(" a  "), " a");
  // Only the space character counts, so tabs at either end stay.
  EXPECT_EQ(Trim("\ta\t"), "\ta\t");
  EXPECT_EQ(Trim("   "), "");
}

// Bytes 0x80 and up are left alone, so non-ASCII letters keep their case and stray bytes pass
// through unchanged.
TEST(Strings, CaseMappingTouchesAsciiLettersOnly) {
  EXPECT_EQ(UCase("Größe <head>"), "GRößE <HEAD>");
  EXPECT_EQ(LCase("ÄBC"), "Äbc");
  EXPECT_EQ(LCase(std::string("A\xff\xfe"
                              "B")),
            std::string("a\xff\xfe"
                        "b"));
}

TEST(Strings, StrConvCases) {
  struct Case {
    std::string text;
    int conversion;
    std::string expected;
  };
  // Proper case raises the first letter after a space, tab, CR or LF and lowers the rest. An
  // apostrophe or hyphen does not start a word, so o'NEIL becomes O'neil. The two Unicode
  // conversions return these bytes unchanged.
  const Case cases[] = {
      {"hello world", rtUpperCase, "HELLO WORLD"},
      {"HeLLo", rtLowerCase, "hello"},
      {"hELLO wORLD", rtProperCase, "Hello World"},
      {"o'NEIL mc-donald", rtProperCase, "O'neil Mc-donald"},
      {"one\ttwo\r\nthree", rtProperCase, "One\tTwo\r\nThree"},
      {"bytes \xff", rtFromUnicode, "bytes \xff"},
      {"bytes \xff", rtUnicode, "bytes \xff"},
  };
  for (const Case& c : cases) EXPECT_EQ(StrConv(c.text, c.conversion), c.expected) << c.text;
}

// The result begins at start, not at 1. From 3, abcabc is cabc before replacing, which gives caxc.
// A count of 2 on aaaa gives bbaa. A count of 0 or an empty search returns the text, and start 4
// past a 3-byte text gives empty.
TEST(Strings, ReplaceStartsTheResultAtStart) {
  EXPECT_EQ(Replace("a.b.c", ".", "/"), "a/b/c");
  EXPECT_EQ(Replace("abcabc", "b", "x", 3), "caxc");
  EXPECT_EQ(Replace("aaaa", "a", "b", 1, 2), "bbaa");
  EXPECT_EQ(Replace("AbA", "a", "-", 1, -1, rtTextCompare), "-b-");
  EXPECT_EQ(Replace("abc", "", "x"), "abc");
  EXPECT_EQ(Replace("abc", "b", "x", 4), "");
  EXPECT_EQ(Replace("abc", "b", "x", 1, 0), "abc");
}

// String repeats the first byte of a text, or the low byte of a code, so 256+66 gives the same as
// 66. Chr(0) is a one-byte string, and Asc gives the first byte even when it starts a longer
// letter.
TEST(Strings, CharactersAndRepeats) {
  EXPECT_EQ(Space(3), "   ");
  EXPECT_EQ(String(3, "xyz"), "xxx");
  EXPECT_EQ(String(2, 65), "AA");
  EXPECT_EQ(String(2, 256 + 66), "BB");
  EXPECT_EQ(Chr(13) + Chr(10), "\r\n");
  EXPECT_EQ(Chr(0).size(), 1u);
  EXPECT_EQ(Asc("A"), 65);
  EXPECT_EQ(Asc("\xc3\xb6"), 0xc3);
}

// Empty text and limit 0 give no items, and an empty delimiter gives the whole text as one item.
// Limit 2 keeps the rest in the last item, and text compare matches the delimiter in either case.
TEST(Strings, SplitAndJoin) {
  EXPECT_EQ(Split("a,b,,c", ","), (std::vector<std::string>{"a", "b", "", "c"}));
  EXPECT_EQ(Split("a b c"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(Split("a,b,c", ",", 2), (std::vector<std::string>{"a", "b,c"}));
  EXPECT_TRUE(Split("", ",").empty());
  EXPECT_TRUE(Split("a,b", ",", 0).empty());
  EXPECT_EQ(Split("abc", ""), (std::vector<std::string>{"abc"}));
  EXPECT_EQ(Split("aXbxc", "x", -1, rtTextCompare), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(Join({"a", "b", "c"}, ", "), "a, b, c");
  EXPECT_EQ(Join({}), "");
}

// Results are -1, 0 or 1. Binary compare puts uppercase before lowercase and a prefix before the
// longer text.
TEST(Strings, StrCompOrdersBytes) {
  EXPECT_EQ(StrComp("a", "b"), -1);
  EXPECT_EQ(StrComp("b", "a"), 1);
  EXPECT_EQ(StrComp("ABC", "abc"), -1);
  EXPECT_EQ(StrComp("ABC", "abc", rtTextCompare), 0);
  EXPECT_EQ(StrComp("ab", "abc"), -1);
}

}  // namespace
