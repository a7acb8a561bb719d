/*
 * Implements a fixed US keyboard layout: virtual keys to scan codes and back through one table,
 * and virtual keys to characters through a second table plus rules for letters, the numeric keypad
 * and Ctrl. key_info and key_of_scan both search kScanCodes from the top, so the order of its
 * entries decides which key wins where two entries share a scan. key_character reads modifier and
 * toggle bits from a caller-supplied 256-byte key-state table laid out with kKeyDown and
 * kKeyToggled. MapVirtualKeyA is the exported entry point that routes each map type to one of
 * these.
 */
#include "user/keyboard_layout.h"

#include <cstring>

#include "user/input_state.h"

namespace platform::user {
namespace {

// One physical key: the scan byte and whether it is sent behind the extended prefix, so 0x1D alone
// is left Ctrl and 0x1D extended is right Ctrl.
struct ScanEntry {
  UINT vk;
  UINT scan;
  bool extended;
};

// Searched linearly and first match wins. VK_NUMLOCK and VK_PAUSE both map to 0x45 non-extended,
// so key_of_scan(0x45, false, …) yields VK_NUMLOCK.
constexpr ScanEntry kScanCodes[] = {
    {VK_ESCAPE, 0x01, false},
    {'1', 0x02, false},
    {'2', 0x03, false},
    {'3', 0x04, false},
    {'4', 0x05, false},
    {'5', 0x06, false},
    {'6', 0x07, false},
    {'7', 0x08, false},
    {'8', 0x09, false},
    {'9', 0x0A, false},
    {'0', 0x0B, false},
    {VK_OEM_MINUS, 0x0C, false},
    {VK_OEM_PLUS, 0x0D, false},
    {VK_BACK, 0x0E, false},
    {VK_TAB, 0x0F, false},
    {'Q', 0x10, false},
    {'W', 0x11, false},
    {'E', 0x12, false},
    {'R', 0x13, false},
    {'T', 0x14, false},
    {'Y', 0x15, false},
    {'U', 0x16, false},
    {'I', 0x17, false},
    {'O', 0x18, false},
    {'P', 0x19, false},
    {VK_OEM_4, 0x1A, false},
    {VK_OEM_6, 0x1B, false},
    {VK_RETURN, 0x1C, false},
    {VK_LCONTROL, 0x1D, false},
    {'A', 0x1E, false},
    {'S', 0x1F, false},
    {'D', 0x20, false},
    {'F', 0x21, false},
    {'G', 0x22, false},
    {'H', 0x23, false},
    {'J', 0x24, false},
    {'K', 0x25, false},
    {'L', 0x26, false},
    {VK_OEM_1, 0x27, false},
    {VK_OEM_7, 0x28, false},
    {VK_OEM_3, 0x29, false},
    {VK_LSHIFT, 0x2A, false},
    {VK_OEM_5, 0x2B, false},
    {'Z', 0x2C, false},
    {'X', 0x2D, false},
    {'C', 0x2E, false},
    {'V', 0x2F, false},
    {'B', 0x30, false},
    {'N', 0x31, false},
    {'M', 0x32, false},
    {VK_OEM_COMMA, 0x33, false},
    {VK_OEM_PERIOD, 0x34, false},
    {VK_OEM_2, 0x35, false},
    {VK_RSHIFT, 0x36, false},
    {VK_MULTIPLY, 0x37, false},
    {VK_LMENU, 0x38, false},
    {VK_SPACE, 0x39, false},
    {VK_CAPITAL, 0x3A, false},
    {VK_F1, 0x3B, false},
    {VK_F2, 0x3C, false},
    {VK_F3, 0x3D, false},
    {VK_F4, 0x3E, false},
    {VK_F5, 0x3F, false},
    {VK_F6, 0x40, false},
    {VK_F7, 0x41, false},
    {VK_F8, 0x42, false},
    {VK_F9, 0x43, false},
    {VK_F10, 0x44, false},
    {VK_NUMLOCK, 0x45, false},
    {VK_SCROLL, 0x46, false},
    {VK_NUMPAD7, 0x47, false},
    {VK_NUMPAD8, 0x48, false},
    {VK_NUMPAD9, 0x49, false},
    {VK_SUBTRACT, 0x4A, false},
    {VK_NUMPAD4, 0x4B, false},
    {VK_NUMPAD5, 0x4C, false},
    {VK_NUMPAD6, 0x4D, false},
    {VK_ADD, 0x4E, false},
    {VK_NUMPAD1, 0x4F, false},
    {VK_NUMPAD2, 0x50, false},
    {VK_NUMPAD3, 0x51, false},
    {VK_NUMPAD0, 0x52, false},
    {VK_DECIMAL, 0x53, false},
    {VK_OEM_102, 0x56, false},
    {VK_F11, 0x57, false},
    {VK_F12, 0x58, false},
    // Keys behind the extended prefix.
    {VK_RCONTROL, 0x1D, true},
    {VK_RMENU, 0x38, true},
    {VK_DIVIDE, 0x35, true},
    {VK_HOME, 0x47, true},
    {VK_UP, 0x48, true},
    {VK_PRIOR, 0x49, true},
    {VK_LEFT, 0x4B, true},
    {VK_RIGHT, 0x4D, true},
    {VK_END, 0x4F, true},
    {VK_DOWN, 0x50, true},
    {VK_NEXT, 0x51, true},
    {VK_INSERT, 0x52, true},
    {VK_DELETE, 0x53, true},
    {VK_LWIN, 0x5B, true},
    {VK_RWIN, 0x5C, true},
    {VK_APPS, 0x5D, true},
    {VK_SNAPSHOT, 0x37, true},
    {VK_CANCEL, 0x46, true},
    {VK_PAUSE, 0x45, false},
};

struct CharEntry {
  UINT vk;
  char plain;
  char shifted;
};

// Keys whose character depends only on Shift; letters and keypad digits are handled by code before
// this table is searched.
constexpr CharEntry kCharacters[] = {
    {'1', '1', '!'},          {'2', '2', '@'},          {'3', '3', '#'},           {'4', '4', '$'},
    {'5', '5', '%'},          {'6', '6', '^'},          {'7', '7', '&'},           {'8', '8', '*'},
    {'9', '9', '('},          {'0', '0', ')'},          {VK_OEM_1, ';', ':'},      {VK_OEM_PLUS, '=', '+'},
    {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
    {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},     {VK_OEM_5, '\\', '|'},     {VK_OEM_6, ']', '}'},
    {VK_OEM_7, '\'', '"'},    {VK_OEM_102, '\\', '|'},  {VK_SPACE, ' ', ' '},      {VK_MULTIPLY, '*', '*'},
    {VK_ADD, '+', '+'},       {VK_SUBTRACT, '-', '-'},  {VK_DIVIDE, '/', '/'},
};

}  // namespace

// A generic key such as VK_SHIFT has no entry, so it falls through to its left key: VK_SHIFT
// becomes VK_LSHIFT and gives scan 0x2A. A key with no entry and no left key returns scan 0, not
// extended.
KeyInfo key_info(UINT vk) {
  for (auto& e : kScanCodes)
    if (e.vk == vk) return KeyInfo{e.scan, e.extended};
  UINT specific = specific_key(vk);
  if (specific != vk) return key_info(specific);
  return KeyInfo{};
}

UINT key_of_scan(UINT scan, bool extended, bool specific) {
  for (auto& e : kScanCodes)
    if (e.scan == scan && e.extended == extended) return specific ? e.vk : generic_key(e.vk);
  return 0;
}

// Returns a character code, not a key. The Ctrl branch returns before Shift, Caps Lock or Num Lock
// are looked at for anything but Ctrl+6 and Ctrl+minus.
UINT key_character(UINT vk, bool extended, const BYTE* state) {
  bool shift = state[VK_SHIFT] & kKeyDown;
  bool control = state[VK_CONTROL] & kKeyDown;
  bool alt = state[VK_MENU] & kKeyDown;
  bool caps = state[VK_CAPITAL] & kKeyToggled;
  bool num = state[VK_NUMLOCK] & kKeyToggled;
  // The US layout has no characters on Ctrl+Alt.
  if (control && alt) return 0;
  if (control) {
    // Ctrl+letter gives the letter's position: Ctrl+C is 'C' - 'A' + 1 = 3.
    if (vk >= 'A' && vk <= 'Z') return vk - 'A' + 1;
    switch (vk) {
      case VK_OEM_4: return 0x1B;
      case VK_OEM_5: return 0x1C;
      case VK_OEM_6: return 0x1D;
      case '6': return shift ? 0x1E : 0;
      case VK_OEM_MINUS: return shift ? 0x1F : 0;
      case VK_RETURN: return 0x0A;
      case VK_BACK: return 0x7F;
      case VK_SPACE: return ' ';
      case VK_CANCEL: return 0x03;
      case VK_ESCAPE: return 0x1B;
    }
    return 0;
  }
  // Shift and Caps Lock cancel each other: Shift alone or Caps alone gives 'A', both together give
  // 'a'.
  if (vk >= 'A' && vk <= 'Z') return (shift != caps) ? vk : vk - 'A' + 'a';
  // Keypad digits type only while the Num Lock toggle bit is set; otherwise they give 0.
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return num ? '0' + (vk - VK_NUMPAD0) : 0;
  if (vk == VK_DECIMAL) return num ? '.' : 0;
  switch (vk) {
    case VK_RETURN: return 0x0D;
    case VK_BACK: return 0x08;
    case VK_TAB: return 0x09;
    case VK_ESCAPE: return 0x1B;
  }
  for (auto& c : kCharacters)
    if (c.vk == vk) return static_cast<unsigned char>(shift ? c.shifted : c.plain);
  (void)extended;
  return 0;
}

}  // namespace platform::user

using namespace platform::user;

PLATFORM_API UINT MapVirtualKeyA(UINT uCode, UINT uMapType) {
  switch (uMapType) {
    case MAPVK_VK_TO_VSC: return key_info(uCode).scan;
    // An extended scan is passed with the prefix in the upper byte: 0xE01D splits into scan 0x1D,
    // extended, which finds VK_RCONTROL and, folded, VK_CONTROL.
    case MAPVK_VSC_TO_VK: return key_of_scan(uCode & 0xFF, (uCode & 0xE000) == 0xE000, false);
    case MAPVK_VSC_TO_VK_EX: return key_of_scan(uCode & 0xFF, (uCode & 0xE000) == 0xE000, true);
    case MAPVK_VK_TO_CHAR: {
      // Every byte is zero, so no modifier is down and no lock is on: letters come back lowercase,
      // keypad digits give 0.
      BYTE state[256] = {};
      UINT ch = key_character(uCode, false, state);
      // Letters are reported in upper case, so 'A' maps to 'A' rather than 'a'.
      return (ch >= 'a' && ch <= 'z') ? ch - 'a' + 'A' : ch;
    }
  }
  return 0;
}
