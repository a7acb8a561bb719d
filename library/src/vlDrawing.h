// Drawing routines of the popup menu's painting: a banded gradient, origin-aligned tiling,
// masked system glyphs (through a per-thread glyph cache) and image-list images, normal and
// disabled.
#pragma once

#include "commctrl.h"
#include "wingdi.h"

namespace vlcore {

// Fills the rectangle with bands from colour a at the left (top, when bVertical) to colour b at
// the right (bottom). Bands are span / 255 pixels wide, at least 3; the last band is b.
void FillGradient(HDC hdc, const RECT& rect, COLORREF a, COLORREF b, bool bVertical);

// Tiles a source of sourceWidth x sourceHeight pixels over the target rectangle with the tile
// grid aligned to the target's origin, so that neighbouring fills line up.
void TileBlt(HDC hdc, int x, int y, int width, int height, HDC source, int sourceWidth, int sourceHeight);

// Draws the system frame control (DrawFrameControl type and state) into the rectangle as a
// mask: only the glyph's dark pixels mark the target, in the target's text colour. Leaves the
// target's background colour white.
void DrawGlyphMasked(HDC hdc, const RECT& rect, UINT type, UINT state);

// Frees this thread's glyph cache; the next DrawGlyphMasked makes a new one.
void ReleaseGlyphCache();

// Draws image index of the list transparently at (x, y), blended 50 % with the highlight colour
// when bSelected and 25 % when bBlend25.
void DrawListImage(HDC hdc, HIMAGELIST imageList, int index, int x, int y, bool bSelected, bool bBlend25);

// Draws image index of the list embossed and greyed (the system's disabled look) into the
// size x size square at (x, y).
void DrawListImageDisabled(HDC hdc, HIMAGELIST imageList, int index, int x, int y, int size);

}  // namespace vlcore
