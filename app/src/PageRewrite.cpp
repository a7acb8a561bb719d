#include "PageRewrite.h"

#include "AppErrors.h"
#include "PageMarkup.h"
#include "PageTags.h"

#include "runtime/strings.h"

#include <memory>
#include <optional>

namespace {

constexpr std::string_view kUpperHeadStart = "<HEAD";
constexpr std::string_view kUpperHeadEnd = "</HEAD";
constexpr size_t kHeadStartNameLength = 5;  // "<head"
constexpr size_t kHeadEndNameLength = 6;    // "</head"
constexpr std::string_view kDefaultLineEnd = "\r\n";
constexpr std::string_view kBackupExtension = ".bak";
// The most blanks and tabs before a dropped tag that are looked past for its line end.
constexpr size_t kMaxIndent = 256;
// The charset the block's declaration names.
constexpr std::string_view kBlockCharset = "iso-8859-1";

bool IsIndent(char c) { return c == ' ' || c == '\t'; }

// The encoding that a charset declaration at `lt` names, nullopt when there is none there or
// it names one that cannot be converted (the reader passes over it too).
std::optional<PageEncoding> DeclarationAt(std::string_view page, size_t lt) {
  if (const auto label = DeclaredCharsetAt(page, lt)) return EncodingNamed(*label);
  return std::nullopt;
}

// A tag of the section that the block replaces or may replace, or the line end before one: the
// range [from, to) of the page that it takes, and whether this save leaves it out.
struct SectionTag {
  size_t from;
  size_t to;
  bool removed;
};

// What a save does to a page, apart from the block's text: the HEAD section, the tags it takes
// out, the line end of the block's lines and what the page's form is.
struct RewritePlan {
  HeadSection section;
  std::vector<SectionTag> tags;
  std::string_view lineEnd;
  PageForm form;
};

std::string_view BlockLineEnd(std::string_view page, size_t headEnd) {
  for (size_t from : {headEnd + 1, size_t{0}}) {
    const size_t at = page.find_first_of("\r\n", from);
    if (at != std::string_view::npos) return page.substr(at, LineEndAt(page, at));
  }
  return kDefaultLineEnd;
}

// Where a dropped tag at `lt` ends: where the walk reads its end (TagExtentEnd); one that runs
// on to another tag leaves the blanks and line ends in front of that tag, so that what follows
// can never join it into a new tag.
size_t DroppedTagEnd(std::string_view page, size_t lt) {
  size_t end = TagExtentEnd(page, lt);
  while (end > lt + 1 && (IsIndent(page[end - 1]) || page[end - 1] == '\r' || page[end - 1] == '\n')) --end;
  return end;
}

// The line end before a dropped tag at `lt`, past the blanks and tabs between them, when there is
// one at or after `floor` (the first byte the save may take out): its range, or none. Only so
// many blanks are looked at, so that tags after a long run of blanks do not look at it again.
std::optional<std::pair<size_t, size_t>> LineEndBefore(std::string_view page, size_t lt, size_t floor) {
  size_t at = lt;
  for (size_t budget = kMaxIndent; at > floor && IsIndent(page[at - 1]) && budget > 0; --budget) --at;
  if (at == floor) return std::nullopt;
  const char before = page[at - 1];
  if (before == '\n') return std::pair{at - 1 > floor && page[at - 2] == '\r' ? at - 2 : at - 1, at};
  if (before == '\r') return std::pair{at - 1, at};
  return std::nullopt;
}

// True when the tag at `lt` is a charset declaration that the block replaces: with the charset
// box checked, every one of the section; without it, only the tag that the box showed.
bool IsReplacedDeclaration(std::string_view page, size_t lt, bool bCharset) {
  if (IsContentTypeTag(page, lt) || IsShortCharsetTag(page, lt)) return bCharset || IsCharsetBoxTag(page, lt);
  return false;
}

// True when the META tag of `name` at hand is dropped; `seen` tells whether one of that name
// came before it in the section.
bool IsReplacedNamedTag(MetaName name, bool& seen, bool written) {
  if (name == MetaName::None) return false;
  if (name == MetaName::Distribution || name == MetaName::Orvex || name == MetaName::Formatter) return true;
  const bool first = !seen;
  seen = true;
  return first || !written;
}

// The bytes of the page that stay whatever the block writes: all but the section's tags of the
// block's names (those it replaces and those it may) and the declarations it replaces.
ByteKind KindOfStayingBytes(std::string_view page, const std::vector<SectionTag>& tags) {
  std::vector<std::string_view> pieces;
  size_t pos = 0;
  for (const SectionTag& tag : tags) {
    pieces.push_back(page.substr(pos, tag.from - pos));
    pos = tag.to;
  }
  pieces.push_back(page.substr(pos));
  return KindOfBytes(pieces);
}

std::optional<RewritePlan> PlanRewrite(std::string_view page, bool bCharset, const BlockNames& written) {
  const std::optional<HeadSection> section = FindHeadSection(page);
  if (!section) return std::nullopt;
  RewritePlan plan;
  plan.section = *section;
  plan.lineEnd = BlockLineEnd(page, section->startEnd);
  plan.form.bXhtml = IsXhtmlPage(page);
  std::optional<PageEncoding>& declared = plan.form.declared;
  MarkupWalker walker(page);
  size_t lt = walker.Next();
  for (; lt < section->start && !declared; lt = walker.Next()) declared = DeclarationAt(page, lt);
  if (bCharset && !declared) declared = EncodingNamed(kBlockCharset);
  walker = MarkupWalker(page, section->startEnd + 1);
  bool seen[4] = {};
  auto seenOf = [&seen](MetaName name) -> bool& {
    switch (name) {
      case MetaName::Description: return seen[0];
      case MetaName::Keywords: return seen[1];
      case MetaName::Author: return seen[2];
      default: return seen[3];
    }
  };
  auto writtenOf = [&written](MetaName name) {
    switch (name) {
      case MetaName::Description: return written.bDescription;
      case MetaName::Keywords: return written.bKeywords;
      case MetaName::Author: return written.bAuthor;
      default: return written.bRobots;
    }
  };
  size_t floor = section->startEnd + 1;
  for (lt = walker.Next(); lt < section->end; lt = walker.Next()) {
    const MetaName name = MetaNameOf(page, lt);
    const bool removed =
        IsReplacedNamedTag(name, seenOf(name), writtenOf(name)) || IsReplacedDeclaration(page, lt, bCharset);
    if (removed || name != MetaName::None) {
      const size_t next = DroppedTagEnd(page, lt);
      if (removed)
        if (const auto lineEnd = LineEndBefore(page, lt, floor))
          plan.tags.push_back({lineEnd->first, lineEnd->second, true});
      plan.tags.push_back({lt, next, removed});
      if (removed) {
        floor = next;
        continue;
      }
    }
    if (!declared) declared = DeclarationAt(page, lt);
  }
  MetaTagWalker metas(page, section->end);
  for (lt = metas.Next(); lt != kNoTag && !declared; lt = metas.Next()) declared = DeclarationAt(page, lt);
  if (!declared) plan.form.bytes = KindOfStayingBytes(page, plan.tags);
  return plan;
}

// The output as a list of pieces: ranges of the page and the few texts the rewrite adds. Pieces
// that follow one another in memory are joined, so that the list breaks only where the page is
// changed.
class PieceWriter {
 public:
  explicit PieceWriter(std::vector<std::string_view>& pieces) : m_pieces(pieces) {}

