// The platform's Windows-style interface in one include.
#pragma once

#include "wintypes.h"
#include "winerror.h"
#include "winbase.h"
#include "winreg.h"
#include "winres.h"
#include "synchapi.h"
#include "winuser.h"
#include "wingdi.h"
#include "commdlg.h"
#include "objbase.h"
#include "oleauto.h"
