// The runtime's string functions, with the classic semantics on UTF-8 text: lengths and
// positions count bytes and start at 1, as everywhere in the system.
//
//   runtime::Mid("mnuEdit(3)", 9, 1)                        -> "3"
//   runtime::InStr(1, "a.b.c", ".")                          -> 2
//   runtime::InStr(1, "HEAD", "head", runtime::rtTextCompare) -> 1
//
// Case mapping (LCase, UCase, StrConv, rtTextCompare) changes and compares the ASCII letters
// only; every other byte, the parts of multi-byte characters included, stays as it is.
//
// Invalid arguments raise kErrInvalidProcedureCall, "Invalid procedure call or argument"; below,
// "invalid" stands for it.
#pragma once

#include <wintypes.h>

#include <string>
#include <string_view>
#include <vector>

namespace runtime {

enum VbCompareMethod : int {
  rtBinaryCompare = 0,
  rtTextCompare = 1,
};

enum VbStrConv : int {
  rtUpperCase = 1,
  rtLowerCase = 2,
  rtProperCase = 3,
  // The ANSI code page is UTF-8, so the conversions between "Unicode" and ANSI text leave the
  // bytes unchanged.
  rtUnicode = 64,
  rtFromUnicode = 128,
};

LONG Len(std::string_view text);

// length < 0 is invalid; a length beyond the text gives the whole text.
std::string Left(std::string_view text, LONG length);
std::string Right(std::string_view text, LONG length);
// start < 1 or length below -1 is invalid; a start beyond the text gives "". length -1 (or
// omitted) takes the rest.
std::string Mid(std::string_view text, LONG start, LONG length = -1);

// Blanks are the space character only, as in the classic runtime (tabs stay).
std::string LTrim(std::string_view text);
std::string RTrim(std::string_view text);
std::string Trim(std::string_view text);

std::string LCase(std::string_view text);
std::string UCase(std::string_view text);

// Position of `find` in `text` at or after `start`, 0 when it is not there. start < 1 is invalid;
// an empty text or a start beyond its length gives 0; an empty `find` gives start.
LONG InStr(LONG start, std::string_view text, std::string_view find, VbCompareMethod compare = rtBinaryCompare);
LONG InStr(std::string_view text, std::string_view find);
// The last position of `find` whose match ends at or before `start` (-1: the end of the text).
// start 0 or below -1 is invalid; an empty `find` gives start; a start beyond the text gives 0.
LONG InStrRev(std::string_view text, std::string_view find, LONG start = -1, VbCompareMethod compare = rtBinaryCompare);

// As classic: the result begins at `start` (the text before it is dropped); count -1 replaces
// every occurrence. start < 1 or count < -1 is invalid.
std::string Replace(std::string_view text, std::string_view find, std::string_view replacement, LONG start = 1,
                    LONG count = -1, VbCompareMethod compare = rtBinaryCompare);

// -1, 0 or 1.
int StrComp(std::string_view a, std::string_view b, VbCompareMethod compare = rtBinaryCompare);

// n < 0 is invalid.
std::string Space(LONG n);
// n copies of the first byte of `character` (empty is invalid), or of the byte code % 256.
std::string String(LONG n, std::string_view character);
std::string String(LONG n, LONG character_code);

// One byte 0..255; any other code is invalid.
std::string Chr(LONG code);
// The first byte, 0..255; an empty text is invalid.
LONG Asc(std::string_view text);

// rtUpperCase, rtLowerCase, rtProperCase (the first letter after a blank, tab, line break or
// zero byte in capitals, the others in small letters), rtUnicode, rtFromUnicode. Other
// conversions are invalid.
std::string StrConv(std::string_view text, int conversion);

// An empty text gives no element; an empty delimiter gives the whole text as one element.
// limit -1 splits everywhere, 0 gives no element, n gives at most n elements (the last holds the
// rest); below -1 is invalid.
std::vector<std::string> Split(std::string_view text, std::string_view delimiter = " ", LONG limit = -1,
                               VbCompareMethod compare = rtBinaryCompare);
std::string Join(const std::vector<std::string>& parts, std::string_view delimiter = " ");

}  // namespace runtime
