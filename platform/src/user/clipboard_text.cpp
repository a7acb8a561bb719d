// Text conversions of the clipboard.
#include "user/clipboard_text.h"

namespace platform::user {
namespace {

// Only bytes 0x80..0xFF are ever escaped, because every byte below 0x80 decodes as itself, so
// escapes stay within U+DC80..U+DCFF; a lone byte 0xE9 becomes U+DCE9.
constexpr char16_t kEscapeBase = 0xDC00;  // + the byte: an invalid byte kept in UTF-16
constexpr unsigned kReplacement = 0xFFFD;

// The range of the code point picks one to four bytes; U+00E9 is under 0x800, so it becomes 0xC3
// 0xA9.
void append_utf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// The code point of a valid UTF-8 sequence at text[i] and its length, or length 0.
unsigned decode(std::string_view text, size_t i, size_t& length) {
  unsigned char c = static_cast<unsigned char>(text[i]);
  length = 0;
  if (c < 0x80) {
    length = 1;
    return c;
  }
  size_t n;
  unsigned cp, min;
  // Lead bytes 0xC0, 0xC1 and anything above 0xF4 are refused here. The min check below rejects
  // overlong forms: 0xE0 0x80 0x80 decodes to 0, which is under 0x800. The last check rejects
  // surrogates and values past U+10FFFF.
  if (c >= 0xC2 && c <= 0xDF) n = 2, cp = c & 0x1F, min = 0x80;
  else if (c >= 0xE0 && c <= 0xEF) n = 3, cp = c & 0x0F, min = 0x800;
  else if (c >= 0xF0 && c <= 0xF4) n = 4, cp = c & 0x07, min = 0x10000;
  else return 0;
  if (i + n > text.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    unsigned char d = static_cast<unsigned char>(text[i + k]);
    if ((d & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (d & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  length = n;
  return cp;
}

}  // namespace

// A sequence that fails to decode uses up only its first byte, so decoding resumes at the next
// byte. Code points from U+10000 up are split into a pair, so U+1F600 gives 0xD83D 0xDE00.
std::u16string utf16_of_text(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t n;
    unsigned cp = decode(text, i, n);
    if (n == 0) {
      out += char16_t(kEscapeBase + static_cast<unsigned char>(text[i]));
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += char16_t(0xD800 + (cp >> 10));
      out += char16_t(0xDC00 + (cp & 0x3FF));
    } else {
      out += char16_t(cp);
    }
    i += n;
  }
  return out;
}

std::string text_of_utf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned u = text[i];
    // A valid pair is combined before the escape test, so an escape-range unit that follows a high
    // surrogate is read as its low half. Any other lone surrogate becomes U+FFFD.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (u >= 0xDC80 && u <= 0xDCFF) {
      out += char(u - kEscapeBase);  // a byte that was not UTF-8 comes back as it was
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      append_utf8(out, kReplacement);
    } else {
      append_utf8(out, u);
    }
  }
  return out;
}

}  // namespace platform::user
