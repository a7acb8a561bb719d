#include "MetaReader.h"

#include "AppErrors.h"
#include "CharacterReferences.h"
#include "MetaBlock.h"
#include "PageTags.h"

#include <cstring>

namespace {

constexpr std::string_view kTitleTag = "<title>";
constexpr std::string_view kCharsetTag = "<meta http-equiv=\"content-type\" content=\"text/html; charset=iso-8859-1\">";
constexpr std::string_view kDescriptionTag = "<meta name=\"description\"";
constexpr std::string_view kKeywordsTag = "<meta name=\"keywords\"";
constexpr std::string_view kAuthorTag = "<meta name=\"author\"";
constexpr std::string_view kRobotsTag = "<meta name=\"robots\"";
constexpr std::string_view kContentMarker = "content=\"";

// The value inside the tag at `lt`: what follows the tag's own content marker up to the next
// double quote. The marker is looked for only within the tag (up to its ">", or up to the next
// "<" for an unfinished tag), so a tag without one has no value and every byte of the page is
// looked at by one tag at most. The search for the closing quote moves forward only: a value's
// quote that is found once is not searched for again.
class ValueFinder {
 public:
  ValueFinder(std::string_view page, const PageEncoding& encoding) : m_page(page), m_encoding(encoding) {}

  // Appends the value for the tag at `lt` to `value`, and its bytes to `bytes`.
  void AppendValue(size_t lt, std::string& value, std::string& bytes) {
    const size_t marker = MarkerInTag(lt);
    if (marker == kNoTag) return;
    const size_t start = marker + kContentMarker.size();
    const size_t end = ClosingQuote(start);
    const std::string_view raw = m_page.substr(start, end - start);
    bytes += raw;
    AppendUnquoted(DecodeText(raw, m_encoding), value);
  }

 private:
  size_t MarkerInTag(size_t lt) const {
    size_t limit = TagEnd(m_page, lt);
    if (limit == kNoTag) {
      limit = m_page.find('<', lt + 1);
      if (limit == std::string_view::npos) limit = m_page.size();
    }
    for (size_t i = lt + 1; i + kContentMarker.size() <= limit; ++i)
      if (MatchesAt(m_page, i, kContentMarker)) return i;
    return kNoTag;
  }

  size_t ClosingQuote(size_t start) {
    if (m_quote == kNoTag || m_quote < start) {
      const void* quote =
          m_quote == kNoTag && m_bNoQuote ? nullptr : std::memchr(m_page.data() + start, '"', m_page.size() - start);
      if (!quote) {
        m_bNoQuote = true;
        runtime::raise(kErrPageUnfinishedValue, kSourceMetaReader,
                       "A META value has no closing double quote (at byte " + std::to_string(start + 1) + ")");
      }
      m_quote = static_cast<size_t>(static_cast<const char*>(quote) - m_page.data());
    }
    return m_quote;
  }

  std::string_view m_page;
  const PageEncoding& m_encoding;
  size_t m_quote = kNoTag;  // the last closing quote found
  bool m_bNoQuote = false;
};

}  // namespace

bool HasHeadSection(std::string_view page) { return HasHeadStartTag(page); }

MetaTags ReadMetaTags(std::string_view page) { return ReadMetaTags(page, EncodingOf(page)); }

MetaTags ReadMetaTags(std::string_view page, const PageEncoding& encoding) {
  MetaTags tags;
  tags.encoding = encoding;
  ValueFinder values(page, tags.encoding);
  for (size_t lt = NextTitleMetaOrHead(page, 0); lt != kNoTag; lt = NextTitleMetaOrHead(page, lt + 1)) {
    if (MatchesAt(page, lt, kTitleTag)) {
      // A title that no "<" ends runs to the end of the page.
      const size_t start = lt + kTitleTag.size();
      const size_t end = page.find('<', start);
      const std::string_view title =
          page.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
      AppendWithReferencesRead(DecodeText(title, encoding), tags.sTitle, false);
    }
    if (MatchesAt(page, lt, kCharsetTag)) tags.bCharset = true;
    if (MatchesAt(page, lt, kDescriptionTag)) values.AppendValue(lt, tags.sDescription, tags.sDescriptionBytes);
    if (MatchesAt(page, lt, kKeywordsTag)) values.AppendValue(lt, tags.sKeywords, tags.sKeywordsBytes);
    if (MatchesAt(page, lt, kAuthorTag)) values.AppendValue(lt, tags.sAuthor, tags.sAuthorBytes);
    if (MatchesAt(page, lt, kRobotsTag)) values.AppendValue(lt, tags.sRobots, tags.sRobotsBytes);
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
