// The META block: the lines that a save writes after the page's HEAD start tag and that the
// preview shows, built from one document's values. One function builds the lines for both.
//
//   MetaBlockPreviewText(values)          -> "<META name=\"distribution\" ...>\r\n<META name=\"FORMATTER\" ...>"
//   MetaBlockPageText(values, "\n")       -> "\n<META name=\"distribution\" ...>\n<META ...>"
#pragma once

#include "PageCharset.h"

#include <string>
#include <string_view>
#include <vector>

// A value as the page holds it: the text it reads as, its bytes between the quotes, and those
// bytes shown as text (entities as written). While a field still shows the text, the block
// writes the bytes back as they were: a save nobody edited changes no byte of a value (but for
// a "<" in them, which would end the block's tag: such a value is written from its text).
struct PageValue {
  std::string sText;
  std::string sBytes;
  std::string sShown;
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
  // The values the page held when it was read (the robots text is the one its words checked).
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

// The block's lines in order: charset, description, keywords, author, robots (each only when
// it has a value that is not a default text, or the page's own value unchanged), distribution,
// formatter. As text for the preview: the page's own values as their bytes show.
std::vector<std::string> MetaBlockLines(const MetaBlockValues& values);

// The preview: the lines joined by CR LF, no line break before the first or after the last.
std::string MetaBlockPreviewText(const MetaBlockValues& values);

// What a save puts after the HEAD start tag: every line preceded by `line_end`, as bytes of the
// page's encoding (the page's own values unchanged as their bytes).
std::string MetaBlockPageText(const MetaBlockValues& values, std::string_view line_end,
                              const PageEncoding& encoding = {});

// The bytes a save writes for a field's text: the page's own bytes while the text is the one
// they read as, else the text quoted and in `encoding`.
std::string PageValueBytes(std::string_view text, const PageValue& kept, const PageEncoding& encoding);

// A field's text as an attribute value inside double quotes: a double quote becomes &quot; (it
// would end the value), a "<" becomes &lt; (it would end the tag for the next save), and an "&"
// becomes &amp; wherever a browser could read it as the start of a character reference (before a
// letter, a digit or "#"), so that a typed "&copy;" reads back as typed. A bare "&" before
// anything else stays.
std::string QuoteAttribute(std::string_view text);

// Appends a value (UTF-8) with its character references read as a browser reads them in an
// attribute: the reverse of QuoteAttribute, so that every text reads back as it was written.
void AppendUnquoted(std::string_view raw, std::string& value);
