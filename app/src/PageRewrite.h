// The writing half of the META engine: a page's text with its old META tags of the known names
// taken out of its first HEAD section and a new META block put right after its HEAD start tag.
// The section and its tags are those the reader reads (see PageMarkup.h): a tag inside a
// comment, a script, a style sheet or any other text is no tag, and the page before the HEAD
// start tag and after the section stays as it is.
//
// In the section:
//   - the HEAD start tag is written with the tag name in capitals and followed by the block;
//   - the first META tag of each of the names description, keywords, author and robots (the
//     one the reader read) is dropped: the block's line of that name takes its place. A later
//     tag of the name stays where it stands, unless the block writes no line of the name (its
//     field was emptied or left at a default): then every tag of the name goes, so that the
//     page says what the window showed;
//   - every META tag named distribution, orvex or formatter goes, and the content-type tags
//     described below;
//   - the HEAD end tag is written with the tag name in capitals.
// A dropped tag takes the line end before it (the blanks and tabs between them stay), so that a
// tag that stood on a line of its own leaves no empty line. Every other byte is copied as it is:
// line ends, bytes that are not UTF-8, other tags. A tag ends at its first ">" outside quoted
// values (see TagEnd). An unfinished tag of these names (no ">" before the next "<") is dropped
// up to the next tag, the blanks before it kept, so that what follows it can never join it into
// a new tag.
//
// When the block writes the charset line, it replaces the section's charset declarations
// (content-type tags of any charset, and <meta charset=...>): the page declares one charset,
// the one the user asked for. Without it, only the tag that the reader recognises (the one the
// charset box showed) is dropped; a declaration of any other charset stays.
//
// The block's lines end the way the page's lines do: with the first line end after the HEAD
// start tag (or the first of the page; CR LF in a page of one line). It takes the form of the
// page (see BlockFormOf): its typed values are written in the encoding that the saved page
// is read in, and an XHTML page gets XML tags and keeps the spelling of its head tags. The
// page's own values that the user left as they were are written back as their bytes.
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
  BlockForm form;                      // the one the block is written in

  size_t Size() const;
  std::string Joined() const;
};
RewrittenPage RewritePagePieces(std::string_view page, const MetaBlockValues& values);
// The same, or none for a page without a HEAD section.
std::optional<RewrittenPage> RewritePageUnderHead(std::string_view page, const MetaBlockValues& values);

// The rewritten page in one string. A page without a HEAD section raises kErrPageNoHeadSection
// and nothing is written: its tags would go without the block.
std::string RewritePage(std::string_view page, const MetaBlockValues& values);

// What a save of the page finds in it for the block's form, with the charset box as given: the
// first charset declaration left in the saved page (the block's own ISO-8859-1 when it writes
// one and no declaration comes before the HEAD section), what the page's bytes outside the tags
// the block replaces hold, and whether it is XHTML. A page that has no file yet is made by the
// page component as ASCII HTML without a declaration: its form is that of an empty page.
struct PageForm {
  std::optional<PageEncoding> declared;
  ByteKind bytes = ByteKind::Ascii;
  bool bXhtml = false;
};
PageForm SavedPageForm(std::string_view page, bool bCharset);

// The form the block is written in: the declared encoding, else the one the saved page's bytes
// call for (UndeclaredPageEncoding), the page's own values that the block writes back included.
BlockForm BlockFormOf(const PageForm& page, const MetaBlockValues& values);

// The backup file of a page: the path with everything from the first "." of its file name (the
// part after the last "/") replaced by ".bak"; ".bak" appended to a file name without a ".".
// Blanks around the path are trimmed first.
std::string BackupPath(std::string_view path);