  void Add(std::string_view text) {
    if (text.empty()) return;
    if (!m_pieces.empty() && m_pieces.back().data() + m_pieces.back().size() == text.data())
      m_pieces.back() = std::string_view(m_pieces.back().data(), m_pieces.back().size() + text.size());
    else m_pieces.push_back(text);
  }

  // Adds the page's text that follows a dropped tag. A "<" of the page's text before the tag
  // and markup after it would make a new tag, or a comment, of the two: the block's line end
  // stands between them instead of the tag.
  void AddAfterDropped(std::string_view text, std::string_view lineEnd) {
    if (text.empty()) return;
    if (!m_pieces.empty() && m_pieces.back().back() == '<' && StartsMarkup(text.front())) Add(lineEnd);
    Add(text);
  }

 private:
  std::vector<std::string_view>& m_pieces;
};

}  // namespace

size_t RewrittenPage::Size() const {
  size_t size = 0;
  for (std::string_view piece : pieces) size += piece.size();
  return size;
}

std::string RewrittenPage::Joined() const {
  std::string text;
  text.reserve(Size());
  for (std::string_view piece : pieces) text += piece;
  return text;
}

std::optional<RewrittenPage> RewritePageUnderHead(std::string_view page, const MetaBlockValues& values) {
  const std::optional<RewritePlan> plan = PlanRewrite(page, values.bCharset, WrittenNames(values));
  if (!plan) return std::nullopt;
  const HeadSection& section = plan->section;
  RewrittenPage result;
  result.form = BlockFormOf(plan->form, values);
  result.block = std::make_unique<std::string>(MetaBlockPageText(values, plan->lineEnd, result.form));
  PieceWriter out(result.pieces);
  // An XHTML page keeps its head tags as they are written: XML names are case-sensitive.
  const bool capitals = !result.form.bXhtml;
  out.Add(page.substr(0, section.start));
  if (capitals) {
    out.Add(kUpperHeadStart);
    out.Add(
        page.substr(section.start + kHeadStartNameLength, section.startEnd + 1 - section.start - kHeadStartNameLength));
  } else {
    out.Add(page.substr(section.start, section.startEnd + 1 - section.start));
  }
  out.Add(*result.block);
  // The text between the dropped tags; the first stretch follows the block.
  size_t pos = section.startEnd + 1;
  for (const SectionTag& tag : plan->tags) {
    if (!tag.removed) continue;
    out.AddAfterDropped(page.substr(pos, tag.from - pos), plan->lineEnd);
    pos = tag.to;
  }
  out.AddAfterDropped(page.substr(pos, section.end - pos), plan->lineEnd);
  if (section.endTagEnd != kNoTag && capitals) {
    out.Add(kUpperHeadEnd);
    out.Add(page.substr(section.end + kHeadEndNameLength));
  } else {
    out.Add(page.substr(section.end));
  }
  return result;
}

