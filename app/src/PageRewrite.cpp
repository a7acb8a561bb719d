#include "PageRewrite.h"

#include "AppErrors.h"
#include "PageTags.h"

#include "runtime/strings.h"

#include <array>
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

constexpr std::string_view kContentTypeTag = "<meta http-equiv=\"content-type\"";
// The charset tag exactly as the reader recognises it.
constexpr std::string_view kReaderCharsetTag =
    "<meta http-equiv=\"content-type\" content=\"text/html; charset=iso-8859-1\">";

// META tags of these names are always replaced by the block.
constexpr std::array<std::string_view, 7> kRemovedNames = {
    "<meta name=\"description\"", "<meta name=\"keywords\"",  "<meta name=\"distribution\"", "<meta name=\"orvex\"",
    "<meta name=\"author\"",      "<meta name=\"formatter\"", "<meta name=\"robots\"",
};

constexpr std::string_view kShortCharsetTag = "<meta charset=";

// True when the tag [lt, end] is one the block replaces. With the charset box ticked, the
// block's declaration replaces every other one of the page, whatever charset it names; without
// it, only the tag that the box showed goes.
bool IsReplacedTag(std::string_view page, size_t lt, size_t end, bool block_writes_charset) {
  for (std::string_view name : kRemovedNames)
    if (MatchesAt(page, lt, name)) return true;
  if (MatchesAt(page, lt, kShortCharsetTag)) return block_writes_charset;
  if (!MatchesAt(page, lt, kContentTypeTag)) return false;
  if (block_writes_charset) return true;
  const std::string_view tag = page.substr(lt, end - lt + 1);
  return tag.size() == kReaderCharsetTag.size() && MatchesAt(tag, 0, kReaderCharsetTag);
}

bool MayBeReplacedTag(std::string_view page, size_t lt) {
  if (MatchesAt(page, lt, kContentTypeTag) || MatchesAt(page, lt, kShortCharsetTag)) return true;
  for (std::string_view name : kRemovedNames)
    if (MatchesAt(page, lt, name)) return true;
  return false;
}

// The charset the block's declaration names.
constexpr std::string_view kBlockCharset = "iso-8859-1";

// The encoding that a charset declaration at `lt` names, nullopt when there is none there or
// it names one that cannot be converted (the reader passes over it too).
std::optional<PageEncoding> DeclarationAt(std::string_view page, size_t lt) {
  if (const auto label = DeclaredCharsetAt(page, lt)) return EncodingNamed(*label);
  return std::nullopt;
}

bool IsIndent(char c) { return c == ' ' || c == '\t'; }

// The output as a list of pieces: ranges of the page and the few texts the rewrite adds. Pieces
// that follow one another in memory are joined, so that the list breaks only where the page is
// changed.
constexpr std::string_view kHoleText = ">";

class PieceWriter {
 public:
  explicit PieceWriter(std::vector<std::string_view>& out) : m_out(out) {}

  // A piece of its own that is filled in later; it ends as the block does, with a ">", for the
  // line ends that a dropped tag after it looks back for.
  size_t Hole() {
    m_out.push_back(kHoleText);
    return m_out.size() - 1;
  }

  void Add(std::string_view text) {
    if (text.empty()) return;
    if (!m_out.empty() && m_out.back().data() + m_out.back().size() == text.data())
      m_out.back() = std::string_view(m_out.back().data(), m_out.back().size() + text.size());
    else m_out.push_back(text);
  }

  // Takes off the output's end the line end that precedes a dropped tag; the blanks and tabs
  // between them stay where they are. Leaves the output alone when no line end is there. Only so
  // many blanks are looked at, so that tags after a long run of blanks do not look at it again.
  void DropPrecedingLineEnd() {
    Cursor at{m_out.size(), 0};
    size_t budget = kMaxIndent;
    char c = 0;
    for (;;) {
      Cursor before = at;
      if (!Back(at, c) || !IsIndent(c) || budget-- == 0) {
        at = before;
        break;
      }
    }
    const Cursor indent = at;
    if (!Back(at, c)) return;
    if (c == '\n') {
      const Cursor lf = at;
      if (!Back(at, c) || c != '\r') at = lf;
    } else if (c != '\r') {
      return;
    }
    Remove(at, indent);
  }

 private:
  // The boundary before character `offset` of piece `piece`.
  struct Cursor {
    size_t piece;
    size_t offset;
  };

  bool Back(Cursor& at, char& c) const {
    while (at.offset == 0) {
      if (at.piece == 0) return false;
      --at.piece;
      at.offset = m_out[at.piece].size();
    }
    c = m_out[at.piece][--at.offset];
    return true;
  }

  // Takes out the characters from `from` up to `to`.
  void Remove(Cursor from, Cursor to) {
    std::vector<std::string_view> rest;
    if (to.piece < m_out.size()) {
      rest.push_back(m_out[to.piece].substr(to.offset));
      rest.insert(rest.end(), m_out.begin() + static_cast<std::ptrdiff_t>(to.piece) + 1, m_out.end());
    }
    const std::string_view kept = m_out[from.piece].substr(0, from.offset);
    m_out.resize(from.piece);
    Add(kept);
    for (std::string_view piece : rest) Add(piece);
  }

