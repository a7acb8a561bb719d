// Where a page's markup is: the tags the walk stops at, the HEAD section, XHTML pages.
#include "PageMarkup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace apptest {
namespace {

// Collects, for each tag the walker stops at, the text from that '<' up to the first '>' after it.
// The walk ends when Next returns kNoTag.
std::vector<std::string> WalkedTags(const std::string& page) {
  std::vector<std::string> tags;
  MarkupWalker walker(page);
  for (size_t lt = walker.Next(); lt != kNoTag; lt = walker.Next())
    tags.push_back(page.substr(lt, page.find('>', lt) + 1 - lt));
  return tags;
}

// The same, but with the walker that stops only at META tags.
std::vector<std::string> MetaTags(const std::string& page) {
  std::vector<std::string> tags;
  MetaTagWalker walker(page);
  for (size_t lt = walker.Next(); lt != kNoTag; lt = walker.Next())
    tags.push_back(page.substr(lt, page.find('>', lt) + 1 - lt));
  return tags;
}

TEST(PageMarkup, TheWalkPassesOverTextThatIsNoMarkup) {
  struct Case {
    const char* what;
    std::string page;
    std::vector<std::string> tags;
  };
  // The last two rows show that an open quote or an unfinished tag takes the following "<meta"
  // into itself. In "<meta name=\"desc<meta name=\"k\">", only the outer tag counts.
  const Case cases[] = {
      {"comments, empty ones too",
       "<!-- <meta a> --><!--><meta b><!---><meta c><!-- x --!><meta d>",
       {"<meta b>", "<meta c>", "<meta d>"}},
      {"declarations and character data", "<!DOCTYPE html><![CDATA[ <meta a> ]]><meta b>", {"<meta b>"}},
      {"processing instructions and server code", "<?php echo '<meta a>'; ?><% '<meta b>' %><meta c>", {"<meta c>"}},
      {"script, style and the other text elements",
       "<script><meta a></script ><style><meta b></STYLE><textarea><meta c></textarea><xmp><meta d></xmp>"
       "<iframe><meta e></iframe><noembed><meta f></noembed><noframes><meta g></noframes><meta h>",
       {"<meta h>"}},
      {"an end tag must end the name", "<script><meta a></scripts><meta b></script><meta c>", {"<meta c>"}},
      {"a title is walked, its text is not", "<title><meta a></title><meta b>", {"<title>", "<meta b>"}},
      {"plaintext runs to the end", "<meta a><plaintext><meta b></plaintext><meta c>", {"<meta a>"}},
      {"head, body, html and the HEAD end tag; other tags are passed",
       "<HTML><Head><header><meta/><heading></head><BODY><p>",
       {"<HTML>", "<Head>", "<meta/>", "</head>", "<BODY>"}},
      {"a comment that does not end hides the rest", "<meta a><!-- <meta b>", {"<meta a>"}},
      {"a META tag after a tag whose quote is still open is a part of it",
       "<a title=\"x>y<meta name=\"k\">z\"><meta c><?x?><b t=\"<?p?><meta d>",
       {"<meta c>"}},
      {"a META tag inside an unfinished tag is a part of it",
       "<meta name=\"desc<meta name=\"k\">ription\"><b x <meta c>><meta d>a < b <meta e>x<3 <meta f>",
       {"<meta name=\"desc<meta name=\"k\">", "<meta d>", "<meta e>", "<meta f>"}},
  };
  // The META walk must stop at exactly those tags of the full walk that begin with "<meta", in the
  // same order.
  for (const Case& c : cases) {
    EXPECT_EQ(WalkedTags(c.page), c.tags) << c.what;
    std::vector<std::string> metas;
    for (const std::string& tag : c.tags)
      if (tag.starts_with("<meta")) metas.push_back(tag);
    EXPECT_EQ(MetaTags(c.page), metas) << c.what << ": the META walk stops at the same ones";
  }
}

TEST(PageMarkup, TheHeadSectionEndsAtItsEndTagOrTheBody) {
  struct Case {
    const char* page;
    size_t start, end;
    bool endTag;
  };
  // start is the '<' of the head start tag, and end is where the section stops. First row:
  // "<html>" is 6 bytes, so start is 6, and the "</head>" begins at 6+6+16 = 28. In the second
  // row, "<body>" at 16+8 = 24 ends it with no end tag. In the last row, the "</head>" inside the
  // script is passed over.
  const Case cases[] = {
      {"<html><head><title>T</title></head><body>", 6, 28, true},
      {"<head lang=\"en\"><meta x><body><head></head>", 0, 24, false},
      {"<!-- <head> --><head>", 15, 21, false},
      {"</head><head><script></head></script></head>", 7, 37, true},
  };
  for (const Case& c : cases) {
    const std::optional<HeadSection> section = FindHeadSection(c.page);
    ASSERT_TRUE(section) << c.page;
    EXPECT_EQ(section->start, c.start) << c.page;
    EXPECT_EQ(section->end, c.end) << c.page;
    EXPECT_EQ(section->endTagEnd != kNoTag, c.endTag) << c.page;
  }
  // A head start tag whose quote is still open would take the block into its attribute.
  for (const char* page :
       {"<!-- <head> -->", "<script><head></script>", "<header>", "", "<head lang=\"en><title>T</title></head>"})
    EXPECT_FALSE(FindHeadSection(page)) << page;
}

TEST(PageMarkup, XhtmlPagesAreToldByTheirDeclarationOrNamespace) {
  struct Case {
    const char* page;
    bool xhtml;
  };
  // A page is XHTML by an XML declaration in any case, which may follow a byte order mark and
  // blanks, or by the XHTML namespace on the html start tag. A commented html tag, or an html tag
  // after the head, does not count.
  const Case cases[] = {
      {"<?xml version=\"1.0\"?><html><head>", true},
      {"\xEF\xBB\xBF \n<?XML version=\"1.0\"?><html>", true},
      {"<!DOCTYPE html><html xmlns='http://www.w3.org/1999/xhtml'><head>", true},
      {"<html lang=en xmlns=\"http://www.w3.org/1999/xhtml\">", true},
      {"<html><head>", false},
      {"<!-- <html xmlns=\"http://www.w3.org/1999/xhtml\"> --><html><head>", false},
      {"<head></head><html xmlns=\"http://www.w3.org/1999/xhtml\">", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsXhtmlPage(c.page), c.xhtml) << c.page;
}

}  // namespace
}  // namespace apptest