RewrittenPage RewritePagePieces(std::string_view page, const MetaBlockValues& values) {
  std::optional<RewrittenPage> rewritten = RewritePageUnderHead(page, values);
  if (!rewritten) runtime::raise(kErrPageNoHeadSection, kSourcePageRewrite, "The page has no HEAD section");
  return std::move(*rewritten);
}

std::string RewritePage(std::string_view page, const MetaBlockValues& values) {
  return RewritePagePieces(page, values).Joined();
}

PageForm SavedPageForm(std::string_view page, bool bCharset) {
  if (std::optional<RewritePlan> plan = PlanRewrite(page, bCharset, BlockNames{})) return plan->form;
  PageForm form;
  if (bCharset) form.declared = EncodingNamed(kBlockCharset);
  return form;
}

BlockForm BlockFormOf(const PageForm& page, const MetaBlockValues& values) {
  if (page.declared) return BlockForm{*page.declared, page.bXhtml};
  return BlockForm{UndeclaredPageEncoding(KindOfBoth(page.bytes, KeptBytesKind(values))), page.bXhtml};
}

std::string BackupPath(std::string_view path) {
  const std::string trimmed = runtime::Trim(path);
  const size_t slash = trimmed.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = trimmed.find('.', nameStart);
  if (dot == std::string::npos) return trimmed + std::string(kBackupExtension);
  return trimmed.substr(0, dot) + std::string(kBackupExtension);
}
