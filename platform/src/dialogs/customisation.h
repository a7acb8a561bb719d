// The answer of every common dialog to a hook procedure or a dialog template it is asked to
// use: the platform has no dialog templates and calls no hook procedures, so a request for one
// fails the way the system fails when it cannot find what it was given.
#pragma once

#include "wintypes.h"

namespace platform::dialogs {

struct Customisation {
  bool hook;              // the ENABLEHOOK flag
  const void* hook_proc;  // the hook procedure given
  bool template_name;     // the ENABLETEMPLATE flag
  const void* name;       // the template name given
  bool template_handle;   // the ENABLETEMPLATEHANDLE flag
  const void* instance;   // the instance (or template handle) given
};

// 0 when nothing is asked for, else the extended error.
DWORD customisation_error(const Customisation& c);

// CDERR_DIALOGFAILURE for an owner that is not a window, else 0.
DWORD owner_error(HWND owner);

}  // namespace platform::dialogs
