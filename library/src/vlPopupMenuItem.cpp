#include "vlPopupMenuItem.h"

#include "runtime/conversion.h"
#include "runtime/strings.h"

#include <array>

namespace vlcore {
namespace {

constexpr std::string_view kSeparatorCaption = "-";
constexpr char kHeaderMark = '-';
constexpr char kBarBreakMark = '|';
constexpr char kBreakMark = '^';
constexpr char kShortcutTab = '\t';
constexpr char kAccessMark = '&';
constexpr char kShortcutJoin = '+';

// Function keys are named "F" and their number: F1 is 112.
constexpr LONG kFunctionKeyBase = 111;
// The highest virtual-key code; a larger "F" number names no key and is ignored.
constexpr LONG kLastKeyCode = 0xFE;

struct NamedKey {
  std::string_view name;
  SHORT code;
};
constexpr std::array<NamedKey, 13> kNamedKeys{{
    {"Home", 36},
    {"End", 35},
    {"Left Arrow", 37},
    {"Right Arrow", 39},
    {"Up Arrow", 38},
    {"Down Arrow", 40},
    {"Break", 12},
    {"Page Up", 33},
    // The key below Page Up has its name too.
    {"Page Down", 34},
    {"Del", 46},
    {"Esc", 27},
    {"Tab", 9},
    {"Enter", 13},
}};

// A column-break marker: doubled anywhere, the first pair stands for the character and no
// break is made; else its first occurrence makes the break and goes.
bool TakeBreakMarker(std::string& text, char marker) {
  const std::string doubled(2, marker);
  if (const size_t pair = text.find(doubled); pair != std::string::npos) {
    text.erase(pair, 1);
    return false;
  }
  if (const size_t single = text.find(marker); single != std::string::npos) {
    text.erase(single, 1);
    return true;
  }
  return false;
}

// The length of the UTF-8 character that starts at text[i] (1 for a stray byte).
size_t CharacterLength(std::string_view text, size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (i + length > text.size()) length = 1;
  return length;
}

}  // namespace

std::string AccessKeyOf(std::string_view caption) {
  const size_t mark = caption.find(kAccessMark);
  if (mark == std::string_view::npos || mark + 1 >= caption.size()) return {};
  return runtime::UCase(caption.substr(mark + 1, CharacterLength(caption, mark + 1)));
}

void ParseCaption(PopupMenuItem& item, std::string_view caption) {
  if (caption == kSeparatorCaption) {
    item.sDisplayCaption.assign(1, kHeaderMark);
    return;
  }
  std::string text(caption);
  if (!text.empty() && text.front() == kHeaderMark) {
    item.bHeader = true;
    text.erase(0, 1);
  }
  item.bMenuBarBreak = TakeBreakMarker(text, kBarBreakMark);
  item.bMenuBreak = TakeBreakMarker(text, kBreakMark);
  if (const size_t tab = text.find(kShortcutTab); tab != std::string::npos) {
    ParseShortcut(item, std::string_view(text).substr(tab + 1));
    text.erase(tab);
  }
  item.sAccelerator = AccessKeyOf(text);
  item.sDisplayCaption = std::move(text);
}

void ParseShortcut(PopupMenuItem& item, std::string_view text) {
  item.sShortcut = runtime::Trim(text);
  item.iShiftMask = 0;
  item.iKeyCode = 0;
  const std::string_view shortcut = item.sShortcut;
  if (shortcut.empty()) return;
  size_t start = 0;
  while (start <= shortcut.size()) {
    size_t end = shortcut.find(kShortcutJoin, start);
    if (end == std::string_view::npos) end = shortcut.size();
    const std::string_view part = shortcut.substr(start, end - start);
    start = end + 1;
    if (part.size() == 1) {
      item.iKeyCode = static_cast<SHORT>(static_cast<unsigned char>(runtime::UCase(part)[0]));
    } else if (part == "Ctrl") {
      item.iShiftMask |= kShiftMaskCtrl;
    } else if (part == "Alt") {
      item.iShiftMask |= kShiftMaskAlt;
    } else if (part == "Shift") {
      item.iShiftMask |= kShiftMaskShift;
    } else {
      bool named = false;
      for (const NamedKey& key : kNamedKeys) {
        if (part == key.name) {
          item.iKeyCode = key.code;
          named = true;
          break;
        }
      }
      if (!named && !part.empty() && part.front() == 'F') {
        const double number = runtime::Val(part.substr(1));
        const double code = kFunctionKeyBase + number;
        if (code >= kFunctionKeyBase && code <= kLastKeyCode) item.iKeyCode = static_cast<SHORT>(code);
      }
    }
  }
}

}  // namespace vlcore
