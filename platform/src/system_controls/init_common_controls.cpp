// InitCommonControls(Ex): the common-control classes are registered the first time a program
// looks them up by name, so initialising only checks the request.
#include "commctrl.h"
#include "winbase.h"

PLATFORM_API void InitCommonControls(void) {}

PLATFORM_API BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce) {
  if (!picce || picce->dwSize != sizeof(INITCOMMONCONTROLSEX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}
