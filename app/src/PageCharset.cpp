/*
 * Finds a page's encoding and converts its text between that encoding and UTF-8. EncodingOf walks
 * the META tags, takes each charset label through DeclaredCharsetAt and EncodingNamed, and falls
 * back on DetectedEncoding when no label is usable. The ASCII and UTF-8 checks classify bytes for
 * undeclared pages. Utf8At is the one UTF-8 decoder behind validation, decoding and encoding.
 * DecodeText and EncodeText drive a Converter, an iconv descriptor, and after each byte or
 * character it cannot convert they step past it by hand and reset the shift state.
 */
#include "PageCharset.h"

#include "PageMarkup.h"
#include "PageTags.h"

#include "platform/ascii.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr std::string_view kUtf8 = "UTF-8";
constexpr std::string_view kWindows1252 = "WINDOWS-1252";
constexpr std::string_view kLatin1 = "ISO-8859-1";
constexpr std::string_view kAscii = "US-ASCII";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
// A label longer than this is refused before it is lowercased or handed to iconv.
constexpr size_t kMaxLabel = 40;

// ASCII only, unaffected by the locale; encoding names go to iconv in this form.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// One conversion of the C library, closed however the caller ends.
class Converter {
 public:
  // iconv_open takes the target first; a failed open leaves (iconv_t)-1, so every user checks ok()
  // before Convert or Reset.
  Converter(std::string_view to, std::string_view from)
      : m_cd(::iconv_open(std::string(to).c_str(), std::string(from).c_str())) {}
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  ~Converter() {
    if (ok()) ::iconv_close(m_cd);
  }
  bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

  // Converts as much of `in` as it can, appending to `out`; returns the bytes taken. Stops at
  // the first byte sequence it cannot convert (errno EILSEQ or EINVAL).
  size_t Convert(std::string_view in, std::string& out) {
    // iconv takes its input as char** although it only reads through it.
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    char buffer[1024];
    for (;;) {
      char* dst = buffer;
      size_t room = sizeof buffer;
      // An empty `in` makes the one call pass null input, which only writes the reset sequence and
      // ends the loop.
      const size_t r = ::iconv(m_cd, left ? &src : nullptr, left ? &left : nullptr, &dst, &room);
      // Appended after every call, failed ones included, because iconv has already written what it
      // converted before it stopped.
      out.append(buffer, static_cast<size_t>(dst - buffer));
      if (r != static_cast<size_t>(-1)) {
        if (left == 0) break;
        continue;
      }
      // E2BIG only means the buffer filled; its bytes are already in `out`, so convert on into a
      // fresh buffer.
      if (errno == E2BIG) continue;
      break;
    }
    // Callers skip exactly this many bytes: a 10-byte input stopped at its seventh byte gives 6,
    // with the bad byte first in what is left.
    return in.size() - left;
  }
  // Back to the initial shift state, writing what that takes.
  void Reset(std::string& out) {
    char buffer[64];
    char* dst = buffer;
    size_t room = sizeof buffer;
    ::iconv(m_cd, nullptr, nullptr, &dst, &room);
    out.append(buffer, static_cast<size_t>(dst - buffer));
  }

 private:
  iconv_t m_cd;
};

