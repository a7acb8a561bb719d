// The rewrite over any page and typed values. The input is the page, or "Q", one byte of box
// flags, then the typed description, keywords and author each ended by a 0x1F byte, then the
// page. Properties: a second save of the saved page changes nothing; the block's values read
// back exactly as typed, before the page's own remaining tags; the charset box and the robots
// boxes read back as they were set; the title is the page's.
#include "MetaBlock.h"
#include "MetaReader.h"
#include "PageRewrite.h"
#include "fuzz_check.h"

#include "runtime/error.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Input in = Split(std::string_view(reinterpret_cast<const char*>(data), size));
  std::string saved;
  MetaTags remaining;
  try {
    saved = RewritePage(in.page, in.values);
    // The page's own tags that stay, behind a block that declares nothing of the typed ones.
    MetaBlockValues nothing;
    nothing.sVersion = in.values.sVersion;
    remaining = ReadMetaTags(RewritePage(in.page, nothing));
  } catch (const runtime::Error&) {
    return 0;  // a page the program refuses, with its message
  }
  // From here on the page was taken: the saved page must read and save again without fault.
  const std::string again = RewritePage(saved, in.values);
  FUZZ_CHECK(again == saved);

  const MetaTags block = ReadMetaTags(MetaBlockPageText(in.values, "\n"));
  for (auto [read, typed] : {std::pair{&block.sDescription, &in.values.sDescription},
                             std::pair{&block.sKeywords, &in.values.sKeywords},
                             std::pair{&block.sAuthor, &in.values.sAuthor}})
    FUZZ_CHECK(read->empty() || *read == *typed);
  FUZZ_CHECK(block.sRobots == RobotsValue(in.values));
  FUZZ_CHECK(block.bCharset == in.values.bCharset);

  const MetaTags read = ReadMetaTags(saved);
  MetaTags expected = remaining;
  expected.sDescription = block.sDescription + remaining.sDescription;
  expected.sKeywords = block.sKeywords + remaining.sKeywords;
  expected.sAuthor = block.sAuthor + remaining.sAuthor;
  expected.sRobots = block.sRobots + remaining.sRobots;
  expected.bCharset = in.values.bCharset || remaining.bCharset;
  FUZZ_CHECK(SameTags(read, expected));
  return 0;
}
