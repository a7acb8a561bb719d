/*
 * Converts an OLE colour to RGB with OleTranslateColor, giving -1 on failure.
 */
#include "TranslateColor.h"

#include <olectl.h>

LONG TranslateColor(LONG oColor, HPALETTE hPal) {
  COLORREF rgb = 0;
  if (FAILED(OleTranslateColor(static_cast<OLE_COLOR>(oColor), hPal, &rgb))) return -1;
  return static_cast<LONG>(rgb);
}
