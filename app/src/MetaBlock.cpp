#include "MetaBlock.h"

#include "AppSettings.h"
#include "AppStrings.h"
#include "CharacterReferences.h"

namespace {

constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kRobotsSeparator = ", ";

// Defaults of a new document that a save does not write.
constexpr std::string_view kDescriptionDefault = "Description of your homepage";
constexpr std::string_view kKeywordsDefault = "Keywords, seperated, with, commas";

constexpr std::string_view kQuotEntity = "&quot;";
constexpr std::string_view kLtEntity = "&lt;";
constexpr std::string_view kAmpEntity = "&amp;";

// How the lines are wanted: as the preview's text, or as the bytes of a page in an encoding.
struct LineForm {
  const PageEncoding* page = nullptr;  // nullptr: the preview
};

// A value's own bytes go back while the field shows their text; not a "<" among them, though:
// it would end the block's tag for the next read and save.
bool IsKept(std::string_view text, const PageValue& kept) {
  return !kept.sBytes.empty() && text == kept.sText && kept.sBytes.find('<') == std::string::npos;
}

std::string ValueForm(std::string_view text, const PageValue& kept, LineForm form) {
  if (form.page) return PageValueBytes(text, kept, *form.page);
  return IsKept(text, kept) ? kept.sShown : QuoteAttribute(text);
}

std::string NameLine(std::string_view name, std::string_view value) {
  std::string line = "<META name=\"";
  line += name;
  line += "\" content=\"";
  line += value;
  line += "\">";
  return line;
}

std::vector<std::string> Lines(const MetaBlockValues& values, LineForm form) {
  std::vector<std::string> lines;
  if (values.bCharset) lines.emplace_back(kCharsetMetaLine);
  auto add = [&](std::string_view name, const std::string& text, const PageValue& kept, bool written) {
    if (written || IsKept(text, kept)) lines.push_back(NameLine(name, ValueForm(text, kept, form)));
  };
  const std::string& description = values.sDescription;
  add("description", description, values.keptDescription,
      !description.empty() && description != ResText(kStrNoDescription) && description != kDescriptionDefault);
  const std::string& keywords = values.sKeywords;
  add("keywords", keywords, values.keptKeywords,
      !keywords.empty() && keywords != ResText(kStrNoKeywords) && keywords != kKeywordsDefault);
  const std::string& author = values.sAuthor;
  add("author", author, values.keptAuthor,
      !author.empty() && author != ResText(kStrDefaultAuthor) && author != ResText(kStrNoAuthor));
  const std::string robots = RobotsValue(values);
  add("robots", robots, values.keptRobots, !robots.empty());
  const PageValue none;
  lines.push_back(NameLine("distribution", ValueForm("global", none, form)));
  lines.push_back(NameLine("FORMATTER", ValueForm(std::string(kAppTitle) + " " + values.sVersion, none, form)));
  return lines;
}

}  // namespace

std::string QuoteAttribute(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') quoted += kQuotEntity;
    else if (c == '<') quoted += kLtEntity;
    else if (c == '&' && MayStartReference(text, i)) quoted += kAmpEntity;
    else quoted += c;
  }
  return quoted;
}

void AppendUnquoted(std::string_view raw, std::string& value) { AppendWithReferencesRead(raw, value, true); }

std::string PageValueBytes(std::string_view text, const PageValue& kept, const PageEncoding& encoding) {
  return IsKept(text, kept) ? kept.sBytes : EncodeText(QuoteAttribute(text), encoding);
}

std::string RobotsValue(const MetaBlockValues& values) {
  std::string robots;
  auto add = [&](bool checked, std::string_view word) {
    if (!checked) return;
    if (!robots.empty()) robots += kRobotsSeparator;
    robots += word;
  };
  add(values.bNoIndex, "noindex");
  add(values.bNoFollow, "nofollow");
  add(values.bNoImageIndex, "noimageindex");
  add(values.bNoImageClick, "noimageclick");
  return robots;
}

std::vector<std::string> MetaBlockLines(const MetaBlockValues& values) { return Lines(values, LineForm{}); }

std::string MetaBlockPreviewText(const MetaBlockValues& values) {
  std::string text;
  for (const std::string& line : MetaBlockLines(values)) {
    if (!text.empty()) text += kLineBreak;
    text += line;
  }
  return text;
}

std::string MetaBlockPageText(const MetaBlockValues& values, std::string_view line_end, const PageEncoding& encoding) {
  std::string text;
  for (const std::string& line : Lines(values, LineForm{&encoding})) {
    text += line_end;
    text += line;
  }
  return text;
}
