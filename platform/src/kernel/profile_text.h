// The text of a profile (INI) file as lines that keep their own bytes and line ends, with the
// lookups and edits the private-profile functions make. Only the lines an edit touches change;
// every other byte of the file, comments and blank lines included, is written back as it was.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::kernel {

class ProfileText {
 public:
  explicit ProfileText(std::string_view bytes);

  // The file's bytes after the edits.
  std::string bytes() const;

  // Section names in file order, each once (the first spelling), without regard to case.
  const std::vector<std::string>& section_names() const { return section_names_; }
  // Calls `take` with each key name of the first section of that name, in file order, until it
  // answers false; never for a missing section. A caller that wants only the first keys reads
  // no further.
  void for_each_key(std::string_view section, const std::function<bool(std::string_view)>& take) const;
  // The section's entries as "key=value" with the blanks around both trimmed; comments and
  // blank lines are left out.
  std::vector<std::string> entries(std::string_view section) const;
  // The key's value, its surrounding blanks and one pair of enclosing quotes removed; nullopt
  // when the section or key is missing.
  std::optional<std::string> value(std::string_view section, std::string_view key) const;

  // Edits; each answers whether the text changed.
  bool set_value(std::string_view section, std::string_view key, std::string_view value);
  bool delete_key(std::string_view section, std::string_view key);
  bool delete_section(std::string_view section);
  // Replaces the section's entries (comments inside it go too) with these lines, making the
  // section at the end of the file when it is missing.
  bool replace_section(std::string_view section, const std::vector<std::string>& lines);

 private:
  struct Line {
    std::string text;  // without its line end
    std::string end;   // "\r\n", "\n" or "" for a last line without one
  };
  struct Range {
    size_t header;  // index of the "[name]" line
    size_t end;     // one past the section's last line
  };

  std::optional<Range> find_section(std::string_view section) const;
  std::optional<size_t> find_key(const Range& range, std::string_view key) const;
  // Where a new entry goes: after the section's last line that is not blank.
  size_t insertion_point(const Range& range) const;
  // Appends "[section]", with a blank line before it when the file has text; answers the range.
  Range append_section(std::string_view section);
  std::string new_line_end() const;
  void end_last_line();
  // Indexes the sections anew; every edit that moves lines calls it.
  void index_sections();

  std::string bom_;
  std::vector<Line> lines_;
  // The sections by name, so that listing them and finding one costs no comparison with every
  // name seen: the names in file order, and the first header line of each by its folded name.
  std::vector<std::string> section_names_;
  std::unordered_map<std::string, size_t> first_header_;
};

// Whether a line of a profile file is a comment (";" first after blanks).
bool is_profile_comment(std::string_view line);

}  // namespace platform::kernel
