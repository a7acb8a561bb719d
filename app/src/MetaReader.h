// The reading half of the META engine: a plain character scan of a page's text (not an HTML
// parser) that finds the title and the values of the content-type, description, keywords,
// author and robots META tags. At every "<" it compares a fixed number of the following
// characters, without regard to ASCII case, with a fixed set of tag beginnings:
//
//   title>                                                          the title
//   meta http-equiv="content-type" content="text/html; charset=iso-8859-1">   the charset box
//   meta name="description"   meta name="keywords"   meta name="author"   meta name="robots"
//
// A META value is what follows the tag's own content=" (looked for only inside that tag: a tag
// without one has no value) up to the next double quote, read in the page's encoding (see
// PageCharset.h) with its character references read as a browser reads them (see
// AppendUnquoted); a repeated tag appends its value to the one found before. The title is
// everything after <title> up to the next "<", read the same way. Positions are not limited:
// tags anywhere in the page are read, in time and memory linear in the page.
#pragma once

#include "PageCharset.h"

#include <string>
#include <string_view>
#include <vector>

struct MetaTags {
  std::string sTitle;
  bool bCharset = false;
  std::string sDescription;
  std::string sKeywords;
  std::string sAuthor;
  std::string sRobots;
  // The values as the page holds them: the bytes between the quotes, joined as the texts are.
  std::string sDescriptionBytes;
  std::string sKeywordsBytes;
  std::string sAuthorBytes;
  std::string sRobotsBytes;
  PageEncoding encoding;  // the one the page was read in
};

// True when the page has a HEAD start tag: "<head>" or "<head" and a blank, in any case.
bool HasHeadSection(std::string_view page);

// Scans the page. A value whose closing double quote never comes raises kErrPageUnfinishedValue:
// its text cannot be told from the rest of the page, and a save would lose it. A tag with no
// content=" of its own has no value.
MetaTags ReadMetaTags(std::string_view page);
// The same, read in a given encoding.
MetaTags ReadMetaTags(std::string_view page, const PageEncoding& encoding);

enum class RobotsWord { NoIndex, NoFollow, NoImageIndex, NoImageClick };

// The robots words that occur in the value, in the order in which they occur (compared
// without case; noindex does not occur inside noimageindex).
std::vector<RobotsWord> RobotsWords(std::string_view robots);
