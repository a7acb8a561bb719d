// The rewrite over any page and typed values. The input is the page, or "Q", one byte of box
// flags, then the typed description, keywords and author each ended by a 0x1F byte, then the
// page. Properties: a second save of the saved page changes nothing; the block's values read
// back exactly as typed (typed UTF-8, in the encoding the block wrote them in), before the
// page's own remaining tags; a declared encoding the block wrote in is the saved page's; the
// charset box and the robots boxes read back as they were set; the title is the page's; and a
// save without edits (every field as the page read) changes no byte of any value, in any
// encoding.
#include "MetaBlock.h"
#include "MetaReader.h"
#include "PageCharset.h"
#include "PageRewrite.h"
#include "fuzz_check.h"

#include "runtime/error.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

namespace {

constexpr char kSeparator = '\x1F';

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

bool SameTags(const MetaTags& a, const MetaTags& b) {
  return a.sTitle == b.sTitle && a.bCharset == b.bCharset && a.sDescription == b.sDescription &&
         a.sKeywords == b.sKeywords && a.sAuthor == b.sAuthor && a.sRobots == b.sRobots;
}

bool SameBytes(const MetaTags& a, const MetaTags& b) {
  return a.sDescriptionBytes == b.sDescriptionBytes && a.sKeywordsBytes == b.sKeywordsBytes &&
         a.sAuthorBytes == b.sAuthorBytes && a.sRobotsBytes == b.sRobotsBytes;
}

// The block's values before the remaining tags' ones, as a read appends them.
MetaTags Joined(const MetaTags& block, const MetaTags& remaining, bool charset) {
  MetaTags joined = remaining;
  joined.sDescription = block.sDescription + remaining.sDescription;
  joined.sKeywords = block.sKeywords + remaining.sKeywords;
  joined.sAuthor = block.sAuthor + remaining.sAuthor;
  joined.sRobots = block.sRobots + remaining.sRobots;
  joined.sDescriptionBytes = block.sDescriptionBytes + remaining.sDescriptionBytes;
  joined.sKeywordsBytes = block.sKeywordsBytes + remaining.sKeywordsBytes;
  joined.sAuthorBytes = block.sAuthorBytes + remaining.sAuthorBytes;
  joined.sRobotsBytes = block.sRobotsBytes + remaining.sRobotsBytes;
  joined.bCharset = charset || remaining.bCharset;
  return joined;
}

PageValue Kept(const std::string& text, const std::string& bytes) { return PageValue{text, bytes, bytes}; }

// The values of a window that shows the page as read, nobody having edited them.
MetaBlockValues AsRead(const MetaTags& tags, const std::string& version) {
  MetaBlockValues values;
  values.sVersion = version;
  values.bCharset = tags.bCharset;
  values.sDescription = tags.sDescription;
  values.sKeywords = tags.sKeywords;
  values.sAuthor = tags.sAuthor;
  for (RobotsWord word : RobotsWords(tags.sRobots)) {
    values.bNoIndex |= word == RobotsWord::NoIndex;
    values.bNoFollow |= word == RobotsWord::NoFollow;
    values.bNoImageIndex |= word == RobotsWord::NoImageIndex;
    values.bNoImageClick |= word == RobotsWord::NoImageClick;
  }
  values.keptDescription = Kept(tags.sDescription, tags.sDescriptionBytes);
  values.keptKeywords = Kept(tags.sKeywords, tags.sKeywordsBytes);
  values.keptAuthor = Kept(tags.sAuthor, tags.sAuthorBytes);
  values.keptRobots = Kept(RobotsValue(values), tags.sRobotsBytes);
  return values;
}

bool NoLessThan(const std::string& bytes) { return bytes.find('<') == std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Input in = Split(std::string_view(reinterpret_cast<const char*>(data), size));
  RewrittenPage first;
  std::string saved;
  MetaBlockValues nothing;
  nothing.sVersion = in.values.sVersion;
  nothing.bCharset = in.values.bCharset;
  MetaTags remaining;
  try {
    first = RewritePagePieces(in.page, in.values);
    saved = first.Joined();
    // The page's own tags that stay, behind a block that declares nothing of the typed ones.
    remaining = ReadMetaTags(RewritePage(in.page, nothing), first.encoding);
  } catch (const runtime::Error&) {
    return 0;  // a page the program refuses, with its message
  }
  // From here on the page was taken: the saved page must read and save again without fault.
  const std::string again = RewritePage(saved, in.values);
  FUZZ_CHECK(again == saved);
  if (first.encoding.bDeclared) FUZZ_CHECK(EncodingOf(saved) == first.encoding);

  const MetaTags block = ReadMetaTags(*first.block, first.encoding);
  for (auto [read, typed] :
       {std::pair{&block.sDescription, &in.values.sDescription}, std::pair{&block.sKeywords, &in.values.sKeywords},
        std::pair{&block.sAuthor, &in.values.sAuthor}})
    if (IsValidUtf8(*typed)) FUZZ_CHECK(read->empty() || *read == *typed);
  FUZZ_CHECK(block.sRobots == RobotsValue(in.values));
  FUZZ_CHECK(block.bCharset == in.values.bCharset);

  const MetaTags read = ReadMetaTags(saved, first.encoding);
  const MetaTags expected = Joined(block, remaining, in.values.bCharset);
  FUZZ_CHECK(SameTags(read, expected));
  FUZZ_CHECK(SameBytes(read, expected));

  // A save without edits: every value the page held goes back as its bytes. (A page whose read
  // is refused never opens.)
  MetaTags original;
  try {
    original = ReadMetaTags(in.page);
  } catch (const runtime::Error&) { return 0; }
  const MetaBlockValues unedited = AsRead(original, in.values.sVersion);
  nothing.bCharset = unedited.bCharset;
  const RewrittenPage untouched = RewritePagePieces(in.page, unedited);
  const MetaTags after = ReadMetaTags(untouched.Joined(), untouched.encoding);
  const MetaTags kept = ReadMetaTags(RewritePage(in.page, nothing), untouched.encoding);
  for (auto [now, before, stays] :
       {std::tuple{&after.sDescriptionBytes, &original.sDescriptionBytes, &kept.sDescriptionBytes},
        std::tuple{&after.sKeywordsBytes, &original.sKeywordsBytes, &kept.sKeywordsBytes},
        std::tuple{&after.sAuthorBytes, &original.sAuthorBytes, &kept.sAuthorBytes},
        std::tuple{&after.sRobotsBytes, &original.sRobotsBytes, &kept.sRobotsBytes}})
    if (NoLessThan(*before)) FUZZ_CHECK(*now == *before + *stays);
  return 0;
}