// The length of the UTF-8 sequence at `i` and its code point; 0 when none is there (a stray
// byte, an overlong form, a surrogate or a number past U+10FFFF).
size_t Utf8At(std::string_view s, size_t i, char32_t& cp) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned c = b(i);
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  size_t n;
  char32_t min;
  // The lead byte gives the length (110xxxxx two, 1110xxxx three, 11110xxx four), and `min` is the
  // smallest code point that needs it, so the overlong C0 80 decodes to 0 < 0x80 and is refused.
  if ((c & 0xE0) == 0xC0) n = 2, cp = c & 0x1F, min = 0x80;
  else if ((c & 0xF0) == 0xE0) n = 3, cp = c & 0x0F, min = 0x800;
  else if ((c & 0xF8) == 0xF0) n = 4, cp = c & 0x07, min = 0x10000;
  else return 0;
  // A sequence cut off by the end of `s` is none; `i` must be below s.size().
  if (s.size() - i < n) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    // E2 80 93: cp starts at 2, becomes 0x80, then 0x2013.
    cp = cp << 6 | (b(i + k) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// True when the encoding writes the characters the scan and the block look for as ASCII does:
// only such an encoding can be read by a scan of bytes.
bool KeepsAscii(std::string_view name) {
  // Only the probe's characters are compared: UTF-16, for one, doubles every byte and fails.
  constexpr std::string_view probe = "<>\"'=&#;/ azAZ09-";
  Converter to(name, kUtf8);
  Converter from(kUtf8, name);
  if (!to.ok() || !from.ok()) return false;
  std::string out;
  // The comma runs Reset before the comparison, so an encoding that ends its output with a shift
  // sequence fails too.
  return to.Convert(probe, out) == probe.size() && (to.Reset(out), out == probe);
}

// The label after "charset=" in a content-type value.
std::optional<std::string_view> CharsetInContent(std::string_view content) {
  // Seven is the length of "charset"; a "charset" not followed by '=' is passed over and a later
  // one is tried.
  for (size_t i = 0; i + 7 <= content.size(); ++i) {
    if (!MatchesAt(content, i, "charset")) continue;
    size_t j = i + 7;
    while (j < content.size() && IsTagBlank(content[j])) ++j;
    if (j >= content.size() || content[j] != '=') continue;
    ++j;
    while (j < content.size() && IsTagBlank(content[j])) ++j;
    if (j < content.size() && (content[j] == '"' || content[j] == '\'')) ++j;
    size_t end = j;
    // An opening quote is skipped and the label stops at a blank, ';' or quote: content
    // "text/html; charset = 'utf-8'" gives "utf-8", and "charset=;" gives an empty label, which
    // EncodingNamed refuses.
    while (end < content.size() && !IsTagBlank(content[end]) && content[end] != ';' && content[end] != '"' &&
           content[end] != '\'')
      ++end;
    return content.substr(j, end - j);
  }
  return std::nullopt;
}

}  // namespace

// 0x2013 becomes E2, 80 (0x2013 >> 6 & 0x3F), 93 (0x2013 & 0x3F).
void AppendUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::optional<PageEncoding> EncodingNamed(std::string_view label) {
  while (!label.empty() && IsTagBlank(label.front())) label.remove_prefix(1);
  while (!label.empty() && IsTagBlank(label.back())) label.remove_suffix(1);
  if (label.empty() || label.size() > kMaxLabel) return std::nullopt;
  std::string name;
  for (char c : label) {
    const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '_' || c == '.' || c == ':';
    if (!word) return std::nullopt;  // no option of the C library rides in on a label
    name += platform::ascii_lower(c);
  }
  PageEncoding encoding;
  encoding.bDeclared = true;
  // Every UTF-16 and UCS-2 label returns the UTF-8 default for reading and writing alike.
  static constexpr std::string_view kUtf8Labels[] = {"utf-8",    "utf8",  "unicode-1-1-utf-8", "utf-16", "utf-16le",
                                                     "utf-16be", "utf16", "unicode",           "ucs-2"};
  static constexpr std::string_view kLatin1Labels[] = {"iso-8859-1",  "iso8859-1",       "iso_8859-1", "latin1",
                                                       "l1",          "cp819",           "ibm819",     "iso-ir-100",
                                                       "csisolatin1", "iso_8859-1:1987", "iso88591"};
  static constexpr std::string_view kAsciiLabels[] = {"us-ascii", "ascii", "ansi_x3.4-1968", "us"};
  static constexpr std::string_view k1252Labels[] = {"windows-1252", "cp1252", "x-cp1252"};
  for (std::string_view l : kUtf8Labels)
    if (name == l) return encoding;
  // Set before the Latin-family checks, so each of them reads windows-1252 and writes its own
  // encoding; later names overwrite sRead.
  encoding.sRead = kWindows1252;
  for (std::string_view l : kLatin1Labels)
    if (name == l) return encoding.sWrite = kLatin1, encoding;
  for (std::string_view l : kAsciiLabels)
    if (name == l) return encoding.sWrite = kAscii, encoding;
  for (std::string_view l : k1252Labels)
    if (name == l) return encoding.sWrite = kWindows1252, encoding;
  // Refused outright, before any probe is run.
  if (name == "utf-7" || name == "utf7") return std::nullopt;
  std::string upper;
  for (char c : name) upper += Upper(c);
  // Any other name counts only when iconv opens it both ways and it writes the probe as ASCII
  // does; "koi8-r" is kept as "KOI8-R" for both reading and writing.
  if (!KeepsAscii(upper)) return std::nullopt;
  encoding.sRead = encoding.sWrite = upper;
  return encoding;
}

