/*
 * Maps X key symbols to virtual keys and to the Unicode text they type. virtual_key_of prefers the
 * key's unshifted symbol and falls back to the typed one, except on the keypad, where the typed
 * symbol decides so that the server's Num Lock state picks digits or movement keys. vk_of_keysym
 * handles letters, digits, keypad digits and function keys by arithmetic over their ranges, and
 * looks everything else up in kKeys. code_point_of and utf8_of together turn a typed symbol into
 * UTF-8 text.
 */
#include "display/x11/x11_keys.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace platform::display {
namespace {

struct KeysymKey {
  KeySym keysym;
  UINT vk;
};

// Searched from the first entry, so the first match wins. Several symbols share one virtual key:
// both Tab symbols give VK_TAB, Meta and ISO_Level3_Shift fold onto the Alt keys, and keypad
// movement symbols give the same keys as the main block.
constexpr KeysymKey kKeys[] = {
    {XK_BackSpace, VK_BACK},
    {XK_Tab, VK_TAB},
    {XK_ISO_Left_Tab, VK_TAB},
    {XK_Return, VK_RETURN},
    {XK_Pause, VK_PAUSE},
    {XK_Scroll_Lock, VK_SCROLL},
    {XK_Escape, VK_ESCAPE},
    {XK_Delete, VK_DELETE},
    {XK_Home, VK_HOME},
    {XK_Left, VK_LEFT},
    {XK_Up, VK_UP},
    {XK_Right, VK_RIGHT},
    {XK_Down, VK_DOWN},
    {XK_Prior, VK_PRIOR},
    {XK_Next, VK_NEXT},
    {XK_End, VK_END},
    {XK_Insert, VK_INSERT},
    {XK_Print, VK_SNAPSHOT},
    {XK_Menu, VK_APPS},
    {XK_Help, VK_HELP},
    {XK_Num_Lock, VK_NUMLOCK},
    {XK_Caps_Lock, VK_CAPITAL},
    {XK_Shift_L, VK_LSHIFT},
    {XK_Shift_R, VK_RSHIFT},
    {XK_Control_L, VK_LCONTROL},
    {XK_Control_R, VK_RCONTROL},
    {XK_Alt_L, VK_LMENU},
    {XK_Alt_R, VK_RMENU},
    {XK_Meta_L, VK_LMENU},
    {XK_Meta_R, VK_RMENU},
    {XK_ISO_Level3_Shift, VK_RMENU},
    {XK_Super_L, VK_LWIN},
    {XK_Super_R, VK_RWIN},
    {XK_space, VK_SPACE},
    {XK_KP_Decimal, VK_DECIMAL},
    {XK_KP_Separator, VK_SEPARATOR},
    {XK_KP_Add, VK_ADD},
    {XK_KP_Subtract, VK_SUBTRACT},
    {XK_KP_Multiply, VK_MULTIPLY},
    {XK_KP_Divide, VK_DIVIDE},
    {XK_KP_Enter, VK_RETURN},
    {XK_KP_Home, VK_HOME},
    {XK_KP_Left, VK_LEFT},
    {XK_KP_Up, VK_UP},
    {XK_KP_Right, VK_RIGHT},
    {XK_KP_Down, VK_DOWN},
    {XK_KP_Prior, VK_PRIOR},
    {XK_KP_Next, VK_NEXT},
    {XK_KP_End, VK_END},
    {XK_KP_Begin, VK_CLEAR},
    {XK_KP_Insert, VK_INSERT},
    {XK_KP_Delete, VK_DELETE},
    {XK_semicolon, VK_OEM_1},
    {XK_equal, VK_OEM_PLUS},
    {XK_comma, VK_OEM_COMMA},
    {XK_minus, VK_OEM_MINUS},
    {XK_period, VK_OEM_PERIOD},
    {XK_slash, VK_OEM_2},
    {XK_grave, VK_OEM_3},
    {XK_bracketleft, VK_OEM_4},
    {XK_backslash, VK_OEM_5},
    {XK_bracketright, VK_OEM_6},
    {XK_apostrophe, VK_OEM_7},
    {XK_less, VK_OEM_102},
};

// Lower-case letter symbols become upper-case codes: XK_c (0x63) gives 'C' (0x43). Upper-case
// letter and digit symbols already equal their ASCII codes, which are their virtual keys. The
// result is 0 when no rule matches.
UINT vk_of_keysym(KeySym s) {
  if (s >= XK_a && s <= XK_z) return UINT('A' + (s - XK_a));
  if (s >= XK_A && s <= XK_Z) return UINT(s);
  if (s >= XK_0 && s <= XK_9) return UINT(s);
  if (s >= XK_KP_0 && s <= XK_KP_9) return UINT(VK_NUMPAD0 + (s - XK_KP_0));
  // Both F1 to F24 ranges are contiguous, so an offset carries over: XK_F3 gives VK_F1 + 2.
  if (s >= XK_F1 && s <= XK_F24) return UINT(VK_F1 + (s - XK_F1));
  for (const KeysymKey& k : kKeys)
    if (k.keysym == s) return k.vk;
  return 0;
}

bool on_keypad(KeySym s) { return s >= XK_KP_Space && s <= XK_KP_Equal; }

}  // namespace

// Level 0 keeps Shift from changing the key, so Shift+1 still gives '1'. Either symbol being on
// the keypad sends the decision to the typed symbol, which reflects Num Lock.
UINT virtual_key_of(XKeyEvent& event, KeySym typed) {
  KeySym plain = XLookupKeysym(&event, 0);
  if (on_keypad(plain) || on_keypad(typed)) return vk_of_keysym(typed);
  UINT vk = vk_of_keysym(plain);
  // The typed symbol is the fallback when the plain symbol is not in the table.
  return vk ? vk : vk_of_keysym(typed);
}

// At most four bytes are written, and a value at or above 0x110000 gives an empty string. Example:
// 0x20AC gives E2 82 AC.
std::string utf8_of(unsigned c) {
  char out[4];
  size_t n = 0;
  if (c < 0x80) {
    out[n++] = char(c);
  } else if (c < 0x800) {
    out[n++] = char(0xC0 | (c >> 6));
    out[n++] = char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out[n++] = char(0xE0 | (c >> 12));
    out[n++] = char(0x80 | ((c >> 6) & 0x3F));
    out[n++] = char(0x80 | (c & 0x3F));
  } else if (c < 0x110000) {
    out[n++] = char(0xF0 | (c >> 18));
    out[n++] = char(0x80 | ((c >> 12) & 0x3F));
    out[n++] = char(0x80 | ((c >> 6) & 0x3F));
    out[n++] = char(0x80 | (c & 0x3F));
  }
  return std::string(out, n);
}

unsigned code_point_of(KeySym keysym) {
  // Latin-1 symbols are their own code points; 0x01000000 + n is the symbol of code point n.
  if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) return unsigned(keysym);
  // Example: keysym 0x010020AC gives 0x20AC.
  if ((keysym & 0xFF000000) == 0x01000000) return unsigned(keysym & 0x00FFFFFF);
  if (keysym == XK_EuroSign) return 0x20AC;
  // Everything else gives 0, including XK_Return (0xFF0D).
  return 0;
}

}  // namespace platform::display
