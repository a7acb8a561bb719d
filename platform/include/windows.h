// The platform's Windows-style interface in one include.
#pragma once

#include "wintypes.h"
#include "winerror.h"
#if __has_include("winbase.h")
#include "winbase.h"
#endif
#if __has_include("winreg.h")
#include "winreg.h"
#endif
#include "winres.h"
#include "synchapi.h"
#if __has_include("winuser.h")
#include "winuser.h"
#endif
#if __has_include("wingdi.h")
#include "wingdi.h"
#endif
#if __has_include("commdlg.h")
#include "commdlg.h"
#endif
#if __has_include("objbase.h")
#include "objbase.h"
#endif
#if __has_include("oleauto.h")
#include "oleauto.h"
#endif
