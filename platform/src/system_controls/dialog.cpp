// The dialog class "#32770" and DefDlgProcA. Dialogs here are built in code: a program creates
// a "#32770" window, puts its DLGPROC at DWLP_DLGPROC and its controls inside, and runs its
// keys through IsDialogMessageA.
#include <algorithm>

#include "system_controls/control_paint.h"
#include "system_controls/control_state.h"
#include "system_controls/dialog_internal.h"
#include "system_controls/system_classes.h"

namespace platform::controls {
namespace {

// Per-dialog state that DefDlgProcA keeps in the thread's ControlStates table, made at WM_NCCREATE
// and erased at WM_NCDESTROY.
struct DialogState {
  int default_id = 0;  // 0: none set by DM_SETDEFID
  // The focused descendant recorded when the dialog is deactivated or shown, which WM_ACTIVATE and
  // WM_SETFOCUS later give the focus back to.
  HWND saved_focus{};
};

ControlStates<DialogState>& states() { return control_states<DialogState>(); }

bool result_is_direct(UINT msg) {
  // These messages take the dialog procedure's answer itself, not DWLP_MSGRESULT.
  switch (msg) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_INITDIALOG: return true;
  }
  return false;
}

bool is_push_button(HWND h) {
  return h && (SendMessageA(h, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON));
}

// Only push buttons are restyled. The previous default loses BS_DEFPUSHBUTTON unless it is also
// the new one: moving from 1 to 2 turns button 1 into BS_PUSHBUTTON and button 2 into
// BS_DEFPUSHBUTTON. The identifier is stored even when no control has it, and TRUE is returned
// either way.
LRESULT on_set_def_id(HWND dlg, DialogState& s, int id) {
  HWND old = s.default_id ? find_dialog_control(dlg, s.default_id) : HWND{};
  HWND now = find_dialog_control(dlg, id);
  s.default_id = id;
  if (old != now && is_push_button(old)) SendMessageA(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  if (is_push_button(now)) SendMessageA(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  return TRUE;
}

// The identifier goes in the low word and DC_HASDEFID in the high word, which callers check before
// trusting the low word; with none set the answer is 0.
LRESULT on_get_def_id(const DialogState& s) { return s.default_id ? MAKELONG(s.default_id, DC_HASDEFID) : 0; }

LRESULT on_next_dlg_ctl(HWND dlg, WPARAM wParam, LPARAM lParam) {
  // A nonzero LOWORD(lParam) means wParam is the control's handle; otherwise a nonzero wParam asks
  // for the previous tab stop from the focus.
  HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam) : GetNextDlgTabItem(dlg, GetFocus(), wParam != 0);
  if (target && IsWindow(target)) set_dialog_focus(dlg, target);
  return 0;
}

LRESULT on_erase(HWND dlg, HDC hdc) {
  RECT r;
  GetClientRect(dlg, &r);
  // The dialog is asked itself, so a DLGPROC answering WM_CTLCOLORDLG supplies the brush directly
  // (see result_is_direct); a zero answer falls back to the default brush, and returning 1 reports
  // the background as erased.
  auto brush = reinterpret_cast<HBRUSH>(
      SendMessageA(dlg, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(dlg)));
  FillRect(hdc, &r, brush ? brush : default_control_brush(hdc, WM_CTLCOLORDLG));
  return 1;
}

void restore_focus(HWND dlg, DialogState& s) {
  // The saved control is used only while it still exists inside this dialog; otherwise the focus
  // goes to the first tab stop.
  HWND target = s.saved_focus && IsWindow(s.saved_focus) && IsChild(dlg, s.saved_focus)
                    ? s.saved_focus
                    : GetNextDlgTabItem(dlg, HWND{}, FALSE);
  if (target) set_dialog_focus(dlg, target);
}

LRESULT dialog_defaults(HWND dlg, DialogState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case DM_SETDEFID: return on_set_def_id(dlg, s, static_cast<int>(wParam));
    case DM_GETDEFID: return on_get_def_id(s);
    case WM_NEXTDLGCTL: return on_next_dlg_ctl(dlg, wParam, lParam);
    case WM_ERASEBKGND: return on_erase(dlg, reinterpret_cast<HDC>(wParam));
    case WM_CLOSE: {
      HWND cancel = find_dialog_control(dlg, IDCANCEL);
      // The click is posted, not sent, and goes out even with no Cancel control (lParam then
      // null); only a disabled Cancel button stops it.
      if (!cancel || IsWindowEnabled(cancel))
        PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(dlg, focus)) s.saved_focus = focus;
      } else {
        restore_focus(dlg, s);
      }
      return 0;
    case WM_SETFOCUS: restore_focus(dlg, s); return 0;
    // After recording the focus this case still reaches DefWindowProcA, while the cases above
    // return 0 without it.
    case WM_SHOWWINDOW:
      if (wParam) {
        HWND focus = GetFocus();
        if (focus && IsChild(dlg, focus)) s.saved_focus = focus;
      }
      break;
  }
  return DefWindowProcA(dlg, msg, wParam, lParam);
}

LRESULT CALLBACK dialog_class_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefDlgProcA(hwnd, msg, wParam, lParam);
}

const SystemClassEntry kDialogClass{
    SystemClass{DIALOG_CLASS_NAME, dialog_class_proc, CS_DBLCLKS | CS_SAVEBITS, DLGWINDOWEXTRA, IDC_ARROW, -1}};

}  // namespace
}  // namespace platform::controls

using namespace platform::controls;

PLATFORM_API LRESULT DefDlgProcA(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (!IsWindow(hDlg)) return 0;
  if (Msg == WM_NCCREATE) states().create(hDlg);
  // The shared pointer keeps the state alive if the DLGPROC destroys the window and the entry is
  // erased during this call. A window of another class gets a fresh state each call, so its
  // default identifier and saved focus last for that message only.
  auto hold = states().hold(hDlg);
  if (!hold) hold = std::make_shared<DialogState>();  // a window of another class calling in
  auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(hDlg, DWLP_DLGPROC));
  if (proc) {
    // Cleared first so a procedure that handles a message without setting DWLP_MSGRESULT does not
    // return an answer left from an earlier message.
    SetWindowLongPtrA(hDlg, DWLP_MSGRESULT, 0);
    INT_PTR handled = proc(hDlg, Msg, wParam, lParam);
    if (Msg == WM_NCDESTROY) states().erase(hDlg);
    if (handled)
      return result_is_direct(Msg) ? handled : (IsWindow(hDlg) ? GetWindowLongPtrA(hDlg, DWLP_MSGRESULT) : 0);
    // The procedure may have destroyed the window, and then no default handling runs.
    if (!IsWindow(hDlg)) return 0;
  } else if (Msg == WM_NCDESTROY) {
    states().erase(hDlg);
  }
  return dialog_defaults(hDlg, *hold, Msg, wParam, lParam);
}
