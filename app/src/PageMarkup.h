// Where a page's markup is. A browser reads some of a page's text as no markup at all: comments
// ("<!-- ... -->") and other declarations ("<!DOCTYPE ...>", "<![CDATA[ ... ]]>"), processing
// instructions and server code ("<?php ... ?>", "<% ... %>"), and the content of the elements
// whose content is text (script, style, title, textarea, xmp, iframe, noembed, noframes, and
// plaintext up to the end of the page). A "<meta" or a "<head" there is no tag. The reader and
// the rewrite both look only at the tags of the markup, and only at those of the page's first
// HEAD section, so that what the one reads is what the other replaces.
//
//   MarkupWalker tags(page, section.startEnd + 1);
//   for (size_t lt = tags.Next(); lt < section.end; lt = tags.Next()) ...
#pragma once

#include "PageTags.h"

#include <optional>
#include <string_view>

// Walks the tags of a page's markup that the META engine looks at: the start tags of meta,
// title, head, body and html, and the HEAD end tag. A "<meta" right after a tag that is not
// finished (see FinishedTagEnd: a quote still open, or no ">") is a part of that tag, as a
// browser reads it, not a tag of its own. Time linear in the page.
class MarkupWalker {
 public:
  explicit MarkupWalker(std::string_view page, size_t from = 0) : m_page(page), m_pos(from) {}

  // The "<" of the next such tag, kNoTag after the last. After a title start tag the walk goes
  // on behind the title's text.
  size_t Next();

 private:
  std::string_view m_page;
  size_t m_pos;
  size_t m_lastLt = kNoTag;  // the "<" before the one at hand, kNoTag after a comment
};

// The same walk for META start tags only; stretches of the page without a "<meta" are passed
// over many bytes at a time, so that a long body without one costs little.
class MetaTagWalker {
 public:
  explicit MetaTagWalker(std::string_view page, size_t from = 0) : m_page(page), m_walker(page, from), m_next(from) {}

  size_t Next();

 private:
  std::string_view m_page;
  MarkupWalker m_walker;
  size_t m_next;    // where the search for the next "<meta" goes on
  size_t m_lt = 0;  // the last tag the markup walk stopped at
  bool m_bWalked = false;
};

// Where the text of the element whose content starts at `from` ends: the "<" of its end tag
// ("</" and `name` in any case, then a blank, "/", ">" or the end of the page), the page's size
// when none comes.
size_t RawTextEnd(std::string_view page, size_t from, std::string_view name);

// Where the tag at `lt` ends as the walk reads it: after its ">" when it is finished; one that
// is not runs on through the server code and the META tags that stand after it (parts of it)
// up to the ">" of the first of those tags that is finished, else up to the next other "<" (the
// page's size when none comes).
size_t TagExtentEnd(std::string_view page, size_t lt);

// The page's first HEAD section: from its HEAD start tag in markup to the HEAD end tag or the
// BODY start tag that ends it (a browser ends the head there too), or to the end of the page.
struct HeadSection {
  size_t start = kNoTag;      // the "<" of the HEAD start tag
  size_t startEnd = kNoTag;   // its ">"
  size_t end = kNoTag;        // the "<" of the tag that ends the section, the page's size when none
  size_t endTagEnd = kNoTag;  // the ">" of the HEAD end tag; kNoTag when no HEAD end tag ends it
};
std::optional<HeadSection> FindHeadSection(std::string_view page);

// An XHTML page: one that begins with an XML declaration ("<?xml", after a byte order mark and
// blanks) or whose html start tag names the XHTML namespace. Its META block is written as XML.
bool IsXhtmlPage(std::string_view page);
