/*
 * Scans the first HEAD section of a page tag by tag with MarkupWalker, taking the first title
 * element, noting the charset tag, and filling the first META tag of each of the four names. For
 * every value both the raw bytes between the quotes and the decoded text with its references read
 * are kept; ReadValue raises an error when a value has no closing quote. The robots helpers turn a
 * value into the words it names and into box states in which the last of the three exclusive words
 * wins.
 */
#include "MetaReader.h"

#include "AppErrors.h"
#include "CharacterReferences.h"
#include "MetaBlock.h"
#include "PageMarkup.h"
#include "PageTags.h"
#include "RobotsList.h"

#include "platform/ascii.h"

#include <cstring>

namespace {

constexpr std::string_view kTitleTag = "<title>";
constexpr std::string_view kTitleName = "title";
constexpr std::string_view kContentMarker = "content=\"";

// The value inside the tag at `lt`: what follows the tag's own content marker up to the next
// double quote. The marker is looked for only within the tag (up to its ">", or up to the next
// "<" for an unfinished tag), so a tag without one has an empty value.
void ReadValue(std::string_view page, size_t lt, const PageEncoding& encoding, std::string& value, std::string& bytes) {
  // The content marker must lie inside this tag: up to its ">", or for an unfinished tag up to the
  // next "<" or the end of the page.
  size_t limit = TagEnd(page, lt);
  if (limit == kNoTag) limit = std::min(page.find('<', lt + 1), page.size());
  size_t marker = kNoTag;
  // The bound keeps the whole marker inside the limit, so a marker that is cut off at the limit
  // does not count.
  for (size_t i = lt + 1; i + kContentMarker.size() <= limit; ++i) {
    if (MatchesAt(page, i, kContentMarker)) {
      marker = i;
      break;
    }
  }
  // Without a marker, value and bytes stay as they were, empty in a fresh MetaTags, while the
  // caller has already marked the name as seen.
  if (marker == kNoTag) return;
  const size_t start = marker + kContentMarker.size();
  // The closing quote is looked for up to the end of the page, not only the end of the tag, so a
  // value may run past a ">".
  const void* quote = std::memchr(page.data() + start, '"', page.size() - start);
  if (!quote)
    runtime::raise(kErrPageUnfinishedValue, kSourceMetaReader,
                   "A META value has no closing double quote (at byte " + std::to_string(start + 1) + ")");
  const size_t end = static_cast<size_t>(static_cast<const char*>(quote) - page.data());
  bytes = std::string(page.substr(start, end - start));
  AppendUnquoted(DecodeText(bytes, encoding), value);
}

}  // namespace

bool HasHeadSection(std::string_view page) { return FindHeadSection(page).has_value(); }

MetaTags ReadMetaTags(std::string_view page) { return ReadMetaTags(page, EncodingOf(page)); }

MetaTags ReadMetaTags(std::string_view page, const PageEncoding& encoding) {
  MetaTags tags;
  tags.encoding = encoding;
  const std::optional<HeadSection> section = FindHeadSection(page);
  // Without a HEAD section, only the encoding is set.
  if (!section) return tags;
  // Ties each name to its three fields in tags, so that one loop fills all four.
  struct Slot {
    MetaName name;
    bool* seen;
    std::string* value;
    std::string* bytes;
  };
  const Slot slots[] = {
      {MetaName::Description, &tags.bDescriptionTag, &tags.sDescription, &tags.sDescriptionBytes},
      {MetaName::Keywords, &tags.bKeywordsTag, &tags.sKeywords, &tags.sKeywordsBytes},
      {MetaName::Author, &tags.bAuthorTag, &tags.sAuthor, &tags.sAuthorBytes},
      {MetaName::Robots, &tags.bRobotsTag, &tags.sRobots, &tags.sRobotsBytes},
  };
  bool title = false;
  // The walk starts just past the HEAD start tag and stops at the end of the section.
  MarkupWalker walker(page, section->startEnd + 1);
  for (size_t lt = walker.Next(); lt < section->end; lt = walker.Next()) {
    if (!title && MatchesAt(page, lt, kTitleTag)) {
      title = true;
      const size_t start = lt + kTitleTag.size();
      const std::string_view text = page.substr(start, RawTextEnd(page, start, kTitleName) - start);
      AppendWithReferencesRead(DecodeText(text, encoding), tags.sTitle, false);
      continue;
    }
    // Charset and name are both checked on the same tag; neither check excludes the other.
    if (IsCharsetBoxTag(page, lt)) tags.bCharset = true;
    const MetaName name = MetaNameOf(page, lt);
    for (const Slot& slot : slots) {
      // The seen flag keeps the first tag of each name and leaves later ones alone.
      if (slot.name != name || *slot.seen) continue;
      *slot.seen = true;
      ReadValue(page, lt, encoding, *slot.value, *slot.bytes);
    }
  }
  return tags;
}

// Duplicates are kept and each item is matched ignoring ASCII case: "NOINDEX, follow, noindex"
// gives NoIndex, NoIndex.
std::vector<RobotsWord> RobotsWords(std::string_view robots) {
  struct Word {
    std::string_view text;
    RobotsWord word;
  };
  static constexpr Word kWords[] = {
      {"noindex", RobotsWord::NoIndex},
      {"nofollow", RobotsWord::NoFollow},
      {"noimageindex", RobotsWord::NoImageIndex},
      {"noimageclick", RobotsWord::NoImageClick},
  };
  std::vector<RobotsWord> found;
  for (std::string_view item : RobotsItems(robots))
    for (const Word& w : kWords)
      if (platform::equal_ignoring_ascii_case(item, w.text)) found.push_back(w.word);
  return found;
}

RobotsBoxes RobotsBoxesOf(std::string_view robots) {
  RobotsBoxes boxes;
  for (RobotsWord word : RobotsWords(robots)) {
    switch (word) {
      case RobotsWord::NoFollow: boxes.bNoFollow = true; break;
      // Each exclusive word clears the other two and keeps nofollow. For example, "noimageclick,
      // noindex, nofollow" goes {F,F,F,T}, then {T,F,F,F}, then {T,T,F,F}.
      case RobotsWord::NoIndex: boxes = {true, boxes.bNoFollow, false, false}; break;
      case RobotsWord::NoImageIndex: boxes = {false, boxes.bNoFollow, true, false}; break;
      case RobotsWord::NoImageClick: boxes = {false, boxes.bNoFollow, false, true}; break;
    }
  }
  return boxes;
}
