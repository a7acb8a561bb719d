// PrintDlgA and PageSetupDlgA. The platform has no print spooler, so there is never a printer
// to offer: both dialogs fail with PDERR_NODEFAULTPRN, as the system's do when no printer is
// installed, after telling the user so unless the caller asked for no warning or only for the
// default printer's settings.
#include "commdlg.h"

#include "dialogs/customisation.h"
#include "dialogs/dialog_script.h"
#include "dialogs/extended_error.h"
#include "dialogs/modal_dialog.h"
#include "dialogs/prompts.h"

namespace platform::dialogs {
namespace {

constexpr char kNoPrinterCaption[] = "Printers";
constexpr char kNoPrinterText[] = "No printers are installed.\nPrinting and page setup need a printer.";

// Records the dialog and its owner, warns when asked to, then fails with PDERR_NODEFAULTPRN; the
// result is always FALSE.
BOOL no_printer(HWND owner, const char* kind, bool warn) {
  begin_dialog_record(kind);
  last_dialog().owner = dialog_owner(owner);
  if (warn) prompt(dialog_owner(owner), kNoPrinterCaption, kNoPrinterText, PromptKind::Warning);
  set_extended_error(PDERR_NODEFAULTPRN);
  return FALSE;
}

// The checks run in order and the first one that fails gives the error, so a bad size is reported
// before a bad owner or hook.
DWORD check_print(const PRINTDLGA* pd) {
  if (!pd) return CDERR_INITIALIZATION;
  if (pd->lStructSize != sizeof(PRINTDLGA)) return CDERR_STRUCTSIZE;
  if (DWORD error = owner_error(pd->hwndOwner)) return error;
  const bool setup = (pd->Flags & PD_PRINTSETUP) != 0;
  // PD_PRINTSETUP picks whether the hook and template fields of the setup dialog or of the print
  // dialog are checked. With the handle flag the template handle is passed; otherwise it is
  // hInstance, where a named template would be found.
  const Customisation asked{
      (pd->Flags & (setup ? PD_ENABLESETUPHOOK : PD_ENABLEPRINTHOOK)) != 0,
      setup ? reinterpret_cast<const void*>(pd->lpfnSetupHook) : reinterpret_cast<const void*>(pd->lpfnPrintHook),
      (pd->Flags & (setup ? PD_ENABLESETUPTEMPLATE : PD_ENABLEPRINTTEMPLATE)) != 0,
      setup ? pd->lpSetupTemplateName : pd->lpPrintTemplateName,
      (pd->Flags & (setup ? PD_ENABLESETUPTEMPLATEHANDLE : PD_ENABLEPRINTTEMPLATEHANDLE)) != 0,
      (pd->Flags & (setup ? PD_ENABLESETUPTEMPLATEHANDLE : PD_ENABLEPRINTTEMPLATEHANDLE))
          ? (setup ? pd->hSetupTemplate : pd->hPrintTemplate)
          : pd->hInstance};
  if (DWORD error = customisation_error(asked)) return error;
  // Asking for the default printer's settings with settings of one's own in hand is an error.
  if ((pd->Flags & PD_RETURNDEFAULT) && (pd->hDevMode || pd->hDevNames)) return PDERR_RETDEFFAILURE;
  // The page range is checked only with PD_PAGENUMS; nMinPage 5 with nMaxPage 3 fails with
  // PDERR_INITFAILURE.
  if ((pd->Flags & PD_PAGENUMS) && pd->nMinPage > pd->nMaxPage) return PDERR_INITFAILURE;
  return 0;
}

DWORD check_page_setup(const PAGESETUPDLGA* psd) {
  if (!psd) return CDERR_INITIALIZATION;
  if (psd->lStructSize != sizeof(PAGESETUPDLGA)) return CDERR_STRUCTSIZE;
  if (DWORD error = owner_error(psd->hwndOwner)) return error;
  const Customisation asked{
      (psd->Flags & PSD_ENABLEPAGESETUPHOOK) != 0,
      reinterpret_cast<const void*>(psd->lpfnPageSetupHook),
      (psd->Flags & PSD_ENABLEPAGESETUPTEMPLATE) != 0,
      psd->lpPageSetupTemplateName,
      (psd->Flags & PSD_ENABLEPAGESETUPTEMPLATEHANDLE) != 0,
      (psd->Flags & PSD_ENABLEPAGESETUPTEMPLATEHANDLE) ? psd->hPageSetupTemplate : psd->hInstance};
  if (DWORD error = customisation_error(asked)) return error;
  // The page paint hook is checked on its own, since Customisation carries a single hook.
  if ((psd->Flags & PSD_ENABLEPAGEPAINTHOOK) && !psd->lpfnPagePaintHook) return CDERR_NOHOOK;
  if ((psd->Flags & PSD_RETURNDEFAULT) && (psd->hDevMode || psd->hDevNames)) return PDERR_RETDEFFAILURE;
  // Setting both unit flags at once is a conflict.
  if ((psd->Flags & PSD_INTHOUSANDTHSOFINCHES) && (psd->Flags & PSD_INHUNDREDTHSOFMILLIMETERS))
    return CDERR_INITIALIZATION;
  return 0;
}

}  // namespace
}  // namespace platform::dialogs

using namespace platform::dialogs;

PLATFORM_API BOOL PrintDlgA(LPPRINTDLGA lppd) {
  // The error is cleared first, so each call reports only its own failure.
  set_extended_error(0);
  if (DWORD error = check_print(lppd)) {
    set_extended_error(error);
    return FALSE;
  }
  // Either PD_NOWARNING or PD_RETURNDEFAULT suppresses the message box; the failure is the same
  // without it.
  const bool warn = !(lppd->Flags & (PD_NOWARNING | PD_RETURNDEFAULT));
  return no_printer(lppd->hwndOwner, "print", warn);
}

PLATFORM_API BOOL PageSetupDlgA(LPPAGESETUPDLGA lppsd) {
  set_extended_error(0);
  if (DWORD error = check_page_setup(lppsd)) {
    set_extended_error(error);
    return FALSE;
  }
  // Same rule as PrintDlgA, with the page setup flags.
  const bool warn = !(lppsd->Flags & (PSD_NOWARNING | PSD_RETURNDEFAULT));
  return no_printer(lppsd->hwndOwner, "pagesetup", warn);
}