  std::vector<std::string_view>& m_out;
};

std::string_view BlockLineEnd(std::string_view page, size_t head_end) {
  for (size_t from : {head_end + 1, size_t{0}}) {
    const size_t at = page.find_first_of("\r\n", from);
    if (at != std::string_view::npos) return page.substr(at, LineEndAt(page, at));
  }
  return kDefaultLineEnd;
}

// Where an unfinished tag (one that no ">" ends before the next "<") stops: before the next
// "<", less the blanks and line ends in front of it.
size_t UnfinishedTagEnd(std::string_view page, size_t lt) {
  size_t end = page.find('<', lt + 1);
  if (end == std::string_view::npos) end = page.size();
  while (end > lt + 1 && (IsIndent(page[end - 1]) || page[end - 1] == '\r' || page[end - 1] == '\n')) --end;
  return end;
}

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
  RewrittenPage result;
  PieceWriter out(result.pieces);
  bool inserted = false;
  size_t hole = 0;
  std::string_view lineEnd;
  // The first charset declaration of the saved page, so far: the values are written in it.
  std::optional<PageEncoding> declared;
  size_t pos = 0;
  size_t rest = page.size();  // where the text copied unchanged begins
  while (pos < page.size()) {
    const size_t lt = page.find('<', pos);
    if (lt == std::string_view::npos) break;
    out.Add(page.substr(pos, lt - pos));
    // Only the first HEAD start tag gets the block; a later "<head" (in a script's text, say)
    // is text like any other.
    if (const size_t end = inserted ? kNoTag : HeadStartTagEnd(page, lt); end != kNoTag) {
      out.Add(kUpperHeadStart);
      out.Add(page.substr(lt + kHeadStartNameLength, end + 1 - (lt + kHeadStartNameLength)));
      hole = out.Hole();
      lineEnd = BlockLineEnd(page, end);
      inserted = true;
      if (values.bCharset && !declared) declared = EncodingNamed(kBlockCharset);
      pos = end + 1;
      continue;
    }
    if (const size_t end = HeadEndTagEnd(page, lt); end != kNoTag) {
      out.Add(kUpperHeadEnd);
      out.Add(page.substr(lt + kHeadEndNameLength));
      rest = lt;
      pos = page.size();
      break;
    }
    if (MayBeReplacedTag(page, lt)) {
      const size_t end = TagEnd(page, lt);
      // An unfinished tag of these names goes up to the next tag, so that it cannot join the
      // text after a dropped tag into a new tag.
      const size_t next = end != kNoTag ? end + 1 : UnfinishedTagEnd(page, lt);
      if (IsReplacedTag(page, lt, next - 1, values.bCharset)) {
        out.DropPrecedingLineEnd();
        pos = next;
        continue;
      }
    }
    if (!declared) declared = DeclarationAt(page, lt);
    out.Add(page.substr(lt, 1));
    pos = lt + 1;
  }
  if (!inserted) return std::nullopt;
  if (pos < page.size()) {
    out.Add(page.substr(pos));
    rest = pos;
  }
  for (size_t lt = NextTitleMetaOrHead(page, rest); lt != kNoTag && !declared; lt = NextTitleMetaOrHead(page, lt + 1))
    declared = DeclarationAt(page, lt);
  result.block =
      std::make_unique<std::string>(MetaBlockPageText(values, lineEnd, declared ? *declared : PageEncoding{}));
  result.pieces[hole] = *result.block;
  if (declared) {
    result.encoding = *declared;
  } else if (!IsValidUtf8(result.pieces)) {
    // A page without a declaration is read as its bytes show: they are the saved page's bytes,
    // so that the next read and save find the encoding this one wrote in. (Typed UTF-8 between
    // the block's ASCII cannot make the page invalid, nor the windows-1252 block make it valid.)
    result.encoding = PageEncoding{"WINDOWS-1252", "WINDOWS-1252", false};
    *result.block = MetaBlockPageText(values, lineEnd, result.encoding);
    result.pieces[hole] = *result.block;
  }
  return result;
}

RewrittenPage RewritePagePieces(std::string_view page, const MetaBlockValues& values) {
  std::optional<RewrittenPage> rewritten = RewritePageUnderHead(page, values);
  if (!rewritten)
    runtime::raise(kErrPageNoHeadSection, kSourcePageRewrite, "The page has no HEAD start tag before its HEAD end tag");
  return std::move(*rewritten);
}

std::string RewritePage(std::string_view page, const MetaBlockValues& values) {
  return RewritePagePieces(page, values).Joined();
}

std::string BackupPath(std::string_view path) {
  const std::string trimmed = runtime::Trim(path);
  const size_t slash = trimmed.rfind('/');
  const size_t name_start = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = trimmed.find('.', name_start);
  if (dot == std::string::npos) return trimmed + std::string(kBackupExtension);
  return trimmed.substr(0, dot) + std::string(kBackupExtension);
}
