// The page rewrite: which tags go, where the block goes, which bytes stay; the backup path.
#include "AppErrors.h"
#include "MetaReader.h"
#include "PageMarkup.h"
#include "PageRewrite.h"
#include "app_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace apptest {
namespace {

// The block of Keywords() with CR LF, LF and CR line ends.
const std::string kBlock =
    "\r\n<META name=\"keywords\" content=\"new\">\r\n<META name=\"distribution\" content=\"global\">"
    "\r\n<META name=\"FORMATTER\" content=\"Quorvel TESH 1.0a\">";
// The same block with LF line ends. The rewrite writes the block's line breaks in the end the page
// uses after its head start tag, as the LF and mixed cases below show.
const std::string kBlockLF =
    "\n<META name=\"keywords\" content=\"new\">\n<META name=\"distribution\" content=\"global\">"
    "\n<META name=\"FORMATTER\" content=\"Quorvel TESH 1.0a\">";
// The block with bare CR line ends, expected for the page whose lines all end in CR.
const std::string kBlockCR =
    "\r<META name=\"keywords\" content=\"new\">\r<META name=\"distribution\" content=\"global\">"
    "\r<META name=\"FORMATTER\" content=\"Quorvel TESH 1.0a\">";
// The Content-Type line the block writes when bCharset is set. kBlockWithCharset puts it, with its
// own CR LF, ahead of the lines of kBlock.
const std::string kCharsetLine = "<META http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">";
const std::string kBlockWithCharset = "\r\n" + kCharsetLine + kBlock;

// Builds the values most cases save: keywords "new", version "1.0a" (the FORMATTER line ends in
// it) and the charset box as given. The other fields keep their defaults, so kBlock holds no
// description or author line.
MetaBlockValues Keywords(bool charset = false) {
  MetaBlockValues v;
  v.sKeywords = "new";
  v.sVersion = "1.0a";
  v.bCharset = charset;
  return v;
}

// One rewrite case: the page, the values to save and the exact bytes expected back. `what` labels
// a failing case in the test output.
struct RewriteCase {
  const char* what;
  std::string page;
  MetaBlockValues values;
  std::string expected;
};

// Compares the whole rewritten page, so a lost or stray byte anywhere fails the case, not only a
// wrong block.
void Check(const RewriteCase& c) { EXPECT_EQ(RewritePage(c.page, c.values), c.expected) << c.what; }

// The head start tag comes out as "<HEAD>" and the block follows it at once. A dropped META tag
// takes the line end before it. In the first case, "<head>\r\n<meta ...>\r\n<title>" becomes
// "<HEAD>" + kBlock + "\r\n<title>": the meta tag and the CR LF before it go, and the CR LF after
// it stays.
TEST(PageRewrite, OldTagsGoAndTheBlockFollowsTheHeadStartTag) {
  // The later cases cover broken markup. A quoted ">" does not end a tag. A tag with no closing
  // ">" before the next "<" ends at that "<". An open quote carries the dropped tag over META tags
  // and finished server code. From a "<%" that never ends, the rest of the page stays as it
  // stands, with a lower-case "</head>". When the page has no line end at all, the block still
  // uses CR LF.
  const RewriteCase cases[] = {
      {"an old keywords line goes without leaving an empty line",
       "<html>\r\n<head>\r\n<meta name=\"keywords\" content=\"old\">\r\n<title>T</title>\r\n</head>\r\n<body>\r\n"
       "</body>\r\n</html>\r\n",
       Keywords(), "<html>\r\n<HEAD>" + kBlock + "\r\n<title>T</title>\r\n</HEAD>\r\n<body>\r\n</body>\r\n</html>\r\n"},
      {"two tags on one line go, the text before them stays",
       "<head>\r\nx <meta name=\"author\" content=\"a\"><META NAME=\"ROBOTS\" CONTENT=\"b\">\r\n</head>", Keywords(),
       "<HEAD>" + kBlock + "\r\nx \r\n</HEAD>"},
      {"tags of other names stay",
       "<head>\r\n<meta name=\"generator\" content=\"g\">\r\n<meta http-equiv=\"refresh\" content=\"5\">\r\n"
       "<meta name=\"author-email\" content=\"e\">\r\n</head>",
       Keywords(),
       "<HEAD>" + kBlock +
           "\r\n<meta name=\"generator\" content=\"g\">\r\n<meta http-equiv=\"refresh\" content=\"5\">\r\n"
           "<meta name=\"author-email\" content=\"e\">\r\n</HEAD>"},
      {"a block of an earlier save is replaced",
       "<HEAD>\r\n<META name=\"orvex\" content=\"o\">\r\n<META name=\"distribution\" content=\"global\">\r\n"
       "<META name=\"FORMATTER\" content=\"Quorvel TESH 0.9a\">\r\n<title>T</title>\r\n</HEAD>",
       Keywords(), "<HEAD>" + kBlock + "\r\n<title>T</title>\r\n</HEAD>"},
      {"head tags in any case come out in capitals; after the head everything stays",
       "<Head>\r\n</hEAD>\r\n<meta name=\"author\" content=\"kept\">\r\n<head>", Keywords(),
       "<HEAD>" + kBlock + "\r\n</HEAD>\r\n<meta name=\"author\" content=\"kept\">\r\n<head>"},
      {"a second head start tag gets no second block and stays as it is", "<head>\r\n<head>\r\n</head>", Keywords(),
       "<HEAD>" + kBlock + "\r\n<head>\r\n</HEAD>"},
      {"a head start tag with attributes gets the block after its \">\"", Fixture("head_attributes.html"), Keywords(),
       "<html>\r\n<HEAD lang=\"en\">" + kBlock + "\r\n<title>T</title>\r\n</HEAD>\r\n</html>\r\n"},
      {"blanks in the head end tag",
       "<head>\r\n<meta name=\"keywords\" content=\"x\">\r\n</head >\r\n"
       "<meta name=\"keywords\" content=\"body\">",
       Keywords(), "<HEAD>" + kBlock + "\r\n</HEAD >\r\n<meta name=\"keywords\" content=\"body\">"},
      {"an indented tag takes its line end, its blanks and tabs stay",
       "<head>\r\n \t <meta name=\"keywords\" content=\"old\">\r\n\t<title>T</title>\r\n</head>", Keywords(),
       "<HEAD>" + kBlock + " \t \r\n\t<title>T</title>\r\n</HEAD>"},
      {"blanks without a line end before them stay with the text",
       "<head>\r\n<b>x</b>  <meta name=\"keywords\" content=\"old\">\r\n</head>", Keywords(),
       "<HEAD>" + kBlock + "\r\n<b>x</b>  \r\n</HEAD>"},
      {"a \">\" inside a quoted value is part of the tag",
       "<head>\r\n<meta name=\"description\" content=\"a > b\">\r\n</head>", Keywords(),
       "<HEAD>" + kBlock + "\r\n</HEAD>"},
      {"a value whose closing quote is missing ends at the tag's \">\"",
       "<head>\r\n<meta name=\"description\" content=\"abc>\r\n<title>T</title>\r\n</head>", Keywords(),
       "<HEAD>" + kBlock + "\r\n<title>T</title>\r\n</HEAD>"},
      {"a tag whose \">\" would lie past the next tag is unfinished and goes up to that tag",
       "<head>\r\n<meta name=\"author\" content=\"a\"\r\n<title>T</title>\r\n</head>", Keywords(),
       "<HEAD>" + kBlock + "\r\n<title>T</title>\r\n</HEAD>"},
      {"a tag whose quote is open at the next tag goes with the META tags inside it",
       "<head>\r\n<meta name=\"author\" content=\"a>b<meta name=\"keywords\" "
       "content=\"k\">\r\n<title>T</title>\r\n</head>",
       Keywords(), "<HEAD>" + kBlock + "\r\n<title>T</title>\r\n</HEAD>"},
      {"a dropped tag whose quote is open runs on over server code, and stops before code that never ends",
       "<head>\r\n<meta name=\"author\" content=\"a<%b%>c<% d\r\n<meta name=\"robots\" content=\"r\">\r\n</head>",
       Keywords(), "<HEAD>" + kBlock + "<% d\r\n<meta name=\"robots\" content=\"r\">\r\n</head>"},
      {"a tag that no \">\" ends goes, the line end after it stays",
       "<head>\r\n<meta name=\"author\" content=\"a\"\r\n", Keywords(), "<HEAD>" + kBlock + "\r\n"},
      {"an unfinished tag does not join the text after a dropped tag into a new tag",
       "<head>\r\n<meta name=\"keywords\" content=\"x\"<meta name=\"author\" content=\"a\"> b>\r\n</head>", Keywords(),
       "<HEAD>" + kBlock + " b>\r\n</HEAD>"},
      {"a page without line ends gets CR LF block lines", "<head></head>", Keywords(), "<HEAD>" + kBlock + "</HEAD>"},
      {"tags before the head start tag stay", "<meta name=\"author\" content=\"a\">\r\n<head>\r\n</head>", Keywords(),
       "<meta name=\"author\" content=\"a\">\r\n<HEAD>" + kBlock + "\r\n</HEAD>"},
  };
  // A failing case is reported with its label and the loop goes on, so one run shows every broken
  // case.
  for (const RewriteCase& c : cases) Check(c);
}

// The section's look-alikes are text: a tag in a comment, a script, a style sheet, server code or
// the body stays as it is, and a "<head>" in a comment gets no block.
TEST(PageRewrite, LookAlikeTagsStayAsTheyStand) {
  // A description is set so that each look-alike below stands beside a tag the block really
  // replaces.
  MetaBlockValues values = Keywords();
  values.sDescription = "d";
  // The block's order is description, keywords, distribution, FORMATTER. An empty field writes no
  // line.
  const std::string block =
      "\r\n<META name=\"description\" content=\"d\">\r\n<META name=\"keywords\" content=\"new\">"
      "\r\n<META name=\"distribution\" content=\"global\">\r\n<META name=\"FORMATTER\" content=\"Quorvel TESH 1.0a\">";
  const std::string comment = "<!-- <meta name=\"description\" content=\"old one\"> -->";
  const std::string script = "<script>var s = '<meta name=\"author\" content=\"in script\">';</script>";
  const std::string style = "<style>/* <meta name=\"keywords\" content=\"css\"> */</style>";
  const std::string php = "<?php echo '<meta name=\"robots\" content=\"php\">'; ?>";
  const std::string body = "<body><meta name=\"author\" content=\"Body author\"></body>";
  // Some expected outputs need a note. The live description goes while the one in the comment
  // stays. A "<head>" inside the comment gets no block, so the block follows the real head tag.
  // When a "<" stands right before a dropped tag, a CR LF is put between that "<" and the text
  // after the tag, so the two cannot join into "<meta ...". A tag with a charset attribute stays
  // even though its name is "author".
  const RewriteCase cases[] = {
      {"a comment before the live tag",
       "<head>\r\n" + comment + "\r\n<meta name=\"description\" content=\"live one\">\r\n</head>", values,
       "<HEAD>" + block + "\r\n" + comment + "\r\n</HEAD>"},
      {"a script, a style sheet and server code", "<head>\r\n" + script + "\r\n" + style + "\r\n" + php + "\r\n</head>",
       values, "<HEAD>" + block + "\r\n" + script + "\r\n" + style + "\r\n" + php + "\r\n</HEAD>"},
      {"a head in a comment at the top",
       "<!-- template: <head> goes below -->\r\n<html>\r\n<head>\r\n<meta name=\"description\" content=\"x\">\r\n"
       "</head>",
       values, "<!-- template: <head> goes below -->\r\n<html>\r\n<HEAD>" + block + "\r\n</HEAD>"},
      {"the body after the head end tag", "<head>\r\n</head>\r\n" + body, values,
       "<HEAD>" + block + "\r\n</HEAD>\r\n" + body},
      {"the body of a head without an end tag", "<head>\r\n<title>T</title>\r\n" + body, values,
       "<HEAD>" + block + "\r\n<title>T</title>\r\n" + body},
      {"a tag inside an unfinished tag is a part of it: taking it out would make a new tag",
       "<head>\r\n<meta name=\"desc<meta name=\"keywords\">ription\" content=\"x\">\r\n</head>", values,
       "<HEAD>" + block + "\r\n<meta name=\"desc<meta name=\"keywords\">ription\" content=\"x\">\r\n</HEAD>"},
      {"a \"<\" of the text before a dropped tag does not make a tag of the text after it",
       "<head>\r\n<<meta name=\"description\" content=\"old\">meta name=\"author\" content=\"x\">\r\n</head>", values,
       "<HEAD>" + block + "\r\n<\r\nmeta name=\"author\" content=\"x\">\r\n</HEAD>"},
      {"a tag that declares a charset stays, whatever its name",
       "<head>\r\n<meta name=\"author\" charset=\"utf-8\">\r\n</head>", values,
       "<HEAD>" + block + "\r\n<meta name=\"author\" charset=\"utf-8\">\r\n</HEAD>"},
      {"a tag in the title's text", "<head>\r\n<title><meta name=\"author\" content=\"t\"></title>\r\n</head>", values,
       "<HEAD>" + block + "\r\n<title><meta name=\"author\" content=\"t\"></title>\r\n</HEAD>"},
  };
  // Each case is also saved a second time. The second save must return the first save's bytes, so
  // a look-alike kept once is never dropped later and the block is found and replaced rather than
  // doubled.
  for (const RewriteCase& c : cases) {
    Check(c);
    const std::string once = RewritePage(c.page, c.values);
    EXPECT_EQ(RewritePage(once, c.values), once) << c.what << ": a second save changes nothing";
  }
}

// The first tag of each name is the one the block replaces; later ones stay where they are,
// unless the block writes no line of the name.
TEST(PageRewrite, RepeatedTagsKeepTheLaterOnes) {
  // Two description tags in the head. Only the first one may be replaced.
  const std::string page =
      "<head>\r\n<meta name=\"description\" content=\"first\">\r\n<meta name=\"description\" content=\"second\">"
      "\r\n</head>";
  MetaBlockValues values = Keywords();
  values.sDescription = "new";
  const std::string saved = RewritePage(page, values);
  // The block takes the first tag's place, and the second description tag stays after the block,
  // untouched.
  EXPECT_EQ(saved,
            "<HEAD>\r\n<META name=\"description\" content=\"new\">\r\n<META name=\"keywords\" content=\"new\">"
            "\r\n<META name=\"distribution\" content=\"global\">\r\n<META name=\"FORMATTER\" content=\"Quorvel TESH "
            "1.0a\">\r\n<meta name=\"description\" content=\"second\">\r\n</HEAD>");
  // Reading the saved page gives the block's value, even though the older description tag still
  // follows it.
  EXPECT_EQ(ReadMetaTags(saved).sDescription, "new");
  EXPECT_EQ(RewritePage(saved, values), saved);
  // With the description emptied, the block writes no description line, and both description tags
  // go.
  values.sDescription = "";
  EXPECT_EQ(RewritePage(page, values), "<HEAD>" + kBlock + "\r\n</HEAD>") << "an emptied field takes every tag";
}

// A page without a declaration whose bytes are ASCII gets typed letters as numeric references,
// which read right whatever a browser takes the page for; a page of UTF-8 letters gets UTF-8.
TEST(PageRewrite, AnUndeclaredAsciiPageStaysAscii) {
  // Each case holds a page and the description's content as the rewrite is expected to write it.
  struct Case {
    const char* what;
    std::string page;
    std::string description;
  };
  const Case cases[] = {
      {"ASCII with references", "<head>\r\n<title>Caf&eacute; M&uuml;nchen</title>\r\n</head>",
       "Caf&#233; M&#252;nchen &#8211;"},
      {"UTF-8 letters", "<head>\r\n<title>Caf\u00e9</title>\r\n</head>", "Caf\u00e9 M\u00fcnchen \u2013"},
      {"ASCII but for the tag the block replaces",
       "<head>\r\n<meta name=\"description\" content=\"Caf\u00e9\">\r\n</head>", "Caf&#233; M&#252;nchen &#8211;"},
  };
  for (const Case& c : cases) {
    MetaBlockValues values = Keywords();
    values.sDescription = "Caf\u00e9 M\u00fcnchen \u2013";
    const std::string saved = RewritePage(c.page, values);
    // The written form is searched for as a content attribute. Whatever form it takes, it must
    // read back as the typed value and survive a second save unchanged.
    EXPECT_NE(saved.find("content=\"" + c.description + "\""), std::string::npos) << c.what << ": " << saved;
    EXPECT_EQ(ReadMetaTags(saved).sDescription, values.sDescription) << c.what;
    EXPECT_EQ(RewritePage(saved, values), saved) << c.what;
  }
  // A page the page component has not made yet is one of ASCII.
  EXPECT_EQ(SavedPageForm("", false).bytes, ByteKind::Ascii);
  // An empty page also counts as carrying no declaration.
  EXPECT_FALSE(SavedPageForm("", false).declared);
}

// An XHTML page stays XML: its head tags keep their spelling and the block's tags are closed.
TEST(PageRewrite, AnXhtmlPageGetsXmlTags) {
  // An XML declaration and LF line ends mark this page as XHTML.
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html>\n<head>\n<meta name=\"description\" content=\"old\" />\n"
      "</head>\n<body/>\n</html>\n";
  // This page has no XML declaration. It is taken for XHTML through the namespace on its html
  // start tag alone.
  const std::string xmlns =
      "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\">\n<head>\n<title>T</title>\n</head>\n"
      "</html>\n";
  // With the charset box checked and an "&" in the description, both the charset line and escaping
  // show up in the XML form.
  MetaBlockValues values = Keywords(true);
  values.sDescription = "Tom & Jerry";
  // The XML block uses LF line ends and lower-case "meta" tags closed with " />". Its charset line
  // comes first, and "&" is written "&amp;".
  const std::string block =
      "\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\" />"
      "\n<meta name=\"description\" content=\"Tom &amp; Jerry\" />\n<meta name=\"keywords\" content=\"new\" />"
      "\n<meta name=\"distribution\" content=\"global\" />\n<meta name=\"FORMATTER\" content=\"Quorvel TESH 1.0a\" />";
  // Unlike the HTML cases, "<head>" and "</head>" keep their lower-case spelling here.
  const RewriteCase cases[] = {
      {"an XML declaration", xml, values,
       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html>\n<head>" + block + "\n</head>\n<body/>\n</html>\n"},
      {"the XHTML namespace", xmlns, values,
       "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\">\n<head>" + block +
           "\n<title>T</title>\n</head>\n</html>\n"},
  };
  for (const RewriteCase& c : cases) {
    Check(c);
    const std::string once = RewritePage(c.page, c.values);
    // The reader must still see the closed Content-Type form as a checked charset box.
    EXPECT_TRUE(ReadMetaTags(once).bCharset) << c.what << ": the box reads back";
    EXPECT_EQ(RewritePage(once, c.values), once) << c.what;
  }
  // The namespace must match exactly: a longer URI does not make the page XHTML.
  EXPECT_FALSE(IsXhtmlPage("<html xmlns=\"http://www.w3.org/1999/xhtmlx\"><head></head>"));
  // An html start tag with the namespace that comes after a plain html start tag and the body does
  // not count.
  EXPECT_FALSE(IsXhtmlPage("<html><head></head><body><html xmlns=\"http://www.w3.org/1999/xhtml\">"));
}

TEST(PageRewrite, ContentTypeGoesOnlyWhenTheBlockWritesItsCharsetBack) {
  const std::string reader =
      "<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">\r\n</head>";
  const std::string otherForm =
      "<head>\r\n<meta http-equiv=\"content-type\" content=\"text/html;charset=ISO-8859-1\" />\r\n</head>";
  // With the box checked, any charset declaration goes (Content-Type in either form, another
  // charset, or the short "<meta charset>"), and the block writes its own. With the box cleared,
  // only the Content-Type tag in the reader's form goes, matched despite its lower-case
  // "iso-8859-1". A form differing in case, spacing or closing stays, as do other charsets and the
  // short form. The blanks before a dropped tag stay.
  const RewriteCase cases[] = {
      {"the reader's charset tag, box checked: the block writes it", reader, Keywords(true),
       "<HEAD>" + kBlockWithCharset + "\r\n</HEAD>"},
      {"the reader's charset tag, box cleared: the user took it out", reader, Keywords(false),
       "<HEAD>" + kBlock + "\r\n</HEAD>"},
      {"the same charset written otherwise, box checked: replaced", otherForm, Keywords(true),
       "<HEAD>" + kBlockWithCharset + "\r\n</HEAD>"},
      {"the same charset written otherwise, box cleared: kept", otherForm, Keywords(false),
       "<HEAD>" + kBlock +
           "\r\n<meta http-equiv=\"content-type\" content=\"text/html;charset=ISO-8859-1\" />\r\n"
           "</HEAD>"},
      {"another charset stays", Fixture("other_charset.html"), Keywords(false),
       "<html>\r\n<HEAD>" + kBlock +
           "\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n</HEAD>\r\n</html>\r\n"},
      {"another charset goes when the box is checked: the page declares one", Fixture("other_charset.html"),
       Keywords(true), "<html>\r\n<HEAD>" + kBlockWithCharset + "\r\n</HEAD>\r\n</html>\r\n"},
      {"a short charset declaration goes when the box is checked", "<head>\r\n  <meta charset=\"utf-8\">\r\n</head>",
       Keywords(true), "<HEAD>" + kBlockWithCharset + "  \r\n</HEAD>"},
      {"a short charset declaration stays when the box is clear", "<head>\r\n<meta charset=\"utf-8\">\r\n</head>",
       Keywords(false), "<HEAD>" + kBlock + "\r\n<meta charset=\"utf-8\">\r\n</HEAD>"},
  };
  for (const RewriteCase& c : cases) Check(c);
}

// These cases check the bytes the save must not touch. The mixed page has LF after its head start
// tag, so it gets kBlockLF while its other CR and CR LF ends stay. A "<head>" in script text is
// not the head start tag. Latin-1 bytes pass through as they are.
TEST(PageRewrite, LineEndsAndBytesTheSaveDoesNotTouchStay) {
  const RewriteCase cases[] = {
      {"LF page", Fixture("line_ends_lf.html"), Keywords(),
       "<html>\n<HEAD>" + kBlockLF + "\n<title>T</title>\n</HEAD>\n<body>\n</body>\n</html>\n"},
      {"CR page", Fixture("line_ends_cr.html"), Keywords(),
       "<html>\r<HEAD>" + kBlockCR + "\r<title>T</title>\r</HEAD>\r<body>\r</body>\r</html>\r"},
      {"mixed page: the block takes the line end after the head start tag", Fixture("line_ends_mixed.html"), Keywords(),
       "<html>\r\n<HEAD>" + kBlockLF + "\r<title>T</title>\r\n</HEAD>\n<body>\r</body>\r\n</html>"},
      {"a \"<head>\" in a script's text stays as it is", Fixture("script_head.html"), Keywords(),
       "<html>\n<HEAD>" + kBlockLF +
           "\n<title>Script</title>\n<script>var x = \"<head>\"; var y = \"<HEAD lang=x>\";</script>\n</HEAD>\n"
           "<body></body>\n</html>\n"},
      {"Latin-1 page", Fixture("latin1.html"), Keywords(),
       "<html>\r\n<HEAD>" + kBlock +
           "\r\n<title>Caf\xe9</title>\r\n</HEAD>\r\n<body>\xe0 la carte \xff</body>\r\n</html>\r\n"},
  };
  for (const RewriteCase& c : cases) Check(c);
}

// A typed value is written in the encoding the saved page is read in; a character it cannot hold
// becomes a numeric character reference.
TEST(PageRewrite, TypedValuesAreWrittenInThePagesEncoding) {
  // The charset flag sets the block's charset box. The description is the content written for the
  // same typed text in each case.
  struct Case {
    const char* what;
    std::string page;
    bool charset;
    std::string description;  // the description line's value as written
  };
  // Under ISO-8859-1, é is a single byte while the en dash and euro sign become references. When
  // the cleared box removes the declaration, the page is read as windows-1252, which holds both as
  // single bytes. A declaration the box does not show stays, so that page stays ISO-8859-1. Under
  // KOI8-R all three become references. In every case the typed "&copy;" is written as
  // "&amp;copy;", so it reads back as typed and not as a symbol.
  const Case cases[] = {
      {"ISO-8859-1, declared again by the block", Fixture("latin1_declared.html"), true,
       "Caf\xe9 &#8211; &#8364; &amp;copy;"},
      {"ISO-8859-1 whose declaration the cleared box takes away: windows-1252, as the bytes show",
       Fixture("latin1_declared.html"), false, "Caf\xe9 \x96 \x80 &amp;copy;"},
      {"ISO-8859-1 in a declaration the box does not show", "<head><meta charset=\"ISO-8859-1\"></head>", false,
       "Caf\xe9 &#8211; &#8364; &amp;copy;"},
      {"declared windows-1252", Fixture("windows1252.html"), false, "Caf\xe9 \x96 \x80 &amp;copy;"},
      {"no declaration, not UTF-8: windows-1252", Fixture("latin1.html"), false, "Caf\xe9 \x96 \x80 &amp;copy;"},
      {"declared UTF-8", Fixture("utf8_meta_charset.html"), false, "Caf\xc3\xa9 \xe2\x80\x93 \xe2\x82\xac &amp;copy;"},
      {"declared KOI8-R", "<head><meta charset=\"koi8-r\"></head>", false, "Caf&#233; &#8211; &#8364; &amp;copy;"},
  };
  for (const Case& c : cases) {
    MetaBlockValues values;
    values.sVersion = "1.0a";
    values.bCharset = c.charset;
    values.sDescription = "Caf\u00e9 \u2013 \u20ac &copy;";
    const std::string saved = RewritePage(c.page, values);
    EXPECT_NE(saved.find("<META name=\"description\" content=\"" + c.description + "\">"), std::string::npos)
        << c.what << ": " << saved;
    // Only the start of the read-back value, as long as the typed one, is compared with what was
    // typed.
    EXPECT_EQ(ReadMetaTags(saved).sDescription.substr(0, values.sDescription.size()), values.sDescription) << c.what;
  }
}

// A save whose fields all show what the page held writes every value back as its bytes, in any
// encoding, and with the page's own character references as they were.
TEST(PageRewrite, ASaveWithoutEditsChangesNoByteOfAValue) {
  // Each page is read, its values are saved back unedited, and it is read again. Every value's
  // bytes must match the first read.
  for (const char* file : {"latin1.html", "latin1_declared.html", "windows1252.html", "utf8_meta_charset.html",
                           "entities.html", "quote_in_value.html"}) {
    const std::string page = Fixture(file);
    const MetaTags tags = ReadMetaTags(page);
    MetaBlockValues values;
    values.sVersion = "1.0a";
    values.sDescription = tags.sDescription;
    values.sKeywords = tags.sKeywords;
    values.sAuthor = tags.sAuthor;
    // Each kept triple carries what the reader gave for the field: its text, its bytes as they
    // stood in the page and its tag flag. The typed text above equals the kept text, so no field
    // counts as edited.
    values.keptDescription = {tags.sDescription, tags.sDescriptionBytes, tags.bDescriptionTag};
    values.keptKeywords = {tags.sKeywords, tags.sKeywordsBytes, tags.bKeywordsTag};
    values.keptAuthor = {tags.sAuthor, tags.sAuthorBytes, tags.bAuthorTag};
    const MetaTags after = ReadMetaTags(RewritePage(page, values));
    EXPECT_EQ(after.sDescriptionBytes, tags.sDescriptionBytes) << file;
    EXPECT_EQ(after.sKeywordsBytes, tags.sKeywordsBytes) << file;
    EXPECT_EQ(after.sAuthorBytes, tags.sAuthorBytes) << file;
    EXPECT_EQ(after.sDescription, tags.sDescription) << file;
  }
  // The entities page keeps "&amp;" references in its description bytes. Matching bytes above
  // therefore mean they were not escaped a second time.
  EXPECT_EQ(ReadMetaTags(Fixture("entities.html")).sDescriptionBytes, "Tom &amp; Jerry, &amp;copy;");
}

TEST(PageRewrite, AFieldWithAQuoteCannotBreakItsTag) {
  MetaBlockValues values = Keywords();
  values.sKeywords = "say \"hi\"";
  // The quotes become "&quot;", so the content value ends at its real closing quote and the rest
  // of the line cannot be read as more attributes.
  EXPECT_EQ(RewritePage(Fixture("quote_in_value.html"), values),
            "<html>\r\n<HEAD>\r\n<META name=\"keywords\" content=\"say &quot;hi&quot;\">\r\n"
            "<META name=\"distribution\" content=\"global\">\r\n<META name=\"FORMATTER\" content=\"Quorvel TESH 1.0a\">"
            "\r\n</HEAD>\r\n</html>\r\n");
}

TEST(PageRewrite, FieldsWithMarkupComeBackAsTheyWereTyped) {
  MetaBlockValues values = Keywords();
  // The value holds every character that markup treats specially: "<", ">", quotes and "&".
  values.sDescription = "x < y > z \"q\" & <b>";
  const std::string once = RewritePage(Fixture("line_ends_lf.html"), values);
  EXPECT_EQ(ReadMetaTags(once).sDescription, values.sDescription);
  EXPECT_EQ(RewritePage(once, values), once) << "the next save drops the whole tag and writes it again";
}

// Saving twice must give the same bytes, with the charset box checked and with it clear, on both a
// CR LF and an LF page.
TEST(PageRewrite, SavingTwiceGivesTheSameBytes) {
  const std::string once = RewritePage(Fixture("latin1.html"), Keywords(true));
  EXPECT_EQ(RewritePage(once, Keywords(true)), once);
  const std::string lf = RewritePage(Fixture("line_ends_lf.html"), Keywords());
  EXPECT_EQ(RewritePage(lf, Keywords()), lf);
}

TEST(PageRewrite, APageWithoutHeadStartTagIsRefused) {
  // None of these pages has a live head start tag: two fixtures, a "<head>" only inside a comment,
  // and an empty page. Each must throw kErrPageNoHeadSection.
  for (const std::string& page :
       {Fixture("no_head.html"), Fixture("header_only.html"), std::string("<!-- <head> --><html>"), std::string()}) {
    try {
      RewritePage(page, Keywords());
      // Reached only if RewritePage returned instead of throwing, and it reports the page it
      // rewrote.
      ADD_FAILURE() << "rewritten: " << page;
    } catch (const runtime::Error& e) { EXPECT_EQ(e.number(), kErrPageNoHeadSection) << page; }
  }
}

TEST(PageRewrite, BackupPathCutsTheFileNameAtItsFirstDot) {
  struct Case {
    const char* path;
    const char* backup;
  };
  // The cut is made at the first dot of the file name, not of the directory.
  // "/site/index.old.html" loses ".old.html" and becomes "/site/index.bak". "/my.site/README" has
  // no dot in its name, so ".bak" is appended. Blanks around the path are trimmed first.
  const Case cases[] = {
      {"/site/index.html", "/site/index.bak"},
      {"/site/index.old.html", "/site/index.bak"},
      {"/my.site/README", "/my.site/README.bak"},
      {"  /site/page.htm  ", "/site/page.bak"},
      {"page.php3", "page.bak"},
  };
  for (const Case& c : cases) EXPECT_EQ(BackupPath(c.path), c.backup) << c.path;
}

}  // namespace
}  // namespace apptest
