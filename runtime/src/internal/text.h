// ASCII case mapping and blank tests shared by the string, conversion and format functions.
#pragma once

#include <string>
#include <string_view>

namespace runtime::internal {

constexpr char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char upper_ascii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char fold_ascii(char c) { return lower_ascii(c); }

inline std::string lower_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lower_ascii(c);
  return out;
}

inline std::string upper_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upper_ascii(c);
  return out;
}

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace runtime::internal