std::optional<std::string_view> DeclaredCharsetAt(std::string_view page, size_t lt) {
  // "<meta" must be followed by a tag blank, so "<metadata" and "<meta>" are no declaration.
  if (!MatchesAt(page, lt, "<meta") || lt + 5 >= page.size() || !IsTagBlank(page[lt + 5])) return std::nullopt;
  size_t end = TagEnd(page, lt);
  // An unclosed tag's attributes run to the next '<' or the end of the page.
  if (end == kNoTag) {
    end = page.find('<', lt + 1);
    if (end == std::string_view::npos) end = page.size();
  }
  const std::string_view attributes = page.substr(lt + 5, end - (lt + 5));
  // A charset attribute wins over an http-equiv content-type; the view returned points into
  // `page`.
  if (const auto charset = AttributeValue(attributes, "charset")) return charset;
  const auto httpEquiv = AttributeValue(attributes, "http-equiv");
  const auto content = AttributeValue(attributes, "content");
  if (httpEquiv && platform::equal_ignoring_ascii_case(*httpEquiv, "content-type") && content)
    return CharsetInContent(*content);
  return std::nullopt;
}

MetaName MetaNameOf(std::string_view page, size_t lt) {
  const MetaName name = MetaNameAt(page, lt);
  return name != MetaName::None && DeclaredCharsetAt(page, lt) ? MetaName::None : name;
}

PageEncoding DetectedEncoding(std::string_view page) {
  PageEncoding encoding;
  // Pure ASCII is valid UTF-8 too and keeps the UTF-8 default.
  if (!IsValidUtf8(page)) encoding.sRead = encoding.sWrite = kWindows1252;
  return encoding;
}

ByteKind KindOfBytes(std::string_view bytes) {
  // Checked first, since every ASCII run is also valid UTF-8.
  if (IsAscii(bytes)) return ByteKind::Ascii;
  return IsValidUtf8(bytes) ? ByteKind::Utf8 : ByteKind::Other;
}

ByteKind KindOfBytes(std::span<const std::string_view> pieces) {
  bool ascii = true;
  for (std::string_view piece : pieces) ascii = ascii && IsAscii(piece);
  if (ascii) return ByteKind::Ascii;
  return IsValidUtf8(pieces) ? ByteKind::Utf8 : ByteKind::Other;
}

// Rests on the enum's order Ascii < Utf8 < Other: Ascii with Utf8 gives Utf8, and any Other gives
// Other.
ByteKind KindOfBoth(ByteKind a, ByteKind b) { return std::max(a, b); }

PageEncoding UndeclaredPageEncoding(ByteKind kind) {
  PageEncoding encoding;
  // Utf8 keeps both defaults; Ascii still reads as UTF-8 but writes US-ASCII, so other characters
  // become references.
  if (kind == ByteKind::Other) encoding.sRead = encoding.sWrite = kWindows1252;
  if (kind == ByteKind::Ascii) encoding.sWrite = kAscii;
  return encoding;
}

bool IsLatin1Compatible(const PageEncoding& encoding) {
  return encoding.sWrite == kLatin1 || encoding.sWrite == kWindows1252 || encoding.sWrite == kAscii;
}

bool Latin1DeclarationGarbles(std::string_view page, PageEncoding* encoding) {
  // An ASCII page returns false without writing `*encoding`.
  if (IsAscii(page)) return false;
  const PageEncoding own = EncodingOf(page);
  if (encoding) *encoding = own;
  return !IsLatin1Compatible(own);
}

PageEncoding EncodingOf(std::string_view page) {
  MetaTagWalker tags(page);
  // The first label that EncodingNamed accepts wins; unusable ones are passed over for a later
  // declaration.
  for (size_t lt = tags.Next(); lt != kNoTag; lt = tags.Next())
    if (const auto label = DeclaredCharsetAt(page, lt))
      if (auto encoding = EncodingNamed(*label)) return *encoding;
  return DetectedEncoding(page);
}

