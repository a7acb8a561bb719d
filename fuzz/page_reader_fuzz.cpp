// The page reader over any bytes: it finishes (or refuses an unfinished value with the
// program's error), the same page reads the same twice, a page without a HEAD section reads
// nothing, and the robots words it finds each stand on characters of the value.
#include "MetaReader.h"
#include "fuzz_check.h"

#include "runtime/error.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view page(reinterpret_cast<const char*>(data), size);
  const bool head = HasHeadSection(page);
  MetaTags tags;
  try {
    tags = ReadMetaTags(page);
  } catch (const runtime::Error&) { return 0; }
  const MetaTags again = ReadMetaTags(page);
  FUZZ_CHECK(again.sTitle == tags.sTitle && again.sDescription == tags.sDescription &&
             again.sKeywords == tags.sKeywords && again.sAuthor == tags.sAuthor && again.sRobots == tags.sRobots &&
             again.bCharset == tags.bCharset);
  if (!head)
    FUZZ_CHECK(tags.sTitle.empty() && !tags.bCharset && !tags.bDescriptionTag && !tags.bKeywordsTag &&
               !tags.bAuthorTag && !tags.bRobotsTag);
  const std::vector<RobotsWord> words = RobotsWords(tags.sRobots);
  FUZZ_CHECK(words.size() <= tags.sRobots.size());
  return 0;
}
