#include "MetaBlock.h"

#include "AppSettings.h"
#include "AppStrings.h"

namespace {

constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kRobotsSeparator = ", ";

// Defaults of a new document that a save does not write.
constexpr std::string_view kDescriptionDefault = "Description of your homepage";
constexpr std::string_view kKeywordsDefault = "Keywords, seperated, with, commas";

constexpr std::string_view kQuotEntity = "&quot;";
constexpr std::string_view kLtEntity = "&lt;";
constexpr std::string_view kAmpEntity = "&amp;";

// The entities that QuoteAttribute writes, and AppendUnquoted reads back: no others.
struct Entity {
  std::string_view text;
  char c;
};
constexpr Entity kEntities[] = {{kQuotEntity, '"'}, {kLtEntity, '<'}, {kAmpEntity, '&'}};

const Entity* EntityAt(std::string_view text, size_t i) {
  for (const Entity& entity : kEntities)
    if (text.compare(i, entity.text.size(), entity.text) == 0) return &entity;
  return nullptr;
}

std::string NameLine(std::string_view name, std::string_view content) {
  std::string line = "<META name=\"";
  line += name;
  line += "\" content=\"";
  line += QuoteAttribute(content);
  line += "\">";
  return line;
}

}  // namespace

std::string QuoteAttribute(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"')
      quoted += kQuotEntity;
    else if (c == '<')
      quoted += kLtEntity;
    else if (c == '&' && EntityAt(text, i) != nullptr)
      quoted += kAmpEntity;
    else
      quoted += c;
  }
  return quoted;
}

void AppendUnquoted(std::string_view raw, std::string& value) {
  for (size_t i = 0; i < raw.size();) {
    if (const Entity* entity = EntityAt(raw, i)) {
      value += entity->c;
      i += entity->text.size();
    } else {
      value += raw[i++];
    }
  }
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

std::vector<std::string> MetaBlockLines(const MetaBlockValues& values) {
  std::vector<std::string> lines;
  if (values.bCharset) lines.emplace_back(kCharsetMetaLine);
  const std::string& description = values.sDescription;
  if (!description.empty() && description != ResText(kStrNoDescription) && description != kDescriptionDefault)
    lines.push_back(NameLine("description", description));
  const std::string& keywords = values.sKeywords;
  if (!keywords.empty() && keywords != ResText(kStrNoKeywords) && keywords != kKeywordsDefault)
    lines.push_back(NameLine("keywords", keywords));
  const std::string& author = values.sAuthor;
  if (!author.empty() && author != ResText(kStrDefaultAuthor) && author != ResText(kStrNoAuthor))
    lines.push_back(NameLine("author", author));
  const std::string robots = RobotsValue(values);
  if (!robots.empty()) lines.push_back(NameLine("robots", robots));
  lines.push_back(NameLine("distribution", "global"));
  lines.push_back(NameLine("FORMATTER", std::string(kAppTitle) + " " + values.sVersion));
  return lines;
}

std::string MetaBlockPreviewText(const MetaBlockValues& values) {
  std::string text;
  for (const std::string& line : MetaBlockLines(values)) {
    if (!text.empty()) text += kLineBreak;
    text += line;
  }
  return text;
}

std::string MetaBlockPageText(const MetaBlockValues& values, std::string_view line_end) {
  std::string text;
  for (const std::string& line : MetaBlockLines(values)) {
    text += line_end;
    text += line;
  }
  return text;
}
