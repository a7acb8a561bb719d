// The META block: which lines it has, their texts, the preview and the page framing.
#include "MetaBlock.h"
#include "app_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace apptest {
namespace {

constexpr const char* kDistribution = "<META name=\"distribution\" content=\"global\">";
constexpr const char* kFormatter = "<META name=\"FORMATTER\" content=\"Quorvel TESH 1.0a\">";

MetaBlockValues Values(std::string description, std::string keywords, std::string author) {
  MetaBlockValues v;
  v.sDescription = std::move(description);
  v.sKeywords = std::move(keywords);
  v.sAuthor = std::move(author);
  v.sVersion = "1.0a";
  return v;
}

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
  for (const Case& c : cases) {
    EXPECT_EQ(QuoteAttribute(c.typed), c.quoted) << c.typed;
    std::string back;
    AppendUnquoted(QuoteAttribute(c.typed), back);
    EXPECT_EQ(back, c.typed);
  }
}

TEST(MetaBlock, PreviewAndPageTextFrameTheSameLines) {
  const MetaBlockValues values = Values("About", "", "");
  const std::string description = "<META name=\"description\" content=\"About\">";
  EXPECT_EQ(MetaBlockPreviewText(values), description + "\r\n" + kDistribution + "\r\n" + kFormatter);
  EXPECT_EQ(MetaBlockPageText(values, "\r\n"), "\r\n" + description + "\r\n" + kDistribution + "\r\n" + kFormatter);
  EXPECT_EQ(MetaBlockPageText(values, "\n"), "\n" + description + "\n" + kDistribution + "\n" + kFormatter);
}

}  // namespace
}  // namespace apptest
