#include "PageRewrite.h"

#include "AppErrors.h"
#include "PageTags.h"

#include "runtime/strings.h"

#include <array>

namespace {

constexpr std::string_view kUpperHeadStart = "<HEAD";
constexpr std::string_view kUpperHeadEnd = "</HEAD";
constexpr size_t kHeadStartNameLength = 5;  // "<head"
constexpr size_t kHeadEndNameLength = 6;    // "</head"
constexpr std::string_view kDefaultLineEnd = "\r\n";
constexpr std::string_view kBackupExtension = ".bak";
// The most blanks and tabs before a dropped tag that go with its line.
constexpr size_t kMaxIndent = 256;

constexpr std::string_view kContentTypeTag = "<meta http-equiv=\"content-type\"";
// The charset tag exactly as the reader recognises it.
constexpr std::string_view kReaderCharsetTag =
    "<meta http-equiv=\"content-type\" content=\"text/html; charset=iso-8859-1\">";
constexpr std::string_view kCharsetAttribute = "charset=";
constexpr std::string_view kBlockCharset = "iso-8859-1";

// META tags of these names are always replaced by the block.
constexpr std::array<std::string_view, 7> kRemovedNames = {
    "<meta name=\"description\"", "<meta name=\"keywords\"", "<meta name=\"distribution\"",
    "<meta name=\"orvex\"",       "<meta name=\"author\"",   "<meta name=\"formatter\"",
    "<meta name=\"robots\"",
};

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == ':';
}

// True when the tag's charset= names ISO-8859-1.
bool DeclaresBlockCharset(std::string_view tag) {
  for (size_t i = 0; i + kCharsetAttribute.size() <= tag.size(); ++i) {
    if (!MatchesAt(tag, i, kCharsetAttribute)) continue;
    size_t start = i + kCharsetAttribute.size();
    while (start < tag.size() && (tag[start] == ' ' || tag[start] == '"' || tag[start] == '\'')) ++start;
    size_t end = start;
    while (end < tag.size() && IsNameChar(tag[end])) ++end;
    return end - start == kBlockCharset.size() && MatchesAt(tag, start, kBlockCharset);
  }
  return false;
}

// True when the tag [lt, end] is one the block replaces.
bool IsReplacedTag(std::string_view page, size_t lt, size_t end, bool block_writes_charset) {
  for (std::string_view name : kRemovedNames)
    if (MatchesAt(page, lt, name)) return true;
  if (!MatchesAt(page, lt, kContentTypeTag)) return false;
  const std::string_view tag = page.substr(lt, end - lt + 1);
  if (tag.size() == kReaderCharsetTag.size() && MatchesAt(tag, 0, kReaderCharsetTag)) return true;
  return block_writes_charset && DeclaresBlockCharset(tag);
}

bool MayBeReplacedTag(std::string_view page, size_t lt) {
  if (MatchesAt(page, lt, kContentTypeTag)) return true;
  for (std::string_view name : kRemovedNames)
    if (MatchesAt(page, lt, name)) return true;
  return false;
}

// Takes off the end of the output the line end that directly precedes a dropped tag, and the
// blanks and tabs between them; leaves the output alone when no line end is there. Only so many
// blanks are looked at, so that tags after a long run of blanks do not look at it again each.
void DropPrecedingLineEnd(std::string& out) {
  size_t k = out.size();
  const size_t stop = k > kMaxIndent ? k - kMaxIndent : 0;
  while (k > stop && (out[k - 1] == ' ' || out[k - 1] == '\t')) --k;
  if (k == 0) return;
  if (out[k - 1] == '\n') {
    --k;
    if (k > 0 && out[k - 1] == '\r') --k;
  } else if (out[k - 1] == '\r') {
    --k;
  } else {
    return;
  }
  out.resize(k);
}

std::string_view BlockLineEnd(std::string_view page, size_t head_end) {
  for (size_t from : {head_end + 1, size_t{0}}) {
    const size_t at = page.find_first_of("\r\n", from);
    if (at != std::string_view::npos) return page.substr(at, LineEndAt(page, at));
  }
  return kDefaultLineEnd;
}

}  // namespace

std::string RewritePage(std::string_view page, const MetaBlockValues& values) {
  std::string out;
  out.reserve(page.size() + page.size() / 8 + 1024);
  bool inserted = false;
  size_t pos = 0;
  while (pos < page.size()) {
    const size_t lt = page.find('<', pos);
    if (lt == std::string_view::npos) break;
    out.append(page, pos, lt - pos);
    if (const size_t end = HeadStartTagEnd(page, lt); end != kNoTag) {
      out += kUpperHeadStart;
      out.append(page, lt + kHeadStartNameLength, end + 1 - (lt + kHeadStartNameLength));
      if (!inserted) {
        out += MetaBlockPageText(values, BlockLineEnd(page, end));
        inserted = true;
      }
      pos = end + 1;
      continue;
    }
    if (const size_t end = HeadEndTagEnd(page, lt); end != kNoTag) {
      out += kUpperHeadEnd;
      out.append(page, lt + kHeadEndNameLength, std::string_view::npos);
      pos = page.size();
      break;
    }
    if (MayBeReplacedTag(page, lt)) {
      // An unfinished tag is kept, with everything after it.
      const size_t end = TagEnd(page, lt);
      if (end != kNoTag && IsReplacedTag(page, lt, end, values.bCharset)) {
        DropPrecedingLineEnd(out);
        pos = end + 1;
        continue;
      }
    }
    out += '<';
    pos = lt + 1;
  }
  if (pos < page.size()) out.append(page, pos, std::string_view::npos);
  if (!inserted)
    runtime::raise(kErrPageNoHeadSection, kSourcePageRewrite, "The page has no HEAD start tag before its HEAD end tag");
  return out;
}

std::string BackupPath(std::string_view path) {
  const std::string trimmed = runtime::Trim(path);
  const size_t slash = trimmed.rfind('/');
  const size_t name_start = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = trimmed.find('.', name_start);
  if (dot == std::string::npos) return trimmed + std::string(kBackupExtension);
  return trimmed.substr(0, dot) + std::string(kBackupExtension);
}
