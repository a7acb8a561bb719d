// Where a menu's popup window opens, in screen coordinates.
#pragma once

#include "winuser.h"

namespace platform::menu {

// TrackPopupMenu: the TPM_ alignment flags about the point, the excluded rectangle (if any)
// kept clear (TPM_VERTICAL: below or above it first; TPM_HORIZONTAL: beside it), and the menu
// inside the screen, opening to the other side of the point when it runs over an edge.
POINT place_popup(POINT at, UINT flags, const RECT* exclude, SIZE size);
// A submenu beside its item (screen rectangle) in its parent popup: right, else left.
POINT place_submenu(const RECT& item, const RECT& parent, SIZE size);
// A bar item's popup: below the item, above it when there is no room below.
POINT place_drop_down(const RECT& item, SIZE size);

}  // namespace platform::menu
