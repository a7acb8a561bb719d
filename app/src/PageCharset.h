// The character encoding of a page and the conversions of its values to and from the runtime's
// text (UTF-8). A page's encoding is the one its first charset declaration names (a
// <meta charset=...> or a content-type META tag's "charset=", anywhere in the page); without
// one that the C library can convert, UTF-8 when the bytes are valid UTF-8, else windows-1252.
//
// Reading follows the browsers: a page declared ISO-8859-1 (or US-ASCII, or latin1) is read as
// windows-1252, whose letters it shows, and a UTF-16 declaration in a page of single bytes
// means UTF-8. Writing uses the declared encoding itself, so that an en dash typed into an
// ISO-8859-1 page becomes "&#8211;", never a byte that the page's declaration gives no letter.
#pragma once

#include "PageTags.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

struct PageEncoding {
  std::string sRead = "UTF-8";   // the text is read in this encoding
  std::string sWrite = "UTF-8";  // typed values are written in this one
  bool bDeclared = false;        // named by the page itself

  bool IsUtf8() const { return sWrite == "UTF-8"; }
  bool operator==(const PageEncoding&) const = default;
};

// The encoding a label names, nullopt when the C library knows no such encoding.
std::optional<PageEncoding> EncodingNamed(std::string_view label);

// The label of the charset declaration in the tag at `lt` ("<meta ..." with "charset=" in it),
// nullopt when the tag is none.
std::optional<std::string_view> DeclaredCharsetAt(std::string_view page, size_t lt);

// The name of the META tag at `lt` as the reader reads it and the block replaces it (see
// MetaNameAt): none for a tag that declares a charset, which is a declaration whatever name it
// has besides, so that taking its value away never takes the page's encoding with it.
MetaName MetaNameOf(std::string_view page, size_t lt);

// The page's encoding, as described above.
PageEncoding EncodingOf(std::string_view page);
// The encoding of a page without a usable declaration.
PageEncoding DetectedEncoding(std::string_view page);

// What bytes hold, for a page without a declaration: only ASCII, UTF-8, or bytes that are not.
enum class ByteKind { Ascii, Utf8, Other };
ByteKind KindOfBytes(std::string_view bytes);
// The same for text in pieces, read one after the other.
ByteKind KindOfBytes(std::span<const std::string_view> pieces);
// The kind of two runs of bytes side by side (with ASCII between them).
ByteKind KindOfBoth(ByteKind a, ByteKind b);
// How a save writes a page without a declaration, by the kind of the bytes it will hold: in
// windows-1252 when they are not UTF-8 (a browser reads them so), in ASCII when they are all
// ASCII (every other character a numeric character reference, which reads right whatever a
// browser takes the page for), else in UTF-8.
PageEncoding UndeclaredPageEncoding(ByteKind kind);

// True for the encodings whose text an ISO-8859-1 declaration keeps: ISO-8859-1, windows-1252
// (browsers read the one as the other) and US-ASCII.
bool IsLatin1Compatible(const PageEncoding& encoding);

// True when declaring ISO-8859-1 would garble the page: it holds bytes that are not ASCII, in an
// encoding whose letters ISO-8859-1 does not keep (the one it declares, or UTF-8 that its bytes
// are; a page declared UTF-8 whose bytes are partly not is asked about too, as its UTF-8 letters
// would change). The encoding is then the one `encoding` receives.
bool Latin1DeclarationGarbles(std::string_view page, PageEncoding* encoding = nullptr);

// Appends the code point as UTF-8.
void AppendUtf8(char32_t cp, std::string& out);

bool IsValidUtf8(std::string_view bytes);
// The same for text in pieces, read one after the other.
bool IsValidUtf8(std::span<const std::string_view> pieces);
bool IsAscii(std::string_view bytes);

// The bytes as text: read in `encoding`. A byte the encoding gives no character becomes U+FFFD
// (in windows-1252, as browsers do, the character of the same number).
std::string DecodeText(std::string_view bytes, const PageEncoding& encoding);

// The text as bytes of `encoding`. A character the encoding cannot hold is written as a numeric
// character reference ("&#8211;"). A byte of the text that is not UTF-8 (a field never holds
// one), and in an encoding other than UTF-8 a C1 control (which browsers read as a windows-1252
// letter whether written as its byte or as its reference), is written as U+FFFD, so that the
// page stays in its encoding and reads back as no other letter.
std::string EncodeText(std::string_view text, const PageEncoding& encoding);
