// One item of a vlPopupMenu: the record the menu keeps per item, in the order the stored-menu
// stream writes its fields, and the caption syntax and shortcut parser that fill it.
#pragma once

#include "wintypes.h"

#include <string>
#include <string_view>

namespace vlcore {

// Shortcut modifier bits of iShiftMask.
inline constexpr SHORT kShiftMaskShift = 1;
inline constexpr SHORT kShiftMaskCtrl = 2;
inline constexpr SHORT kShiftMaskAlt = 4;

struct PopupMenuItem {
  std::string sHelpText;
  std::string sRawCaption;
  std::string sDisplayCaption;  // the parsed text, or "-" for a separator
  std::string sAccelerator;     // the upper-cased character after the first "&"
  std::string sShortcut;        // the text after the TAB, trimmed
  SHORT iShiftMask = 0;
  SHORT iKeyCode = 0;    // 0: no shortcut
  LONG lOriginalID = 0;  // the command identifier the item was made with
  LONG lID = 0;          // that, or the handle of the item's submenu once it has one
  LONG lItemData = 0;
  LONG lReserved = 0;
  LONG lParentMenu = 0;  // the submenu that holds a child item; 0 at the top level
  LONG lIconIndex = -1;
  bool bChecked = false;
  bool bRadioCheck = false;
  bool bEnabled = true;
  LONG hMenuHolder = 0;  // the menu that holds the item
  LONG lHeight = 0;
  LONG lWidth = 0;
  bool bAdded = false;
  bool bConsumeCommand = false;
  LONG lShortcutX = 0;
  bool bRemoved = false;
  std::string sKey;
  LONG lParentIndex = 0;
  bool bHeader = false;
  bool bDefault = false;
  bool bOwnerDraw = false;
  bool bMenuBarBreak = false;
  bool bMenuBreak = false;

  bool IsSeparator() const { return sDisplayCaption == "-"; }
  // An item with a submenu carries the submenu's handle as its identifier.
  bool HasSubmenu() const { return lID != lOriginalID; }
};

// Applies the caption syntax: "-" alone is a separator; a leading "-" makes a header; "|" and
// "^" start a column (doubled, they stand for the character itself); a TAB splits off the
// shortcut text; the character after the first "&" is the access key.
void ParseCaption(PopupMenuItem& item, std::string_view caption);

// Stores the trimmed shortcut text and reads its modifier mask and key code ("Ctrl+Shift+F5").
void ParseShortcut(PopupMenuItem& item, std::string_view text);

// The access key of a display caption: the upper-cased character after the first "&", or "".
std::string AccessKeyOf(std::string_view caption);

}  // namespace vlcore
