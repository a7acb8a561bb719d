/*
 * Splits a profile file's bytes into lines that each keep their own line end, and answers lookups
 * and edits by scanning those lines. The constructor and every edit that adds or removes lines
 * rebuild the section index, which maps each folded section name to its first header line; a
 * lookup then scans only from that header to the next header of any name. New lines take the
 * file's first line end, and an unterminated last line is ended before anything is added after it,
 * so bytes() gives back the input unchanged when no edit changed it.
 */
#include "kernel/profile_text.h"

namespace platform::kernel {
namespace {

// Kept apart in bom_ so the first line's text starts at its first real character; bytes() writes
// it back in front.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// A carriage return counts as blank, so one still left in a line's text never ends up in a name or
// value.
constexpr std::string_view kBlanks = " \t\r";

std::string_view trim(std::string_view s) {
  const size_t first = s.find_first_not_of(kBlanks);
  // An all-blank line trims to an empty view.
  if (first == std::string_view::npos) return {};
  const size_t last = s.find_last_not_of(kBlanks);
  return s.substr(first, last - first + 1);
}

// Only ASCII a to z fold; any other byte, UTF-8 letters included, must match exactly.
char fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Names compare without regard to ASCII case, as the system's profile functions compare them:
// sections by their folded names in the index, keys pair by pair.
std::string folded(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = fold(c);
  return out;
}

bool same_name(std::string_view a, std::string_view b) {
  // Different lengths never match, so folding only runs on equal sizes: "Key" and "KEY" match,
  // "Key" and "Key " do not.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

// The name of a "[name]" line; nullopt for any other line. A header without its "]" names
// the rest of the line.
std::optional<std::string_view> header_name(std::string_view line) {
  line = trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  line.remove_prefix(1);
  const size_t close = line.find(']');
  // " [ Fonts ]x" gives "Fonts", as does "[Fonts" with no "]".
  return trim(close == std::string_view::npos ? line : line.substr(0, close));
}

bool is_blank(std::string_view line) { return trim(line).empty(); }

// The key of an entry line (a line without "=" is a key without a value); nullopt for blank
// lines and comments.
std::optional<std::string_view> key_of(std::string_view line) {
  // Comments are ruled out before "=" is looked for, so "; a=b" has no key; "=x" has the empty
  // key.
  if (is_blank(line) || is_profile_comment(line)) return std::nullopt;
  const size_t eq = line.find('=');
  return trim(eq == std::string_view::npos ? line : line.substr(0, eq));
}

std::string_view value_of(std::string_view line) {
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) return {};
  std::string_view v = trim(line.substr(eq + 1));
  // Only a matching pair goes: 'x' gives x, "a' stays as written, and a lone quote stays because
  // it is shorter than two.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  return v;
}

}  // namespace

bool is_profile_comment(std::string_view line) {
  const size_t first = line.find_first_not_of(kBlanks);
  // Leading blanks may come before the ";"; a blank line is never a comment.
  return first != std::string_view::npos && line[first] == ';';
}

ProfileText::ProfileText(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Bom)) {
    bom_ = kUtf8Bom;
    bytes.remove_prefix(kUtf8Bom.size());
  }
  while (!bytes.empty()) {
    const size_t nl = bytes.find('\n');
    if (nl == std::string_view::npos) {
      // A last piece without a newline gets an empty end, so bytes() adds none.
      lines_.push_back({std::string(bytes), ""});
      break;
    }
    // Only a CR right before the newline joins the end: "a\r\n" gives text "a" and end "\r\n"; a
    // CR elsewhere stays in the text.
    const bool crlf = nl > 0 && bytes[nl - 1] == '\r';
    lines_.push_back({std::string(bytes.substr(0, crlf ? nl - 1 : nl)), crlf ? "\r\n" : "\n"});
    bytes.remove_prefix(nl + 1);
  }
  index_sections();
}

std::string ProfileText::bytes() const {
  // The length is summed first so the output is allocated once.
  size_t length = bom_.size();
  for (const Line& l : lines_) length += l.text.size() + l.end.size();
  std::string out;
  out.reserve(length);
  out += bom_;
  for (const Line& l : lines_) {
    out += l.text;
    out += l.end;
  }
  return out;
}

void ProfileText::for_each_key(std::string_view section, const std::function<bool(std::string_view)>& take) const {
  // The name is trimmed and folded as find_section does it, so both reach the same first header.
  const auto found = first_header_.find(folded(trim(section)));
  if (found == first_header_.end()) return;
  // The section ends at the next header; the walk stops there or where the caller has enough.
  for (size_t i = found->second + 1; i < lines_.size() && !header_name(lines_[i].text); ++i)
    if (auto key = key_of(lines_[i].text); key && !take(*key)) return;
}

std::vector<std::string> ProfileText::entries(std::string_view section) const {
  std::vector<std::string> out;
  auto range = find_section(section);
  if (!range) return out;
  for (size_t i = range->header + 1; i < range->end; ++i) {
    const std::string& text = lines_[i].text;
    auto key = key_of(text);
    if (!key) continue;
    // Blanks around "=" go but quotes stay, unlike value(): "a = '1'" gives "a='1'" and a bare "a"
    // gives "a".
    if (text.find('=') == std::string::npos) out.emplace_back(*key);
    else out.push_back(std::string(*key) + "=" + std::string(trim(text.substr(text.find('=') + 1))));
  }
  return out;
}

