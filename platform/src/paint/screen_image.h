// The screen as a picture: the desktop colour and every visible top-level window's surface in
// z-order, the bottom one first. The display DC (GetDC(NULL)) and the test control read it.
#pragma once

#include <cairo.h>

namespace platform::paint {

// Draws the screen onto an image surface of the screen's size (or any size: it is clipped).
void compose_screen(cairo_surface_t* target);

}  // namespace platform::paint
