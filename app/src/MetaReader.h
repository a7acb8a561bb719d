// The reading half of the META engine: a plain character scan of a page's text (not an HTML
// parser) that finds the title and the values of the content-type, description, keywords,
// author and robots META tags of the page's first HEAD section. At every tag of its markup (see
// PageMarkup.h: never a "<meta" inside a comment, a script or a style sheet) it compares a fixed
// number of the following characters, without regard to ASCII case, with a fixed set of tag
// beginnings:
//
//   title>                                                          the title
//   meta http-equiv="content-type" content="text/html; charset=iso-8859-1">   the charset box
//   meta name="description"   meta name="keywords"   meta name="author"   meta name="robots"
//
// The first tag of each name gives its value; a later one of the same name is left to the page
// (the rewrite leaves it where it stands too). A META value is what follows the tag's own
// content=" (looked for only inside that tag: a tag without one has an empty value) up to the
// next double quote, read in the page's encoding (see PageCharset.h) with its character
// references read as a browser reads them (see AppendUnquoted). The title is the text of the
// first title element, read the same way. Positions are not limited: time and memory are linear
// in the page.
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
  // The values as the page holds them: the bytes between the quotes.
  std::string sDescriptionBytes;
  std::string sKeywordsBytes;
  std::string sAuthorBytes;
  std::string sRobotsBytes;
  // Which names have a tag in the HEAD section (its value may be empty).
  bool bDescriptionTag = false;
  bool bKeywordsTag = false;
  bool bAuthorTag = false;
  bool bRobotsTag = false;
  PageEncoding encoding;  // the one the page was read in
};

// True when the page has a HEAD section: a HEAD start tag ("<head>" or "<head" and a blank, in
// any case) in its markup.
bool HasHeadSection(std::string_view page);

// Scans the page. A value whose closing double quote never comes raises kErrPageUnfinishedValue:
// its text cannot be told from the rest of the page, and a save would lose it.
MetaTags ReadMetaTags(std::string_view page);
// The same, read in a given encoding.
MetaTags ReadMetaTags(std::string_view page, const PageEncoding& encoding);

enum class RobotsWord { NoIndex, NoFollow, NoImageIndex, NoImageClick };

// The robots words of the value, in the order in which they stand: the items of the list
// (separated by commas and blanks) that are one of the four words, compared without case.
std::vector<RobotsWord> RobotsWords(std::string_view robots);

// The robots boxes a value checks when they are checked one word after the other as the document
// window does: NOINDEX, NOIMAGEINDEX and NOIMAGECLICK exclude one another, so the last of them
// wins; NOFOLLOW stands alone.
struct RobotsBoxes {
  bool bNoIndex = false;
  bool bNoFollow = false;
  bool bNoImageIndex = false;
  bool bNoImageClick = false;
  bool operator==(const RobotsBoxes&) const = default;
};
RobotsBoxes RobotsBoxesOf(std::string_view robots);
