/*
 * Shared helpers: a per-thread cached shell check, splitting and joining 16-bit words, and the
 * modifier state from the asynchronous key states.
 */
#include "modCommon.h"

#include <winbase.h>
#include <winuser.h>

namespace {

enum ShellAnswer : SHORT { kNotAsked = 0, kNewShell = 1, kOldShell = 2 };

// Kept per thread, so each thread asks the system once; kNotAsked marks a question not yet
// answered.
thread_local SHORT t_iNewShell = kNotAsked;

bool KeyDown(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

}  // namespace

bool IsNewShell() {
  if (t_iNewShell == kNotAsked) {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    bool bNew = GetVersionExA(&info) && (info.dwMajorVersion >= 4 || info.dwMinorVersion >= 95);
    t_iNewShell = bNew ? kNewShell : kOldShell;
  }
  return t_iNewShell == kNewShell;
}

// The cast keeps the sign: 0x0000FFFF gives -1.
SHORT LoWord(LONG l) { return static_cast<SHORT>(static_cast<ULONG>(l) & 0xFFFFu); }

SHORT HiWord(LONG l) { return static_cast<SHORT>((static_cast<ULONG>(l) >> 16) & 0xFFFFu); }

LONG MakeLong(SHORT hi, SHORT lo) {
  // Each word goes through USHORT, so a negative lo does not fill the high word with sign bits:
  // MakeLong(1, -1) is 0x0001FFFF.
  return static_cast<LONG>((static_cast<ULONG>(static_cast<USHORT>(hi)) << 16) | static_cast<USHORT>(lo));
}

SHORT GetShiftState() {
  SHORT shift = 0;
  if (KeyDown(VK_SHIFT)) shift |= 1;
  if (KeyDown(VK_CONTROL)) shift |= 2;
  if (KeyDown(VK_MENU)) shift |= 4;
  return shift;
}
