// The rewrite over any page and typed values. The input is the page, or "Q", one byte of box
// flags, then the typed description, keywords and author each ended by a 0x1F byte, then the
// page. Properties:
//   - a second save of the saved page with the same fields changes nothing;
//   - the block's values read back exactly as typed (typed UTF-8, in the encoding the block wrote
//     them in; a C1 control only in UTF-8), and the saved page reads as the block: the first tag of each name is the
//     block's, and a name the block does not write has no tag left; the title is the page's;
//   - a declared encoding the block wrote in is the saved page's;
//   - a save without edits (every field as the page read, as the program fills them, the charset
//     question answered by its default) changes no byte of any value, the page's later tags of
//     the same names included, in any encoding, nor a letter of the title of a page that declares
//     its encoding; and opening and saving the saved page again without edits gives the same
//     bytes.
#include "AppStrings.h"
#include "MetaBlock.h"
#include "MetaReader.h"
#include "PageCharset.h"
#include "PageMarkup.h"
#include "PageRewrite.h"
#include "PageTags.h"
#include "fuzz_check.h"

#include "runtime/error.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr char kSeparator = '\x1F';
const std::string kBlockHead = "<head>";

struct Input {
  MetaBlockValues values;
  std::string_view page;
};

Input Split(std::string_view bytes) {
  Input in;
  in.values.sVersion = "2.01a";
  if (bytes.size() < 2 || bytes[0] != 'Q') {
    in.values.sDescription = "A \"typed\" description <with> markup";
    in.values.sKeywords = "one, two, three";
    in.values.sAuthor = "Ann Example";
    in.values.bNoIndex = true;
    in.page = bytes;
    return in;
  }
  const unsigned flags = static_cast<unsigned char>(bytes[1]);
  in.values.bCharset = flags & 1;
  in.values.bNoIndex = flags & 2;
  in.values.bNoFollow = flags & 4;
  in.values.bNoImageIndex = flags & 8;
  in.values.bNoImageClick = flags & 16;
  bytes.remove_prefix(2);
  for (std::string* field : {&in.values.sDescription, &in.values.sKeywords, &in.values.sAuthor}) {
    const size_t end = bytes.find(kSeparator);
    if (end == std::string_view::npos) break;
    *field = std::string(bytes.substr(0, end));
    bytes.remove_prefix(end + 1);
  }
  in.page = bytes;
  return in;
}

bool SameValues(const MetaTags& a, const MetaTags& b) {
  return a.sDescription == b.sDescription && a.sKeywords == b.sKeywords && a.sAuthor == b.sAuthor &&
         a.sRobots == b.sRobots && a.sDescriptionBytes == b.sDescriptionBytes && a.sKeywordsBytes == b.sKeywordsBytes &&
         a.sAuthorBytes == b.sAuthorBytes && a.sRobotsBytes == b.sRobotsBytes &&
         a.bDescriptionTag == b.bDescriptionTag && a.bKeywordsTag == b.bKeywordsTag && a.bAuthorTag == b.bAuthorTag &&
         a.bRobotsTag == b.bRobotsTag && a.bCharset == b.bCharset;
}

// The values of a window that shows the page as read, nobody having edited them: the fields as
// the program fills them (a missing value shows the reader's text for none).
MetaBlockValues AsRead(const MetaTags& tags, const std::string& version) {
  MetaBlockValues values;
  values.sVersion = version;
  values.bCharset = tags.bCharset;
  values.sDescription = tags.sDescription.empty() ? ResText(kStrNoDescription) : tags.sDescription;
  values.sKeywords = tags.sKeywords.empty() ? ResText(kStrNoKeywords) : tags.sKeywords;
  values.sAuthor = tags.sAuthor.empty() ? ResText(kStrNoAuthor) : tags.sAuthor;
  const RobotsBoxes boxes = RobotsBoxesOf(tags.sRobots);
  values.bNoIndex = boxes.bNoIndex;
  values.bNoFollow = boxes.bNoFollow;
  values.bNoImageIndex = boxes.bNoImageIndex;
  values.bNoImageClick = boxes.bNoImageClick;
  values.keptDescription = {values.sDescription, tags.sDescriptionBytes, tags.bDescriptionTag};
  values.keptKeywords = {values.sKeywords, tags.sKeywordsBytes, tags.bKeywordsTag};
  values.keptAuthor = {values.sAuthor, tags.sAuthorBytes, tags.bAuthorTag};
  values.keptRobots = {RobotsValue(values), tags.sRobotsBytes, tags.bRobotsTag};
  return values;
}

// A C1 control character: a page in an encoding other than UTF-8 cannot hold one.
bool HasC1Control(std::string_view text) {
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '\xC2' && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(text[i + 1]) <= 0x9F)
      return true;
  return false;
}

