// The few tag shapes that the META reader and the page rewrite both look for in a page's
// text. Positions are byte offsets from 0; `lt` is the offset of a "<".
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

inline constexpr size_t kNoTag = std::string_view::npos;

// True when the bytes at `pos` equal `pattern` with ASCII letters compared without case; a
// shorter remainder never matches.
bool MatchesAt(std::string_view text, size_t pos, std::string_view pattern);

// A blank between a tag's name and its attributes: space, tab, line end or form feed.
bool IsTagBlank(char c);

// True when a "<" followed by `c` starts markup (a tag, an end tag, a comment or declaration,
// server code); before anything else a "<" is text.
bool StartsMarkup(char c);

// The offset of the ">" that ends the tag opened at `lt`: the first ">" outside double- or
// single-quoted attribute values, so that a value may hold a ">". A tag never runs past the next
// "<": a quote still open there (or at the end of the text) is a broken one, and the tag ends at
// its first ">". Only server code inside a quoted value ("<?php echo $d; ?>", "<% =d %>") that
// ends on the same line is passed over as a part of the value. kNoTag when no ">" comes before
// the next "<": an unfinished tag. The scan never passes the next "<" of markup, so scanning
// every tag of a page is linear in its size.
size_t TagEnd(std::string_view text, size_t lt);
// The same, only for a finished tag: the ">" outside quoted values before the next "<"; kNoTag
// for a tag whose quote is still open at the next "<" (broken) or that no ">" ends before it
// (unfinished). A browser reads such a tag on past that "<".
size_t FinishedTagEnd(std::string_view text, size_t lt);

// A HEAD start tag at `lt`: "<head" in any case followed by ">" or by a blank and the rest of
// the tag, finished (see FinishedTagEnd: a browser would read a block after a tag whose quote
// is still open as a part of it). "<header" and "<heading" are no HEAD start tags. The offset
// of its ">", or kNoTag.
size_t HeadStartTagEnd(std::string_view text, size_t lt);
// A HEAD end tag at `lt`: "</head" in any case, blanks, ">". The offset of its ">", or kNoTag.
size_t HeadEndTagEnd(std::string_view text, size_t lt);

// True when a start tag named `name` (in any case) opens at `lt`: "<" and the name followed by a
// blank, "/" or ">".
bool IsStartTag(std::string_view text, size_t lt, std::string_view name);

// The META tags that the reader reads and the block replaces, by the way the reader recognises
// them: "<meta name=" and the name in double quotes, in any case, with one blank between.
enum class MetaName { None, Description, Keywords, Author, Robots, Distribution, Orvex, Formatter };
MetaName MetaNameAt(std::string_view text, size_t lt);

// The content-type tag of the charset box: exactly
// <meta http-equiv="content-type" content="text/html; charset=iso-8859-1"> in any case, or its
// XHTML form ending in "/>" or " />" (the block writes that form in an XHTML page).
bool IsCharsetBoxTag(std::string_view text, size_t lt);
// A content-type tag of any charset, or a <meta charset=...>.
bool IsContentTypeTag(std::string_view text, size_t lt);
bool IsShortCharsetTag(std::string_view text, size_t lt);

// The value of the first attribute called `name` (in any case) in a tag's text after its name,
// nullopt when it has none; empty for an attribute without a value. Values are quoted with
// either quote, or stand up to a blank.
std::optional<std::string_view> AttributeValue(std::string_view attributes, std::string_view name);

// The length of the line end at `pos` (CR LF 2, lone CR or lone LF 1), 0 when none is there.
size_t LineEndAt(std::string_view text, size_t pos);
