// The writing half of the META engine: a page's text with its old META tags of the known names
// taken out and a new META block put right after its HEAD start tag.
//
// The copy runs up to the HEAD end tag; the text after it is copied unchanged. On the way:
//   - the first HEAD start tag ("<head>", or "<head" with attributes, in any case) is written
//     with the tag name in capitals and followed by the block; a later "<head" is copied as it
//     is (it may stand in a script's text);
//   - a META tag of one of these names is dropped, together with the line end before it (the
//     blanks and tabs between them stay), so that a tag that stood on a line of its own leaves
//     no empty line: description, keywords, distribution, orvex, author, formatter, robots
//     (the name exactly, in any case), and the content-type tags described below;
//   - the HEAD end tag is written with the tag name in capitals.
// Every other byte is copied as it is: line ends, bytes that are not UTF-8, other tags. A tag
// ends at its first ">" outside quoted values (see TagEnd). An unfinished tag of these names
// (no ">" before the next "<") is dropped up to the next tag, the blanks before it kept, so
// that what follows it can never join it into a new tag.
//
// When the block writes the charset line, it replaces the page's own charset declarations
// (content-type tags of any charset, and <meta charset=...>): the page declares one charset,
// the one the user asked for. Without it, only the tag that the reader recognises (the one the
// charset box showed) is dropped; a declaration of any other charset stays.
//
// The block's lines end the way the page's lines do: with the first line end after the HEAD
// start tag (or the first of the page; CR LF in a page of one line). Its typed values are
// written in the encoding that the saved page is read in: the one its first remaining charset
// declaration names (the block's own when it writes one first), else the one the page's bytes
// show (see PageCharset.h). The page's own values that the user left as they were are written
// back as their bytes.
#pragma once

#include "MetaBlock.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The rewritten page as the pieces that a save writes one after the other: ranges of `page`
// (which must outlive it) and the block.
struct RewrittenPage {
  std::vector<std::string_view> pieces;
  std::unique_ptr<std::string> block;  // a stable home for the block's text
  PageEncoding encoding;               // the one the block's typed values are written in

  size_t Size() const;
  std::string Joined() const;
};
RewrittenPage RewritePagePieces(std::string_view page, const MetaBlockValues& values);
// The same, or none for a page without a HEAD start tag before its HEAD end tag.
std::optional<RewrittenPage> RewritePageUnderHead(std::string_view page, const MetaBlockValues& values);

// The rewritten page in one string. A page without a HEAD start tag before its HEAD end tag raises
// kErrPageNoHeadSection and nothing is written: its tags would go without the block.
std::string RewritePage(std::string_view page, const MetaBlockValues& values);

// The backup file of a page: the path with everything from the first "." of its file name (the
// part after the last "/") replaced by ".bak"; ".bak" appended to a file name without a ".".
// Blanks around the path are trimmed first.
std::string BackupPath(std::string_view path);