std::optional<std::string> ProfileText::value(std::string_view section, std::string_view key) const {
  auto range = find_section(section);
  if (!range) return std::nullopt;
  // Only the first matching key of the first section of that name counts; later duplicates are
  // never read.
  auto at = find_key(*range, key);
  if (!at) return std::nullopt;
  return std::string(value_of(lines_[*at].text));
}

bool ProfileText::set_value(std::string_view section, std::string_view key, std::string_view value) {
  auto range = find_section(section);
  if (!range) range = append_section(section);
  if (auto at = find_key(*range, key)) {
    Line& line = lines_[*at];
    // The file's spelling of the key stays; only the text after it is new.
    std::string text = std::string(*key_of(line.text)) + "=" + std::string(value);
    // The line is rebuilt as key=value, so "a = 1" set to "1" becomes "a=1" and counts as a
    // change, while "a=1" set to "1" does not.
    if (text == line.text) return false;
    line.text = std::move(text);
    return true;
  }
  const size_t at = insertion_point(*range);
  // An insert at the very end would otherwise join an unterminated last line.
  if (at == lines_.size()) end_last_line();
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at),
                Line{std::string(key) + "=" + std::string(value), new_line_end()});
  // The insert shifts every later header index.
  index_sections();
  return true;
}

bool ProfileText::delete_key(std::string_view section, std::string_view key) {
  auto range = find_section(section);
  if (!range) return false;
  auto at = find_key(*range, key);
  if (!at) return false;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*at));
  index_sections();
  return true;
}

bool ProfileText::delete_section(std::string_view section) {
  auto range = find_section(section);
  if (!range) return false;
  // Everything from the header up to the next header goes, trailing blank lines and comments
  // included.
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(range->header),
               lines_.begin() + static_cast<std::ptrdiff_t>(range->end));
  index_sections();
  return true;
}

bool ProfileText::replace_section(std::string_view section, const std::vector<std::string>& lines) {
  // The whole text is compared afterwards, so putting back the same lines answers false.
  const std::string before = bytes();
  // Taken before the erase, which could remove the only lines that carry an end.
  const std::string end = new_line_end();
  auto range = find_section(section);
  if (!range) range = append_section(section);
  // Blank lines that end the section stay, so the gap before the next section is kept.
  const size_t first = range->header + 1;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(first),
               lines_.begin() + static_cast<std::ptrdiff_t>(insertion_point(*range)));
  // A header that was the unterminated last line gets an end so the first new line does not join
  // it.
  if (!lines.empty() && lines_[range->header].end.empty()) lines_[range->header].end = end;
  std::vector<Line> fresh;
  for (const std::string& l : lines) fresh.push_back(Line{l, end});
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(first), fresh.begin(), fresh.end());
  index_sections();
  return bytes() != before;
}

std::optional<ProfileText::Range> ProfileText::find_section(std::string_view section) const {
  const auto found = first_header_.find(folded(trim(section)));
  if (found == first_header_.end()) return std::nullopt;
  const size_t header = found->second;
  size_t end = header + 1;
  while (end < lines_.size() && !header_name(lines_[end].text)) ++end;
  return Range{header, end};
}

std::optional<size_t> ProfileText::find_key(const Range& range, std::string_view key) const {
  for (size_t i = range.header + 1; i < range.end; ++i)
    if (auto k = key_of(lines_[i].text); k && same_name(*k, trim(key))) return i;
  return std::nullopt;
}

size_t ProfileText::insertion_point(const Range& range) const {
  size_t at = range.end;
  while (at > range.header + 1 && is_blank(lines_[at - 1].text)) --at;
  return at;
}

ProfileText::Range ProfileText::append_section(std::string_view section) {
  end_last_line();
  // The separating blank line is added only when the file has text and its last line is not
  // already blank.
  if (!lines_.empty() && !is_blank(lines_.back().text)) lines_.push_back(Line{"", new_line_end()});
  lines_.push_back(Line{"[" + std::string(section) + "]", new_line_end()});
  // The new section is empty: its range ends at the header's own following index.
  return Range{lines_.size() - 1, lines_.size()};
}

// New lines take the file's own line end, so a file made on the other system stays all CR LF.
std::string ProfileText::new_line_end() const {
  // The first line that has an end decides; a file with no ended line gives "\n".
  for (const Line& l : lines_)
    if (!l.end.empty()) return l.end;
  return "\n";
}

void ProfileText::end_last_line() {
  if (!lines_.empty() && lines_.back().end.empty()) lines_.back().end = new_line_end();
}

void ProfileText::index_sections() {
  section_names_.clear();
  first_header_.clear();
  for (size_t i = 0; i < lines_.size(); ++i) {
    const auto name = header_name(lines_[i].text);
    // try_emplace fails for a repeated name, so only the first header and its spelling are kept.
    if (name && first_header_.try_emplace(folded(*name), i).second) section_names_.emplace_back(*name);
  }
}

}  // namespace platform::kernel
