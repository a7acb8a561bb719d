// The META block: which lines it has, their texts, the preview and the page framing.
#include "MetaBlock.h"
#include "MetaReader.h"
#include "app_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace apptest {
namespace {

// Every expected block ends with these two lines, whatever the fields hold.
constexpr const char* kDistribution = "<META name=\"distribution\" content=\"global\">";
constexpr const char* kFormatter = "<META name=\"FORMATTER\" content=\"Quorvel TESH 1.0a\">";

// The version is fixed at "1.0a", the number the formatter line carries.
MetaBlockValues Values(std::string description, std::string keywords, std::string author) {
  MetaBlockValues v;
  v.sDescription = std::move(description);
  v.sKeywords = std::move(keywords);
  v.sAuthor = std::move(author);
  v.sVersion = "1.0a";
  return v;
}

// Placeholder texts, the reader's "No ..." texts and empty fields all give no line. The lines come
// in a fixed order: charset, description, keywords, author, robots, distribution, formatter. A
// double quote becomes &quot; and "<" becomes &lt;, while "&" and ">" stay.
TEST(MetaBlock, LinesFollowTheFieldsAndBoxes) {
  MetaBlockValues everything = Values("About", "a, b", "Ann");
  everything.bCharset = true;
  everything.bNoIndex = everything.bNoFollow = everything.bNoImageIndex = everything.bNoImageClick = true;
  MetaBlockValues follow = Values("", "", "");
  follow.bNoFollow = true;
  follow.bNoImageClick = true;
  struct Case {
    const char* what;
    MetaBlockValues values;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"defaults of a new document",
       Values("Description of your homepage", "Keywords, seperated, with, commas", "Your name goes here"),
       {kDistribution, kFormatter}},
      {"the reader's texts for no value",
       Values("No description", "No, keywords", "No author"),
       {kDistribution, kFormatter}},
      {"empty fields", Values("", "", ""), {kDistribution, kFormatter}},
      {"every line",
       everything,
       {"<META http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">",
        "<META name=\"description\" content=\"About\">", "<META name=\"keywords\" content=\"a, b\">",
        "<META name=\"author\" content=\"Ann\">",
        "<META name=\"robots\" content=\"noindex, nofollow, noimageindex, noimageclick\">", kDistribution, kFormatter}},
      {"robots words in their fixed order",
       follow,
       {"<META name=\"robots\" content=\"nofollow, noimageclick\">", kDistribution, kFormatter}},
      {"a double quote in a field is written as &quot;",
       Values("A \"big\" page", "", "O\"Neil"),
       {"<META name=\"description\" content=\"A &quot;big&quot; page\">",
        "<META name=\"author\" content=\"O&quot;Neil\">", kDistribution, kFormatter}},
      {"a \"<\" is written as &lt;, other markup stays",
       Values("a < b & c > d", "", ""),
       {"<META name=\"description\" content=\"a &lt; b & c > d\">", kDistribution, kFormatter}},
  };
  for (const Case& c : cases) EXPECT_EQ(MetaBlockLines(c.values), c.lines) << c.what;
}

// What a field holds is what the page holds after a save and what the reader reads back: an
// "&" that a browser could read as the start of a character reference is written as "&amp;".
TEST(MetaBlock, QuotedTextsReadBackAsTyped) {
  // An "&" is written as "&amp;" only where a reference could start: "&lt;" and "&copy 2024" are
  // escaped, even without a semicolon. "a & b", a lone "&" and "&;" stay as they are.
  struct Case {
    std::string typed;
    std::string quoted;
  };
  const Case cases[] = {
      {"&lt;", "&amp;lt;"},
      {"&amp;", "&amp;amp;"},
      {"&quot;x", "&amp;quot;x"},
      {"a & b", "a & b"},
      {"caf&eacute; &gt;", "caf&amp;eacute; &amp;gt;"},
      {"&copy;", "&amp;copy;"},
      {"&copy 2024", "&amp;copy 2024"},
      {"&#8211; &#x2013;", "&amp;#8211; &amp;#x2013;"},
      {"Tom & Jerry, &copy;", "Tom & Jerry, &amp;copy;"},
      {"say \"<hi>\"", "say &quot;&lt;hi>&quot;"},
      {"&", "&"},
      {"&;", "&;"},
  };
  // Each text is checked both ways: the quoted form, and that unquoting it gives back the typed
  // text.
  for (const Case& c : cases) {
    EXPECT_EQ(QuoteAttribute(c.typed), c.quoted) << c.typed;
    std::string back;
    AppendUnquoted(QuoteAttribute(c.typed), back);
    EXPECT_EQ(back, c.typed);
  }
}

// The preview joins the lines with CRLF and starts with no break. The page text puts the given
// break before each line, the first one included.
TEST(MetaBlock, PreviewAndPageTextFrameTheSameLines) {
  const MetaBlockValues values = Values("About", "", "");
  const std::string description = "<META name=\"description\" content=\"About\">";
  EXPECT_EQ(MetaBlockPreviewText(values), description + "\r\n" + kDistribution + "\r\n" + kFormatter);
  EXPECT_EQ(MetaBlockPageText(values, "\r\n"), "\r\n" + description + "\r\n" + kDistribution + "\r\n" + kFormatter);
  EXPECT_EQ(MetaBlockPageText(values, "\n"), "\n" + description + "\n" + kDistribution + "\n" + kFormatter);
}

