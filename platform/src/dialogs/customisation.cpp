/*
 * Turns a request for a hook procedure or dialog template into the extended error a common dialog
 * reports, and rejects an owner handle that names no window.
 */
#include "dialogs/customisation.h"

#include "commdlg.h"
#include "winuser.h"

namespace platform::dialogs {

DWORD customisation_error(const Customisation& c) {
  // Tested first, the hook wins over any template request.
  if (c.hook) return c.hook_proc ? CDERR_DIALOGFAILURE : CDERR_NOHOOK;
  if (c.template_handle) return c.instance ? CDERR_LOADRESFAILURE : CDERR_NOTEMPLATE;
  if (c.template_name) {
    if (!c.instance) return CDERR_NOHINSTANCE;
    return c.name ? CDERR_FINDRESFAILURE : CDERR_NOTEMPLATE;
  }
  return 0;
}

DWORD owner_error(HWND owner) { return owner && !IsWindow(owner) ? CDERR_DIALOGFAILURE : 0; }

}  // namespace platform::dialogs
