// The META reader: the HEAD test, the title and the values of the known META tags, the robots
// words.
#include "AppErrors.h"
#include "MetaReader.h"
#include "app_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace apptest {
namespace {

// One table row: the label printed with each failed check, the page text given to ReadMetaTags,
// and the MetaTags it should return.
struct ReaderCase {
  const char* what;
  std::string page;
  MetaTags expected;
};

// Builds an expected MetaTags from six values in a fixed order: title, charset box, description,
// keywords, author, robots. Every other field keeps the value a default-constructed MetaTags has,
// and ExpectTags never compares those fields.
MetaTags Tags(std::string title, bool charset, std::string description, std::string keywords, std::string author,
              std::string robots) {
  MetaTags tags;
  tags.sTitle = std::move(title);
  tags.bCharset = charset;
  tags.sDescription = std::move(description);
  tags.sKeywords = std::move(keywords);
  tags.sAuthor = std::move(author);
  tags.sRobots = std::move(robots);
  return tags;
}

// Compares the six fields one at a time with EXPECT rather than ASSERT, so a bad row reports every
// wrong field, each tagged with the row's label. The encoding and the description bytes are
// checked only in ValuesComeWithTheirBytesAndThePagesEncoding.
void ExpectTags(const MetaTags& got, const MetaTags& expected, const char* what) {
  EXPECT_EQ(got.sTitle, expected.sTitle) << what;
  EXPECT_EQ(got.bCharset, expected.bCharset) << what;
  EXPECT_EQ(got.sDescription, expected.sDescription) << what;
  EXPECT_EQ(got.sKeywords, expected.sKeywords) << what;
  EXPECT_EQ(got.sAuthor, expected.sAuthor) << what;
  EXPECT_EQ(got.sRobots, expected.sRobots) << what;
}

TEST(MetaReader, PagesGiveTheirTitleAndValues) {
  // The rows pin down the reading rules. The first of repeated tags wins. The name must stand
  // before content. A tag's value never comes from a later tag: a description without content
  // followed by an author with content "X" gives an empty description and author "X". The charset
  // box is checked only by "text/html; charset=iso-8859-1" with its blank, inside the head, with
  // or without " /". A title ends only at its own end tag, or at the page end.
  const ReaderCase cases[] = {
      {"every tag",
       "<html><head><title>Home</title>\r\n"
       "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">\r\n"
       "<meta name=\"description\" content=\"About us\">\r\n<meta name=\"keywords\" content=\"a, b\">\r\n"
       "<meta name=\"author\" content=\"Ann\">\r\n<meta name=\"robots\" content=\"noindex\">\r\n</head></html>",
       Tags("Home", true, "About us", "a, b", "Ann", "noindex")},
      {"tags in capitals, value case kept", "<HEAD><META NAME=\"KEYWORDS\" CONTENT=\"a, B\"></HEAD>",
       Tags("", false, "", "a, B", "", "")},
      {"the first of repeated tags gives the value",
       "<head><meta name=\"description\" content=\"A\"><meta name=\"description\" content=\"B\"></head>",
       Tags("", false, "A", "", "", "")},
      {"a tag without content has no value, not the next tag's",
       "<head><meta name=\"description\"><meta name=\"author\" content=\"X\"></head>",
       Tags("", false, "", "", "X", "")},
      {"an unfinished tag has the value inside it up to the next tag",
       "<head><meta name=\"description\" content=\"D\"\r\n<meta name=\"author\"\r\n<b content=\"X\"></head>",
       Tags("", false, "D", "", "", "")},
      {"a tag without any content marker after it has no value", "<head><meta name=\"robots\"></head>",
       Tags("", false, "", "", "", "")},
      {"content before name is not recognised", "<head><meta content=\"X\" name=\"description\"></head>",
       Tags("", false, "", "", "", "")},
      {"a longer name is another tag",
       "<head><meta name=\"author\" content=\"Ann\"><meta name=\"author-email\" content=\"ann@x\"></head>",
       Tags("", false, "", "", "Ann", "")},
      {"another charset leaves the box clear",
       "<head><meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\"></head>",
       Tags("", false, "", "", "", "")},
      {"the XHTML form of the charset tag checks the box too",
       "<head><meta http-equiv=\"content-type\" content=\"text/html; charset=iso-8859-1\" /></head>",
       Tags("", true, "", "", "", "")},
      {"other spellings of the charset tag leave the box clear",
       "<head><meta http-equiv=\"content-type\" content=\"text/html;charset=iso-8859-1\"></head>",
       Tags("", false, "", "", "", "")},
      {"a charset tag in the body is not the head's",
       "<head></head><body><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=ISO-8859-1\"></body>",
       Tags("", false, "", "", "", "")},
      {"no title gives an empty one", "<head></head>", Tags("", false, "", "", "", "")},
      {"line breaks stay in the title as they are", "<head><title>One\nTwo\r\nThree</title></head>",
       Tags("One\nTwo\r\nThree", false, "", "", "", "")},
      {"the first title counts", "<head><title>A</title><title>B</title></head>", Tags("A", false, "", "", "", "")},
      {"a title's text runs to its end tag", "<head><title>a < b</title></head>", Tags("a < b", false, "", "", "", "")},
      {"a title that no \"<\" ends runs to the end", "<head><title>Cut off", Tags("Cut off", false, "", "", "", "")},
      {"character references are read as a browser reads them",
       "<head><meta name=\"author\" content=\"Ann &quot;A&quot; &lt;B&gt; &amp;lt; caf&eacute; &#8211;\">",
       Tags("", false, "", "", "Ann \"A\" <B> &lt; caf\u00e9 \u2013", "")},
      {"bytes that are not UTF-8 in a page without a declaration are windows-1252",
       "<head><title>Caf\xe9</title><meta name=\"author\" content=\"Ren\xe9 \x96\">",
       Tags("Caf\u00e9", false, "", "", "Ren\u00e9 \u2013", "")},
  };
  // Every row runs even after one fails, since ExpectTags only records failures.
  for (const ReaderCase& c : cases) ExpectTags(ReadMetaTags(c.page), c.expected, c.what);
}

// Only the tags of the first HEAD section's markup are read: a look-alike in a comment, a script,
// a style sheet, server code or the body is text of the page.
TEST(MetaReader, LookAlikeTagsOutsideTheHeadsMarkupAreNotRead) {
  // Besides comments, scripts and server code, these rows cover three more rules. "<!-->" and
  // "<!--->" each end at once, so the tags after them are read. A META tag carrying a charset
  // attribute counts as a declaration, not as a description. Server code inside a quoted value is
  // kept as written.
  const ReaderCase cases[] = {
      {"a tag in a comment before the live one",
       "<head><!-- <meta name=\"description\" content=\"old one\"> --><meta name=\"description\" "
       "content=\"live one\"></head>",
       Tags("", false, "live one", "", "", "")},
      {"a tag in a script's text",
       "<head><script>var s = '<meta name=\"author\" content=\"in script\">';</script>"
       "<meta name=\"author\" content=\"Real Author\"></head>",
       Tags("", false, "", "", "Real Author", "")},
      {"a tag in a style sheet and in server code",
       "<head><style>/* <meta name=\"keywords\" content=\"css\"> */</style>"
       "<?php echo '<meta name=\"keywords\" content=\"php\">'; ?><% x = \"<meta name=\"robots\" content=\"asp\">\" %>"
       "<meta name=\"keywords\" content=\"k\"></head>",
       Tags("", false, "", "k", "", "")},
      {"a tag in the body",
       "<head><meta name=\"author\" content=\"Ann\"></head><body><meta name=\"author\" "
       "content=\"Body author\"></body>",
       Tags("", false, "", "", "Ann", "")},
      {"a body start tag ends a head without an end tag",
       "<head><title>T</title><body><meta name=\"author\" content=\"Body author\">", Tags("T", false, "", "", "", "")},
      {"a head in a comment is no head",
       "<!-- template: <head> goes below --><title>Outside</title><html><head><title>Inside</title>"
       "<meta name=\"description\" content=\"D\"></head>",
       Tags("Inside", false, "D", "", "", "")},
      {"a title in a comment", "<head><!-- <title>Old</title> --><title>New</title></head>",
       Tags("New", false, "", "", "", "")},
      {"a comment with no end hides the rest",
       "<head><meta name=\"author\" content=\"A\"><!-- <meta name=\"keywords\" "
       "content=\"K\">",
       Tags("", false, "", "", "A", "")},
      {"empty comments end where browsers end them",
       "<head><!--><meta name=\"author\" content=\"A\"><!---><meta name=\"keywords\" content=\"K\"></head>",
       Tags("", false, "", "K", "A", "")},
      {"a tag that declares a charset is a declaration whatever its name",
       "<head><meta name=\"description\" charset=\"utf-8\" content=\"x\"><meta name=\"description\" "
       "content=\"D\"></head>",
       Tags("", false, "D", "", "", "")},
      {"server code inside a value is part of it",
       "<head><meta name=\"description\" content=\"<?php echo $d; ?>\"><meta name=\"author\" content=\"A\"></head>",
       Tags("", false, "<?php echo $d; ?>", "", "A", "")},
  };
  for (const ReaderCase& c : cases) ExpectTags(ReadMetaTags(c.page), c.expected, c.what);
  // A head in a comment and a "<head>" inside a script's string do not make a HEAD section, and no
  // other start tag stands in the page.
  EXPECT_FALSE(HasHeadSection("<!-- <head> --><script>document.write('<head>')</script><body></body>"));
}

// Each row names a file that Fixture loads, and that name doubles as the failure label.
TEST(MetaReader, FixturePagesGiveTheirValues) {
  struct FixtureCase {
    const char* file;
    MetaTags expected;
  };
  const FixtureCase cases[] = {
      {"tags_past_32k.html", Tags("Far title", false, "Far description", "far, away", "", "")},
      {"latin1.html", Tags("Caf\u00e9", false, "", "", "Ren\u00e9", "")},
      {"latin1_declared.html", Tags("Caf\u00e9 cr\u00e8me", true, "Caf\u00e9 cr\u00e8me", "", "Ren\u00e9", "")},
      {"windows1252.html",
       Tags("Price \u2013 \u20ac 5", false, "Price \u2013 \u20ac 5", "caf\u00e9, \u201cquoted\u201d", "", "")},
      {"utf8_meta_charset.html", Tags("Caf\u00e9 \u2013 cr\u00e8me", false, "Caf\u00e9 \u2013 cr\u00e8me", "", "", "")},
      {"entities.html", Tags("Tom & Jerry", false, "Tom & Jerry, &copy;",
                             "caf\u00e9, \u2013, \u2014, \u00a9 2024, &notit;, a&b", "\"Ann\" <ann>", "")},
      {"quote_in_value.html", Tags("", false, "A \"big\" page", "", "", "")},
      {"line_ends_lf.html", Tags("T", false, "", "old", "", "")},
      {"line_ends_cr.html", Tags("T", false, "", "old", "", "")},
  };
  for (const FixtureCase& c : cases) ExpectTags(ReadMetaTags(Fixture(c.file)), c.expected, c.file);
}

// Each value also comes as its bytes, and the page's encoding with it.
TEST(MetaReader, ValuesComeWithTheirBytesAndThePagesEncoding) {
  // read and write are the names expected in encoding.sRead and encoding.sWrite. descriptionBytes
  // is the description exactly as it stands in the file, before character references or the
  // encoding are applied.
  struct Case {
    const char* file;
    const char* read;
    const char* write;
    std::string descriptionBytes;
  };
  // latin1_declared.html is decoded as WINDOWS-1252 yet keeps ISO-8859-1 in sWrite. latin1.html
  // has no description tag, so its bytes are empty.
  const Case cases[] = {
      {"latin1.html", "WINDOWS-1252", "WINDOWS-1252", ""},
      {"latin1_declared.html", "WINDOWS-1252", "ISO-8859-1", "Caf\xe9 cr\xe8me"},
      {"windows1252.html", "WINDOWS-1252", "WINDOWS-1252", "Price \x96 \x80 5"},
      {"utf8_meta_charset.html", "UTF-8", "UTF-8", "Caf\xc3\xa9 \xe2\x80\x93 cr\xc3\xa8me"},
      {"entities.html", "UTF-8", "UTF-8", "Tom &amp; Jerry, &amp;copy;"},
  };
  for (const Case& c : cases) {
    const MetaTags tags = ReadMetaTags(Fixture(c.file));
    EXPECT_EQ(tags.encoding.sRead, c.read) << c.file;
    EXPECT_EQ(tags.encoding.sWrite, c.write) << c.file;
    EXPECT_EQ(tags.sDescriptionBytes, c.descriptionBytes) << c.file;
  }
}

TEST(MetaReader, TagsFarPastThirtyTwoKilobytesAreRead) {
  // 70000 blanks put both tags well past 32 KB (32768 bytes) from the start. The 40000-byte
  // keywords value must then come back whole, not cut short.
  std::string page = "<head>" + std::string(70000, ' ') + "<title>Late</title><meta name=\"keywords\" content=\"";
  page += std::string(40000, 'k') + "\"></head>";
  const MetaTags tags = ReadMetaTags(page);
  EXPECT_EQ(tags.sTitle, "Late");
  EXPECT_EQ(tags.sKeywords, std::string(40000, 'k'));
}

// Thousands of tags without a value of their own, before one that has a value: each adds
// nothing (the reader once gave every one of them the shared value, growing without bound).
TEST(MetaReader, TagsWithoutAValueAddNothing) {
  std::string page = "<head>";
  // Each line is 61 bytes, so 5000 of them come to 305000 bytes; the ASSERT below confirms the
  // page really exceeds 300000. None of these tags has content, so the description must stay
  // empty.
  for (int i = 0; i < 5000; ++i) page += "<meta name=\"description\" lang=\"en\" data-x=\"padding padding\">\n";
  page += "<meta name=\"keywords\" content=\"" + std::string(200, 'k') + "\"></head>";
  ASSERT_GT(page.size(), 300000u);
  const MetaTags tags = ReadMetaTags(page);
  EXPECT_EQ(tags.sDescription, "");
  EXPECT_EQ(tags.sKeywords, std::string(200, 'k'));
}

TEST(MetaReader, ValueWithoutClosingQuoteFailsTheRead) {
  // The read must throw runtime::Error carrying the reader's error number and source. If nothing
  // is thrown, FAIL marks the test as failed. Any other exception type is not caught here and
  // fails the test through gtest.
  try {
    ReadMetaTags(Fixture("unfinished_value.html"));
    FAIL() << "the unfinished value was taken";
  } catch (const runtime::Error& e) {
    EXPECT_EQ(e.number(), kErrPageUnfinishedValue);
    EXPECT_EQ(e.source(), kSourceMetaReader);
  }
}

TEST(MetaReader, HeadSectionNeedsARealHeadStartTag) {
  struct Case {
    const char* page;
    bool head;
  };
  // "head" must be the whole tag name, followed by '>', blanks, a line break or attributes.
  // "<header>" and "<heading>" do not count. A start tag with no closing '>', or one without its
  // '<', gives false, and so does an empty page.
  const Case cases[] = {
      {"<html><head></head>", true},
      {"<HTML><HEAD></HEAD>", true},
      {"<html><Head lang=\"en\">", true},
      {"<html><head\r\n>", true},
      {"<html><header>Site</header>", false},
      {"<html><heading>", false},
      {"<html><head", false},
      {"", false},
      {"head>", false},
  };
  for (const Case& c : cases) EXPECT_EQ(HasHeadSection(c.page), c.head) << c.page;
  EXPECT_FALSE(HasHeadSection(Fixture("header_only.html")));
  EXPECT_TRUE(HasHeadSection(Fixture("head_attributes.html")));
  EXPECT_FALSE(HasHeadSection(Fixture("no_head.html")));
}

TEST(MetaReader, RobotsWordsComeInTheOrderTheyStand) {
  struct Case {
    const char* robots;
    std::vector<RobotsWord> words;
  };
  // Words match in any case and are split by commas, blanks or both. Only whole known words count,
  // so "noindexing" and "xnofollow" give nothing. Others, such as noarchive, max-snippet:50 and
  // all, are dropped. The result keeps the order the words have in the text.
  const Case cases[] = {
      {"NOINDEX, NOFOLLOW", {RobotsWord::NoIndex, RobotsWord::NoFollow}},
      {"noimageindex", {RobotsWord::NoImageIndex}},
      {"nofollow,noimageclick,noindex", {RobotsWord::NoFollow, RobotsWord::NoImageClick, RobotsWord::NoIndex}},
      {"noarchive, nofollow, max-snippet:50", {RobotsWord::NoFollow}},
      {"noindexing, xnofollow", {}},
      {"noindex nofollow", {RobotsWord::NoIndex, RobotsWord::NoFollow}},
      {"all", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(RobotsWords(c.robots), c.words) << c.robots;
}

}  // namespace
}  // namespace apptest
