// Small routines the edit and view controls share: the shell generation, the words of a
// 32-bit value and the shift state of the keyboard.
//
//   LONG lParam = MakeLong(y, x);          // x in the low word, y in the high word
//   if (GetShiftState() & 1) ...           // Shift held
#pragma once

#include <wintypes.h>

// Whether the system has the new shell (version 4 or later, or a minor version of 95 or
// more); asked once and kept.
bool IsNewShell();
// The low or high 16 bits of l as a signed 16-bit number.
SHORT LoWord(LONG l);
SHORT HiWord(LONG l);
// The 32-bit value whose high word is hi's bit pattern and whose low word is lo's.
LONG MakeLong(SHORT hi, SHORT lo);
// 1 Shift, 2 Ctrl, 4 Alt, added, from the asynchronous key states.
SHORT GetShiftState();
