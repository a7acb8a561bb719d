/*
 * Treats a robots value as items with runs of commas and blanks between them, keeping every byte
 * so that joining the parts gives the value back unchanged. Parse cuts a value into a prefix, the
 * items each with the separator run before it, and a suffix. RobotsItems and HasRobotsItem read
 * the items, while WithoutRobotsItem and WithRobotsItem edit the item list and rebuild the text
 * with Joined.
 */
#include "RobotsList.h"

#include "platform/ascii.h"

namespace {

constexpr std::string_view kSeparator = ", ";

bool IsSeparator(char c) { return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// The value cut into what stands before the first item, each item with the separator before it,
// and what stands after the last.
struct Parsed {
  std::string_view prefix;
  struct Item {
    std::string_view separator;
    std::string_view text;
  };
  std::vector<Item> items;
  std::string_view suffix;
};

// For " a, b ,": prefix " ", items "a" (empty separator) and "b" (separator ", "), suffix " ,"; a
// value that is empty or holds only separators is all prefix.
Parsed Parse(std::string_view value) {
  Parsed parsed;
  size_t i = 0;
  size_t separatorStart = 0;
  while (i < value.size()) {
    while (i < value.size() && IsSeparator(value[i])) ++i;
    if (i == value.size()) break;
    const size_t start = i;
    while (i < value.size() && !IsSeparator(value[i])) ++i;
    const std::string_view separator = value.substr(separatorStart, start - separatorStart);
    if (parsed.items.empty()) parsed.prefix = separator;
    // The first item gets an empty separator because its run is already the prefix; emptiness is
    // tested before push_back runs.
    parsed.items.push_back({parsed.items.empty() ? std::string_view() : separator, value.substr(start, i - start)});
    separatorStart = i;
  }
  if (parsed.items.empty()) parsed.prefix = value;
  else parsed.suffix = value.substr(separatorStart);
  return parsed;
}

std::string Joined(const Parsed& parsed) {
  std::string value(parsed.prefix);
  for (const Parsed::Item& item : parsed.items) {
    value += item.separator;
    value += item.text;
  }
  value += parsed.suffix;
  return value;
}

}  // namespace

std::vector<std::string_view> RobotsItems(std::string_view value) {
  std::vector<std::string_view> items;
  for (const Parsed::Item& item : Parse(value).items) items.push_back(item.text);
  return items;
}

bool HasRobotsItem(std::string_view value, std::string_view word) {
  for (std::string_view item : RobotsItems(value))
    if (platform::equal_ignoring_ascii_case(item, word)) return true;
  return false;
}

std::string WithoutRobotsItem(std::string_view value, std::string_view word) {
  Parsed parsed = Parse(value);
  std::vector<Parsed::Item> kept;
  for (const Parsed::Item& item : parsed.items) {
    if (platform::equal_ignoring_ascii_case(item.text, word)) continue;
    // The first kept item drops its own separator, so taking "noindex" out of "noindex, nofollow"
    // gives "nofollow", not ", nofollow".
    kept.push_back({kept.empty() ? std::string_view() : item.separator, item.text});
  }
  // A value left without items keeps no separators of the ones that went.
  if (kept.empty() && !parsed.items.empty()) return {};
  parsed.items = std::move(kept);
  return Joined(parsed);
}

std::string WithRobotsItem(std::string_view value, std::string_view word) {
  Parsed parsed = Parse(value);
  // The word goes in before the suffix, so "noindex, " becomes "noindex, nofollow, "; a word
  // already present gets a second item.
  parsed.items.push_back({parsed.items.empty() ? std::string_view() : kSeparator, word});
  return Joined(parsed);
}
