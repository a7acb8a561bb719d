#include "MetaReader.h"

#include "AppErrors.h"
#include "PageTags.h"

#include <cstring>

namespace {

constexpr std::string_view kTitleTag = "<title>";
constexpr std::string_view kCharsetTag =
    "<meta http-equiv=\"content-type\" content=\"text/html; charset=iso-8859-1\">";
constexpr std::string_view kDescriptionTag = "<meta name=\"description\"";
constexpr std::string_view kKeywordsTag = "<meta name=\"keywords\"";
constexpr std::string_view kAuthorTag = "<meta name=\"author\"";
constexpr std::string_view kRobotsTag = "<meta name=\"robots\"";
constexpr std::string_view kContentMarker = "content=\"";
// What the block writes for a double quote and a "<" in a field.
constexpr std::string_view kQuotEntity = "&quot;";
constexpr std::string_view kLtEntity = "&lt;";

// The value that follows the next content marker. The outer scan moves forward only, so the
// last search is remembered: several tags without a marker of their own that share one later
// marker find it without searching the same text again.
class ValueFinder {
 public:
  explicit ValueFinder(std::string_view page) : m_page(page) {}

  // Appends the value for the tag at `lt` to `value`.
  void AppendValue(size_t lt, std::string& value) {
    const size_t marker = NextMarker(lt);
    if (marker == kNoTag) return;
    const size_t start = marker + kContentMarker.size();
    if (start != m_valueStart) {
      const void* quote = std::memchr(m_page.data() + start, '"', m_page.size() - start);
      if (!quote)
        runtime::raise(kErrPageUnfinishedValue, kSourceMetaReader,
                       "A META value has no closing double quote (at byte " + std::to_string(start + 1) + ")");
      m_valueStart = start;
      m_valueEnd = static_cast<size_t>(static_cast<const char*>(quote) - m_page.data());
    }
    AppendDecoded(m_page.substr(start, m_valueEnd - start), value);
  }

 private:
  size_t NextMarker(size_t from) {
    if (m_bSearched && from >= m_lastFrom && (m_lastMarker == kNoTag || from <= m_lastMarker)) return m_lastMarker;
    size_t found = kNoTag;
    for (size_t i = from; i + kContentMarker.size() <= m_page.size(); ++i) {
      if (MatchesAt(m_page, i, kContentMarker)) {
        found = i;
        break;
      }
    }
    m_bSearched = true;
    m_lastFrom = from;
    m_lastMarker = found;
    return found;
  }

  static void AppendDecoded(std::string_view raw, std::string& value) {
    for (size_t i = 0; i < raw.size();) {
      if (raw.compare(i, kQuotEntity.size(), kQuotEntity) == 0) {
        value += '"';
        i += kQuotEntity.size();
      } else if (raw.compare(i, kLtEntity.size(), kLtEntity) == 0) {
        value += '<';
        i += kLtEntity.size();
      } else {
        value += raw[i++];
      }
    }
  }

  std::string_view m_page;
  bool m_bSearched = false;
  size_t m_lastFrom = 0;
  size_t m_lastMarker = kNoTag;
  size_t m_valueStart = kNoTag;
  size_t m_valueEnd = 0;
};

}  // namespace

bool HasHeadSection(std::string_view page) { return HasHeadStartTag(page); }

MetaTags ReadMetaTags(std::string_view page) {
  MetaTags tags;
  ValueFinder values(page);
  for (size_t lt = page.find('<'); lt != std::string_view::npos; lt = page.find('<', lt + 1)) {
    if (MatchesAt(page, lt, kTitleTag)) {
      // A title that no "<" ends runs to the end of the page.
      const size_t start = lt + kTitleTag.size();
      const size_t end = page.find('<', start);
      tags.sTitle += page.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    }
    if (MatchesAt(page, lt, kCharsetTag)) tags.bCharset = true;
    if (MatchesAt(page, lt, kDescriptionTag)) values.AppendValue(lt, tags.sDescription);
    if (MatchesAt(page, lt, kKeywordsTag)) values.AppendValue(lt, tags.sKeywords);
    if (MatchesAt(page, lt, kAuthorTag)) values.AppendValue(lt, tags.sAuthor);
    if (MatchesAt(page, lt, kRobotsTag)) values.AppendValue(lt, tags.sRobots);
  }
  return tags;
}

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
  for (size_t i = 0; i < robots.size(); ++i)
    for (const Word& w : kWords)
      if (MatchesAt(robots, i, w.text)) found.push_back(w.word);
  return found;
}