bool IsAscii(std::string_view bytes) {
  size_t i = 0;
  // Eight bytes at a time, for whole pages.
  for (; bytes.size() - i >= 8; i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    // A byte at 0x80 or above sets its top bit in the word; memcpy avoids an unaligned read.
    if ((word & 0x8080808080808080ULL) != 0) return false;
  }
  for (; i < bytes.size(); ++i)
    if (static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
  return true;
}

bool IsValidUtf8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    // Runs of ASCII go eight bytes at a time.
    if (bytes.size() - i >= 8) {
      uint64_t word;
      std::memcpy(&word, bytes.data() + i, 8);
      if ((word & 0x8080808080808080ULL) == 0) {
        i += 8;
        continue;
      }
    }
    char32_t cp;
    const size_t n = Utf8At(bytes, i, cp);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

bool IsValidUtf8(std::span<const std::string_view> pieces) {
  const auto length = [](char lead) -> size_t {
    const auto c = static_cast<unsigned char>(lead);
    // Returns 1 for ASCII and for stray continuation bytes, whose validity IsValidUtf8 then
    // decides.
    return (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
  };
  // A sequence may stand across pieces: its first bytes wait for the rest in the next one.
  std::string carry;
  for (std::string_view piece : pieces) {
    if (!carry.empty()) {
      const size_t need = length(carry[0]);
      while (carry.size() < need && !piece.empty()) {
        carry += piece.front();
        piece.remove_prefix(1);
      }
      // A piece too short to finish the sequence is used up whole, and the carry waits for the
      // next one.
      if (carry.size() < need) continue;
      char32_t cp;
      if (Utf8At(carry, 0, cp) != need) return false;
      carry.clear();
    }
    size_t cut = piece.size();
    // Looks back up to three bytes for the last byte that is no continuation: a piece ending E2 80
    // finds E2 two back, needing three, so those two bytes are carried.
    for (size_t back = 1; back <= 3 && back <= piece.size(); ++back) {
      const char c = piece[piece.size() - back];
      if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) continue;
      if (length(c) > back) cut = piece.size() - back;
      break;
    }
    if (!IsValidUtf8(piece.substr(0, cut))) return false;
    carry = std::string(piece.substr(cut));
  }
  // Pieces that end in the middle of a sequence are not valid.
  return carry.empty();
}

std::string DecodeText(std::string_view bytes, const PageEncoding& encoding) {
  std::string text;
  text.reserve(bytes.size());
  // Each invalid byte becomes its own U+FFFD, and the valid sequences around it are copied
  // unchanged.
  if (encoding.sRead == kUtf8 || IsAscii(bytes)) {
    for (size_t i = 0; i < bytes.size();) {
      char32_t cp;
      const size_t n = Utf8At(bytes, i, cp);
      if (n == 0) {
        text += kReplacement;
        ++i;
      } else {
        text.append(bytes.substr(i, n));
        i += n;
      }
    }
    return text;
  }
  Converter converter(kUtf8, encoding.sRead);
  // An encoding iconv cannot open is read as UTF-8, the default; that call does not come back here
  // again.
  if (!converter.ok()) return DecodeText(bytes, PageEncoding{});
  const bool windows1252 = encoding.sRead == kWindows1252;
  while (!bytes.empty()) {
    bytes.remove_prefix(converter.Convert(bytes, text));
    if (bytes.empty()) break;
    // A byte the encoding has no character for.
    if (windows1252) AppendUtf8(static_cast<unsigned char>(bytes.front()), text);
    else text += kReplacement;
    bytes.remove_prefix(1);
    // Resets so that the conversion after the skipped byte starts from the initial shift state.
    converter.Reset(text);
  }
  return text;
}

std::string EncodeText(std::string_view text, const PageEncoding& encoding) {
  // Text that is all ASCII is returned unchanged, with no conversion.
  if (IsAscii(text)) return std::string(text);
  // The runtime's text is UTF-8; a byte that is not (it never comes from a field) becomes
  // U+FFFD, so that the page stays in its encoding.
  std::string valid;
  if (!IsValidUtf8(text)) {
    valid = DecodeText(text, PageEncoding{});
    text = valid;
  }
  if (encoding.IsUtf8()) return std::string(text);
  // A C1 control (U+0080 to U+009F) has no place in such a page: browsers read its byte and its
  // reference alike as a windows-1252 letter. It becomes U+FFFD rather than that letter.
  std::string controlsless;
  // In UTF-8 the C1 controls are C2 80 to C2 9F, so only a C2 byte can start one.
  if (text.find('\xC2') != std::string_view::npos) {
    for (size_t i = 0; i < text.size(); ++i) {
      const bool control = text[i] == '\xC2' && i + 1 < text.size() &&
                           static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                           static_cast<unsigned char>(text[i + 1]) <= 0x9F;
      if (!control) {
        controlsless += text[i];
        continue;
      }
      controlsless += kReplacement;
      ++i;
    }
    text = controlsless;
  }
  Converter converter(encoding.sWrite, kUtf8);
  // When iconv cannot open the encoding, the text is written as UTF-8.
  if (!converter.ok()) return std::string(text);
  std::string bytes;
  bytes.reserve(text.size());
  while (!text.empty()) {
    text.remove_prefix(converter.Convert(text, bytes));
    if (text.empty()) break;
    // Back to the initial shift state before the reference's ASCII bytes are written.
    converter.Reset(bytes);
    char32_t cp;
    const size_t n = std::max<size_t>(Utf8At(text, 0, cp), 1);
    // An en dash in an ISO-8859-1 page becomes "&#8211;".
    bytes += "&#" + std::to_string(static_cast<uint32_t>(cp)) + ";";
    text.remove_prefix(n);
  }
  // Ends the output in the initial shift state.
  converter.Reset(bytes);
  return bytes;
}
