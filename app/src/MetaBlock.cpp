/*
 * Builds the META block a save writes and the preview shows, from one document's values.
 * Description, keywords, author and robots lines are written only when the field holds a text that
 * is not a default, or the page's own value unchanged; the distribution and formatter lines always
 * follow. A field that still shows the text it was read with goes back as the page's own bytes
 * when those bytes can stand in the tag; any other text is quoted with QuoteAttribute and then
 * encoded in the form's encoding. MetaBlockLines is the single builder: the preview decodes its
 * lines and joins them with CR LF, and the page text puts the caller's line end before each.
 */
#include "MetaBlock.h"

#include "AppSettings.h"
#include "AppStrings.h"
#include "CharacterReferences.h"
#include "MetaReader.h"
#include "PageTags.h"
#include "RobotsList.h"

#include <optional>

namespace {

// Only the preview uses this, and only between lines.
constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kRobotsSeparator = ", ";

// Defaults of a new document that a save does not write.
constexpr std::string_view kDescriptionDefault = "Description of your homepage";
constexpr std::string_view kKeywordsDefault = "Keywords, seperated, with, commas";

constexpr std::string_view kQuotEntity = "&quot;";
constexpr std::string_view kLtEntity = "&lt;";
constexpr std::string_view kAmpEntity = "&amp;";

// The charset line as an XHTML page writes its tags.
constexpr std::string_view kCharsetXhtmlLine =
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\" />";

// Pairs a robots word with a pointer to its RobotsBoxes member, so one loop can test or compare
// either set of boxes word by word; the table's order is the order RobotsValue writes the words
// in.
struct Word {
  std::string_view text;
  bool RobotsBoxes::*box;
};
constexpr Word kRobotsWords[] = {
    {"noindex", &RobotsBoxes::bNoIndex},
    {"nofollow", &RobotsBoxes::bNoFollow},
    {"noimageindex", &RobotsBoxes::bNoImageIndex},
    {"noimageclick", &RobotsBoxes::bNoImageClick},
};

// Wraps bytes that are already prepared and adds no quoting of its own. For example ("author",
// "Ann") gives <META name="author" content="Ann">, and in XHTML <meta name="author" content="Ann"
// />.
std::string NameLine(std::string_view name, std::string_view value, const BlockForm& form) {
  std::string line = form.bXhtml ? "<meta name=\"" : "<META name=\"";
  line += name;
  line += "\" content=\"";
  line += value;
  line += form.bXhtml ? "\" />" : "\">";
  return line;
}

// True when the bytes can stand between the block tag's quotes and read back as themselves: no
// double quote, and nothing that would end the tag before its own ">".
bool StandsInTag(std::string_view bytes) {
  if (bytes.find('"') != std::string_view::npos) return false;
  // Builds a throwaway HTML-form line and asks TagEnd where the tag ends; the bytes pass only when
  // that end is the line's last character, the ">" that NameLine appended.
  const std::string line = NameLine("x", bytes, BlockForm{});
  return TagEnd(line, 0) == line.size() - 1;
}

// A value's own bytes go back while the field shows the text it was filled with.
bool IsKept(std::string_view text, const PageValue& kept) {
  // All three must hold: the page had the tag, the field equals the text it was filled with (a
  // field edited and typed back to the same text counts as unchanged), and the bytes pass
  // StandsInTag.
  return kept.bPresent && text == kept.sText && StandsInTag(kept.sBytes);
}

std::string ValueBytes(std::string_view text, const PageValue& kept, const BlockForm& form) {
  return IsKept(text, kept) ? kept.sBytes : EncodeText(QuoteAttribute(text, form.bXhtml), form.encoding);
}

RobotsBoxes BoxesOf(const MetaBlockValues& values) {
  return RobotsBoxes{values.bNoIndex, values.bNoFollow, values.bNoImageIndex, values.bNoImageClick};
}

// The robots bytes the block writes, none when it writes no robots line.
std::optional<std::string> RobotsBytes(const MetaBlockValues& values, const BlockForm& form) {
  const PageValue& kept = values.keptRobots;
  const RobotsBoxes now = BoxesOf(values);
  // The boxes the page's own words checked, all false when it had no robots tag; the loop below
  // touches only the words whose box differs from this.
  const RobotsBoxes read = kept.bPresent ? RobotsBoxesOf(kept.sText) : RobotsBoxes{};
  std::string value;
  if (kept.bPresent) {
    if (StandsInTag(kept.sBytes)) {
      // Unchanged boxes leave the page's value as it stands, even an empty one.
      if (now == read) return kept.sBytes;
      value = kept.sBytes;
    } else {
      // Bytes that cannot stand in the tag are read back to text and quoted anew, so the page's
      // other words survive in a form the tag can hold.
      std::string text;
      AppendUnquoted(DecodeText(kept.sBytes, form.encoding), text);
      value = EncodeText(QuoteAttribute(text, form.bXhtml), form.encoding);
    }
  }
  for (const Word& word : kRobotsWords) {
    if (now.*word.box == read.*word.box) continue;
    // A checked box adds its word only when it is absent. For example, the page "noindex,
    // noimageclick" reads as only the noimageclick box; checking noindex then finds the word
    // already there and adds nothing.
    if (!(now.*word.box)) value = WithoutRobotsItem(value, word.text);
    else if (!HasRobotsItem(value, word.text)) value = WithRobotsItem(value, word.text);
  }
  // An empty result means the block writes no robots line.
  if (value.empty()) return std::nullopt;
  return value;
}

// The page's own value counts as written even when it equals a default text, so such a line is not
// dropped on save.
bool WritesDescription(const MetaBlockValues& values) {
  const std::string& text = values.sDescription;
  return (!text.empty() && text != ResText(kStrNoDescription) && text != kDescriptionDefault) ||
         IsKept(text, values.keptDescription);
}

bool WritesKeywords(const MetaBlockValues& values) {
  const std::string& text = values.sKeywords;
  return (!text.empty() && text != ResText(kStrNoKeywords) && text != kKeywordsDefault) ||
         IsKept(text, values.keptKeywords);
}

bool WritesAuthor(const MetaBlockValues& values) {
  const std::string& text = values.sAuthor;
  return (!text.empty() && text != ResText(kStrDefaultAuthor) && text != ResText(kStrNoAuthor)) ||
         IsKept(text, values.keptAuthor);
}

}  // namespace

