// Links of the window tree: parents, owners and the z-order of siblings.
#pragma once

#include <vector>

#include "user/window.h"

namespace platform::user {

// Puts the window into the parent's child list: HWND_TOP, HWND_BOTTOM, HWND_TOPMOST,
// HWND_NOTOPMOST or below a given sibling. Topmost windows stay above the others.
void link_window(Window& w, Window& parent, HWND insert_after);
void unlink_window(Window& w);
// The children of a window in z-order, copied so that callbacks may change the tree.
std::vector<HWND> children_of(HWND parent);
// Every descendant in pre-order (a child, then its descendants, then the next child).
std::vector<HWND> descendants_of(HWND parent);
// Whether h is ancestor or one of its descendants.
bool is_self_or_descendant(HWND ancestor, HWND h);
// The top-level window a window belongs to (itself for a top-level window).
HWND top_level_of(HWND h);
// The top-level windows the window owns.
std::vector<HWND> owned_windows_of(HWND owner);

}  // namespace platform::user
