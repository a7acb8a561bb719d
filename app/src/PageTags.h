// The few tag shapes that the META reader and the page rewrite both look for in a page's
// text. Positions are byte offsets from 0; `lt` is the offset of a "<".
#pragma once

#include <cstddef>
#include <string_view>

inline constexpr size_t kNoTag = std::string_view::npos;

// True when the bytes at `pos` equal `pattern` with ASCII letters compared without case; a
// shorter remainder never matches.
bool MatchesAt(std::string_view text, size_t pos, std::string_view pattern);

// The offset of the ">" that ends the tag opened at `lt`: the first ">" outside double- or
// single-quoted attribute values, so that a value may hold a ">". A tag never runs past the next
// "<": a quote still open there (or at the end of the text) is a broken one, and the tag ends at
// its first ">". kNoTag when no ">" comes before the next "<": an unfinished tag. The scan never
// passes the next "<", so scanning every tag of a page is linear in its size.
size_t TagEnd(std::string_view text, size_t lt);

// A HEAD start tag at `lt`: "<head" in any case followed by ">" or by a blank (space, tab, line
// end, form feed) and the rest of the tag. "<header" and "<heading" are no HEAD start tags.
// The offset of its ">", or kNoTag.
size_t HeadStartTagEnd(std::string_view text, size_t lt);
// A HEAD end tag at `lt`: "</head" in any case, blanks, ">". The offset of its ">", or kNoTag.
size_t HeadEndTagEnd(std::string_view text, size_t lt);

// The next "<" at or after `from` that is followed by t, m or h in either case: the only tags
// that the reader and the HEAD test look at (title, meta, head). Fast on long pages: most "<"
// are passed over many bytes at a time. kNoTag when none.
size_t NextTitleMetaOrHead(std::string_view text, size_t from);

// True when the text holds a HEAD start tag anywhere.
bool HasHeadStartTag(std::string_view text);

// The length of the line end at `pos` (CR LF 2, lone CR or lone LF 1), 0 when none is there.
size_t LineEndAt(std::string_view text, size_t pos);
