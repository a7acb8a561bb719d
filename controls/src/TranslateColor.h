// The colour translation the controls share.
#pragma once

#include <wingdi.h>
#include <wintypes.h>

// The system's OLE colour translation to RGB (a system colour becomes its current colour);
// -1 when the colour does not translate.
LONG TranslateColor(LONG oColor, HPALETTE hPal = nullptr);
