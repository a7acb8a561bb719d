// Colour routines of the drawing module: OLE colour translation, the lighter-colour rule
// through HLS, and the test for a display of more than 256 colours. The lighter-colour and the
// display answers are cached per thread.
#pragma once

#include "wintypes.h"

namespace vlcore {

// The RGB value of an OLE colour (a system colour index with the high bit, or RGB) with the
// palette; -1 when the system cannot translate it.
LONG TranslateOleColour(LONG colour, HPALETTE palette = nullptr);

// A lighter form of the colour: its lightness times 1.25 (at most 1), or times 0.8 for a
// colour that is already almost white. The last input and result are remembered per thread.
LONG LighterColour(LONG colour);

// True when the display has more than 8 bits per pixel. The answer is read once per thread;
// bRefresh forgets it first. False while the display cannot be asked.
bool IsHighColourDisplay(bool bRefresh = false);

// Hue, lightness and saturation of a colour, single precision. The hue is in sixths of the
// colour circle and runs from -1 to 5 (not normalised): 0 red, 2 green, 4 blue.
struct HLS {
  float h = 0;
  float l = 0;
  float s = 0;
};
HLS RGBToHLS(LONG r, LONG g, LONG b);
// Channels 0..255, rounded to the nearest whole number, halves to even.
struct RGBChannels {
  LONG r = 0;
  LONG g = 0;
  LONG b = 0;
};
RGBChannels HLSToRGB(const HLS& hls);

// Rounds as the runtime's whole-number conversion does: to the nearest, halves to even.
LONG RoundHalfEven(double value);

}  // namespace vlcore
