#include "ShownPath.h"

namespace {

constexpr std::string_view kEllipsis = "...";
// A long path keeps this much of its start and of its end.
constexpr size_t kShownPathHead = 160;
constexpr size_t kShownPathTail = 80;

// The length of the UTF-8 character at `i`, 0 when the bytes there are none.
size_t Utf8SequenceAt(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = byte(i);
  if (c < 0x80) return 1;
  size_t length = 0;
  if (c >= 0xC2 && c <= 0xDF) length = 2;
  else if (c >= 0xE0 && c <= 0xEF) length = 3;
  else if (c >= 0xF0 && c <= 0xF4) length = 4;
  else return 0;
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  const unsigned c1 = byte(i + 1);
  if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F) || (c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 > 0x8F))
    return 0;
  return length;
}

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string ShownPath(std::string_view path) {
  std::string shown;
  auto append = [&](std::string_view part) {
    for (size_t i = 0; i < part.size();) {
      const size_t length = Utf8SequenceAt(part, i);
      const unsigned char c = static_cast<unsigned char>(part[i]);
      if (length == 0 || c < 0x20) {
        // A byte that is no text is shown by its number, as the shell shows it.
        static constexpr char kHex[] = "0123456789ABCDEF";
        shown += "\\x";
        shown += kHex[c >> 4];
        shown += kHex[c & 0xF];
        ++i;
      } else {
        shown.append(part, i, length);
        i += length;
      }
    }
  };
  if (path.size() <= kShownPathHead + kShownPathTail + 3) {
    append(path);
    return shown;
  }
  // Cut where no character is split.
  size_t head = kShownPathHead;
  while (head > 0 && IsContinuation(path[head])) --head;
  size_t tail = path.size() - kShownPathTail;
  while (tail < path.size() && IsContinuation(path[tail])) ++tail;
  append(path.substr(0, head));
  shown += kEllipsis;
  append(path.substr(tail));
  shown += " (" + std::to_string(path.size()) + " bytes)";
  return shown;
}