bool IsValued(MetaName name) {
  return name == MetaName::Description || name == MetaName::Keywords || name == MetaName::Author ||
         name == MetaName::Robots;
}

// The tags of the valued names in the page's HEAD section after the first of each name: those
// a save leaves where they stand.
std::vector<std::string_view> LaterNamedTags(std::string_view page) {
  std::vector<std::string_view> later;
  const std::optional<HeadSection> section = FindHeadSection(page);
  if (!section) return later;
  std::vector<MetaName> seen;
  MarkupWalker walker(page, section->startEnd + 1);
  for (size_t lt = walker.Next(); lt < section->end; lt = walker.Next()) {
    const MetaName name = MetaNameOf(page, lt);
    if (!IsValued(name)) continue;
    const bool first = std::find(seen.begin(), seen.end(), name) == seen.end();
    seen.push_back(name);
    const size_t end = TagEnd(page, lt);
    if (!first && end != kNoTag) later.push_back(page.substr(lt, end + 1 - lt));
  }
  return later;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Input in = Split(std::string_view(reinterpret_cast<const char*>(data), size));
  RewrittenPage first;
  std::string saved;
  try {
    first = RewritePagePieces(in.page, in.values);
    saved = first.Joined();
  } catch (const runtime::Error&) {
    return 0;  // a page the program refuses, with its message
  }
  // From here on the page was taken: the saved page must read and save again without fault.
  FUZZ_CHECK(RewritePage(saved, in.values) == saved);
  const PageEncoding& encoding = first.form.encoding;
  if (encoding.bDeclared) FUZZ_CHECK(EncodingOf(saved) == encoding);

  const MetaTags block = ReadMetaTags(kBlockHead + *first.block, encoding);
  for (auto [read, typed] :
       {std::pair{&block.sDescription, &in.values.sDescription}, std::pair{&block.sKeywords, &in.values.sKeywords},
        std::pair{&block.sAuthor, &in.values.sAuthor}})
    if (IsValidUtf8(*typed) && (encoding.IsUtf8() || !HasC1Control(*typed)))
      FUZZ_CHECK(read->empty() || *read == *typed);
  FUZZ_CHECK(block.sRobots == RobotsValue(in.values));
  FUZZ_CHECK(block.bCharset == in.values.bCharset);
  const MetaTags read = ReadMetaTags(saved, encoding);
  FUZZ_CHECK(SameValues(read, block));

  // A save without edits: every value the page held goes back as its bytes. (A page whose read
  // is refused never opens.)
  MetaTags original;
  try {
    original = ReadMetaTags(in.page);
  } catch (const runtime::Error&) { return 0; }
  FUZZ_CHECK(read.sTitle == ReadMetaTags(in.page, encoding).sTitle);
  // The save asks before its declaration garbles the page; No, the default, clears the box.
  MetaBlockValues unedited = AsRead(original, in.values.sVersion);
  if (unedited.bCharset && Latin1DeclarationGarbles(in.page)) unedited.bCharset = false;
  const std::string untouched = RewritePage(in.page, unedited);
  const MetaTags after = ReadMetaTags(untouched);
  // (A page without a declaration is read as its bytes show, and a tag the block replaces may
  // have held the only bytes that were not UTF-8.)
  if (original.encoding.bDeclared) FUZZ_CHECK(after.sTitle == original.sTitle);
  // A value whose bytes hold a "<" that would end the block's tag is written from its text.
  for (auto [now, before, now_tag, before_tag] :
       {std::tuple{&after.sDescriptionBytes, &original.sDescriptionBytes, after.bDescriptionTag,
                   original.bDescriptionTag},
        std::tuple{&after.sKeywordsBytes, &original.sKeywordsBytes, after.bKeywordsTag, original.bKeywordsTag},
        std::tuple{&after.sAuthorBytes, &original.sAuthorBytes, after.bAuthorTag, original.bAuthorTag},
        std::tuple{&after.sRobotsBytes, &original.sRobotsBytes, after.bRobotsTag, original.bRobotsTag}}) {
    FUZZ_CHECK(now_tag == before_tag);
    if (before->find('<') == std::string::npos) FUZZ_CHECK(*now == *before);
  }
  for (std::string_view tag : LaterNamedTags(in.page)) FUZZ_CHECK(untouched.find(tag) != std::string::npos);
  // Opened and saved again without edits: the same bytes.
  MetaBlockValues again = AsRead(after, in.values.sVersion);
  if (again.bCharset && Latin1DeclarationGarbles(untouched)) again.bCharset = false;
  FUZZ_CHECK(RewritePage(untouched, again) == untouched);
  return 0;
}
