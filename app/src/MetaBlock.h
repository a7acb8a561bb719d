// The META block: the lines that a save writes after the page's HEAD start tag and that the
// preview shows, built from one document's values. One function builds the lines for both.
//
//   MetaBlockPreviewText(values)          -> "<META name=\"distribution\" ...>\r\n<META name=\"FORMATTER\" ...>"
//   MetaBlockPageText(values, "\n")       -> "\n<META name=\"distribution\" ...>\n<META ...>"
#pragma once

#include <string>
#include <string_view>
#include <vector>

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
};

// The line the block writes when the charset box is checked; the reader checks the box for a
// page that holds exactly this tag.
inline constexpr std::string_view kCharsetMetaLine =
    "<META http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">";

// The words of the checked robots boxes in the order noindex, nofollow, noimageindex,
// noimageclick, joined by ", ".
std::string RobotsValue(const MetaBlockValues& values);

// The block's lines in order: charset, description, keywords, author, robots (each only when
// it has a value that is not a default text), distribution, formatter.
std::vector<std::string> MetaBlockLines(const MetaBlockValues& values);

// The preview: the lines joined by CR LF, no line break before the first or after the last.
std::string MetaBlockPreviewText(const MetaBlockValues& values);

// What a save puts after the HEAD start tag: every line preceded by `line_end`.
std::string MetaBlockPageText(const MetaBlockValues& values, std::string_view line_end);

// A field's text as an attribute value inside double quotes: a double quote becomes &quot; (it
// would end the value), a "<" becomes &lt; (it would end the tag for the next save), and an "&"
// becomes &amp; where it begins one of these three entities (so that a typed "&lt;" reads back
// as typed). Every other "&" stays, so that a page's own entities pass a save unchanged.
std::string QuoteAttribute(std::string_view text);

// Appends a value as the page holds it with &quot;, &lt; and &amp; read back: the reverse of
// QuoteAttribute, so that every text reads back as it was written.
void AppendUnquoted(std::string_view raw, std::string& value);
