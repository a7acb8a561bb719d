// OutputDebugStringA: there is no debugger to hand the text to, so it goes to standard error.
#include <cstdio>

#include "winbase.h"

void OutputDebugStringA(LPCSTR lpOutputString) {
  if (!lpOutputString) return;
  std::fputs(lpOutputString, stderr);
  std::fflush(stderr);
}