// The reserve is only a lower bound, since entities grow the text. In HTML, 5 < 6 & "x" becomes 5
// &lt; 6 & &quot;x&quot; because the bare "&" stands before a blank; in XML that "&" becomes
// &amp;.
std::string QuoteAttribute(std::string_view text, bool xml) {
  std::string quoted;
  quoted.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') quoted += kQuotEntity;
    else if (c == '<') quoted += kLtEntity;
    else if (c == '&' && (xml || MayStartReference(text, i))) quoted += kAmpEntity;
    else quoted += c;
  }
  return quoted;
}

void AppendUnquoted(std::string_view raw, std::string& value) { AppendWithReferencesRead(raw, value, true); }

// Built from the boxes alone, with no regard for the page's bytes. For example, noindex and
// nofollow checked give "noindex, nofollow".
std::string RobotsValue(const MetaBlockValues& values) {
  std::string robots;
  const RobotsBoxes boxes = BoxesOf(values);
  for (const Word& word : kRobotsWords) {
    if (!(boxes.*word.box)) continue;
    if (!robots.empty()) robots += kRobotsSeparator;
    robots += word.text;
  }
  return robots;
}

// Uses the default HTML form; this is the empty string when no robots line is written.
std::string BlockRobotsValue(const MetaBlockValues& values) { return RobotsBytes(values, BlockForm{}).value_or(""); }

// Starts at ASCII and folds in the kind of each value written back as page bytes, using the same
// tests as ValueBytes and RobotsBytes. Robots bytes count whenever they stand in the tag, because
// RobotsBytes starts from them even after a box changed.
ByteKind KeptBytesKind(const MetaBlockValues& values) {
  ByteKind kind = ByteKind::Ascii;
  for (auto [text, kept] :
       {std::pair{&values.sDescription, &values.keptDescription}, std::pair{&values.sKeywords, &values.keptKeywords},
        std::pair{&values.sAuthor, &values.keptAuthor}})
    if (IsKept(*text, *kept)) kind = KindOfBoth(kind, KindOfBytes(kept->sBytes));
  const PageValue& robots = values.keptRobots;
  if (robots.bPresent && StandsInTag(robots.sBytes)) kind = KindOfBoth(kind, KindOfBytes(robots.sBytes));
  return kind;
}

BlockNames WrittenNames(const MetaBlockValues& values) {
  return BlockNames{WritesDescription(values), WritesKeywords(values), WritesAuthor(values),
                    RobotsBytes(values, BlockForm{}).has_value()};
}

// The charset line takes its XHTML or HTML spelling from the form; the valued lines follow in the
// fixed order description, keywords, author, robots.
std::vector<std::string> MetaBlockLines(const MetaBlockValues& values, const BlockForm& form) {
  std::vector<std::string> lines;
  if (values.bCharset) lines.emplace_back(form.bXhtml ? kCharsetXhtmlLine : kCharsetMetaLine);
  if (WritesDescription(values))
    lines.push_back(NameLine("description", ValueBytes(values.sDescription, values.keptDescription, form), form));
  if (WritesKeywords(values))
    lines.push_back(NameLine("keywords", ValueBytes(values.sKeywords, values.keptKeywords, form), form));
  if (WritesAuthor(values))
    lines.push_back(NameLine("author", ValueBytes(values.sAuthor, values.keptAuthor, form), form));
  if (const std::optional<std::string> robots = RobotsBytes(values, form))
    lines.push_back(NameLine("robots", *robots, form));
  // An absent PageValue, so the two fixed lines are always quoted and encoded from their text.
  const PageValue none;
  lines.push_back(NameLine("distribution", ValueBytes("global", none, form), form));
  lines.push_back(NameLine("FORMATTER", ValueBytes(std::string(kAppTitle) + " " + values.sVersion, none, form), form));
  return lines;
}

std::string MetaBlockPreviewText(const MetaBlockValues& values, const BlockForm& form) {
  std::string text;
  for (const std::string& line : MetaBlockLines(values, form)) {
    // A separator goes only between lines, never before the first.
    if (!text.empty()) text += kLineBreak;
    text += DecodeText(line, form.encoding);
  }
  return text;
}

std::string MetaBlockPageText(const MetaBlockValues& values, std::string_view lineEnd, const BlockForm& form) {
  std::string text;
  for (const std::string& line : MetaBlockLines(values, form)) {
    // Each line is preceded by the line end and none follows the last, so the block follows
    // straight on from the HEAD start tag.
    text += lineEnd;
    text += line;
  }
  return text;
}
