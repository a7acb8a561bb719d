// The META block: the lines that a save writes after the page's HEAD start tag and that the
// preview shows, built from one document's values. One function builds the lines for both, as
// the bytes of the saved page; the preview is those bytes read back as text.
//
//   MetaBlockPreviewText(values)          -> "<META name=\"distribution\" ...>\r\n<META name=\"FORMATTER\" ...>"
//   MetaBlockPageText(values, "\n")       -> "\n<META name=\"distribution\" ...>\n<META ...>"
#pragma once

#include "PageCharset.h"

#include <string>
#include <string_view>
#include <vector>

// A value as the page holds it: the text its field was filled with and its bytes between the
// quotes. While the field still shows that text, the block writes the bytes back as they were: a
// save nobody edited changes no byte of a value (unless the bytes could not stand in the block's
// tag and read back the same: such a value is written from its text).
struct PageValue {
  std::string sText;
  std::string sBytes;
  bool bPresent = false;  // the page has a tag of the name (its value may be empty)
};

// How the page's own markup is written, which the block follows: the encoding of the saved page
// and whether it is XHTML (lower-case names and "<meta ... />").
struct BlockForm {
  PageEncoding encoding;
  bool bXhtml = false;
};

struct MetaBlockValues {
  bool bCharset = false;  // chkCharset
  std::string sDescription;
  std::string sKeywords;
  std::string sAuthor;
  bool bNoIndex = false;
  bool bNoFollow = false;
  bool bNoImageIndex = false;
  bool bNoImageClick = false;
  std::string sVersion;  // the "Version" setting, for the formatter line
  // The values the page held when it was read. The robots text is the one of the boxes the
  // page's words checked; its bytes are the page's whole value, other words included.
  PageValue keptDescription;
  PageValue keptKeywords;
  PageValue keptAuthor;
  PageValue keptRobots;
};

// The line the block writes when the charset box is checked; the reader checks the box for a
// page that holds exactly this tag.
inline constexpr std::string_view kCharsetMetaLine =
    "<META http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">";

// The words of the checked robots boxes in the order noindex, nofollow, noimageindex,
// noimageclick, joined by ", ".
std::string RobotsValue(const MetaBlockValues& values);

// The robots value the block writes: the page's own value (its bytes) with the word of each box
// the user changed added or taken out, every other word as it stands; the words of the checked
// boxes for a page that had none.
std::string BlockRobotsValue(const MetaBlockValues& values);

// What the page's own bytes that the block writes back hold (ASCII when it writes none).
ByteKind KeptBytesKind(const MetaBlockValues& values);

// Which of the four valued lines the block writes.
struct BlockNames {
  bool bDescription = false;
  bool bKeywords = false;
  bool bAuthor = false;
  bool bRobots = false;
};
BlockNames WrittenNames(const MetaBlockValues& values);

// The block's lines in order, as bytes of the form: charset, description, keywords, author,
// robots (each only when it has a value that is not a default text, or the page's own value
// unchanged), distribution, formatter.
std::vector<std::string> MetaBlockLines(const MetaBlockValues& values, const BlockForm& form = {});

// The preview: the lines read back as text in the form's encoding, joined by CR LF, no line break
// before the first or after the last.
std::string MetaBlockPreviewText(const MetaBlockValues& values, const BlockForm& form = {});

// What a save puts after the HEAD start tag: every line preceded by `lineEnd`.
std::string MetaBlockPageText(const MetaBlockValues& values, std::string_view lineEnd, const BlockForm& form = {});

// A field's text as an attribute value inside double quotes: a double quote becomes &quot; (it
// would end the value), a "<" becomes &lt; (it would end the tag for the next save), and an "&"
// becomes &amp; wherever a browser could read it as the start of a character reference (before a
// letter, a digit or "#"), so that a typed "&copy;" reads back as typed; in XML (`xml`), every
// "&". A bare "&" before anything else stays in HTML.
std::string QuoteAttribute(std::string_view text, bool xml = false);

// Appends a value (UTF-8) with its character references read as a browser reads them in an
// attribute: the reverse of QuoteAttribute, so that every text reads back as it was written.
void AppendUnquoted(std::string_view raw, std::string& value);
