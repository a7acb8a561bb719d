// 3D edges, shared by the frame controls.
#pragma once

#include "gdi/dc.h"

namespace platform::gdi {

// Draws an edge (BDR_* and BF_* flags) on surface rectangle `r`, leaving `r` as the inside.
void draw_edge(const Target& t, RECT& r, UINT edge, UINT flags);

}  // namespace platform::gdi