// A robots box adds or takes out only its own word; the page's other words stay in their order.
TEST(MetaBlock, RobotsBoxesChangeOnlyTheirOwnWords) {
  struct Boxes {
    bool noindex, nofollow, noimageindex, noimageclick;
  };
  // The page's robots value is read into boxes. keptRobots pairs the value those boxes would write
  // with the page's own text. Then the boxes are set to the case's state.
  struct Case {
    const char* page;  // the page's robots value, null for no robots tag
    Boxes now;
    const char* written;  // null for no robots line
  };
  // A newly checked word is added at the end. An unchecked one is taken out, and unknown words
  // keep their order. "NOINDEX,NOFOLLOW" with only nofollow checked keeps "NOFOLLOW" in the page's
  // case. An empty page value keeps an empty line, while "noindex" with every box cleared writes
  // no line.
  const Case cases[] = {
      {"noarchive, nofollow, max-snippet:50",
       {true, true, false, false},
       "noarchive, nofollow, max-snippet:50, noindex"},
      {"noarchive, nofollow, max-snippet:50", {false, false, false, false}, "noarchive, max-snippet:50"},
      {"noarchive, nofollow, max-snippet:50", {false, true, false, false}, "noarchive, nofollow, max-snippet:50"},
      {"NOINDEX,NOFOLLOW", {false, true, false, false}, "NOFOLLOW"},
      {"nofollow ,  noindex", {true, false, false, false}, "noindex"},
      {"noindex, noimageindex", {false, true, true, false}, "noindex, noimageindex, nofollow"},
      {"noindex, noimageindex", {true, false, false, false}, "noindex"},
      {"index, follow", {false, false, false, false}, "index, follow"},
      {"", {false, false, false, false}, ""},
      {"noindex", {false, false, false, false}, nullptr},
      {nullptr, {true, true, false, false}, "noindex, nofollow"},
      {nullptr, {false, false, false, false}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page ? c.page : "no tag");
    MetaBlockValues values = Values("", "", "");
    if (c.page) {
      const RobotsBoxes read = RobotsBoxesOf(c.page);
      MetaBlockValues boxes;
      boxes.bNoIndex = read.bNoIndex;
      boxes.bNoFollow = read.bNoFollow;
      boxes.bNoImageIndex = read.bNoImageIndex;
      boxes.bNoImageClick = read.bNoImageClick;
      values.keptRobots = {RobotsValue(boxes), c.page, true};
    }
    values.bNoIndex = c.now.noindex;
    values.bNoFollow = c.now.nofollow;
    values.bNoImageIndex = c.now.noimageindex;
    values.bNoImageClick = c.now.noimageclick;
    const std::vector<std::string> lines = MetaBlockLines(values);
    // The other fields are empty, so a robots line makes three lines with distribution and
    // formatter, and no robots line leaves two.
    if (c.written) {
      ASSERT_EQ(lines.size(), 3u);
      EXPECT_EQ(lines[0], std::string("<META name=\"robots\" content=\"") + c.written + "\">");
    } else {
      EXPECT_EQ(lines.size(), 2u) << lines[0];
    }
  }
}

// The preview is the block a save writes, read back as text: a letter the page's encoding cannot
// hold shows as the reference the save writes, and the page's own values as their bytes stand.
TEST(MetaBlock, ThePreviewShowsTheBytesTheSaveWrites) {
  // The description holds the decoded text, and keptDescription ties it to the page's own text, so
  // both the preview and the save keep the page's references. In Latin-1, "é" is written as its
  // byte and the en dash, which that encoding cannot hold, as &#8211;.
  MetaBlockValues values = Values("Tools &amp; hardware &#8211; since 1901 &copy;", "caf\u00e9 \u2013", "");
  values.sDescription = "Tools & hardware \u2013 since 1901 \u00a9";
  values.keptDescription = {values.sDescription, "Tools &amp; hardware &#8211; since 1901 &copy;", true};
  const BlockForm latin1{*EncodingNamed("iso-8859-1"), false};
  const std::vector<std::string> lines = MetaBlockLines(values, latin1);
  const std::string preview = MetaBlockPreviewText(values, latin1);
  EXPECT_EQ(preview,
            "<META name=\"description\" content=\"Tools &amp; hardware &#8211; since 1901 &copy;\">\r\n"
            "<META name=\"keywords\" content=\"caf\u00e9 &#8211;\">\r\n" +
                std::string(kDistribution) + "\r\n" + kFormatter);
  // The line holds the Latin-1 byte for "é", while the preview above shows it as the letter.
  EXPECT_EQ(lines[1], "<META name=\"keywords\" content=\"caf\xe9 &#8211;\">");
  const BlockForm xhtml{PageEncoding{}, true};
  // XHTML form writes "meta" in lower case, closes with " />" and escapes every "&", where HTML
  // form leaves "a & b" as typed.
  EXPECT_EQ(MetaBlockLines(Values("a & b", "", ""), xhtml)[0], "<meta name=\"description\" content=\"a &amp; b\" />");
}

}  // namespace
}  // namespace apptest
